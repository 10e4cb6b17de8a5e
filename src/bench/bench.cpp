// Tavlo's benchmarks, each against its target:
//   move latency     a local drop on one copy until the piece stands on the
//                    other copy's board (two copies over loopback in this
//                    process), against the same five bytes between two raw
//                    sockets of this process: medians and their ratio (<= 2)
//   receive          moves applied per second from a peer (>= 10,000/s) and
//                    board loads applied per second (>= 1,000/s), sounds off
//   start-up         a real tavlo process from its start to the first paint
//                    of its splash (median <= 150 ms); needs an X server
//   memory           peak resident size of a copy in a game (<= 60 MB)
//   idle             CPU used by a copy in a game over 10 s while only its
//                    clock runs (<= 0.5 %)
//   flood            100,000 messages of each kind written by a peer from
//                    a thread of its own: the longest the copy's event loop
//                    stood still (<= 1000 ms), and how soon a move sent once
//                    the flood is read stands on the board (<= 5000 ms after
//                    moves, <= 1000 ms after the other kinds and after one
//                    10 MB chat line)
//   datagrams        20,000 datagrams that are no guest's question (and some
//                    that are) sent to a host's discovery port from a thread
//                    of its own: the host's processor time for each one
//                    (<= 100 us)
//   resume           two copies whose connection is shut under them, each
//                    making a move meanwhile: from the guest's new
//                    connection standing until both boards are the same,
//                    with both moves on them (median <= 250 ms)
// A figure that could not be taken in full (a round that timed out, a move
// that never arrived) is "not measured", which counts as a miss.
// The last three run real processes on the X server of DISPLAY; the `bench`
// target starts one of its own (src/tests/with_x.sh). Run with --help for the
// options.

#include "floodkit.h"
#include "net/hostbeacon.h"
#include "platform/winsock.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"
#include "wire/framedlink.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs events without pause until `done` holds; false after `ms`.
bool spinUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

int missed = 0;

// A figure below zero (or not a number) was not measured in this run: that
// is a miss, never "met".
constexpr double NotMeasured = -1;

void report(const char* what, double value, const char* unit, const char* op, double target, const QString& note = {})
{
    const bool measured = std::isfinite(value) && value >= 0;
    const bool ok = measured && (QByteArray(op) == "<=" ? value <= target : value >= target);
    if (!ok) ++missed;
    if (measured)
        std::printf("%-40s %12.3f %-8s target %s %g  %s%s\n", what, value, unit, op, target, ok ? "met" : "MISSED",
                    note.isEmpty() ? "" : qPrintable("  (" + note + ")"));
    else
        std::printf("%-40s %12s %-8s target %s %g  not measured (a miss)%s\n", what, "-", unit, op, target,
                    note.isEmpty() ? "" : qPrintable("  (" + note + ")"));
    std::fflush(stdout);
}

void soundsOff(Tavlo& app) { app.Chess->menu.mnuPlaySounds->setChecked(false); }

// ---- move latency -----------------------------------------------------

