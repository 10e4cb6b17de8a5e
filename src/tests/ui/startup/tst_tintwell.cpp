// System colours, mixing, and the three gradient styles with their rounding.

#include "platform/colors.h"
#include "platform/picturebox.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "ui/startup/tintwell.h"

#include <QTest>

using Tintwell::GradientStrokes;
using Tintwell::MixColor;

// Checks the colour arithmetic on plain numbers first and the painting last. GradientStrokes
// returns the lines or rings of a gradient as data, so their positions, colours and count are
// compared without a surface. Only the final test paints with Gradient on a PictureBox, and it
// takes its expected line colours from GradientStrokes. Positions are in twips, 15 to a pixel.
class tst_Tintwell : public QObject {
    Q_OBJECT
private slots:
    void sysColor_data();
    void sysColor();
    void mixColor_data();
    void mixColor();
    void mixingAColourWithItselfGivesIt();
    void leftToRightOnWholePixels();
    void topToBottomShortOfTheEnd();
    void otherStylesPaintRings_data();
    void otherStylesPaintRings();
    void paintsTheSurface();
};

void tst_Tintwell::sysColor_data()
{
    QTest::addColumn<long>("ref");
    QTest::addColumn<int>("index");
    QTest::newRow("button face") << 0x8000000FL << int(syscolors::ButtonFace);
    QTest::newRow("button shadow") << 0x80000010L << int(syscolors::ButtonShadow);
    QTest::newRow("button highlight") << 0x80000014L << int(syscolors::ButtonHighlight);
    // Only the low byte selects the colour: 0x0F is the button face with or without the high bit,
    // and 0x10 in 0x12345610 is the button shadow.
    QTest::newRow("high bit not tested") << 0x0000000FL << int(syscolors::ButtonFace);
    QTest::newRow("only the lowest byte") << 0x12345610L << int(syscolors::ButtonShadow);
}

void tst_Tintwell::sysColor()
{
    QFETCH(long, ref);
    QFETCH(int, index);
    // Compared with what syscolors reports at run time, so the test does not depend on fixed
    // colour values.
    QCOMPARE(Tintwell::SysColor(ref), colors::fromQColor(syscolors::color(index)));
}

void tst_Tintwell::mixColor_data()
{
    QTest::addColumn<long>("c1");
    QTest::addColumn<long>("c2");
    QTest::addColumn<int>("percent");
    // Valid colours run from 0 to 0xFFFFFF, so -1 is free to mark the rows in which MixColor must
    // return an empty optional.
    QTest::addColumn<long>("expected"); // -1: no value
    QTest::newRow("black to white at 50") << 0x000000L << 0xFFFFFFL << 50 << 0x808080L;
    QTest::newRow("0 gives c1") << 0x123456L << 0xABCDEFL << 0 << 0x123456L;
    QTest::newRow("100 gives c2") << 0x123456L << 0xABCDEFL << 100 << 0xABCDEFL;
    // 253 * 50 / 100 = 126.5 rounds to the even 126; 255 gives 127.5 -> 128.
    QTest::newRow("halves to even") << 0x000000L << 0x0000FDL << 50 << 0x00007EL;
    // The lowest byte falls from 255 to 191.25, which gives 0xBF, while the highest rises to
    // 63.75, which gives 0x40. No carry may pass between them.
    QTest::newRow("channels apart") << 0x0000FFL << 0xFF0000L << 25 << 0x4000BFL;
    QTest::newRow("percent -1") << 0L << 0xFFFFFFL << -1 << -1L;
    QTest::newRow("percent 101") << 0L << 0xFFFFFFL << 101 << -1L;
    QTest::newRow("c1 negative") << -1L << 0xFFFFFFL << 50 << -1L;
    QTest::newRow("c2 too big") << 0L << 0x1000000L << 50 << -1L;
}

void tst_Tintwell::mixColor()
{
    QFETCH(long, c1);
    QFETCH(long, c2);
    QFETCH(int, percent);
    QFETCH(long, expected);
    const std::optional<long> got = MixColor(c1, c2, percent);
    if (expected < 0) {
        QVERIFY(!got.has_value());
    } else {
        QVERIFY(got.has_value());
        QCOMPARE(*got, expected);
    }
}

// Rounding must not shift a channel at any percentage. An empty result becomes -1, which equals
// none of the colours, and so fails too.
void tst_Tintwell::mixingAColourWithItselfGivesIt()
{
    for (long c : {0x000000L, 0x7F3A01L, 0xFFFFFFL})
        for (int p = 0; p <= 100; ++p) QCOMPARE(MixColor(c, c, p).value_or(-1), c);
}

