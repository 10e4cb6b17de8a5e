#pragma once
// Esc closes a window that has no cancel button of its own, as players expect
// of a viewer or an information window.

class QWidget;

namespace closekey {

// From now on an Esc that no control of `window` takes closes it (its close
// handler runs, as for the close box).
void install(QWidget* window);

} // namespace closekey
