// Naming squares and pieces for history lines and the caption.

#include "game/names.h"
#include "testkit.h"
#include "ui/board/frmchess.h"

#include <QTest>

// The slots share one window, built once, and run in the order declared. A change to the board or
// to OldPiece therefore carries over into the slots after it.
class tst_Names : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void squareName_data();
    void squareName();
    void pieceName_data();
    void pieceName();
    void oldPieceColorName_data();
    void oldPieceColorName();
    void pieceColorName();
    void squareColoursByParity();

private:
    std::unique_ptr<testkit::Solo> solo;
    // Points into solo and does not own the window, so it is valid only as long as solo lives.
    frmChess* chess = nullptr;
};

void tst_Names::initTestCase()
{
    solo = std::make_unique<testkit::Solo>();
    chess = &solo->chess;
}

// The letter is the column and the digit the row plus one, counted from the top: 36 = 4 * 8 + 4
// gives E5.
void tst_Names::squareName_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    for (auto [i, n] : {std::pair{0, "A1"}, {4, "E1"}, {7, "H1"}, {8, "A2"}, {56, "A8"}, {63, "H8"}, {36, "E5"}})
        QTest::newRow(n) << i << QString(n);
}

void tst_Names::squareName()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(names::SquareName(index), name);
}

void tst_Names::pieceName_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("name");
    // The position in the array is the piece code. An empty square, code 0, has an empty name
    // here.
    const char* names[] = {"", "pawn", "castle", "bishop", "knight", "king", "queen", "checker", "king checker"};
    for (int code = 0; code <= 8; ++code) QTest::newRow(names[code]) << QString::number(code) << QString(names[code]);
    // Codes past the table and text that is no number give an empty name instead of an error.
    QTest::newRow("unknown code") << "9"
                                  << "";
    QTest::newRow("not a number") << "x"
                                  << "";
}

void tst_Names::pieceName()
{
    QFETCH(QString, tag);
    QFETCH(QString, name);
    QCOMPARE(names::PieceNameOfTag(tag), name);
}

// White adds 10 to the piece code: 16 is a white queen (6) and 8 a black king checker. An empty
// square reads "nothing", unlike the empty name a tag of 0 gives.
void tst_Names::oldPieceColorName_data()
{
    QTest::addColumn<int>("oldPiece");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << 0 << "nothing";
    QTest::newRow("black pawn") << 1 << "black pawn";
    QTest::newRow("black king checker") << 8 << "black king checker";
    QTest::newRow("white pawn") << 11 << "white pawn";
    QTest::newRow("white queen") << 16 << "white queen";
    QTest::newRow("white king checker") << 18 << "white king checker";
}

void tst_Names::oldPieceColorName()
{
    QFETCH(int, oldPiece);
    QFETCH(QString, name);
    // Set directly, because the name comes from this field and not from the board.
    chess->game().OldPiece = oldPiece;
    QCOMPARE(chess->game().OldPieceColorName(), name);
}

void tst_Names::pieceColorName()
{
    // The opening position, as the window shows it when it opens.
    QCOMPARE(chess->game().PieceColorName(60), QString("white king"));
    QCOMPARE(chess->game().PieceColorName(3), QString("black queen"));
    QCOMPARE(chess->game().PieceColorName(8), QString("black pawn"));
    // Empty squares still carry a colour: black on light, white on dark.
    QCOMPARE(chess->game().PieceColorName(16), QString("black "));
    // The trailing space stays because the colour is followed by an empty piece name.
    QCOMPARE(chess->game().PieceColorName(17), QString("white "));
    // A white pawn that moved away leaves its colour behind.
    solo->app->board.empty(52);
    QCOMPARE(chess->codeOf(52), 0);
    // Square 52 is light, so a colour reset by parity would read "black "; white can only come
    // from the pawn.
    QCOMPARE(chess->game().PieceColorName(52), QString("white "));
}

void tst_Names::squareColoursByParity()
{
    const QColor light = chess->view->square(0)->BackColor();
    const QColor dark = chess->view->square(1)->BackColor();
    // Row plus column is even for these, as with 9 (1 + 1) and 63 (7 + 7), and odd for the next
    // ones, as with 8 (1 + 0) and 62 (7 + 6).
    for (int i : {0, 2, 9, 63}) QCOMPARE(chess->view->square(i)->BackColor(), light);
    for (int i : {1, 8, 62}) QCOMPARE(chess->view->square(i)->BackColor(), dark);
    // Clearly different, not just different.
    QVERIFY(qAbs(light.lightness() - dark.lightness()) >= 24);
}

QTEST_MAIN(tst_Names)
#include "tst_names.moc"
