#include "platform/picturebox.h"

#include "platform/twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

PictureBox::PictureBox(QWidget* parent, Border border)
    : QWidget(parent), Canvas(palette().color(QPalette::Button)), border_(border)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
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

void PictureBox::resizeEvent(QResizeEvent*) { ensureImage(); }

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
    const qreal dpr = image().devicePixelRatio();
    const QRectF source(QPointF(part.topLeft() - area.topLeft()) * dpr, QSizeF(part.size()) * dpr);
    p.drawImage(QRectF(part), image(), source);
}

QPoint PictureBox::toTwips(const QPointF& widgetPos) const
{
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
    const bool wasPressed = pressed_;
    pressed_ = false;
    emit MouseUp(e->button(), e->modifiers(), toTwips(e->position()));
    // A click is the left button's, as on any other control.
    if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}
