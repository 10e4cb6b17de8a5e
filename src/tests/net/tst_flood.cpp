// A hostile or broken peer: floods of messages, one enormous chat line, and
// a connection that dies in the middle of a message. The copy must keep
// applying what a correct peer sends, keep its memory in proportion, and end
// a game whose peer vanished with the save offer, not a hang.

#include "floodkit.h"
#include "platform/winsock.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"
#include "wire/framedmode.h"

#include "ui/moves/historylist.h"
#include <QAction>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>

// Sanitizer builds run several times slower, and AddressSanitizer holds freed
// memory back for a while; the limits below stretch with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Slowdown = 10;
constexpr qint64 HeldBackKb = 768 * 1024;
#else
constexpr int Slowdown = 1;
constexpr qint64 HeldBackKb = 0;
#endif

namespace {

// Resident size of this process in kB, now ("VmRSS:") and at its peak
// ("VmHWM:").
qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak ("VmHWM:") afresh at the present size.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

class tst_Flood : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void floodStaysResponsive_data();
    void floodStaysResponsive();
    void hugeChatLine();
    void chatFloodKeepsTheNewestLines();
    void longNicknameWithRemovals();
    void peerVanishesMidMessage_data();
    void peerVanishesMidMessage();
    void framedFloodOfChecksAndHeals();

private:
    // A hosting copy with sounds off whose guest is `peer`.
    void startGame();
    // Waits until the copy has read every byte the peer sent, and returns
    // how long that took.
    qint64 msUntilTakenIn();
    // Sends a correct move and returns how long it took to stand on the
    // board. Sent only once the flood is read: a move sent behind chat in
    // the same read is, by the protocol, more of that chat.
    qint64 msUntilFollowingMoveStands(bool framed = false);

    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    std::unique_ptr<testkit::RawPeer> peer;
};

void tst_Flood::init()
{
    rec = {};
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    peer = std::make_unique<testkit::RawPeer>();
}

void tst_Flood::cleanup()
{
    peer.reset();
    app.reset();
}

void tst_Flood::startGame()
{
    QVERIFY(testkit::hostRawGuest(*app, *peer));
    app->Chess->menu.mnuPlaySounds->setChecked(false);
}

qint64 tst_Flood::msUntilTakenIn() { return testkit::msUntilTakenIn(*app, *peer, 120000 * Slowdown); }

qint64 tst_Flood::msUntilFollowingMoveStands(bool framed)
{
    frmChess& chess = app->Chess.load();
    const int before = chess.codeOf(35);
    if (before != 0) return -1;
    // The white pawn on 53 to the empty square 35.
    QElapsedTimer t;
    t.start();
    peer->send(framed ? framed::encode("15335") : QByteArray("15335"));
    if (!QTest::qWaitFor([&] { return chess.codeOf(35) == 1 && chess.codeOf(53) == 0; }, 60000 * Slowdown)) return -1;
    return t.elapsed();
}

void tst_Flood::floodStaysResponsive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("100000 moves") << "moves";
    QTest::newRow("100000 turn texts") << "turns";
    QTest::newRow("100000 chat lines") << "chat";
    QTest::newRow("100000 unknown codes") << "unknown codes";
}

