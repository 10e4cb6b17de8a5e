#include "ui/board/boardview.h"

#include "game/boardmodel.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "ui/board/boardaccessible.h"
#include "ui/board/glyphs.h"
#include "ui/board/squarecolors.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

#include <vector>

namespace {
// A square's sunken edge, in pixels at 100 %.
constexpr int Edge = 2;

// The sunken edge of a square of a size, drawn once: the edge's lines cost
// far more to draw than a copy of them. The inside is the picture's, drawn
// over it, so the frame is opaque; the lines are those the panel function
// draws, pixel for pixel, at the surface's density and in its colours.
const QImage& sunkenFrame(QSize size, qreal dpr, const QPalette& palette, int lineWidth)
{
    struct Drawn {
        QSize size;
        qreal dpr;
        QRgb dark, light;
        int lineWidth;
        QImage image;
    };
    // The squares come in a size or two (their edges are rounded to pixels).
    static std::vector<Drawn> drawn;
    const QRgb dark = palette.dark().color().rgba(), light = palette.light().color().rgba();
    for (const Drawn& d : drawn)
        if (d.size == size && d.dpr == dpr && d.dark == dark && d.light == light && d.lineWidth == lineWidth)
            return d.image;
    if (drawn.size() >= 8) drawn.clear();
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        qDrawShadePanel(&p, QRect(QPoint(0, 0), size), palette, true, lineWidth);
    }
    drawn.push_back({size, dpr, dark, light, lineWidth, image});
    return drawn.back().image;
}

} // namespace

// The one widget: it paints the squares a paint asks for, each from its
// canvas, and hands the mouse to the view by place.
class BoardSurface : public QWidget {
public:
    BoardSurface(BoardView& view, QWidget* parent) : QWidget(parent), view_(view)
    {
        // Every pixel is a square's: nothing behind needs drawing first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const QRegion& asked = e->region();
        for (int place = 0; place < 64; ++place)
            if (asked.intersects(view_.placeRect(place))) view_.paintPlace(p, place);
    }
    void mousePressEvent(QMouseEvent* e) override { view_.press(e->position(), e->button(), e->modifiers()); }
    void mouseMoveEvent(QMouseEvent* e) override { view_.moveOver(e->position(), e->buttons(), e->modifiers()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->buttons() == Qt::NoButton) view_.pressed_ = -1;
    }

private:
    BoardView& view_;
};

BoardSquare::BoardSquare(BoardView& view, int index) : Canvas(squarecolors::of(index)), view_(view), index_(index) {}

QRect BoardSquare::geometry() const { return view_.frameOf(index_); }

QPixmap BoardSquare::grab() const { return view_.widget_->grab(view_.placeRect(view_.placeOf(index_))); }

// The glyphs draw in the square's own twips at every size: a bigger board
// gives the picture more pixels, as a denser screen does.
QSize BoardSquare::drawingSize() const { return twips::rect(0, 0, 845, 845).adjusted(Edge, Edge, -Edge, -Edge).size(); }

qreal BoardSquare::drawingRatio() const { return view_.widget_->devicePixelRatioF() * view_.zoom_; }

void BoardSquare::changed() { view_.widget_->update(view_.placeRect(view_.placeOf(index_))); }

BoardView::BoardView(const BoardModel& model, QWidget* client) : QObject(client), model_(&model)
{
    widget_ = new BoardSurface(*this, client);
    widget_->setGeometry(placeRect(0).united(placeRect(63)));
    for (int i = 0; i < 64; ++i) {
        squ_[size_t(i)] = std::make_unique<BoardSquare>(*this, i);
        redraw(i);
    }
    connect(&model, &BoardModel::squareChanged, this, &BoardView::redraw);
    boardaccessible::showSquaresIn(client, *this);
}

