/*
 * Draws into an image held at device resolution and copies the exposed part of it to the widget on
 * paint events. Lines, circles and sweeps take twips, turn them into logical pixels and go through
 * paint(), which uses the open batch's painter or a short-lived one and then asks for a repaint.
 * ensureImage() fits the image to the widget's size and pixel ratio beforehand. Mouse positions go
 * the other way, from widget pixels to twips inside the border.
 */
#include "platform/picturebox.h"

#include "platform/colors.h"
#include "platform/twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

PictureBox::PictureBox(QWidget* parent, Border border)
    : QWidget(parent), border_(border), back_(palette().color(QPalette::Button).rgb())
{
    // paintEvent() covers the widget with border and image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// What is already drawn keeps its old background; the new colour shows from the next Cls(), or in
// area gained when the image is rebuilt.
void PictureBox::setBackColor(const QColor& c)
{
    back_ = QColor(c.rgb()); // plain RGB, so that it compares equal to what is drawn
    update();
}

void PictureBox::moveTwips(int left, int top, int width, int height)
{
    setGeometry(twips::rect(left, top, width, height));
}

QRect PictureBox::drawingRect() const
{
    const int b = borderPx();
    return rect().adjusted(b, b, -b, -b);
}

double PictureBox::ScaleWidth() const { return twips::fromPx(drawingRect().width()); }
double PictureBox::ScaleHeight() const { return twips::fromPx(drawingRect().height()); }

void PictureBox::ensureImage()
{
    const QRect area = drawingRect();
    const qreal dpr = devicePixelRatioF();
    // At least one pixel each way, as a QImage without size is null and cannot be painted on. An
    // area of 100 by 50 at ratio 1.5 wants 150 by 75.
    const QSize want = (area.size() * dpr).expandedTo(QSize(1, 1));
    if (image_.size() == want && image_.devicePixelRatio() == dpr) return;
    QImage fresh(want, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(dpr);
    fresh.fill(back_);
    if (!image_.isNull()) {
        QPainter p(&fresh);
        // The old drawing keeps its top left corner and logical size: a larger area shows the back
        // colour beside it, a smaller one cuts it off.
        p.drawImage(QPointF(0, 0), image_);
    }
    image_ = fresh;
}

void PictureBox::resizeEvent(QResizeEvent*) { ensureImage(); }

PictureBox::Batch::Batch(PictureBox& box) : box_(box)
{
    // Nested batches share the outermost one's painter. The image is fitted before that painter
    // opens on it.
    if (box_.batchDepth_++ == 0) {
        box_.ensureImage();
        box_.batch_ = new QPainter(&box_.image_);
    }
}

PictureBox::Batch::~Batch()
{
    if (--box_.batchDepth_ == 0) {
        delete box_.batch_;
        box_.batch_ = nullptr;
    }
}

template <class Draw>
void PictureBox::paint(Draw draw)
{
    // Pen and brush stay set on a batch's painter from one step to the next, so each step sets
    // those it uses.
    if (batch_) {
        draw(*batch_);
    } else {
        ensureImage();
        QPainter p(&image_);
        draw(p);
    }
    update();
}

void PictureBox::Cls()
{
    if (batch_) {
        batch_->setCompositionMode(QPainter::CompositionMode_Source);
        // The painter counts in logical pixels, hence the division by the ratio.
        batch_->fillRect(QRectF(QPointF(0, 0), QSizeF(image_.size()) / image_.devicePixelRatio()), back_);
        batch_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        ensureImage();
        // Already blank in this colour: nothing to show again (a board load
        // clears every empty square).
        if (image_.cacheKey() == blankKey_ && blankBack_ == back_) return;
        image_.fill(back_); // far cheaper than a painter
        // Read after the fill, which itself changes the key; an earlier reading would not match at
        // the next Cls().
        blankKey_ = image_.cacheKey();
        blankBack_ = back_;
    }
    update();
}

void PictureBox::strokeLine(double x1, double y1, double x2, double y2, long color)
{
    QPen pen(colors::toQColor(color), DrawWidth);
    // Round ends let thick strokes meet at an angle without a notch.
    pen.setCapStyle(DrawWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    paint([&](QPainter& p) {
        p.setPen(pen);
        p.drawLine(QPointF(twips::pxF(x1), twips::pxF(y1)), QPointF(twips::pxF(x2), twips::pxF(y2)));
    });
}

void PictureBox::Line(double x1, double y1, double x2, double y2) { strokeLine(x1, y1, x2, y2, ForeColor); }

void PictureBox::Line(double x1, double y1, double x2, double y2, long color) { strokeLine(x1, y1, x2, y2, color); }

void PictureBox::Circle(double x, double y, double radius) { Circle(x, y, radius, ForeColor); }

void PictureBox::Circle(double x, double y, double radius, long color)
{
    const double r = twips::pxF(radius);
    paint([&](QPainter& p) {
        p.setPen(QPen(colors::toQColor(color), DrawWidth));
        p.setBrush(colors::toQColor(FillColor));
        p.drawEllipse(QPointF(twips::pxF(x), twips::pxF(y)), r, r);
    });
}

void PictureBox::Sweep(QPointF a1, QPointF a2, QPointF b1, QPointF b2, long color)
{
    const QColor c = colors::toQColor(color);
    auto px = [](QPointF t) { return QPointF(twips::pxF(t.x()), twips::pxF(t.y())); };
    // The b edge is taken backwards so that the corners run round the outline; a1, a2, b1, b2
    // would cross over into a bow tie.
    const QPointF quad[4] = {px(a1), px(a2), px(b2), px(b1)};
    paint([&](QPainter& p) {
        // A pen in the fill colour covers the edges too, as the lines of a sweep would.
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        p.drawPolygon(quad, 4);
    });
}

void PictureBox::setImage(const QImage& picture)
{
    ensureImage();
    // A picture of another device size or ratio is ignored, and the surface stays as it was.
    if (picture.size() != image_.size() || picture.devicePixelRatio() != image_.devicePixelRatio()) return;
    image_ = picture;
    update();
}

void PictureBox::setPicture(const QImage& picture)
{
    ensureImage();
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(drawingRect().size())), picture);
    update();
}

QColor PictureBox::pixelAt(double x, double y) const
{
    const qreal dpr = image_.devicePixelRatio();
    // At ratio 2, 30 twips are 2 logical pixels and so image column 4. Points outside the image
    // give an invalid colour.
    const QPoint p(int(twips::pxF(x) * dpr), int(twips::pxF(y) * dpr));
    if (!image_.rect().contains(p)) return QColor();
    return QColor(image_.pixel(p));
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    ensureImage();
    QPainter p(this);
    if (border_ == Border::Sunken) {
        qDrawShadePanel(&p, rect(), palette(), true, borderPx());
    }
    // Only the part asked for: a clock label over a wide picture repaints
    // its own few pixels each second, not the whole picture.
    const QRect area = drawingRect();
    const QRect part = e->rect() & area;
    if (part.isEmpty()) return;
    const qreal dpr = image_.devicePixelRatio();
    // The target is in widget pixels, the source in image pixels without the border: with a border
    // of 2 at ratio 2, x 12 is read from 20.
    const QRectF source(QPointF(part.topLeft() - area.topLeft()) * dpr, QSizeF(part.size()) * dpr);
    p.drawImage(QRectF(part), image_, source);
}

QPoint PictureBox::toTwips(const QPointF& widgetPos) const
{
    // Points on the top or left border come out negative.
    const QPointF inside = widgetPos - drawingRect().topLeft();
    return QPoint(twips::fromPx(inside.x()), twips::fromPx(inside.y()));
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    emit MouseDown(e->button(), e->modifiers(), toTwips(e->position()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(e->buttons(), e->modifiers(), toTwips(e->position()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the widget gives MouseUp without Click, as does a release that had no
    // press here.
    const bool wasPressed = pressed_;
    pressed_ = false;
    emit MouseUp(e->button(), e->modifiers(), toTwips(e->position()));
    // A click is the left button's, as on any other control.
    if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}
