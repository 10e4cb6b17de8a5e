#include "link/frmcontrol.h"

#include "board/frmchess.h"
#include "link/frmwelcome.h"
#include "link/hostbeacon.h"
#include "link/wire.h"
#include "moves/frmtoolwindow.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "startup/frmsplash.h"
#include "startup/tavlo.h"

#include <QElapsedTimer>


frmControl::frmControl(Tavlo& app)
    : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), app_(app)
{
    setFixedSize(twips::size(4590, 960));
    PicIcon = new QLabel(this);
    PicIcon->setGeometry(twips::rect(120, 120, 480, 480));
    lblStat = new QLabel(this);
    lblStat->setGeometry(twips::rect(750, 135, 3795, 690));
    lblStat->setTextFormat(Qt::PlainText); // shows the typed host name
    lblStat->setWordWrap(true);
    lblStat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twips::rect(3390, 510, 1080, 345));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmControl::cmdCancel_Click);

    tcp.LocalPort = app.port;
    tcp.RemotePort = app.port;
    connect(&tcp, &Winsock::ConnectionRequest, this, &frmControl::tcp_ConnectionRequest);
    connect(&tcp, &Winsock::ConnectEvent, this, &frmControl::tcp_Connect);
    connect(&tcp, &Winsock::DataArrival, this, &frmControl::tcp_DataArrival);
    connect(&tcp, &Winsock::CloseEvent, this, &frmControl::tcp_Close);
    connect(&tcp, &Winsock::ErrorEvent, this, &frmControl::tcp_Error);

    tailTimer_.setSingleShot(true);
    tailTimer_.setInterval(MessageFramer::GraceMs);
    connect(&tailTimer_, &QTimer::timeout, this, &frmControl::tailTimeout);

    firstWordTimer_.setSingleShot(true);
    connect(&firstWordTimer_, &QTimer::timeout, this, [this] {
        listenOn(QStringLiteral("A connection silent for %1 s was closed.").arg(firstWordMs / 1000.0));
    });
}

void frmControl::Form_Load()
{
    if (frmWelcome* w = app_.Welcome.get()) {
        setWindowIcon(w->windowIcon());
        PicIcon->setPixmap(w->windowIcon().pixmap(twips::size(480, 480)));
        HostIP = w->txtHost->text();
        Nick = w->txtNick->text();
        Role = w->rdoGuest->isChecked() ? QStringLiteral("client") : QStringLiteral("server");
    }
    app_.Welcome.unload();
    // Normally gone already, when the welcome window was activated; where
    // the window manager never activated it, the splash must not linger or
    // its timer would bring the welcome window back.
    app_.Splash.unload();
    placement::centreOnScreen(this);
    if (Role == QLatin1String("client"))
        GoClient();
    else
        GoServer();
}

QString frmControl::waitingWords() const
{
    return "Waiting for guest to connect to " + Winsock::UsableIPs().join(QStringLiteral(" or ")) + " . . .";
}

void frmControl::GoServer()
{
    setWindowTitle(QStringLiteral("Hosting game"));
    lblStat->setText(waitingWords());
    tcp.LocalPort = app_.port;
    tcp.Listen();
    // Guests on the network can find us while we wait (none in tests that
    // pick a free port).
    if (app_.port) HostBeacon::startFor(*this, app_.port, Nick);
}

void frmControl::GoClient()
{
    setWindowTitle(QStringLiteral("Connecting"));
    lblStat->setText(QStringLiteral("Connecting to host computer . . ."));
    tcp.RemotePort = app_.port;
    tcp.RemoteHost = HostIP;
    tcp.Connect();
}

void frmControl::cmdCancel_Click() { app_.End(); }

void frmControl::tcp_ConnectionRequest(int requestID)
{
    // The first guest is taken; from now on nobody listens, and nobody is
    // told that we wait. Until it speaks it may still turn out to be no guest
    // at all (a port scan, a stray program), and it gets a while to do so.
    HostBeacon::stopFor(*this);
    listenedOn_ = tcp.ListeningPort();
    tcp.Close();
    tcp.Accept(requestID);
    firstWordTimer_.start(firstWordMs);
}

void frmControl::listenOn(const QString& why)
{
    firstWordTimer_.stop();
    tcp.Close();
    // The reason on a line of its own, the usual words below it.
    lblStat->setText(why + '\n' + waitingWords());
    tcp.LocalPort = listenedOn_;
    tcp.Listen();
    if (app_.port) HostBeacon::startFor(*this, app_.port, Nick);
}

void frmControl::firstContact()
{
    firstWordTimer_.stop();
    app_.Chess->show();
    app_.mdl.SendRaw("2" + Nick);
    app_.Chess->MyNick = Nick;
    setEnabled(false);
    hide();
}

