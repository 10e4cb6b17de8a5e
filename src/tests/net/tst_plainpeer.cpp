// A peer built to the plain protocol alone, played by the test on a raw
// socket: it takes every read as one whole message and, as host, answers the
// guest's first data with its nickname. Whatever the copy does, that peer
// sees each message in a read of its own, as it is made, and every byte it
// sends is read as it stands.

#include "net/discovery.h"
#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/connect/frmcontrol.h"
#include "wire/framedmode.h"

#include <QApplication>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

using testkit::drag;
using testkit::say;

namespace {

// What the peer's next read returns, waiting without running the copy's
// event loop: only bytes the copy wrote at once, with no timer of its own
// left to run, can be in it.
QByteArray nextRead(testkit::RawPeer& peer)
{
    QTcpSocket& s = *peer.socket();
    if (s.bytesAvailable() == 0 && !s.waitForReadyRead(5000)) return "<nothing>";
    return s.readAll();
}

// A copy hosting a raw socket peer, nicknames exchanged, sounds off.
struct RawGuest {
    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app = std::make_unique<Tavlo>(0);
    testkit::RawPeer peer;
    bool start(const QByteArray& hello = "2Raw")
    {
        testkit::attach(*app, rec);
        testkit::host(*app, QStringLiteral("Hank"));
        if (!peer.connectTo(testkit::listeningPort(*app))) return false;
        peer.send(hello);
        if (!peer.waitFor(5) || peer.take() != "2Hank") return false;
        if (!QTest::qWaitFor([&] { return app->Chess.loaded() && app->Chess.get()->game().OpNick == hello.mid(1); }))
            return false;
        app->Chess.get()->menu.mnuPlaySounds->setChecked(false);
        return true;
    }
    frmChess& chess() { return *app->Chess.get(); }
    // Everything the copy sent since the last call (see RawLinked).
    QByteArray sentSoFar() { return sentBefore(*app, peer); }
};

} // namespace

class tst_PlainPeer : public QObject {
    Q_OBJECT
private slots:
    void guestOpensWithItsNicknameAlone();
    void forgedAnswerCostsOneIgnoredRead();
    void eachMessageInAReadOfItsOwn();
    void busyHostMissesNothing();
    void textEndingLikeAToken_data();
    void textEndingLikeAToken();
    void midGameOfferSwitchesNothing();
    void plainGuestSeesNothingNew();
    void noGuestTakesNoHost_data();
    void noGuestTakesNoHost();
};

// The guest asks the plain host over UDP, hears nothing, and opens with its
// nickname, alone in the host's first read; nothing follows it unasked.
void tst_PlainPeer::guestOpensWithItsNicknameAlone()
{
    testkit::RawPeer peer;
    Tavlo guest(peer.listen());
    testkit::Recorder rec;
    testkit::attach(guest, rec);
    QCOMPARE(guest.session.probeWaitMs, framed::ProbeWaitMs); // the real wait
    testkit::join(guest, "Gus");
    QVERIFY(peer.waitConnected());
    QVERIFY(peer.waitFor(1));
    QCOMPARE(peer.take(), QByteArray("2Gus"));
    QTRY_VERIFY(guest.Chess.loaded() && guest.Chess.get()->isVisible());
    peer.send("2Hank");
    QTRY_COMPARE(guest.Chess.get()->game().OpNick, QString("Hank"));
    QCOMPARE(guest.session.sendMode(), framed::Mode::Plain);
    QVERIFY(!guest.session.peerTakesUtf8());
    // Beyond its nickname the guest has sent nothing (no offer, no mark).
    guest.session.sendRaw("##");
    QVERIFY(peer.waitFor(2));
    QCOMPARE(peer.take(), QByteArray("##"));
}

