#pragma once
// The colours of the light and the dark squares: the desktop's own (scroll
// bar and button shadow, light grey and mid grey on the usual styles),
// brought just far enough towards a mid grey that black and white pieces
// both stand out from either square at 3 : 1 or more. On a dark style the
// squares are lightened, on a light one darkened; hue stays.

#include <QColor>

namespace squarecolors {

// The colour of square `index` (0 top left): light where row + column is even.
QColor of(int index);

} // namespace squarecolors
