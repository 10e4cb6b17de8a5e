#include "ui/moves/historylist.h"

#include "ui/board/boardfirst.h"
#include "ui/moves/historyaccessible.h"
#include "ui/moves/steadyscrollbar.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

int HistoryList::Lines::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

QVariant HistoryList::Lines::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return lines.at(index.row());
    return {};
}

void HistoryList::Lines::tell()
{
    if (rows >= lines.size()) return;
    beginInsertRows(QModelIndex(), rows, int(lines.size()) - 1);
    rows = int(lines.size());
    endInsertRows();
}

void HistoryList::Lines::clear()
{
    beginResetModel();
    lines.clear();
    rows = 0;
    endResetModel();
}

void HistoryList::Lines::removeLast()
{
    const int last = int(lines.size()) - 1;
    // A line still waiting for the board was never told of.
    if (last >= rows) {
        lines.removeLast();
        return;
    }
    beginRemoveRows(QModelIndex(), last, last);
    lines.removeLast();
    rows = last;
    endRemoveRows();
}

HistoryList::HistoryList(QWidget* parent) : QAbstractItemView(parent)
{
    static const bool readable = (QAccessible::installFactory(historyaccessible::factory), true);
    Q_UNUSED(readable);
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    // Replacing the bar also drops the view's own watch on its value, which
    // asks the X server where the pointer is at every scroll: once a move.
    bar_ = new SteadyScrollBar(Qt::Vertical);
    setVerticalScrollBar(bar_);
}

void HistoryList::append(const QString& text, When when)
{
    model_.lines.append(text);
    if (when == When::AfterBoard) {
        if (waiting_) return;
        waiting_ = true;
        boardfirst::later(this, [this] { showWaiting(true); });
        return;
    }
    showWaiting(false);
}

void HistoryList::showWaiting(bool fromBoard)
{
    waiting_ = false;
    if (model_.rows >= count()) return;
    // Lines that waited for the board come here once for however many came:
    // they show now, without another trip round the event loop.
    if (fromBoard) showPending_ = true;
    model_.tell();
    // Told of a new current line, the view would scroll to it at once; in a
    // peer's flood that is once per line. Select quietly now, show the line
    // once per turn of the event loop.
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model_.index(model_.rows - 1), QItemSelectionModel::ClearAndSelect);
    }
    if (fromBoard) showNewest();
}

void HistoryList::showNewest()
{
    showPending_ = false;
    // A line more needs the bars placed anew, not what else the view's
    // geometry holds (editors, rows fetched on demand: this list has none).
    const SteadyScrollBar::Settling settling(*bar_);
    placeBars();
    const int newest = model_.rows - 1;
    if (newest < 0) return;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Scrolling moved the rows already on screen; what is left to paint is
    // the selection mark leaving the line that had it.
    if (shownCurrent_ >= 0 && shownCurrent_ < newest) viewport()->update(rowsRect(shownCurrent_, shownCurrent_));
    viewport()->update(rowsRect(newest, newest));
    shownCurrent_ = newest;
}

void HistoryList::clear()
{
    laidOut_.clear();
    model_.clear();
    shownCurrent_ = -1;
}

void HistoryList::removeLast()
{
    if (count() == 0) return;
    // The next line drawn in that row is another.
    laidOut_.remove(count() - 1);
    model_.removeLast();
    shownCurrent_ = -1;
    viewport()->update();
    if (count() == 0) return;
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model_.index(count() - 1), QItemSelectionModel::ClearAndSelect);
    }
    if (showPending_) return;
    showPending_ = true;
    QTimer::singleShot(0, this, &HistoryList::showNewest);
}

void HistoryList::select(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
    scrollTo(model_.index(row));
}

int HistoryList::rowHeight() const
{
    if (rowHeight_ > 0) return rowHeight_;
    if (model_.rows == 0) return qMax(1, fontMetrics().height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    rowHeight_ = qMax(1, itemDelegate()->sizeHint(option, model_.index(0)).height());
    return rowHeight_;
}

QRect HistoryList::rowsRect(int first, int last) const
{
    const int h = rowHeight();
    const int width = qMax(widest_, viewport()->width());
    return QRect(-horizontalOffset(), first * h - verticalOffset(), width, (last - first + 1) * h);
}

QRect HistoryList::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != &model_) return {};
    return rowsRect(index.row(), index.row());
}

// The vertical scroll bar counts whole rows, as a list box does: the top
// line is never cut.
int HistoryList::wholeRowsShown() const { return qMax(1, viewport()->height() / rowHeight()); }

void HistoryList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) return;
    const int row = index.row();
    const int shown = wholeRowsShown();
    QScrollBar* bar = verticalScrollBar();
    if (hint == PositionAtTop)
        bar->setValue(row);
    else if (hint == PositionAtBottom)
        bar->setValue(row - shown + 1);
    else if (hint == PositionAtCenter)
        bar->setValue(row - shown / 2);
    else if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + shown)
        bar->setValue(row - shown + 1);
}

QModelIndex HistoryList::indexAt(const QPoint& point) const
{
    const int y = point.y() + verticalOffset();
    if (y < 0) return {};
    return model_.index(y / rowHeight());
}

