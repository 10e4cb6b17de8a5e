#pragma once
// Where a window opens.

class QRect;
class QWidget;

namespace placement {

// Centres the window's outer frame on the primary screen's free area.
void centreOnScreen(QWidget* window);

// True when a window's outer frame there could be taken hold of: the middle
// of its top edge, where the title bar is, lies on a screen's free area.
// A spot on a screen that has gone since, or far off every screen, is not.
bool onScreen(const QRect& frame);

} // namespace placement
