// Two copies, each a process in a network namespace of its own joined by a
// veth pair, lose their link for real: the connection reset under them
// (ss -K), the link taken down for 5 s and for 12 s, the guest's process
// stopped and continued. Each plays on meanwhile; once the link is back both
// boards are the same, and every move and line made during the drop is on
// both sides once. Needs root (tst_lostlink.sh skips it otherwise).

#include "peerprocess.h"
#include "testkit.h"
#include "twonetworks.h"
#include "wire/framedlink.h"
#include "wire/gamefile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

enum class Cut { Reset, Down5s, Down12s, GuestStopped };

const QString LostLine = QString::fromUtf8(framed::LostLine);
const QString BackLine = QString::fromUtf8(framed::BackLine);

// How long a drop lasts. The copies run in processes of their own and go on
// meanwhile; this one only waits out the drop's length.
void holdFor(const QDeadlineTimer& until)
{
    while (!until.hasExpired()) QThread::msleep(quint64(qMax<qint64>(1, until.remainingTime())));
}

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

class tst_LostLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bothResume_data();
    void bothResume();

private:
    testkit::TwoNetworks nets;
};

void tst_LostLink::initTestCase()
{
    if (!nets.make(QStringLiteral("10.29.49"))) {
        QVERIFY2(!nets.made(), "the network namespaces could not be set up");
        QSKIP("Lost links between two network namespaces did not run: making them needs root");
    }
}

void tst_LostLink::bothResume_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::newRow("connection reset (ss -K)") << Cut::Reset;
    QTest::newRow("link down for 5 s") << Cut::Down5s;
    QTest::newRow("link down for 12 s") << Cut::Down12s;
    QTest::newRow("guest stopped and continued") << Cut::GuestStopped;
}

void tst_LostLink::bothResume()
{
    QFETCH(Cut, cut);
    PeerProcess host, guest;
    QVERIFY(host.start(testkit::TwoNetworks::inside(nets.hostNs)));
    QVERIFY(guest.start(testkit::TwoNetworks::inside(nets.guestNs)));
    const quint16 port = host.host(QStringLiteral("Hank"));
    QVERIFY(port);
    QVERIFY(guest.join(port, QStringLiteral("Gus"), nets.hostAddress));
    QTRY_VERIFY_WITH_TIMEOUT(host.link() == "up" && guest.link() == "up", PeerProcess::AnswerWaitMs);
    QVERIFY(host.sounds(false) && guest.sounds(false));
    QVERIFY(host.drag(52, 36) && guest.drag(12, 28));
    QTRY_VERIFY_WITH_TIMEOUT(codeAt(host.board(), 28) == 1 && codeAt(guest.board(), 36) == 1, 10000);

    // Both play on through the drop.
    auto playMeanwhile = [&](PeerProcess& side, int from, int to, const QString& line) {
        QVERIFY(side.drag(from, to));
        QVERIFY(side.say(line));
    };
    switch (cut) {
    case Cut::Reset:
        // The guest's end of the game's connection is destroyed; the host gets a reset.
        QVERIFY(testkit::run("ip", {"netns", "exec", nets.guestNs, "ss", "-K", "dst", nets.hostAddress, "dport", "=",
                                    QString::number(port)}));
        playMeanwhile(host, 51, 35, "host meanwhile");
        playMeanwhile(guest, 11, 27, "guest meanwhile");
        break;
    case Cut::Down5s:
    case Cut::Down12s: {
        const QDeadlineTimer back(cut == Cut::Down5s ? 5000 : 12000);
        QVERIFY(nets.setLink(false));
        playMeanwhile(host, 51, 35, "host meanwhile");
        playMeanwhile(guest, 11, 27, "guest meanwhile");
        if (cut == Cut::Down12s) QTRY_VERIFY_WITH_TIMEOUT(host.link() == "down" && guest.link() == "down", 12000);
        holdFor(back);
        QVERIFY(nets.setLink(true));
        break;
    }
    case Cut::GuestStopped:
        QVERIFY(guest.pid() > 0 && ::kill(pid_t(guest.pid()), SIGSTOP) == 0);
        playMeanwhile(host, 51, 35, "host meanwhile");
        QTRY_VERIFY_WITH_TIMEOUT(host.link() == "down", framed::SilenceMs + 4000);
        QVERIFY(::kill(pid_t(guest.pid()), SIGCONT) == 0);
        // Very likely before the guest has seen that the host let go.
        playMeanwhile(guest, 11, 27, "guest meanwhile");
        break;
    }

    QTRY_VERIFY_WITH_TIMEOUT(host.link() == "up" && guest.link() == "up" && !host.board().isEmpty() &&
                                 host.board() == guest.board(),
                             framed::SilenceMs + 10 * framed::RedialMs);
    const QByteArray board = host.board();
    for (int square : {36, 35, 28, 27}) QCOMPARE(codeAt(board, square), 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        host.log().count("<Gus>  guest meanwhile") == 1 && guest.log().count("<Hank>  host meanwhile") == 1, 10000);
    const QStringList history = host.history();
    QCOMPARE(history.size(), 4);
    QCOMPARE(QSet<QString>(history.cbegin(), history.cend()).size(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(sorted(guest.history()), sorted(history), 10000);
    // Each side said so when it lost the link, and when it came back; a
    // short drop may pass unnoticed under TCP's own retries.
    for (PeerProcess* side : {&host, &guest}) {
        const QString log = side->log();
        const int lost = int(log.count(LostLine));
        QCOMPARE(lost, cut == Cut::Down5s ? qMin(lost, 1) : 1);
        QCOMPARE(int(log.count(BackLine)), lost);
    }
    int boxes = -1;
    host.lastBox(&boxes);
    QCOMPARE(boxes, 0);

    // A Quit ends the other side at once, with the offer to save; the saved
    // game is the board both had.
    QTemporaryDir dir;
    const QString saved = dir.filePath("kept.tvl");
    QVERIFY(guest.saveTo(saved));
    QVERIFY(host.menuQuit());
    QTRY_VERIFY_WITH_TIMEOUT(guest.ended(), 10000);
    QCOMPARE(guest.lastBox(), QStringLiteral("Hank has left. Do you want to save the game?"));
    QString why;
    const std::optional<QByteArray> line = gamefile::readFirstLine(saved, &why);
    QVERIFY2(line, qPrintable(why));
    QCOMPARE(*line, board);
    QVERIFY(host.quit() && guest.quit());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tst_LostLink tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_lostlink.moc"
