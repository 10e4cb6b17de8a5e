// Two copies over loopback, acting close together: what one side does right
// after another message must reach the other side as it was done, so that
// the two boards never drift apart.

#include "board/frmchess.h"
#include "moves/frmchange.h"
#include "testkit.h"

#include <QTest>

using testkit::drag;
using testkit::say;

namespace {
QPoint middleOf(QWidget* w) { return QPoint(w->width() / 2, w->height() / 2); }

void removeWithDialog(Tavlo& app, int square)
{
    frmChess& chess = *app.Chess.get();
    QTest::mousePress(chess.view->square(square), Qt::RightButton, {}, middleOf(chess.view->square(square)));
    QVERIFY(app.Change.loaded());
    app.Change.get()->cmdTrash->click();
}
} // namespace

class tst_CloseTogether : public QObject {
    Q_OBJECT
private slots:
    void removalThenChat_data();
    void removalThenChat();
    void newGameThenMove();
};

void tst_CloseTogether::removalThenChat_data()
{
    QTest::addColumn<int>("square");
    QTest::addColumn<QString>("line");
    // A one-digit removal followed by a line that starts with a digit, and
    // two-digit ones whose last digit could start something else.
    QTest::newRow("square 5, then 0-0") << 5 << "0-0";
    QTest::newRow("square 1, then 0118") << 1 << "0118";
    QTest::newRow("square 63, then 15236") << 63 << "15236";
    QTest::newRow("square 12, then 2Me") << 12 << "2Me";
    QTest::newRow("square 63, then 0-0") << 63 << "0-0";
}

void tst_CloseTogether::removalThenChat()
{
    QFETCH(int, square);
    QFETCH(QString, line);
    auto pair = testkit::connectPair();
    QVERIFY(pair);
    frmChess& h = *pair->h().Chess.get();
    frmChess& g = *pair->g().Chess.get();
    QVERIFY(h.codeOf(square) != 0);

    removeWithDialog(pair->h(), square);
    say(h, line);

    QTRY_VERIFY(g.txtOut->Text().endsWith("<Hank>  " + line));
    QCOMPARE(g.codeOf(square), 0);
    QCOMPARE(testkit::boardOf(pair->g()), testkit::boardOf(pair->h()));
    QCOMPARE(g.txtOut->Text(), h.txtOut->Text());
}

void tst_CloseTogether::newGameThenMove()
{
    auto pair = testkit::connectPair();
    QVERIFY(pair);
    frmChess& host = *pair->h().Chess.get();
    frmChess& g = *pair->g().Chess.get();
    // A position that a new game changes.
    drag(host, 52, 36);
    QTRY_COMPARE(g.codeOf(36), 1);

    // The host starts afresh; the guest moves the moment it sees the new
    // game, well inside the half second a held message used to wait.
    host.mnuNewChess->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(g.codeOf(36) == 0 && g.codeOf(52) == 1, 300);
    drag(g, 12, 28);
    QTRY_COMPARE(host.codeOf(28), 1);
    QCOMPARE(g.codeOf(28), 1);
    QCOMPARE(testkit::boardOf(pair->g()), testkit::boardOf(pair->h()));
}

QTEST_MAIN(tst_CloseTogether)
#include "tst_closetogether.moc"
