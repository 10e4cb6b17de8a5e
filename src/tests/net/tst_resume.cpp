// Two copies keep their game through a lost connection: the host hears its
// guest go at once, the guest only from the silence, and the same guest
// comes back with everything either side did meanwhile; strangers that call
// during the wait are refused. Stopping the wait, a deliberate Quit and a
// peer that cannot come back all end the game as a peer leaving does.

#include "platform/notifier.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/connect/linkstate.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/historylist.h"
#include "wire/framedlink.h"
#include "wire/framedmode.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using testkit::drag;
using testkit::say;

namespace {

const QString LostLine = QString::fromUtf8(framed::LostLine);
const QString BackLine = QString::fromUtf8(framed::BackLine);
const QString LeftBox = QStringLiteral("Gus has left. Do you want to save the game?");

int countOf(const QString& log, const QString& line) { return int(log.count(line)); }

// A pair that frames and has agreed its secret, sounds off.
std::unique_ptr<testkit::Pair> resumablePair()
{
    auto pair = testkit::connectPair();
    if (!pair) return nullptr;
    if (!QTest::qWaitFor([&] { return pair->h().session.resumable() && pair->g().session.resumable(); }))
        return nullptr;
    for (Tavlo* app : {&pair->h(), &pair->g()}) app->Chess->menu.mnuPlaySounds->setChecked(false);
    return pair;
}

// The guest's end of the connection goes without a word: the host hears a
// close at once, the guest nothing at all.
quint16 cutAtTheGuest(testkit::Pair& pair)
{
    pair.g().session.socket().Close();
    return QTest::qWaitFor([&] { return pair.h().session.socket().isListening(); })
               ? pair.h().session.socket().ListeningPort()
               : 0;
}

QStringList historyOf(Tavlo& app) { return app.ToolWindow->lstHist->lines(); }
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

class tst_Resume : public QObject {
    Q_OBJECT
private slots:
    void sameGuestComesBack();
    void stopWaiting_data();
    void stopWaiting();
    void quitSaysGoodbye_data();
    void quitSaysGoodbye();
    void peerThatCannotComeBackLeaves_data();
    void peerThatCannotComeBackLeaves();
};

void tst_Resume::sameGuestComesBack()
{
    auto pair = resumablePair();
    QVERIFY(pair);
    Tavlo &h = pair->h(), &g = pair->g();
    frmChess &hc = *h.Chess.get(), &gc = *g.Chess.get();
    QSignalSpy hostLost(&h.session, &PeerSession::linkLost), guestLost(&g.session, &PeerSession::linkLost);
    QSignalSpy guestBack(&g.session, &PeerSession::linkBack);
    QSignalSpy hostTold(&h.notifier(), &Notifier::Told);
    // What the guest's state line said once it had lost the link.
    QString guestState;
    connect(&g.session, &PeerSession::linkLost, this, [&] { guestState = gc.findChild<LinkState*>()->text()->text(); });
    const int historyBefore = h.ToolWindow->lstHist->count();

    gc.activateWindow();
    QTRY_VERIFY(gc.isActiveWindow() && !hc.isActiveWindow());
    const quint16 port = cutAtTheGuest(*pair);
    QVERIFY(port);
    QVERIFY(h.session.linkDown());
    QCOMPARE(hostLost.count(), 1);
    auto* state = hc.findChild<LinkState*>();
    QVERIFY(state && state->isVisible());
    QCOMPARE(state->text()->text(), QString::fromUtf8("Connection lost \u2014 waiting for Gus to come back\u2026"));
    QVERIFY(hc.chat->txtOut->Text().endsWith(LostLine));
    QVERIFY(!g.session.linkDown());
    // The host's player, looking at the other window, is told.
    QCOMPARE(hostTold.value(0).value(0).toString(), LostLine);

    // Both play on: the host knows the link is down, the guest sends into
    // a connection that is no more.
    drag(hc, 52, 36);
    say(hc, "host meanwhile");
    drag(gc, 12, 28);
    say(gc, "guest meanwhile");

    // Strangers calling at the game's port are closed, and the host waits on.
    // One that asks is answered (the answer tells it nothing of the secret),
    // and then has to prove itself like any other.
    const QByteArray question = framed::encode("8q" + QByteArray(2 * framed::NonceBytes, 'a'));
    const QByteArray guess = framed::encode("8p" + QByteArray(64, '0') + ":0");
    const QList<std::pair<QByteArray, bool>> strangers = {
        {"2Eve", false},                  // a plain guest's nickname
        {guess, false},                   // a proof without a question
        {framed::encode("15236"), false}, // a move without the handshake
        {question + guess, true},         // a question, then a guess
        {question, true},                 // a question, then silence
        {QByteArray(), false},            // nothing at all
    };
    for (const auto& [said, answered] : strangers) {
        testkit::RawPeer stranger;
        QVERIFY(stranger.connectTo(port));
        if (!said.isEmpty()) stranger.send(said);
        QTRY_VERIFY_WITH_TIMEOUT(stranger.socket()->state() == QAbstractSocket::UnconnectedState,
                                 framed::ProveMs + 2000);
        const QList<QByteArray> heard = framed::Decoder().feed(stranger.take());
        QCOMPARE(heard.size(), answered ? 1 : 0);
        if (answered) QVERIFY(heard[0].startsWith("8a"));
        QVERIFY(h.session.linkDown());
    }
    QCOMPARE(h.Chess->game().OpNick, QStringLiteral("Gus"));

    gc.activateWindow();
    QTRY_VERIFY(!hc.isActiveWindow());
    // The guest hears the silence, redials and is taken back.
    QTRY_VERIFY_WITH_TIMEOUT(guestBack.count() == 1, framed::SilenceMs + 4 * framed::RedialMs);
    QCOMPARE(guestLost.count(), 1);
    QCOMPARE(guestState, QString::fromUtf8("Connection lost \u2014 calling Hank again\u2026"));
    QTRY_VERIFY(!h.session.linkDown() && !state->isVisible());
    QVERIFY(hostTold.contains({BackLine}));
    QTRY_VERIFY(hc.model().letters() == gc.model().letters());
    QCOMPARE(hc.codeOf(36), 1);
    QCOMPARE(hc.codeOf(28), 1);
    QTRY_VERIFY(countOf(hc.chat->txtOut->Text(), "<Gus>  guest meanwhile") == 1 &&
                countOf(gc.chat->txtOut->Text(), "<Hank>  host meanwhile") == 1);
    for (frmChess* c : {&hc, &gc}) {
        QCOMPARE(countOf(c->chat->txtOut->Text(), LostLine), 1);
        QCOMPARE(countOf(c->chat->txtOut->Text(), BackLine), 1);
    }
    // Each copy lists the moves in the order it applied them: its own
    // first, then the one made meanwhile on the other side.
    QTRY_COMPARE(sorted(historyOf(h)), sorted(historyOf(g)));
    const QStringList history = historyOf(h);
    QCOMPARE(history.size(), historyBefore + 2);
    QCOMPARE(QSet<QString>(history.cbegin(), history.cend()).size(), history.size());
    // The heartbeats say what was read: nothing waits to go again.
    QTRY_VERIFY(h.session.keptForPeer() == 0 && g.session.keptForPeer() == 0);
    // And the game goes on.
    drag(gc, 11, 27);
    QTRY_COMPARE(hc.codeOf(27), 1);
    QVERIFY(pair->hostRec.boxes.isEmpty() && pair->guestRec.boxes.isEmpty());
}

void tst_Resume::stopWaiting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the state line's button") << "button";
    QTest::newRow("Quit") << "quit";
    QTest::newRow("the wait runs out") << "time";
}

