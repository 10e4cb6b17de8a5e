#pragma once
// The tool window's history list: one text line per move, change or
// removal, the newest selected. Every row is one text line high, so a row's
// place follows from its number: a line added late in a long game costs what
// the first one did, and nothing measures or lays out the earlier lines (a
// list widget lays out all of them for each one added).

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QHash>
#include <QStaticText>
#include <QStringList>

class QPainter;
class SteadyScrollBar;
class QStyleOptionViewItem;

class HistoryList : public QAbstractItemView {
    Q_OBJECT
public:
    explicit HistoryList(QWidget* parent = nullptr);

    int count() const { return int(model_.lines.size()); }
    QString line(int row) const { return model_.lines.value(row); }
    const QStringList& lines() const { return model_.lines; }
    // A line waiting for the board is already the current one: it will be
    // selected when it shows.
    int currentRow() const { return waiting_ ? count() - 1 : currentIndex().row(); }

    // Adds a line at the end and makes it the current one; the list scrolls
    // to it on the next turn of the event loop, once for however many came.
    // A line of the peer's waits until the board has shown the move: count()
    // and line() have it at once, the rows, the selection and the screen
    // reader get it after the paint, however many lines came meanwhile.
    enum class When { Now, AfterBoard };
    void append(const QString& line, When when = When::Now);
    void clear();
    // Takes the newest line away (a line taken back) and makes the one
    // before it the current one.
    void removeLast();
    // Makes a row the current one and scrolls to it; -1 selects none.
    void select(int row);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    struct Lines : QAbstractListModel {
        QStringList lines;
        // The rows the views have been told of: lines beyond them wait.
        int rows = 0;
        int rowCount(const QModelIndex& parent) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        void tell();
        void clear();
        void removeLast();
    };

    // Tells the views of every line still waiting; lines that waited for
    // the board are shown at once.
    void showWaiting(bool fromBoard);

    // The scroll bars' ranges and steps for the rows there are.
    void placeBars();
    int rowHeight() const;
    int wholeRowsShown() const;
    // The rows [first, last] as one rectangle in the viewport.
    QRect rowsRect(int first, int last) const;
    void showNewest();
    void paintLine(QPainter& painter, const QStyleOptionViewItem& option, int row) const;

    Lines model_;
    SteadyScrollBar* bar_ = nullptr;
    mutable int rowHeight_ = 0;
    int widest_ = 0;
    qsizetype longest_ = 0;
    int shownCurrent_ = -1;
    bool showPending_ = false;
    bool waiting_ = false;
    // The rows last drawn, laid out once: a paint of the list (each new line
    // repaints two rows) then costs no shaping of text. A few screens' worth,
    // so a long game holds no more than a short one.
    mutable QHash<int, QStaticText> laidOut_;
};
