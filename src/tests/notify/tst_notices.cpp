// Telling a player who looks at another window what the peer did. On the
// offscreen platform without a bus it checks what is told and that nothing
// breaks; run by desktop.sh (a virtual X server with openbox, a session bus
// and dunst) it also reads every notification off the bus and the window's
// attention state off the X server.

#include "game/names.h"
#include "platform/notifier.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/board/mdlchess.h"
#include "ui/chat/waveplayer.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// One Notify call as the bus carried it.
// What the windows of this display ask the window manager for: every
// request to add the attention state (_NET_WM_STATE_DEMANDS_ATTENTION), per
// window, seen as the window manager gets it. A window that is brought
// forward at the same time may never show the state, but it did ask.
class AttentionRequests {
public:
    AttentionRequests()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Clients send these requests to the root window for structure or
        // substructure listeners (Qt's go to the former, others' to the latter).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root, XCB_CW_EVENT_MASK, &mask);
        state_ = atom("_NET_WM_STATE");
        attention_ = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        xcb_flush(c_);
    }
    ~AttentionRequests() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_) && state_ && attention_; }
    int askedFor(WId window)
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                const uint32_t* d = m->data.data32;
                // data: add (1), and the state as the first or second one.
                if (m->type == state_ && d[0] == 1 && (d[1] == attention_ || d[2] == attention_)) ++asked_[m->window];
            }
            free(e);
        }
        return asked_.value(xcb_window_t(window));
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    xcb_connection_t* c_ = nullptr;
    xcb_atom_t state_ = 0, attention_ = 0;
    QHash<xcb_window_t, int> asked_;
};

struct Notify {
    QString app;
    uint replaces = 0;
    QString summary;
    bool urgencyNormal = false;
};

} // namespace

class tst_Notices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unfocusedWindowIsTold_data();
    void unfocusedWindowIsTold();
    void focusedWindowIsNotTold();
    void announcementsNotToldWhileNotAccepted();
    void eachNoticeReplacesTheOneBefore();
    void peerLeavingIsTold();

private:
    void focusHost();
    void lookAway();
    // Sends what the guest's own action would send, and waits until the host
    // has told something.
    bool sendAndWaitTold(const QByteArray& raw);
    // Sends and waits until the host has applied it, by the sound it plays.
    bool sendAndHear(const QByteArray& raw, int sound);
    QList<Notify> notifies();
    bool hostDemandsAttention();
    // The window the window manager holds active, by _NET_ACTIVE_WINDOW.
    WId managerActiveWindow();

    bool desktop = false;
    std::unique_ptr<testkit::Pair> pair;
    std::unique_ptr<QSignalSpy> told;
    std::unique_ptr<AttentionRequests> attention;
    QProcess monitor;
    QByteArray monitored;
};

void tst_Notices::initTestCase()
{
    desktop = qEnvironmentVariableIsSet("TAVLO_DESKTOP");
    if (!desktop) {
        // No one's real desktop hears of this run, and the copy meets a bus
        // that is not there.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    } else {
        monitor.start("dbus-monitor", {"--session", "type='method_call',interface='org.freedesktop.Notifications',"
                                                    "member='Notify'"});
        QVERIFY(monitor.waitForStarted());
        connect(&monitor, &QProcess::readyReadStandardOutput, this,
                [this] { monitored += monitor.readAllStandardOutput(); });
        // The monitor listens once it sees a call of ours.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QDBusMessage probe =
                    QDBusMessage::createMethodCall(Notifier::Service, Notifier::Path, Notifier::Service, "Notify");
                probe << "probe" << 0u << ""
                      << "monitor ready"
                      << "" << QStringList() << QVariantMap() << 1;
                QDBusConnection::sessionBus().call(probe);
                return monitored.contains("monitor ready");
            }(),
            10000);
        monitored.clear();
        attention = std::make_unique<AttentionRequests>();
        QVERIFY2(attention->ok(), "cannot watch the window manager's requests on DISPLAY");
    }
    pair = testkit::connectPair("Hank", "Gus");
    QVERIFY(pair);
    QVERIFY(QTest::qWaitForWindowExposed(pair->h().Chess.get()));
    QVERIFY(QTest::qWaitForWindowExposed(pair->g().Chess.get()));
    told = std::make_unique<QSignalSpy>(&pair->h().notifier(), &Notifier::Told);
}

