// The link between two copies in the framed mode, without sockets: the
// secret they agree, the heartbeat that acknowledges, the goodbye, and the
// numbering by which each side sends again, after a new connection, exactly
// the messages the other has not read.

#include "wire/framedlink.h"
#include "wire/framedmode.h"

#include <QRandomGenerator>
#include <QTest>

using namespace framed;
using Messages = QList<QByteArray>;

namespace {

// One side: its link, what it has read of the peer's, and the frames on
// its way to the peer (a connection's bytes in flight).
struct Side {
    explicit Side(Role role) : link(role) {}
    Link link;
    Messages read;
    Messages wire; // to the peer, not yet read
    bool up = true;

    void say(const QByteArray& m)
    {
        link.sent(m);
        if (up) wire.append(m);
    }
    void sayLink(const QByteArray& m)
    {
        if (up && !m.isEmpty()) wire.append(m);
    }
};

// The peer reads the first n frames in flight.
void deliver(Side& from, Side& to, qsizetype n = -1)
{
    if (n < 0) n = from.wire.size();
    for (qsizetype i = 0; i < n && !from.wire.isEmpty(); ++i) {
        const QByteArray m = from.wire.takeFirst();
        if (Link::isOwn(m)) {
            const Link::Heard h = to.link.heard(m);
            QVERIFY2(h.ignored.isEmpty(), qPrintable(h.ignored));
            to.sayLink(h.reply);
        } else {
            to.link.receivedOne();
            to.read.append(m);
        }
    }
}

QByteArray secret()
{
    QByteArray s(SecretBytes, '\0');
    for (char& c : s) c = char(QRandomGenerator::global()->bounded(256));
    return s;
}

// A host and a guest that have agreed their secret; what it is, in hex.
QByteArray agree(Side& host, Side& guest)
{
    const QByteArray offer = guest.link.offerSecret(secret());
    guest.sayLink(offer);
    deliver(guest, host);
    deliver(host, guest);
    return offer.mid(2);
}

// The handshake of a new connection: what each side learns the other has
// read of its messages (nothing where it fails), and every frame of it.
struct Handshake {
    std::optional<qint64> guestHasRead, hostHasRead;
    Messages said;
};
Handshake handshake(Link& host, Link& guest)
{
    Handshake hs;
    hs.said.append(guest.question());
    const Link::Heard answer = host.heard(hs.said.constLast());
    if (answer.stranger || answer.reply.isEmpty()) return hs;
    hs.said.append(answer.reply);
    const Link::Heard proof = guest.heard(answer.reply);
    if (!proof.restored) return hs;
    hs.said.append(proof.reply);
    const Link::Heard done = host.heard(proof.reply);
    if (!done.restored) return hs;
    hs.hostHasRead = proof.restored; // as the host told the guest
    hs.guestHasRead = done.restored;
    return hs;
}

} // namespace

class tst_FramedLink : public QObject {
    Q_OBJECT
private slots:
    void secretIsAgreed();
    void sameSecret_data();
    void sameSecret();
    void heartbeatLetsGoOfWhatWasRead();
    void goodbye();
    void resendsExactlyWhatWasNotRead_data();
    void resendsExactlyWhatWasNotRead();
    void strangerCannotComeBack_data();
    void strangerCannotComeBack();
    void impossibleCountsAreRefused();
    void peerThatNeverAnswersIsNotKeptFor();
    void readerFramedFromTheStart();
};

void tst_FramedLink::secretIsAgreed()
{
    Side host(Role::Host), guest(Role::Guest);
    QVERIFY(!host.link.resumable() && !guest.link.resumable());
    const QByteArray offer = guest.link.offerSecret(secret());
    QVERIFY(offer.startsWith("8s"));
    QCOMPARE(offer.size(), 2 + 2 * SecretBytes);
    // Once only, and never by the host.
    QVERIFY(guest.link.offerSecret(secret()).isEmpty());
    QVERIFY(Link(Role::Host).offerSecret(secret()).isEmpty());
    guest.sayLink(offer);
    deliver(guest, host);
    QVERIFY(host.link.resumable());
    QCOMPARE(host.wire, Messages{offer}); // sent back as it came
    QVERIFY(!guest.link.resumable());
    deliver(host, guest);
    QVERIFY(guest.link.resumable());
    // Now the guest can come back, and the secret never crosses the wire again.
    const Handshake hs = handshake(host.link, guest.link);
    QCOMPARE(hs.guestHasRead, std::optional<qint64>(0));
    QCOMPARE(hs.hostHasRead, std::optional<qint64>(0));
    QCOMPARE(hs.said.size(), 3);
    for (const QByteArray& m : hs.said) QVERIFY2(!m.contains(offer.mid(2)), m.constData());
    // Each connection's proofs are its own: the same guest's next handshake says other things.
    const Handshake again = handshake(host.link, guest.link);
    QVERIFY(again.hostHasRead);
    for (int i = 0; i < 3; ++i) QVERIFY(again.said[i] != hs.said[i]);
    // Another secret sent back is not this one.
    Side other(Role::Guest);
    other.link.offerSecret(secret());
    QVERIFY(other.link.heard(offer).ignored.isEmpty());
    QVERIFY(!other.link.resumable());
}

