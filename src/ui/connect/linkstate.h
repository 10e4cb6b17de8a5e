#pragma once
// The line in the main window that shows, while the link to the peer is
// lost, that the game waits for it to come back, with a button to wait no
// longer. It lies over the top of the chat log, whose newest lines stay in
// sight below it, and is gone as soon as the link is back. The chat log
// says when the link was lost and when it came back, and a player looking
// at another window is told both.

#include <QFrame>

class Desk;
class frmChess;
class QLabel;
class QPushButton;

class LinkState : public QFrame {
    Q_OBJECT
public:
    LinkState(Desk& app, frmChess& board);

    QLabel* text() const { return text_; }
    QPushButton* stopButton() const { return stop_; }

private:
    void lost();
    void back();

    Desk& app_;
    frmChess& board_;
    QLabel* text_ = nullptr;
    QPushButton* stop_ = nullptr;
};
