// The framed mode between two copies: its frames, its switch-over and the
// board check, driven without sockets by two simulated sides whose bytes a
// relay cuts and joins.

#include "files/gamefile.h"
#include "link/framedmode.h"
#include "link/framing.h"

#include <QRandomGenerator>
#include <QTest>

using namespace framed;
using Messages = QList<QByteArray>;

namespace {

const QByteArray board64 = "fhgjighf"
                           "eeeeeeee"
                           "dddddddd"
                           "dddddddd"
                           "dddddddd"
                           "dddddddd"
                           "oooooooo"
                           "prqtsqrp";

// Every kind of message, and chat lines made of the bytes a frame is built of.
Messages kinds()
{
    Messages all = {"15236",
                    "10118",
                    "35",
                    "363",
                    "403616777215",
                    "41210",
                    "1new",
                    "1newc",
                    "1clear",
                    "me",
                    "you",
                    "0check",
                    "0cmate",
                    "0smate",
                    "0iwin",
                    "0yours",
                    "2Me",
                    "2  ",
                    "1__" + board64,
                    "1__" + board64 + "extra",
                    "6"
                    "3:4:0badc0de",
                    "7" + board64};
    for (const QByteArray& odd : {QByteArray("0:"), QByteArray("0,"), QByteArray("012:ab,"), QByteArray("0,,::"),
                                  QByteArray("0\x01\x1f\x7f\xff", 5), QByteArray("0\0\0", 3), QByteArray("0\r\n"),
                                  QByteArray("05tavlo-framed!1\n"), QByteArray("1"), QByteArray(":")})
        all.append(odd);
    return all;
}

QByteArray encodeAll(const Messages& ms)
{
    QByteArray s;
    for (const QByteArray& m : ms) s += encode(m);
    return s;
}

Messages decodeReads(const QList<QByteArray>& reads, Decoder* out = nullptr)
{
    Decoder d;
    Messages ms;
    for (const QByteArray& r : reads) ms += d.feed(r);
    if (out) *out = d;
    return ms;
}

// Cuts a stream into reads of random sizes, some of them empty.
QList<QByteArray> cutRandomly(const QByteArray& s, QRandomGenerator& rng, int maxRead)
{
    QList<QByteArray> reads;
    qsizetype p = 0;
    while (p < s.size()) {
        const qsizetype n = rng.bounded(maxRead + 1);
        reads.append(s.mid(p, n));
        p += n;
    }
    return reads;
}

// One side of a game as its session would drive the framed mode: held sends,
// the plain framer before the peer's mark, the tracker in framed mode.
struct Side {
    Side(Role r, bool speaksFramed) : role(r), speaks(speaksFramed), neg(r), tracker(r) {}

    Role role;
    bool speaks;
    Negotiation neg;
    Reader reader;
    MessageFramer plain;
    StepTracker tracker;
    // What went out, not yet relayed. Plain messages have no end mark, so the
    // relay keeps each in a read of its own; the rest it cuts and joins.
    struct Send {
        QByteArray bytes;
        bool cuttable;
    };
    QList<Send> wire;
    Messages held;
    Messages applied; // every message that reached the game, in order
    QByteArray board = board64;
    QStringList log;
    bool gotNick = false;
    qint64* clock = nullptr;

    bool holding() const { return speaks && neg.holding(); }
    bool framedOut() const { return speaks && neg.sendMode() == Mode::Framed; }