QModelIndex HistoryList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    if (model_.rows == 0) return {};
    const int page = wholeRowsShown();
    int row = currentIndex().isValid() ? currentIndex().row() : 0;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = model_.rows - 1;
        break;
    default:
        break;
    }
    return model_.index(qBound(0, row, model_.rows - 1));
}

int HistoryList::horizontalOffset() const { return horizontalScrollBar()->value(); }
int HistoryList::verticalOffset() const { return verticalScrollBar()->value() * rowHeight(); }
bool HistoryList::isIndexHidden(const QModelIndex&) const { return false; }

void HistoryList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect r = rect.normalized();
    const int h = rowHeight();
    const int first = qMax(0, (r.top() + verticalOffset()) / h);
    const int last = qMin(model_.rows - 1, (r.bottom() + verticalOffset()) / h);
    if (first > last) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(model_.index(first), model_.index(last)), command);
}

QRegion HistoryList::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        if (range.isValid()) region += rowsRect(range.top(), range.bottom()) & viewport()->rect();
    return region;
}

void HistoryList::placeBars()
{
    const int h = rowHeight();
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(wholeRowsShown());
    const int top = qMax(0, model_.rows - wholeRowsShown());
    {
        // The scroll area answers every change of range with a look, from
        // the event queue, at whether the bar should show. A list growing
        // by a line needs that look only when the bar is to come: a range
        // that only grows keeps the bar and the value where they were.
        const bool keepsBar = v->maximum() > 0 && top >= v->maximum();
        const QSignalBlocker quiet(keepsBar ? v : nullptr);
        v->setRange(0, top);
    }
    QScrollBar* hb = horizontalScrollBar();
    hb->setSingleStep(h);
    hb->setPageStep(viewport()->width());
    hb->setRange(0, qMax(0, widest_ - viewport()->width()));
}

void HistoryList::updateGeometries()
{
    placeBars();
    QAbstractItemView::updateGeometries();
}

void HistoryList::scrollContentsBy(int dx, int dy) { viewport()->scroll(dx, dy * rowHeight()); }

void HistoryList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The sideways scroll bar follows the longest line. Measuring a line
    // costs as much as drawing it, so only a line with more characters than
    // any before it is measured; the rest of a game's lines are alike.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = start; row <= end; ++row) {
        if (model_.lines.at(row).size() <= longest_) continue;
        longest_ = model_.lines.at(row).size();
        widest_ = qMax(widest_, itemDelegate()->sizeHint(option, model_.index(row)).width());
    }
    const QRect shown = rowsRect(start, end) & viewport()->rect();
    if (!shown.isEmpty()) viewport()->update(shown);
    if (!showPending_) {
        showPending_ = true;
        QTimer::singleShot(0, this, &HistoryList::showNewest);
    }
}

void HistoryList::reset()
{
    QAbstractItemView::reset();
    widest_ = 0;
    longest_ = 0;
    shownCurrent_ = -1;
    updateGeometries();
    viewport()->update();
}

void HistoryList::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        laidOut_.clear();
        rowHeight_ = 0;
        widest_ = 0;
        longest_ = 0;
    }
    QAbstractItemView::changeEvent(e);
}

void HistoryList::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    const int h = rowHeight();
    const QRect area = e->rect();
    const int first = qMax(0, (area.top() + verticalOffset()) / h);
    const int last = qMin(model_.rows - 1, (area.bottom() + verticalOffset()) / h);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_.index(row);
        QStyleOptionViewItem o = option;
        o.rect = rowsRect(row, row);
        o.index = index;
        if (selectionModel()->isSelected(index)) o.state |= QStyle::State_Selected;
        if (focus && index == current) {
            o.state |= QStyle::State_HasFocus;
            itemDelegate()->paint(&painter, o, index);
        } else {
            paintLine(painter, o, row);
        }
    }
}

// What the item delegate draws for a line of text without focus, without
// laying the line out twice to find where its text goes: every line is one
// line of text, left-aligned, with nothing beside it.
void HistoryList::paintLine(QPainter& painter, const QStyleOptionViewItem& o, int row) const
{
    QStyle* s = style();
    s->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, &painter, this);
    QPalette::ColorGroup group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(o.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter.setPen(
        o.palette.color(group, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const int margin = s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    auto found = laidOut_.find(row);
    if (found == laidOut_.end()) {
        if (laidOut_.size() >= 256) laidOut_.clear();
        QStaticText text(model_.lines.at(row));
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font());
        found = laidOut_.insert(row, text);
    }
    // Where a single line drawn left and centred upright would stand.
    const QRect r = o.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetricsF fm(font());
    const qreal top = r.top() + (r.height() - fm.height()) / 2;
    painter.setFont(font());
    // Cut where drawing into the row's rectangle would cut: a line wider
    // than the list, or a font taller than a row.
    const QSizeF size = found->size();
    const bool spills = size.width() > r.width() || fm.height() > r.height();
    if (spills) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    painter.drawStaticText(QPointF(r.left(), top), *found);
    if (spills) painter.restore();
}