void tst_Flood::floodStaysResponsive()
{
    QFETCH(QString, kind);
    startGame();
    const qint64 rssBefore = statusKb("VmRSS:");

    // The flood is written from a thread of its own: the stalls measured
    // here are the copy's alone, whatever else shares the processor.
    testkit::StallMeter stalls;
    QElapsedTimer t;
    t.start();
    {
        testkit::ThreadedSender sender(peer->socket()->socketDescriptor(), testkit::floodOf(kind, 100000));
        QVERIFY2(QTest::qWaitFor([&] { return sender.finished(); }, 240000),
                 "the copy did not take the flood within four minutes");
        QVERIFY2(sender.ok(), "the copy's end of the connection went away during the flood");
    }
    const qint64 readMs = msUntilTakenIn();
    const qint64 floodMs = t.elapsed();
    const qint64 worstStall = stalls.worstMs();
    const qint64 followMs = msUntilFollowingMoveStands();
    const qint64 growthKb = statusKb("VmRSS:") - rssBefore;
    qInfo("%s: taken in after %lld ms, longest stall %lld ms, following move stood after %lld ms, RSS +%lld kB",
          qPrintable(kind), floodMs, worstStall, followMs, growthKb);
    QVERIFY2(readMs >= 0, "the copy did not read the flood within two minutes");
    // The move sent behind the flood is applied, in order. How soon is a
    // speed figure: the benchmark's "move after a flood".
    QVERIFY2(followMs >= 0, "the move after the flood never reached the board");
    // Not held up: the copy keeps handling events while the flood comes in,
    // in slices, rather than reading it all in one go (which would stall it
    // for the whole flood). How short a slice is, is the benchmark's
    // "longest stall in a flood"; here only "a part of the flood", with a
    // margin that holds on one slow, shared core.
    QVERIFY2(worstStall <= qMax<qint64>(2000 * Slowdown, floodMs / 2),
             qPrintable(QStringLiteral("the copy froze for %1 ms of the flood's %2 ms").arg(worstStall).arg(floodMs)));
    QVERIFY(!rec.ended);
    QVERIFY(rec.boxes.isEmpty());
    // The flood itself is under 1.2 MB; what the copy keeps of it (history
    // lines, chat) may cost more than the bytes, but not without bound.
    QVERIFY2(growthKb < 150 * 1024 + HeldBackKb, qPrintable(QStringLiteral("memory grew by %1 kB").arg(growthKb)));
    if (kind == QLatin1String("moves")) {
        // An even number of moves left the e-pawn at home; the board is whole.
        QCOMPARE(app->Chess->codeOf(52), 1);
        QCOMPARE(app->Chess->codeOf(36), 0);
    }
}

void tst_Flood::hugeChatLine()
{
    startGame();
    const int size = 10 * 1000 * 1000;
    QByteArray line(size + 1, 'x');
    line[0] = '0';
    const qint64 rssBefore = statusKb("VmRSS:");

    testkit::StallMeter stalls;
    QElapsedTimer t;
    t.start();
    peer->send(line);
    line.clear();
    const qint64 readMs = msUntilTakenIn();
    const qint64 followMs = msUntilFollowingMoveStands();
    const qint64 worstStall = stalls.worstMs();
    const qint64 growthKb = statusKb("VmRSS:") - rssBefore;
    const qsizetype logChars = app->Chess->chat->txtOut->Text().size();
    qInfo("10 MB chat line: read after %lld ms, longest stall %lld ms, following move stood after %lld ms, "
          "RSS +%lld kB, log %lld characters",
          readMs, worstStall, followMs, growthKb, qlonglong(logChars));
    QVERIFY2(readMs >= 0, "the copy did not read the line within two minutes");

    // How soon it stands is the benchmark's "move after a 10 MB chat line".
    QVERIFY2(followMs >= 0, "the move after the long line never reached the board");
    QVERIFY(!rec.ended);
    // The line came in however many pieces the reads cut it. Its last
    // pieces stand whole in the log, behind the line that says the older
    // ones were dropped; nothing else is in it.
    const QString log = app->Chess->chat->txtOut->Text();
    QVERIFY(log.startsWith(QStringLiteral("\r\n(Older lines have been dropped.)\r\n<Raw>  x")));
    QVERIFY(logChars >= ChatPane::LongestLog / 2 && logChars <= ChatPane::LongestLog + Winsock::ReadBufferLimit);
    const qsizetype pieces = log.count(QStringLiteral("<Raw>  "));
    QCOMPARE(log.count(QLatin1Char('x')) + pieces * 9 + 34, logChars);
    // The socket never holds more than its limit, nor the log.
    QVERIFY2(growthKb < 80 * 1024 + HeldBackKb, qPrintable(QStringLiteral("memory grew by %1 kB").arg(growthKb)));
}

