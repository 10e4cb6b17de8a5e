/*
 * Presents the history list to Qt's accessibility as a list with one item per line. The factory
 * wraps the list in a ListOfLines, which makes a LineItem when a line is first asked for and keeps
 * its id by row. A LineItem stores no text, only the list and its row, and looks up the rest at
 * each call, so it follows changes in the list.
 */
#include "ui/moves/historyaccessible.h"

#include "ui/moves/historylist.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// One line of the list. Lines have no widget of their own, so each is an
// interface that Qt keeps by its id.
class LineItem : public QAccessibleInterface {
public:
    LineItem(HistoryList* list, int row) : list_(list), row_(row) {}

    // The list may be destroyed, or lose its last line, while a reader still holds the item. With
    // 5 lines left, row 5 is invalid until another line is appended, and then the same item stands
    // for that one.
    bool isValid() const override { return list_ && row_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? list_->line(row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect r = list_->visualRect(list_->model()->index(row_, 0));
        // visualRect is relative to the viewport, while accessibility expects screen coordinates.
        return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = isValid() && list_->currentRow() == row_;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<HistoryList> list_;
    int row_;
};

class ListOfLines : public QAccessibleWidget {
public:
    explicit ListOfLines(HistoryList* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListOfLines() override
    {
        // Registering handed the items to Qt's cache. They have no QObject whose end would remove
        // them, so they are deleted here by id.
        for (QAccessible::Id id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= list()->count()) return nullptr;
        // Made when first asked for: a reader walks the lines it shows, not
        // all of a long game's.
        auto found = items_.constFind(index);
        if (found != items_.constEnd()) return QAccessible::accessibleInterface(*found);
        QAccessibleInterface* item = new LineItem(list(), index);
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searches only the items made so far; an interface that did not come from child() gives
        // -1.
        for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }

private:
    HistoryList* list() const { return static_cast<HistoryList*>(widget()); }
    // From row to registered id; mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> items_;
};

} // namespace

QAccessibleInterface* historyaccessible::factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("HistoryList") && object && object->isWidgetType())
        return new ListOfLines(static_cast<HistoryList*>(object));
    // Null tells Qt that this factory does not handle the class, so its other lookups go on.
    return nullptr;
}
