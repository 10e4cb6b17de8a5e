// The history list on its own: lines in order, the newest selected and
// scrolled into view once the events have run, rows found by position, and
// the player's keys and clicks, in a list far longer than it is high.

#include "moves/historylist.h"

#include <QScrollBar>
#include <QtTest>

// Drives a HistoryList through its public calls and through simulated keys and clicks. Each test
// builds its own small list, so none depends on another. An append moves the selection at once but
// scrolls only when events run, which is why scroll positions after appends are awaited while the
// current row is compared directly.
class tst_HistoryList : public QObject {
    Q_OBJECT
private slots:
    void newestSelectedAndShown_data();
    void newestSelectedAndShown();
    void rowsByPosition();
    void keysAndClicks();
    void clearEmptiesTheList();
    void longLineWidensTheList();
};

void tst_HistoryList::newestSelectedAndShown_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("one") << 1;
    QTest::newRow("fewer than fit") << 3;
    QTest::newRow("many more") << 5000;
}

void tst_HistoryList::newestSelectedAndShown()
{
    QFETCH(int, lines);
    HistoryList list;
    list.resize(216, 134);
    list.show();
    // Row rectangles and scroll ranges depend on the laid-out window, so it has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QStringList expected;
    for (int i = 0; i < lines; ++i) {
        expected << QStringLiteral("line %1").arg(i);
        list.append(expected.last());
        // Selected at once, before any event has run.
        QCOMPARE(list.currentRow(), i);
    }
    QCOMPARE(list.lines(), expected);
    QCOMPARE(list.count(), lines);
    QCOMPARE(list.line(lines - 1), expected.last());
    // Each append must move the selection, not extend it: after 5000 lines still one row is
    // selected, the last.
    QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list.selectionModel()->selectedRows().first().row(), lines - 1);
    // The whole row has to be inside the viewport; a newest line cut off at the lower edge would
    // not do.
    QTRY_VERIFY(list.viewport()->rect().contains(list.visualRect(list.model()->index(lines - 1, 0))));
    QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    QCOMPARE(list.model()->data(list.model()->index(lines - 1, 0)).toString(), expected.last());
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
    // With the list at its end these late rows are in view. indexAt must undo visualRect: the
    // centre of row 98's rectangle has to lead back to row 98.
    for (int row : {99, 98, 95}) {
        const QRect r = list.visualRect(list.model()->index(row, 0));
        QVERIFY(list.viewport()->rect().intersects(r));
        QCOMPARE(list.indexAt(r.center()).row(), row);
    }
    // Unlike the scroll after an append, scrollTo takes effect at once, so the next check does not
    // wait.
    list.scrollTo(list.model()->index(0, 0));
    QCOMPARE(list.verticalScrollBar()->value(), 0);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 0);
    // A point above the first row belongs to no row and must not be rounded to row 0.
    QVERIFY(!list.indexAt(QPoint(5, -1)).isValid());
}

void tst_HistoryList::keysAndClicks()
{
    HistoryList list;
    list.resize(216, 134);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 50; ++i) list.append(QString::number(i));
    // Lets the scroll owed to the appends finish, so that the positions checked below come from
    // the keys alone.
    QTRY_COMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    list.setFocus();
    // The newest of the 50 rows, 49, is current, so one step up gives 48.
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.currentRow(), 48);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.verticalScrollBar()->value(), 0);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentRow(), 49);
    QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    // Row 47 is the third from the end and in view after End. Its rectangle is in viewport
    // coordinates, hence the click goes to the viewport and not to the list.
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
    // The list must have something to scroll first, or the maximum of 0 after clear would prove
    // nothing.
    QTRY_VERIFY(list.verticalScrollBar()->maximum() > 0);
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.lines(), QStringList());
    QCOMPARE(list.verticalScrollBar()->maximum(), 0);
    list.append(QStringLiteral("first again"));
    // Rows count from 0 again; a current row remembered from before the clear would show up here.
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
    // 200 wide letters cannot fit in 216 pixels, so the horizontal range has to grow from the 0
    // that "short" left.
    list.append(QString(200, QLatin1Char('W')));
    QTRY_VERIFY(list.horizontalScrollBar()->maximum() > 0);
}

QTEST_MAIN(tst_HistoryList)
#include "tst_historylist.moc"
