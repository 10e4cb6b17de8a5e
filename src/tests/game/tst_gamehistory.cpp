// What a game keeps of itself: every line with the board after it, in
// stretches that loads, new games and clears begin; and the newest line
// taken back, on both games, through the bytes of the protocol. Two games
// play each other with no window and no socket. Needs Qt Core alone.

#include "game/game.h"
#include "game/peerlink.h"
#include "twogames.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray lettersOf(const QList<protocol::Square>& squares) { return protocol::lettersFor(squares); }

// The pieces alone: a board load leaves an empty square's colour as it was,
// on both games alike.
QByteArray piecesOf(const QByteArray& letters)
{
    QByteArray out = letters;
    for (char& ch : out)
        if (protocol::squareOf(ch)->code == 0) ch = '.';
    return out;
}

// One act, as the table writes it: who ("h" or "g"), then "m 52 36" a
// move, "t 27" a removal, "c 8 6 w" a change, "load", "clear" or "new".
void play(Table& t, const QString& act)
{
    const QStringList w = act.split(' ');
    Game& g = w.at(0) == "h" ? t.host.game : t.guest.game;
    const QString& what = w.at(1);
    if (what == "m") {
        QVERIFY(g.drop(w.at(2).toInt(), w.at(3).toInt()));
    } else if (what == "t") {
        g.OldPiece = g.oldPieceOf(w.at(2).toInt());
        g.trash(w.at(2).toInt());
    } else if (what == "c") {
        g.OldPiece = g.oldPieceOf(w.at(2).toInt());
        g.changeSquare(w.at(2).toInt(), w.at(3).toInt(), w.at(4) == "w");
    } else if (what == "load") {
        BoardModel saved;
        saved.place(20, 8, true);
        saved.place(43, 5, false);
        g.openBoard(saved.squares(), saved.letters());
    } else if (what == "clear") {
        g.clear();
    } else if (what == "new") {
        g.newGame(Game::Kind::Chess);
    }
}

} // namespace

class tst_GameHistory : public QObject {
    Q_OBJECT
private slots:
    void stops_data();
    void stops();
    void takeBack_data();
    void takeBack();
    void takeBackStopsAtTheStretch();
    void cap();
};

void tst_GameHistory::stops_data()
{
    QTest::addColumn<QStringList>("acts");
    QTest::newRow("moves") << QStringList{"h m 52 36", "g m 11 27", "h m 36 29"};
    QTest::newRow("removal and change") << QStringList{"h t 8", "g c 1 6 b", "h m 52 36", "g t 60"};
    QTest::newRow("a load in the middle") << QStringList{"h m 52 36", "g m 11 27", "g load", "h m 20 21", "g t 43"};
    QTest::newRow("clear, then a change") << QStringList{"h m 52 36", "h clear", "g c 0 5 w"};
    QTest::newRow("a new game") << QStringList{"h m 52 36", "g m 11 27", "h new", "g m 12 28"};
    QTest::newRow("a load first") << QStringList{"h load", "g m 20 12"};
}

// Every stop, oldest to newest and back, holds the board as it stood after
// its act, on both games alike; lines count from their game's start.
void tst_GameHistory::stops()
{
    QFETCH(QStringList, acts);
    Table t;
    struct Expected {
        bool line;
        QByteArray board;
        qint64 number;
    };
    QList<Expected> expected{{false, t.host.game.board().letters(), 0}};
    qint64 inGame = 0;
    for (const QString& act : acts) {
        play(t, act);
        QCOMPARE(t.guest.game.board().letters(), t.host.game.board().letters());
        const bool setUp = act.endsWith("load") || act.endsWith("clear") || act.endsWith("new");
        if (act.endsWith("new")) inGame = 0;
        if (!setUp) ++inGame;
        expected << Expected{!setUp, t.host.game.board().letters(), inGame};
    }
    for (Seat* p : {&t.host, &t.guest}) {
        const History& h = p->game.history();
        QCOMPARE(h.newest() - h.oldest() + 1, qint64(expected.size()));
        QStringList lines;
        // Back from the live board, then forward again.
        for (qint64 n = h.newest(); n >= h.oldest(); --n) {
            const Expected& e = expected.at(n - h.oldest());
            QCOMPARE(h.at(n).isLine(), e.line);
            QCOMPARE(lettersOf(h.at(n).board()), e.board);
            QCOMPARE(h.at(n).number(), e.number);
        }
        for (qint64 n = h.oldest(); n <= h.newest(); ++n)
            if (h.at(n).isLine() && h.inLiveGame(n)) lines << h.at(n).line;
        // The lines of the live game are the list's.
        QCOMPARE(lines, p->history);
        QCOMPARE(h.linesOfGame(h.newest()), qint64(p->history.size()));
    }
    QCOMPARE(t.host.game.history().lastLine(), t.guest.game.history().lastLine());
}

