#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace placement {

void centreOnScreen(QWidget* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before the first show the frame is not known yet; the size is the best guess.
    QRect r(QPoint(), window->frameGeometry().size().expandedTo(window->size()));
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}

} // namespace placement
