// The framed mode in the running program: a raw guest that speaks it, two
// copies behind a relay that cuts and joins their reads anywhere (and
// forwards UDP like a router, or does not), a stream that breaks the frames,
// and boards that disagree and are brought back in step.

#include "peerprocess.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmtoolwindow.h"
#include "wire/framedmode.h"
#include "wire/gamefile.h"

#include <QApplication>

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using testkit::drag;
using testkit::say;

namespace {

// Carries the bytes between a guest and its host in pieces that the test
// chooses. A piece goes on only once the copy it goes to has read the one
// before, so that every piece is one read of that copy; what comes in
// meanwhile waits and is joined. Like a router's forward of the game port, it
// passes UDP datagrams on the same port number too, or only TCP.
class Relay : public QObject {
public:
    // How many of the waiting bytes make the next piece.
    using Cut = std::function<qsizetype(const QByteArray& waiting)>;

    quint16 listen(quint16 hostPort, bool forwardUdp)
    {
        hostPort_ = hostPort;
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, &Relay::guestCame);
        if (forwardUdp) {
            outside_.bind(QHostAddress::LocalHost, server_.serverPort());
            inside_.bind(QHostAddress::LocalHost, 0);
            connect(&outside_, &QUdpSocket::readyRead, this, [this] {
                while (outside_.hasPendingDatagrams()) {
                    const QNetworkDatagram d = outside_.receiveDatagram();
                    asker_ = {d.senderAddress(), quint16(d.senderPort())};
                    inside_.writeDatagram(d.data(), QHostAddress::LocalHost, hostPort_);
                }
            });
            connect(&inside_, &QUdpSocket::readyRead, this, [this] {
                while (inside_.hasPendingDatagrams())
                    outside_.writeDatagram(inside_.receiveDatagram().data(), asker_.first, asker_.second);
            });
        }
        return server_.serverPort();
    }
    // The sessions whose reads end each piece.
    void readers(PeerSession& host, PeerSession& guest)
    {
        toHost_.reader = &host;
        toGuest_.reader = &guest;
        for (Pipe* p : {&toHost_, &toGuest_})
            connect(p->reader, &PeerSession::heard, this, [this, p] {
                p->busy = false;
                // After the read that this signal announces.
                QTimer::singleShot(0, this, [this, p] { pump(*p); });
            });
    }
    Cut cut = [](const QByteArray& waiting) { return waiting.size(); };

private:
    struct Pipe {
        QTcpSocket* in = nullptr;
        QTcpSocket* out = nullptr;
        PeerSession* reader = nullptr;
        QByteArray waiting;
        bool busy = false;
        QTimer stuck; // a read that was never announced must not stop the game
    };

    void guestCame()
    {
        guest_ = server_.nextPendingConnection();
        toHost_.in = toGuest_.out = guest_;
        toGuest_.in = toHost_.out = &host_;
        for (Pipe* p : {&toHost_, &toGuest_}) {
            p->in->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(p->in, &QTcpSocket::readyRead, this, [this, p] {
                p->waiting += p->in->readAll();
                pump(*p);
            });
            p->stuck.setSingleShot(true);
            p->stuck.setInterval(200);
            connect(&p->stuck, &QTimer::timeout, this, [this, p] {
                p->busy = false;
                pump(*p);
            });
        }
        connect(&host_, &QTcpSocket::connected, this, [this] { pump(toHost_); });
        host_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        host_.connectToHost(QHostAddress::LocalHost, hostPort_);
    }

    void pump(Pipe& p)
    {
        if (p.busy || p.waiting.isEmpty() || !p.out || p.out->state() != QAbstractSocket::ConnectedState) return;
        const qsizetype n = qBound<qsizetype>(1, cut(p.waiting), p.waiting.size());
        p.out->write(p.waiting.left(n));
        p.out->flush();
        p.waiting.remove(0, n);
        p.busy = true;
        p.stuck.start();
    }

