#pragma once
// Colour gradients for the decorated windows: system colours by reference,
// mixing two colours, and painting a drawing surface with a gradient.

#include <optional>
#include <vector>

class PictureBox;

namespace Tintwell {

// The colour the desktop uses for a system colour reference such as
// 0x8000000F (button face); only the lowest byte counts.
long SysColor(long ref);

// The colour percent of the way from c1 to c2; nothing when percent is
// outside 0..100 or a colour outside 0..0xFFFFFF.
std::optional<long> MixColor(long c1, long c2, int percent);

// Style 1: left to right; 2: top to bottom; anything else: rings from the
// centre outwards.
void Gradient(PictureBox& surface, long c1, long c2, int style);

// One drawing call of a gradient, in the surface's twips: a line from
// (x1, y1) to (x2, y2), or for a ring a circle around (x1, y1) with radius
// x2 drawn width pixels wide.
struct Stroke {
    bool ring = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
    long color = 0;
};

// The calls that Gradient makes on a surface of the given outer size, in
// order; Gradient draws exactly these.
// pitch: twips between strokes; 15, one pixel, unless the screen has more
// pixels to the twip.
std::vector<Stroke> GradientStrokes(double width, double height, long c1, long c2, int style, double pitch = 15);

} // namespace Tintwell
