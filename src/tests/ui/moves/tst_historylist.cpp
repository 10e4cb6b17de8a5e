// The history list on its own: lines in order, the newest selected and
// scrolled into view once the events have run, rows found by position, and
// the player's keys and clicks, in a list far longer than it is high.

#include "ui/moves/historylist.h"

#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QtTest>

namespace {
// Equal images, or both kept in the temporary folder to be looked at.
bool sameImage(const QImage& ours, const QImage& theirs, const char* name)
{
    if (ours == theirs) return true;
    ours.save(QDir::temp().filePath(QStringLiteral("%1-ours.png").arg(QLatin1String(name))));
    theirs.save(QDir::temp().filePath(QStringLiteral("%1-theirs.png").arg(QLatin1String(name))));
    return false;
}
} // namespace

class tst_HistoryList : public QObject {
    Q_OBJECT
private slots:
    void newestSelectedAndShown_data();
    void newestSelectedAndShown();
    void rowsByPosition();
    void keysAndClicks();
    void clearEmptiesTheList();
    void longLineWidensTheList();
    void linesLookAsAListViewDrawsThem_data();
    void linesLookAsAListViewDrawsThem();
    void scrollBarRepaintsOnlyWhatShows();
};

void tst_HistoryList::newestSelectedAndShown_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<HistoryList::When>("when");
    for (auto [when, name] :
         {std::pair{HistoryList::When::Now, "now"}, {HistoryList::When::AfterBoard, "after board"}}) {
        QTest::addRow("one, %s", name) << 1 << when;
        QTest::addRow("fewer than fit, %s", name) << 3 << when;
        QTest::addRow("just past the view, %s", name) << 12 << when;
        QTest::addRow("many more, %s", name) << 5000 << when;
    }
}

// Lines added one at a time, each given its turn of the event loop as a
// peer's moves get it, or all before any event runs.
void tst_HistoryList::newestSelectedAndShown()
{
    QFETCH(int, lines);
    QFETCH(HistoryList::When, when);
    HistoryList list;
    list.resize(216, 134);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QStringList expected;
    for (int i = 0; i < lines; ++i) {
        expected << QStringLiteral("line %1").arg(i);
        list.append(expected.last(), when);
        // Selected at once, before any event has run.
        QCOMPARE(list.currentRow(), i);
        if (lines < 100) QCoreApplication::processEvents();
    }
    QCOMPARE(list.lines(), expected);
    QCOMPARE(list.count(), lines);
    QCOMPARE(list.line(lines - 1), expected.last());
    QTRY_COMPARE(list.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list.selectionModel()->selectedRows().first().row(), lines - 1);
    QTRY_VERIFY(list.viewport()->rect().contains(list.visualRect(list.model()->index(lines - 1, 0))));
    QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    QCOMPARE(list.model()->data(list.model()->index(lines - 1, 0)).toString(), expected.last());
    // The bar shows once the lines pass the view, and the screen shows
    // what the list would paint afresh.
    QTRY_COMPARE(list.verticalScrollBar()->isVisible(), lines > 7);
    QTRY_VERIFY(sameImage(list.screen()->grabWindow(list.winId()).toImage(), list.grab().toImage(), "list-newest"));
}

void tst_HistoryList::rowsByPosition()
{
    HistoryList list;
    list.resize(216, 134);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 100; ++i) list.append(QString::number(i));
    QTRY_VERIFY(list.verticalScrollBar()->maximum() > 0);
    QTRY_COMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    for (int row : {99, 98, 95}) {
        const QRect r = list.visualRect(list.model()->index(row, 0));
        QVERIFY(list.viewport()->rect().intersects(r));
        QCOMPARE(list.indexAt(r.center()).row(), row);
    }
    list.scrollTo(list.model()->index(0, 0));
    QCOMPARE(list.verticalScrollBar()->value(), 0);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 0);
    QVERIFY(!list.indexAt(QPoint(5, -1)).isValid());
}

void tst_HistoryList::keysAndClicks()
{
    HistoryList list;
    list.resize(216, 134);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 50; ++i) list.append(QString::number(i));
    QTRY_COMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.currentRow(), 48);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.verticalScrollBar()->value(), 0);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentRow(), 49);
    QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    const QRect third = list.visualRect(list.model()->index(47, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(list.currentRow(), 47);
    QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list.selectionModel()->selectedRows().first().row(), 47);
}

