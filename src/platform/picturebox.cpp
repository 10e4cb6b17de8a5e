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

void PictureBox::keepOnlyWhatShows()
{
    if (onlyWhatShows_ || !parentWidget()) return;
    onlyWhatShows_ = true;
    parentWidget()->installEventFilter(this);
    ensureImage();
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event)
{
    // Before the parent's own handler, which may draw on the part it shows now.
    if (onlyWhatShows_ && watched == parentWidget() && event->type() == QEvent::Resize) ensureImage();
    return QWidget::eventFilter(watched, event);
}

// The drawing area's origin stays where it is; only what lies past the
// parent's right and bottom edges is left out.
QSize PictureBox::drawingSize() const
{
    const QRect area = drawingRect();
    if (!onlyWhatShows_ || !parentWidget()) return area.size();
    const QRect shown = area & parentWidget()->rect().translated(-pos());
    if (shown.isEmpty()) return QSize(0, 0);
    return QSize(qMax(0, shown.right() - area.left() + 1), qMax(0, shown.bottom() - area.top() + 1));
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
    const QRect part = e->rect() & QRect(area.topLeft(), drawingSize());
    if (part.isEmpty()) return;
    const qreal dpr = image().devicePixelRatio();
    const QRectF source(QPointF(part.topLeft() - area.topLeft()) * dpr, QSizeF(part.size()) * dpr);
    p.drawImage(QRectF(part), image(), source);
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
