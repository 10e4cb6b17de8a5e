/*
 * Ties a handler to a menu item for as long as the item lives.
 */
#include "platform/checkmark.h"

#include <QAction>

namespace checkmark {

void handle(QAction* item, std::function<void()> handler)
{
    item->setCheckable(true);
    item->setChecked(true);
    QObject::connect(item, &QAction::triggered, item, [item, handler = std::move(handler)] {
        flip(item);
        handler();
    });
}

// setChecked() does not emit triggered, so no handler runs again.
void flip(QAction* item) { item->setChecked(!item->isChecked()); }

} // namespace checkmark