    QTcpServer server_;
    QUdpSocket outside_, inside_;
    std::pair<QHostAddress, quint16> asker_;
    QTcpSocket host_;
    QTcpSocket* guest_ = nullptr;
    quint16 hostPort_ = 0;
    Pipe toHost_, toGuest_;
};

// Two copies joined through a relay: framing when it forwards UDP, else plain.
struct Relayed {
    testkit::Recorder hostRec, guestRec;
    std::unique_ptr<Tavlo> hostApp, guestApp;
    Relay relay;
    frmChess& h() { return *hostApp->Chess.get(); }
    frmChess& g() { return *guestApp->Chess.get(); }

    bool start(bool forwardUdp = true, const QString& hostNick = QStringLiteral("Hank"),
               const QString& guestNick = QStringLiteral("Gus"))
    {
        hostApp = std::make_unique<Tavlo>(0);
        testkit::attach(*hostApp, hostRec);
        testkit::host(*hostApp, hostNick);
        guestApp = std::make_unique<Tavlo>(relay.listen(testkit::listeningPort(*hostApp), forwardUdp));
        testkit::attach(*guestApp, guestRec);
        if (forwardUdp) guestApp->session.probeWaitMs = testkit::SlowProbeWaitMs;
        relay.readers(hostApp->session, guestApp->session);
        for (Tavlo* app : {hostApp.get(), guestApp.get()})
            QObject::connect(&app->session, &PeerSession::peerTakesUtf8Changed, app,
                             [this, app](bool utf8) { utf8Said_[app].append(utf8); });
        testkit::join(*guestApp, guestNick);
        // The welcome window's box takes Latin-1 alone; the connection window
        // holds the name it sends, before the connection has even stood.
        guestApp->Control.get()->Nick = guestNick;
        const framed::Mode mode = forwardUdp ? framed::Mode::Framed : framed::Mode::Plain;
        const bool up = QTest::qWaitFor(
            [&] {
                // Names beyond Latin-1 may come as '?' (tested where they go).
                return hostApp->Chess.loaded() && guestApp->Chess.loaded() &&
                       h().game().OpNick.size() == guestNick.size() && g().game().OpNick == hostNick &&
                       modeOf(*hostApp) == mode && modeOf(*guestApp) == mode;
            },
            5000);
        if (!up) return false;
        for (frmChess* c : {&h(), &g()}) c->menu.mnuPlaySounds->setChecked(false);
        return true;
    }
    // How the copy sends and reads, when both are the same.
    static std::optional<framed::Mode> modeOf(Tavlo& app)
    {
        if (app.session.sendMode() != app.session.readMode()) return std::nullopt;
        return app.session.sendMode();
    }
    static bool framing(Tavlo& app) { return modeOf(app) == framed::Mode::Framed; }
    // What the copy's session said of its peer taking UTF-8, in order.
    QList<bool> utf8Said(Tavlo& app) { return utf8Said_.value(&app); }
    QHash<Tavlo*, QList<bool>> utf8Said_;
    bool inStep()
    {
        return testkit::boardOf(*hostApp) == testkit::boardOf(*guestApp) &&
               h().chat->txtOut->Text() == g().chat->txtOut->Text();
    }
};

// A copy hosting a raw socket peer that speaks the framed mode. Sounds off.
struct FramedRawGuest {
    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app = std::make_unique<Tavlo>(0);
    testkit::RawPeer peer;
    bool start()
    {
        testkit::attach(*app, rec);
        if (!testkit::hostRawGuest(*app, peer, true)) return false;
        app->Chess.get()->menu.mnuPlaySounds->setChecked(false);
        return true;
    }
};

QPoint middleOf(QRect r) { return r.topLeft() + QPoint(r.width() / 2, r.height() / 2); }

void change(Tavlo& app, int square, int piece, int colour)
{
    frmChess& chess = *app.Chess.get();
    QTest::mousePress(chess.view->widget(), Qt::RightButton, {}, middleOf(testkit::squareRect(chess, square)));
    frmChange& dlg = *app.Change.get();
    if (piece == 0) {
        dlg.cmdTrash->click();
        return;
    }
    dlg.rdo[piece]->setChecked(true);
    dlg.clr[colour]->setChecked(true);
    dlg.cmdOk->click();
}