void tst_Flood::chatFloodKeepsTheNewestLines()
{
    startGame();
    // Twelve times what the log keeps, in lines of 100 kB: a line costs the
    // log some time of its own, whatever its length.
    const QByteArray text(99999, 'y');
    const int lines = int(12 * ChatPane::LongestLog / 100000);
    QVERIFY(resetPeak());
    const qint64 rssBefore = statusKb("VmRSS:");

    testkit::StallMeter stalls;
    for (int i = 0; i < lines; ++i) peer->send("0" + text);
    const qint64 readMs = msUntilTakenIn();
    const qint64 followMs = msUntilFollowingMoveStands();
    const qint64 peakKb = statusKb("VmHWM:") - rssBefore;
    const QString log = app->Chess->chat->txtOut->Text();
    qInfo("%d chat lines of 100 kB: read after %lld ms, longest stall %lld ms, peak RSS +%lld kB, log %lld characters",
          lines, readMs, stalls.worstMs(), peakKb, qlonglong(log.size()));
    QVERIFY2(readMs >= 0, "the copy did not read the flood within two minutes");
    QVERIFY2(followMs >= 0, "the move after the flood never reached the board");
    QVERIFY(!rec.ended);

    // The oldest lines gave way to one line saying so; the newest stand.
    QVERIFY(log.startsWith(QStringLiteral("\r\n(Older lines have been dropped.)\r\n<Raw>  ")));
    QCOMPARE(log.count(QStringLiteral("dropped")), 1);
    QVERIFY(log.endsWith(QString::fromLatin1(text)));
    QVERIFY2(log.size() <= ChatPane::LongestLog + Winsock::ReadBufferLimit, qPrintable(QString::number(log.size())));
    // What is shown is what the text holds, line for line.
    const QString shown = app->Chess->chat->txtOut->document()->toPlainText();
    QVERIFY(shown.startsWith(QStringLiteral("\n(Older lines have been dropped.)\n<Raw>  y")));
    QCOMPARE(shown.count(QLatin1Char('y')), log.count(QLatin1Char('y')));
    QCOMPARE(shown.count(QStringLiteral("<Raw>  ")), log.count(QStringLiteral("<Raw>  ")));
    // 25 MB of chat kept whole costs some 145 MB (the text and what is
    // shown, two bytes a character each, and their layout); the bounded log
    // stays far below, at its peak too (measured: some 65 MB, most of it
    // the reads and the allocator's free memory).
    QVERIFY2(peakKb < 100 * 1024 + HeldBackKb, qPrintable(QStringLiteral("memory peaked %1 kB higher").arg(peakKb)));
}

void tst_Flood::longNicknameWithRemovals()
{
    startGame();
    const QByteArray nick(64 * 1024, 'N');
    peer->send("2" + nick);
    QTRY_COMPARE(app->Chess->game().OpNick, QString::fromLatin1(nick.left(Game::LongestOpNick)));
    // All of it taken in: a slow copy may read the nickname in two parts,
    // and the first removal must not join the second.
    QVERIFY(msUntilTakenIn() >= 0);
    frmToolWindow& tool = *app->ToolWindow.get();
    QCOMPARE(tool.lblOpNick->text(), app->Chess->game().OpNick);

    QVERIFY(resetPeak());
    const qint64 rssBefore = statusKb("VmRSS:");
    // Each removal alone, of a two-digit square (a one-digit one waits a
    // while for a possible second digit), so that each makes its line.
    const int removals = 400;
    QDeadlineTimer deadline(20000 * Slowdown);
    for (int i = 0; i < removals && !deadline.hasExpired(); ++i) {
        peer->send("3" + QByteArray::number(10 + i % 54));
        while (tool.lstHist->count() <= i && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 peakKb = statusKb("VmHWM:") - rssBefore;
    qInfo("%d removals by a 64 KB nickname: peak RSS +%lld kB", removals, peakKb);
    QCOMPARE(tool.lstHist->count(), removals);
    for (int i = 0; i < removals; ++i) {
        const QString line = tool.lstHist->line(i);
        QVERIFY2(line.startsWith(app->Chess->game().OpNick + ": trashed "), qPrintable(line.left(100)));
        QVERIFY2(line.size() < 100, qPrintable(QString::number(line.size())));
    }
    // The whole name would cost 128 kB a line, 50 MB in all.
    QVERIFY2(peakKb < 10 * 1024 + HeldBackKb, qPrintable(QStringLiteral("memory peaked %1 kB higher").arg(peakKb)));

    // The cut name is all that shows anywhere, also in an announcement's box.
    peer->send("0iwin");
    QTRY_COMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes.first().prompt, app->Chess->game().OpNick + " wins!");
}

void tst_Flood::peerVanishesMidMessage_data()
{
    QTest::addColumn<QByteArray>("partial");
    QTest::addColumn<bool>("reset");
    QTest::newRow("reset inside a move") << QByteArray("152") << true;
    QTest::newRow("reset inside a change") << QByteArray("40316777") << true;
    QTest::newRow("reset inside a board load") << QByteArray("1__fhgjighfeeeeeeee") << true;
    QTest::newRow("reset after half a chat line") << QByteArray("0hello, I am lea") << true;
    QTest::newRow("orderly close inside a move") << QByteArray("1523") << false;
}

void tst_Flood::peerVanishesMidMessage()
{
    QFETCH(QByteArray, partial);
    QFETCH(bool, reset);
    startGame();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("left.tvl"));
    rec.answer = msgbox::Yes;
    rec.file = path;

    peer->send(partial);
    QTcpSocket* s = peer->socket();
    if (reset) {
        // Linger 0: closing sends a reset instead of an orderly goodbye.
        const linger now{1, 0};
        QVERIFY(::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now) == 0);
        s->abort();
    } else {
        s->disconnectFromHost();
    }

    QTRY_VERIFY_WITH_TIMEOUT(rec.ended, 5000);
    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes.first().title, QStringLiteral("Tavlo"));
    QCOMPARE(rec.boxes.first().prompt, QStringLiteral("Raw has left. Do you want to save the game?"));
    QCOMPARE(rec.dialogs.size(), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    QCOMPARE(saved.size(), 66);
    QVERIFY(saved.endsWith("\r\n"));
}