void moveLatency(int rounds)
{
    auto pair = testkit::connectPair();
    if (!pair) {
        report("move latency ratio", NotMeasured, "x", "<=", 2.0, QStringLiteral("the two copies did not meet"));
        return;
    }
    soundsOff(pair->h());
    soundsOff(pair->g());
    frmChess& mine = *pair->h().Chess.get();
    frmChess& theirs = *pair->g().Chess.get();

    // The piece stands once the other copy's data-arrival handling has
    // returned: this connection runs right after the copy's own. Painting
    // the screen follows later, as for the raw sockets below.
    qint64 arrived = 0;
    QObject::connect(&pair->g().session.socket(), &Winsock::DataArrival, [&] {
        if (theirs.codeOf(36) != theirs.codeOf(52)) arrived = nowNs();
    });
    std::vector<double> copyUs, dropUs;
    for (int i = 0; i < rounds; ++i) {
        // The e-pawn back and forth; a new game now and then keeps the
        // history as short as in a real game.
        if (i % 100 == 0 && i) {
            mine.menu.mnuNewChess->trigger();
            spinUntil([&] { return theirs.codeOf(36) == 0 && theirs.codeOf(52) == 1; });
        }
        const int from = i % 2 ? 36 : 52;
        const int to = i % 2 ? 52 : 36;
        arrived = 0;
        const qint64 t0 = nowNs();
        mine.squ_DragDrop(to, from, {});
        dropUs.push_back((nowNs() - t0) / 1000.0);
        if (!spinUntil([&] { return arrived && theirs.codeOf(to) == 1 && theirs.codeOf(from) == 0; })) {
            report("move latency ratio", NotMeasured, "x", "<=", 2.0, QStringLiteral("move %1 did not arrive").arg(i));
            return;
        }
        copyUs.push_back((arrived - t0) / 1000.0);
    }
    pair.reset();

    // The floor: the same bytes between two raw sockets on the same loop.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket a;
    a.connectToHost(QHostAddress::LocalHost, server.serverPort());
    a.waitForConnected(5000);
    spinUntil([&] { return server.hasPendingConnections(); });
    QTcpSocket* b = server.nextPendingConnection();
    a.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    b->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    std::vector<double> rawUs;
    int lost = 0;
    qint64 read = 0;
    QByteArray got;
    QObject::connect(b, &QTcpSocket::readyRead, [&] {
        got += b->readAll();
        if (got.size() >= 5) read = nowNs();
    });
    for (int i = 0; i < rounds; ++i) {
        read = 0;
        got.clear();
        const qint64 t0 = nowNs();
        a.write(i % 2 ? "13652" : "15236");
        a.flush();
        // A round that timed out has no time to give.
        if (!spinUntil([&] { return read != 0; })) {
            ++lost;
            break;
        }
        rawUs.push_back((read - t0) / 1000.0);
    }
    if (lost || rawUs.empty()) {
        std::printf("move latency: the raw sockets' floor timed out\n");
        report("move latency ratio", NotMeasured, "x", "<=", 2.0, QStringLiteral("no floor"));
        return;
    }
    const double c = median(copyUs), r = median(rawUs);
    std::printf("move latency, copy to copy (median) %9.1f us over %d moves\n", c, rounds);
    std::printf("  of which the local drop handler   %9.1f us\n", median(dropUs));
    std::printf("move latency, raw sockets (median)  %9.1f us\n", r);
    report("move latency ratio", r > 0 ? c / r : NotMeasured, "x", "<=", 2.0);
}

// ---- receive throughput ------------------------------------------------

struct HostWithPeer {
    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app;
    testkit::RawPeer peer;
    bool start()
    {
        app = std::make_unique<Tavlo>(0);
        testkit::attach(*app, rec);
        testkit::host(*app, QStringLiteral("Hank"));
        if (!peer.connectTo(testkit::listeningPort(*app))) return false;
        peer.send("2Raw");
        if (!spinUntil([&] { return app->Chess.loaded() && app->Chess.get()->game().OpNick == QLatin1String("Raw"); }))
            return false;
        soundsOff(*app);
        return true;
    }
};

// Moves sent as a peer that plays fast would, in reads of 500 moves; the
// time runs until the last one has its history line. A time cap ends a run
// that has become too slow to finish.
double movesPerSecond(HostWithPeer& h, int count, int capMs, int* applied)
{
    frmChess& chess = *h.app->Chess.get();
    const HistoryList* hist = h.app->ToolWindow->lstHist;
    h.peer.send("1new");
    spinUntil([&] { return hist->count() == 0 && chess.codeOf(36) == 0; });
    QElapsedTimer cap;
    cap.start();
    const qint64 t0 = nowNs();
    int sent = 0;
    while (sent < count && cap.elapsed() < capMs) {
        QByteArray chunk;
        for (int i = 0; i < 500 && sent < count; ++i, ++sent) chunk += sent % 2 ? "13652" : "15236";
        h.peer.send(chunk);
        spinUntil([&] { return hist->count() >= sent; }, int(qMax<qint64>(1, capMs - cap.elapsed())));
    }
    const double s = (nowNs() - t0) / 1e9;
    *applied = hist->count();
    return *applied / s;
}

