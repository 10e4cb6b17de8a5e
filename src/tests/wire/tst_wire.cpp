// The bytes on the wire: what each send puts there, and how one received
// message is read.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"
#include "wire/protocol.h"

#include <QTest>

#include <functional>

// QFETCH and addColumn need a metatype for the column type, here the function that performs the
// send.
Q_DECLARE_METATYPE(std::function<void(PeerSession&)>)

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
    // One host and one raw peer serve the whole test class, so each slot has to leave the
    // connection drained and the turn as it found it.
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    testkit::RawPeer peer;
};

void tst_Wire::initTestCase()
{
    // The host is given port 0, and the port the peer has to connect to is read back from it.
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    testkit::host(*app, "Hank");
    QVERIFY(peer.connectTo(testkit::listeningPort(*app)));
    peer.send("2Raw");
    // The host answers the guest's nickname with its own.
    QVERIFY(peer.waitFor(5));
    // Taking the answer also empties the peer's buffer, so the first row of sends compares only
    // its own bytes.
    QCOMPARE(peer.take(), QByteArray("2Hank"));
    QVERIFY(app->Chess.loaded());
}

void tst_Wire::sends_data()
{
    using Send = std::function<void(PeerSession&)>;
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("bytes");
    // A move is code 1 and two squares of two digits each. The next row shows the padding: square
    // 1 goes out as 01.
    QTest::newRow("move 52 to 36") << Send([](PeerSession& s) { s.sendMove(52, 36); }) << QByteArray("15236");
    QTest::newRow("move 1 to 18") << Send([](PeerSession& s) { s.sendMove(1, 18); }) << QByteArray("10118");
    // A removal is not padded, unlike the squares of a move, so its length depends on the square.
    QTest::newRow("remove 5") << Send([](PeerSession& s) { s.sendRemoval(5); }) << QByteArray("35");
    QTest::newRow("remove 63") << Send([](PeerSession& s) { s.sendRemoval(63); }) << QByteArray("363");
    // The square is padded to 03, then come code 6 and the colour in decimal, 16777215 for white.
    // Black below is a single 0.
    QTest::newRow("white queen on 3") << Send([](PeerSession& s) { s.sendChange(3, 6, 16777215); })
                                      << QByteArray("403616777215");
    QTest::newRow("black pawn on 12") << Send([](PeerSession& s) { s.sendChange(12, 1, 0); }) << QByteArray("41210");
    QTest::newRow("new chess game") << Send([](PeerSession& s) { s.sendNewChess(); }) << QByteArray("1new");
    QTest::newRow("new checkers game") << Send([](PeerSession& s) { s.sendNewCheckers(); }) << QByteArray("1newc");
    QTest::newRow("clear") << Send([](PeerSession& s) { s.sendClear(); }) << QByteArray("1clear");
    // Only the prefix 1__ is added. The four letters go out as given, neither checked for length
    // nor filled up to 64.
    QTest::newRow("board load") << Send([](PeerSession& s) { s.sendBoardLoad("defg"); }) << QByteArray("1__defg");
    QTest::newRow("nickname") << Send([](PeerSession& s) { s.sendNickname("Gus"); }) << QByteArray("2Gus");
    QTest::newRow("take turn") << Send([](PeerSession& s) { s.sendTakeTurn(); }) << QByteArray("me");
    QTest::newRow("hand turn") << Send([](PeerSession& s) { s.sendHandTurn(); }) << QByteArray("you");
    // An announcement goes out under code 0, the same as chat, and is told from it by its word
    // alone. A chat with the text cmate would therefore be read as an announcement.
    QTest::newRow("check") << Send([](PeerSession& s) { s.sendAnnouncement(protocol::Word::Check); })
                           << QByteArray("0check");
    QTest::newRow("checkmate") << Send([](PeerSession& s) { s.sendAnnouncement(protocol::Word::Checkmate); })
                               << QByteArray("0cmate");
    QTest::newRow("stalemate") << Send([](PeerSession& s) { s.sendAnnouncement(protocol::Word::Stalemate); })
                               << QByteArray("0smate");
    QTest::newRow("wake up") << Send([](PeerSession& s) { s.sendAnnouncement(protocol::Word::WakeUp); })
                             << QByteArray("0yours");
    QTest::newRow("I win") << Send([](PeerSession& s) { s.sendAnnouncement(protocol::Word::IWin); })
                           << QByteArray("0iwin");
    // Each character goes out as one Latin-1 byte, so the text has 6 bytes behind the code; UTF-8
    // would need two bytes for each of the last and the fourth.
    QTest::newRow("Latin-1 chat") << Send([](PeerSession& s) { s.sendChat(QString::fromLatin1("caf\xe9 \xff")); })
                                  << QByteArray("0caf\xe9 \xff");
}

void tst_Wire::sends()
{
    using Send = std::function<void(PeerSession&)>;
    QFETCH(Send, send);
    QFETCH(QByteArray, bytes);
    send(app->session);
    // The wait is for a number of bytes, because a stream has no message ends to wait for.
    QVERIFY(peer.waitFor(int(bytes.size())));
    QCOMPARE(peer.take(), bytes);
}

void tst_Wire::guestAnnouncesItself()
{
    testkit::RawPeer hostPeer;
    // The raw peer has to listen first, as the guest is built with the port it reports.
    const quint16 port = hostPeer.listen();
    Tavlo guest(port);
    testkit::Recorder r;
    testkit::attach(guest, r);
    testkit::join(guest, "Me");
    QVERIFY(hostPeer.waitConnected());
    QVERIFY(hostPeer.waitFor(3));
    // The raw host sends nothing, so these bytes show that the guest gives its nickname without
    // being asked.
    QCOMPARE(hostPeer.take(), QByteArray("2Me"));
    QVERIFY(guest.Chess.loaded());
    QVERIFY(!guest.Control.get()->isEnabled());
}

