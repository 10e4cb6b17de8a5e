// The board model alone, with Qt Core only: the rules both copies apply
// alike, whatever draws the board.

#include "game/boardmodel.h"

#include <QSignalSpy>
#include <QTest>

class tst_BoardModel : public QObject {
    Q_OBJECT
private slots:
    void openingPosition();
    void moves_data();
    void moves();
    void emptySquaresKeepTheirColour();
    void saysWhatChanged();
};

void tst_BoardModel::openingPosition()
{
    BoardModel board;
    // Before any set-up: empty, light squares black, dark ones white.
    QCOMPARE(board.letters(), QByteArray("dndndndn"
                                         "ndndndnd")
                                  .repeated(4));
    board.setUpChess();
    // Letters follow the codes checked below: black counts up from d and white from n. The black
    // queen, code 6, is j and the white one t.
    QCOMPARE(board.letters(), QByteArray("fhgjighfeeeeeeeedndndndnndndndnddndndndnndndndndooooooooprqtsqrp"));
    // Both back rows use the same order, so queen faces queen in column 3 and king faces king in
    // column 4.
    const int back[8] = {2, 4, 3, 6, 5, 3, 4, 2};
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(board.at(k).code, back[k]);
        QCOMPARE(board.at(56 + k).code, back[k]);
        QVERIFY(!board.whiteAt(k) && board.whiteAt(56 + k));
        QCOMPARE(board.codeOf(8 + k), 1);
        QCOMPARE(board.codeOf(48 + k), 1);
    }
    board.emptyAll();
    // The checkers stand where row plus column is odd: 1 and 56 hold one, 0 does not.
    board.setUpCheckers();
    int black = 0, white = 0;
    for (int i = 0; i < 64; ++i)
        if (board.codeOf(i) == 7) (board.whiteAt(i) ? white : black) += 1;
    QCOMPARE(black, 12);
    QCOMPARE(white, 12);
    QCOMPARE(board.codeOf(1), 7);
    QCOMPARE(board.codeOf(0), 0);
    QCOMPARE(board.codeOf(56), 7);
}

// Squares count row by row from the top left, so 11 is in row 1 and 3 in row 0. White promotes in
// row 0 and black in row 7: a pawn (1) becomes a queen (6), a checker (7) a king checker (8).
void tst_BoardModel::moves_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("arrived");  // what the history names
    QTest::addColumn<int>("standing"); // what stands there after promotion
    QTest::newRow("white pawn to the top row") << 1 << true << 11 << 3 << 1 << 6;
    QTest::newRow("black pawn to the bottom row") << 1 << false << 52 << 60 << 1 << 6;
    QTest::newRow("white pawn to the bottom row stays") << 1 << true << 52 << 60 << 1 << 1;
    QTest::newRow("white checker crowned") << 7 << true << 9 << 0 << 7 << 8;
    QTest::newRow("black checker crowned") << 7 << false << 54 << 63 << 7 << 8;
    QTest::newRow("queen on the far row stays") << 6 << true << 11 << 3 << 6 << 6;
    QTest::newRow("middle of the board") << 1 << true << 52 << 36 << 1 << 1;
    QTest::newRow("onto itself empties it") << 4 << true << 36 << 36 << 0 << 0;
}

void tst_BoardModel::moves()
{
    QFETCH(int, code);
    QFETCH(bool, white);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, arrived);
    QFETCH(int, standing);
    BoardModel board;
    board.place(from, code, white);
    // move returns the piece as it arrived, before promotion. For 11 to 3 with a white pawn it
    // gives 1, while the board already holds 6.
    const protocol::Square got = board.move(from, to);
    QCOMPARE(got.code, arrived);
    QCOMPARE(board.codeOf(to), standing);
    // An emptied square keeps a colour of its own, so colour is compared only where a piece
    // stands.
    if (standing != 0) QCOMPARE(board.whiteAt(to), white);
    if (from != to) QCOMPARE(board.codeOf(from), 0);
    // Recorded even when a piece is dropped onto its own square and so removed.
    QCOMPARE(board.lastFrom(), from);
    QCOMPARE(board.lastTo(), to);
}

void tst_BoardModel::emptySquaresKeepTheirColour()
{
    BoardModel board;
    board.place(20, 3, true);
    board.move(20, 28);
    QVERIFY(board.whiteAt(20)); // the bishop's colour stays behind
    // With code 0 the colour argument is ignored: black is passed here, yet the square stays
    // white.
    board.place(20, 0, false);  // an empty square is never drawn in a colour
    QVERIFY(board.whiteAt(20));
    // Unlike placing an empty piece, clearAll resets the colours too, and even dark squares, white
    // on a new board, become black.
    board.clearAll();
    for (int i = 0; i < 64; ++i) QVERIFY(board.codeOf(i) == 0 && !board.whiteAt(i));
}

void tst_BoardModel::saysWhatChanged()
{
    BoardModel board;
    QSignalSpy changed(&board, &BoardModel::squareChanged);
    QSignalSpy replaced(&board, &BoardModel::piecesReplaced);
    // Square 5 is dark, so it is white from the start and the call asks for what is already there.
    board.place(5, 0, true); // empty already, and its colour stays: nothing
    QCOMPARE(changed.count(), 0);
    board.place(5, 2, true);
    // Taking the entry out empties the spy, so the next count holds the move's two signals alone,
    // one for each square.
    QCOMPARE(changed.takeFirst().at(0).toInt(), 5);
    board.move(5, 13);
    QCOMPARE(changed.count(), 2);
    changed.clear();
    board.replaceAll(board.squares()); // the same board: told it is set afresh, no square changed
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(changed.count(), 0);
}

QTEST_GUILESS_MAIN(tst_BoardModel)
#include "tst_boardmodel.moc"
