#pragma once

#include <QObject>

#include <functional>

// A received move must reach the screen before anything else it sets off.
// Qt paints a window from a low-priority posted event, put in the queue by
// the first change since the last paint; work queued here goes into the same
// low-priority queue after it, so it runs once the board's waiting paint is
// done, in the same turn of the event loop or the next. Work for one context
// runs in the order asked for, and not at all once the context is gone.
namespace boardfirst {
void later(QObject* context, std::function<void()> work);
} // namespace boardfirst
