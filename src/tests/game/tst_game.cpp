// Two games joined by their messages, with no window and no socket: what one
// player does reaches the other game as the protocol writes it, and both
// games end up alike. Needs Qt Core alone.

#include "game/game.h"
#include "game/peerlink.h"
#include "twogames.h"

#include <QSignalSpy>
#include <QTest>

class tst_Game : public QObject {
    Q_OBJECT
private slots:
    void aWholeGame();
    void refusedDropSendsNothing();
    void clock();
};

void tst_Game::aWholeGame()
{
    Table t;
    Game& h = t.host.game;
    Game& g = t.guest.game;

    QVERIFY(h.drop(52, 36));
    QVERIFY(t.alike());
    QCOMPARE(g.board().codeOf(36), 1);
    QCOMPARE(h.board().turn(), Side::Peer);
    QCOMPARE(g.board().turn(), Side::Local);
    QCOMPARE(t.guest.notices.last(), QStringLiteral("Hank: E7 - E5"));
    QCOMPARE(t.guest.sounds.last(), Sound::Move);

    QVERIFY(g.drop(11, 27));
    // The white pawn takes by hand: the black one goes, then the move.
    h.OldPiece = h.oldPieceOf(27);
    h.trash(27);
    QVERIFY(h.drop(36, 27));
    QVERIFY(t.alike());
    // A pawn crowned by hand on the peer's side.
    g.OldPiece = g.oldPieceOf(8);
    g.changeSquare(8, 6, false);
    QVERIFY(t.alike());
    QCOMPARE(t.host.history, t.guest.history);
    QCOMPARE(t.host.history,
             (QStringList{"Hank: E7 - E5 (white pawn)", "Gus: D2 - D4 (black pawn)", "Hank: trashed D4 (black pawn)",
                          "Hank: E5 - D4 (white pawn)", "Gus: A2 (black pawn to black queen)"}));

    h.say(QStringLiteral("0-0 next"));
    QCOMPARE(t.host.log.last(), QStringLiteral("<Hank>  0-0 next"));
    QCOMPARE(t.guest.log.last(), QStringLiteral("<Hank>  0-0 next"));
    g.announce(protocol::Word::IWin);
    QCOMPARE(t.host.announced.last(), QStringLiteral("Gus wins!"));
    QCOMPARE(t.host.sounds.last(), Sound::Win);

    g.passTurn();
    QCOMPARE(h.board().turn(), Side::Local);
    h.newGame(Game::Kind::Checkers);
    QVERIFY(t.alike());
    QVERIFY(t.host.history.isEmpty() && t.guest.history.isEmpty());
    QCOMPARE(g.board().codeOf(1), 7);

    // A saved position opened on one side stands on both.
    BoardModel saved;
    saved.place(20, 8, true);
    h.openBoard(saved.squares(), saved.letters());
    QVERIFY(t.alike());
    QCOMPARE(g.board().codeOf(20), 8);
    h.clear();
    QVERIFY(t.alike());
    for (int i = 0; i < 64; ++i) QVERIFY(!g.board().whiteAt(i));
    QCOMPARE(t.guest.sounds.last(), Sound::NewGame);
}

void tst_Game::refusedDropSendsNothing()
{
    Table t;
    QVERIFY(!t.host.game.drop(52, 60)); // the king stands there
    QVERIFY(t.host.link.sent.isEmpty());
    QVERIFY(t.host.history.isEmpty());
    QCOMPARE(t.host.game.board().turn(), Side::Local);
}

void tst_Game::clock()
{
    Table t;
    Game& h = t.host.game;
    QSignalSpy shown(&h, &Game::clockChanged);
    h.ClockSec = 59, h.ClockMin = 59, h.ClockHour = 9;
    h.tick();
    QCOMPARE(shown.takeFirst().at(0).toString(), QStringLiteral("10:00:00"));
    // Each copy counts for itself: nothing is sent, and a new game starts it afresh.
    QVERIFY(t.host.link.sent.isEmpty());
    t.guest.game.newGame(Game::Kind::Chess);
    QCOMPARE(h.clockText(), QStringLiteral("00:00:00"));
}

QTEST_GUILESS_MAIN(tst_Game)
#include "tst_game.moc"
