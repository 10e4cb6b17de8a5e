#pragma once
// Whether a window takes the player's mouse and keys just now.
//
// Qt hands events to the event filters of a widget before it looks at
// whether the widget is enabled, so a handler that sits in a filter also
// hears clicks on a disabled (greyed) window. The filters that start the
// player's actions ask here first. Messages from the peer do not come this
// way and are applied whatever the windows' state.

class QEvent;
class QObject;

namespace playerinput {

// True for a button press or a key aimed at a widget that is disabled,
// itself or through its window: nothing of the player's may start from it.
bool refused(const QObject* watched, const QEvent* event);

} // namespace playerinput
