// The connection window shows all it says: every address a waiting host
// lists, a link-local IPv6 address with its interface too, and the line
// about the router below them, whole, inside the window and clear of the
// buttons. Measured on the painted text, so that it
// holds whatever the font; the suite runs it at scale 1 and 2.

#include "testkit.h"
#include "ui/connect/frmcontrol.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace {
// The box, in the window's logical pixels, of what `label` paints in other
// than its background: the ink of its text.
QRect inkOf(QLabel* label)
{
    const QImage img = label->grab().toImage();
    const QRgb back = label->palette().color(label->backgroundRole()).rgb();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != back) ink |= QRect(x, y, 1, 1);
    const qreal dpr = img.devicePixelRatio();
    const QRect logical(QPoint(int(ink.left() / dpr), int(ink.top() / dpr)),
                        QPoint(int(ink.right() / dpr), int(ink.bottom() / dpr)));
    return logical.translated(label->pos());
}

// Nothing of the text is cut off at the bottom: given room below, the label
// paints no more than it does where it stands (its width, which decides the
// wrapping, stays).
bool paintsWhole(QLabel* label)
{
    const QRect placed = label->geometry();
    const QRect ink = inkOf(label);
    label->resize(placed.width(), placed.height() + 200);
    const QRect roomy = inkOf(label);
    label->setGeometry(placed);
    if (ink == roomy) return true;
    qWarning() << label->text() << "paints" << ink << "where it stands and" << roomy << "given room below";
    return false;
}
} // namespace

class tst_ControlFit : public QObject {
    Q_OBJECT
private slots:
    void statusFitsClearOfTheButtons_data();
    void statusFitsClearOfTheButtons();
};

void tst_ControlFit::statusFitsClearOfTheButtons_data()
{
    const QString v4 = "192.168.178.123", v6 = "2a02:8109:b6c0:1e00:a9b3:44ff:fe1c:9d2e",
                  link = "fe80::a9b3:44ff:fe1c:9d2e%enx00e04c6812ab";
    QTest::addColumn<bool>("failed"); // a guest whose connection failed: three buttons
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("internet"); // the line about the router
    QTest::newRow("one IPv4 address") << false << frmControl::WaitingWords({v4}) << QString();
    QTest::newRow("IPv4 and IPv6") << false << frmControl::WaitingWords({v4, v6}) << QString();
    QTest::newRow("three, one link-local") << false << frmControl::WaitingWords({v4, v6, link}) << QString();
    QTest::newRow("link-local alone") << false << frmControl::WaitingWords({link}) << QString();
    QTest::newRow("a reason above them") << false
                                         << "A connection silent for 10 s was closed.\n" +
                                                frmControl::WaitingWords({v4, v6, link})
                                         << QString();
    QTest::newRow("the router's address")
        << false << frmControl::WaitingWords({v4}) << frmControl::InternetWords(QStringLiteral("203.0.113.254"));
    QTest::newRow("no router, three addresses")
        << false << frmControl::WaitingWords({v4, v6, link}) << frmControl::NoRouterWords(2948);
    QTest::newRow("no router, a reason above")
        << false << "A connection silent for 10 s was closed.\n" + frmControl::WaitingWords({v4})
        << frmControl::NoRouterWords(2948);
    QTest::newRow("a failed connection") << true << "Could not connect to host computer: Connection refused"
                                         << QString();
    QTest::newRow("a failed connection to a link-local address")
        << true << "Could not connect to host computer: Host " + link + " not found" << QString();
}

void tst_ControlFit::statusFitsClearOfTheButtons()
{
    QFETCH(bool, failed);
    QFETCH(QString, status);
    QFETCH(QString, internet);
    // A port that nobody listens on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    Tavlo app(failed ? probe.serverPort() : 0);
    probe.close();
    testkit::Recorder rec;
    testkit::attach(app, rec);
    app.mapPort = false; // the line about the router is the row's
    if (failed)
        testkit::join(app, QStringLiteral("Gus"));
    else
        testkit::host(app, QStringLiteral("Hank"));
    frmControl& c = *app.Control.get();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    if (failed) QTRY_VERIFY(c.cmdRetry->isVisible());
    c.ShowStatus(status);
    c.ShowInternet(internet);
    QCOMPARE(c.lblStat->text(), status);
    QCOMPARE(c.lblInternet->isVisible(), !internet.isEmpty());
    // A window manager takes its time over a new size.
    QTRY_COMPARE(c.size(), c.minimumSize());

    const QRect ink = inkOf(c.lblStat);
    QVERIFY(!ink.isEmpty());
    // Nothing cut off: the text ends inside its label, and the label inside
    // the window.
    QVERIFY2(QRect(c.lblStat->pos(), c.lblStat->size()).adjusted(0, 0, -1, -1).contains(ink),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4 in a label of %5x%6")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(c.lblStat->width())
                            .arg(c.lblStat->height())));
    // Laid out as Qt wraps it, no line is wider than the label.
    const QRect wrapped =
        QFontMetrics(c.lblStat->font()).boundingRect(QRect(0, 0, c.lblStat->width(), 100000), Qt::TextWordWrap, status);
    QVERIFY(wrapped.width() <= c.lblStat->width());
    QVERIFY(wrapped.height() <= c.lblStat->height());
    QVERIFY(c.rect().contains(c.lblStat->geometry()));
    QVERIFY(paintsWhole(c.lblStat));
    QRect allInk = ink;
    if (!internet.isEmpty()) {
        const QRect line = inkOf(c.lblInternet);
        QVERIFY(!line.isEmpty());
        QVERIFY(paintsWhole(c.lblInternet));
        const QRect lineWrapped =
            QFontMetrics(c.lblInternet->font())
                .boundingRect(QRect(0, 0, c.lblInternet->width(), 100000), Qt::TextWordWrap, internet);
        QVERIFY(lineWrapped.width() <= c.lblInternet->width());
        QVERIFY(lineWrapped.height() <= c.lblInternet->height());
        QVERIFY(c.rect().contains(c.lblInternet->geometry()));
        // Below the status, as its next line.
        QVERIFY(line.top() > ink.bottom());
        allInk |= line;
    }
    const QList<QPushButton*> buttons = c.findChildren<QPushButton*>();
    QCOMPARE(std::count_if(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isVisible(); }),
             failed ? 3 : 1);
    for (QPushButton* b : buttons) {
        if (!b->isVisible()) continue;
        for (QPushButton* other : buttons)
            if (other != b && other->isVisible()) QVERIFY(!b->geometry().intersects(other->geometry()));
        QVERIFY2(!allInk.intersects(b->geometry()), qPrintable(b->text()));
        QVERIFY(c.rect().contains(b->geometry()));
    }
    c.grab().save(QDir::temp().filePath(QStringLiteral("tavlo-controlfit-%1.png").arg(QTest::currentDataTag())));
}

QTEST_MAIN(tst_ControlFit)
#include "tst_controlfit.moc"
