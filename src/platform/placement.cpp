#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

bool onScreen(const QRect& frame)
{
    // A few pixels below the edge: inside the title bar, not on the border.
    constexpr int IntoTitleBar = 8;
    const QPoint grip(frame.center().x(), frame.top() + IntoTitleBar);
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [grip](const QScreen* s) { return s->availableGeometry().contains(grip); });
}

} // namespace placement
