// The framed mode between two copies: its frames, its switch-over and the
// board check, driven without sockets by two simulated sides whose bytes a
// relay cuts and joins.

#include "wire/framedmode.h"
#include "wire/framing.h"
#include "wire/gamefile.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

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

// One side of a game as its session would drive the framed mode: the
// tokens at the start, the plain framer before the peer's mark, the tracker
// once both frame. A side that does not speak it is a plain peer, which
// answers the first thing it reads, whatever it is, with its nickname.
struct Side {
    Side(Role r, bool speaksFramed)
        : role(r), speaks(speaksFramed), neg(r),
          reader(speaksFramed && r == Role::Host ? Reader::Expect::Offer : Reader::Expect::Nothing), tracker(r)
    {
    }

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
    Messages applied; // every message that reached the game, in order
    QByteArray board = board64;
    QStringList log;
    bool opened = false; // the host answered its guest; the guest sent its nickname
    qint64* clock = nullptr;

    bool framedOut() const { return speaks && neg.sendMode() == Mode::Framed; }

    void put(const QByteArray& bytes, bool cuttable)
    {
        if (!bytes.isEmpty()) wire.append({bytes, cuttable});
    }
    void transmit(const QByteArray& m)
    {
        put(framedOut() ? encode(m) : m, framedOut());
        if (framedOut()) tracker.sent(m, *clock);
    }
    // A local action: applied here, then sent.
    void act(const QByteArray& m)
    {
        applyToBoard(m);
        transmit(m);
    }
    void applyToBoard(const QByteArray& m)
    {
        if (m.startsWith('4') && m.size() >= 5) {
            board[m.mid(1, 2).toInt()] = protocol::letterFor(m[3] - '0', m.mid(4) == "16777215");
        } else if (m.startsWith("1__")) {
            board = m.mid(3, 64);
        }
    }
    // The guest heard the host's UDP answer: its first bytes are the offer.
    void offer()
    {
        put(neg.probeAnswered(), true);
        reader = Reader(Reader::Expect::Mark);
    }
    // The guest knows how it sends: it names itself.
    void open()
    {
        if (opened) return;
        opened = true;
        transmit("2Guest");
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
        if (o.marked) put(neg.markReceived(*o.marked), true);
        QVERIFY(!o.failed);
        for (const QByteArray& m : o.messages) deliver(m, true);
        if (role == Role::Guest && !reader.looking() && neg.waitingForMark()) neg.plainPeer();
        if (role == Role::Guest && !neg.waitingForMark()) open();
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
        if (role == Role::Host && !opened && (!speaks || m.startsWith('2'))) {
            opened = true;
            transmit("2Host");
        }
        if (m.startsWith('5')) return; // what every receiver ignores
        if (!StepTracker::isOwn(m)) {
            applied.append(m);
            applyToBoard(m);
        }
        if (framedIn && neg.agreed()) follow(tracker.received(m, *clock, board));
    }
    void follow(const StepTracker::Actions& a)
    {
        if (!a.loadBoard.isEmpty()) board = a.loadBoard;
        if (a.logInStep) log.append(QString::fromLatin1(InStepLine));
        for (const QByteArray& m : a.send) transmit(m);
    }
    void tick()
    {
        if (neg.agreed()) follow(tracker.timer(*clock, board));
    }
};

