#include "ui/connect/frmcontrol.h"

#include "net/hostbeacon.h"
#include "net/portmapper.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmwelcome.h"
#include "ui/desk.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/remembered.h"
#include "ui/startup/frmsplash.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {
// The design's client area and the places in it, in twips.
constexpr int ClientWidth = 4590;
constexpr int ClientHeight = 960;
constexpr int StatLeft = 750, StatTop = 135, StatWidth = 3795;
constexpr int ButtonTop = 510, ButtonWidth = 1080, ButtonHeight = 345;
constexpr int StatMargin = ClientWidth - StatLeft - StatWidth; // right of the text
constexpr int RightMargin = ClientWidth - 3390 - ButtonWidth;  // right of the button
constexpr int BottomMargin = ClientHeight - ButtonTop - ButtonHeight;
constexpr int Gap = 90; // between the text and the buttons, between buttons
} // namespace

frmControl::frmControl(Desk& app)
    : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), app_(app)
{
    setFixedSize(twips::size(ClientWidth, ClientHeight));
    PicIcon = new QLabel(this);
    PicIcon->setGeometry(twips::rect(120, 120, 480, 480));
    lblStat = new QLabel(this);
    lblStat->setGeometry(twips::rect(StatLeft, StatTop, StatWidth, 690));
    lblStat->setTextFormat(Qt::PlainText); // shows the typed host name
    lblStat->setWordWrap(true);
    lblStat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInternet = new QLabel(this);
    lblInternet->setTextFormat(Qt::PlainText);
    lblInternet->setWordWrap(true);
    lblInternet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The address is there to be copied into a message to the friend.
    lblInternet->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblInternet->installEventFilter(this);
    lblInternet->hide();
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twips::rect(3390, ButtonTop, ButtonWidth, ButtonHeight));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmControl::cmdCancel_Click);
    cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    cmdRetry = new QPushButton(QStringLiteral("&Try Again"), this);
    cmdRetry->setDefault(true); // Enter, while it shows
    for (QPushButton* b : {cmdBack, cmdRetry}) {
        b->setAutoDefault(false);
        b->hide();
    }
    connect(cmdBack, &QPushButton::clicked, this, &frmControl::cmdBack_Click);
    connect(cmdRetry, &QPushButton::clicked, this, &frmControl::cmdRetry_Click);
    setTabOrder(cmdBack, cmdRetry);
    setTabOrder(cmdRetry, cmdCancel);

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
    connect(&app.session, &PeerSession::peerLeft, this, [this] {
        // The game is over: the router closes the port while the player
        // answers whether to save it.
        if (portMapper_) portMapper_->release();
        app_.Chess->Disconnect();
    });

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
        role = w->rdoGuest->isChecked() ? Role::Guest : Role::Host;
    }
    app_.Welcome.unload();
    // Normally gone already, when the welcome window was activated; where
    // the window manager never activated it, the splash must not linger or
    // its timer would bring the welcome window back.
    app_.Splash.unload();
    if (role == Role::Guest)
        GoClient();
    else
        GoServer();
    // Centred at the size its first words gave it.
    placement::centreOnScreen(this);
}

QString frmControl::WaitingWords(const QStringList& addresses)
{
    return "Waiting for guest to connect to " + addresses.join(QStringLiteral(" or ")) + " . . .";
}

QString frmControl::InternetWords(const QString& externalAddress)
{
    return QStringLiteral("From the internet: ") + externalAddress;
}

QString frmControl::NoRouterWords(quint16 port)
{
    return QStringLiteral("No router opened port %1; a friend outside your network needs it forwarded").arg(port);
}

void frmControl::ShowInternet(const QString& text)
{
    lblInternet->setText(text);
    lblInternet->setVisible(!text.isEmpty());
    arrange();
}

