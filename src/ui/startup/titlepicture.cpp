#include "ui/startup/titlepicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace titlepicture {

namespace {
// Where a point of the flat board (0..8 on both axes) lands on the picture:
// the far edge is narrower and higher than the near one.
QPointF onBoard(double col, double row)
{
    const double farY = 104, nearY = 192;
    const double farHalf = 62, nearHalf = 140;
    const double cx = Width / 2.0;
    // Rows shrink towards the horizon as they would under a real camera.
    const double depth = row / 8.0;
    const double t = depth / (2.0 - depth); // perspective spacing: 0 far .. 1 near
    const double y = farY + (nearY - farY) * t;
    const double half = farHalf + (nearHalf - farHalf) * t;
    return QPointF(cx - half + 2 * half * col / 8.0, y);
}
} // namespace

QImage draw(qreal dpr)
{
    // Drawn at the screen's own density, not enlarged from one pixel to one.
    QImage img(qCeil(Width * dpr), qCeil(Height * dpr), QImage::Format_RGB888);
    img.setDevicePixelRatio(dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // An evening sky over the board.
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0.0, QColor(18, 30, 74));
    sky.setColorAt(0.55, QColor(70, 92, 160));
    sky.setColorAt(1.0, QColor(28, 22, 40));
    p.fillRect(QRect(0, 0, Width, Height), sky);

    // The board, each square a quadrilateral of the perspective grid.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const QPolygonF quad(
                {onBoard(col, row), onBoard(col + 1, row), onBoard(col + 1, row + 1), onBoard(col, row + 1)});
            const bool light = (row + col) % 2 == 0;
            p.setPen(Qt::NoPen);
            p.setBrush(light ? QColor(236, 222, 190) : QColor(120, 74, 42));
            p.drawPolygon(quad);
        }
    // Its frame.
    const QPolygonF rim({onBoard(0, 0), onBoard(8, 0), onBoard(8, 8), onBoard(0, 8)});
    p.setPen(QPen(QColor(60, 34, 18), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(rim);

    // Two pieces standing on the board: a white pawn and a black checker.
    auto pawn = [&p](QPointF foot, double scale, const QColor& body, const QColor& edge) {
        p.setPen(QPen(edge, 1));
        p.setBrush(body);
        QPainterPath path;
        path.moveTo(foot.x() - 7 * scale, foot.y());
        path.lineTo(foot.x() + 7 * scale, foot.y());
        path.lineTo(foot.x() + 2.5 * scale, foot.y() - 13 * scale);
        path.lineTo(foot.x() - 2.5 * scale, foot.y() - 13 * scale);
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(QPointF(foot.x(), foot.y() - 16 * scale), 4.5 * scale, 4.5 * scale);
    };
    const QPointF a = (onBoard(2, 5) + onBoard(3, 6)) / 2;
    pawn(a + QPointF(0, 3), 1.2, QColor(250, 250, 250), QColor(40, 40, 40));
    const QPointF b = (onBoard(5, 2) + onBoard(6, 3)) / 2;
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(QColor(24, 24, 24));
    p.drawEllipse(b, 8, 4);
    p.drawEllipse(b - QPointF(0, 3), 8, 4);

    // The name, large, with a shadow that lifts it off the sky.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(64);
    font.setBold(true);
    p.setFont(font);
    const QRect title(0, 8, Width, 84);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(title.translated(3, 3), Qt::AlignCenter, QStringLiteral("Tavlo"));
    QLinearGradient gold(0, title.top(), 0, title.bottom());
    gold.setColorAt(0.0, QColor(255, 240, 170));
    gold.setColorAt(1.0, QColor(214, 150, 40));
    p.setPen(QPen(QBrush(gold), 1));
    p.drawText(title, Qt::AlignCenter, QStringLiteral("Tavlo"));
    p.end();
    return img;
}

} // namespace titlepicture
