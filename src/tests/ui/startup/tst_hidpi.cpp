// Pictures at a device pixel ratio of 2 (QT_SCALE_FACTOR=2): the glyphs,
// the landing mark's lines, the gradients, the program icon, the splash and
// the drag pointer must be drawn with the screen's own pixels, not enlarged
// from the one-to-one picture. Each subject is grabbed at both scales, each
// in a process of its own (the scale is fixed when the toolkit starts), and
// its edges measured:
//   sharpness  sum(d^2) / sum(d) over neighbouring pixels' grey difference d:
//              the height of an edge over its width in pixels, so an edge
//              enlarged smoothly reads half as sharp;
//   parity     the share of strong edges between an odd and an even pixel
//              column or row against the other kind: an enlargement by
//              repeating pixels puts every edge on the same kind;
//   band       the mean run of equal colour along a gradient, in device
//              pixels: enlarged, the bands are twice as wide.

#include "platform/picturebox.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/moves/dragicon.h"
#include "ui/startup/artwork.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/frmsplash.h"
#include "ui/startup/tintwell.h"

#include <QLabel>
#include <QtTest>

#include <cstdio>

namespace {

struct Measure {
    double sharpness = 0, parity = 0, band = 0;
};

Measure measure(const QImage& picture)
{
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    double s1 = 0, s2 = 0;
    long odd = 0, even = 0;
    auto grey = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        // Transparent pixels count as white, as on a light desktop.
        const int a = qAlpha(c);
        return (qGray(c) * a + 255 * (255 - a)) / 255;
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int g = grey(x, y);
            // The right neighbour across a column boundary, the lower one
            // across a row boundary; the boundary's parity is the far pixel's.
            for (const auto& [n, boundary] : {std::pair{QPoint(x + 1, y), x + 1}, std::pair{QPoint(x, y + 1), y + 1}}) {
                if (n.x() >= img.width() || n.y() >= img.height()) continue;
                const double d = std::abs(grey(n.x(), n.y()) - g);
                s1 += d;
                s2 += d * d;
                if (d > 48) (boundary % 2 ? odd : even)++;
            }
        }
    Measure m;
    m.sharpness = s1 > 0 ? s2 / s1 : 0;
    m.parity = odd + even > 0 ? double(qMin(odd, even)) / (odd + even) : 0;
    // Bands along the middle row.
    const int y = img.height() / 2;
    int runs = 1;
    for (int x = 1; x < img.width(); ++x) runs += img.pixel(x, y) != img.pixel(x - 1, y);
    m.band = double(img.width()) / runs;
    return m;
}

void save(const QImage& img, const QString& subject, const QString& scale)
{
    img.save(QDir::temp().filePath(QStringLiteral("tavlo-hidpi-%1-%2x.png").arg(subject, scale)));
}

// The subjects at the scale this process runs at, one line each:
// "<subject> <sharpness> <parity> <band> <device pixels per pixel>".
int measureAll(const QString& scale)
{
    testkit::Solo solo;
    frmChess& c = solo.chess;
    c.show();
    std::map<QString, QImage> shots;
    // The top two rows of the opening position: every black glyph.
    QImage board = c.client()->grab(c.view->square(0)->geometry().united(c.view->square(15)->geometry())).toImage();
    shots["glyphs"] = board;
    c.view->drawLandingMark(44, true);
    shots["lines"] = c.view->square(44)->grab().toImage();

    PictureBox strip;
    strip.moveTwips(0, 0, 1800, 300);
    strip.show();
    Tintwell::Gradient(strip, 0x000000, 0xFFFFFF, 1);
    shots["gradient"] = strip.image();

    frmSplash& splash = solo.app->Splash.load();
    splash.show();
    shots["splash"] = splash.grab().toImage();

    shots["pointer"] = dragicon::cursor().pixmap().toImage();

    frmAboutChess& about = solo.app->AboutChess.load();
    shots["icon"] = about.Image1->pixmap().toImage();

    for (const auto& [subject, img] : shots) {
        save(img, subject, scale);
        const Measure m = measure(img);
        std::printf("%s %.4f %.4f %.4f %.2f\n", qPrintable(subject), m.sharpness, m.parity, m.band,
                    img.devicePixelRatio());
    }
    // The icon must be the one drawn for the density, not any other one enlarged.
    const QImage icon = about.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = artwork::ProgramIconImage(icon.width()).convertToFormat(QImage::Format_RGB32);
    std::printf("icon-is-drawn %d\n", !drawn.isNull() && drawn == icon);
    return 0;
}

using Table = QMap<QString, QList<double>>;

Table run(const QString& scale)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), scale});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    Table t;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() < 2) continue;
        for (int i = 1; i < f.size(); ++i) t[QString::fromLatin1(f[0])] << f[i].toDouble();
    }
    return t;
}

} // namespace

class tst_HiDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawnAtDeviceResolution_data();
    void drawnAtDeviceResolution();
    void iconDrawnForTheDensity();

private:
    Table one, two;
};

void tst_HiDpi::initTestCase()
{
    one = run(QStringLiteral("1"));
    two = run(QStringLiteral("2"));
    QVERIFY(!one.isEmpty());
    QVERIFY(!two.isEmpty());
}

void tst_HiDpi::drawnAtDeviceResolution_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("edges");
    QTest::addColumn<bool>("parity");
    QTest::addColumn<bool>("bands");
    QTest::newRow("glyphs") << "glyphs" << true << true << false;
    QTest::newRow("lines") << "lines" << true << true << false;
    QTest::newRow("gradient") << "gradient" << false << false << true;
    QTest::newRow("splash") << "splash" << true << true << false;
    QTest::newRow("pointer") << "pointer" << true << true << false;
    // The icon's design is laid out on a 32-unit grid, so at 64 pixels its
    // straight edges fall on even pixels by design; that the 64-pixel
    // drawing is the one shown is iconDrawnForTheDensity.
    QTest::newRow("icon") << "icon" << true << false << false;
}

void tst_HiDpi::drawnAtDeviceResolution()
{
    QFETCH(QString, subject);
    QFETCH(bool, edges);
    QFETCH(bool, parity);
    QFETCH(bool, bands);
    const QList<double> a = one.value(subject), b = two.value(subject);
    QCOMPARE(a.size(), 4);
    QCOMPARE(b.size(), 4);
    qInfo("%s: sharpness %.1f / %.1f, parity %.2f / %.2f, band %.2f / %.2f px", qPrintable(subject), a[0], b[0], a[1],
          b[1], a[2], b[2]);
    // Twice the device pixels, at twice the density.
    QCOMPARE(a[3], 1.0);
    QCOMPARE(b[3], 2.0);
    if (edges) QVERIFY2(b[0] >= 0.75 * a[0], "edges at 2x are softer than at 1x: enlarged, not drawn");
    if (parity) QVERIFY2(b[1] >= 0.1, "every edge at 2x on the same pixel parity: pixels repeated, not drawn");
    if (bands) QVERIFY2(b[2] <= 1.3 * a[2], "the gradient's bands at 2x are wider than at 1x");
}

void tst_HiDpi::iconDrawnForTheDensity()
{
    QCOMPARE(one.value(QStringLiteral("icon-is-drawn")), QList<double>{1});
    QCOMPARE(two.value(QStringLiteral("icon-is-drawn")), QList<double>{1});
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0) {
        QApplication app(argc, argv);
        return measureAll(QString::fromLatin1(argv[2]));
    }
    QApplication app(argc, argv);
    tst_HiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