void tst_Wire::read_data()
{
    QTest::addColumn<QByteArray>("message");
    // The kind travels as an int, which needs no metatype of its own; read() casts the decoded
    // kind in the same way.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("payload");
    using M = protocol::Message;
    QTest::newRow("me") << QByteArray("me") << int(M::PeerTakesTurn) << 0 << "";
    QTest::newRow("you") << QByteArray("you") << int(M::PeerGivesTurn) << 0 << "";
    QTest::newRow("move") << QByteArray("15236") << int(M::Move) << 1 << "5236";
    QTest::newRow("chat me") << QByteArray("0me") << int(M::Chat) << 0 << "me";
    // The turn texts are matched by case. Anything that starts with neither a digit nor a turn
    // text is chat with code 0, and its first byte is dropped from the payload, as in xhello
    // below.
    QTest::newRow("Me is not a turn") << QByteArray("Me") << int(M::Chat) << 0 << "e";
    QTest::newRow("code only") << QByteArray("3") << int(M::Malformed) << 3 << "";
    QTest::newRow("letter first") << QByteArray("xhello") << int(M::Chat) << 0 << "hello";
    QTest::newRow("code 9") << QByteArray("9abc") << int(M::Unused) << 9 << "abc";
    QTest::newRow("high bytes") << QByteArray("0\xe9\xff") << int(M::Chat) << 0 << QString::fromLatin1("\xe9\xff");
    // The length of 4 keeps the NUL and the b, which a plain C string would lose. The expected
    // text needs its length of 3 for the same reason.
    QTest::newRow("NUL bytes") << QByteArray("0a\0b", 4) << int(M::Chat) << 0 << QString::fromLatin1("a\0b", 3);
    QTest::newRow("single high byte") << QByteArray("\x80") << int(M::Chat) << 0 << "";
    QTest::newRow("announcement") << QByteArray("0cmate") << int(M::Announcement) << 0 << "cmate";
    QTest::newRow("nickname") << QByteArray("2Gus") << int(M::Nickname) << 2 << "Gus";
    // The sender writes square 5 without padding, but the reader takes the padded form as a
    // removal too and leaves the payload as it came.
    QTest::newRow("padded removal") << QByteArray("305") << int(M::Removal) << 3 << "05";
    // Squares run from 0 to 63. A malformed message still keeps its code and payload.
    QTest::newRow("removal off the board") << QByteArray("364") << int(M::Malformed) << 3 << "64";
    QTest::newRow("change") << QByteArray("403616777215") << int(M::Change) << 4 << "03616777215";
    // Square 03 and code 6 leave 1 as the colour, which is neither 0 nor 16777215.
    QTest::newRow("change of another colour") << QByteArray("40361") << int(M::Malformed) << 4 << "0361";
    QTest::newRow("new game") << QByteArray("1new") << int(M::NewChess) << 1 << "new";
    QTest::newRow("new game and more") << QByteArray("1newx") << int(M::Malformed) << 1 << "newx";
    // 63 letters are one short of a board.
    QTest::newRow("short board") << QByteArray("1__") + QByteArray(63, 'd') << int(M::Malformed) << 1
                                 << "__" + QString(63, 'd');
}

void tst_Wire::read()
{
    QFETCH(QByteArray, message);
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, payload);
    const protocol::Message in = protocol::decode(message);
    QCOMPARE(int(in.kind), kind);
    QCOMPARE(in.code, code);
    QCOMPARE(in.payload, payload);
}

void tst_Wire::turnTextsReachTheTurnMarker()
{
    QLabel* nick = app->ToolWindow.get()->lblNick;
    peer.send("me"); // the peer takes the turn
    // The bytes arrive through the event loop, so the check is repeated until the font changes.
    // Bold means that this side has the turn.
    QTRY_VERIFY(!nick->font().bold());
    peer.send("you"); // and hands it back
    // This also restores the turn, which everythingWaitingIsDrained needs at its start.
    QTRY_VERIFY(nick->font().bold());
}

void tst_Wire::everythingWaitingIsDrained()
{
    // Several messages queued up in the kernel arrive in one event and are
    // all applied, in order, the last one included, without waiting for more
    // data. Each of these flips the turn marker once (the copy passes over a
    // turn text only when another follows it at once, so a move stands
    // between them), and the end state is that of all three: the first alone,
    // or the first two, would leave another.
    QLabel* nick = app->ToolWindow.get()->lblNick;
    frmChess& chess = app->Chess.load();
    QVERIFY(nick->font().bold()); // the host starts with the turn
    struct FontChanges : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FontChange) ++n;
            // Returning false lets the label handle the event as usual; the filter only counts.
            return false;
        }
    } flips;
    // The filter has to be in place before the send, or the first flip could be missed. Qt drops
    // it when flips is destroyed at the end of the slot.
    nick->installEventFilter(&flips);
    peer.send("me15236me");
    // The first me takes bold away, the move brings it back and the second me takes it away again.
    QTRY_COMPARE(flips.n, 3);
    QVERIFY(!nick->font().bold());
    // The piece with code 1 has moved from 52 to 36, and code 0 marks the square it left as empty.
    QCOMPARE(chess.codeOf(36), 1);
    QCOMPARE(chess.codeOf(52), 0);
}

// The slots use widgets and wait for socket events, so they need an application object and its
// event loop.
QTEST_MAIN(tst_Wire)
#include "tst_wire.moc"
