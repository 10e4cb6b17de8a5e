#pragma once
// Looking back through the game on the main window's board, and taking the
// newest line back.
//
// Alt+Left and Alt+Right step one history stop back and forward, Alt+Home
// goes to the oldest board still kept and Alt+End back to the live game; a
// click on a line of the tool window's history shows the board after it,
// a double click the live game again. While a past board shows, the caption
// ends in " — move 12 of 30" and that line is selected; the board takes no
// drag, no key, no change and no new game, clear or opened game, so nothing
// of the board is sent. The live game goes on underneath: the peer's moves
// land on the game's own board, are counted in the caption and show at
// Alt+End.
//
// Misc ▸ Take Back Move (Ctrl+T) takes the newest line back (Game::takeBack).

#include "game/boardmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Desk;
class HistoryList;
class QAction;
class QMenu;
class frmChess;

class LookBack : public QObject {
    Q_OBJECT
public:
    // Puts Take Back Move into `menu` and the Alt keys on the window.
    LookBack(Desk& app, frmChess& window, QMenu& menu);

    // The history list whose lines are clicked (the tool window's).
    void attach(HistoryList* list);

    // True while a past board shows.
    bool active() const { return shown_ >= 0; }
    // What the caption ends in: empty for the live game.
    QString suffix() const { return suffix_; }
    // The history stop on show, -1 for the live game.
    qint64 shown() const { return shown_; }

signals:
    // A past board has come on show: whatever was held on the board goes back.
    void pastOnShow();

public:
    void back();
    void forward();
    void oldest();
    void live();
    // The board after the history list's row.
    void showRow(int row);

    QAction* takeBackAction() const { return takeBack_; }

private:
    void showStop(qint64 stop);
    void historyChanged();
    void refreshSoon();
    void refresh();
    int rowOf(qint64 stop) const;
    QString suffixFor(qint64 stop) const;
    void setSuffix(const QString& suffix);
    void holdBoardActs(bool held);

    Desk& app_;
    frmChess& window_;
    QPointer<HistoryList> list_;
    // The past board the view draws while looking back.
    BoardModel past_;
    qint64 shown_ = -1;
    QString suffix_;
    QAction* takeBack_ = nullptr;
    bool refreshPending_ = false;
};
