#include "ui/board/squarecolors.h"

#include "platform/colors.h"
#include "platform/syscolors.h"

namespace squarecolors {

namespace {
// A square of luminance L stands at (L + 0.05) / 0.05 against a black
// piece and 1.05 / (L + 0.05) against a white one: 3 : 1 for both means
// L from 0.10 to 0.30. Inside that, the light squares keep the upper part
// and the dark squares the lower, so the two still tell apart; the edges
// stay clear of 3 : 1 by a little, for rounding and soft glyph edges.
QColor light() { return colors::withLuminanceIn(syscolors::color(syscolors::ScrollBar), 0.21, 0.28); }
QColor dark() { return colors::withLuminanceIn(syscolors::color(syscolors::ButtonShadow), 0.11, 0.14); }
} // namespace

QColor of(int index) { return (index / 8 + index % 8) % 2 == 0 ? light() : dark(); }

} // namespace squarecolors