    void send(const QByteArray& m)
    {
        if (holding()) {
            held.append(m);
            return;
        }
        transmit(m);
    }
    void put(const QByteArray& bytes, bool cuttable)
    {
        if (!bytes.isEmpty()) wire.append({bytes, cuttable});
    }
    void transmit(const QByteArray& m)
    {
        put(framedOut() ? encode(m) : m, framedOut());
        if (framedOut()) tracker.sent(m, *clock);
    }
    void release()
    {
        const Messages out = held;
        held.clear();
        for (const QByteArray& m : out) transmit(m);
    }
    // A local action: applied here, then sent.
    void act(const QByteArray& m)
    {
        applyToBoard(m);
        send(m);
    }
    void applyToBoard(const QByteArray& m)
    {
        if (m.startsWith('4') && m.size() >= 5) {
            board[m.mid(1, 2).toInt()] = protocol::letterFor(m[3] - '0', m.mid(4) == "16777215");
        } else if (m.startsWith("1__")) {
            board = m.mid(3, 64);
        }
    }
    void arrive(const QByteArray& read)
    {
        if (!speaks) {
            for (const QByteArray& m : plain.feed(read)) deliver(m);
            return;
        }
        const Reader::Output o = reader.feed(read);
        for (const QByteArray& m : plain.feed(o.plain)) deliver(m);
        if (o.marked)
            for (const QByteArray& m : plain.flush()) deliver(m);
        if (o.offered) put(neg.offerReceived(*o.offered), true);
        if (o.marked) {
            const QByteArray mine = neg.markReceived(*o.marked);
            if (!mine.isEmpty()) {
                put(mine, true);
                release();
            }
        }
        QVERIFY(!o.failed);
        for (const QByteArray& m : o.messages) deliver(m, true);
    }
    void settle()
    {
        if (speaks)
            for (const QByteArray& m : plain.feed(reader.flush())) deliver(m);
        for (const QByteArray& m : plain.flush()) deliver(m);
    }
    // Only framed messages count for the tracker: the peer counted no others.
    void deliver(const QByteArray& m, bool framedIn = false)
    {
        if (m.startsWith('5')) return; // what every receiver ignores
        if (!StepTracker::isOwn(m)) {
            applied.append(m);
            applyToBoard(m);
        }
        if (m.startsWith('2') && !gotNick) {
            gotNick = true;
            if (role == Role::Host) put("2Host", false);
            if (role == Role::Guest && speaks) put(neg.nicknamesExchanged(), true);
        }
        if (framedIn) follow(tracker.received(m, *clock, board));
    }
    void follow(const StepTracker::Actions& a)
    {
        if (!a.loadBoard.isEmpty()) board = a.loadBoard;
        if (a.logInStep) log.append(QString::fromLatin1(InStepLine));
        if (!a.send.isEmpty()) transmit(a.send);
    }
    void tick() { follow(tracker.timer(*clock, board)); }
};

// Two sides and the relay between them.
struct Game {
    Game(bool hostSpeaks, bool guestSpeaks, quint32 seed = 1)
        : host(Role::Host, hostSpeaks), guest(Role::Guest, guestSpeaks), rng(seed)
    {
        host.clock = guest.clock = &now;
        guest.put("2Guest", false); // sent directly at connect
    }
    Side host, guest;
    qint64 now = 0;
    QRandomGenerator rng;
    int maxRead = 0;              // 0: everything in one read
    QByteArray hostSaw, guestSaw; // every byte each side received

    // Relays until both wires are empty.
    void pump()
    {
        for (int round = 0; round < 1000 && !(host.wire.isEmpty() && guest.wire.isEmpty()); ++round) {
            relay(guest, host, hostSaw);
            relay(host, guest, guestSaw);
        }
        host.settle();
        guest.settle();
    }
    void relay(Side& from, Side& to, QByteArray& saw)
    {
        const QList<Side::Send> sends = from.wire;
        from.wire.clear();
        QByteArray run; // cuttable sends in a row, joined
        auto cut = [&] {
            const QList<QByteArray> reads = maxRead ? cutRandomly(run, rng, maxRead) : QList<QByteArray>{run};
            for (const QByteArray& r : reads)
                if (!r.isEmpty()) to.arrive(r);
            run.clear();
        };
        for (const Side::Send& s : sends) {
            saw += s.bytes;
            if (s.cuttable && maxRead) {
                run += s.bytes;
                continue;
            }
            cut();
            to.arrive(s.bytes);
        }
        cut();
    }
    // Lets time pass in steps, checks going out as they fall due.
    void wait(qint64 ms)
    {
        for (qint64 end = now + ms; now < end; now += 50) {
            host.tick();
            guest.tick();
            pump();
        }
    }
    void start()
    {
        pump();
        if (guest.speaks && guest.neg.waitingForAnswer()) {
            now += AnswerWaitMs;
            guest.neg.timeout();
            guest.release();
            pump();
        }
    }
};

} // namespace