// Something answers the guest's UDP question for a plain host: the host's
// first read is the offer alone, which it ignores (code 5) but answers, as
// the first data it heard, with its nickname; the guest then names itself
// plainly and plays plain.
void tst_PlainPeer::forgedAnswerCostsOneIgnoredRead()
{
    testkit::RawPeer peer;
    const quint16 port = peer.listen();
    QUdpSocket forger;
    QVERIFY(forger.bind(QHostAddress::LocalHost, port));
    connect(&forger, &QUdpSocket::readyRead, &forger, [&] {
        while (forger.hasPendingDatagrams()) {
            const QNetworkDatagram q = forger.receiveDatagram();
            forger.writeDatagram(discovery::answer(QString(), "Hank"), q.senderAddress(), quint16(q.senderPort()));
        }
    });
    Tavlo guest(port);
    testkit::Recorder rec;
    testkit::attach(guest, rec);
    testkit::join(guest, "Gus");
    QVERIFY(peer.waitConnected());
    QVERIFY(peer.waitFor(1));
    QCOMPARE(peer.take(), framed::offer());
    QVERIFY(!guest.Chess.loaded());
    peer.send("2Hank");
    QVERIFY(peer.waitFor(1));
    QCOMPARE(peer.take(), QByteArray("2Gus"));
    QTRY_COMPARE(guest.Chess.get()->game().OpNick, QString("Hank"));
    QCOMPARE(guest.session.sendMode(), framed::Mode::Plain);
    QCOMPARE(guest.session.readMode(), framed::Mode::Plain);
    guest.Chess.get()->menu.mnuPlaySounds->setChecked(false);
    drag(*guest.Chess.get(), 12, 28);
    QCOMPARE(nextRead(peer), QByteArray("11228"));
}

// A move and a chat line made in the first second go out each in its own
// write, at once: the peer reads the move before the line is even typed.
// Text stays Latin-1, one byte a character.
void tst_PlainPeer::eachMessageInAReadOfItsOwn()
{
    RawLinked link;
    QVERIFY(link.start());
    QVERIFY(link.knowsPeer());
    link.chess->menu.mnuPlaySounds->setChecked(false);
    drag(*link.chess, 12, 28);
    QCOMPARE(nextRead(link.peer), QByteArray("11228"));
    say(*link.chess, QString::fromLatin1("h\xE9"));
    QCOMPARE(nextRead(link.peer), QByteArray("0h\xE9"));
    link.chess->menu.mnuWakeUp->trigger();
    QCOMPARE(nextRead(link.peer), QByteArray("0yours"));
    // Nagle's wait is off on the guest's socket.
    QCOMPARE(link.app->session.socket().findChild<QTcpSocket*>()->socketOption(QAbstractSocket::LowDelayOption),
             QVariant(1));
}

// A host that reads nothing for a second after its answer then finds the
// guest's move alone, not behind any byte it would take for a message.
void tst_PlainPeer::busyHostMissesNothing()
{
    RawLinked link;
    QVERIFY(link.start());
    QVERIFY(link.knowsPeer());
    drag(*link.chess, 12, 28);
    QTest::qWait(1000); // the host is busy: the scenario, not a wait for the copy
    QCOMPARE(link.peer.take(), QByteArray("11228"));
}

void tst_PlainPeer::textEndingLikeAToken_data()
{
    QTest::addColumn<QByteArray>("tail");
    for (const char* t : {"5", "5t", "5tav", "5tavlo-framed", "5tavlo-framed?", "5tavlo-framed!2"})
        QTest::newRow(t) << QByteArray(t);
}

// A nickname and a chat line that end like the offer are shown whole at
// once, and the move after them is applied.
void tst_PlainPeer::textEndingLikeAToken()
{
    QFETCH(QByteArray, tail);
    RawGuest raw;
    QVERIFY(raw.start("2Kat" + tail));
    frmChess& chess = raw.chess();
    QCOMPARE(chess.game().OpNick, QString::fromLatin1("Kat" + tail));
    raw.peer.send("0score " + tail);
    QTRY_VERIFY(chess.chat->txtOut->Text().endsWith("<Kat" + tail + ">  score " + tail));
    raw.peer.send("15236");
    QTRY_COMPARE(chess.codeOf(36), 1);
    QCOMPARE(chess.codeOf(52), 0);
}