void tst_Notices::cleanupTestCase()
{
    pair.reset();
    monitor.kill();
    monitor.waitForFinished();
}

void tst_Notices::focusHost()
{
    frmChess* host = pair->h().Chess.get();
    host->activateWindow();
    QTRY_VERIFY(host->isActiveWindow());
    if (desktop) QTRY_VERIFY(!hostDemandsAttention());
}

void tst_Notices::lookAway()
{
    frmChess* other = pair->g().Chess.get();
    other->activateWindow();
    QTRY_VERIFY(other->isActiveWindow());
    QTRY_VERIFY(!pair->h().Chess.get()->isActiveWindow());
    // And the window manager agrees: an activation of the host still on its
    // way to it (a history line asks for one) would end the host's call for
    // attention as soon as it is made.
    if (desktop) QTRY_COMPARE_WITH_TIMEOUT(managerActiveWindow(), other->winId(), 15000);
}

bool tst_Notices::sendAndWaitTold(const QByteArray& raw)
{
    const int before = told->size();
    pair->g().session.sendRaw(raw);
    return QTest::qWaitFor([&] { return told->size() > before; }, 5000);
}

bool tst_Notices::sendAndHear(const QByteArray& raw, int sound)
{
    QSignalSpy heard(&pair->h().player(), &WavePlayer::Requested);
    pair->g().session.sendRaw(raw);
    return QTest::qWaitFor([&] { return heard.contains({sound}); }, 5000);
}

QList<Notify> tst_Notices::notifies()
{
    monitored += monitor.readAllStandardOutput();
    QList<Notify> calls;
    static const QRegularExpression stringLine(QStringLiteral("^\\s*string \"(.*)\"$"));
    static const QRegularExpression uintLine(QStringLiteral("^\\s*uint32 (\\d+)$"));
    const QStringList lines = QString::fromLatin1(monitored).split('\n');
    Notify* cur = nullptr;
    QStringList strings;
    QString previous;
    for (const QString& line : lines) {
        if (line.startsWith("method call")) {
            calls.append(Notify());
            cur = &calls.last();
            strings.clear();
        } else if (cur) {
            if (auto m = stringLine.match(line); m.hasMatch()) strings << m.captured(1);
            if (auto m = uintLine.match(line); m.hasMatch() && strings.size() == 1)
                cur->replaces = m.captured(1).toUInt();
            if (strings.size() == 1) cur->app = strings[0];
            if (strings.size() == 3 && cur->summary.isEmpty()) cur->summary = strings[2];
            if (previous.trimmed() == "string \"urgency\"" && line.trimmed().endsWith("byte 1"))
                cur->urgencyNormal = true;
        }
        previous = line;
    }
    // Only ours, not the probe that waited for the monitor.
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Notify& n) { return n.app != "Tavlo"; }),
                calls.end());
    return calls;
}

WId tst_Notices::managerActiveWindow()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
    xprop.waitForFinished();
    // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1c00007"
    const QByteArray out = xprop.readAllStandardOutput().trimmed();
    bool ok = false;
    const WId id = out.mid(out.lastIndexOf(' ') + 1).toULongLong(&ok, 16);
    return ok ? id : 0;
}

bool tst_Notices::hostDemandsAttention()
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(pair->h().Chess.get()->winId()), "_NET_WM_STATE"});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("_NET_WM_STATE_DEMANDS_ATTENTION");
}

void tst_Notices::unfocusedWindowIsTold_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("text");
    // A history line also brings the main window forward where the window
    // manager lets it, which ends its call for attention at once.
    QTest::addColumn<bool>("historyLine");
    QTest::newRow("move") << QByteArray("15244") << "Gus: " + names::SquareName(52) + " - " + names::SquareName(44)
                          << true;
    QTest::newRow("chat line") << QByteArray("0hi <b>you</b> & me") << "<Gus>  hi <b>you</b> & me" << false;
    QTest::newRow("change") << QByteArray("4446"
                                          "0")
                            << "Gus: E6 (white pawn to black queen)" << true;
    QTest::newRow("removal") << QByteArray("344") << "Gus: trashed E6 (black queen)" << true;
    QTest::newRow("check") << QByteArray("0check") << "Check!" << false;
    QTest::newRow("win") << QByteArray("0iwin") << "Gus wins!" << false;
    QTest::newRow("wake up") << QByteArray("0yours") << "Wake up!" << false;
}