void tst_FramedLink::sameSecret_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << QByteArray("0123abcd") << QByteArray("0123abcd") << true;
    QTest::newRow("last byte") << QByteArray("0123abcd") << QByteArray("0123abce") << false;
    QTest::newRow("first byte") << QByteArray("0123abcd") << QByteArray("1123abcd") << false;
    QTest::newRow("shorter") << QByteArray("0123abcd") << QByteArray("0123abc") << false;
    QTest::newRow("empty against some") << QByteArray() << QByteArray("0") << false;
}

void tst_FramedLink::sameSecret()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(Link::sameSecret(a, b), same);
}

void tst_FramedLink::heartbeatLetsGoOfWhatWasRead()
{
    Side host(Role::Host), guest(Role::Guest);
    agree(host, guest);
    for (const QByteArray m : {"15236", "0hello", "35"}) host.say(m);
    QCOMPARE(host.link.kept(), 3);
    deliver(host, guest, 2);
    QVERIFY(guest.link.ackDue());
    guest.sayLink(guest.link.heartbeat());
    QVERIFY(!guest.link.ackDue());
    QCOMPARE(guest.wire.constLast(), QByteArray("8h2"));
    deliver(guest, host);
    QCOMPARE(host.link.kept(), 1); // the one still on its way
    // Link messages are never numbered or kept.
    host.say(Link::goodbye());
    QCOMPARE(host.link.sentCount(), 3);
}

void tst_FramedLink::goodbye()
{
    Link guest(Role::Guest);
    const Link::Heard h = guest.heard(Link::goodbye());
    QVERIFY(h.goodbye);
    QVERIFY(h.reply.isEmpty() && !h.restored && !h.stranger);
}

// Messages made on both sides, a link that dies with some of them in flight,
// more made while it is down; after the hellos each side has read every
// message of the other once, in order.
void tst_FramedLink::resendsExactlyWhatWasNotRead_data()
{
    QTest::addColumn<int>("hostBefore"); // sent while the link stood
    QTest::addColumn<int>("hostRead");   // of those, read by the guest before it died
    QTest::addColumn<int>("hostAcked");  // of those, acknowledged by a heartbeat
    QTest::addColumn<int>("hostDuring"); // made while it was down
    QTest::addColumn<int>("guestBefore");
    QTest::addColumn<int>("guestRead");
    QTest::addColumn<int>("guestDuring");
    QTest::newRow("nothing at all") << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("all read, none since") << 5 << 5 << 5 << 0 << 3 << 3 << 0;
    QTest::newRow("in flight both ways") << 6 << 2 << 1 << 0 << 4 << 1 << 0;
    QTest::newRow("in flight and during") << 6 << 3 << 3 << 4 << 2 << 0 << 5;
    QTest::newRow("read but not acknowledged") << 4 << 4 << 0 << 1 << 0 << 0 << 2;
    QTest::newRow("only during") << 0 << 0 << 0 << 3 << 0 << 0 << 3;
}

void tst_FramedLink::resendsExactlyWhatWasNotRead()
{
    QFETCH(int, hostBefore);
    QFETCH(int, hostRead);
    QFETCH(int, hostAcked);
    QFETCH(int, hostDuring);
    QFETCH(int, guestBefore);
    QFETCH(int, guestRead);
    QFETCH(int, guestDuring);
    Side host(Role::Host), guest(Role::Guest);
    agree(host, guest);
    Messages hostAll, guestAll;
    auto make = [](Side& s, Messages& all, const char* who, int n) {
        for (int i = 0; i < n; ++i) {
            all.append("0" + QByteArray(who) + QByteArray::number(all.size()));
            s.say(all.constLast());
        }
    };
    make(host, hostAll, "host ", hostBefore);
    make(guest, guestAll, "guest ", guestBefore);
    deliver(host, guest, hostAcked);
    guest.sayLink(guest.link.heartbeat());
    deliver(host, guest, hostRead - hostAcked);
    // The guest's heartbeat travels behind its own messages.
    Messages guestWire = guest.wire;
    guest.wire = guestWire.mid(0, guestRead);
    guest.wire += guestWire.mid(guestBefore); // the heartbeat
    deliver(guest, host);

    // The link dies: what was in flight is gone with it.
    host.wire.clear();
    guest.wire.clear();
    host.up = guest.up = false;
    make(host, hostAll, "host ", hostDuring);
    make(guest, guestAll, "guest ", guestDuring);

    // A new connection: the handshake, then each sends what the other lacks.
    host.up = guest.up = true;
    const Handshake hs = handshake(host.link, guest.link);
    QCOMPARE(hs.hostHasRead, std::optional<qint64>(guestRead));
    QCOMPARE(hs.guestHasRead, std::optional<qint64>(hostRead));
    const std::optional<Messages> fromHost = host.link.resend(*hs.guestHasRead);
    const std::optional<Messages> fromGuest = guest.link.resend(*hs.hostHasRead);
    QVERIFY(fromHost && fromGuest);
    host.wire = *fromHost;
    guest.wire = *fromGuest;
    deliver(host, guest);
    deliver(guest, host);
    QCOMPARE(guest.read, hostAll);
    QCOMPARE(host.read, guestAll);
}

