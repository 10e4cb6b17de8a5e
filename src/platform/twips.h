#pragma once
// Window geometry is given in twips, as the layouts were designed at 96 dpi:
// 15 twips make one logical pixel. Every conversion goes through here; Qt's
// device pixel ratio takes care of high-density screens.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtMath>

namespace twips {

constexpr int perPixel = 15;

inline int px(double t) { return qRound(t / perPixel); }
inline double pxF(double t) { return t / perPixel; }
inline int fromPx(double p) { return qRound(p * perPixel); }

inline QRect rect(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }
inline QPoint point(int left, int top) { return QPoint(px(left), px(top)); }
inline QSize size(int width, int height) { return QSize(px(width), px(height)); }

// A rectangle of pixels laid out `zoom` times as large (a bigger board);
// at 1 it is the rectangle itself.
inline QRect scaled(const QRect& r, double zoom)
{
    return QRect(qRound(r.x() * zoom), qRound(r.y() * zoom), qRound(r.width() * zoom), qRound(r.height() * zoom));
}

} // namespace twips
