#pragma once
// What a screen reader finds in the history list: a list whose items are its
// lines. Qt describes its own list views this way, but the history list is
// an item view of its own (so that a long game costs nothing), which Qt's
// accessibility knows only as a plain widget without items.

class QAccessibleInterface;
class QObject;
class QString;

namespace historyaccessible {
// Qt's accessibility asks this for every widget it meets; installed once, by
// the first history list made.
QAccessibleInterface* factory(const QString& className, QObject* object);
} // namespace historyaccessible