namespace {
QStringList* warnings = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Tavlo:"))) warnings->append(text);
}
} // namespace

// A framed peer floods the host with checks whose digest is wrong, heals
// that no check asked for, checks of no form and malformed moves. The host
// heals at most once in a settle time, logs at most a line a second, keeps
// its memory flat and applies the move after the flood.
void tst_Flood::framedFloodOfChecksAndHeals()
{
    rec = {};
    QVERIFY(testkit::hostRawGuest(*app, *peer, true));
    app->Chess->menu.mnuPlaySounds->setChecked(false);
    const QByteArray letters(64, 'd');
    QByteArray flood;
    for (int i = 0; i < 100000; ++i) {
        switch (i % 4) {
        case 0:
            flood += framed::encode("6" + QByteArray::number(i % 50) + ":0:deadbeef");
            break;
        case 1:
            flood += framed::encode("7" + letters);
            break;
        case 2:
            flood += framed::encode("6x");
            break;
        default:
            flood += framed::encode("1zz");
        }
    }
    QStringList seen;
    warnings = &seen;
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    const qint64 rssBefore = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    peer->send(flood);
    const qint64 readMs = msUntilTakenIn();
    const qint64 followMs = msUntilFollowingMoveStands(true);
    const qint64 tookMs = t.elapsed();
    qInstallMessageHandler(before);
    const qint64 growthKb = statusKb("VmRSS:") - rssBefore;
    const int inStep = int(app->Chess->chat->txtOut->Text().count(framed::InStepLine));
    qInfo("framed flood of %lld kB: read after %lld ms, %lld log lines, %d heals, RSS +%lld kB",
          qint64(flood.size() / 1024), readMs, qint64(seen.size()), inStep, growthKb);
    QVERIFY(readMs >= 0);
    QVERIFY2(followMs >= 0, "the move after the flood never reached the board");
    QVERIFY2(seen.size() <= tookMs / 1000 + 1, qPrintable(seen.join('\n')));
    QVERIFY(inStep <= tookMs / framed::SettleMs + 1);
    QVERIFY(!rec.ended);
    QVERIFY2(growthKb < 20 * 1024 + HeldBackKb, qPrintable(QStringLiteral("memory grew by %1 kB").arg(growthKb)));
}

QTEST_MAIN(tst_Flood)
#include "tst_flood.moc"
