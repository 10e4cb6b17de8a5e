// The waiting host's line about the router, where no router is (the test's
// network holds a loopback alone): it says that none opened the port, under
// the usual words; turned off by the setting or the command line, no router
// is asked and nothing is said. The address a router names is there to be
// copied into a message to the friend. (A real router: net/port_mapping.)

#include "net/portmapper.h"
#include "testkit.h"
#include "ui/connect/frmcontrol.h"
#include "ui/remembered.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class tst_InternetLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noRouter_data();
    void noRouter();
    void addressCopies();

private:
    // A host waiting on a free port, as the welcome window makes it, its
    // settings in `settings` when given.
    static std::unique_ptr<Tavlo> host(testkit::Recorder& rec, bool commandLine = true,
                                       const QString& settings = QString());
    QTemporaryDir scratch_;
};

void tst_InternetLine::initTestCase()
{
    if (!qEnvironmentVariableIsSet("TAVLO_OWN_NETWORK"))
        QSKIP("the router would be asked for a mapping: this test needs a network of its own (own_network.sh)");
    QVERIFY(scratch_.isValid());
}

std::unique_ptr<Tavlo> tst_InternetLine::host(testkit::Recorder& rec, bool commandLine, const QString& settings)
{
    auto app = settings.isEmpty() ? std::make_unique<Tavlo>(0)
                                  : std::make_unique<Tavlo>(0, std::make_unique<Remembered>(settings));
    testkit::attach(*app, rec);
    // As main() sets it from its arguments.
    app->mapPort = commandLine;
    testkit::host(*app, QStringLiteral("Hank"));
    return app;
}

void tst_InternetLine::noRouter_data()
{
    QTest::addColumn<QByteArray>("setting"); // the settings file's network/mapPort line, if any
    QTest::addColumn<bool>("commandLine");   // false: --no-port-mapping
    QTest::addColumn<bool>("asked");
    QTest::newRow("nothing said") << QByteArray() << true << true;
    QTest::newRow("on in the settings") << QByteArray("mapPort=true") << true << true;
    QTest::newRow("off in the settings") << QByteArray("mapPort=false") << true << false;
    QTest::newRow("off on the command line") << QByteArray() << false << false;
    QTest::newRow("off on the command line, on in the settings") << QByteArray("mapPort=true") << false << false;
}

void tst_InternetLine::noRouter()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, commandLine);
    QFETCH(bool, asked);
    QString settings;
    if (!setting.isEmpty()) {
        settings = scratch_.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".conf"));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[network]\n" + setting + "\n");
    }
    testkit::Recorder rec;
    const std::unique_ptr<Tavlo> app = host(rec, commandLine, settings);
    const quint16 port = testkit::listeningPort(*app);
    QVERIFY(port);
    frmControl& c = *app->Control.get();
    const QString waiting = c.lblStat->text();
    QVERIFY(waiting.startsWith(QStringLiteral("Waiting for guest to connect to ")));
    QCOMPARE(c.findChildren<PortMapper*>().size(), asked ? 1 : 0);

    if (!asked) {
        // Nothing comes later either: a host that asks, beside it, hears
        // that no router answered, and this one still says nothing.
        testkit::Recorder otherRec;
        const std::unique_ptr<Tavlo> other = host(otherRec);
        QTRY_VERIFY(other->Control.get()->lblInternet->isVisible());
        QVERIFY(c.lblInternet->isHidden());
        QCOMPARE(c.lblStat->text(), waiting);
        return;
    }
    QTRY_VERIFY(c.lblInternet->isVisible());
    QCOMPARE(c.lblInternet->text(),
             QStringLiteral("No router opened port %1; a friend outside your network needs it forwarded").arg(port));
    // The usual words stay as they were, the line below them, the button
    // below both.
    QCOMPARE(c.lblStat->text(), waiting);
    QVERIFY(c.lblInternet->geometry().top() > c.lblStat->geometry().bottom());
    QVERIFY(c.cmdCancel->geometry().top() > c.lblInternet->geometry().bottom());
    QVERIFY(c.rect().contains(c.lblInternet->geometry()));
    QVERIFY(c.lblInternet->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

void tst_InternetLine::addressCopies()
{
    testkit::Recorder rec;
    const std::unique_ptr<Tavlo> app = host(rec, false);
    frmControl& c = *app->Control.get();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    const QString address = QStringLiteral("203.0.113.7");
    c.ShowInternet(frmControl::InternetWords(address));
    QCOMPARE(c.lblInternet->text(), QStringLiteral("From the internet: 203.0.113.7"));
    QVERIFY(c.lblInternet->isVisible());
    QGuiApplication::clipboard()->clear();
    // As a player does: a double click on the address takes it whole, and
    // Ctrl+C copies it.
    const QFontMetrics fm(c.lblInternet->font());
    const QPoint onAddress(fm.horizontalAdvance(QStringLiteral("From the internet: 203")), fm.height() / 2);
    QTest::mouseDClick(c.lblInternet, Qt::LeftButton, Qt::NoModifier, onAddress);
    QCOMPARE(c.lblInternet->selectedText(), address);
    QTest::keyClick(c.lblInternet, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

QTEST_MAIN(tst_InternetLine)
#include "tst_internetline.moc"
