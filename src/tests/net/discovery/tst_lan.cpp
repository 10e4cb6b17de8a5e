// Finding a host on a real network: two network namespaces joined by a veth
// pair, a hosting copy in one (a process of its own) and this test's guest
// copy in the other, with real broadcasts and real multicast between them.
// Needs root (ip netns); skipped otherwise.

#include "floodkit.h"
#include "net/discovery.h"
#include "net/hostbeacon.h"
#include "net/hostsearch.h"
#include "testkit.h"
#include "twonetworks.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/connect/hostpicker.h"
#include "wire/protocol.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QUdpSocket>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr quint16 Port = protocol::GamePort;
const QString HostV4 = QStringLiteral("10.29.48.2");

// The hosting copy, when this binary is started as one: it hosts under the
// nickname given and runs until its guest leaves or it is killed.
int runHost(int argc, char** argv, const QString& nick)
{
    QApplication qapp(argc, argv);
    Tavlo app(Port);
    testkit::Recorder rec;
    rec.answer = msgbox::No;
    testkit::attach(app, rec);
    app.ui.onEnd = [] { QCoreApplication::quit(); };
    testkit::host(app, nick);
    if (!app.session.socket().isListening()) return 2;
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write("listening\n");
    out.flush();
    return qapp.exec();
}

} // namespace

class tst_Lan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hostIsOfferedAndAGameStarts_data();
    void hostIsOfferedAndAGameStarts();
    void stoppedHostDisappears();
    void searchPassesByADesktopProxy();
    void guestJoinsOverLinkLocal();
    void floodChangesNothing();

private:
    bool startHost(const QString& nick);
    // The guest's welcome window, shown and searching.
    frmWelcome& openWelcome();
    const HostSearch::Host* found(const QString& nick);
    double hostCpuSeconds() const;

    testkit::TwoNetworks nets;
    QString guestNs, hostNs, guestIf, hostIf;
    QProcess hostProc;
    std::unique_ptr<Tavlo> guest;
    testkit::Recorder rec;
};

void tst_Lan::initTestCase()
{
    if (!nets.make(QStringLiteral("10.29.48"))) {
        QVERIFY2(!nets.made(), "the network namespaces could not be set up");
        QSKIP("LAN discovery between two network namespaces did not run: making them needs root");
    }
    guestNs = nets.guestNs;
    hostNs = nets.hostNs;
    guestIf = nets.guestIf;
    hostIf = nets.hostIf;
    // This process joins the guest's namespace before it opens any socket;
    // the threads Qt starts later inherit it.
    const int fd = open(("/var/run/netns/" + guestNs).toLocal8Bit().constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QVERIFY(setns(fd, CLONE_NEWNET) == 0);
    close(fd);
    QTRY_VERIFY(QNetworkInterface::interfaceFromName(guestIf).flags().testFlag(QNetworkInterface::IsRunning));
}

void tst_Lan::cleanup()
{
    guest.reset();
    rec = testkit::Recorder();
    if (hostProc.state() != QProcess::NotRunning) {
        hostProc.kill();
        hostProc.waitForFinished(5000);
    }
}

bool tst_Lan::startHost(const QString& nick)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVLO_LAN_HOST", nick);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    hostProc.setProcessEnvironment(env);
    hostProc.start("ip", {"netns", "exec", hostNs, QCoreApplication::applicationFilePath()});
    return hostProc.waitForStarted(5000) &&
           QTest::qWaitFor([&] { return hostProc.canReadLine() || hostProc.state() == QProcess::NotRunning; }, 10000) &&
           hostProc.readLine() == "listening\n";
}

frmWelcome& tst_Lan::openWelcome()
{
    guest = std::make_unique<Tavlo>(Port);
    testkit::attach(*guest, rec);
    frmWelcome& w = guest->Welcome.load();
    w.show();
    return w;
}

const HostSearch::Host* tst_Lan::found(const QString& nick)
{
    auto* picker = guest->Welcome.get()->txtHost->findChild<HostPicker*>();
    if (!picker) return nullptr;
    for (const HostSearch::Host& h : picker->search().hosts())
        if (h.nick == nick) return &h;
    return nullptr;
}

double tst_Lan::hostCpuSeconds() const
{
    // The hosting copy is the child of `ip netns exec`, which execs it: same pid.
    QFile f(QStringLiteral("/proc/%1/stat").arg(hostProc.processId()));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = f.readAll().split(')').last().split(' ');
    // After the ")": state is field 1, utime 12, stime 13.
    return (fields.value(12).toDouble() + fields.value(13).toDouble()) / sysconf(_SC_CLK_TCK);
}

void tst_Lan::hostIsOfferedAndAGameStarts_data()
{
    QTest::addColumn<QString>("nick");
    QTest::newRow("plain") << "Hank";
    QTest::newRow("latin-1 with &") << QString::fromLatin1("H\xE9l\xE8ne & Co");
}

