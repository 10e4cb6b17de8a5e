// Every piece stands out from its square at 3 : 1 or more, on the desktop
// styles players use, light and dark: measured on the board as drawn, from
// the pixels of the piece and of the square around it.

#include "platform/colors.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/board/glyphs.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double luminance(const QColor& c)
{
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double ratio(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QPalette derived(const QColor& button, const QColor& window) { return QPalette(button, window); }

QPalette fusionLight() { return std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette(); }

QPalette withRoles(QPalette p, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles)
{
    for (const auto& [role, colour] : roles) p.setColor(role, colour);
    return p;
}

// The two commonest colours inside a square, away from its border: the
// square's own, and the piece's.
std::pair<QColor, QColor> groundAndPiece(const QImage& img)
{
    QHash<QRgb, int> count;
    const int inset = 3 * int(img.devicePixelRatio());
    for (int y = inset; y < img.height() - inset; ++y)
        for (int x = inset; x < img.width() - inset; ++x) ++count[img.pixel(x, y)];
    QRgb first = 0, second = 0;
    int n1 = 0, n2 = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > n1) {
            second = first, n2 = n1;
            first = it.key(), n1 = it.value();
        } else if (it.value() > n2) {
            second = it.key(), n2 = it.value();
        }
    }
    // The piece covers less of the square than the ground for every glyph
    // but the checkers, whose discs fill most of it.
    return {QColor(first), QColor(second)};
}

} // namespace

Q_DECLARE_METATYPE(QPalette)

class tst_Contrast : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void piecesStandOut_data();
    void piecesStandOut();
    void followsAStyleChange();
    void luminanceAsTheGuidelinesDefineIt();
};

void tst_Contrast::cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

void tst_Contrast::piecesStandOut_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light: Fusion") << fusionLight();
    QTest::newRow("light: classic grey") << withRoles(
        derived(QColor(0xc0c0c0), QColor(0xc0c0c0)),
        {{QPalette::Midlight, QColor(0xd4d0c8)}, {QPalette::Dark, QColor(0x808080)}});
    QTest::newRow("dark: Breeze Dark") << withRoles(derived(QColor(0x31363b), QColor(0x2a2e32)),
                                                    {{QPalette::Light, QColor(0x40464c)},
                                                     {QPalette::Midlight, QColor(0x363b40)},
                                                     {QPalette::Dark, QColor(0x191b1d)},
                                                     {QPalette::Mid, QColor(0x25292c)}});
    QTest::newRow("dark: derived from #353535") << derived(QColor(0x353535), QColor(0x353535));
    QTest::newRow("dark: bluish") << withRoles(
        derived(QColor(0x1e2a3a), QColor(0x101820)),
        {{QPalette::Midlight, QColor(0x2c3e55)}, {QPalette::Dark, QColor(0x0a0f16)}});
    QTest::newRow("high contrast: all black") << derived(Qt::black, Qt::black);
    QTest::newRow("high contrast: all white")
        << withRoles(derived(Qt::white, Qt::white), {{QPalette::Midlight, Qt::white}, {QPalette::Dark, Qt::white}});
}

void tst_Contrast::piecesStandOut()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    testkit::Solo copy;
    frmChess& c = copy.chess;
    // Every piece in both colours, each on a light and on a dark square:
    // row pairs 0-1 and 4-5 black, 2-3 and 6-7 white, piece code by column.
    for (int i = 0; i < 64; ++i) glyphs::forCode(1 + i % 8)(*c.view->square(i), (i / 16) % 2);
    double least = 21;
    for (int i = 0; i < 64; ++i) {
        const auto [ground, piece] = groundAndPiece(c.view->square(i)->grab().toImage());
        const bool white = (i / 16) % 2;
        // The checker's disc covers more than the ground: the other way round.
        const bool disc = 1 + i % 8 >= 7;
        const QColor g = disc ? piece : ground, p = disc ? ground : piece;
        QCOMPARE(p, white ? QColor(Qt::white) : QColor(Qt::black));
        QCOMPARE(g, c.view->square(i)->BackColor());
        least = std::min(least, ratio(g, p));
        QVERIFY2(ratio(g, p) >= 3.0, qPrintable(QStringLiteral("square %1: %2 on %3 at %4 : 1")
                                                    .arg(i)
                                                    .arg(p.name(), g.name())
                                                    .arg(ratio(g, p), 0, 'f', 2)));
    }
    // Light and dark squares still tell apart.
    const double squares = ratio(c.view->square(0)->BackColor(), c.view->square(1)->BackColor());
    QVERIFY2(squares >= 1.3, qPrintable(QString::number(squares)));
    qInfo("least piece contrast %.2f : 1; squares %s and %s, %.2f : 1", least,
          qPrintable(c.view->square(0)->BackColor().name()), qPrintable(c.view->square(1)->BackColor().name()),
          squares);

    copy.app->board.emptyAll();
    copy.app->board.setUpChess();
    QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-zA-Z0-9]+"), "-");
    // The board as drawn, and the window as the screen shows it (on a
    // desktop run, the X server's pixels), for a look.
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.grab().save(QDir::temp().filePath("tavlo-board-" + name + ".png"));
    const QPixmap screen = c.screen()->grabWindow(c.winId());
    if (!screen.isNull()) screen.save(QDir::temp().filePath("tavlo-board-" + name + "-screen.png"));
}

// Dark mode switched on while the game runs: the squares and the pieces on
// them change with it.
void tst_Contrast::followsAStyleChange()
{
    QApplication::setPalette(fusionLight());
    testkit::Solo copy;
    frmChess& c = copy.chess;
    QCOMPARE(c.codeOf(1), 4); // a black knight on a dark square
    const QColor before = c.view->square(1)->BackColor();
    // The desktop tells shown windows.
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QApplication::setPalette(derived(QColor(0x353535), QColor(0x353535)));
    QTRY_VERIFY(c.view->square(1)->BackColor() != before);
    // Black on dark: the hardest pair, measured as drawn; the knight's
    // mouth, cut in the square's colour, shows the new one too.
    const auto [ground, piece] = groundAndPiece(c.view->square(1)->grab().toImage());
    QCOMPARE(ground, c.view->square(1)->BackColor());
    QCOMPARE(piece, QColor(Qt::black));
    QVERIFY(ratio(ground, piece) >= 3.0);
    QCOMPARE(c.view->square(1)->pixelAt(240, 338), c.view->square(1)->BackColor());
    QCOMPARE(c.codeOf(1), 4);
}

void tst_Contrast::luminanceAsTheGuidelinesDefineIt()
{
    // Every level of every channel alone, and mixed ones.
    QList<QColor> colours;
    for (int v = 0; v < 256; ++v) colours << QColor(v, 0, 0) << QColor(0, v, 0) << QColor(0, 0, v) << QColor(v, v, v);
    colours << QColor(12, 200, 99) << QColor(255, 254, 1) << QColor::fromRgbF(0.3, 0.55, 0.999);
    for (const QColor& c : colours)
        QVERIFY2(std::abs(colors::luminance(c) - luminance(c)) < 1e-13, qPrintable(c.name()));
}

QTEST_MAIN(tst_Contrast)
#include "tst_contrast.moc"
