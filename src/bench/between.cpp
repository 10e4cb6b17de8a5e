// What a player feels, measured between processes: this observer is the
// guest peer of a real `tavlo` process hosting a game on the X server of
// DISPLAY. It writes moves to the host's socket and watches the receiving
// window with the X DAMAGE extension until the square shows the piece. The
// same is done, in the same run and interleaved with it, against
// `tavlo_floor`, a bare Qt Widgets program that reads the same bytes and
// repaints one square, and against the same program with a second window
// whose list and label it updates after each paint (`tavlo_floor --two`): the
// floor for a program that, like Tavlo, shows a move's history beside the
// board. Tavlo runs with its sounds on (the default, played to a PulseAudio
// null sink of our own) and again with them switched off from its Game menu.
//
//   tavlo_between --program tavlo --floor tavlo_floor --probe libtavlo_paintprobe.so
//                 [--runs 5] [--moves 100] [--flood 20000] [--long 100000]
//                 [--loads 300] [--idle 5]
//
// Tavlo is driven to host as a person would: xdotool clicks the splash,
// Host, types a nickname and clicks Listen. It listens on its fixed port, so
// the `bench` target runs this in a network namespace of its own.

#include "wire/protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void sleepMs(int ms) { QThread::msleep(ms); }

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU time of every thread of a process, in nanoseconds: the scheduler's
// own count, finer than the clock ticks of /proc/<pid>/stat.
qint64 cpuNs(qint64 pid)
{
    qint64 sum = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly)) sum += f.readAll().split(' ').value(0).toLongLong();
    }
    return sum;
}

double residentMb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first visible window of a process whose title matches, or 0.
xcb_window_t windowOf(qint64 pid, const QString& title)
{
    const QString out = run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), title});
    return out.split('\n').value(0).toUInt();
}

bool within(int ms, const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        sleepMs(20); // a poll interval, not a wait for something to happen
    }
    return true;
}

void xdotool(const QStringList& args) { run(QStringLiteral("xdotool"), args); }
void clickAt(xcb_window_t w, int x, int y)
{
    xdotool({"mousemove", "--window", QString::number(w), QString::number(x), QString::number(y), "click", "1"});
}

// ---- the screen ---------------------------------------------------------

class Screen {
public:
    bool open()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return false;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!ext || !ext->present) return false;
        damageBase_ = ext->first_event;
        free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        return true;
    }
    ~Screen()
    {
        if (c_) xcb_disconnect(c_);
    }

    void watch(xcb_window_t w)
    {
        window_ = w;
        damage_ = xcb_generate_id(c_);
        xcb_damage_create(c_, damage_, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(c_);
    }
    void unwatch()
    {
        if (damage_) xcb_damage_destroy(c_, damage_);
        xcb_flush(c_);
        damage_ = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) free(e);
    }
    QPoint origin()
    {
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, 0, 0),
            nullptr);
        const QPoint p = t ? QPoint(t->dst_x, t->dst_y) : QPoint(-1, -1);
        free(t);
        return p;
    }
    QSize size()
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window_), nullptr);
        const QSize s = g ? QSize(g->width, g->height) : QSize();
        free(g);
        return s;
    }
    QByteArray grab(const QRect& r)
    {
        xcb_get_image_reply_t* img = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, r.x(), r.y(), r.width(), r.height(), ~0u),
            nullptr);
        if (!img) return {};
        const QByteArray bytes(reinterpret_cast<const char*>(xcb_get_image_data(img)), xcb_get_image_data_length(img));
        free(img);
        return bytes;
    }
    int fd() const { return xcb_get_file_descriptor(c_); }
    // Each damaged rectangle of the watched window reported so far.
    void drain(const std::function<void(const QRect&)>& seen)
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == damageBase_ + XCB_DAMAGE_NOTIFY) {
                const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                if (d->damage == damage_) seen(QRect(d->area.x, d->area.y, d->area.width, d->area.height));
            }
            free(e);
        }
    }

private:
    xcb_connection_t* c_ = nullptr;
    uint8_t damageBase_ = 0;
    xcb_window_t window_ = 0;
    xcb_damage_damage_t damage_ = 0;
};

