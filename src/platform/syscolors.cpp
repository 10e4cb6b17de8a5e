#include "platform/syscolors.h"

#include <QApplication>
#include <QPalette>

namespace syscolors {

QColor color(int index)
{
    struct Entry {
        int index;
        QPalette::ColorRole role;
    };
    // Scroll bar and button shadow give the light and the dark squares; on
    // the usual palettes they are light grey and mid grey.
    static const Entry table[] = {
        {ScrollBar, QPalette::Midlight},
        {ButtonFace, QPalette::Button},
        {ButtonShadow, QPalette::Dark},
        {ButtonHighlight, QPalette::Light},
    };
    const QPalette palette = QApplication::palette();
    for (const Entry& e : table)
        if (e.index == index) return palette.color(QPalette::Active, e.role);
    return palette.color(QPalette::Active, QPalette::Button);
}

} // namespace syscolors
