// The piece glyphs on light and dark squares, checked pixel by pixel.

#include "platform/colors.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/board/glyphs.h"

#include <QSet>
#include <QTest>

namespace {

using Points = QList<QPointF>;

// Is the colour found within `px` pixels of the point? A gap one pixel wide
// may fall on either side of a pixel boundary.
bool near(const PictureBox& sq, QPointF p, const QColor& c, int px)
{
    for (int dx = -px; dx <= px; ++dx)
        for (int dy = -px; dy <= px; ++dy)
            if (sq.pixelAt(p.x() + dx * twips::perPixel, p.y() + dy * twips::perPixel) == c) return true;
    return false;
}

} // namespace

class tst_Glyphs : public QObject {
    Q_OBJECT
private slots:
    void glyph_data();
    void glyph();
    void drawmove_data();
    void drawmove();
    void check4LeavesTheGapsAlone();
    void pieceOverPieceLeavesNothingOfTheOld();
    void squaresShareTheirPicturesTillDrawnOn();
};

void tst_Glyphs::glyph_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<Points>("piece");  // must show the piece colour
    QTest::addColumn<Points>("ground"); // must show the square's background
    QTest::addColumn<Points>("gaps");   // background cut into the piece, within a pixel

    const struct {
        const char* name;
        int code;
        Points piece, ground, gaps;
    } rows[] = {
        {"pawn", 1, {{390, 220}, {390, 500}, {390, 630}}, {{100, 100}, {390, 100}}, {}},
        {"castle", 2, {{390, 620}, {390, 400}, {275, 200}}, {{320, 155}, {100, 100}}, {}},
        {"bishop", 3, {{405, 300}, {400, 600}, {435, 200}}, {{100, 100}}, {{405, 200}, {405, 160}}},
        {"knight", 4, {{465, 250}, {450, 600}}, {{100, 100}}, {{240, 338}}},
        {"king", 5, {{405, 250}, {320, 245}, {400, 600}}, {{100, 100}}, {}},
        {"queen", 6, {{405, 250}, {480, 182}, {400, 600}}, {{100, 100}, {200, 150}}, {}},
        {"checker", 7, {{390, 390}, {390, 100}}, {{30, 30}}, {}},
        {"king checker", 8, {{390, 390}, {390, 100}, {670, 390}}, {{30, 30}}, {{620, 390}, {390, 160}}},
    };
    for (const auto& r : rows)
        for (int c : {0, 1})
            for (bool light : {true, false})
                QTest::addRow("%s %s on %s", c ? "white" : "black", r.name, light ? "light" : "dark")
                    << r.code << r.piece << r.ground << r.gaps;
}

void tst_Glyphs::glyph()
{
    QFETCH(int, code);
    QFETCH(Points, piece);
    QFETCH(Points, ground);
    QFETCH(Points, gaps);
    const QString row = QTest::currentDataTag();
    const int c = row.startsWith("white") ? 1 : 0;
    const bool light = row.endsWith("light");

    PictureBox sq(nullptr, PictureBox::Border::Sunken);
    sq.moveTwips(0, 0, 845, 845);
    sq.setBackColor(syscolors::color(light ? syscolors::ScrollBar : syscolors::ButtonShadow));
    sq.Cls();
    glyphs::forCode(code)(sq, c);

    const QColor pieceColour = colors::toQColor(c * colors::White);
    for (QPointF p : piece)
        QVERIFY2(sq.pixelAt(p.x(), p.y()) == pieceColour, qPrintable(QString("piece at %1,%2").arg(p.x()).arg(p.y())));
    for (QPointF p : ground)
        QVERIFY2(sq.pixelAt(p.x(), p.y()) == sq.BackColor(),
                 qPrintable(QString("ground at %1,%2: %3 vs %4")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(sq.pixelAt(p.x(), p.y()).name(), sq.BackColor().name())));
    for (QPointF p : gaps) {
        QVERIFY2(near(sq, p, sq.BackColor(), 1), qPrintable(QString("gap at %1,%2").arg(p.x()).arg(p.y())));
        QVERIFY(near(sq, p, pieceColour, 3)); // a gap, not a hole
    }
    QCOMPARE(sq.ForeColor, c * colors::White);
    QCOMPARE(sq.FillColor, c * colors::White);
    QCOMPARE(sq.DrawWidth, 1);
}