void tst_Lan::hostIsOfferedAndAGameStarts()
{
    QFETCH(QString, nick);
    QVERIFY(startHost(nick));
    frmWelcome& w = openWelcome();
    QElapsedTimer offered;
    offered.start();
    QTRY_VERIFY_WITH_TIMEOUT(found(nick), 2000);
    qInfo("offered after %lld ms", offered.elapsed());
    auto* picker = w.txtHost->findChild<HostPicker*>();
    QVERIFY(picker->arrow()->isVisible());
    // Both ways across the link answer: IPv4 broadcast and the IPv6 group.
    QTRY_COMPARE_WITH_TIMEOUT(picker->search().hosts().size(), 2, 2000);
    QStringList addresses;
    for (const auto& h : picker->search().hosts()) addresses << h.address;
    QVERIFY2(addresses.contains(HostV4), qPrintable(addresses.join(' ')));
    QVERIFY2(addresses.filter("fe80::").size() == 1 && addresses.filter("%" + guestIf).size() == 1,
             qPrintable(addresses.join(' ')));

    // The player opens the list on the box and picks the host.
    w.txtHost->setFocus();
    QTest::keyClick(w.txtHost, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(picker->list()->isVisible());
    w.grab().save(QDir::temp().filePath("tavlo-welcome-found.png"));
    picker->list()->grab().save(QDir::temp().filePath("tavlo-welcome-list.png"));
    QAction* entry = nullptr;
    for (QAction* a : picker->list()->actions())
        if (a->text().startsWith(QString(nick).replace("&", "&&")) && a->text().contains(HostV4)) entry = a;
    QVERIFY(entry);
    entry->trigger();
    picker->list()->hide();
    QCOMPARE(w.txtHost->text(), HostV4);
    w.cmdGo_Click();
    QTRY_VERIFY(guest->Chess.loaded() && guest->Chess.get()->game().OpNick == nick);
}

void tst_Lan::stoppedHostDisappears()
{
    QVERIFY(startHost("Gone"));
    openWelcome();
    QTRY_VERIFY_WITH_TIMEOUT(found("Gone"), 2000);
    hostProc.kill();
    QVERIFY(hostProc.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!found("Gone"), HostSearch::ForgetMs + 2 * HostSearch::AskMs + 500);
    auto* picker = guest->Welcome.get()->txtHost->findChild<HostPicker*>();
    QVERIFY(!picker->arrow()->isVisible());
}

void tst_Lan::searchPassesByADesktopProxy()
{
    // A proxy nobody answers at: a search sent through it would find nothing.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), 1));
    const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::DefaultProxy); });
    QVERIFY(startHost("Direct"));
    openWelcome();
    QTRY_VERIFY_WITH_TIMEOUT(found("Direct"), 2000);
}

void tst_Lan::guestJoinsOverLinkLocal()
{
    QVERIFY(startHost("Six"));
    frmWelcome& w = openWelcome();
    QString linkLocal;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const auto& h : w.txtHost->findChild<HostPicker*>()->search().hosts())
                if (h.address.startsWith("fe80::")) linkLocal = h.address;
            return !linkLocal.isEmpty();
        }(),
        2000);
    w.txtHost->setText(linkLocal);
    w.cmdGo_Click();
    QTRY_VERIFY(guest->Chess.loaded() && guest->Chess.get()->game().OpNick == "Six");
}

void tst_Lan::floodChangesNothing()
{
    QVERIFY(startHost("Calm"));
    frmWelcome& w = openWelcome();
    QTRY_VERIFY_WITH_TIMEOUT(found("Calm"), 2000);

    QUdpSocket flood;
    QVERIFY(flood.bind(QHostAddress::AnyIPv4, 0));
    // A genuine broadcast query first: the answer names the host and its
    // address on this link.
    // (Asked again until answered: the guest's own search, from this same
    // address, may just have had its answer.)
    QTRY_VERIFY(flood.writeDatagram(discovery::query(), QHostAddress("10.29.48.255"), Port) > 0 &&
                flood.hasPendingDatagrams());
    const QNetworkDatagram reply = flood.receiveDatagram();
    QCOMPARE(reply.senderAddress().toString(), HostV4);
    QCOMPARE(reply.data(), QByteArray("TAVLO 1 HOST\n10.29.48.2\nCalm\n"));
    const QList<QByteArray> hostile = testkit::hostileDatagrams();
    const double cpuBefore = hostCpuSeconds();
    QVERIFY(cpuBefore >= 0);
    QElapsedTimer t;
    t.start();
    constexpr int Count = 20000;
    int answers = 0;
    for (int i = 0; i < Count; ++i) {
        const QByteArray& d = hostile[i % hostile.size()];
        flood.writeDatagram(d, i % 2 ? QHostAddress(HostV4) : QHostAddress("10.29.48.255"), Port);
        if (i % 500 == 0) QCoreApplication::processEvents(); // the guest's search goes on meanwhile
        while (flood.hasPendingDatagrams()) {
            flood.receiveDatagram();
            ++answers;
        }
    }
    QTest::qWait(300);
    while (flood.hasPendingDatagrams()) {
        flood.receiveDatagram();
        ++answers;
    }
    const double seconds = t.elapsed() / 1000.0;
    const double cpu = hostCpuSeconds() - cpuBefore;
    qInfo("%d datagrams in %.2f s; host used %.3f s of processor time, %.1f us each; %d answers", Count, seconds, cpu,
          cpu * 1e6 / Count, answers);
    QVERIFY(hostProc.state() == QProcess::Running);
    // One asker gets an answer now and then, however fast it asks.
    QVERIFY2(answers <= seconds * 1000 / HostBeacon::SameAskerMs + 2, qPrintable(QString::number(answers)));
    // What each costs the host is a speed figure: the benchmark's "host CPU
    // per datagram not for it".
    // The guest still sees exactly the real host, and can still join it.
    auto* picker = w.txtHost->findChild<HostPicker*>();
    QTRY_VERIFY(found("Calm"));
    for (const auto& h : picker->search().hosts()) QCOMPARE(h.nick, QStringLiteral("Calm"));
    w.txtHost->setText(HostV4);
    w.cmdGo_Click();
    QTRY_VERIFY(guest->Chess.loaded() && guest->Chess.get()->game().OpNick == "Calm");
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("TAVLO_LAN_HOST")) return runHost(argc, argv, qEnvironmentVariable("TAVLO_LAN_HOST"));
    QApplication app(argc, argv);
    tst_Lan t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_lan.moc"
