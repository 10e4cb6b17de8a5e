// The host takes guests over IPv4 and IPv6, and tells its player addresses a
// guest can use.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"

#include <QNetworkInterface>
#include <QTest>

// Joins two complete programs over each loopback address, then checks the list from
// Winsock::UsableIPs and the text in which a waiting host shows it. The tests share no state; each
// program started here is local to its test.
class tst_Addresses : public QObject {
    Q_OBJECT
private slots:
    void guestJoins_data();
    void guestJoins();
    void usableAddresses();
    void waitingHostShowsThem();
};

void tst_Addresses::guestJoins_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("IPv4") << "127.0.0.1";
    QTest::newRow("IPv6") << "::1";
}

void tst_Addresses::guestJoins()
{
    QFETCH(QString, address);
    if (address == "::1" && !QNetworkInterface::allAddresses().contains(QHostAddress::LocalHostIPv6))
        QSKIP("this computer has no IPv6 loopback");
    testkit::Recorder hostRec, guestRec;
    Tavlo h(0);
    testkit::attach(h, hostRec);
    testkit::host(h, "Hank");
    const quint16 port = testkit::listeningPort(h);
    // 0 would mean that the host is not listening, and the guest would have nothing to join.
    QVERIFY(port);
    Tavlo g(port);
    testkit::attach(g, guestRec);
    testkit::join(g, "Gus", address);
    // Each side must end up with the other's nickname, which shows that the exchange worked both
    // ways. The board is asked for its game only once it is loaded.
    QTRY_VERIFY(h.Chess.loaded() && h.Chess.get()->game().OpNick == "Gus");
    QTRY_VERIFY(g.Chess.loaded() && g.Chess.get()->game().OpNick == "Hank");
}

void tst_Addresses::usableAddresses()
{
    const QStringList shown = Winsock::UsableIPs(100);
    QVERIFY(!shown.isEmpty());
    bool others = false;
    // Loopback addresses are acceptable only on a computer that has no others.
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) others |= !a.isLoopback();
    for (const QString& s : shown) {
        const QHostAddress a(s);
        QVERIFY2(!a.isNull(), qPrintable(s));
        if (others) QVERIFY2(!a.isLoopback(), qPrintable(s));
        // A link-local address is useless without the interface it is on.
        if (a.isLinkLocal() && a.protocol() == QAbstractSocket::IPv6Protocol) QVERIFY(!a.scopeId().isEmpty());
    }
    // IPv4 first: it is the one players are used to typing.
    bool seenV6 = false;
    for (const QString& s : shown) {
        const bool v6 = QHostAddress(s).protocol() == QAbstractSocket::IPv6Protocol;
        // Fails at the first IPv4 address that follows an IPv6 one: v4, v6 passes, while v6, v4
        // fails at its second entry.
        QVERIFY2(!(seenV6 && !v6), qPrintable(shown.join(' ')));
        seenV6 |= v6;
    }
    // A smaller limit must cut the same list short, not choose differently; mid also copes with
    // fewer than two entries.
    QCOMPARE(Winsock::UsableIPs(2), shown.mid(0, 2));
}

void tst_Addresses::waitingHostShowsThem()
{
    testkit::Recorder rec;
    Tavlo h(0);
    testkit::attach(h, rec);
    testkit::host(h, "Hank");
    frmControl& c = *h.Control.get();
    QCOMPARE(c.lblStat->text(), "Waiting for guest to connect to " + Winsock::UsableIPs().join(" or ") + " . . .");
    // The picture is for looking at; the test does not depend on its being saved.
    c.grab().save(QDir::temp().filePath("tavlo-hosting-addresses.png"));
}

QTEST_MAIN(tst_Addresses)
#include "tst_addresses.moc"
