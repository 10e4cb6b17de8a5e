// Draws Tavlo's program icon, two small computers joined by a yellow link
// over a grey-and-white checkerboard, and writes it as PNG files and SVG:
//   gen_icon <folder>   ->   <folder>/tavlo-<size>.png for 16 24 32 48 64
//                            128 256, and <folder>/tavlo.svg
// 16 and 32 are drawn pixel by pixel in the sixteen classic desktop colours;
// the larger sizes and the SVG are drawn as shapes from the same 32-unit
// design, so every size is a drawing of its own and not an enlarged image.
// The program carries the PNGs inside itself and the install puts them all
// into the desktop's icon theme, so both show the same picture.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextStream>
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

const QColor black(0, 0, 0), grey(128, 128, 128), silver(192, 192, 192), white(255, 255, 255), navy(0, 0, 128),
    teal(0, 128, 128), cyan(0, 255, 255), yellow(255, 255, 0), olive(128, 128, 0);

// One filled rectangle of the design, given by its corner pixels inclusive.
struct Box {
    int x1, y1, x2, y2;
    QColor color;
    double round = 0; // corner radius in units; only shapes have room for it
};

// The design is written once as a list of boxes; pixel-exact drawing paints
// them straight, the vector forms scale them.
struct Pixels {
    QVector<Box> boxes;
    void box(int x1, int y1, int x2, int y2, const QColor& c, double round = 0)
    {
        boxes.append({x1, y1, x2, y2, c, round});
    }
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
    px.box(x + 1, y, x + 12, y + 9, black, 1.2);    // monitor outline
    px.box(x + 2, y + 1, x + 11, y + 8, grey, 0.8); // bezel
    px.box(x + 3, y + 2, x + 10, y + 7, navy, 0.5); // screen
    px.box(x + 4, y + 3, x + 6, y + 3, cyan);       // a line of text on it
    px.box(x + 4, y + 5, x + 8, y + 5, teal);
    px.box(x + 5, y + 10, x + 8, y + 10, black);   // stand
    px.box(x, y + 11, x + 13, y + 13, black, 0.8); // base outline
    px.box(x + 1, y + 12, x + 12, y + 12, grey, 0.4);
    px.dot(x + 10, y + 12, yellow); // power light
}

void computer16(Pixels& px, int x, int y)
{
    px.box(x, y, x + 6, y + 5, black);
    px.box(x + 1, y + 1, x + 5, y + 4, navy);
    px.dot(x + 2, y + 2, cyan);
    px.box(x + 2, y + 6, x + 4, y + 6, black);
    px.box(x, y + 7, x + 6, y + 7, grey);
}

QVector<Box> design(int size)
{
    Pixels px;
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
    return px.boxes;
}

QImage drawPixels(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    for (const Box& b : design(size)) p.fillRect(b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1, b.color);
    p.end();
    return img.convertToFormat(QImage::Format_Indexed8, palette16, Qt::ThresholdDither);
}

// The 32-unit design as shapes at any size, anti-aliased where a unit does
// not fall on whole pixels.
QImage drawShapes(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    for (const Box& b : design(32)) {
        p.setBrush(b.color);
        p.drawRoundedRect(QRectF(b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1), b.round, b.round);
    }
    p.end();
    return img;
}

QString svg()
{
    QString out;
    QTextStream t(&out);
    t << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\""
      << ">\n"
      << "  <title>Tavlo</title>\n";
    for (const Box& b : design(32))
        t << "  <rect x=\"" << b.x1 << "\" y=\"" << b.y1 << "\" width=\"" << b.x2 - b.x1 + 1 << "\" height=\""
          << b.y2 - b.y1 + 1 << "\" rx=\"" << b.round << "\" fill=\"" << b.color.name() << "\"/>\n";
    t << "</svg>\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/tavlo-%2.png").arg(folder).arg(size);
        const QImage img = size == 16 || size == 32 ? drawPixels(size) : drawShapes(size);
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QFile file(folder + QStringLiteral("/tavlo.svg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(svg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}
