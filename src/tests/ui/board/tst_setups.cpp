// New chess game, new checkers game and Clear Board, on both boards at once:
// the positions, the history, the clock and the turn marker.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/waveplayer.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {
using Board = QList<QPair<int, int>>;

Board chessPosition()
{
    Board b(64, {0, 0});
    const int back[8] = {2, 4, 3, 6, 5, 3, 4, 2};
    for (int k = 0; k < 8; ++k) {
        b[k] = {back[k], 0};
        b[8 + k] = {1, 0};
        b[48 + k] = {1, 1};
        b[56 + k] = {back[k], 1};
    }
    return b;
}

Board checkersPosition()
{
    Board b(64, {0, 0});
    for (int start : {1, 8, 17})
        for (int k = 0; k < 8; k += 2) b[start + k] = {7, 0};
    for (int start : {40, 49, 56})
        for (int k = 0; k < 8; k += 2) b[start + k] = {7, 1};
    return b;
}

// Codes only: an empty square keeps whatever fore colour it had.
QList<int> codes(const Board& b)
{
    QList<int> c;
    for (const auto& sq : b) c << sq.first;
    return c;
}
} // namespace

// The menu item the player chooses.
using Handler = QAction* MainMenu::*;
Q_DECLARE_METATYPE(Handler)

class tst_Setups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setUps_data();
    void setUps();

private:
    std::unique_ptr<testkit::Pair> pair;
};

void tst_Setups::initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-sound"); }

void tst_Setups::init()
{
    pair = testkit::connectPair();
    QVERIFY(pair);
}

void tst_Setups::cleanup() { pair.reset(); }

void tst_Setups::setUps_data()
{
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<bool>("newGame");
    QTest::addColumn<Board>("position");
    QTest::newRow("chess") << &MainMenu::mnuNewChess << true << chessPosition();
    QTest::newRow("checkers") << &MainMenu::mnuNewCheckers << true << checkersPosition();
    QTest::newRow("clear") << &MainMenu::mnuClear << false << Board(64, {0, 0});
}

void tst_Setups::setUps()
{
    QFETCH(Handler, handler);
    QFETCH(bool, newGame);
    QFETCH(Board, position);
    Tavlo& h = pair->h();
    Tavlo& g = pair->g();
    frmChess& hc = *h.Chess.get();
    frmChess& gc = *g.Chess.get();

    // Mid-game: a few moves and a piece on a square that starts empty in
    // both games; the host has handed the turn over.
    hc.squ_DragDrop(36, 52, QPoint());
    hc.squ_DragDrop(27, 11, QPoint()); // a black pawn moved by the host
    QTRY_COMPARE(testkit::boardOf(g), testkit::boardOf(h));
    QTRY_COMPARE(g.ToolWindow.get()->lstHist->count(), 2);
    h.board.setTurn(Side::Peer);
    for (Tavlo* a : {&h, &g}) {
        frmChess& c = *a->Chess.get();
        c.game().onesec.stop();
        c.game().ClockHour = 1, c.game().ClockMin = 2, c.game().ClockSec = 3;
    }
    const bool hostTurn = h.ToolWindow.get()->lblNick->font().bold();
    const bool guestTurn = g.ToolWindow.get()->lblNick->font().bold();

    QSignalSpy hostSounds(&h.player(), &WavePlayer::Requested);
    QSignalSpy guestSounds(&g.player(), &WavePlayer::Requested);
    (hc.menu.*handler)->trigger();

    // Both boards, no stray piece.
    QCOMPARE(codes(testkit::boardOf(h)), codes(position));
    QTRY_COMPARE(codes(testkit::boardOf(g)), codes(position));
    for (int i = 0; i < 64; ++i) {
        if (position[i].first == 0 && newGame) continue;
        QCOMPARE(hc.colorOf(i), position[i].second);
        QCOMPARE(gc.colorOf(i), position[i].second);
    }
    if (!newGame)
        for (int i = 0; i < 64; ++i) QCOMPARE(gc.game().PieceColorName(i), QString("black "));
    QCOMPARE(hostSounds.size(), 1);
    QCOMPARE(hostSounds.at(0).at(0).toInt(), 103);
    QTRY_COMPARE(guestSounds.size(), 1);
    QCOMPARE(guestSounds.at(0).at(0).toInt(), 103);

    for (Tavlo* a : {&h, &g}) {
        frmChess& c = *a->Chess.get();
        // New games start the history and the clock afresh; clearing keeps both.
        QCOMPARE(a->ToolWindow.get()->lstHist->count(), newGame ? 0 : 2);
        c.game().tick();
        QCOMPARE(a->ToolWindow.get()->lblTime->text(), QString(newGame ? "00:00:01" : "01:02:04"));
    }
    // The turn marker stays where it was.
    QCOMPARE(h.ToolWindow.get()->lblNick->font().bold(), hostTurn);
    QCOMPARE(g.ToolWindow.get()->lblNick->font().bold(), guestTurn);
}

QTEST_MAIN(tst_Setups)
#include "tst_setups.moc"