void tst_Tintwell::leftToRightOnWholePixels()
{
    const auto s = GradientStrokes(1200, 300, 0x000000, 0xFFFFFF, 1);
    // 1200 twips are 80 pixels. Both ends get a line, hence 81, from x = 0 to x = 1200.
    QCOMPARE(int(s.size()), 81);
    for (int k = 0; k < 81; ++k) {
        QCOMPARE(s[k].ring, false);
        QCOMPARE(s[k].x1, 15.0 * k);
        QCOMPARE(s[k].x2, 15.0 * k);
        QCOMPARE(s[k].y1, 0.0);
        QCOMPARE(s[k].y2, 300.0);
    }
    QCOMPARE(s.front().color, 0x000000L);
    QCOMPARE(s.back().color, 0xFFFFFFL);
    // Line 40 of 80 is the midpoint, 127.5 rounded to 128.
    QCOMPARE(s[40].color, 0x808080L);
}

void tst_Tintwell::topToBottomShortOfTheEnd()
{
    // 1210 twips are 80.67 pixels: the last line lies at row 80 and has not
    // quite reached c2.
    const auto s = GradientStrokes(3000, 1210, 0xFFFFFF, 0x000000, 2);
    QCOMPARE(int(s.size()), 81);
    QCOMPARE(s.back().y1, 1200.0);
    QCOMPARE(s.back().x2, 3000.0);
    QVERIFY(s.back().color != 0x000000L);
    // The mask picks one channel. The 2.1 is rounded to 2.
    QCOMPARE(s.back().color & 0xFF, 2L); // 255 - 255 * 80 / 80.67 = 2.1
}

// Styles other than 1 and 2 fall back to rings, tried here with a number on either side of them.
void tst_Tintwell::otherStylesPaintRings_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
}

void tst_Tintwell::otherStylesPaintRings()
{
    QFETCH(int, style);
    // Half the diagonal of 1800 x 2400 twips is sqrt(60^2 + 80^2) = 100 px.
    const auto s = GradientStrokes(1800, 2400, 0x000000, 0xFFFFFF, style);
    QCOMPARE(int(s.size()), 100);
    for (int i = 0; i < 100; ++i) {
        QVERIFY(s[i].ring);
        // For a ring, x1 and y1 are the centre, here half of 1800 and of 2400, and x2 is the
        // radius, growing by one pixel from 15 to 1500 twips.
        QCOMPARE(s[i].x1, 900.0);
        QCOMPARE(s[i].y1, 1200.0);
        QCOMPARE(s[i].x2, 15.0 * (i + 1));
        QCOMPARE(s[i].width, 2);
    }
    QCOMPARE(s.back().color, 0xFFFFFFL);
    // One step in a hundred is 2.55 per channel, at most 3 after rounding, so the first ring is no
    // brighter than 0x030303.
    QVERIFY(s.front().color < 0x040404L);
}

void tst_Tintwell::paintsTheSurface()
{
    PictureBox box;
    box.moveTwips(0, 0, 1200, 600);
    box.Cls();
    Tintwell::Gradient(box, 0x0000FF, 0xFF0000, 1);
    QCOMPARE(box.DrawWidth, 1);
    const auto s = GradientStrokes(1200, 600, 0x0000FF, 0xFF0000, 1);
    for (int k : {0, 1, 20, 40, 79}) QCOMPARE(colors::fromQColor(box.pixelAt(15.0 * k + 1, 300)), s[k].color);

    // Rings: outlines only, so the inner rings survive the outer ones.
    box.Cls();
    Tintwell::Gradient(box, 0x000000, 0xFFFFFF, 0);
    // Rings are drawn 2 wide, so this shows that the width is put back afterwards.
    QCOMPARE(box.DrawWidth, 1);
    // Half the diagonal is about 44.7 pixels. One pixel from the centre the grey is still near
    // black, while 30 pixels out it is about two thirds of the way to white, near 171. Filled
    // circles would have covered the dark centre with the later, lighter ones.
    const QColor centreRing = box.pixelAt(600 + 15, 300);
    const QColor outerRing = box.pixelAt(600 + 15 * 30, 300);
    QVERIFY2(centreRing.lightness() < 40, qPrintable(centreRing.name()));
    QVERIFY2(outerRing.lightness() > 150, qPrintable(outerRing.name()));
}

QTEST_MAIN(tst_Tintwell)
#include "tst_tintwell.moc"