void receiveThroughput()
{
    HostWithPeer h;
    if (!h.start()) {
        std::printf("receive: the copy did not start a game\n");
        ++missed;
        return;
    }
    int applied = 0;
    const double short1k = movesPerSecond(h, 1000, 30000, &applied);
    report("moves applied/s (1,000, fresh game)", short1k, "moves/s", ">=", 10000);
    const double long10k = movesPerSecond(h, 10000, 30000, &applied);
    report("moves applied/s (10,000 in a row)", long10k, "moves/s", ">=", 10000,
           applied < 10000 ? QStringLiteral("only %1 applied in 30 s").arg(applied) : QString());

    // Board loads each arrive as a read of their own (they run to the end of
    // the read); they are applied here straight from the dispatcher.
    const QString chessLine = QStringLiteral("__fhgjighfeeeeeeeedndndndnndndndnddndndndnndndndndoooooooopqrtsqrp");
    QString checkersLine = QStringLiteral("__");
    for (int i = 0; i < 64; ++i) {
        const bool dark = (i / 8 + i % 8) % 2;
        checkersLine += QLatin1Char(!dark ? 'd' : i < 24 ? 'k' : i >= 40 ? 'u' : 'n');
    }
    const int loads = 2000;
    const qint64 t0 = nowNs();
    for (int i = 0; i < loads; ++i) h.app->session.ApplyMessage("1" + (i % 2 ? checkersLine : chessLine).toLatin1());
    QCoreApplication::processEvents();
    const double perS = loads / ((nowNs() - t0) / 1e9);
    report("board loads applied/s", perS, "loads/s", ">=", 1000);
}

// ---- floods ------------------------------------------------------------

// Sends a move once what came before is read and returns how long it took
// to stand on the board, or NotMeasured.
double msUntilMoveStands(HostWithPeer& h)
{
    frmChess& chess = *h.app->Chess.get();
    if (chess.codeOf(35) != 0 || chess.codeOf(53) != 1) return NotMeasured;
    const qint64 t0 = nowNs();
    h.peer.send("15335"); // the white pawn on 53 to the empty square 35
    if (!spinUntil([&] { return chess.codeOf(35) == 1 && chess.codeOf(53) == 0; }, 60000)) return NotMeasured;
    return (nowNs() - t0) / 1e6;
}

void floods()
{
    for (const char* kind : {"moves", "turns", "chat", "unknown codes"}) {
        HostWithPeer h;
        if (!h.start()) {
            std::printf("flood: the copy did not start a game\n");
            ++missed;
            return;
        }
        testkit::StallMeter stalls;
        bool taken = false;
        {
            testkit::ThreadedSender sender(h.peer.socket()->socketDescriptor(),
                                           testkit::floodOf(QLatin1String(kind), 100000));
            taken = spinUntil([&] { return sender.finished(); }, 240000) && sender.ok();
        }
        taken = taken && testkit::msUntilTakenIn(*h.app, h.peer, 120000) >= 0;
        const double stall = taken ? double(stalls.worstMs()) : NotMeasured;
        const double follow = taken ? msUntilMoveStands(h) : NotMeasured;
        report(qPrintable(QStringLiteral("longest stall, 100,000 %1").arg(QLatin1String(kind))), stall, "ms",
               "<=", 1000);
        report(qPrintable(QStringLiteral("next move after 100,000 %1").arg(QLatin1String(kind))), follow, "ms",
               "<=", QByteArray(kind) == "moves" ? 5000 : 1000);
    }
    HostWithPeer h;
    if (!h.start()) {
        ++missed;
        return;
    }
    QByteArray line(10 * 1000 * 1000 + 1, 'x');
    line[0] = '0';
    h.peer.send(line);
    line.clear();
    const bool taken = testkit::msUntilTakenIn(*h.app, h.peer, 120000) >= 0;
    report("next move after a 10 MB chat line", taken ? msUntilMoveStands(h) : NotMeasured, "ms", "<=", 1000);
}

