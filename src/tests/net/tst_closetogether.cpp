// Two copies over loopback, acting close together: what one side does right
// after another message must reach the other side as it was done, so that
// the two boards never drift apart. The host runs in a child process and the
// guest here, each with its own event loop, so the messages meet the guest's
// reads as they would from another computer: together in one read, or apart.

#include "peerprocess.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"

#include <QTest>

using testkit::drag;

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
    ProcessPair pair;
    QVERIFY(pair.start(true));
    frmChess& g = pair.mine();
    QVERIFY(codeAt(pair.child.board(), square) > 0);

    // Both in one go on the host, without its event loop between them.
    const auto done = pair.child.together({"remove " + QByteArray::number(square), "say " + peerlines::escape(line)});
    QCOMPARE(done.value_or(QList<QByteArray>{}), (QList<QByteArray>{"ok", "ok"}));

    QTRY_VERIFY_WITH_TIMEOUT(g.chat->txtOut->Text().endsWith("<Hank>  " + line), PeerProcess::AnswerWaitMs);
    QCOMPARE(g.codeOf(square), 0);
    QCOMPARE(pair.myBoard(), pair.child.board());
    QCOMPARE(g.chat->txtOut->Text(), pair.child.log());
    QVERIFY(pair.child.quit());
}

void tst_CloseTogether::newGameThenMove()
{
    ProcessPair pair;
    QVERIFY(pair.start(true));
    frmChess& g = pair.mine();
    // A position that a new game changes.
    QVERIFY(pair.child.drag(52, 36));
    QTRY_COMPARE_WITH_TIMEOUT(g.codeOf(36), 1, PeerProcess::AnswerWaitMs);

    // The host starts afresh; the guest moves the moment it sees the new
    // game, well inside the half second a held message used to wait. The
    // two processes read one monotonic clock: from the host's menu command
    // having returned to the guest's pieces being set afresh, as the test
    // measured it in one process. That adds a wake-up of this process, which
    // has taken a few milliseconds on one core shared with two busy loops, so
    // the margin stays as wide as it was.
    qint64 replacedAt = 0;
    const QMetaObject::Connection replaced = connect(&g.model(), &BoardModel::piecesReplaced, this, [&] {
        if (!replacedAt) replacedAt = peerlines::monotonicMs();
    });
    const qint64 startedAt = pair.child.newChess();
    QVERIFY(startedAt > 0);
    QTRY_VERIFY_WITH_TIMEOUT(g.codeOf(36) == 0 && g.codeOf(52) == 1, PeerProcess::AnswerWaitMs);
    disconnect(replaced);
    qInfo("the new game reached the guest %lld ms after the host's command", replacedAt - startedAt);
    QVERIFY(replacedAt && replacedAt - startedAt < 300);
    drag(g, 12, 28);
    QTRY_COMPARE_WITH_TIMEOUT(codeAt(pair.child.board(), 28), 1, PeerProcess::AnswerWaitMs);
    QCOMPARE(g.codeOf(28), 1);
    QCOMPARE(pair.myBoard(), pair.child.board());
    QVERIFY(pair.child.quit());
}

QTEST_MAIN(tst_CloseTogether)
#include "tst_closetogether.moc"
