#pragma once
// The board as the player sees it: one widget that draws the board model,
// square by square, and holds no state of the game. Each square keeps its
// picture on a canvas of its own (BoardSquare), which the glyphs draw on;
// a change to one repaints only that square's part of the widget. This is
// the one place that knows where a square lies on screen; the main window
// and the helpers on the board (drag and drop, keyboard play, the screen
// reader) reach a square only through it, by its board index.
//
// The board may be shown turned (setFlipped): square i then lies where
// square 63 - i lay. Nothing else changes: the indices, the model and what
// is sent are the board's own.
//
// The widget is the client area's first child: the buttons and boxes made
// after it lie above it. For a screen reader the squares stand in its place
// right under the window, each a child of its own (ui/board/boardaccessible).

#include "platform/canvas.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

class BoardModel;
class BoardView;
class QAccessibleInterface;
class QPainter;
class QWidget;

// One square's picture: what the glyphs and the landing mark draw on, and
// what the board widget shows in the square's place.
class BoardSquare : public Canvas {
public:
    BoardSquare(BoardView& view, int index);

    // Where the square lies in the client area.
    QRect geometry() const;
    // The square as the screen shows it, its sunken edge too.
    QPixmap grab() const;

protected:
    QSize drawingSize() const override;
    qreal drawingRatio() const override;
    void changed() override;

private:
    friend class BoardView;
    using Canvas::ensureImage;

    BoardView& view_;
    int index_;
};

class BoardView : public QObject {
    Q_OBJECT
public:
    BoardView(const BoardModel& model, QWidget* client);
    ~BoardView() override;

    // The one widget, for the window's event filter and for the tests that
    // click on a square.
    QWidget* widget() const;
    // A square's picture, for the tests that read its pixels.
    BoardSquare* square(int i) const { return squ_[size_t(i)].get(); }
    // The square under a point on the screen if `w` is the board's widget,
    // otherwise -1.
    int squareAt(const QWidget* w, QPoint global) const;

    // What the helpers on the board need of the squares, so that none of
    // them holds a square:
    // the board's mouse events go through `filter` first.
    void watch(QObject* filter) const;
    // Where square i lies in the client area.
    QRect frameOf(int i) const;
    // The square's place on screen, 0 top left to 63 bottom right, as the
    // board is turned now.
    int placeOf(int i) const { return flipped_ ? 63 - i : i; }
    // What a screen reader names square i.
    void nameSquare(int i, const QString& text);
    QString nameOf(int i) const { return names_[size_t(i)]; }
    // Square i as the screen reader reaches it, and the one at a place on
    // screen (each made when first asked for).
    QAccessibleInterface* accessibleSquare(int i) { return accessiblePlace(placeOf(i)); }
    QAccessibleInterface* accessiblePlace(int place);
    // Where a place lies on the screen, for the reader.
    QRect screenRectOf(int place) const;
    // A drag: the board keeps the pointer until the drop, and hears the
    // pointer move without a button held.
    void holdPointer(int i) const;
    void letPointerGo(int i) const;
    void followPointer() const;
    // A point on the screen in square i's twips (its own, whatever the
    // board's size).
    QPoint twipsAt(int i, QPoint global) const;

    // The mark on an empty square under a dragged piece, in the piece's colour.
    void drawLandingMark(int i, bool white);
    // Draws square i again from the model, taking a landing mark away.
    void redraw(int i);
    // The desktop's style changed: the squares take its colours, and what
    // stands on them is drawn again.
    void recolour();
    // Draws another model from now on, every square at once (a past board
    // while the player looks back, then the live one again).
    void setModel(const BoardModel& model);
    // Turns the board by half a turn, or back.
    void setFlipped(bool flipped);
    bool flipped() const { return flipped_; }
    // Shows the board at 1, 1.5 or 2 times its size: the glyphs are drawn
    // again with as many more pixels, not enlarged.
    void setZoom(qreal zoom);
    qreal zoom() const { return zoom_; }

signals:
    void mouseDown(int i, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint twipsPos);
    void mouseMove(int i, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint twipsPos);

private:
    friend class BoardSurface;
    friend class BoardSquare;
    // The place's rectangle on the widget, its sunken edge included.
    QRect placeRect(int place) const;
    QRect drawingRect(int place) const;
    // The place under a point of the widget, or -1.
    int placeAt(QPoint p) const;
    void paintPlace(QPainter& p, int place);
    void press(QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void moveOver(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift);
    void tellNameChanged(int i);

    const BoardModel* model_;
    QWidget* widget_ = nullptr;
    std::array<std::unique_ptr<BoardSquare>, 64> squ_;
    std::array<QString, 64> names_;
    // The screen reader's squares by place, 0 until one is asked for.
    std::array<unsigned, 64> accessibleIds_{};
    bool flipped_ = false;
    qreal zoom_ = 1;
    // The square a button went down on: it hears the pointer until the
    // buttons are up again, as a widget of its own would.
    int pressed_ = -1;
};
