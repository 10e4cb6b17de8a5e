// Under Wayland (a headless compositor, desktop/startup/tst_wayland): the
// splash goes as on X11, whether or not the compositor makes the welcome
// window active, and two copies play.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmwelcome.h"
#include "ui/startup/frmsplash.h"

#include <QtTest>

// Runs two Tavlo objects in one process through the start of a game. Each data row dismisses the
// host's splash by click or by timer, then the path is the same: the welcome window shows, the
// host opens a game, a guest joins it and one move crosses over. Each step waits for the state the
// next one uses.
class tst_Wayland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void splashGoesAndTheGameIsPlayable_data();
    void splashGoesAndTheGameIsPlayable();
};

void tst_Wayland::initTestCase()
{
    // A skip in initTestCase skips both rows too, so other platforms report no failure.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) QSKIP("needs a Wayland compositor");
}

void tst_Wayland::splashGoesAndTheGameIsPlayable_data()
{
    QTest::addColumn<bool>("click"); // else the splash's timer
    QTest::newRow("splash clicked") << true;
    QTest::newRow("splash timed out") << false;
}

void tst_Wayland::splashGoesAndTheGameIsPlayable()
{
    QFETCH(bool, click);
    Tavlo host(0);
    testkit::Recorder hostRec;
    testkit::attach(host, hostRec);
    host.Start();
    frmSplash* splash = host.Splash.get();
    QVERIFY(splash);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    if (click) {
        QTest::mouseClick(splash, Qt::LeftButton);
    } else {
        splash->tmrTrigger.setInterval(200); // the 5 s, shortened
        // Starting again counts the 200 ms from here, after the splash was seen exposed.
        splash->tmrTrigger.start();
    }
    QTRY_VERIFY(host.Welcome.loaded() && host.Welcome.get()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(host.Welcome.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!host.Splash.loaded(), 10000);

    testkit::host(host, QStringLiteral("Hank"));
    // The port can be asked for only once the host has opened its game.
    Tavlo guest(testkit::listeningPort(host));
    testkit::Recorder guestRec;
    testkit::attach(guest, guestRec);
    testkit::join(guest, QStringLiteral("Gus"));
    QTRY_VERIFY(host.Chess.loaded() && guest.Chess.loaded());
    QTRY_COMPARE(host.Chess.get()->game().OpNick, QStringLiteral("Gus"));
    QTRY_COMPARE(guest.Chess.get()->game().OpNick, QStringLiteral("Hank"));
    for (Tavlo* t : {&host, &guest}) QVERIFY(QTest::qWaitForWindowExposed(t->Chess.get()));

    // A move of the host's reaches the guest's board.
    host.Chess.get()->menu.mnuPlaySounds->setChecked(false);
    guest.Chess.get()->menu.mnuPlaySounds->setChecked(false);
    testkit::drag(*host.Chess.get(), 52, 36);
    // The host's own board must show the move at once; the guest's needs the event loop, hence the
    // retry below.
    QCOMPARE(host.Chess.get()->codeOf(36), 1);
    QTRY_COMPARE(guest.Chess.get()->codeOf(36), 1);
    QCOMPARE(guest.Chess.get()->codeOf(52), 0);
}

QTEST_MAIN(tst_Wayland)
#include "tst_wayland.moc"
