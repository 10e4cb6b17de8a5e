#include "platform/playerinput.h"

#include <QEvent>
#include <QWidget>

namespace playerinput {

bool refused(const QObject* watched, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    const auto* w = qobject_cast<const QWidget*>(watched);
    // A widget is disabled when it or any parent up to its window is.
    return w && !w->isEnabled();
}

} // namespace playerinput
