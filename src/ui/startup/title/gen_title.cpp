// Draws the splash's title picture once, at one device pixel to each of its
// own, and writes it as a PNG file:
//   gen_title <file>
// The program carries the file inside itself, so that its first window
// needs no fonts; the drawing is the program's own (ui/startup/titlepicture.cpp).

#include "ui/startup/titlepicture.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    // The name is set in a font, and fonts come with an application.
    QGuiApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!titlepicture::draw(1).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
