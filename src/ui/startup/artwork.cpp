#include "ui/startup/artwork.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

QImage CarriedPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage ProgramIconImage(int size) { return CarriedPng(QStringLiteral(":/icons/tavlo-%1.png").arg(size)); }

QIcon ProgramIcon()
{
    // The window manager is handed every size the icon has, each decoded and
    // kept for the program's life: the large ones only where the screen's
    // density calls for them (a 256-pixel icon alone is a quarter megabyte).
    // Launchers take the installed icons instead.
    const qreal density = qMax<qreal>(1, qApp ? qApp->devicePixelRatio() : 1);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        if (size <= 64 || size <= 64 * density) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}

void SetDesktopIdentity() { QGuiApplication::setDesktopFileName(QStringLiteral("tavlo")); }

void SetProgramIcon()
{
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(ProgramIcon());
}

namespace {

// A player seen from the front, head and shoulders, centred on x with the
// shoulders' bottom at y.
void player(QPainter& p, double x, double y, const QColor& body, const QColor& edge)
{
    p.setPen(QPen(edge, 1.2));
    p.setBrush(body);
    QPainterPath shoulders;
    shoulders.moveTo(x - 17, y);
    shoulders.cubicTo(x - 17, y - 16, x - 9, y - 20, x, y - 20);
    shoulders.cubicTo(x + 9, y - 20, x + 17, y - 16, x + 17, y);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.drawEllipse(QPointF(x, y - 29), 8.5, 9.5);
}

} // namespace

QImage AuthorPhoto()
{
    QImage img(95, 117, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // A studio backdrop, lit from the top.
    QRadialGradient back(QPointF(47.5, 30), 90);
    back.setColorAt(0.0, QColor(110, 150, 200));
    back.setColorAt(1.0, QColor(20, 34, 70));
    p.fillRect(img.rect(), back);

    // The two players, white and black, side by side.
    player(p, 27, 70, QColor(246, 246, 240), QColor(70, 70, 70));
    player(p, 68, 70, QColor(30, 30, 34), QColor(200, 200, 200));

    // The yellow link that joins them, as in the program icon.
    p.setPen(QPen(QColor(255, 220, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath link;
    link.moveTo(36, 40);
    link.cubicTo(43, 30, 52, 30, 59, 40);
    p.drawPath(link);

    // The board between them, seen from above at a slant.
    const QPointF nearL(4, 113), nearR(91, 113), farL(17, 76), farR(78, 76);
    auto at = [&](double c, double r) {
        const QPointF left = farL + (nearL - farL) * (r / 8.0);
        const QPointF right = farR + (nearR - farR) * (r / 8.0);
        return left + (right - left) * (c / 8.0);
    };
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const QPointF quad[4] = {at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1)};
            p.setBrush((r + c) % 2 ? QColor(150, 150, 150) : QColor(236, 236, 236));
            p.drawPolygon(quad, 4);
        }
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::NoBrush);
    const QPointF rim[4] = {at(0, 0), at(8, 0), at(8, 8), at(0, 8)};
    p.drawPolygon(rim, 4);

    // A white pawn and a black checker waiting on it.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(252, 252, 252));
    const QPointF pawn = (at(2, 4) + at(3, 5)) / 2;
    const QPointF pawnShape[4] = {pawn + QPointF(-5, 2), pawn + QPointF(5, 2), pawn + QPointF(1.5, -8),
                                  pawn + QPointF(-1.5, -8)};
    p.drawPolygon(pawnShape, 4);
    p.drawEllipse(pawn + QPointF(0, -10), 3, 3);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(QColor(20, 20, 20));
    const QPointF disc = (at(5, 3) + at(6, 4)) / 2;
    p.drawEllipse(disc, 6, 3);
    p.drawEllipse(disc - QPointF(0, 2), 6, 3);
    p.end();
    return img;
}

} // namespace artwork
