#include "ui/connect/frmwelcome.h"

#include "platform/oneline.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/hostpicker.h"
#include "ui/desk.h"
#include "ui/remembered.h"
#include "ui/startup/frmsplash.h"

#include <versioninfo.h>

#include <QCloseEvent>
#include <QEvent>
#include <QTimer>

namespace {
// The caption and borders the outer heights were laid out with.
constexpr int FrameOverhead = 375;
constexpr int ClientWidth = 3915;
} // namespace

frmWelcome::frmWelcome(Desk& app) : QDialog(nullptr), app_(app)
{
    setWindowTitle(QStringLiteral("Tavlo"));
    Frame1 = new QGroupBox(QStringLiteral("I am the:"), this);
    Frame1->setGeometry(twips::rect(120, 120, 2415, 855));
    rdoHost = new QRadioButton(QStringLiteral("Host"), Frame1);
    rdoHost->setGeometry(twips::rect(240, 360, 735, 255));
    rdoGuest = new QRadioButton(QStringLiteral("Guest"), Frame1);
    rdoGuest->setGeometry(twips::rect(1320, 360, 735, 255));
    // The layout was made for a narrower face than ours: let the captions
    // show whole, there is room enough in the frame.
    for (QRadioButton* r : {rdoHost, rdoGuest}) r->resize(qMax(r->width(), r->sizeHint().width()), r->height());
    Label1 = new QLabel(QStringLiteral("Nick:"), this);
    Label1->setGeometry(twips::rect(120, 1230, 495, 255));
    txtNick = new QLineEdit(QStringLiteral("Me"), this);
    txtNick->setGeometry(twips::rect(720, 1200, 1815, 285));
    // Any one line of text: a copy that takes UTF-8 gets the nickname as
    // typed, and a plain peer what Latin-1 carries of it (see firstContact).
    txtNick->setValidator(new OneLineValidator(txtNick));
    Label2 = new QLabel(QStringLiteral("Host:"), this);
    Label2->setGeometry(twips::rect(120, 1710, 495, 255));
    txtHost = new QLineEdit(this);
    txtHost->setGeometry(twips::rect(720, 1680, 1815, 285));
    cmdGo = new QPushButton(this);
    cmdGo->setGeometry(twips::rect(2655, 210, 1155, 420));
    cmdGo->setDefault(true);
    lblCopy = new QLabel(this);
    lblCopy->setGeometry(twips::rect(2655, 825, 1155, 1230));
    lblCopy->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    setTabOrder(rdoHost, rdoGuest);
    setTabOrder(rdoGuest, txtNick);
    setTabOrder(txtNick, txtHost);
    setTabOrder(txtHost, cmdGo);

    connect(rdoGuest, &QRadioButton::clicked, this, &frmWelcome::rdoGuest_Click);
    connect(rdoHost, &QRadioButton::clicked, this, &frmWelcome::rdoHost_Click);
    connect(cmdGo, &QPushButton::clicked, this, &frmWelcome::cmdGo_Click);
    txtNick->installEventFilter(this);
    txtHost->installEventFilter(this);
    // Hosts found on the network, and those connected to before, offered on
    // the Host box (none in tests that pick a free port).
    if (app_.port) (new HostPicker(*txtHost, app_.port))->offerRecent(app_.remembered().recentHosts());
}

void frmWelcome::setOuterHeight(int twipsHeight)
{
    setFixedSize(twips::size(ClientWidth, twipsHeight - FrameOverhead));
}

void frmWelcome::Form_Load()
{
    // As the player left it last time; the guest called "Me" the first time.
    const Remembered& last = app_.remembered();
    txtNick->setText(last.lastNickname());
    const bool guest = last.role() == Role::Guest;
    (guest ? rdoGuest : rdoHost)->setChecked(true);
    if (guest)
        rdoGuest_Click();
    else
        rdoHost_Click();
    lblCopy->setText("Build #" + QString::number(versioninfo::Revision));
    placement::centreOnScreen(this);
}

void frmWelcome::Form_Activate() { app_.Splash.unload(); }

void frmWelcome::rdoGuest_Click()
{
    setOuterHeight(GuestHeight);
    cmdGo->setText(QStringLiteral("Connect"));
    txtHost->setEnabled(true);
}

void frmWelcome::rdoHost_Click()
{
    setOuterHeight(HostHeight);
    cmdGo->setText(QStringLiteral("Listen"));
    txtHost->setEnabled(false);
}

void frmWelcome::Refill(const QString& nick, const QString& host, bool guest)
{
    txtNick->setText(nick);
    txtHost->setText(host);
    (guest ? rdoGuest : rdoHost)->setChecked(true);
    if (guest)
        rdoGuest_Click();
    else
        rdoHost_Click();
    (guest ? txtHost : txtNick)->setFocus();
}

void frmWelcome::txtNick_GotFocus() { txtNick->selectAll(); }
void frmWelcome::txtHost_GotFocus() { txtHost->selectAll(); }

void frmWelcome::cmdGo_Click()
{
    if (txtNick->text().isEmpty()) {
        app_.ui.MsgBox(this, QStringLiteral("Please enter your nickname"), msgbox::Critical, QStringLiteral("Oops"));
        txtNick->setFocus();
        return;
    }
    if (txtHost->text().isEmpty() && !rdoHost->isChecked()) {
        app_.ui.MsgBox(this, QStringLiteral("Please enter host IP"), msgbox::Critical, QStringLiteral("Oops"));
        txtHost->setFocus();
        return;
    }
    app_.Control->show();
}

bool frmWelcome::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    // A Wayland compositor need not make a new window active (a headless one
    // never does, having no keyboard), and the splash would stay for good:
    // it goes as soon as this window is on the screen, active or not. Not
    // from inside the paint, which must not hide another window.
    if (e->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &frmWelcome::Form_Activate);
    }
    return QDialog::event(e);
}

bool frmWelcome::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // After the focus change has settled, or a mouse click would undo it.
        if (watched == txtNick) QTimer::singleShot(0, this, &frmWelcome::txtNick_GotFocus);
        if (watched == txtHost) QTimer::singleShot(0, this, &frmWelcome::txtHost_GotFocus);
    }
    return QDialog::eventFilter(watched, event);
}

void frmWelcome::closeEvent(QCloseEvent* e)
{
    e->accept();
    app_.End();
}
