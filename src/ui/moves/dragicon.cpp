#include "ui/moves/dragicon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dragicon {
namespace {
// Where the raised finger ends, in the picture's pixels.
constexpr int TipX = 11;
constexpr int TipY = 1;

const QColor Outline(0, 0, 0);
const QColor Skin(255, 255, 255);
const QColor Cuff(0, 255, 255);
} // namespace

QImage picture(qreal dpr)
{
    QImage img(qCeil(Size * dpr), qCeil(Size * dpr), QImage::Format_ARGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // No smoothing at one pixel to a pixel: every pixel stays one of the
    // few colours above. With more pixels the curves are drawn smooth.
    p.setRenderHint(QPainter::Antialiasing, dpr > 1);
    p.setPen(QPen(Outline, 1));

    // The raised index finger.
    p.setBrush(Skin);
    p.drawRoundedRect(QRect(9, 1, 5, 15), 2, 2);
    // The curled fingers, one knuckle each, stepping down towards the little finger.
    p.drawRoundedRect(QRect(13, 9, 5, 9), 2, 2);
    p.drawRoundedRect(QRect(17, 10, 5, 8), 2, 2);
    p.drawRoundedRect(QRect(21, 11, 5, 8), 2, 2);
    // The thumb, resting against the palm from the left.
    QPainterPath thumb;
    thumb.moveTo(9, 15);
    thumb.lineTo(5, 12);
    thumb.lineTo(3, 14);
    thumb.lineTo(7, 20);
    thumb.lineTo(9, 21);
    thumb.closeSubpath();
    p.drawPath(thumb);
    // The palm, wide enough to cover the roots of every finger.
    p.drawRect(QRect(8, 15, 18, 9));
    // Inner lines between the curled fingers, drawn over the palm's top edge.
    p.setPen(Skin);
    p.drawLine(9, 15, 12, 15);
    p.drawLine(14, 15, 25, 15);
    p.setPen(Outline);
    p.drawLine(17, 15, 17, 17);
    p.drawLine(21, 15, 21, 17);
    // The cuff of the sleeve.
    p.setBrush(Cuff);
    p.drawRect(QRect(9, 24, 16, 6));
    p.drawLine(11, 26, 23, 26);
    p.end();
    return img;
}

QCursor cursor(qreal zoom)
{
    const qreal dpr = qGuiApp->devicePixelRatio();
    if (zoom == 1) {
        // The hot spot is given in the picture's own pixels, whatever the density.
        return QCursor(QPixmap::fromImage(picture(dpr)), TipX, TipY);
    }
    // Drawn as for a denser screen, shown at the screen's own density: bigger.
    QImage big = picture(dpr * zoom);
    big.setDevicePixelRatio(dpr);
    return QCursor(QPixmap::fromImage(big), qRound(TipX * zoom), qRound(TipY * zoom));
}

} // namespace dragicon