void tst_FramedLink::strangerCannotComeBack_data()
{
    const QByteArray nonce(2 * NonceBytes, 'a'), proof(64, 'a');
    QTest::addColumn<bool>("toHost");
    QTest::addColumn<bool>("askedFirst"); // the guest asked, or the host answered a real question
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a question of no known form") << true << false << QByteArray("8qxyz");
    QTest::newRow("a question in capitals") << true << false << QByteArray("8q" + nonce.toUpper());
    QTest::newRow("a proof without a question") << true << false << QByteArray("8p" + proof + ":0");
    QTest::newRow("a proof made without the secret") << true << true << QByteArray("8p" + proof + ":0");
    QTest::newRow("a proof without a count") << true << true << QByteArray("8p" + proof);
    QTest::newRow("an answer without a question") << false << false << QByteArray("8a" + nonce + ':' + proof + ":0");
    QTest::newRow("an answer made without the secret")
        << false << true << QByteArray("8a" + nonce + ':' + proof + ":0");
    QTest::newRow("an answer without a nonce") << false << true << QByteArray("8a:" + proof + ":0");
}

// Whoever does not know the secret is refused, on either side.
void tst_FramedLink::strangerCannotComeBack()
{
    QFETCH(bool, toHost);
    QFETCH(bool, askedFirst);
    QFETCH(QByteArray, message);
    Side host(Role::Host), guest(Role::Guest);
    agree(host, guest);
    if (askedFirst) {
        const QByteArray asked = guest.link.question();
        if (toHost) QVERIFY(!host.link.heard(asked).reply.isEmpty());
    }
    const Link::Heard h = (toHost ? host : guest).link.heard(message);
    QVERIFY(h.stranger);
    QVERIFY(!h.restored);
    // The right one still gets in.
    QVERIFY(handshake(host.link, guest.link).hostHasRead);
    // A copy that never agreed a secret answers no question, and takes no answer.
    QVERIFY(Link(Role::Host).heard(guest.link.question()).stranger);
    Link lone(Role::Guest);
    lone.question();
    const QByteArray answer = host.link.heard(guest.link.question()).reply;
    QVERIFY(lone.heard(answer).stranger);
}

void tst_FramedLink::impossibleCountsAreRefused()
{
    Side host(Role::Host), guest(Role::Guest);
    agree(host, guest);
    for (const QByteArray m : {"15236", "35", "363"}) host.say(m);
    deliver(host, guest);
    guest.sayLink(guest.link.heartbeat());
    deliver(guest, host);
    QCOMPARE(host.link.kept(), 0);
    QVERIFY(!host.link.resend(4)); // more than was ever sent
    QVERIFY(!host.link.resend(2)); // fewer than the peer said it had read
    QCOMPARE(host.link.resend(3), std::optional<Messages>(Messages{}));
    // A heartbeat claiming more than was sent lets go of nothing.
    host.say("41210");
    QVERIFY(!host.link.heard("8h9").ignored.isEmpty());
    QCOMPARE(host.link.kept(), 1);
}

void tst_FramedLink::peerThatNeverAnswersIsNotKeptFor()
{
    // A copy of the framed mode from before the link: it ignores the secret.
    Side guest(Role::Guest);
    guest.sayLink(guest.link.offerSecret(secret()));
    for (int i = 0; i < 1000; ++i) guest.say("15236");
    QVERIFY(guest.link.kept() < 1000);
    QCOMPARE(guest.link.sentCount(), 1000);
    QVERIFY(!guest.link.resumable());
    // Nor does it come back when the answer is very late: nothing was kept.
    Side host(Role::Host);
    host.sayLink(host.link.heard(guest.wire.constFirst()).reply);
    guest.link.heard(host.wire.constFirst());
    QVERIFY(!guest.link.resumable());
}

void tst_FramedLink::readerFramedFromTheStart()
{
    Reader r(Reader::Expect::Frames);
    QCOMPARE(r.mode(), Mode::Framed);
    QVERIFY(!r.looking());
    const Reader::Output out = r.feed(encode("8qab") + encode("15236"));
    QCOMPARE(out.messages, (Messages{"8qab", "15236"}));
    QVERIFY(out.plain.isEmpty());
    // Plain bytes on such a stream break it.
    Reader s(Reader::Expect::Frames);
    QVERIFY(s.feed("2Eve").failed);
}

QTEST_GUILESS_MAIN(tst_FramedLink)
#include "tst_framedlink.moc"