// Two sides and the relay between them. The guest is answered over UDP when
// the host speaks the framed mode (or, forged, when `answered` says so).
struct Game {
    Game(bool hostSpeaks, bool guestSpeaks, quint32 seed = 1, std::optional<bool> answered = {})
        : host(Role::Host, hostSpeaks), guest(Role::Guest, guestSpeaks), rng(seed)
    {
        host.clock = guest.clock = &now;
        if (guestSpeaks && answered.value_or(hostSpeaks))
            guest.offer();
        else
            guest.open();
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
        if (guest.neg.waitingForMark()) {
            now += AnswerWaitMs;
            guest.neg.plainPeer();
            guest.open();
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
    void plainBytesPassUnchanged_data();
    void plainBytesPassUnchanged();
    void switchBetweenTwoCopies_data();
    void switchBetweenTwoCopies();
    void lateMarkStillFrames();
    void versions();
    void plainHostGetsOneIgnoredMessage();
    void plainGuestSeesNothingNew();
    void equalBoardsNeverHeal();
    void simultaneousDropHealsOnce();
    void changesInFlightNeverHeal();
    void healsOnlyWhatWasFoundApart();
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
    // The offer and the guest's mark at the start of a guest's stream, then
    // frames: wherever the reads cut it, both tokens are found and nothing
    // else is taken for plain bytes.
    const Messages frames = {"2Gus", "0x"};
    const QByteArray s = offer() + mark() + encodeAll(frames);
    for (int i = 0; i <= s.size(); ++i)
        for (int j = i; j <= s.size(); ++j) {
            Reader r(Reader::Expect::Offer);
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
            QCOMPARE(plain, QByteArray());
            QCOMPARE(got, frames);
            QCOMPARE(offers, 1);
            QCOMPARE(marks, 1);
            QCOMPARE(r.mode(), Mode::Framed);
        }
}

void tst_FramedMode::plainBytesPassUnchanged_data()
{
    QTest::addColumn<int>("expect");
    QTest::newRow("a host's guest") << int(Reader::Expect::Offer);
    QTest::newRow("a guest that offered") << int(Reader::Expect::Mark);
    QTest::newRow("a guest that did not") << int(Reader::Expect::Nothing);
}

void tst_FramedMode::plainBytesPassUnchanged()
{
    // A plain peer opens with its nickname; whatever it sends after that,
    // cut anywhere, tokens among it, comes out as it went in, at once.
    QFETCH(int, expect);
    QRandomGenerator rng(7);
    QByteArray s = "2Kat5t";
    for (int k = 0; k < 2000; ++k) {
        const QByteArray pieces[] = {
            "15235", "5",    "5t",    "5tavlo-framed",     "5tavlo-framed!",
            offer(), mark(), "0chat", "5tavlo-framed!x\n", QByteArray(1, char(rng.bounded(256)))};
        s += pieces[rng.bounded(int(std::size(pieces)))];
    }
    for (int maxRead : {1, 5, 17, 300}) {
        Reader r{Reader::Expect(expect)};
        QByteArray out;
        for (const QByteArray& read : cutRandomly(s, rng, maxRead)) {
            const Reader::Output o = r.feed(read);
            QVERIFY(!o.offered && !o.marked);
            QVERIFY(!r.holding());
            out += o.plain;
        }
        QCOMPARE(out, s);
        QCOMPARE(r.mode(), Mode::Plain);
        QVERIFY(!r.looking());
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
    g.pump();
    QCOMPARE(g.host.neg.sendMode(), Mode::Framed);
    QCOMPARE(g.guest.neg.sendMode(), Mode::Framed);
    QVERIFY(g.host.neg.agreed() && g.guest.neg.agreed());
    QVERIFY(g.host.neg.utf8() && g.guest.neg.utf8());
    QCOMPARE(g.host.reader.mode(), Mode::Framed);
    QCOMPARE(g.guest.reader.mode(), Mode::Framed);
    QCOMPARE(g.host.neg.version(), Version);
    // The offer, the guest's mark and its nickname in a frame; nothing else.
    QCOMPARE(g.hostSaw, offer() + mark() + encode("2Guest"));
    QCOMPARE(g.guestSaw, mark() + encode("2Host"));
    // Open-ended messages joined to and split from each other arrive whole,
    // tokens among them too.
    const Messages fromGuest = {"0a long line 15236 0,:", "2NewNick", "0check",
                                "1__" + board64,          "15236",    "0" + offer()};
    const Messages fromHost = {"0x", "me", "1newc", "0" + QByteArray(3000, ':'), "35", "403616777215"};
    for (const QByteArray& m : fromGuest) g.guest.act(m);
    for (const QByteArray& m : fromHost) g.host.act(m);
    g.pump();
    QCOMPARE(g.host.applied, Messages{"2Guest"} + fromGuest);
    QCOMPARE(g.guest.applied, Messages{"2Host"} + fromHost);
}

void tst_FramedMode::lateMarkStillFrames()
{
    // The host's mark comes after the guest gave up waiting: the guest plays
    // plain, the host reads it plain, and the guest reads the host's frames.
    Game g(true, true);
    g.maxRead = 3;
    QVERIFY(g.guest.neg.waitingForMark());
    g.relay(g.guest, g.host, g.hostSaw); // the offer; the mark is on its way back
    g.guest.neg.plainPeer();
    g.guest.open();
    g.guest.act("15236");
    g.pump();
    QCOMPARE(g.guest.neg.sendMode(), Mode::Plain);
    QCOMPARE(g.guest.reader.mode(), Mode::Framed);
    QCOMPARE(g.host.reader.mode(), Mode::Plain);
    QVERIFY(!g.host.neg.agreed() && !g.guest.neg.agreed());
    QVERIFY(!g.guest.neg.utf8());
    g.host.act("0hi");
    g.pump();
    QCOMPARE(g.host.applied, (Messages{"2Guest", "15236"}));
    QCOMPARE(g.guest.applied, (Messages{"2Host", "0hi"}));
    QCOMPARE(g.hostSaw, offer() + "2Guest15236");
}

void tst_FramedMode::versions()
{
    // A host that knows less answers with its own version, and a guest takes
    // only a version it speaks; version 1 frames but keeps Latin-1.
    Negotiation host(Role::Host);
    QVERIFY(host.probeAnswered().isEmpty());
    QCOMPARE(host.offerReceived(7), mark(Version));
    QVERIFY(host.offerReceived(1).isEmpty()); // answered once
    QVERIFY(!host.agreed());
    QVERIFY(host.markReceived(Version).isEmpty());
    QVERIFY(host.agreed() && host.utf8());
    Negotiation old(Role::Host);
    QCOMPARE(old.offerReceived(1), mark(1));
    old.markReceived(1);
    QVERIFY(old.agreed() && !old.utf8());
    QCOMPARE(old.version(), 1);

    Negotiation guest(Role::Guest);
    QVERIFY(guest.markReceived(1).isEmpty()); // no offer went out
    QCOMPARE(guest.probeAnswered(), offer(Version));
    QVERIFY(guest.waitingForMark());
    QVERIFY(guest.markReceived(Version + 1).isEmpty());
    QCOMPARE(guest.sendMode(), Mode::Plain);
    QCOMPARE(guest.markReceived(1), mark(1));
    QCOMPARE(guest.sendMode(), Mode::Framed);
    QVERIFY(!guest.waitingForMark());
    QVERIFY(guest.agreed() && !guest.utf8());
}

void tst_FramedMode::plainHostGetsOneIgnoredMessage()
{
    // A forged UDP answer: the plain host reads the offer alone, answers it
    // with its nickname as the first thing it heard, and the guest plays
    // plain from there on, its nickname first.
    Game g(false, true, 1, true);
    g.start();
    QCOMPARE(g.guest.neg.sendMode(), Mode::Plain);
    g.guest.act("0hi 5t");
    g.guest.act("15236");
    g.pump();
    QCOMPARE(g.hostSaw, offer() + "2Guest0hi 5t15236");
    QCOMPARE(g.host.applied, (Messages{"2Guest", "0hi 5t", "15236"}));
    QCOMPARE(g.guestSaw, QByteArray("2Host"));
    QCOMPARE(g.guest.applied, Messages{"2Host"});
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
    QCOMPARE(host.timer(SettleMs, after).send, Messages{"60:1:" + boardDigest(after)});
    QVERIFY(!host.checkDueAt());
    QVERIFY(host.timer(10 * SettleMs, after).send.isEmpty());
}

void tst_FramedMode::healsOnlyWhatWasFoundApart()
{
    QByteArray other = board64;
    other[20] = 'e';
    // The guest takes no heal it did not find wanting: none at all, one
    // equal to its own board, one other than the host's check said.
    StepTracker guest(Role::Guest);
    StepTracker::Actions a = guest.received("7" + other, 0, board64);
    QVERIFY(a.loadBoard.isEmpty() && !a.logInStep && !a.ignored.isEmpty());
    guest = StepTracker(Role::Guest);
    a = guest.received("60:0:" + boardDigest(board64), 0, board64);
    QVERIFY(a.send.isEmpty());
    QVERIFY(guest.received("7" + board64, 1, board64).loadBoard.isEmpty());
    guest = StepTracker(Role::Guest);
    guest.received("60:0:" + boardDigest(other), 0, board64);
    QByteArray third = board64;
    third[30] = 'e';
    QVERIFY(guest.received("7" + third, 1, board64).loadBoard.isEmpty());
    // The heal its check asked for, once; the same again is not taken.
    guest = StepTracker(Role::Guest);
    guest.received("60:0:" + boardDigest(other), 0, board64);
    a = guest.received("7" + other, 1, board64);
    QCOMPARE(a.loadBoard, other);
    QVERIFY(a.logInStep);
    QVERIFY(guest.received("7" + other, 2, board64).loadBoard.isEmpty());

    // The host heals a check that differs with its own check first, and a
    // flood of such checks at most once in SettleMs.
    StepTracker host(Role::Host);
    int heals = 0;
    for (qint64 t = 0; t < 10 * SettleMs; ++t) {
        a = host.received("6" + QByteArray::number(heals) + ":0:" + boardDigest(other), t, board64);
        if (a.send.isEmpty()) continue;
        QCOMPARE(a.send, (Messages{"60:" + QByteArray::number(heals) + ":" + boardDigest(board64), "7" + board64}));
        ++heals;
    }
    QCOMPARE(heals, 10);
}

QTEST_APPLESS_MAIN(tst_FramedMode)
#include "tst_framedmode.moc"
