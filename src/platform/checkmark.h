#pragma once
// Menu items with a check mark whose handler flips the mark itself, so that
// the handler sees the state the player saw when choosing the item.

#include <functional>

class QAction;

namespace checkmark {

// Makes the item checkable and checked, and runs `handler` when it is
// chosen, Qt's own flip of the mark undone first.
void handle(QAction* item, std::function<void()> handler);
// Flips the mark: what a handler does to keep the new state.
void flip(QAction* item);

} // namespace checkmark