int differing(const QByteArray& a, const QByteArray& b)
{
    int n = 0;
    for (int i = 0; i + 3 < qMin(a.size(), b.size()); i += 4)
        if (memcmp(a.constData() + i, b.constData() + i, 3)) ++n;
    return n + qAbs(a.size() - b.size()) / 4;
}

// ---- one program under test ----------------------------------------------

enum class Kind { TavloSounds, TavloQuiet, Floor, TwoWindows };

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::TavloSounds:
        return "tavlo, sounds on";
    case Kind::TavloQuiet:
        return "tavlo, sounds off";
    case Kind::Floor:
        return "bare Qt";
    case Kind::TwoWindows:
        return "two-window floor";
    }
    return "";
}

struct Options {
    QString tavlo, floor, probe;
    int runs = 5, moves = 100, flood = 20000, longGame = 100000, loads = 300, idle = 5;
};

constexpr quint16 Port = protocol::GamePort;
// A board load of the start position, as the peer sends it.
constexpr const char* StartLoad = "1__fhgjighfeeeeeeeedndndndnndndndnddndndndnndndndndoooooooopqrtsqrp";
constexpr int Square = 56;

class Target {
public:
    Target(Kind kind, const Options& o, Screen& screen, const QString& pulse)
        : kind_(kind), o_(o), screen_(screen), pulse_(pulse)
    {
    }
    ~Target()
    {
        if (sock_ >= 0) ::close(sock_);
        screen_.unwatch();
        proc_.kill();
        proc_.waitForFinished(3000);
    }

    double startUpMs = 0;

