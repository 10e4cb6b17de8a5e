// The program icon: both sizes, the sixteen classic colours, the picture's
// parts where they belong, and every titled window showing it (the splash
// not waiting for it).

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmwelcome.h"
#include "ui/startup/artwork.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/frminstructions.h"
#include "ui/startup/frmsplash.h"

#include <QAction>
#include <QGuiApplication>
#include <QSet>
#include <QTest>

class tst_Artwork : public QObject {
    Q_OBJECT
private slots:
    // First: it needs a process in which no window has been loaded yet.
    void splashComesBeforeTheIcon();
    void iconImages_data();
    void iconImages();
    void everyTitledWindowShowsTheIcon();
    void authorPhoto();
};

void tst_Artwork::splashComesBeforeTheIcon()
{
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    app.Start();
    QVERIFY(app.Splash.get()->isVisible());
    QVERIFY(QGuiApplication::windowIcon().isNull());
    // The first titled window brings the icon, for itself and for the
    // splash still showing beside it.
    QVERIFY(app.Welcome->windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(app.Splash.get()->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void tst_Artwork::iconImages_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 x 16") << 16;
    QTest::newRow("32 x 32") << 32;
}

void tst_Artwork::iconImages()
{
    QFETCH(int, size);
    const QImage img = artwork::ProgramIconImage(size);
    QCOMPARE(img.size(), QSize(size, size));
    QSet<QRgb> used;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) used.insert(img.pixel(x, y) & 0xFFFFFF);
    QVERIFY(used.size() <= 16);
    // Every colour is one of the classic sixteen: channels 0, 128, 192 or 255.
    for (QRgb c : used)
        for (int ch : {qRed(c), qGreen(c), qBlue(c)})
            QVERIFY2(ch == 0 || ch == 128 || ch == 192 || ch == 255, qPrintable(QString::number(c, 16)));
    // The board's grey and white, the yellow link and the navy screens.
    for (QRgb want : {QRgb(0xC0C0C0), QRgb(0xFFFFFF), QRgb(0xFFFF00), QRgb(0x000080)})
        QVERIFY2(used.contains(want), qPrintable(QString::number(want, 16)));
    // The board shows in the corners that no computer covers.
    QCOMPARE(img.pixel(size - 1, 0) & 0xFFFFFF, QRgb(0xC0C0C0));
    QCOMPARE(img.pixel(0, size - 1) & 0xFFFFFF, QRgb(0xC0C0C0));
}

void tst_Artwork::everyTitledWindowShowsTheIcon()
{
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    const QList<QWidget*> windows = {&app.Welcome.load(), &app.Chess.load(), &app.AboutChess.load(),
                                     &app.Instructions.load()};
    for (QWidget* w : windows) {
        const QList<QSize> sizes = w->windowIcon().availableSizes();
        QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)), w->metaObject()->className());
        QCOMPARE(w->windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_RGB32),
                 artwork::ProgramIconImage(32).convertToFormat(QImage::Format_RGB32));
    }
}

void tst_Artwork::authorPhoto()
{
    const QImage photo = artwork::AuthorPhoto();
    QCOMPARE(photo.size(), QSize(95, 117));
    // Drawn the same every time, so both windows show one picture.
    QCOMPARE(artwork::AuthorPhoto(), photo);
}

QTEST_MAIN(tst_Artwork)
#include "tst_artwork.moc"