void tst_GameHistory::takeBack_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("words");
    QTest::newRow("own move") << "h m 52 36"
                              << "E7 - E5";
    QTest::newRow("the peer's move") << "g m 11 27"
                                     << "D2 - D4";
    QTest::newRow("removal") << "g t 8"
                             << "trashed A2 (black pawn)";
    QTest::newRow("change") << "h c 1 6 w"
                            << "B1 (black knight to white queen)";
}

// The board before the newest line on both games, whoever made it; the
// board goes as a board load and a chat line says what was taken back; the
// line is gone from both histories, and no new one came.
void tst_GameHistory::takeBack()
{
    QFETCH(QString, act);
    QFETCH(QString, words);
    Table t;
    play(t, "g m 12 28");
    const QByteArray before = t.host.game.board().letters();
    const QStringList listBefore = t.host.history;
    play(t, act);
    QVERIFY(t.host.game.board().letters() != before);
    t.host.link.sent.clear();
    QSignalSpy guestLines(&t.guest.game, &Game::historyLine);

    QVERIFY(t.host.game.takeBack());
    QCOMPARE(piecesOf(t.host.game.board().letters()), piecesOf(before));
    QCOMPARE(t.guest.game.board().letters(), t.host.game.board().letters());
    const QString chat = "Hank took back " + words;
    QCOMPARE(t.host.link.sent, (QList<QByteArray>{protocol::boardLoad(before), protocol::chatLine(chat)}));
    QCOMPARE(t.host.log.last(), "<Hank>  " + chat);
    QCOMPARE(t.guest.log.last(), "<Hank>  " + chat);
    for (Seat* p : {&t.host, &t.guest}) {
        QCOMPARE(p->history, listBefore);
        QCOMPARE(p->game.history().lastLine(), listBefore.last());
        QCOMPARE(lettersOf(p->game.history().at(p->game.history().newest()).board()), before);
    }
    QCOMPARE(guestLines.size(), 0);
}

// Take back after take back down to the stretch's start, then nothing more:
// nothing sent, the board as it is.
void tst_GameHistory::takeBackStopsAtTheStretch()
{
    Table t;
    play(t, "h m 52 36");
    play(t, "g load");
    const QByteArray loaded = t.host.game.board().letters();
    play(t, "h m 20 21");
    play(t, "g t 43");
    QVERIFY(t.guest.game.history().canTakeBack());
    QVERIFY(t.guest.game.takeBack());
    QVERIFY(t.host.game.takeBack());
    QCOMPARE(piecesOf(t.host.game.board().letters()), piecesOf(loaded));
    QCOMPARE(t.guest.game.board().letters(), t.host.game.board().letters());
    QCOMPARE(t.host.history, QStringList{"Hank: E7 - E5 (white pawn)"});
    QCOMPARE(t.guest.history, t.host.history);
    t.host.link.sent.clear();
    QVERIFY(!t.host.game.history().canTakeBack());
    QVERIFY(!t.guest.game.history().canTakeBack());
    QVERIFY(!t.host.game.takeBack());
    QVERIFY(t.host.link.sent.isEmpty());
    QCOMPARE(piecesOf(t.host.game.board().letters()), piecesOf(loaded));
}

// A flood keeps the newest stops only; the oldest kept is where looking back
// starts from, and lines keep their numbers in their game.
void tst_GameHistory::cap()
{
    History h;
    BoardModel board;
    h.startStretch(History::Start::First, board);
    const qint64 lines = History::Kept + 10;
    for (qint64 k = 1; k <= lines; ++k) {
        board.place(int(k % 64), 1, k % 2 == 0);
        h.add(QStringLiteral("x: trashed A1 (nothing)"), 3, 20, board);
    }
    QCOMPARE(h.newest() - h.oldest() + 1, History::Kept);
    QVERIFY(!h.at(h.oldest()).isLine());
    QCOMPARE(h.at(h.newest()).number(), lines);
    QCOMPARE(h.at(h.oldest()).number(), lines - History::Kept + 1);
    QCOMPARE(h.linesOfGame(h.newest()), lines);
    // Loads alone are capped too.
    for (qint64 k = 0; k < History::Kept; ++k) h.startStretch(History::Start::Loaded, board);
    QCOMPARE(h.newest() - h.oldest() + 1, History::Kept);
    QVERIFY(!h.canTakeBack());
}

QTEST_GUILESS_MAIN(tst_GameHistory)
#include "tst_gamehistory.moc"