// The offer read in the middle of a game (a pasted chat line can carry it as
// a read of its own) is a code 5 message, ignored: no mark answers it and
// the host goes on plain.
void tst_PlainPeer::midGameOfferSwitchesNothing()
{
    RawGuest raw;
    QVERIFY(raw.start());
    for (const QByteArray& token : {framed::offer(), framed::offer(1), framed::mark()}) {
        raw.peer.send(token);
        QCOMPARE(raw.sentSoFar(), QByteArray());
    }
    raw.peer.send("15236");
    QTRY_COMPARE(raw.chess().codeOf(36), 1);
    drag(raw.chess(), 12, 28);
    QCOMPARE(raw.sentSoFar(), QByteArray("11228"));
    QCOMPARE(raw.app->session.sendMode(), framed::Mode::Plain);
    QCOMPARE(raw.app->session.readMode(), framed::Mode::Plain);
}

// A guest built to the plain protocol never sees a new byte from a host:
// no mark, no check, however long it plays.
void tst_PlainPeer::plainGuestSeesNothingNew()
{
    RawGuest raw;
    QVERIFY(raw.start());
    frmChess& chess = raw.chess();
    raw.peer.send("15236");
    QTRY_COMPARE(chess.codeOf(36), 1);
    drag(chess, 12, 28);
    QVERIFY(raw.peer.waitFor(5));
    // Both boards have settled; a framing host would send its check now.
    QTest::qWait(framed::SettleMs * 2);
    say(chess, "end");
    QVERIFY(raw.peer.waitFor(9));
    QCOMPARE(raw.peer.take(), QByteArray("11228"
                                         "0end"));
}

void tst_PlainPeer::noGuestTakesNoHost_data()
{
    QTest::addColumn<QByteArray>("opening");
    QTest::newRow("HTTP request") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:2948\r\n\r\n");
    // The start of a TLS 1.2 client hello: a handshake record.
    QTest::newRow("TLS hello") << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11);
    QTest::newRow("a move") << QByteArray("15236");
    QTest::newRow("the offer, then no nickname") << framed::offer() + framed::mark() + framed::encode("15236");
}

// A first message that is neither a nickname nor the offer gets no answer:
// the connection is closed unanswered, no board opens, the host listens on,
// and a real guest then gets in.
void tst_PlainPeer::noGuestTakesNoHost()
{
    QFETCH(QByteArray, opening);
    testkit::Recorder rec;
    Tavlo host(0);
    testkit::attach(host, rec);
    testkit::host(host, "Hank");
    const quint16 port = testkit::listeningPort(host);
    testkit::RawPeer scanner;
    QVERIFY(scanner.connectTo(port));
    scanner.send(opening);
    QTRY_COMPARE(scanner.socket()->state(), QAbstractSocket::UnconnectedState);
    const QByteArray answered = scanner.take();
    // The offer alone is answered with the mark; nothing else is.
    QCOMPARE(answered, opening.startsWith(framed::offer()) ? framed::mark() : QByteArray());
    QVERIFY(!host.Chess.loaded());
    QTRY_VERIFY(host.session.socket().isListening());
    QCOMPARE(testkit::listeningPort(host), port);
    QVERIFY(host.Control.get()->isVisible());

    testkit::Recorder guestRec;
    Tavlo guest(port);
    testkit::attach(guest, guestRec);
    testkit::join(guest, "Gus");
    QTRY_VERIFY(host.Chess.loaded() && host.Chess.get()->game().OpNick == "Gus");
    QTRY_VERIFY(guest.Chess.loaded() && guest.Chess.get()->game().OpNick == "Hank");
}

TAVLO_NETWORK_TEST_MAIN(tst_PlainPeer)
#include "tst_plainpeer.moc"
