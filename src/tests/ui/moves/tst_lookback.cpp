// Looking back through a game on the main window's board: the Alt keys, the
// caption, a click on a history line, a board that takes nothing while it
// shows the past, the live game going on underneath; and Take Back Move
// against a plain peer that sees the exact bytes.

#include "platform/caption.h"
#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/keyboardplay.h"
#include "ui/moves/lookback.h"

#include <QAction>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

QList<QImage> drawn(const frmChess& c)
{
    QList<QImage> out;
    for (int i = 0; i < 64; ++i) out << c.view->square(i)->image();
    return out;
}

void alt(frmChess& c, Qt::Key key) { QTest::keyClick(c.chat->txtIn, key, Qt::AltModifier); }

bool activate(frmChess& c)
{
    c.show();
    c.activateWindow();
    return QTest::qWaitForWindowActive(&c);
}

HistoryList& listOf(Tavlo& app) { return *app.ToolWindow.get()->lstHist; }

// The peer has taken in everything sent before: a chat line sent behind it
// has arrived.
bool settled(Tavlo& from, Tavlo& to, const QString& word)
{
    from.game.say(word);
    return QTest::qWaitFor([&] { return to.Chess.get()->chat->txtOut->Text().endsWith(word); }, 5000);
}

} // namespace

class tst_LookBack : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stepAndClick();
    void liveGameGoesOnUnderneath();
    void takeBackToAPlainPeer();

private:
    std::unique_ptr<testkit::Pair> pair;
};

void tst_LookBack::init()
{
    if (QByteArray(QTest::currentTestFunction()) == "takeBackToAPlainPeer") return;
    pair = testkit::connectPair();
    QVERIFY(pair);
    pair->h().Chess.get()->menu.mnuPlaySounds->setChecked(false);
    pair->g().Chess.get()->menu.mnuPlaySounds->setChecked(false);
}

void tst_LookBack::cleanup() { pair.reset(); }

