// The guest's host list under floods of forged answers, over real UDP: this
// test runs in a network namespace of its own (root only, else it skips),
// with a veth interface to ask on, a real waiting host's beacon, and
// forged answers sent from many loopback addresses, each from the
// discovery port as a host's would be.

#include "net/discovery.h"
#include "net/hostbeacon.h"
#include "net/hostsearch.h"
#include "wire/protocol.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTest>
#include <QUdpSocket>

#include <cstdlib>
#include <map>
#include <memory>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr quint16 Port = protocol::GamePort;
const QString RealHost = QStringLiteral("10.77.0.1");
const QString Ask = QStringLiteral("tvask0");
bool ownNetwork = false;

QString forgedAddress(int k) { return QStringLiteral("127.0.%1.%2").arg(k / 250).arg(2 + k % 250); }

} // namespace

class tst_HostList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void forgedFloods_data();
    void forgedFloods();
};

void tst_HostList::initTestCase()
{
    if (!ownNetwork) QSKIP("no network namespace of its own (needs root)");
    QTRY_VERIFY(QNetworkInterface::interfaceFromName(Ask).flags().testFlag(QNetworkInterface::IsRunning));
}

void tst_HostList::forgedFloods_data()
{
    QTest::addColumn<int>("addresses"); // forging, 127.0.x.y
    QTest::addColumn<int>("rounds");    // answers from each, in turn
    QTest::addColumn<bool>("hostLate"); // the real host starts after the flood
    QTest::newRow("one address, 500 answers") << 1 << 500 << false;
    QTest::newRow("31 addresses: the list holds them and the host") << 31 << 3 << false;
    QTest::newRow("32 addresses: one too many") << 32 << 2 << false;
    QTest::newRow("200 addresses") << 200 << 2 << false;
    QTest::newRow("600 addresses once") << 600 << 1 << false;
    QTest::newRow("32 addresses, then the host starts") << 32 << 1 << true;
    QTest::newRow("200 addresses, then the host starts") << 200 << 3 << true;
}

void tst_HostList::forgedFloods()
{
    QFETCH(int, addresses);
    QFETCH(int, rounds);
    QFETCH(bool, hostLate);
    std::unique_ptr<HostBeacon> beacon;
    auto startHost = [&] {
        beacon = std::make_unique<HostBeacon>(Port, QStringLiteral("Real"));
        return beacon->listening();
    };
    if (!hostLate) QVERIFY(startHost());
    // The forger hears the guest's query, as anyone on its network does.
    QUdpSocket ear;
    QVERIFY(ear.bind(QHostAddress::AnyIPv4, Port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    HostSearch search(Port, nullptr);
    search.start();
    auto rowOf = [&](const QString& address) -> const HostSearch::Host* {
        for (const HostSearch::Host& h : search.hosts())
            if (h.address == address) return &h;
        return nullptr;
    };
    if (!hostLate) QTRY_VERIFY(rowOf(RealHost));
    QTRY_VERIFY(ear.hasPendingDatagrams());
    const QNetworkDatagram query = ear.receiveDatagram();
    QVERIFY(discovery::isQuery(query.data()));

    std::map<int, std::unique_ptr<QUdpSocket>> forgers;
    for (int k = 0; k < addresses; ++k) {
        auto s = std::make_unique<QUdpSocket>();
        QVERIFY2(s->bind(QHostAddress(forgedAddress(k)), Port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint),
                 qPrintable(s->errorString()));
        forgers[k] = std::move(s);
    }
    int sent = 0;
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < addresses; ++k) {
            const QByteArray forged = discovery::answer(QString(), QStringLiteral("Forged%1").arg(r));
            QVERIFY(forgers[k]->writeDatagram(forged, query.senderAddress(), query.senderPort()) > 0);
            // The guest reads meanwhile, as it would on a busy network.
            if (++sent % 32 == 0) QTest::qWait(1);
        }
    // Every answer has been read once the newest forged one is in.
    QTRY_VERIFY(rowOf(forgedAddress(addresses - 1)) &&
                rowOf(forgedAddress(addresses - 1))->nick == QStringLiteral("Forged%1").arg(rounds - 1));
    QVERIFY(search.hosts().size() <= HostSearch::MaxHosts);
    if (hostLate) QVERIFY(startHost());

    // The real host gets in with its next answer, whatever came before.
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(RealHost), 2 * HostSearch::AskMs + 500);
    const QList<HostSearch::Host> rows = search.hosts();
    QCOMPARE(rows.size(), qMin(addresses + 1, int(HostSearch::MaxHosts)));
    // One row per address, the newest answer standing; the forged rows kept
    // are those heard from last.
    QStringList kept;
    for (const HostSearch::Host& h : rows) {
        QVERIFY2(!kept.contains(h.address), qPrintable(h.address));
        kept << h.address;
        if (h.address != RealHost) QCOMPARE(h.nick, QStringLiteral("Forged%1").arg(rounds - 1));
    }
    QCOMPARE(rowOf(RealHost)->nick, QStringLiteral("Real"));
    const int forgedKept = qMin(addresses, int(HostSearch::MaxHosts) - 1);
    for (int k = addresses - forgedKept; k < addresses; ++k)
        QVERIFY2(rowOf(forgedAddress(k)), qPrintable(forgedAddress(k)));
}

int main(int argc, char** argv)
{
    // A network of its own before any socket opens: the discovery port is
    // this test's alone, and the forged addresses reach no one else.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) {
        // A veth pair to ask on (its far end has no address), and IPv4
        // only: the host is then one row, at RealHost.
        const std::string ask = Ask.toStdString();
        const std::string script = "ip link set lo up && sysctl -qw net.ipv6.conf.all.disable_ipv6=1 "
                                   "net.ipv6.conf.default.disable_ipv6=1 && ip link add " +
                                   ask + " type veth peer name " + ask + "p && ip addr add " + RealHost.toStdString() +
                                   "/24 broadcast + dev " + ask + " && ip link set " + ask + "p up && ip link set " +
                                   ask + " up";
        ownNetwork = std::system(script.c_str()) == 0;
    }
    QCoreApplication app(argc, argv);
    tst_HostList t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hostlist.moc"
