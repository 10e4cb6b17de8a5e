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
#include <QRect>
#include <QString>

#include <array>
#include <functional>

class BoardModel;
class PictureBox;
class QWidget;

class BoardView : public QObject {
    Q_OBJECT
public:
    BoardView(const BoardModel& model, QWidget* client);

    // A square itself, for the tests that click on it and read its pixels.
    PictureBox* square(int i) const { return squ_[size_t(i)]; }
    // The square a widget is, or -1.
    int indexOf(const QObject* w) const;

    // What the helpers on the board need of the squares, so that none of
    // them holds a square widget:
    // every square's events go through `filter` first; returned are the
    // watched objects, for a filter that outlives this view.
    std::array<QObject*, 64> watch(QObject* filter) const;
    // Where square i lies in the client area.
    QRect frameOf(int i) const;
    // What a screen reader names square i.
    void nameSquare(int i, const QString& text) const;
    // A drag: the pressed square keeps the pointer until the drop, and
    // every square hears the pointer move without a button held.
    void holdPointer(int i) const;
    void letPointerGo(int i) const;
    void followPointer() const;
    // A point on the screen in square i's twips.
    QPoint twipsAt(int i, QPoint global) const;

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

// A received move must reach the screen before anything else it sets off.
// Qt paints a window from a low-priority posted event, put in the queue by
// the first change since the last paint; work queued here goes into the same
// low-priority queue after it, so it runs once the board's waiting paint is
// done, in the same turn of the event loop or the next. Work for one context
// runs in the order asked for, and not at all once the context is gone.
namespace boardfirst {
void later(QObject* context, std::function<void()> work);
} // namespace boardfirst