// ---- resume -------------------------------------------------------------

// The guest's socket that carries the game (Winsock keeps a closed one
// until the event loop deletes it).
QTcpSocket* gameSocketOf(Tavlo& app)
{
    for (QTcpSocket* s : app.session.socket().findChildren<QTcpSocket*>())
        if (s->state() == QAbstractSocket::ConnectedState) return s;
    return nullptr;
}

void resume(int rounds)
{
    auto pair = testkit::connectPair();
    if (!pair || !spinUntil([&] { return pair->h().session.resumable() && pair->g().session.resumable(); })) {
        report("resume, link back to boards in step", NotMeasured, "ms", "<=", 250,
               QStringLiteral("the two copies did not agree a secret"));
        return;
    }
    soundsOff(pair->h());
    soundsOff(pair->g());
    frmChess& host = *pair->h().Chess.get();
    frmChess& guest = *pair->g().Chess.get();
    qint64 back = 0;
    QObject::connect(&pair->g().session.socket(), &Winsock::ConnectEvent, [&] { back = nowNs(); });
    std::vector<double> backMs, outageMs;
    for (int i = 0; i < rounds; ++i) {
        QTcpSocket* s = gameSocketOf(pair->g());
        if (!s) break;
        back = 0;
        const qint64 t0 = nowNs();
        // Both ends hear the connection close, as after a reset.
        ::shutdown(int(s->socketDescriptor()), SHUT_RDWR);
        if (!spinUntil([&] { return pair->h().session.linkDown() && pair->g().session.linkDown(); })) break;
        // The e-pawns, forward and back.
        const bool forth = i % 2 == 0;
        host.squ_DragDrop(forth ? 36 : 52, forth ? 52 : 36, {});
        guest.squ_DragDrop(forth ? 28 : 12, forth ? 12 : 28, {});
        const int hostTo = forth ? 36 : 52, guestTo = forth ? 28 : 12;
        auto inStep = [&] {
            return back && !pair->h().session.linkDown() && !pair->g().session.linkDown() &&
                   host.model().letters() == guest.model().letters() && host.codeOf(hostTo) == 1 &&
                   host.codeOf(guestTo) == 1;
        };
        if (!spinUntil(inStep, 10 * framed::RedialMs)) break;
        const qint64 t1 = nowNs();
        backMs.push_back((t1 - back) / 1e6);
        outageMs.push_back((t1 - t0) / 1e6);
    }
    if (int(backMs.size()) < rounds) {
        report("resume, link back to boards in step", NotMeasured, "ms", "<=", 250,
               QStringLiteral("round %1 did not come back in step").arg(backMs.size() + 1));
        return;
    }
    std::printf("resume, close to boards in step (median) %9.1f ms over %d rounds (the guest redials every %d ms)\n",
                median(outageMs), rounds, framed::RedialMs);
    report("resume, link back to boards in step", median(backMs), "ms", "<=", 250);
}

// ---- datagrams ----------------------------------------------------------

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Datagrams the kernel dropped for want of room at a local UDP port: they
// never cost the host anything, and do not count.
qint64 udpDrops(quint16 port)
{
    QFile f(QStringLiteral("/proc/net/udp"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    qint64 drops = 0;
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 12 && fields.at(1).endsWith(local)) drops += fields.last().toLongLong();
    }
    return drops;
}