    // Starts the program and makes it host a game with this observer as its
    // guest, the board in view at the screen's top left.
    bool start()
    {
        const QString note = dir_.filePath(QStringLiteral("paint"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.multimedia*=false"));
        env.insert(QStringLiteral("LD_PRELOAD"), QFileInfo(o_.probe).absoluteFilePath());
        env.insert(QStringLiteral("TAVLO_PAINT_PROBE"), note);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        env.insert(QStringLiteral("PULSE_SERVER"), pulse_);
        proc_.setProcessEnvironment(env);
        proc_.setWorkingDirectory(dir_.path());
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.setStandardOutputFile(QProcess::nullDevice());
        const bool tavlo = kind_ == Kind::TavloSounds || kind_ == Kind::TavloQuiet;
        proc_.setProgram(QFileInfo(tavlo ? o_.tavlo : o_.floor).absoluteFilePath());
        if (kind_ == Kind::Floor) proc_.setArguments({QString::number(Port)});
        if (kind_ == Kind::TwoWindows) proc_.setArguments({QString::number(Port), QStringLiteral("--two")});
        const qint64 t0 = nowNs();
        proc_.start();
        if (!proc_.waitForStarted(5000)) return fail("did not start");
        pid_ = proc_.processId();
        if (!within(10000, [&] { return QFileInfo(note).size() > 0; })) return fail("painted nothing");
        QFile f(note);
        f.open(QIODevice::ReadOnly);
        startUpMs = (f.readAll().trimmed().toLongLong() - t0) / 1e6;

        if (tavlo && !host()) return false;
        if (!connectPeer()) return fail("took no guest");
        send("2Obs");
        const QString title = tavlo ? QStringLiteral("^Tavlo - Hank") : QStringLiteral("^floor$");
        xcb_window_t w = 0;
        if (!within(15000, [&] { return (w = windowOf(pid_, title)) != 0; })) return fail("showed no board");
        // The board moves aside for its tool window when it is first
        // activated: have that done, then put it at the top left (the tool
        // window right of it, clear of the squares looked at).
        screen_.watch(w);
        if (tavlo) {
            xdotool({"windowfocus", "--sync", QString::number(w)});
            sleepMs(300);
        }
        if (!within(5000, [&] {
                xdotool({"windowmove", "--sync", QString::number(w), "0", "0", "windowraise", QString::number(w)});
                sleepMs(300);
                return screen_.origin() == QPoint(0, 0);
            }))
            return fail("would not stay at the top left");
        // Below the menu bar: the client area is 448 x 539 pixels.
        top_ = tavlo ? screen_.size().height() - 539 : 0;
        if (kind_ == Kind::TavloQuiet) {
            xdotool({"windowfocus", "--sync", QString::number(w), "key", "alt+g"});
            sleepMs(300); // the menu opens; nothing on the wire tells us
            xdotool({"key", "p"});
        }
        // Settled: the start position drawn, and two looks agree.
        if (!within(5000, [&] {
                empty_[0] = screen_.grab(inner(36));
                empty_[1] = screen_.grab(inner(37));
                const QByteArray pawn = screen_.grab(inner(52));
                return differing(pawn, empty_[0]) > 50 && screen_.grab(inner(36)) == empty_[0];
            }))
            return fail("did not show the start position");
        return true;
    }

    qint64 pid() const { return pid_; }

    // One move on screen: from writing its five bytes until the square
    // shows the piece, in milliseconds; < 0 when it never showed.
    double moveOnScreen(int from, int to)
    {
        const qint64 t0 = nowNs();
        send(QByteArray("1") + two(from) + two(to));
        if (!waitFor(to, true, 5000)) return -1;
        return (nowNs() - t0) / 1e6;
    }

    // A flood of `count` moves of the e-pawn back and forth, written as
    // fast as the host reads, then one move of the knight from `from` to
    // `to`, which shows once all before it are applied. Returns moves per
    // second, or < 0 when the move never showed; the longest time the board
    // went without a paint goes to `gapMs`.
    double flood(int count, int from, int to, double* gapMs)
    {
        QByteArray bytes;
        bytes.reserve(count * 5 + 5);
        for (int i = 0; i < count; ++i) bytes += i % 2 ? "13652" : "15236";
        bytes += QByteArray("1") + two(from) + two(to);
        const qint64 t0 = nowNs();
        qint64 last = t0, gap = 0;
        const QRect board(0, top_, 8 * Square, 8 * Square);
        int written = 0;
        bool shown = false;
        while (!shown) {
            if (written < bytes.size()) {
                const ssize_t n = ::send(sock_, bytes.constData() + written, bytes.size() - written, MSG_DONTWAIT);
                if (n > 0) written += int(n);
            }
            pollfd fds[2] = {{screen_.fd(), POLLIN, 0}, {sock_, POLLOUT, 0}};
            ::poll(fds, written < bytes.size() ? 2 : 1, 50);
            bool toDamaged = false;
            screen_.drain([&](const QRect& r) {
                if (!r.intersects(board)) return;
                const qint64 t = nowNs();
                gap = qMax(gap, t - last);
                last = t;
                if (r.intersects(rectOf(to))) toDamaged = true;
            });
            if (toDamaged && written == bytes.size()) shown = isShown(to);
            if (nowNs() - t0 > 600LL * 1000000000LL) return -1; // not measured
        }
        *gapMs = gap / 1e6;
        return count / ((nowNs() - t0) / 1e9);
    }

    // Board loads, each in a read of its own and each waited for on the
    // screen: the e-pawn stands on e4 in every other one. < 0 when one never
    // showed.
    double loadsPerSecond(int count)
    {
        QByteArray start = StartLoad;
        QByteArray moved = start;
        moved[3 + 36] = 'o';
        moved[3 + 52] = 'd';
        const qint64 t0 = nowNs();
        for (int i = 0; i < count; ++i) {
            send(i % 2 ? start : moved);
            if (!waitFor(36, i % 2 == 0, 5000)) return -1;
        }
        return count / ((nowNs() - t0) / 1e9);
    }

    // A burst of `count` board loads written one after another without
    // waiting (each in a write of its own), the last with the b1 knight on
    // c3: loads per second until that last one shows, or < 0 when it never
    // does. Leaves the start position on the board.
    double burstOfLoads(int count)
    {
        const QByteArray start = StartLoad;
        QByteArray moved = start, last = start;
        moved[3 + 36] = 'o';
        moved[3 + 52] = 'd';
        last[3 + 57] = 'd';
        last[3 + 42] = 'q';
        const qint64 t0 = nowNs();
        for (int i = 0; i + 1 < count; ++i) send(i % 2 ? start : moved);
        send(last);
        if (!waitFor(42, true, 10000)) return -1;
        const double rate = count / ((nowNs() - t0) / 1e9);
        send(start);
        return waitFor(42, false, 5000) ? rate : -1;
    }

    // CPU in per cent of one core over `ms` once a board load (which plays the
    // new-game sound) is on screen; < 0 when it never showed.
    double cpuWhileLoadSounds(int ms)
    {
        QByteArray start = StartLoad;
        start[3 + 36] = 'o';
        start[3 + 52] = 'd';
        send(start);
        if (!waitFor(36, true, 5000)) return -1;
        const qint64 cpu0 = cpuNs(pid_), wall0 = nowNs();
        sleepMs(ms);
        const double percent = 100.0 * (cpuNs(pid_) - cpu0) / double(nowNs() - wall0);
        // The pawn back, as the figures after this one expect.
        send(QByteArray("1") + two(36) + two(52));
        return waitFor(52, true, 5000) ? percent : -1;
    }

private:
    bool fail(const char* what)
    {
        std::printf("%s: %s\n", nameOf(kind_), what);
        std::fflush(stdout);
        return false;
    }

    bool host()
    {
        xcb_window_t splash = 0;
        if (!within(10000, [&] { return (splash = windowOf(pid_, QString())) != 0; })) return fail("no splash");
        clickAt(splash, 150, 100);
        xcb_window_t w = 0;
        if (!within(10000, [&] { return (w = windowOf(pid_, QStringLiteral("^Tavlo$"))) != 0; }))
            return fail("no welcome window");
        // The welcome window in pixels: Host (48,40), Nick (108,89), Listen (215,28).
        clickAt(w, 48, 40);
        clickAt(w, 108, 89);
        xdotool({"windowfocus", "--sync", QString::number(w), "key", "ctrl+a", "type", "--delay", "20", "Hank"});
        clickAt(w, 215, 28);
        lastInputNs_ = nowNs();
        return true;
    }

    bool connectPeer()
    {
        return within(10000, [&] {
            sock_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(Port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(sock_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                const int one = 1;
                setsockopt(sock_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                return true;
            }
            ::close(sock_);
            sock_ = -1;
            return false;
        });
    }

    void send(const QByteArray& b)
    {
        for (int at = 0; at < b.size();) {
            const ssize_t n = ::send(sock_, b.constData() + at, b.size() - at, 0);
            if (n <= 0) return;
            at += int(n);
        }
    }

    static QByteArray two(int sq) { return QByteArray::number(sq).rightJustified(2, '0'); }
    QRect rectOf(int sq) const { return QRect(sq % 8 * Square, top_ + sq / 8 * Square, Square, Square); }
    QRect inner(int sq) const { return rectOf(sq).adjusted(8, 8, -8, -8); }
    bool isShown(int sq) { return differing(screen_.grab(inner(sq)), empty_[(sq / 8 + sq % 8) % 2]) > 50; }

    // Waits until the square shows a piece (or none), looking at it each
    // time the window reports it damaged.
    bool waitFor(int sq, bool piece, int ms)
    {
        const qint64 until = nowNs() + ms * 1000000LL;
        const QRect r = rectOf(sq);
        while (nowNs() < until) {
            bool hit = false;
            screen_.drain([&](const QRect& d) { hit = hit || d.intersects(r); });
            if (hit && isShown(sq) == piece) return true;
            pollfd fd{screen_.fd(), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
        return false;
    }

    Kind kind_;
    const Options& o_;
    Screen& screen_;
    QString pulse_;
    QTemporaryDir dir_;
    QProcess proc_;
    qint64 pid_ = 0;
    int sock_ = -1;
    int top_ = 0;
    QByteArray empty_[2];

public:
    // When the player last pressed a key or clicked in the program.
    qint64 lastInputNs_ = nowNs();
};

// ---- figures -----------------------------------------------------------

// Where TAVLO_BENCH_SMAPS names a folder, each run's /proc/<pid>/smaps at the
// moment its memory is taken goes there (RUN-KIND.smaps), to see what the
// memory holds.
void keepMemoryMap(qint64 pid, Kind kind)
{
    const QString dir = qEnvironmentVariable("TAVLO_BENCH_SMAPS");
    if (dir.isEmpty()) return;
    static int n = 0;
    QFile in(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile out(QStringLiteral("%1/%2-%3.smaps").arg(dir).arg(++n).arg(int(kind)));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
}

// Per figure and program, one value per run.
std::map<QString, std::map<Kind, std::vector<double>>> figures;

// Figures a run could not take (a move that never showed, a round that timed
// out) are kept as such: one of them leaves the figure "not measured".
std::map<QString, std::map<Kind, int>> unmeasured;

void note(const QString& figure, Kind k, double v)
{
    if (v < 0 || !std::isfinite(v))
        ++unmeasured[figure][k];
    else
        figures[figure][k].push_back(v);
}

void oneRun(Kind kind, const Options& o, Screen& screen, const QString& pulse, bool longGame)
{
    Target t(kind, o, screen, pulse);
    // A run that ends early leaves each figure it did not take unmeasured.
    auto giveUp = [&](std::initializer_list<const char*> left) {
        for (const char* f : left) note(QString::fromLatin1(f), kind, -1);
        if (longGame) note(QStringLiteral("move after 100,000 moves / fresh game"), kind, -1);
    };
    if (!t.start()) {
        giveUp({"start-up to first window, ms", "received move on screen, ms", "CPU per received move, ms",
                "idle CPU in a game, %", "idle CPU, caret at rest, %", "resident memory in a game, MB",
                "CPU while a sound plays, %", "board loads per second, each painted",
                "board loads per second, a burst, the last shown", "received moves per second (flood)",
                "longest time without a paint in the flood, ms"});
        return;
    }
    note(QStringLiteral("start-up to first window, ms"), kind, t.startUpMs);

    std::vector<double> ms;
    const qint64 cpu0 = cpuNs(t.pid());
    for (int i = 0; i < o.moves; ++i) {
        const double m = i % 2 ? t.moveOnScreen(36, 52) : t.moveOnScreen(52, 36);
        if (m < 0) {
            std::printf("%s: move %d did not show\n", nameOf(kind), i + 1);
            if (qEnvironmentVariableIsSet("TAVLO_BENCH_SHOT"))
                run(QStringLiteral("import"), {"-window", "root", qEnvironmentVariable("TAVLO_BENCH_SHOT")});
            giveUp({"received move on screen, ms", "CPU per received move, ms", "idle CPU in a game, %",
                    "idle CPU, caret at rest, %", "resident memory in a game, MB", "CPU while a sound plays, %",
                    "board loads per second, each painted", "board loads per second, a burst, the last shown",
                    "received moves per second (flood)", "longest time without a paint in the flood, ms"});
            return;
        }
        ms.push_back(m);
        sleepMs(20); // moves a player makes are apart
    }
    const double cpuPerMove = (cpuNs(t.pid()) - cpu0) / 1e6 / o.moves;
    const double fresh = median(ms);
    note(QStringLiteral("received move on screen, ms"), kind, fresh);
    note(QStringLiteral("CPU per received move, ms"), kind, cpuPerMove);

    sleepMs(1000);
    const qint64 idle0 = cpuNs(t.pid()), wall0 = nowNs();
    sleepMs(o.idle * 1000);
    note(QStringLiteral("idle CPU in a game, %"), kind, 100.0 * (cpuNs(t.pid()) - idle0) / double(nowNs() - wall0));
    // A desktop's caret stops blinking ten seconds after the last key or
    // click; the player thinking over a move has long reached that.
    const qint64 rested = t.lastInputNs_ + 11000000000LL;
    if (nowNs() < rested) sleepMs(int((rested - nowNs()) / 1000000));
    const qint64 rest0 = cpuNs(t.pid()), restWall0 = nowNs();
    sleepMs(o.idle * 1000);
    note(QStringLiteral("idle CPU, caret at rest, %"), kind,
         100.0 * (cpuNs(t.pid()) - rest0) / double(nowNs() - restWall0));
    note(QStringLiteral("resident memory in a game, MB"), kind, residentMb(t.pid()));
    keepMemoryMap(t.pid(), kind);
    // A board load sets off the new-game sound, about three seconds long:
    // what the copy spends while it plays, against the same with sounds off.
    note(QStringLiteral("CPU while a sound plays, %"), kind, t.cpuWhileLoadSounds(2500));

    note(QStringLiteral("board loads per second, each painted"), kind, t.loadsPerSecond(o.loads));
    // The floors take each read as one message, as a plain peer may: loads
    // that arrive together are one read to them, so a burst is Tavlo's alone.
    if (kind == Kind::TavloSounds || kind == Kind::TavloQuiet)
        note(QStringLiteral("board loads per second, a burst, the last shown"), kind, t.burstOfLoads(o.loads));
    t.moveOnScreen(52, 36); // the loads left the start position; the pawn to e2 again
    t.moveOnScreen(36, 52);

    double gap = 0;
    const double rate = t.flood(o.flood, 57, 42, &gap);
    note(QStringLiteral("received moves per second (flood)"), kind, rate);
    note(QStringLiteral("longest time without a paint in the flood, ms"), kind, rate < 0 ? -1 : gap);

    if (!longGame) return;
    // The figure's name says 100,000 moves: taken only when the game really
    // reached them.
    const QString after = QStringLiteral("move after 100,000 moves / fresh game");
    const int played = o.moves + 4 + o.flood;
    if (o.longGame < 100000 || rate < 0) {
        note(after, kind, -1);
        return;
    }
    if (o.longGame > played && t.flood((o.longGame - played) & ~1, 42, 57, &gap) < 0) {
        note(after, kind, -1);
        return;
    }
    ms.clear();
    for (int i = 0; i < 30; ++i) {
        const double m = i % 2 ? t.moveOnScreen(36, 52) : t.moveOnScreen(52, 36);
        if (m < 0) {
            std::printf("%s: move %d after the long game did not show\n", nameOf(kind), i + 1);
            note(after, kind, -1);
            return;
        }
        ms.push_back(m);
        sleepMs(20);
    }
    note(after, kind, median(ms) / fresh);
}

// What a target holds a figure of Tavlo's (sounds on) against.
enum class Against {
    Itself,    // the figure as it stands
    Bare,      // its ratio to the bare Qt program's
    SoundsOff, // what it is above Tavlo's own with its sounds off
};

struct Target_ {
    const char* figure;
    const char* op;
    double value;
    Against against;
};

void print(const Options& o)
{
    // The targets, each as the issue sets it.
    const Target_ targets[] = {
        {"received move on screen, ms", "<=", 1.2, Against::Bare},
        {"CPU per received move, ms", "<=", 2, Against::Bare},
        {"received moves per second (flood)", ">=", 20000, Against::Itself},
        {"longest time without a paint in the flood, ms", "<=", 40, Against::Itself},
        {"board loads per second, each painted", ">=", 2000, Against::Itself},
        {"board loads per second, a burst, the last shown", ">=", 2000, Against::Itself},
        {"move after 100,000 moves / fresh game", "<=", 1.2, Against::Itself},
        {"idle CPU in a game, %", "<=", 0.05, Against::Itself},
        {"idle CPU, caret at rest, %", "<=", 0.05, Against::Itself},
        {"CPU while a sound plays, %", "<=", 0.3, Against::SoundsOff},
        {"start-up to first window, ms", "<=", 1.1, Against::Bare},
        {"resident memory in a game, MB", "<=", 34, Against::Itself},
    };
    int misses = 0;
    std::printf("\n%d interleaved runs; median of the runs' figures [lowest - highest]\n", o.runs);
    std::printf("%-48s %-26s %-26s %-26s %-26s %-10s %-10s %s\n", "figure", nameOf(Kind::TavloSounds),
                nameOf(Kind::TavloQuiet), nameOf(Kind::Floor), nameOf(Kind::TwoWindows), "x bare", "x two-win",
                "target (sounds on)");
    for (const Target_& t : targets) {
        auto& f = figures[QString::fromLatin1(t.figure)];
        auto& lost = unmeasured[QString::fromLatin1(t.figure)];
        auto cell = [&](Kind k) {
            const std::vector<double>& v = f[k];
            if (v.empty()) return QStringLiteral("-");
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            return QStringLiteral("%1 [%2 - %3]").arg(median(v), 0, 'g', 4).arg(*lo, 0, 'g', 3).arg(*hi, 0, 'g', 3);
        };
        // Measured in every run, and not nothing.
        auto have = [&](Kind k) { return !f[k].empty() && lost[k] == 0; };
        auto ratio = [&](Kind k) {
            return have(Kind::TavloSounds) && have(k) && median(f[k]) > 0
                       ? QStringLiteral("%1 x").arg(median(f[Kind::TavloSounds]) / median(f[k]), 0, 'f', 2)
                       : QStringLiteral("-");
        };
        // Met only when both sides were measured in every run: Tavlo with
        // its sounds on, and what it is held against.
        const Kind other = t.against == Against::Bare ? Kind::Floor : Kind::TavloQuiet;
        const bool measured = have(Kind::TavloSounds) && (t.against == Against::Itself || have(other)) &&
                              (t.against != Against::Bare || median(f[other]) > 0);
        const double on = median(f[Kind::TavloSounds]);
        double value = on;
        if (measured && t.against == Against::Bare) value = on / median(f[other]);
        if (measured && t.against == Against::SoundsOff) value = on - median(f[other]);
        const bool met = measured && (QByteArray(t.op) == "<=" ? value <= t.value : value >= t.value);
        if (!met) ++misses;
        const char* unit = t.against == Against::Bare        ? " x bare Qt"
                           : t.against == Against::SoundsOff ? " above sounds off"
                                                             : "";
        std::printf("%-48s %-26s %-26s %-26s %-26s %-10s %-10s %s %g%s: %s\n", t.figure,
                    qPrintable(cell(Kind::TavloSounds)), qPrintable(cell(Kind::TavloQuiet)),
                    qPrintable(cell(Kind::Floor)), qPrintable(cell(Kind::TwoWindows)), qPrintable(ratio(Kind::Floor)),
                    qPrintable(ratio(Kind::TwoWindows)), t.op, t.value, unit,
                    !measured ? "not measured (a miss)"
                    : met     ? qPrintable(QStringLiteral("met (%1)").arg(value, 0, 'g', 3))
                              : qPrintable(QStringLiteral("MISSED (%1)").arg(value, 0, 'g', 3)));
    }
    std::printf(misses ? "%d target(s) missed or not measured\n" : "all targets met\n", misses);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto value = [&](const char* name, const QString& fallback = {}) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    Options o;
    o.tavlo = value("--program");
    o.floor = value("--floor");
    o.probe = value("--probe");
    o.runs = value("--runs", QStringLiteral("5")).toInt();
    o.moves = value("--moves", QStringLiteral("100")).toInt();
    o.flood = value("--flood", QStringLiteral("20000")).toInt();
    o.longGame = value("--long", QStringLiteral("100000")).toInt();
    o.loads = value("--loads", QStringLiteral("300")).toInt();
    o.idle = value("--idle", QStringLiteral("5")).toInt();
    if (o.tavlo.isEmpty() || o.floor.isEmpty() || o.probe.isEmpty()) {
        std::printf("usage: tavlo_between --program tavlo --floor tavlo_floor --probe libtavlo_paintprobe.so "
                    "[--runs N] [--moves N] [--flood N] [--long N] [--loads N] [--idle SECONDS]\n");
        return 2;
    }
    Screen screen;
    if (!screen.open()) {
        std::printf("no X server with the DAMAGE extension on DISPLAY\n");
        return 1;
    }

    // A sound server of our own with a null sink: the sounds really play.
    QTemporaryDir pulseDir;
    const QString socket = pulseDir.filePath(QStringLiteral("native"));
    QProcess pulse;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), pulseDir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pulseDir.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), pulseDir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), pulseDir.filePath(QStringLiteral("state")));
    pulse.setProcessEnvironment(env);
    pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pulse.start(QStringLiteral("pulseaudio"),
                {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-level=error", "-L",
                 "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                 "module-null-sink sink_name=tavlo_null"});
    if (!pulse.waitForStarted(5000) || !within(10000, [&] { return QFileInfo::exists(socket); })) {
        std::printf("pulseaudio did not start: the sounds-on figures need it\n");
        return 1;
    }

    for (int r = 0; r < o.runs; ++r) {
        std::printf("run %d of %d\n", r + 1, o.runs);
        std::fflush(stdout);
        for (Kind k : {Kind::TavloSounds, Kind::Floor, Kind::TwoWindows, Kind::TavloQuiet})
            oneRun(k, o, screen, "unix:" + socket, r == 0 && (k == Kind::TavloSounds || k == Kind::Floor));
    }
    print(o);
    pulse.kill();
    pulse.waitForFinished(3000);
    return 0;
}
