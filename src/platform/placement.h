#pragma once
// Where a window opens.

class QWidget;

namespace placement {

// Centres the window's outer frame on the primary screen's free area.
void centreOnScreen(QWidget* window);

} // namespace placement
