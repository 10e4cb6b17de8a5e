#include "moves/historylist.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

int HistoryList::Lines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines.size());
}

QVariant HistoryList::Lines::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return lines.at(index.row());
    return {};
}

void HistoryList::Lines::append(const QString& line)
{
    beginInsertRows(QModelIndex(), int(lines.size()), int(lines.size()));
    lines.append(line);
    endInsertRows();
}

void HistoryList::Lines::clear()
{
    beginResetModel();
    lines.clear();
    endResetModel();
}

HistoryList::HistoryList(QWidget* parent) : QListView(parent)
{
    setModel(&model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
}

void HistoryList::append(const QString& text)
{
    const int row = count();
    model_.append(text);
    // Told of a new current line, the view would lay itself out at once to
    // find the line's place; during a peer's flood that is once per line.
    // Select quietly now, show the line once per turn of the event loop.
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
    }
    if (showPending_) return;
    showPending_ = true;
    QTimer::singleShot(0, this, &HistoryList::showNewest);
}

void HistoryList::showNewest()
{
    showPending_ = false;
    if (count() == 0) return;
    scrollToBottom();
    // The rows that were added repaint with the layout; this repaints the
    // one whose selection mark went away.
    viewport()->update();
}

void HistoryList::clear()
{
    model_.clear();
}
