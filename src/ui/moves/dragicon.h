#pragma once
// The pointer shown while a piece is dragged: a white pointing hand with a
// cyan cuff, 32 x 32 pixels, drawn in a handful of plain colours so that it
// looks the same on every screen.

#include <QCursor>
#include <QImage>

namespace dragicon {

constexpr int Size = 32;

// The picture itself, transparent around the hand; on a high-density
// screen (dpr > 1) drawn with that many pixels to each of its own.
QImage picture(qreal dpr = 1);
// The picture as a pointer whose hot spot is the tip of the finger; `zoom`
// times its size on a bigger board, drawn with as many more pixels.
QCursor cursor(qreal zoom = 1);

} // namespace dragicon