// A player who waits no longer, or a peer that does not come back in time:
// the save is offered, as when the peer leaves.
void tst_Resume::stopWaiting()
{
    QFETCH(QString, how);
    auto pair = resumablePair();
    QVERIFY(pair);
    frmChess& hc = *pair->h().Chess.get();
    if (how == "time") pair->h().session.resumeWaitMs = 500;
    QVERIFY(cutAtTheGuest(*pair));
    auto* state = hc.findChild<LinkState*>();
    QVERIFY(state && state->isVisible());
    if (how == "quit")
        hc.menu.mnuQuit->trigger();
    else if (how == "button")
        state->stopButton()->click();
    QTRY_VERIFY(pair->hostRec.ended);
    QCOMPARE(pair->hostRec.boxes.size(), 1);
    QCOMPARE(pair->hostRec.boxes[0].prompt, LeftBox);
}

void tst_Resume::quitSaysGoodbye_data()
{
    QTest::addColumn<bool>("hostQuits");
    QTest::newRow("the guest quits") << false;
    QTest::newRow("the host quits") << true;
}

// The other side ends at once, and never waits.
void tst_Resume::quitSaysGoodbye()
{
    QFETCH(bool, hostQuits);
    auto pair = resumablePair();
    QVERIFY(pair);
    Tavlo& quitter = hostQuits ? pair->h() : pair->g();
    Tavlo& other = hostQuits ? pair->g() : pair->h();
    testkit::Recorder& otherRec = hostQuits ? pair->guestRec : pair->hostRec;
    QSignalSpy lost(&other.session, &PeerSession::linkLost);
    quitter.Chess->menu.mnuQuit->trigger();
    QTRY_VERIFY(otherRec.ended);
    QCOMPARE(lost.count(), 0);
    QCOMPARE(otherRec.boxes.size(), 1);
    QCOMPARE(otherRec.boxes[0].prompt,
             (hostQuits ? QStringLiteral("Hank") : QStringLiteral("Gus")) + " has left. Do you want to save the game?");
}

void tst_Resume::peerThatCannotComeBackLeaves_data()
{
    QTest::addColumn<bool>("framed");
    QTest::newRow("a plain peer") << false;
    QTest::newRow("a framed peer that agreed no secret") << true;
}

// Without a secret agreed there is no coming back: a dropped link is the
// peer leaving, at once, and nothing of the link's own reaches the peer.
void tst_Resume::peerThatCannotComeBackLeaves()
{
    QFETCH(bool, framed);
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    testkit::RawPeer raw;
    QVERIFY(testkit::hostRawGuest(app, raw, framed));
    app.Chess->menu.mnuPlaySounds->setChecked(false);
    QSignalSpy lost(&app.session, &PeerSession::linkLost);
    say(*app.Chess.get(), "still here?");
    const QByteArray line = "0still here?";
    const QByteArray expected = framed ? framed::encode(line) : line;
    QByteArray got;
    QTRY_VERIFY((got += raw.take()).contains(expected));
    QVERIFY(!app.session.resumable());
    raw.socket()->abort();
    QTRY_VERIFY(rec.ended);
    QCOMPARE(lost.count(), 0);
    QCOMPARE(rec.boxes.value(0).prompt, QStringLiteral("Raw has left. Do you want to save the game?"));
    // Everything the peer was sent is the chat line (and the boards' check, framed).
    QVERIFY2(!got.contains(framed ? QByteArray(":8") : QByteArray("8")), got.constData());
}

TAVLO_NETWORK_TEST_MAIN(tst_Resume)
#include "tst_resume.moc"
