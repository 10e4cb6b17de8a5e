#pragma once
// The board played from the keyboard: a focus frame that the arrow keys move
// over the squares, Space or Enter to pick a piece up and put it down on an
// empty square, Esc to put it back, the menu key or Shift+F10 for the change
// dialog, and F6 to go between the chat entry and the board.
//
// It lies over the squares as one transparent widget that the mouse passes
// through, so the mouse keeps its own behaviour; a drop goes through the
// same routine as a mouse drop, so the message, the history line, the sound
// and the turn are the same.

#include <QPointer>
#include <QRect>
#include <QWidget>

class frmChess;
class QLineEdit;

class KeyboardPlay : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardPlay(frmChess& board);

    // The square the frame is on, and the square whose piece is held (-1 none).
    int focused() const { return focused_; }
    int held() const { return held_; }
    // Lets go of a held piece where it stands, as Esc does. The board calls
    // it before it is set afresh (a board load, a new game, a clear): the
    // piece in the hand is gone then, and must not land over what comes.
    void putBack();

signals:
    // The frame moved, or a piece was picked up or put back: for the screen
    // reader, which follows what has the focus.
    void focusedSquareChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveFocus(int dCol, int dRow);
    void pickOrDrop();
    void tell();
    // Square index's frame in our own co-ordinates, as the board is turned.
    QRect frameOf(int index) const;

    frmChess& board_;
    // Kept apart from board_: the entry's events still come while the main
    // window is being taken down, when its fields are no longer there.
    QPointer<QLineEdit> chat_;
    int focused_ = 52; // a pawn in front of the king: a natural first move
    int held_ = -1;
};
