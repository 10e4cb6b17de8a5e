#pragma once
// The board as the player sees it: 64 square widgets that draw the board
// model and hold no state of their own. This is the one place that makes,
// draws and knows the square widgets; the main window and the helpers that
// sit on the board (keyboard play, the screen reader) reach a square only
// through it.
//
// The squares are the client area's own children, not a widget of their
// own: the buttons and boxes made after them lie above them, and the
// accessible tree keeps each square right under the window.

#include <QObject>
#include <QPoint>

#include <array>

class BoardModel;
class PictureBox;
class QWidget;

class BoardView : public QObject {
    Q_OBJECT
public:
    BoardView(const BoardModel& model, QWidget* client);

    PictureBox* square(int i) const { return squ_[size_t(i)]; }
    // The square a widget is, or -1.
    int indexOf(const QObject* w) const;

    // The mark on an empty square under a dragged piece, in the piece's colour.
    void drawLandingMark(int i, bool white);
    // Draws square i again from the model, taking a landing mark away.
    void redraw(int i);
    // The desktop's style changed: the squares take its colours, and what
    // stands on them is drawn again.
    void recolour();

signals:
    void mouseDown(int i, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint twipsPos);
    void mouseMove(int i, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint twipsPos);

private:
    const BoardModel& model_;
    std::array<PictureBox*, 64> squ_{};
};