void datagrams()
{
    quint16 port = 0;
    {
        QUdpSocket probe; // a free port for the host's beacon
        probe.bind(QHostAddress::LocalHost, 0);
        port = probe.localPort();
    }
    HostBeacon beacon(port, QStringLiteral("Calm"));
    const QList<QByteArray> hostile = testkit::hostileDatagrams();
    constexpr int Count = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    const qint64 drops0 = udpDrops(port);
    const qint64 cpu0 = threadCpuNs();
    // The sender, in a thread of its own, paced so that the host keeps up;
    // the host's beacon runs in this one, which does nothing else.
    std::thread sender([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        char answer[600];
        for (int i = 0; i < Count; ++i) {
            const QByteArray& d = hostile[i % hostile.size()];
            if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0)
                ++sent;
            while (::recv(fd, answer, sizeof answer, MSG_DONTWAIT) > 0) {
            }
            if (i % 100 == 99) usleep(1000);
        }
        ::close(fd);
        done = true;
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection); // wakes the waiting loop
    });
    // Waiting sleeps until there is something to do: this thread's time is
    // the beacon's alone.
    QElapsedTimer cap;
    cap.start();
    while (!done && cap.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    sender.join();
    QEventLoop settle; // what is still queued is read
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    const double cpuUs = (threadCpuNs() - cpu0) / 1e3;
    const qint64 dropped = drops0 < 0 ? -1 : udpDrops(port) - drops0;
    const int taken = sent - int(qMax<qint64>(0, dropped));
    report("host CPU per datagram not for it", done && dropped >= 0 && taken > Count / 2 ? cpuUs / taken : NotMeasured,
           "us", "<=", 100, QStringLiteral("%1 of %2 datagrams taken in").arg(taken).arg(Count));
}

// ---- real processes ----------------------------------------------------

QProcessEnvironment onTheDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

void startUp(const QString& program, const QString& probe, int runs)
{
    QTemporaryDir dir;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const QString note = dir.filePath(QStringLiteral("paint%1").arg(i));
        QProcessEnvironment env = onTheDisplay();
        env.insert(QStringLiteral("LD_PRELOAD"), QFileInfo(probe).absoluteFilePath());
        env.insert(QStringLiteral("TAVLO_PAINT_PROBE"), note);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.setProgram(QFileInfo(program).absoluteFilePath());
        const qint64 t0 = nowNs();
        p.start();
        const bool painted = spinUntil([&] { return QFileInfo(note).size() > 0; }, 5000);
        p.kill();
        p.waitForFinished(3000);
        if (!painted) {
            // A run without a figure leaves the median unmeasured: the
            // others alone would flatter it.
            std::printf("start-up: run %d painted nothing within 5 s\n", i);
            report("start-up to first splash paint", NotMeasured, "ms", "<=", 150,
                   QStringLiteral("run %1 painted nothing").arg(i));
            return;
        }
        QFile f(note);
        f.open(QIODevice::ReadOnly);
        ms.push_back((f.readAll().trimmed().toLongLong() - t0) / 1e6);
    }
    if (ms.empty()) {
        report("start-up to first splash paint", NotMeasured, "ms", "<=", 150, QStringLiteral("no runs"));
        return;
    }
    std::sort(ms.begin(), ms.end());
    report("start-up to first splash paint", median(ms), "ms", "<=", 150,
           QStringLiteral("median of %1, %2 to %3 ms")
               .arg(ms.size())
               .arg(ms.front(), 0, 'f', 1)
               .arg(ms.back(), 0, 'f', 1));
}

qint64 statusKb(qint64 pid, const char* field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// User plus system CPU time of a process, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray s = f.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return rest.value(11).toLongLong() + rest.value(12).toLongLong(); // utime, stime
}