BoardView::~BoardView()
{
    for (const unsigned id : accessibleIds_)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

QWidget* BoardView::widget() const { return widget_; }

QRect BoardView::placeRect(int place) const
{
    return twips::scaled(twips::rect(840 * (place % 8), 840 * (place / 8), 845, 845), zoom_);
}

QRect BoardView::drawingRect(int place) const
{
    const int e = qRound(Edge * zoom_);
    return placeRect(place).adjusted(e, e, -e, -e);
}

int BoardView::placeAt(QPoint p) const
{
    for (int place = 0; place < 64; ++place)
        if (placeRect(place).contains(p)) return place;
    return -1;
}

int BoardView::squareAt(const QWidget* w, QPoint global) const
{
    if (w != widget_) return -1;
    const int place = placeAt(widget_->mapFromGlobal(global));
    // Turning the board is its own undoing: the square at a place is the
    // place of that square.
    return place < 0 ? -1 : placeOf(place);
}

void BoardView::watch(QObject* filter) const { widget_->installEventFilter(filter); }

QRect BoardView::frameOf(int i) const { return placeRect(placeOf(i)).translated(widget_->pos()); }

QRect BoardView::screenRectOf(int place) const
{
    if (!widget_->isVisible()) return QRect();
    return placeRect(place).translated(widget_->mapToGlobal(QPoint(0, 0)));
}

void BoardView::nameSquare(int i, const QString& text)
{
    // Setting the same name again would tell the reader of a change.
    if (names_[size_t(i)] == text) return;
    names_[size_t(i)] = text;
    tellNameChanged(placeOf(i));
}

QAccessibleInterface* BoardView::accessiblePlace(int place)
{
    unsigned& id = accessibleIds_[size_t(place)];
    if (!id) id = QAccessible::registerAccessibleInterface(boardaccessible::makeSquare(*this, place));
    return QAccessible::accessibleInterface(id);
}

void BoardView::tellNameChanged(int place)
{
    // No reader has seen a square it never asked for.
    const unsigned id = accessibleIds_[size_t(place)];
    if (!id || !QAccessible::isActive()) return;
    QAccessibleEvent e(QAccessible::accessibleInterface(id), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

void BoardView::holdPointer(int) const { widget_->grabMouse(); }

void BoardView::letPointerGo(int) const { widget_->releaseMouse(); }

void BoardView::followPointer() const { widget_->setMouseTracking(true); }

QPoint BoardView::twipsAt(int i, QPoint global) const
{
    const QPoint p = widget_->mapFromGlobal(global) - placeRect(placeOf(i)).topLeft();
    return QPoint(twips::fromPx(p.x() / zoom_), twips::fromPx(p.y() / zoom_));
}

void BoardView::press(QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    const int place = placeAt(pos.toPoint());
    if (place < 0) return;
    const int i = placeOf(place);
    pressed_ = i;
    const QPointF inside = pos - drawingRect(placeOf(i)).topLeft();
    emit mouseDown(i, button, shift, QPoint(twips::fromPx(inside.x() / zoom_), twips::fromPx(inside.y() / zoom_)));
}

void BoardView::moveOver(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift)
{
    // A press that went to a window of its own (the change dialog) ended
    // with its buttons up elsewhere.
    if (buttons == Qt::NoButton) pressed_ = -1;
    const int place = pressed_ >= 0 ? placeOf(pressed_) : placeAt(pos.toPoint());
    if (place < 0) return;
    const int i = placeOf(place);
    const QPointF inside = pos - drawingRect(placeOf(i)).topLeft();
    emit mouseMove(i, buttons, shift, QPoint(twips::fromPx(inside.x() / zoom_), twips::fromPx(inside.y() / zoom_)));
}

void BoardView::paintPlace(QPainter& p, int place)
{
    BoardSquare& sq = *squ_[size_t(placeOf(place))];
    sq.ensureImage();
    const QRect r = placeRect(place);
    p.drawImage(r.topLeft(),
                sunkenFrame(r.size(), widget_->devicePixelRatioF(), widget_->palette(), qRound(Edge * zoom_)));
    p.drawImage(QRectF(drawingRect(place)), sq.image());
}

void BoardView::redraw(int i)
{
    BoardSquare& sq = *squ_[size_t(i)];
    const int code = model_->codeOf(i);
    if (glyphs::Glyph g = glyphs::forCode(code))
        g(sq, model_->whiteAt(i) ? 1 : 0);
    else
        sq.Cls();
}

void BoardView::drawLandingMark(int i, bool white)
{
    BoardSquare& sq = *squ_[size_t(i)];
    const long c = white ? colors::White : colors::Black;
    sq.DrawWidth = 40;
    sq.ForeColor = c;
    sq.Line(390, 0, 390, 840);
    sq.DrawWidth = 14;
    sq.ForeColor = colors::fromQColor(sq.BackColor());
    sq.Line(0, 0, 780, 780);
    sq.Line(0, 780, 780, 0);
    sq.Line(0, 0, 0, 780);
    sq.Line(0, 0, 780, 0);
    sq.Line(0, 780, 780, 780);
    sq.Line(780, 0, 780, 780);
    sq.ForeColor = c;
    sq.DrawWidth = 4;
    // An outline only: the dot's inside is the pen's own width.
    const long fill = sq.FillColor;
    sq.FillColor = c;
    sq.Circle(390, 390, 30);
    sq.FillColor = fill;
    sq.DrawWidth = 1;
    sq.ForeColor = colors::Black;
}

void BoardView::recolour()
{
    for (int i = 0; i < 64; ++i) {
        const QColor c = squarecolors::of(i);
        if (squ_[size_t(i)]->BackColor() == c) continue;
        squ_[size_t(i)]->setBackColor(c);
        redraw(i);
    }
}

void BoardView::setModel(const BoardModel& model)
{
    disconnect(model_, &BoardModel::squareChanged, this, &BoardView::redraw);
    model_ = &model;
    connect(model_, &BoardModel::squareChanged, this, &BoardView::redraw);
    for (int i = 0; i < 64; ++i) redraw(i);
}

void BoardView::setZoom(qreal zoom)
{
    if (zoom_ == zoom) return;
    zoom_ = zoom;
    widget_->setGeometry(placeRect(0).united(placeRect(63)));
    for (int i = 0; i < 64; ++i) {
        squ_[size_t(i)]->ensureImage();
        redraw(i);
    }
    widget_->update();
}

void BoardView::setFlipped(bool flipped)
{
    if (flipped_ == flipped) return;
    flipped_ = flipped;
    widget_->update();
    // Every place shows another square now, and reads as that one.
    for (int place = 0; place < 64; ++place) tellNameChanged(place);
}
