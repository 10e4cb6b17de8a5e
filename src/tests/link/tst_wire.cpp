// The bytes on the wire: what each send puts there, and how one received
// message is read.

#include "board/frmchess.h"
#include "link/frmcontrol.h"
#include "link/wire.h"
#include "moves/frmtoolwindow.h"
#include "testkit.h"

#include <QTest>

// Checks the coded messages of the link in both directions: what SendToPeer and a joining guest
// put on a socket, and how wire::read splits one received message into kind, code and payload.
// initTestCase hosts a game and connects a raw peer, and the sending and turn tests share that
// pair. The order of the slots therefore matters: sends needs the peer's buffer emptied first, and
// everythingWaitingIsDrained starts from the turn state its predecessor leaves behind.
class tst_Wire : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sends_data();
    void sends();
    void guestAnnouncesItself();
    void read_data();
    void read();
    void turnTextsReachTheTurnMarker();
    void everythingWaitingIsDrained();

private:
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    testkit::RawPeer peer;
};

void tst_Wire::initTestCase()
{
    // Port 0 leaves the choice to the system, so the peer has to ask for the port actually in use.
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    testkit::host(*app, "Hank");
    QVERIFY(peer.connectTo(testkit::listeningPort(*app)));
    peer.send("2Raw");
    // The host answers the guest's nickname with its own.
    QVERIFY(peer.waitFor(5));
    // Taking the five bytes also empties the buffer; left there, they would be compared with the
    // first row of sends.
    QCOMPARE(peer.take(), QByteArray("2Hank"));
    QVERIFY(app->Chess.loaded());
}

// The expected bytes are the code's digit followed by the unchanged payload, with no length or
// terminator. Squares in moves have two digits, so 1 to 18 is "0118". A placed piece is square,
// piece and colour: "03", "6" and "16777215" for the white queen, "12", "1" and "0" for the black
// pawn.
void tst_Wire::sends_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("move 52 to 36") << "5236" << 1 << QByteArray("15236");
    QTest::newRow("move 1 to 18") << "0118" << 1 << QByteArray("10118");
    QTest::newRow("remove 5") << "5" << 3 << QByteArray("35");
    QTest::newRow("white queen on 3") << "03616777215" << 4 << QByteArray("403616777215");
    QTest::newRow("black pawn on 12") << "1210" << 4 << QByteArray("41210");
    QTest::newRow("new checkers game") << "newc" << 1 << QByteArray("1newc");
    // Each character must leave as one Latin-1 byte; in UTF-8 the two high ones would take two
    // bytes each.
    QTest::newRow("Latin-1 chat") << QString::fromLatin1("caf\xe9 \xff") << 0 << QByteArray("0caf\xe9 \xff");
}

void tst_Wire::sends()
{
    QFETCH(QString, payload);
    QFETCH(int, code);
    QFETCH(QByteArray, bytes);
    app->mdl.SendToPeer(payload, code);
    // TCP keeps no message boundaries, so the test waits for a byte count instead of a message.
    QVERIFY(peer.waitFor(int(bytes.size())));
    QCOMPARE(peer.take(), bytes);
}

// The roles are swapped here: the raw peer listens and a second program joins it. hostPeer sends
// nothing, so the guest must announce its nickname and open its board without waiting for the
// host's answer.
void tst_Wire::guestAnnouncesItself()
{
    testkit::RawPeer hostPeer;
    const quint16 port = hostPeer.listen();
    Tavlo guest(port);
    testkit::Recorder r;
    testkit::attach(guest, r);
    testkit::join(guest, "Me");
    QVERIFY(hostPeer.waitConnected());
    QVERIFY(hostPeer.waitFor(3));
    QCOMPARE(hostPeer.take(), QByteArray("2Me"));
    QVERIFY(guest.Chess.loaded());
    QVERIFY(!guest.Control.get()->isEnabled());
}

// Only a message that is exactly "me" or "you" passes the turn. Otherwise the first byte is always
// used up as the code, a digit giving its value and anything else 0, and the rest is the payload.
// So "Me" reads as code 0 with "e", and "xhello" as code 0 with "hello".
void tst_Wire::read_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("payload");
    const int coded = wire::Inbound::Coded;
    QTest::newRow("me") << QByteArray("me") << int(wire::Inbound::PeerTakesTurn) << 0 << "";
    QTest::newRow("you") << QByteArray("you") << int(wire::Inbound::PeerGivesTurn) << 0 << "";
    QTest::newRow("move") << QByteArray("15236") << coded << 1 << "5236";
    QTest::newRow("chat me") << QByteArray("0me") << coded << 0 << "me";
    QTest::newRow("Me is not a turn") << QByteArray("Me") << coded << 0 << "e";
    QTest::newRow("code only") << QByteArray("3") << coded << 3 << "";
    QTest::newRow("letter first") << QByteArray("xhello") << coded << 0 << "hello";
    QTest::newRow("code 9") << QByteArray("9abc") << coded << 9 << "abc";
    QTest::newRow("high bytes") << QByteArray("0\xe9\xff") << coded << 0 << QString::fromLatin1("\xe9\xff");
    // The explicit length keeps the bytes after the NUL; without it the literal would end at "0a".
    QTest::newRow("NUL bytes") << QByteArray("0a\0b", 4) << coded << 0 << QString::fromLatin1("a\0b", 3);
    // Where char is signed this byte is negative, and it must still give code 0.
    QTest::newRow("single high byte") << QByteArray("\x80") << coded << 0 << "";
}

void tst_Wire::read()
{
    QFETCH(QByteArray, message);
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, payload);
    const wire::Inbound in = wire::read(message);
    QCOMPARE(int(in.kind), kind);
    QCOMPARE(in.code, code);
    QCOMPARE(in.payload, payload);
}

void tst_Wire::turnTextsReachTheTurnMarker()
{
    // The own nickname is bold while this side has the turn, so the label shows the effect of both
    // texts.
    QLabel* nick = app->ToolWindow.get()->lblNick;
    peer.send("me"); // the peer takes the turn
    QTRY_VERIFY(!nick->font().bold());
    peer.send("you"); // and hands it back
    // The next test relies on this bold state: had the name stayed plain, its check would pass
    // before anything arrived.
    QTRY_VERIFY(nick->font().bold());
}

void tst_Wire::everythingWaitingIsDrained()
{
    // Several messages queued up in the kernel arrive in one event and are
    // all applied, the last one included, without waiting for more data.
    QLabel* nick = app->ToolWindow.get()->lblNick;
    // The three texts run together without separators. Applied in order they leave the name plain,
    // bold and plain again; with the last "me" still waiting it would stay bold.
    peer.send("meyoume");
    QTRY_VERIFY(!nick->font().bold());
}

QTEST_MAIN(tst_Wire)
#include "tst_wire.moc"
