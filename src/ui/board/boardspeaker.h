#pragma once
// What a screen reader hears from the board and the tool window. Every
// square is named by its place and what stands on it ("E7, white pawn",
// "E5, empty"); the nickname labels say whose turn it is ("Hank to move");
// and a move, change or trash received from the peer is put into the status
// line as its history line, so that the reader announces it.
//
// A square is named again whenever the board model says it changed, so the
// names follow moves, changes, trashes and loaded games without each of
// those paths having to remember the reader; the naming waits for the
// board's paint. The turn labels are named again when they repaint. Setting
// a name sends the NameChanged event a reader listens for.
//
// Qt 6.4 has no announcement event (QAccessibleAnnouncementEvent came with
// 6.8); the status line is a label whose name changes, the way a live
// region works in a browser.

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class frmChess;
class frmToolWindow;
class QLabel;
class Desk;

class BoardSpeaker : public QObject {
    Q_OBJECT
public:
    BoardSpeaker(Desk& app, frmChess& board);

    // "E7, white pawn", "E5, empty".
    static QString squareText(const frmChess& board, int index);

    // The line that carries announcements: the last line received from
    // the peer.
    QLabel* status() const { return status_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToolWindow();
    void nameSquare(int index);
    void renameSquare(int index);
    void nameTurnLabels();
    void tellHistoryLine(const QString& line);

    Desk& app_;
    frmChess& board_;
    QPointer<QObject> boardWindow_;
    QLabel* status_ = nullptr;
    QPointer<frmToolWindow> tool_;
    // The peer's line waiting for the board's paint; null when none waits.
    QString heard_;
    // The squares changed since the last paint, waiting to be named.
    std::array<bool, 64> unnamed_{};
    bool naming_ = false;
};