QString lineOf(int length)
{
    QString line;
    for (int i = 0; i < length; ++i) line += QChar('a' + i % 26);
    return line;
}

// The first square from `start` on, round the board, that holds a piece (or is empty).
std::optional<int> firstSquare(const frmChess& chess, int start, bool occupied)
{
    for (int i = 0; i < 64; ++i) {
        const int square = (start + i) % 64;
        if ((chess.codeOf(square) != 0) == occupied) return square;
    }
    return std::nullopt;
}

int countOf(const QString& log, const QString& line) { return int(log.count(line)); }

} // namespace

class tst_FramedSession : public QObject {
    Q_OBJECT
private slots:
    void hostAnswersAndFrames();
    void brokenFrameEndsTheGame();
    void everyCutOfAShortSequence();
    void gameThroughRandomCuts();
    void tcpAloneGivesPlainPlay();
    void textInUtf8OnlyWhenAgreed_data();
    void textInUtf8OnlyWhenAgreed();
    void dropsOntoOneSquareHeal_data();
    void dropsOntoOneSquareHeal();
    void landingMarkIsNoDisagreement_data();
    void landingMarkIsNoDisagreement();
};

void tst_FramedSession::hostAnswersAndFrames()
{
    FramedRawGuest raw;
    QVERIFY(raw.start());
    frmChess& chess = *raw.app->Chess.get();
    QVERIFY(raw.app->session.peerTakesUtf8());

    raw.app->session.sendHandTurn();
    QVERIFY(raw.peer.waitFor(6));
    QCOMPARE(raw.peer.take(), QByteArray("3:you,"));

    // A chat line that looks like a move and a nickname, joined to a move.
    raw.peer.send("6:012345,5:15236,4:2Bob,");
    QTRY_COMPARE(chess.codeOf(36), 1);
    QVERIFY(chess.chat->txtOut->Text().endsWith("<Raw>  12345"));
    QTRY_COMPARE(chess.game().OpNick, QString("Bob"));

    // The host applied one board message and sent none; the guest claims the
    // same counts but another board.
    const QByteArray letters = chess.model().letters();
    const QByteArray check = "60:1:" + framed::boardDigest(QByteArray(64, 'd'));
    raw.peer.send(framed::encode(check));
    const QByteArray heal = framed::encode('7' + letters);
    QByteArray got;
    QTRY_VERIFY((got += raw.peer.take()).contains(heal));
    // The host's own check goes just before its heal, which the guest takes
    // only as the board that check stands for.
    QVERIFY(got.contains(framed::encode("61:0:" + framed::boardDigest(framed::shownBoard(letters))) + heal));
    QVERIFY(chess.chat->txtOut->Text().endsWith(framed::InStepLine));

    // A chat line longer than a frame holds goes whole, as lines of the
    // longest a frame takes.
    QByteArray line(2 * framed::MaxMessageBytes + 10, 'x');
    for (qsizetype i = 0; i < line.size(); i += 997) line[i] = char('a' + i % 26);
    raw.app->session.sendChat(QString::fromLatin1(line));
    framed::Decoder frames;
    QList<QByteArray> sent; // the chat lines among the frames (a board check may go between them)
    auto chatIn = [&] {
        for (const QByteArray& m : frames.feed(raw.peer.take()))
            if (!m.startsWith('6')) sent += m;
        return sent.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(chatIn() >= 3, 10000);
    QCOMPARE(sent.size(), 3);
    QByteArray joined;
    for (const QByteArray& m : sent) {
        QVERIFY(m.startsWith('0'));
        QVERIFY(m.size() <= framed::MaxMessageBytes);
        joined += m.mid(1);
    }
    QCOMPARE(joined, line);
}

// A stream that breaks the frame form ends the game as a lost connection
// does: what came before the fault is applied, the player is told why in a
// box and in the chat log and offered the save, and the other copy hears
// that the connection is gone.
void tst_FramedSession::brokenFrameEndsTheGame()
{
    auto pair = testkit::connectPair();
    QVERIFY(pair);
    QTRY_VERIFY(Relayed::framing(pair->h()) && Relayed::framing(pair->g()));
    frmChess& h = *pair->h().Chess.get();
    // What the host shows when it asks; its windows are gone after.
    QString logWhenAsked;
    pair->h().ui.answerBox = [&](const MsgBoxRequest& rq) {
        pair->hostRec.boxes.append(rq);
        logWhenAsked = h.chat->txtOut->Text();
        return int(msgbox::Yes);
    };
    QTemporaryDir dir;
    pair->hostRec.file = dir.filePath("kept.tvl");
    pair->guestRec.answer = msgbox::No;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Tavlo: the peer broke the framed form .*; the game ends"));
    // Written past the session, straight onto the guest's socket.
    pair->g().session.socket().SendData(QByteArray("5:15236,5:11228x3:0hi,"));
    QTRY_VERIFY(pair->hostRec.ended);
    QCOMPARE(pair->hostRec.boxes.size(), 1);
    const QString told = pair->hostRec.boxes[0].prompt;
    const QString why =
        "Gus's copy sent what this one cannot read (a frame of 5 bytes does not end in ','), so the game has ended.";
    QCOMPARE(told, why + " Do you want to save the game?");
    QVERIFY(logWhenAsked.endsWith(why));
    QVERIFY(!logWhenAsked.contains("<Gus>"));
    // The save holds the move that came before the fault, not the one after.
    QString error;
    const std::optional<QByteArray> line = gamefile::readFirstLine(dir.filePath("kept.tvl"), &error);
    QVERIFY2(line, qPrintable(error));
    QCOMPARE(protocol::squareOf(line->at(36))->code, 1);
    QCOMPARE(protocol::squareOf(line->at(28))->code, 0);
    QTRY_VERIFY(pair->guestRec.ended);
    QCOMPARE(pair->guestRec.boxes.value(0).prompt, QString("Hank has left. Do you want to save the game?"));
}

// A move and a chat line, cut at every byte on their way in either direction.
void tst_FramedSession::everyCutOfAShortSequence()
{
    Relayed r;
    QVERIFY(r.start());
    for (int side = 0; side < 2; ++side) {
        frmChess& from = side ? r.g() : r.h();
        frmChess& to = side ? r.h() : r.g();
        const int a = side ? 12 : 52, b = side ? 28 : 36; // a pawn's squares, back and forth
        const qsizetype length = framed::encode(protocol::move(a, b)).size() + framed::encode("0hi").size();
        for (qsizetype at = 1; at < length; ++at) {
            const int square = at % 2 ? a : b;
            const int target = at % 2 ? b : a;
            // The cut goes into the move, wherever a check of the boards stands before it.
            r.relay.cut = [first = true, at,
                           move = framed::encode(protocol::move(square, target))](const QByteArray& waiting) mutable {
                const qsizetype start = waiting.indexOf(move);
                if (!first || start < 0) return waiting.size();
                first = false;
                return start + at;
            };
            drag(from, square, target);
            say(from, "hi");
            QTRY_VERIFY(r.inStep());
            QCOMPARE(to.codeOf(target), 1);
        }
    }
    QVERIFY(!r.h().chat->txtOut->Text().contains(framed::InStepLine));
}

// A game of every kind of message, each read cut at random and many joined.
void tst_FramedSession::gameThroughRandomCuts()
{
    Relayed r;
    QVERIFY(r.start());
    QRandomGenerator random(13);
    r.relay.cut = [&random](const QByteArray& waiting) {
        // Mostly small pieces, now and then all that waits.
        const int most = int(qMin<qsizetype>(waiting.size(), 9000));
        return random.bounded(4) == 0 ? waiting.size() : qsizetype(1 + random.bounded(most));
    };
    QTemporaryDir dir;
    const QString saved = dir.filePath("saved.tvl");
    Tavlo* apps[] = {r.hostApp.get(), r.guestApp.get()};
    testkit::Recorder* recs[] = {&r.hostRec, &r.guestRec};
    for (int round = 0; round < 8; ++round) {
        const int me = round % 2;
        Tavlo& app = *apps[me];
        frmChess& chess = *app.Chess.get();
        const int boxesBefore = int(recs[1 - me]->boxes.size());
        // A burst of messages, sent together.
        const std::optional<int> from = firstSquare(chess, round * 7, true);
        const std::optional<int> to = firstSquare(chess, round * 13, false);
        if (from && to) drag(chess, *from, *to);
        for (int length : {0, 1, 2, 3, 9, 10, 11, 99, 100, 1000}) say(chess, lineOf(length + round));
        change(app, 9 + round, 1 + round % 8, round % 2);
        change(app, 40 + round, 1 + round % 8, 1 - round % 2);
        change(app, 9 + round, 0, 0);
        chess.menu.mnuCheck->trigger();
        chess.menu.mnuWakeUp->trigger();
        if (round == 3) chess.menu.mnuNewCheckers->trigger();
        if (round == 4) chess.menu.mnuNewChess->trigger();
        if (round == 5) chess.menu.mnuClear->trigger();
        if (round == 6) {
            // The host's board comes back reversed, as a saved game.
            QByteArray line = gamefile::boardLine(r.h().model().squares());
            std::reverse(line.begin(), line.end());
            QString why;
            QVERIFY(gamefile::writeWhole(saved, line + "\r\n", &why));
            recs[me]->file = saved;
            chess.menu.mnuOpenGame->trigger();
        }
        QTRY_VERIFY(r.inStep());
        QTRY_COMPARE(int(recs[1 - me]->boxes.size()), boxesBefore + 2);
    }
    // A line far longer than any read, split over many of them.
    r.relay.cut = [&random](const QByteArray& waiting) {
        return qsizetype(1 + random.bounded(int(qMin<qsizetype>(waiting.size(), 5000))));
    };
    const QString huge = lineOf(100000);
    testkit::paste(r.g().chat->txtIn, huge);
    QTest::keyClick(r.g().chat->txtIn, Qt::Key_Return);
    QTRY_VERIFY(r.h().chat->txtOut->Text().endsWith("<Gus>  " + huge));
    QVERIFY(r.inStep());
    // Text beyond Latin-1 goes whole both ways, cut inside its characters.
    QVERIFY(r.hostApp->session.peerTakesUtf8() && r.guestApp->session.peerTakesUtf8());
    const QString wide = QStringLiteral("Gr\u00FC\u00DFe \u265E \U0001F600 ") + lineOf(3000);
    r.guestApp->session.sendChat(wide);
    r.hostApp->session.sendChat(wide);
    QTRY_VERIFY(r.h().chat->txtOut->Text().endsWith("<Gus>  " + wide));
    QTRY_VERIFY(r.g().chat->txtOut->Text().endsWith("<Hank>  " + wide));
    QVERIFY(!r.h().chat->txtOut->Text().contains(framed::InStepLine));
    QCOMPARE(r.hostApp->ToolWindow->lstHist->count(), r.guestApp->ToolWindow->lstHist->count());
}

// Through a router that forwards TCP alone the guest hears no UDP answer, so
// both copies play plain, exactly as with a plain peer: text in Latin-1,
// no board checks, and a game that works.
void tst_FramedSession::tcpAloneGivesPlainPlay()
{
    Relayed r;
    QVERIFY(r.start(false, QString::fromLatin1("H\xE4nk"), QStringLiteral("Gus")));
    QVERIFY(!r.hostApp->session.peerTakesUtf8() && !r.guestApp->session.peerTakesUtf8());
    drag(r.g(), 12, 28);
    QTRY_COMPARE(r.h().codeOf(28), 1);
    say(r.h(), QString::fromLatin1("sch\xF6n 5tavlo-framed"));
    QTRY_VERIFY(r.g().chat->txtOut->Text().endsWith(QString::fromLatin1("<H\xE4nk>  sch\xF6n 5tavlo-framed")));
    drag(r.h(), 52, 36);
    QTRY_COMPARE(r.g().codeOf(36), 1);
    QVERIFY(r.inStep());
    QCOMPARE(Relayed::modeOf(*r.hostApp), framed::Mode::Plain);
    QCOMPARE(Relayed::modeOf(*r.guestApp), framed::Mode::Plain);
}

void tst_FramedSession::textInUtf8OnlyWhenAgreed_data()
{
    QTest::addColumn<bool>("forwardUdp");
    QTest::newRow("framed") << true;
    QTest::newRow("plain") << false;
}

// Nicknames and chat lines beyond Latin-1 arrive whole between two copies
// that agreed on it, and as Latin-1 (with '?' for what it lacks) otherwise;
// each side says once that its peer takes UTF-8.
void tst_FramedSession::textInUtf8OnlyWhenAgreed()
{
    QFETCH(bool, forwardUdp);
    Relayed r;
    const QString wide = QStringLiteral("G\u00FCs \u265E");
    QVERIFY(r.start(forwardUdp, QStringLiteral("Hank"), wide));
    const QString shown = forwardUdp ? wide : QString::fromLatin1("G\xFCs ?");
    QTRY_COMPARE(r.h().game().OpNick, shown);
    for (Tavlo* app : {r.hostApp.get(), r.guestApp.get()}) {
        QCOMPARE(app->session.peerTakesUtf8(), forwardUdp);
        QCOMPARE(r.utf8Said(*app), forwardUdp ? QList<bool>{true} : QList<bool>{});
    }
    // The guest is told when its nickname could not go as typed.
    const QString told = QStringLiteral("Your nickname reaches the other player as");
    QTRY_VERIFY(!r.g().game().OpNick.isEmpty());
    QCOMPARE(r.g().chat->txtOut->Text().contains(told + " \"" + shown + "\""), !forwardUdp);
    QVERIFY(!r.h().chat->txtOut->Text().contains(told));
    r.guestApp->session.sendChat(QStringLiteral("\u265E to f3"));
    QTRY_VERIFY(r.h().chat->txtOut->Text().endsWith(
        ">  " + (forwardUdp ? QStringLiteral("\u265E") : QStringLiteral("?")) + " to f3"));
}

void tst_FramedSession::dropsOntoOneSquareHeal_data()
{
    QTest::addColumn<bool>("childHosts");
    QTest::newRow("host in a child process") << true;
    QTest::newRow("guest in a child process") << false;
}

// Two drops onto one square at once leave a black pawn on one board and a
// white one on the other; within a second the host's board is on both, with
// one line in each log, and the guest heard the short heal sound once and
// no open-game sound. One copy runs in a child process, the other here.
void tst_FramedSession::dropsOntoOneSquareHeal()
{
    QFETCH(bool, childHosts);
    ProcessPair pair;
    QVERIFY(pair.start(childHosts));
    frmChess& mine = pair.mine();
    QTRY_VERIFY_WITH_TIMEOUT(Relayed::framing(*pair.app) && pair.child.mode() == "framed", PeerProcess::AnswerWaitMs);
    // Neither copy runs its event loop around its drop (a sound would).
    mine.menu.mnuPlaySounds->setChecked(false);
    QVERIFY(pair.child.sounds(false));
    // The child drops first, and this copy right after: it stands still
    // while the child's answers are awaited, so it has not read the child's
    // move when it drops, and the child cannot have read its move before.
    const int hostFrom = 52, guestFrom = 12;
    QVERIFY(pair.child.drag(childHosts ? hostFrom : guestFrom, 36));
    QCOMPARE(colourAt(pair.child.board(), 36), childHosts ? 1 : 0);
    drag(mine, childHosts ? guestFrom : hostFrom, 36);
    QCOMPARE(mine.colorOf(36), childHosts ? 0 : 1);
    // The guest's sounds, counted from here.
    std::optional<QSignalSpy> mySounds;
    if (childHosts) {
        mine.menu.mnuPlaySounds->setChecked(true);
        mySounds.emplace(&pair.app->player(), &WavePlayer::Requested);
    } else {
        QVERIFY(pair.child.sounds(true));
    }
    auto guestHeard = [&](int id) { return childHosts ? int(mySounds->count({id})) : pair.child.heard(id); };
    // Each has the other's drop on top: the guest's white pawn lasts until
    // the heal. This copy is read first and does not change while the child
    // answers, so both are as of one moment.
    QTRY_VERIFY_WITH_TIMEOUT(mine.colorOf(36) == (childHosts ? 1 : 0) &&
                                 colourAt(pair.child.board(), 36) == (childHosts ? 0 : 1),
                             PeerProcess::AnswerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pair.myBoard() == pair.child.board(), 1000);
    QCOMPARE(mine.colorOf(36), 0);
    QTRY_COMPARE_WITH_TIMEOUT(countOf(childHosts ? mine.chat->txtOut->Text() : pair.child.log(), framed::InStepLine), 1,
                              PeerProcess::AnswerWaitMs);
    QCOMPARE(countOf(childHosts ? pair.child.log() : mine.chat->txtOut->Text(), framed::InStepLine), 1);
    QTRY_COMPARE_WITH_TIMEOUT(guestHeard(int(Game::HealSound)), 1, PeerProcess::AnswerWaitMs);
    QCOMPARE(guestHeard(103), 0);
    QVERIFY(pair.child.quit());
}

void tst_FramedSession::landingMarkIsNoDisagreement_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("heals");
    QTest::newRow("both speak version 3") << 3 << false;
    QTest::newRow("a guest of version 2 compares every letter") << 2 << true;
}