void tst_HistoryList::clearEmptiesTheList()
{
    HistoryList list;
    list.resize(216, 134);
    list.show();
    for (int i = 0; i < 50; ++i) list.append(QString::number(i));
    QTRY_VERIFY(list.verticalScrollBar()->maximum() > 0);
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.lines(), QStringList());
    QCOMPARE(list.verticalScrollBar()->maximum(), 0);
    list.append(QStringLiteral("first again"));
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.line(0), QStringLiteral("first again"));
}

void tst_HistoryList::longLineWidensTheList()
{
    HistoryList list;
    list.resize(216, 134);
    list.show();
    list.append(QStringLiteral("short"));
    QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);
    list.append(QString(200, QLatin1Char('W')));
    QTRY_VERIFY(list.horizontalScrollBar()->maximum() > 0);
}

void tst_HistoryList::linesLookAsAListViewDrawsThem_data()
{
    QTest::addColumn<bool>("active");
    // The newest line shown, then taken back and another put in its row.
    QTest::addColumn<bool>("takenBack");
    QTest::newRow("window active") << true << false;
    QTest::newRow("window inactive") << false << false;
    QTest::newRow("a line taken back, another in its row") << false << true;
}

// The list draws its lines itself; they must look as Qt's own list view
// draws the same lines, selected newest line included.
void tst_HistoryList::linesLookAsAListViewDrawsThem()
{
    QFETCH(bool, active);
    QFETCH(bool, takenBack);
    const QStringList lines{QStringLiteral("Hank: e2 pawn to e4"), QStringLiteral("Gus: e7 pawn to e5"),
                            QStringLiteral("Hank: g1 knight to f3 [*] <b>x</b>")};
    HistoryList list;
    QListView reference;
    QStringListModel model(lines);
    reference.setModel(&model);
    reference.setUniformItemSizes(true);
    reference.setTextElideMode(Qt::ElideNone);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(&list), static_cast<QAbstractItemView*>(&reference)}) {
        // Without focus: a line with the focus is drawn by the delegate.
        view->setFocusPolicy(Qt::NoFocus);
        // The long line would bring in a sideways scroll bar, each view's
        // in its own time; the lines are what is compared.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(216, 134);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    if (takenBack) {
        for (const QString& line : lines.mid(0, 2)) list.append(line);
        list.append(QStringLiteral("Hank: d1 queen to h5, taken back"));
        QTRY_COMPARE(list.currentRow(), 2);
        list.viewport()->grab(); // drawn once, as the screen would have it
        list.removeLast();
        list.append(lines.at(2));
    } else {
        for (const QString& line : lines) list.append(line);
    }
    reference.selectionModel()->setCurrentIndex(model.index(2), QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(list.currentRow(), 2);
    QTRY_COMPARE(list.viewport()->size(), reference.viewport()->size());
    if (active) {
        list.activateWindow();
        QTRY_VERIFY(list.isActiveWindow());
        const QImage ours = list.viewport()->grab().toImage();
        reference.activateWindow();
        QTRY_VERIFY(reference.isActiveWindow());
        QVERIFY(sameImage(ours, reference.viewport()->grab().toImage(), "history-active"));
    } else {
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(sameImage(list.viewport()->grab().toImage(), reference.viewport()->grab().toImage(), "history"));
    }
}

// A list that grows by a line a move moves its slider by a pixel only now
// and then: its scroll bar repaints then, and what shows on screen is always
// what the list would paint afresh.
void tst_HistoryList::scrollBarRepaintsOnlyWhatShows()
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    HistoryList list;
    list.resize(216, 134);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 1000; ++i) list.append(QString::number(i));
    QTRY_COMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    QTest::qWait(50);
    auto onScreen = [&list] { return list.screen()->grabWindow(list.winId()).toImage(); };
    auto afresh = [&list] { return list.grab().toImage(); };
    list.verticalScrollBar()->installEventFilter(&counter);
    const int before = list.verticalScrollBar()->maximum();
    for (int i = 0; i < 200; ++i) {
        list.append(QStringLiteral("more %1").arg(i));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), before + 200);
    QVERIFY2(counter.paints > 0, "the slider moved and was never repainted");
    QVERIFY2(counter.paints < 20, qPrintable(QString::number(counter.paints)));
    QTRY_VERIFY(sameImage(onScreen(), afresh(), "list-bottom"));

    // Back to the top, then a list with nothing to scroll.
    list.scrollTo(list.model()->index(0, 0));
    QTRY_VERIFY(sameImage(onScreen(), afresh(), "list-top"));
    list.clear();
    list.append(QStringLiteral("first again"));
    QTRY_VERIFY(!list.verticalScrollBar()->isVisible());
    QTRY_VERIFY(sameImage(onScreen(), afresh(), "list-short"));
}

QTEST_MAIN(tst_HistoryList)
#include "tst_historylist.moc"