void inAGame(const QString& self, int idleSeconds)
{
    // A copy of its own, in its own process on the display, hosting; we
    // are its guest and play a little.
    QProcess p;
    p.setProcessEnvironment(onTheDisplay());
    p.setProgram(self);
    p.setArguments({QStringLiteral("--copy")});
    p.start();
    QByteArray line;
    spinUntil([&] {
        line += p.readAllStandardOutput();
        return line.contains('\n');
    });
    const quint16 port = quint16(line.trimmed().mid(5).toUInt());
    testkit::RawPeer peer;
    if (!port || !peer.connectTo(port)) {
        std::printf("game: the copy did not listen\n");
        ++missed;
        p.kill();
        p.waitForFinished();
        return;
    }
    peer.send("2Raw");
    spinUntil([&] { return peer.received().size() >= 5; });
    // Forty moves, a chat line and an announcement, each its own read.
    for (int i = 0; i < 40; ++i) {
        peer.send(i % 2 ? "13652" : "15236");
        QTest::qWait(30);
    }
    peer.send("0Nice move, Hank.");
    QTest::qWait(300);
    const qint64 pid = p.processId();
    const qint64 t0 = cpuTicks(pid);
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(idleSeconds * 1000);
    const qint64 t1 = cpuTicks(pid);
    const double cpu =
        t0 < 0 || t1 < 0 ? NotMeasured : 100.0 * (t1 - t0) / double(sysconf(_SC_CLK_TCK)) / (wall.elapsed() / 1000.0);
    const double peakMb = statusKb(pid, "VmHWM:") / 1024.0;
    p.kill();
    p.waitForFinished(3000);
    report("peak resident size in a game", peakMb, "MB", "<=", 60);
    report("idle CPU, clock running", cpu, "%", "<=", 0.5, QStringLiteral("over %1 s").arg(idleSeconds));
}

// The --copy mode: one copy hosting on a free port, as a player would run it.
int runCopy()
{
    static testkit::Recorder rec;
    auto app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    testkit::host(*app, QStringLiteral("Hank"));
    std::printf("PORT %u\n", unsigned(testkit::listeningPort(*app)));
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    auto value = [&](const char* name) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    if (args.contains(QLatin1String("--help"))) {
        std::printf("tavlo_bench [--program PATH-TO-tavlo --probe PATH-TO-libtavlo_paintprobe.so] "
                    "[--rounds N] [--runs N] [--idle SECONDS] [--resumes N]\n"
                    "            [--only latency|receive|flood|datagrams|resume|startup|game]\n"
                    "Without --program and --probe, or without DISPLAY, only the in-process figures are taken.\n");
        return 0;
    }
    const bool copy = args.contains(QLatin1String("--copy"));
    const bool display = qEnvironmentVariableIsSet("DISPLAY");
    if (!copy) qputenv("QT_QPA_PLATFORM", "offscreen"); // the in-process figures need no screen
    qputenv("QT_LOGGING_RULES", "qt.multimedia*=false");
    QApplication qapp(argc, argv);
    if (copy) return runCopy();

    const int rounds = value("--rounds").isEmpty() ? 1000 : value("--rounds").toInt();
    const int runs = value("--runs").isEmpty() ? 15 : value("--runs").toInt();
    const int idle = value("--idle").isEmpty() ? 10 : value("--idle").toInt();

    const QString only = value("--only");
    auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    if (wanted("latency")) moveLatency(rounds);
    if (wanted("receive")) receiveThroughput();
    if (wanted("flood")) floods();
    if (wanted("datagrams")) datagrams();
    if (wanted("resume")) resume(value("--resumes").isEmpty() ? 10 : value("--resumes").toInt());
    const QString program = value("--program"), probe = value("--probe");
    if (display && !program.isEmpty() && !probe.isEmpty()) {
        if (wanted("startup")) startUp(program, probe, runs);
        if (wanted("game")) inAGame(QCoreApplication::applicationFilePath(), idle);
    } else {
        std::printf("start-up, memory and idle CPU not measured: they need DISPLAY, --program and --probe\n");
        if (wanted("startup") || wanted("game")) ++missed;
    }
    std::printf(missed ? "%d target(s) missed\n" : "all targets met\n", missed);
    return 0;
}