// Four lines (moves, a removal, a change), then back and forth over them:
// each stop shows the board as it stood, says where it is in the caption and
// selects its line; a drag, a right click and a key move nothing there and
// send nothing.
void tst_LookBack::stepAndClick()
{
    Tavlo& h = pair->h();
    Tavlo& g = pair->g();
    frmChess& hc = *h.Chess.get();
    QVERIFY(activate(hc));
    QList<QList<QImage>> stops{drawn(hc)};
    testkit::drag(hc, 52, 36);
    stops << drawn(hc);
    g.Chess.get()->squ_DragDrop(28, 12, QPoint());
    QTRY_COMPARE(listOf(h).count(), 2);
    stops << drawn(hc);
    QVERIFY(testkit::removePiece(h, 8));
    stops << drawn(hc);
    h.game.OldPiece = h.game.oldPieceOf(1);
    h.game.changeSquare(1, 6, true);
    stops << drawn(hc);
    QCOMPARE(listOf(h).count(), 4);
    QTRY_COMPARE(listOf(g).count(), 4);
    QVERIFY(activate(hc));
    const QString base = caption::of(&hc);

    const struct {
        Qt::Key key;
        int stop; // 4: the live game
        const char* suffix;
    } steps[] = {
        {Qt::Key_Left, 3, " — move 3 of 4"},
        {Qt::Key_Left, 2, " — move 2 of 4"},
        {Qt::Key_Right, 3, " — move 3 of 4"},
        {Qt::Key_Home, 0, " — set-up after move 0 of 4"},
        {Qt::Key_Left, 0, " — set-up after move 0 of 4"},
        {Qt::Key_Right, 1, " — move 1 of 4"},
        {Qt::Key_End, 4, ""},
        {Qt::Key_Right, 4, ""},
        {Qt::Key_Left, 3, " — move 3 of 4"},
        {Qt::Key_Right, 4, ""},
    };
    for (const auto& s : steps) {
        alt(hc, s.key);
        QCOMPARE(caption::of(&hc), base + QString::fromUtf8(s.suffix));
        QCOMPARE(hc.lookBack->active(), s.stop < 4);
        QCOMPARE(drawn(hc), stops.at(s.stop));
        if (s.stop > 0) QCOMPARE(listOf(h).currentRow(), s.stop - 1);
    }

    // A click on the second line shows the board after it.
    HistoryList& list = listOf(h);
    const QPoint second = list.visualRect(list.model()->index(1, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QVERIFY(hc.lookBack->active());
    QVERIFY(caption::of(&hc).endsWith(QString::fromUtf8(" — move 2 of 4")));
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(drawn(hc), stops.at(2));

    // Nothing the player does to the board counts while it shows the past.
    QVERIFY(activate(hc));
    const QList<QPair<int, int>> live = testkit::boardOf(h);
    testkit::drag(hc, 51, 35);
    QTest::mousePress(hc.view->widget(), Qt::RightButton, {}, testkit::squareRect(hc, 51).center());
    QVERIFY(!h.Change.loaded());
    hc.keyboard->setFocus();
    QTest::keyClick(hc.keyboard, Qt::Key_Space);
    QCOMPARE(hc.keyboard->held(), -1);
    QCOMPARE(testkit::boardOf(h), live);
    QCOMPARE(drawn(hc), stops.at(2));
    QVERIFY(settled(h, g, "nothing else"));
    QCOMPARE(testkit::boardOf(g), live);
    QCOMPARE(listOf(h).count(), 4);
    QCOMPARE(listOf(g).count(), 4);
    for (QAction* a : {hc.lookBack->takeBackAction(), hc.menu.mnuNewChess, hc.menu.mnuClear, hc.menu.mnuOpenGame})
        QVERIFY(!a->isEnabled());

    // A double click goes back to the live game.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    QVERIFY(!hc.lookBack->active());
    QVERIFY(!caption::of(&hc).contains(QString::fromUtf8(" — ")));
    QCOMPARE(drawn(hc), stops.at(4));
    QCOMPARE(listOf(h).currentRow(), 3);
    for (QAction* a : {hc.lookBack->takeBackAction(), hc.menu.mnuNewChess, hc.menu.mnuClear, hc.menu.mnuOpenGame})
        QVERIFY(a->isEnabled());
}

// The peer's move, chat line and board load reach the live game while the
// player looks back: applied and heard, the move counted, the past board
// left on show until Alt+End.
void tst_LookBack::liveGameGoesOnUnderneath()
{
    Tavlo& h = pair->h();
    Tavlo& g = pair->g();
    frmChess& gc = *g.Chess.get();
    h.Chess.get()->squ_DragDrop(36, 52, QPoint());
    h.Chess.get()->squ_DragDrop(35, 51, QPoint());
    QTRY_COMPARE(listOf(g).count(), 2);
    QVERIFY(activate(gc));
    alt(gc, Qt::Key_Left);
    QVERIFY(caption::of(&gc).endsWith(QString::fromUtf8(" — move 1 of 2")));
    const QList<QImage> past = drawn(gc);
    gc.menu.mnuPlaySounds->setChecked(true);
    QSignalSpy sounds(&g.player(), &WavePlayer::Requested);

    h.Chess.get()->squ_DragDrop(34, 50, QPoint());
    QTRY_COMPARE(gc.codeOf(34), 1);
    QTRY_VERIFY(caption::of(&gc).endsWith(QString::fromUtf8(" — move 1 of 3")));
    QCOMPARE(sounds.size(), 1);
    QCOMPARE(sounds.at(0).at(0).toInt(), int(Sound::Move));
    QTRY_COMPARE(listOf(g).currentRow(), 0);
    QCOMPARE(listOf(g).count(), 3);
    QCOMPARE(drawn(gc), past);

    h.game.say(QStringLiteral("look"));
    QTRY_VERIFY(gc.chat->txtOut->Text().endsWith("<Hank>  look"));
    QTRY_COMPARE(sounds.size(), 2);
    QCOMPARE(sounds.at(1).at(0).toInt(), int(Sound::Chat));

    BoardModel saved;
    saved.place(20, 8, true);
    h.game.openBoard(saved.squares(), saved.letters());
    QTRY_COMPARE(gc.codeOf(20), 8);
    QTRY_COMPARE(sounds.size(), 3);
    QCOMPARE(sounds.at(2).at(0).toInt(), int(Sound::NewGame));
    QVERIFY(gc.lookBack->active());
    QVERIFY(caption::of(&gc).endsWith(QString::fromUtf8(" — move 1 of 3")));
    QCOMPARE(drawn(gc), past);

    // The host's own moves made its window the active one, as a player's do.
    QVERIFY(activate(gc));
    alt(gc, Qt::Key_End);
    QVERIFY(!gc.lookBack->active());
    QVERIFY(!caption::of(&gc).contains(QString::fromUtf8(" — ")));
    QVERIFY(drawn(gc) != past);
    // One step back from the load: the board after the third move.
    alt(gc, Qt::Key_Left);
    QVERIFY(caption::of(&gc).endsWith(QString::fromUtf8(" — move 3 of 3")));
    QCOMPARE(listOf(g).currentRow(), 2);
}

// Take Back Move against a peer that knows the plain protocol alone: it
// reads the board as a board load and the chat line, each written on its
// own, and nothing else; each take back reaches one line further, whoever
// made it, down to the start, where the item is disabled.
void tst_LookBack::takeBackToAPlainPeer()
{
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& chess = *link.chess;
    QVERIFY(activate(chess));
    BoardModel expected;
    expected.setUpChess();
    const QByteArray start = expected.letters();
    link.peer.send("15236");
    QTRY_COMPARE(chess.codeOf(36), 1);
    expected.move(52, 36);
    const QByteArray afterHank = expected.letters();
    testkit::drag(chess, 12, 28);
    QCOMPARE(link.sentSoFar(), QByteArray("11228"));
    QCOMPARE(listOf(*link.app).count(), 2);

    QTcpSocket* socket = link.app->session.socket().findChild<QTcpSocket*>();
    QVERIFY(socket);
    const struct {
        QByteArray board;
        const char* chat;
        int linesLeft;
    } takes[] = {{afterHank, "Gus took back E2 - E4", 1}, {start, "Gus took back E7 - E5", 0}};
    for (const auto& t : takes) {
        QVERIFY(chess.lookBack->takeBackAction()->isEnabled());
        QSignalSpy writes(socket, &QTcpSocket::bytesWritten);
        QTest::keyClick(chess.chat->txtIn, Qt::Key_T, Qt::ControlModifier);
        const QByteArray load = protocol::boardLoad(t.board);
        const QByteArray chat = protocol::chatLine(QString::fromLatin1(t.chat));
        QCOMPARE(link.sentSoFar(), load + chat);
        QCOMPARE(writes.size(), 3); // the load, the chat line, the test's own marker
        QCOMPARE(writes.at(0).at(0).toLongLong(), qint64(load.size()));
        QCOMPARE(writes.at(1).at(0).toLongLong(), qint64(chat.size()));
        QCOMPARE(listOf(*link.app).count(), t.linesLeft);
        QVERIFY(chess.chat->txtOut->Text().endsWith(QStringLiteral("<Gus>  ") + t.chat));
    }
    QCOMPARE(chess.codeOf(52), 1);
    QCOMPARE(chess.codeOf(12), 1);
    QVERIFY(!chess.lookBack->takeBackAction()->isEnabled());
    QTest::keyClick(chess.chat->txtIn, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(link.sentSoFar(), QByteArray());
}

TAVLO_NETWORK_TEST_MAIN(tst_LookBack)
#include "tst_lookback.moc"
