#pragma once
// The title picture of the splash, 300 x 200 pixels: the program's name
// above a checkerboard seen in perspective. The build draws it once at one
// device pixel to each of its own (title/gen_title.cpp) and the program
// carries that picture inside itself; other densities draw it afresh.

#include <QImage>

namespace titlepicture {

constexpr int Width = 300;
constexpr int Height = 200;

// The picture, dpr device pixels to each of its own, 24 bits deep.
QImage draw(qreal dpr);

} // namespace titlepicture
