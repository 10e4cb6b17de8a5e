/*
 * Paints the largest centred circle that fits the widget, in colours that setColors() can change.
 */
#include "platform/shape.h"

#include "platform/colors.h"

#include <QPainter>

void Shape::setColors(long back, long border)
{
    BackColor = back;
    BorderColor = border;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors::toQColor(BorderColor), 1));
    p.setBrush(colors::toQColor(BackColor));
    // One pixel less leaves room for the outer half of the border.
    const int side = qMin(width(), height()) - 1;
    p.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}