void frmControl::tcp_Connect() { firstContact(); }

void frmControl::tcp_Error(const QString& description)
{
    // Without this the guest would read "Connecting . . ." for ever.
    if (!isEnabled()) return;
    const QString what = Role == QLatin1String("client") ? QStringLiteral("Could not connect to host computer: ")
                                                         : QStringLiteral("Could not wait for a guest: ");
    lblStat->setText(what + description);
}

void frmControl::tcp_DataArrival(qint64)
{
    if (app_.ui.ended()) return;
    if (isEnabled()) firstContact(); // the host hears its guest for the first time
    if (queuedBytes_ > QueueLimit) return; // picked up again once the queue has drained
    QByteArray data;
    tcp.GetData(data);
    DataArrived(data);
}

void frmControl::DataArrived(const QByteArray& data)
{
    if (data.isEmpty()) return;
    dispatch(framer_.feed(data));
    // Only now: while the messages before it were being applied, the rest of
    // a held message may have arrived, unread, in the socket.
    if (framer_.holding())
        tailTimer_.start();
    else
        tailTimer_.stop();
}

void frmControl::tailTimeout()
{
    // Whatever came meanwhile may complete what is held.
    QByteArray data;
    tcp.GetData(data);
    if (!data.isEmpty()) {
        DataArrived(data);
        return;
    }
    FlushHeld();
}

void frmControl::FlushHeld()
{
    tailTimer_.stop();
    dispatch(framer_.flush());
}

void frmControl::dispatch(const QList<QByteArray>& messages)
{
    for (const QByteArray& m : messages) queuedBytes_ += m.size();
    queue_ += messages;
    // A sound lets waiting events run, this one among them: what arrives then
    // waits behind the messages already being applied, so that order holds.
    if (dispatching_ || resumePending_) return;
    applyQueued();
}

namespace {
bool isTurnText(const QByteArray& m) { return m == "me" || m == "you"; }
} // namespace

void frmControl::applyQueued()
{
    resumePending_ = false;
    dispatching_ = true;
    moveSounded = false;
    QElapsedTimer slice;
    slice.start();
    while (!queue_.isEmpty() && !app_.ui.ended()) {
        const QByteArray message = queue_.takeFirst();
        queuedBytes_ -= message.size();
        // A turn text only marks whose turn it is; the next one overrides it.
        if (isTurnText(message) && !queue_.isEmpty() && isTurnText(queue_.constFirst())) continue;
        ApplyMessage(message);
        // A flood must not freeze the window: after a while the rest waits
        // for the next turn of the event loop.
        if (!queue_.isEmpty() && slice.elapsed() >= SliceMs) {
            resumePending_ = true;
            QTimer::singleShot(0, this, &frmControl::applyQueued);
            break;
        }
    }
    dispatching_ = false;
    moveSounded = false;
    if (app_.ui.ended()) {
        queue_.clear();
        queuedBytes_ = 0;
        return;
    }
    if (queue_.isEmpty() && peerGone_) {
        app_.Chess->Disconnect();
        return;
    }
    // Reading stopped while the queue was full; the socket will not say again
    // that it holds data, so look for ourselves.
    if (queue_.isEmpty() && tcp.BytesReceived() > 0)
        QTimer::singleShot(0, this, [this] { tcp_DataArrival(tcp.BytesReceived()); });
}

void frmControl::ApplyMessage(const QByteArray& message)
{
    const wire::Inbound in = wire::read(message);
    switch (in.kind) {
    case wire::Inbound::PeerTakesTurn:
        app_.ToolWindow->highlight(QStringLiteral("you"));
        break;
    case wire::Inbound::PeerGivesTurn:
        app_.ToolWindow->highlight(QStringLiteral("me"));
        break;
    case wire::Inbound::Coded:
        app_.Chess->Receive(in.payload, in.code);
        break;
    }
}

void frmControl::takeInTheRest()
{
    QByteArray data;
    tcp.GetData(data);
    if (!data.isEmpty()) dispatch(framer_.feed(data));
    tailTimer_.stop();
    dispatch(framer_.flush());
}

void frmControl::tcp_Close()
{
    if (isEnabled() && Role != QLatin1String("client")) {
        // Closed before a word was said: no guest, and the host waits on.
        listenOn(QStringLiteral("A connection closed without a word."));
        return;
    }
    if (peerGone_ || app_.ui.ended()) return;
    // The save offer must show the board as the peer left it: everything it
    // sent comes first, even when the close is heard inside a sound of one
    // of its messages.
    peerGone_ = true;
    takeInTheRest();
    if (dispatching_ || resumePending_) return; // the running turn leaves once the queue is done
    applyQueued();
}
