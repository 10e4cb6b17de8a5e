#include "link/frmcontrol.h"

#include "board/frmchess.h"
#include "link/frmwelcome.h"
#include "link/hostbeacon.h"
#include "moves/frmtoolwindow.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "startup/frmsplash.h"
#include "startup/tavlo.h"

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

    Winsock& tcp = app.session.socket();
    tcp.LocalPort = app.port;
    tcp.RemotePort = app.port;
    connect(&tcp, &Winsock::ConnectionRequest, this, &frmControl::tcp_ConnectionRequest);
    connect(&tcp, &Winsock::ConnectEvent, this, &frmControl::tcp_Connect);
    connect(&tcp, &Winsock::CloseEvent, this, &frmControl::tcp_Close);
    connect(&tcp, &Winsock::ErrorEvent, this, &frmControl::tcp_Error);
    // The host has heard its guest's nickname, or the guest knows how it
    // sends: the game opens.
    connect(&app.session, &PeerSession::gameOpens, this, [this] {
        if (isEnabled()) firstContact();
    });
    connect(&app.session, &PeerSession::notAGuest, this, [this](const QString& why) {
        if (isEnabled()) listenOn(why);
    });
    // The peer has gone and what it sent is on the board.
    connect(&app.session, &PeerSession::peerLeft, this, [this] { app_.Chess->Disconnect(); });

    firstWordTimer_.setSingleShot(true);
    connect(&firstWordTimer_, &QTimer::timeout, this,
            [this] { listenOn(QStringLiteral("A connection silent for %1 s was closed.").arg(firstWordMs / 1000.0)); });
}

frmControl::~frmControl() = default;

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
    Winsock& tcp = app_.session.socket();
    tcp.LocalPort = app_.port;
    tcp.Listen();
    startBeacon();
}

void frmControl::GoClient()
{
    setWindowTitle(QStringLiteral("Connecting"));
    lblStat->setText(QStringLiteral("Connecting to host computer . . ."));
    Winsock& tcp = app_.session.socket();
    tcp.RemotePort = app_.port;
    tcp.RemoteHost = HostIP;
    tcp.Connect();
}

void frmControl::cmdCancel_Click() { app_.End(); }

void frmControl::tcp_ConnectionRequest(int requestID)
{
    // The first caller is taken; from now on nobody listens. Until its first
    // message it may still turn out to be no guest at all (a port scan, a web
    // browser, a stray program), and it gets a while to say it. The beacon
    // goes on answering meanwhile: the guest asks it whether we are a copy
    // of Tavlo before it says a word.
    Winsock& tcp = app_.session.socket();
    listenedOn_ = tcp.ListeningPort();
    tcp.Close();
    tcp.Accept(requestID);
    app_.session.beginHost();
    firstWordTimer_.start(firstWordMs);
}

void frmControl::listenOn(const QString& why)
{
    firstWordTimer_.stop();
    Winsock& tcp = app_.session.socket();
    tcp.Close();
    // The reason on a line of its own, the usual words below it.
    lblStat->setText(why + '\n' + waitingWords());
    tcp.LocalPort = listenedOn_;
    tcp.Listen();
    startBeacon();
}

void frmControl::startBeacon()
{
    // Guests on the network can find us while we wait, and a guest that has
    // connected asks it whether we speak the framed mode: on the UDP port of
    // the number we listen on (tests pick a free one).
    beacon_.reset();
    if (const quint16 port = app_.session.socket().ListeningPort()) beacon_ = std::make_unique<HostBeacon>(port, Nick);
}

void frmControl::firstContact()
{
    firstWordTimer_.stop();
    beacon_.reset();
    app_.Chess->show();
    app_.session.sendNickname(Nick);
    app_.Chess->MyNick = Nick;
    setEnabled(false);
    hide();
}

void frmControl::tcp_Connect()
{
    // The board opens once the session knows how it sends (gameOpens).
    app_.session.beginGuest();
}

void frmControl::tcp_Error(const QString& description)
{
    // Without this the guest would read "Connecting . . ." for ever.
    if (!isEnabled()) return;
    const QString what = Role == QLatin1String("client") ? QStringLiteral("Could not connect to host computer: ")
                                                         : QStringLiteral("Could not wait for a guest: ");
    lblStat->setText(what + description);
}

void frmControl::tcp_Close()
{
    if (isEnabled() && Role != QLatin1String("client")) {
        // Closed before a word was said: no guest, and the host waits on.
        listenOn(QStringLiteral("A connection closed without a word."));
        return;
    }
    if (isEnabled()) {
        // The host went while the guest asked it how to play.
        app_.session.hangUp();
        lblStat->setText(QStringLiteral("Could not connect to host computer: it closed the connection."));
        return;
    }
    app_.session.PeerClosed();
}
