// Fast typing in the chat entry, sounds on, while the peer floods moves.
// Every key click lets waiting events run: the next keys and the peer's
// moves among them. The copy must live through it, the line must reach the
// peer as it was typed, and every move must stand in the history.
//
// Offscreen there is no sound server and only the order is at stake; on the
// desktop ground the clicks go to a real PulseAudio server.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"

#include "ui/moves/historylist.h"
#include <QAction>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

namespace {
// A key press and its release, waiting in the event queue as the window
// system leaves them when keys come faster than they are handled.
void postKey(QWidget* to, QChar ch)
{
    int key = Qt::Key_Space;
    if (ch == QLatin1Char('\r'))
        key = Qt::Key_Return;
    else if (ch.isLetter())
        key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
    const QString text(ch);
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}
} // namespace

class tst_Typing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingWhileMovesArrive_data();
    void typingWhileMovesArrive();

private:
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    std::unique_ptr<testkit::RawPeer> peer;
};

void tst_Typing::init()
{
    rec = {};
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    peer = std::make_unique<testkit::RawPeer>();
    QVERIFY(testkit::hostRawGuest(*app, *peer));
    QVERIFY(app->Chess->menu.mnuPlaySounds->isChecked());
}

void tst_Typing::cleanup()
{
    peer.reset();
    app.reset();
}

void tst_Typing::typingWhileMovesArrive_data()
{
    // 0: each line's keys all wait at once; otherwise one key every so many ms.
    QTest::addColumn<int>("keyEveryMs");
    QTest::addColumn<int>("moveEveryMs");
    QTest::newRow("a burst of keys, 50 moves a second") << 0 << 20;
    QTest::newRow("keys 5 ms apart, 50 moves a second") << 5 << 20;
    QTest::newRow("keys 5 ms apart, moves 2 ms apart") << 5 << 2;
}

void tst_Typing::typingWhileMovesArrive()
{
    QFETCH(int, keyEveryMs);
    QFETCH(int, moveEveryMs);
    frmChess& chess = *app->Chess.get();
    HistoryList* hist = app->ToolWindow->lstHist;
    const int histBefore = hist->count();

    // The e-pawn back and forth, one move a message.
    int movesSent = 0;
    QTimer flood;
    connect(&flood, &QTimer::timeout, [&] { peer->send(movesSent++ % 2 ? "13652" : "15236"); });
    flood.start(moveEveryMs);

    // Each click sounds before its key reaches the entry box.
    QStringList entryAtClick;
    QObject listening; // ends the connection with this function
    connect(&app->player(), &WavePlayer::Requested, &listening, [&](int id) {
        if (id == 109) entryAtClick << chess.chat->txtIn->text();
    });

    const QStringList lines = {"during", "the quick brown fox jumps over the lazy dog", "abcdefghijklmnopqrstuvwxyz"};
    QByteArray expected, seen;
    for (const QString& line : lines) {
        const QString keys = line + QLatin1Char('\r');
        // Moves keep arriving, between the lines as well.
        const int movesBefore = movesSent;
        QTRY_VERIFY(movesSent >= movesBefore + 3);
        if (keyEveryMs == 0) {
            for (QChar ch : keys) postKey(chess.chat->txtIn, ch);
        } else {
            int next = 0;
            QTimer typist;
            connect(&typist, &QTimer::timeout, [&] {
                if (next < keys.size()) postKey(chess.chat->txtIn, keys.at(next++));
            });
            typist.start(keyEveryMs);
            QTRY_VERIFY_WITH_TIMEOUT(next == keys.size(), 20000);
        }
        expected += "0" + line.toLatin1();
        QTRY_VERIFY_WITH_TIMEOUT((seen += peer->take()).size() >= expected.size(), 20000);
        QVERIFY(!rec.ended);
    }
    flood.stop();

    // The peer saw exactly the lines, in order, and the log shows them so.
    QCOMPARE(seen, expected);
    QString log;
    for (const QString& line : lines) log += "\r\n<Hank>  " + line;
    QCOMPARE(chess.chat->txtOut->Text(), log);
    QCOMPARE(chess.chat->txtIn->text(), QString());
    QStringList typedBefore;
    for (const QString& line : lines)
        for (int k = 0; k < line.size(); ++k) typedBefore << line.left(k);
    QCOMPARE(entryAtClick, typedBefore);

    // Every move the peer sent stands in the history, and the pawn where the
    // last one put it.
    QVERIFY(movesSent > 0);
    QTRY_COMPARE_WITH_TIMEOUT(hist->count() - histBefore, movesSent, 20000);
    QCOMPARE(chess.codeOf(36), movesSent % 2 ? 1 : 0);
    QVERIFY(!rec.ended);
}

QTEST_MAIN(tst_Typing)
#include "tst_typing.moc"