void tst_Glyphs::drawmove_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("whiteAfter");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("black queen") << 6 << false << false << true;
    QTest::newRow("knight") << 4 << true << true << true;
    QTest::newRow("empty keeps its colour") << 0 << false << true << false;
}

void tst_Glyphs::drawmove()
{
    // The squares draw what the board holds, and nothing of their own.
    QFETCH(int, code);
    QFETCH(bool, white);
    QFETCH(bool, whiteAfter);
    QFETCH(bool, drawn);
    testkit::Solo solo;
    frmChess& chess = solo.chess;
    const int sq = 59; // the white queen stands here at the start
    solo.app->board.place(sq, code, white);
    QCOMPARE(chess.codeOf(sq), code);
    QCOMPARE(chess.colorOf(sq), whiteAfter ? 1 : 0);
    const QColor centre = chess.view->square(sq)->pixelAt(405, 250);
    QCOMPARE(centre == chess.view->square(sq)->BackColor(), !drawn);
    if (drawn) QCOMPARE(centre, white ? QColor(Qt::white) : QColor(Qt::black));
    // No glyph for a code beyond the eight.
    QVERIFY(!glyphs::forCode(9) && !glyphs::forCode(0));
}

void tst_Glyphs::check4LeavesTheGapsAlone()
{
    testkit::Solo solo;
    frmChess& chess = solo.chess;
    QImage gaps[4];
    for (int k = 0; k < 4; ++k) gaps[k] = chess.view->square(2 * k)->image();
    for (int k = 0; k < 4; ++k) solo.app->board.place(2 * k + 1, 7, false);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(chess.view->square(2 * k + 1)->ForeColor, colors::Black);
        QCOMPARE(chess.view->square(2 * k)->image(), gaps[k]);
    }
}

void tst_Glyphs::pieceOverPieceLeavesNothingOfTheOld()
{
    PictureBox sq(nullptr, PictureBox::Border::Sunken);
    sq.moveTwips(0, 0, 845, 845);
    glyphs::checker(sq, 1);
    QCOMPARE(sq.pixelAt(100, 390), QColor(Qt::white));
    glyphs::Pawn(sq, 0);
    QCOMPARE(sq.pixelAt(100, 390), sq.BackColor());
    QCOMPARE(sq.pixelAt(390, 500), QColor(Qt::black));
}

void tst_Glyphs::squaresShareTheirPicturesTillDrawnOn()
{
    testkit::Solo solo;
    frmChess& chess = solo.chess;
    auto square = [&](int i) { return chess.view->square(i); };
    // The start position: empty squares of a colour, and like pieces on like
    // squares, show one picture between them.
    QSet<const uchar*> pictures;
    for (int i = 0; i < 64; ++i) pictures.insert(square(i)->image().constBits());
    QVERIFY2(pictures.size() <= 2 + 2 * 12, qPrintable(QString::number(pictures.size())));
    QCOMPARE(square(40)->image().constBits(), square(42)->image().constBits());

    // Drawing on one of them leaves the others as they were.
    const QImage blank = square(42)->image().copy();
    chess.view->drawLandingMark(40, true);
    QCOMPARE(square(40)->pixelAt(390, 390), QColor(Qt::white));
    QCOMPARE(square(42)->image(), blank);
    QCOMPARE(square(44)->image(), blank);
    // Cleared again, the square shows the same blank as its fellows.
    chess.view->redraw(40);
    QCOMPARE(square(40)->image(), blank);
    QCOMPARE(square(40)->image().constBits(), square(42)->image().constBits());
    // A piece that leaves a square leaves it blank, and its fellows alone.
    solo.app->board.place(42, 7, true);
    QCOMPARE(square(42)->pixelAt(390, 390), QColor(Qt::white));
    QCOMPARE(square(40)->image(), blank);
    solo.app->board.place(42, 0, false);
    QCOMPARE(square(42)->image(), blank);
    QCOMPARE(square(44)->image(), blank);
}

QTEST_MAIN(tst_Glyphs)
#include "tst_glyphs.moc"