class tst_FramedMode : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void everyByteBoundary();
    void randomSplitsAndJoins();
    void malformed_data();
    void malformed();
    void tokenCutByReads();
    void plainBytesPassUnchanged();
    void switchBetweenTwoCopies_data();
    void switchBetweenTwoCopies();
    void lateMarkStillSwitches();
    void versions();
    void plainHostGetsOneIgnoredMessage();
    void plainGuestSeesNothingNew();
    void equalBoardsNeverHeal();
    void simultaneousDropHealsOnce();
    void changesInFlightNeverHeal();
};

void tst_FramedMode::roundTrip_data()
{
    QTest::addColumn<QByteArray>("message");
    for (const QByteArray& m : kinds()) QTest::newRow(m.toPercentEncoding().left(40).constData()) << m;
    // Chat lines of every length, of the bytes frames are made of.
    const QByteArray alphabet("0123456789:,\x00\n\x7f", 15);
    for (int len : {1, 2, 9, 10, 11, 99, 100, 101, 999, 1000, 65536, MaxMessageBytes - 1}) {
        QByteArray line = "0";
        for (int k = 1; k < len; ++k) line += alphabet[k % alphabet.size()];
        QTest::newRow(qPrintable(QStringLiteral("chat of %1").arg(len))) << line;
    }
    QTest::newRow("longest") << QByteArray(MaxMessageBytes, '0');
}

void tst_FramedMode::roundTrip()
{
    QFETCH(QByteArray, message);
    const QByteArray frame = encode(message);
    QVERIFY(frame.startsWith(QByteArray::number(message.size()) + ':'));
    QVERIFY(frame.endsWith(','));
    Decoder d;
    QCOMPARE(d.feed(frame), Messages{message});
    QVERIFY(!d.failed());
    QVERIFY(!d.partial());
    // Whatever follows starts a frame of its own.
    QCOMPARE(d.feed(frame + frame), (Messages{message, message}));
}

void tst_FramedMode::everyByteBoundary()
{
    const Messages ms = {"15236", "0a:1,", "me", "2Me", "35", "0", "you", "1__" + board64};
    const QByteArray s = encodeAll(ms);
    for (int i = 0; i <= s.size(); ++i)
        for (int j = i; j <= s.size(); ++j) QCOMPARE(decodeReads({s.left(i), s.mid(i, j - i), s.mid(j)}), ms);
    QList<QByteArray> single;
    for (char c : s) single.append(QByteArray(1, c));
    QCOMPARE(decodeReads(single), ms);
}

void tst_FramedMode::randomSplitsAndJoins()
{
    QRandomGenerator rng(13);
    Messages ms;
    for (int k = 0; k < 3000; ++k) {
        const Messages all = kinds();
        QByteArray m = all[rng.bounded(int(all.size()))];
        if (rng.bounded(4) == 0) m = "0" + QByteArray(rng.bounded(1, 3000), char(rng.bounded(256)));
        ms.append(m);
    }
    const QByteArray s = encodeAll(ms);
    for (int maxRead : {1, 7, 64, 1500, 70000}) QCOMPARE(decodeReads(cutRandomly(s, rng, maxRead)), ms);
}

