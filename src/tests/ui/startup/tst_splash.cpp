// The splash window: its look, the application title with the build number,
// and how it hands over to the welcome window.

#include "testkit.h"
#include "ui/connect/frmwelcome.h"
#include "ui/startup/frmsplash.h"
#include "ui/startup/titlepicture.h"

#include <versioninfo.h>

#include <QtTest>

class tst_Splash : public QObject {
    Q_OBJECT
private slots:
    // First, while no drawing has yet started the pool.
    void showingItLoadsNoPluginAndStartsNoThread();
    void window();
    void picture();
    void clickOpensWelcomeAtOnce();
    void timerOpensWelcome();
};

void tst_Splash::window()
{
    Tavlo app;
    testkit::Recorder rec;
    testkit::attach(app, rec);
    frmSplash& s = app.Splash.load();
    QCOMPARE(app.AppTitle, QStringLiteral("Tavlo Build #185"));
    QCOMPARE(versioninfo::Revision, 185);
    QCOMPARE(s.size(), QSize(300, 200));
    QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
    // A splash screen has no task-bar entry.
    QCOMPARE(s.windowType(), Qt::SplashScreen);
    QCOMPARE(s.tmrTrigger.interval(), 5000);
    QVERIFY(s.tmrTrigger.isActive());
    QVERIFY(!app.Welcome.loaded());
}

void tst_Splash::picture()
{
    const QImage img = frmSplash::TitlePicture();
    QCOMPARE(img.size(), QSize(300, 200));
    QCOMPARE(img.depth(), 24);
    img.save(QDir::temp().filePath(QStringLiteral("tavlo-splash.png")));
    // The name's letters are bright against the dark sky in the upper half;
    // the board's light and dark squares fill the lower one.
    auto count = [&img](QRect area, auto test) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += test(QColor(img.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const int letters = count(QRect(0, 10, 300, 80), [](QColor c) { return c.red() > 200 && c.green() > 140; });
    QVERIFY2(letters > 1500, qPrintable(QString::number(letters)));
    const QRect board(40, 110, 220, 80);
    QVERIFY(count(board, [](QColor c) { return c == QColor(236, 222, 190); }) > 2000);
    QVERIFY(count(board, [](QColor c) { return c == QColor(120, 74, 42); }) > 2000);
    // The board is narrower at its far edge than at its near one.
    auto boardWidthAt = [&img](int y) {
        int n = 0;
        for (int x = 0; x < 300; ++x) {
            const QColor c(img.pixel(x, y));
            n += (c == QColor(236, 222, 190) || c == QColor(120, 74, 42)) ? 1 : 0;
        }
        return n;
    };
    QVERIFY(boardWidthAt(110) < boardWidthAt(185) - 80);
    // The picture the program carries is its own drawing, pixel for pixel;
    // at another density the drawing is made afresh, not enlarged.
    QCOMPARE(QImage(QStringLiteral(":/title/tavlo-title.png")).size(), img.size());
    QCOMPARE(img, titlepicture::draw(1));
    const QImage sharp = frmSplash::TitlePicture(2);
    QCOMPARE(sharp.size(), QSize(600, 400));
    QCOMPARE(sharp, titlepicture::draw(2));
}

void tst_Splash::showingItLoadsNoPluginAndStartsNoThread()
{
    // A picture the window would have to convert is painted by a pool of
    // threads that then stay in the program for a while; a picture read by
    // guessing its format loads every image plugin installed.
    auto pooled = [] {
        int n = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(t + QStringLiteral("/comm")));
            n += name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)") ? 1 : 0;
        }
        return n;
    };
    Tavlo app;
    testkit::Recorder rec;
    testkit::attach(app, rec);
    QCOMPARE(pooled(), 0);
    app.Start();
    QVERIFY(QTest::qWaitForWindowExposed(app.Splash.get()));
    app.Splash.get()->repaint();
    QCOMPARE(pooled(), 0);
    // The first titled window brings the icon, read the same way.
    app.Welcome.load();
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("/imageformats/"));
}

void tst_Splash::clickOpensWelcomeAtOnce()
{
    Tavlo app;
    testkit::Recorder rec;
    testkit::attach(app, rec);
    app.Start();
    frmSplash* s = app.Splash.get();
    QVERIFY(s && s->isVisible());
    s->grab().save(QDir::temp().filePath(QStringLiteral("tavlo-splash-window.png")));
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(150, 100));
    QVERIFY(app.Welcome.loaded());
    frmWelcome* w = app.Welcome.get();
    QVERIFY(w->isVisible());
    // The same build number as in the application title.
    QCOMPARE(w->lblCopy->text(), QStringLiteral("Build #185"));
    QVERIFY(app.AppTitle.endsWith(w->lblCopy->text()));
    // Its activation takes the splash away; a later click finds nothing.
    QTRY_VERIFY(!app.Splash.loaded());
    QVERIFY(app.Welcome.get() == w);
}

void tst_Splash::timerOpensWelcome()
{
    Tavlo app;
    testkit::Recorder rec;
    testkit::attach(app, rec);
    app.Splash.load();
    app.Splash.get()->tmrTrigger_Timer();
    QVERIFY(app.Welcome.loaded() && app.Welcome.get()->isVisible());
    // A second tick finds the welcome window loaded and loads no other one.
    frmWelcome* w = app.Welcome.get();
    if (app.Splash.loaded()) app.Splash.get()->tmrTrigger_Timer();
    QCOMPARE(app.Welcome.get(), w);
}

QTEST_MAIN(tst_Splash)
#include "tst_splash.moc"
