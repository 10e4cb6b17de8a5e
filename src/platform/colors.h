#pragma once
// Colours travel and are stored as 24-bit values with red in the lowest byte
// (R + 256 G + 65536 B): that is the form the wire and the piece colours use.

#include <QColor>

namespace colors {

constexpr long Black = 0x000000;
constexpr long White = 0xFFFFFF;

inline QColor toQColor(long c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline long fromQColor(const QColor& q) { return long(q.red()) + 256L * q.green() + 65536L * q.blue(); }

// How light a colour looks, 0 (black) to 1 (white): the relative luminance
// of sRGB, by which contrast between two colours is judged.
double luminance(const QColor& c);
// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// `c` mixed towards black or white just enough that its luminance lies in
// [lo, hi]; `c` itself when it does already.
QColor withLuminanceIn(const QColor& c, double lo, double hi);

} // namespace colors
