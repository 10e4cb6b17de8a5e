#pragma once
// The tool window beside the board: both nicknames with their side discs, the
// turn marker, the game clock and the history list.

#include "game/side.h"
#include "platform/formextender.h"
#include "platform/picturebox.h"
#include "platform/shape.h"
#include "ui/moves/historylist.h"

#include <QLabel>
#include <QWidget>

class Desk;
class QAction;
class QMenu;

class frmToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit frmToolWindow(Desk& app);

    PictureBox* picContain = nullptr;
    QLabel* lblTime = nullptr;
    Shape* lshape = nullptr;
    QLabel* lbl3D[2] = {};
    QLabel* lblNick = nullptr;
    QLabel* lblVS = nullptr;
    Shape* rshape = nullptr;
    QLabel* lblOpNick = nullptr;
    HistoryList* lstHist = nullptr;
    FormExtender frmext{this};
    QMenu* mnuHidden = nullptr;
    QAction* mnuAlways = nullptr;

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    // Shows who is to move: the board's turn marker, which the window
    // follows. The local player has the turn exactly when lblNick is bold.
    void highlight(Side who);
    bool MyTurn() const;
    // While a window of ours that is read for a while (the instructions,
    // about) is open, the tool window takes no input and does not cover it;
    // afterwards it is back as the player chose it, on top or not.
    void standAside();
    void comeBack();
    // Keep-on-top as the player chose it in the window's menu.
    void keepOnTopAsChosen();
    // The two nicknames, the local one in its three labels.
    void ShowNicknames(const QString& mine, const QString& theirs);
    // The side discs and the first turn: the guest's discs are swapped and
    // the host moves first.
    void ShowSides(bool guest);

    void lblNick_Click();
    void lblOpNick_Click();
    // Right button on the background or on one of the four labels: the
    // pop-up menu at the pointer. Positions are in twips inside the control.
    void Form_MouseDown(Qt::MouseButton button, QPoint pos);
    void lblNick_MouseDown(Qt::MouseButton button, QPoint pos);
    void lblOpNick_MouseDown(Qt::MouseButton button, QPoint pos);
    void lblTime_MouseDown(Qt::MouseButton button, QPoint pos);
    void lblVS_MouseDown(Qt::MouseButton button, QPoint pos);
    void mnuAlways_Click();

    // Shows the window again if it was minimized or hidden: it has no
    // task-bar entry to come back from by itself. Leaves the focus where it is.
    void BringBack();

    // Appends a line to lstHist and selects it.
    void AppendHistory(const QString& line);
    void ClearHistory();
    // The newest history line; empty while there is none.
    QString LastHistoryLine() const;

    // The typeface the window's labels use: Tahoma, or the desktop's
    // sans-serif where Tahoma is not installed.
    static QFont labelFont(double pointSize, bool bold);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Opens mnuHidden at a point given in twips inside `on`.
    void popupAt(QWidget* on, QPoint twipsPos);
    static void setTextColor(QLabel* label, const QColor& c);
    static void setBold(QLabel* label, bool bold);
    // The header's gradient, across the part of it the window shows.
    void paintHeader();

    Desk& app_;
    int headerWidth_ = 0;   // the header's width in pixels when last painted
    bool handBack_ = false; // just brought back: its activation goes to the main window
};