// A dragged piece's landing mark leaves the empty square it passed black on
// this copy alone. The boards still look alike, so the check that follows
// the move finds them in step: no heal, no line in the log. A peer of an
// older framed form still gets the whole board compared, as it expects.
void tst_FramedSession::landingMarkIsNoDisagreement()
{
    QFETCH(int, version);
    QFETCH(bool, heals);
    testkit::Recorder rec;
    Tavlo app(0);
    testkit::attach(app, rec);
    testkit::RawPeer peer;
    QVERIFY(testkit::hostRawGuest(app, peer, true, version));
    frmChess& chess = *app.Chess.get();
    chess.menu.mnuPlaySounds->setChecked(false);

    const int passed = 37, from = 52, to = 36;
    QCOMPARE(chess.codeOf(passed), 0);
    QCOMPARE(chess.colorOf(passed), 1);
    QByteArray guestBoard = chess.model().letters();
    chess.squ_DragOver(passed, from, {}, 0);
    QCOMPARE(chess.colorOf(passed), 0);
    drag(chess, from, to);
    QTRY_COMPARE(chess.codeOf(to), 1);
    // The guest applies the move; its square 37 stays white.
    guestBoard[to] = guestBoard[from];
    guestBoard[from] = chess.model().letters()[from];
    QVERIFY(guestBoard != chess.model().letters());
    QCOMPARE(framed::shownBoard(guestBoard), framed::shownBoard(chess.model().letters()));

    framed::Decoder frames;
    QList<QByteArray> got;
    auto hostSent = [&](char code) {
        got += frames.feed(peer.take());
        return std::any_of(got.begin(), got.end(), [code](const QByteArray& m) { return m.startsWith(code); });
    };
    QTRY_VERIFY(hostSent('6'));
    const QByteArray guestDigest =
        framed::boardDigest(framed::checksShownBoard(version) ? framed::shownBoard(guestBoard) : guestBoard);
    QCOMPARE(heals, !got.contains("60:1:" + guestDigest));
    peer.send(framed::encode("61:0:" + guestDigest) + framed::encode("0checked"));
    QTRY_VERIFY(chess.chat->txtOut->Text().endsWith("<Raw>  checked"));
    if (heals) QTRY_VERIFY(hostSent('7'));
    QCOMPARE(hostSent('7'), heals);
    QCOMPARE(chess.chat->txtOut->Text().contains(framed::InStepLine), heals);
}

TAVLO_NETWORK_TEST_MAIN(tst_FramedSession)
#include "tst_framedsession.moc"