bool frmControl::eventFilter(QObject* watched, QEvent* event)
{
    // A word ends at a dot, so a double click would take a piece of the
    // address only: it takes all of it, ready to be copied.
    const QString words = InternetWords(QString());
    if (watched == lblInternet && event->type() == QEvent::MouseButtonDblClick &&
        lblInternet->text().startsWith(words)) {
        lblInternet->setSelection(int(words.size()), int(lblInternet->text().size() - words.size()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmControl::ShowStatus(const QString& text)
{
    lblStat->setText(text);
    arrange();
}

void frmControl::arrange()
{
    // A word is never broken: an address such as fe80::1%enp0s31f6 is read
    // whole, so the text is at least as wide as its widest word.
    const QFontMetrics fm(lblStat->font());
    int widest = 0;
    QString shown = lblStat->text();
    if (!lblInternet->isHidden()) shown += '\n' + lblInternet->text();
    // (Words are cut at white space by hand: a regular expression would load
    // its engine, half a megabyte, for this alone.)
    for (qsizetype at = 0; at < shown.size();) {
        if (shown.at(at).isSpace()) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < shown.size() && !shown.at(end).isSpace()) ++end;
        widest = qMax(widest, fm.horizontalAdvance(shown.mid(at, end - at)));
        at = end;
    }
    QList<QPushButton*> buttons;
    for (QPushButton* b : {cmdBack, cmdRetry, cmdCancel})
        if (!b->isHidden()) buttons << b;
    int row = -twips::px(Gap);
    for (QPushButton* b : buttons) row += qMax(twips::px(ButtonWidth), b->sizeHint().width()) + twips::px(Gap);
    const int width = std::max({twips::px(ClientWidth), twips::px(StatLeft + StatMargin) + widest + 1,
                                twips::px(StatLeft + RightMargin) + row});

    const int textWidth = width - twips::px(StatLeft + StatMargin);
    const int textHeight = lblStat->heightForWidth(textWidth);
    lblStat->setGeometry(twips::px(StatLeft), twips::px(StatTop), textWidth, textHeight);
    int textBottom = lblStat->geometry().bottom();
    if (!lblInternet->isHidden()) {
        // As the next line of the status would stand.
        lblInternet->setGeometry(twips::px(StatLeft), textBottom + 1, textWidth,
                                 lblInternet->heightForWidth(textWidth));
        textBottom = lblInternet->geometry().bottom();
    }
    // The buttons stand at their place unless the text reaches down to it.
    const int top = qMax(twips::px(ButtonTop), textBottom + 1 + twips::px(Gap));
    int right = width - twips::px(RightMargin);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        const int w = qMax(twips::px(ButtonWidth), (*it)->sizeHint().width());
        (*it)->setGeometry(right - w, top, w, twips::px(ButtonHeight));
        right -= w + twips::px(Gap);
    }
    setFixedSize(width, qMax(twips::px(ClientHeight), top + twips::px(ButtonHeight + BottomMargin)));
}

void frmControl::GoServer()
{
    setWindowTitle(QStringLiteral("Hosting game"));
    ShowStatus(waitingWords());
    Winsock& tcp = app_.session.socket();
    tcp.LocalPort = app_.port;
    tcp.Listen();
    startBeacon();
    startPortMapper();
}

void frmControl::GoClient()
{
    setWindowTitle(QStringLiteral("Connecting"));
    ShowStatus(QStringLiteral("Connecting to host computer . . ."));
    Winsock& tcp = app_.session.socket();
    tcp.RemotePort = app_.port;
    tcp.RemoteHost = HostIP;
    tcp.Connect();
}

void frmControl::cmdCancel_Click() { app_.End(); }

void frmControl::showRecovery(bool shown)
{
    cmdBack->setVisible(shown);
    cmdRetry->setVisible(shown);
    if (shown) cmdRetry->setFocus();
}

void frmControl::cmdBack_Click()
{
    app_.session.socket().Close();
    frmWelcome& w = app_.Welcome.load();
    w.Refill(Nick, HostIP, role == Role::Guest);
    w.show();
    w.activateWindow();
    // A new Go loads this window afresh, with what is typed then.
    app_.Control.unload();
}

void frmControl::cmdRetry_Click()
{
    showRecovery(false);
    app_.session.socket().Close();
    if (role == Role::Guest)
        GoClient();
    else
        GoServer();
}

void frmControl::tcp_ConnectionRequest(int requestID)
{
    // The first caller is taken; from now on nobody listens. Until its first
    // message it may still turn out to be no guest at all (a port scan, a web
    // browser, a stray program), and it gets a while to say it. The beacon
    // goes on answering meanwhile: the guest asks it whether we are a copy
    // of Tavlo before it says a word.
    if (!isEnabled()) return; // the game's own: a lost peer coming back
    Winsock& tcp = app_.session.socket();
    listenedOn_ = tcp.ListeningPort();
    tcp.LocalPort = listenedOn_; // where the game listens again if the link is lost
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
    ShowStatus(why + '\n' + waitingWords());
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

void frmControl::startPortMapper()
{
    // Asked once for the window's life: a host that listens on after a
    // stray connection keeps its mapping.
    const quint16 port = app_.session.socket().ListeningPort();
    if (portMapper_ || !port || !app_.mapPort || !app_.remembered().mapPort()) return;
    // A child too, so that tests can see whether the router is asked at all.
    portMapper_ = std::make_unique<PortMapper>(port, app_.mapLeaseSeconds, this);
    connect(portMapper_.get(), &PortMapper::mapped, this,
            [this](const QString& address) { ShowInternet(InternetWords(address)); });
    connect(portMapper_.get(), &PortMapper::unmapped, this, [this, port] { ShowInternet(NoRouterWords(port)); });
}

void frmControl::firstContact()
{
    firstWordTimer_.stop();
    beacon_.reset();
    app_.Chess->show();
    app_.session.sendNickname(Nick);
    app_.game.MyNick = Nick;
    // Only a connection that came about is worth offering next time.
    app_.remembered().gameOpened(role, Nick, HostIP);
    // A plain peer carries Latin-1 only: the nickname reaches it with a '?'
    // for each letter beyond, and the player is told rather than surprised.
    if (!app_.session.peerTakesUtf8()) {
        const QString carried = QString::fromLatin1(Nick.toLatin1());
        if (carried != Nick)
            app_.Chess->out(QStringLiteral("Your nickname reaches the other player as \"") + carried +
                            QStringLiteral("\": their copy takes Latin-1 letters only."));
    }
    setEnabled(false);
    hide();
    // It never shows again in this game: its picture on the X server's
    // shared memory goes with the window system's side of it; the form and
    // what it holds stay.
    destroy();
}

void frmControl::tcp_Connect()
{
    if (!isEnabled()) return; // the game's own: the guest redialling a lost host
    // The board opens once the session knows how it sends (gameOpens).
    app_.session.beginGuest();
}

void frmControl::tcp_Error(const QString& description)
{
    // Without this the guest would read "Connecting . . ." for ever.
    if (!isEnabled()) return;
    const QString what = role == Role::Guest ? QStringLiteral("Could not connect to host computer: ")
                                             : QStringLiteral("Could not wait for a guest: ");
    showRecovery(true);
    ShowStatus(what + description);
}

void frmControl::tcp_Close()
{
    if (isEnabled() && role != Role::Guest) {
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