void tst_FramedMode::malformed_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Messages>("before");
    QTest::newRow("empty frame") << QByteArray("0:,") << Messages{};
    QTest::newRow("leading zero") << QByteArray("5:15236,01:a,") << Messages{"15236"};
    QTest::newRow("no colon") << QByteArray("5;15236,") << Messages{};
    QTest::newRow("colon first") << QByteArray(":") << Messages{};
    QTest::newRow("plain bytes") << QByteArray("15236") + "x" << Messages{};
    QTest::newRow("wrong end") << QByteArray("2:me;") << Messages{};
    QTest::newRow("frame too long") << QByteArray::number(MaxMessageBytes + 1) + ":" << Messages{};
    QTest::newRow("eight digits") << QByteArray("00000001") << Messages{};
    QTest::newRow("longer than the body") << QByteArray("3:yes,2:me,,") << Messages{"yes", "me"};
}

void tst_FramedMode::malformed()
{
    QFETCH(QByteArray, stream);
    QFETCH(Messages, before);
    Decoder d;
    QCOMPARE(decodeReads({stream}, &d), before);
    QVERIFY(d.failed());
    QVERIFY(!d.error().isEmpty());
    QCOMPARE(d.feed(encode("15236")), Messages{}); // nothing after a fault is trusted
}

void tst_FramedMode::tokenCutByReads()
{
    // Plain bytes, the offer, more plain bytes, the mark, frames: wherever
    // the reads cut it, the plain bytes lose nothing but the two tokens.
    const QByteArray before = "15236"
                              "0hello 5tavlo-framed!1";
    const QByteArray between = "35";
    const Messages frames = {"me", "0x"};
    const QByteArray s = before + offer() + between + mark() + encodeAll(frames);
    for (int i = 0; i <= s.size(); ++i)
        for (int j = i; j <= s.size(); j += 3) {
            Reader r;
            QByteArray plain;
            Messages got;
            int offers = 0, marks = 0;
            for (const QByteArray& read : {s.left(i), s.mid(i, j - i), s.mid(j)}) {
                const Reader::Output o = r.feed(read);
                plain += o.plain;
                got += o.messages;
                offers += o.offered.has_value();
                marks += o.marked.has_value();
                QVERIFY(!o.failed);
            }
            // A read that ends right after a token's first byte has handed
            // that byte on: it ends many a plain message, and may not wait.
            const qsizetype offerAt = before.size(), markAt = offerAt + offer().size() + between.size();
            auto leaked = [&](qsizetype at) { return i == at + 1 || j == at + 1 ? QByteArray("5") : QByteArray(); };
            QCOMPARE(plain, before + leaked(offerAt) + between + leaked(markAt));
            QCOMPARE(got, frames);
            QCOMPARE(offers, 1);
            QCOMPARE(marks, 1);
            QCOMPARE(r.mode(), Mode::Framed);
        }
}

void tst_FramedMode::plainBytesPassUnchanged()
{
    // A peer that never marks: whatever it sends, cut anywhere, comes out as
    // it went in, including text that begins like a token.
    QRandomGenerator rng(7);
    QByteArray s;
    for (int k = 0; k < 2000; ++k) {
        const QByteArray pieces[] = {"15235",
                                     "5",
                                     "5t",
                                     "5tavlo-framed",
                                     "5tavlo-framed!",
                                     "5tavlo-framed?1",
                                     "0chat",
                                     "5tavlo-framed!x\n",
                                     QByteArray(1, char(rng.bounded(256)))};
        s += pieces[rng.bounded(int(std::size(pieces)))];
    }
    for (int maxRead : {1, 5, 17, 300}) {
        Reader r;
        QByteArray out;
        for (const QByteArray& read : cutRandomly(s, rng, maxRead)) {
            const Reader::Output o = r.feed(read);
            QVERIFY(!o.offered && !o.marked);
            out += o.plain;
        }
        out += r.flush();
        QVERIFY(!r.holding());
        QCOMPARE(out, s);
        QCOMPARE(r.mode(), Mode::Plain);
    }
}