void tst_Notices::unfocusedWindowIsTold()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, text);
    QFETCH(bool, historyLine);
    focusHost();
    lookAway();
    const int calls = desktop ? notifies().size() : 0;
    const WId host = pair->h().Chess.get()->winId();
    const int asked = desktop ? attention->askedFor(host) : 0;
    QVERIFY(sendAndWaitTold(sent));
    QCOMPARE(told->last().first().toString(), text);
    if (!desktop) return;
    QTRY_COMPARE(notifies().size(), calls + 1);
    QCOMPARE(notifies().last().summary, text);
    QVERIFY(notifies().last().urgencyNormal);
    // The window asked for attention, whatever kind of news it was.
    QTRY_COMPARE(attention->askedFor(host), asked + 1);
    // And it has it, unless the history line brought it forward already.
    if (historyLine)
        QTRY_VERIFY(hostDemandsAttention() || pair->h().Chess.get()->isActiveWindow());
    else // the window manager's own time to mark it, on a busy core too
        QTRY_VERIFY_WITH_TIMEOUT(hostDemandsAttention(), 15000);
}

void tst_Notices::focusedWindowIsNotTold()
{
    focusHost();
    const int before = told->size();
    const int calls = desktop ? notifies().size() : 0;
    QVERIFY(sendAndHear("14436", 101));
    QVERIFY(sendAndHear("0while you look", 108));
    QVERIFY(sendAndHear("0check", 104));
    // Then one the player is told of, to show the others had their chance.
    lookAway();
    QVERIFY(sendAndWaitTold("0now"));
    QCOMPARE(told->size(), before + 1);
    QCOMPARE(told->last().first().toString(), QStringLiteral("<Gus>  now"));
    if (!desktop) return;
    QTRY_COMPARE(notifies().size(), calls + 1);
    QCOMPARE(notifies().last().summary, QStringLiteral("<Gus>  now"));
}

void tst_Notices::announcementsNotToldWhileNotAccepted()
{
    frmChess* host = pair->h().Chess.get();
    host->menu.mnuAcceptMessages->setChecked(false);
    focusHost();
    lookAway();
    const int before = told->size();
    QVERIFY(sendAndHear("0check", 104));
    QVERIFY(sendAndWaitTold("0after the check"));
    host->menu.mnuAcceptMessages->setChecked(true);
    QCOMPARE(told->size(), before + 1);
    QCOMPARE(told->last().first().toString(), QStringLiteral("<Gus>  after the check"));
}

void tst_Notices::eachNoticeReplacesTheOneBefore()
{
    if (!desktop) QSKIP("needs a notification service");
    const QList<Notify> calls = notifies();
    QVERIFY(calls.size() >= 3);
    // The first one of the run starts afresh, every later one replaces it.
    QCOMPARE(calls.first().replaces, 0u);
    const uint id = pair->h().notifier().shownId();
    QVERIFY(id != 0);
    for (int i = 1; i < calls.size(); ++i) QCOMPARE(calls[i].replaces, id);
    QProcess count;
    count.start("dunstctl", {"count", "displayed"});
    if (count.waitForFinished() && count.exitCode() == 0) QCOMPARE(count.readAllStandardOutput().trimmed(), "1");
}

void tst_Notices::peerLeavingIsTold()
{
    focusHost();
    lookAway();
    const int before = told->size();
    pair->hostRec.answer = msgbox::No;
    pair->g().Chess->menu.mnuQuit->trigger();
    QTRY_COMPARE(told->size(), before + 1);
    QCOMPARE(told->last().first().toString(), QStringLiteral("Gus has left."));
    QVERIFY(pair->hostRec.ended);
    if (!desktop) return;
    QTRY_VERIFY(!notifies().isEmpty() && notifies().last().summary == QStringLiteral("Gus has left."));
}

QTEST_MAIN(tst_Notices)
#include "tst_notices.moc"
