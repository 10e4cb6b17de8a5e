// Colour gradients: every computed channel is rounded half to even, so that
// a strip looks the same whichever way it is painted.

#include "ui/startup/tintwell.h"

#include "platform/colors.h"
#include "platform/picturebox.h"
#include "platform/syscolors.h"
#include "platform/twips.h"

#include <cmath>

namespace Tintwell {

namespace {

struct Channels {
    double r, g, b;
};

Channels split(long c)
{
    const long b = c / 65536;
    const long g = (c - 65536 * b) / 256;
    const long r = c - 256 * g - 65536 * b;
    return {double(r), double(g), double(b)};
}

// To nearest, halves to even, in plain arithmetic: libm's nearbyint lies in
// a part of the library that nothing else in a game calls, and one call keeps
// another 64 KB of it in memory.
long roundHalfEven(double v)
{
    const long whole = long(v); // towards zero
    const double rest = v - double(whole);
    const bool odd = whole % 2 != 0;
    if (rest > 0.5 || (rest == 0.5 && odd)) return whole + 1;
    if (rest < -0.5 || (rest == -0.5 && odd)) return whole - 1;
    return whole;
}

// The colour `step` of `steps` of the way from a to b.
long between(const Channels& a, const Channels& b, double step, double steps)
{
    const long r = roundHalfEven(a.r - (a.r - b.r) * step / steps);
    const long g = roundHalfEven(a.g - (a.g - b.g) * step / steps);
    const long bl = roundHalfEven(a.b - (a.b - b.b) * step / steps);
    return r + 256 * g + 65536 * bl;
}

// A circle outline only: the surface's own circle is always filled, which
// would paint over the inner rings.
void ringOutline(PictureBox& surface, double cx, double cy, double radius, long color)
{
    const double circumferencePx = 2 * M_PI * twips::pxF(radius);
    const int segments = qMax(16, int(std::ceil(circumferencePx / 3)));
    double px = cx + radius, py = cy;
    for (int s = 1; s <= segments; ++s) {
        const double a = 2 * M_PI * s / segments;
        const double nx = cx + radius * std::cos(a), ny = cy + radius * std::sin(a);
        surface.Line(px, py, nx, ny, color);
        px = nx;
        py = ny;
    }
}

} // namespace

long SysColor(long ref) { return colors::fromQColor(syscolors::color(int(ref & 0xFF))); }

std::optional<long> MixColor(long c1, long c2, int percent)
{
    if (percent < 0 || percent > 100) return std::nullopt;
    if (c1 < 0 || c1 > 0xFFFFFF || c2 < 0 || c2 > 0xFFFFFF) return std::nullopt;
    return between(split(c1), split(c2), percent, 100);
}

std::vector<Stroke> GradientStrokes(double width, double height, long c1, long c2, int style, double pitch)
{
    const Channels a = split(c1), b = split(c2);
    std::vector<Stroke> strokes;
    if (style == 1 || style == 2) {
        const double n = (style == 1 ? width : height) / pitch;
        for (int k = 0; k <= n; ++k) {
            Stroke s;
            s.color = between(a, b, k, n);
            if (style == 1)
                s.x1 = s.x2 = pitch * k, s.y2 = height;
            else
                s.y1 = s.y2 = pitch * k, s.x2 = width;
            strokes.push_back(s);
        }
    } else {
        const long d = roundHalfEven(std::sqrt(std::pow(width / (2 * pitch), 2) + std::pow(height / (2 * pitch), 2)));
        for (long i = 1; i <= d; ++i) {
            Stroke s;
            s.ring = true;
            s.x1 = width / 2;
            s.y1 = height / 2;
            s.x2 = pitch * i;
            s.width = 2;
            s.color = between(a, b, i, d);
            strokes.push_back(s);
        }
    }
    return strokes;
}

void Gradient(PictureBox& surface, long c1, long c2, int style)
{
    const double width = twips::fromPx(surface.width());
    const double height = twips::fromPx(surface.height());
    // One stroke to a device pixel: on a double-density screen the bands
    // are as fine as the screen, not twice as wide.
    const double pitch = 15 / surface.devicePixelRatioF();
    for (const Stroke& s : GradientStrokes(width, height, c1, c2, style, pitch)) {
        if (s.ring) {
            surface.DrawWidth = s.width;
            ringOutline(surface, s.x1, s.y1, s.x2, s.color);
            surface.DrawWidth = 1;
        } else {
            surface.Line(s.x1, s.y1, s.x2, s.y2, s.color);
        }
    }
}

} // namespace Tintwell