void tst_FramedMode::switchBetweenTwoCopies_data()
{
    QTest::addColumn<int>("maxRead");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("whole reads") << 0 << 1u;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QTest::newRow(qPrintable(QStringLiteral("byte reads %1").arg(seed))) << 1 << seed;
        QTest::newRow(qPrintable(QStringLiteral("random reads %1").arg(seed))) << 9 << seed;
    }
}

void tst_FramedMode::switchBetweenTwoCopies()
{
    QFETCH(int, maxRead);
    QFETCH(quint32, seed);
    Game g(true, true, seed);
    g.maxRead = maxRead;
    // The guest's early chat waits behind the offer.
    g.guest.act("0early");
    g.pump();
    QCOMPARE(g.host.neg.sendMode(), Mode::Framed);
    QCOMPARE(g.guest.neg.sendMode(), Mode::Framed);
    QVERIFY(!g.guest.neg.holding());
    QCOMPARE(g.host.reader.mode(), Mode::Framed);
    QCOMPARE(g.guest.reader.mode(), Mode::Framed);
    QCOMPARE(g.host.neg.version(), 1);
    QCOMPARE(g.host.applied, (Messages{"2Guest", "0early"}));
    // Open-ended messages joined to and split from each other arrive whole.
    const Messages fromGuest = {"0a long line 15236 0,:", "2NewNick", "0check", "1__" + board64, "15236", "01234"};
    const Messages fromHost = {"0x", "me", "1newc", "0" + QByteArray(3000, ':'), "35", "403616777215"};
    for (const QByteArray& m : fromGuest) g.guest.act(m);
    for (const QByteArray& m : fromHost) g.host.act(m);
    g.pump();
    QCOMPARE(g.host.applied.mid(2), fromGuest);
    QCOMPARE(g.guest.applied.mid(1), fromHost);
    QCOMPARE(g.guest.applied.first(), QByteArray("2Host"));
}

void tst_FramedMode::lateMarkStillSwitches()
{
    Game g(true, true);
    g.maxRead = 3;
    g.guest.act("0held");
    g.relay(g.guest, g.host, g.hostSaw);  // the guest's nickname
    g.relay(g.host, g.guest, g.guestSaw); // the host's; the offer goes out
    QVERIFY(g.guest.neg.waitingForAnswer());
    g.guest.neg.timeout(); // the host's mark is slow to come
    g.guest.release();
    QVERIFY(!g.guest.neg.holding());
    g.guest.act("15236");
    g.pump();
    QCOMPARE(g.guest.neg.sendMode(), Mode::Framed);
    QCOMPARE(g.host.reader.mode(), Mode::Framed);
    g.guest.act("0framed now");
    g.pump();
    QCOMPARE(g.host.applied, (Messages{"2Guest", "0held", "15236", "0framed now"}));
    QVERIFY(g.hostSaw.endsWith(mark() + encode("0framed now")));
}

void tst_FramedMode::versions()
{
    // A host that knows less answers with its own version, and a guest takes
    // only a version it speaks.
    Negotiation host(Role::Host);
    QVERIFY(host.nicknamesExchanged().isEmpty());
    QVERIFY(!host.holding());
    QCOMPARE(host.offerReceived(3), mark(1));
    QCOMPARE(host.version(), 1);
    QVERIFY(host.offerReceived(1).isEmpty()); // answered once
    Negotiation guest(Role::Guest);
    QVERIFY(guest.holding());
    QVERIFY(guest.markReceived(1).isEmpty()); // no offer went out
    QCOMPARE(guest.nicknamesExchanged(), offer(1));
    QVERIFY(guest.markReceived(2).isEmpty());
    QCOMPARE(guest.sendMode(), Mode::Plain);
    QCOMPARE(guest.markReceived(1), mark(1));
    QCOMPARE(guest.sendMode(), Mode::Framed);
    QVERIFY(!guest.holding());
    // The reader finds a token of any version, cut anywhere.
    const QByteArray s = "35" + offer(7) + "0x";
    for (int i = 0; i <= s.size(); ++i) {
        Reader r;
        const Reader::Output a = r.feed(s.left(i));
        const Reader::Output b = r.feed(s.mid(i));
        QCOMPARE(a.offered.value_or(0) + b.offered.value_or(0), 7);
        QCOMPARE(a.plain + b.plain + r.flush(), i == 3 ? QByteArray("3550x") : QByteArray("350x"));
    }
}

