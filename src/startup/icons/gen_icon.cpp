// Draws Tavlo's program icon, two small computers joined by a yellow link
// over a grey-and-white checkerboard, at 16 x 16 and 32 x 32 pixels in the
// sixteen classic desktop colours, and writes them as PNG files:
//   gen_icon <folder>   ->   <folder>/tavlo-16.png, <folder>/tavlo-32.png
// The program carries these files inside itself and the install puts them
// into the desktop's icon theme, so both show the same picture.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QVector>

#include <cstdio>

namespace {

// The sixteen colours of the classic desktop palette; every pixel of the
// icon is one of them.
const QVector<QRgb> palette16 = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

const QColor black(0, 0, 0), grey(128, 128, 128), silver(192, 192, 192), white(255, 255, 255),
    navy(0, 0, 128), teal(0, 128, 128), cyan(0, 255, 255), yellow(255, 255, 0), olive(128, 128, 0);

// Pixel-exact drawing: rectangles given by their corner pixels, inclusive.
struct Pixels {
    QPainter& p;
    void box(int x1, int y1, int x2, int y2, const QColor& c) { p.fillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, c); }
    void dot(int x, int y, const QColor& c) { box(x, y, x, y, c); }
};

void checkerboard(Pixels& px, int size, int squares)
{
    const int s = size / squares;
    for (int r = 0; r < squares; ++r)
        for (int c = 0; c < squares; ++c)
            px.box(c * s, r * s, c * s + s - 1, r * s + s - 1, (r + c) % 2 ? silver : white);
}

// A monitor on a small stand and a flat base, its outer corner at (x, y);
// at 32 pixels it is 14 wide and 13 high.
void computer32(Pixels& px, int x, int y)
{
    px.box(x + 1, y, x + 12, y + 9, black);          // monitor outline
    px.box(x + 2, y + 1, x + 11, y + 8, grey);       // bezel
    px.box(x + 3, y + 2, x + 10, y + 7, navy);       // screen
    px.box(x + 4, y + 3, x + 6, y + 3, cyan);        // a line of text on it
    px.box(x + 4, y + 5, x + 8, y + 5, teal);
    px.box(x + 5, y + 10, x + 8, y + 10, black);     // stand
    px.box(x, y + 11, x + 13, y + 13, black);        // base outline
    px.box(x + 1, y + 12, x + 12, y + 12, grey);
    px.dot(x + 10, y + 12, yellow);                  // power light
}

void computer16(Pixels& px, int x, int y)
{
    px.box(x, y, x + 6, y + 5, black);
    px.box(x + 1, y + 1, x + 5, y + 4, navy);
    px.dot(x + 2, y + 2, cyan);
    px.box(x + 2, y + 6, x + 4, y + 6, black);
    px.box(x, y + 7, x + 6, y + 7, grey);
}

QImage draw(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    Pixels px{p};
    if (size == 32) {
        checkerboard(px, 32, 4);
        // The link: a yellow cable with a dark edge, leaving the first
        // computer's side and dropping into the second one's top.
        px.box(14, 4, 24, 7, black);
        px.box(21, 4, 24, 17, black);
        px.box(14, 5, 23, 6, yellow);
        px.box(22, 5, 23, 17, yellow);
        computer32(px, 1, 1);
        computer32(px, 17, 18);
    } else {
        checkerboard(px, 16, 4);
        px.box(7, 1, 12, 3, black);
        px.box(10, 1, 12, 8, black);
        px.box(8, 2, 11, 2, yellow);
        px.box(11, 2, 11, 7, yellow);
        computer16(px, 0, 1);
        computer16(px, 9, 8);
    }
    p.end();
    return img.convertToFormat(QImage::Format_Indexed8, palette16, Qt::ThresholdDither);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32}) {
        const QString path = QStringLiteral("%1/tavlo-%2.png").arg(folder).arg(size);
        if (!draw(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
