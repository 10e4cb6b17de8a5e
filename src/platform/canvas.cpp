/*
 * Turns twip co-ordinates into pixels and draws on image_, which is made or resized when a step
 * finds that the drawing area's size or density differs. Lines, circles and sweeps go through
 * paint(), which uses the painter of an open Batch or else opens one for that step, then calls
 * changed(). Outside a batch Cls() paints nothing: it swaps in a blank from a table shared by all
 * surfaces, and the next drawing gives the surface pixels of its own.
 */
#include "platform/canvas.h"

#include "platform/colors.h"
#include "platform/twips.h"

#include <QHash>
#include <QPainter>

namespace {

// Blank pictures are shared: a board holds dozens of empty squares of two
// colours, and each needs pixels of its own only once something is drawn on
// it (QImage copies itself then). A blank that no surface shows any more is
// let go at the next drawing anywhere: a wide picture cleared only to be
// painted over at once must not leave its blank behind.
struct BlankKey {
    QSize size;
    qreal dpr;
    QRgb back;
    bool operator==(const BlankKey& o) const { return size == o.size && dpr == o.dpr && back == o.back; }
};
size_t qHash(const BlankKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.size.width(), k.size.height(), k.dpr, k.back);
}

QHash<BlankKey, QImage>& blanks()
{
    static QHash<BlankKey, QImage> shared;
    return shared;
}

void forgetUnseenBlanks()
{
    // Detached means that the table holds the only reference left.
    blanks().removeIf([](const auto& entry) { return entry.value().isDetached(); });
}

QImage sharedBlank(QSize size, qreal dpr, const QColor& back)
{
    QImage& blank = blanks()[BlankKey{size, dpr, back.rgb()}];
    if (blank.isNull()) {
        blank = QImage(size, QImage::Format_RGB32);
        blank.setDevicePixelRatio(dpr);
        blank.fill(back);
    }
    // The copy shares pixels and cache key with the table's entry, which is how Cls() recognises a
    // surface that is still blank.
    return blank;
}

} // namespace

Canvas::Canvas(const QColor& back) : back_(back.rgb()) {}

void Canvas::setBackColor(const QColor& c)
{
    // What is already drawn keeps its old background; the new colour shows from the next Cls(), or
    // where the image grows.
    back_ = QColor(c.rgb()); // plain RGB, so that it compares equal to what is drawn
    changed();
}

double Canvas::ScaleWidth() const { return twips::fromPx(drawingSize().width()); }
double Canvas::ScaleHeight() const { return twips::fromPx(drawingSize().height()); }

// At least 1 by 1, as no painter can open on a null image: an empty drawing area still gets one
// pixel.
QSize Canvas::imageSize() const { return (drawingSize() * drawingRatio()).expandedTo(QSize(1, 1)); }

void Canvas::ensureImage()
{
    forgetUnseenBlanks();
    const qreal dpr = drawingRatio();
    const QSize want = imageSize();
    if (image_.size() == want && image_.devicePixelRatio() == dpr) return;
    QImage fresh(want, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(dpr);
    fresh.fill(back_);
    if (!image_.isNull()) {
        QPainter p(&fresh);
        // Drawn by logical size from the top left: shrinking cuts off the right and bottom, and a
        // picture at ratio 1 is scaled up to twice the pixels at ratio 2.
        p.drawImage(QPointF(0, 0), image_);
    }
    image_ = fresh;
}

Canvas::Batch::Batch(Canvas& canvas) : canvas_(canvas)
{
    // Batches may nest: only the outermost opens the painter, and the last to end closes it.
    if (canvas_.batchDepth_++ == 0) {
        canvas_.ensureImage();
        canvas_.batch_ = new QPainter(&canvas_.image_);
    }
}

Canvas::Batch::~Batch()
{
    if (--canvas_.batchDepth_ == 0) {
        delete canvas_.batch_;
        canvas_.batch_ = nullptr;
    }
}

template <class Draw>
void Canvas::paint(Draw draw)
{
    if (batch_) {
        // The batch's painter keeps its pen and brush between steps, so each step must set those
        // it uses.
        draw(*batch_);
    } else {
        ensureImage();
        QPainter p(&image_);
        draw(p);
    }
    changed();
}

void Canvas::Cls()
{
    // The open painter is tied to image_, so the image is filled in place, not replaced.
    if (batch_) {
        batch_->setCompositionMode(QPainter::CompositionMode_Source);
        // The painter counts in logical pixels: 300 device pixels at ratio 1.5 are filled as 200.
        batch_->fillRect(QRectF(QPointF(0, 0), QSizeF(image_.size()) / image_.devicePixelRatio()), back_);
        batch_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        const QImage blank = sharedBlank(imageSize(), drawingRatio(), back_);
        // Already blank in this colour: nothing to show again (a board load
        // clears every empty square).
        if (image_.cacheKey() == blank.cacheKey()) return;
        image_ = blank;
    }
    changed();
}

void Canvas::strokeLine(double x1, double y1, double x2, double y2, long color)
{
    QPen pen(colors::toQColor(color), DrawWidth);
    pen.setCapStyle(DrawWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    paint([&](QPainter& p) {
        p.setPen(pen);
        p.drawLine(QPointF(twips::pxF(x1), twips::pxF(y1)), QPointF(twips::pxF(x2), twips::pxF(y2)));
    });
}

void Canvas::Line(double x1, double y1, double x2, double y2) { strokeLine(x1, y1, x2, y2, ForeColor); }

void Canvas::Line(double x1, double y1, double x2, double y2, long color) { strokeLine(x1, y1, x2, y2, color); }

void Canvas::Circle(double x, double y, double radius) { Circle(x, y, radius, ForeColor); }

void Canvas::Circle(double x, double y, double radius, long color)
{
    const double r = twips::pxF(radius);
    paint([&](QPainter& p) {
        p.setPen(QPen(colors::toQColor(color), DrawWidth));
        p.setBrush(colors::toQColor(FillColor));
        p.drawEllipse(QPointF(twips::pxF(x), twips::pxF(y)), r, r);
    });
}

void Canvas::Sweep(QPointF a1, QPointF a2, QPointF b1, QPointF b2, long color)
{
    const QColor c = colors::toQColor(color);
    auto px = [](QPointF t) { return QPointF(twips::pxF(t.x()), twips::pxF(t.y())); };
    // The corners run around the outline; with b1 before b2 the sides would cross.
    const QPointF quad[4] = {px(a1), px(a2), px(b2), px(b1)};
    paint([&](QPainter& p) {
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        p.drawPolygon(quad, 4);
    });
}

void Canvas::setImage(const QImage& picture)
{
    ensureImage();
    // A picture of another size or density is ignored, and changed() is not called.
    if (picture.size() != image_.size() || picture.devicePixelRatio() != image_.devicePixelRatio()) return;
    image_ = picture;
    changed();
}

void Canvas::setPicture(const QImage& picture)
{
    ensureImage();
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(drawingSize())), picture);
    changed();
}

QColor Canvas::pixelAt(double x, double y) const
{
    const qreal dpr = image_.devicePixelRatio();
    const QPoint p(int(twips::pxF(x) * dpr), int(twips::pxF(y) * dpr));
    // Outside the image, or before anything was drawn, the answer is an invalid QColor.
    if (!image_.rect().contains(p)) return QColor();
    return QColor(image_.pixel(p));
}