void tst_FramedMode::plainHostGetsOneIgnoredMessage()
{
    Game g(false, true);
    g.guest.act("0held 1");
    g.guest.act("15236");
    g.start();
    QCOMPARE(g.guest.neg.sendMode(), Mode::Plain);
    QVERIFY(!g.guest.neg.holding());
    // Byte for byte what a plain guest sends, with the offer after the nicknames.
    QCOMPARE(g.hostSaw, "2Guest" + offer() +
                            "0held 1"
                            "15236");
    QCOMPARE(g.host.applied, (Messages{"2Guest", "0held 1", "15236"}));
    g.guest.act("0later");
    g.pump();
    QVERIFY(g.hostSaw.endsWith("0later"));
    QCOMPARE(g.guestSaw, QByteArray("2Host"));
}

void tst_FramedMode::plainGuestSeesNothingNew()
{
    Game g(true, false);
    g.start();
    g.host.act("15236");
    g.host.act("0hi");
    g.wait(1000);
    QCOMPARE(g.guestSaw, QByteArray("2Host"
                                    "15236"
                                    "0hi"));
    QCOMPARE(g.host.neg.sendMode(), Mode::Plain);
}

void tst_FramedMode::equalBoardsNeverHeal()
{
    Game g(true, true);
    g.maxRead = 5;
    g.start();
    for (int k = 0; k < 10; ++k) {
        (k % 2 ? g.host : g.guest).act("4" + QByteArray::number(10 + k) + "50");
        g.wait(300);
    }
    QCOMPARE(g.host.board, g.guest.board);
    QVERIFY(g.host.log.isEmpty());
    QVERIFY(g.guest.log.isEmpty());
    QVERIFY(!g.guestSaw.contains("7" + g.host.board));
}

void tst_FramedMode::simultaneousDropHealsOnce()
{
    Game g(true, true);
    g.start();
    // Both drop a pawn onto square 20 before either hears of the other.
    g.host.act("420116777215");
    g.guest.act("42010");
    g.pump();
    QVERIFY(g.host.board != g.guest.board);
    g.wait(1000);
    QCOMPARE(g.host.board, g.guest.board);
    QCOMPARE(g.host.log, QStringList{InStepLine});
    QCOMPARE(g.guest.log, QStringList{InStepLine});
    QCOMPARE(g.guestSaw.count(encode("7" + g.host.board)), 1);
}

void tst_FramedMode::changesInFlightNeverHeal()
{
    StepTracker host(Role::Host);
    const QByteArray before = board64;
    QByteArray after = board64;
    after[20] = 'e';
    host.sent("42011", 0); // the guest has not seen it yet
    // The guest's check from before the change: it applied nothing of ours.
    StepTracker::Actions a = host.received("60:0:" + boardDigest(before), 10, after);
    QVERIFY(a.send.isEmpty());
    QVERIFY(!a.logInStep);
    // Its check once it applied the change agrees.
    a = host.received("61:0:" + boardDigest(after), 20, after);
    QVERIFY(a.send.isEmpty());
    // A guest change on its way when the check was sent is not counted yet.
    a = host.received("61:2:" + boardDigest(before), 30, after);
    QVERIFY(a.send.isEmpty());
    // No check before the board settled.
    QVERIFY(host.timer(SettleMs - 1, after).send.isEmpty());
    QCOMPARE(host.timer(SettleMs, after).send, "60:1:" + boardDigest(after));
    QVERIFY(!host.checkDueAt());
    QVERIFY(host.timer(10 * SettleMs, after).send.isEmpty());
}

QTEST_APPLESS_MAIN(tst_FramedMode)
#include "tst_framedmode.moc"
