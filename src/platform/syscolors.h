#pragma once
// The few system colours the windows use, by their classic index, answered
// from the application palette so that the board follows the desktop theme.

#include <QColor>

namespace syscolors {

enum Index {
    ScrollBar = 0x00,
    ButtonFace = 0x0F,
    ButtonShadow = 0x10,
    ButtonHighlight = 0x14, // also the 3-D highlight
};

// The palette colour behind a system colour index; unknown indices give the
// button face.
QColor color(int index);

} // namespace syscolors
