#include "platform/colors.h"

#include <algorithm>
#include <cmath>

namespace colors {

namespace {
// x to the power 2.4 for x in (0, 1]: x squared times the fifth root of x
// squared, the root by Newton's steps down from 1 until they stop shrinking
// it. libm's pow would do, but it lies, with its tables, in parts of libm
// that nothing else in a game touches: a call keeps over 100 KB more of libm
// in memory.
double pow24(double x)
{
    const double a = x * x;
    double root = 1;
    for (;;) {
        const double r2 = root * root;
        const double next = (4 * root + a / (r2 * r2)) / 5;
        if (!(next < root)) return a * root;
        root = next;
    }
}

double linear(double channel) { return channel <= 0.04045 ? channel / 12.92 : pow24((channel + 0.055) / 1.055); }

QColor mixed(const QColor& from, const QColor& to, double t)
{
    auto at = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(at(from.red(), to.red()), at(from.green(), to.green()), at(from.blue(), to.blue()));
}
} // namespace

double luminance(const QColor& c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withLuminanceIn(const QColor& c, double lo, double hi)
{
    const double l = luminance(c);
    if (l >= lo && l <= hi) return c;
    // Luminance grows steadily along the way to white: halving finds the
    // least mix that reaches the band, keeping as much of the hue as it can.
    const bool darken = l > hi;
    const QColor towards = darken ? QColor(Qt::black) : QColor(Qt::white);
    const double goal = darken ? hi : lo;
    double near = 0, far = 1;
    for (int step = 0; step < 24; ++step) {
        const double t = (near + far) / 2;
        const double lt = luminance(mixed(c, towards, t));
        if (darken ? lt > goal : lt < goal)
            near = t;
        else
            far = t;
    }
    return mixed(c, towards, far);
}

} // namespace colors
