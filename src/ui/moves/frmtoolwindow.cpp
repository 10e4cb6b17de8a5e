#include "ui/moves/frmtoolwindow.h"

#include "game/boardmodel.h"
#include "platform/caption.h"
#include "platform/checkmark.h"
#include "platform/colors.h"
#include "platform/playerinput.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/desk.h"
#include "ui/moves/lookback.h"
#include "ui/startup/tintwell.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr int ClientWidth = 3240;
constexpr int ClientHeight = 3570;
constexpr long TurnRed = 255;
// Long enough for a window manager on a busy computer to map the window and
// hand it the focus; short beside a player's next click.
constexpr int HandBackMs = 1000;
} // namespace

QFont frmToolWindow::labelFont(double pointSize, bool bold)
{
    QFont f;
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    f.setFamilies({QStringLiteral("Tahoma"), general});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// Both skip a label that already looks so: a peer's flood of turn texts would
// otherwise lay the labels out again for every one.
void frmToolWindow::setTextColor(QLabel* label, const QColor& c)
{
    if (label->palette().color(QPalette::WindowText) == c) return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

void frmToolWindow::setBold(QLabel* label, bool bold)
{
    if (label->font().bold() == bold) return;
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

frmToolWindow::frmToolWindow(Desk& app)
    // A tool window: no task-bar entry, and no close button, so that the
    // player cannot lose it during the game.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app)
{
    resize(twips::size(ClientWidth, ClientHeight));
    const QColor shadow = syscolors::color(syscolors::ButtonShadow);
    const QColor light = syscolors::color(syscolors::ButtonHighlight);

    picContain = new PictureBox(this);
    picContain->moveTwips(0, 0, 15000, 1545);
    picContain->setBackColor(syscolors::color(syscolors::ButtonFace));
    // Wider than the window by far, so that the header reaches across
    // however wide the player makes it: only the part shown is kept.
    picContain->keepOnlyWhatShows();

    // The peer chooses the nicknames: every label shows its text as it is.
    auto label = [this](const QString& text, int l, int t, int w, int h) {
        auto* lb = new QLabel(text, picContain);
        lb->setTextFormat(Qt::PlainText);
        lb->setGeometry(twips::rect(l, t, w, h));
        lb->installEventFilter(this);
        return lb;
    };
    lblTime = label(QStringLiteral("00:00:00"), 0, 0, 3240, 465);
    lblTime->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblTime->setFont(labelFont(18, true));

    lshape = new Shape(picContain);
    lshape->setGeometry(twips::rect(0, 465, 375, 375));
    lshape->setColors(colors::White, colors::Black);

    // Behind lblNick, one pixel up-left in shadow and one down-right in
    // highlight: the local nickname looks embossed while they show.
    lbl3D[0] = label(QString(), 465, 465, 15000, 375);
    lbl3D[0]->setFont(labelFont(15.75, true));
    setTextColor(lbl3D[0], shadow);
    lbl3D[1] = label(QString(), 495, 495, 15000, 360);
    lbl3D[1]->setFont(labelFont(15.75, true));
    setTextColor(lbl3D[1], light);
    lblNick = label(QString(), 480, 480, 15000, 375);
    lblNick->setFont(labelFont(15.75, true));
    setTextColor(lblNick, shadow);

    lblVS = label(QStringLiteral("vs."), 0, 840, 3255, 255);
    lblVS->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColor(lblVS, shadow);

    rshape = new Shape(picContain);
    rshape->setGeometry(twips::rect(0, 1095, 375, 375));
    rshape->setColors(colors::Black, colors::White);

    lblOpNick = label(QString(), 480, 1080, 15000, 375);
    lblOpNick->setFont(labelFont(15.75, true));
    setTextColor(lblOpNick, shadow);

    lstHist = new HistoryList(this);
    lstHist->setGeometry(twips::rect(0, 1560, 3240, 2010));

    mnuHidden = new QMenu(this);
    mnuAlways = mnuHidden->addAction(QStringLiteral("&Always on top"));
    checkmark::handle(mnuAlways, [this] { mnuAlways_Click(); });

    // The turn, the clock, the nicknames and the history lines are the game's.
    Game& game = app_.game;
    highlight(game.board().turn());
    connect(&game.board(), &BoardModel::turnChanged, this, &frmToolWindow::highlight);
    connect(&game, &Game::clockChanged, lblTime, &QLabel::setText);
    connect(&game, &Game::nicknamesChanged, this, [this] { ShowNicknames(app_.game.MyNick, app_.game.OpNick); });
    connect(&game, &Game::historyLine, this, &frmToolWindow::AppendHistory);
    connect(&game, &Game::historyCleared, this, &frmToolWindow::ClearHistory);
    connect(&game, &Game::historyLineTakenBack, lstHist, &HistoryList::removeLast);
    // A click on a line shows the board after it.
    if (frmChess* chess = app_.Chess.get(); chess && chess->lookBack) chess->lookBack->attach(lstHist);
}

void frmToolWindow::Form_Load()
{
    QString nick;
    if (app_.Control.loaded()) nick = app_.Control.get()->Nick;
    caption::set(this, nick);
    if (frmChess* chess = app_.Chess.get()) caption::set(chess, caption::of(chess) + QStringLiteral(" - ") + nick);

    // The window may grow wider, never narrower, and keeps its height.
    frmext.MinWidth = twips::fromPx(frameGeometry().width());
    frmext.MinHeight = twips::fromPx(frameGeometry().height());
    frmext.MaxHeight = twips::fromPx(frameGeometry().height());
    setMinimumWidth(twips::px(frmext.MinWidth));
    setMinimumHeight(twips::px(frmext.MinHeight));
    setMaximumHeight(twips::px(frmext.MaxHeight));
    frmext.apply();

    if (frmChess* chess = app_.Chess.get()) {
        const QRect main = chess->frameGeometry();
        move(main.left() + main.width(), main.top());
    }
    lblTime->resize(frameGeometry().width(), lblTime->height());
    lblVS->resize(frameGeometry().width(), lblVS->height());
}

void frmToolWindow::Form_Activate() { paintHeader(); }

void frmToolWindow::paintHeader()
{
    picContain->Cls();
    Tintwell::Gradient(*picContain, colors::White, Tintwell::SysColor(0x8000000F), 2);
    headerWidth_ = picContain->image().width();
}

void frmToolWindow::Form_Resize()
{
    // The window's width is its outer width, frame included; the list stays
    // 120 twips narrower.
    const int width = frameGeometry().width();
    // The header keeps only what shows: a wider window shows more of it.
    if (picContain->image().width() > headerWidth_) paintHeader();
    lblTime->resize(width, lblTime->height());
    lblVS->resize(width, lblVS->height());
    lstHist->resize(qMax(0, width - twips::px(120)), lstHist->height());
}

void frmToolWindow::AppendHistory(const QString& line)
{
    // The peer's lines wait for the board to show their move.
    lstHist->append(line, app_.game.Mover == app_.game.MyNick ? HistoryList::When::Now : HistoryList::When::AfterBoard);
}

void frmToolWindow::ShowNicknames(const QString& mine, const QString& theirs)
{
    lblOpNick->setText(theirs);
    lblNick->setText(mine);
    lbl3D[0]->setText(mine);
    lbl3D[1]->setText(mine);
}

void frmToolWindow::ShowSides(bool guest)
{
    // The host plays white and moves first.
    if (guest) {
        lshape->setColors(colors::Black, colors::White);
        rshape->setColors(colors::White, colors::Black);
        app_.board.setTurn(Side::Peer);
    } else {
        app_.board.setTurn(Side::Local);
    }
}

bool frmToolWindow::MyTurn() const { return app_.board.turn() == Side::Local; }

void frmToolWindow::standAside()
{
    setEnabled(false);
    frmext.setOntop(false);
}

void frmToolWindow::comeBack()
{
    setEnabled(true);
    keepOnTopAsChosen();
}

void frmToolWindow::keepOnTopAsChosen() { frmext.setOntop(mnuAlways->isChecked()); }

void frmToolWindow::ClearHistory() { lstHist->clear(); }

QString frmToolWindow::LastHistoryLine() const
{
    return lstHist->count() > 0 ? lstHist->line(lstHist->count() - 1) : QString();
}

void frmToolWindow::highlight(Side who)
{
    if (who == Side::Local) {
        setTextColor(lblNick, colors::toQColor(TurnRed));
        setBold(lblNick, true);
        lbl3D[0]->setVisible(true);
        lbl3D[1]->setVisible(true);
        setBold(lblOpNick, false);
    } else {
        setBold(lblOpNick, true);
        setTextColor(lblNick, syscolors::color(syscolors::ButtonShadow));
        lbl3D[0]->setVisible(false);
        lbl3D[1]->setVisible(false);
        setBold(lblNick, false);
    }
}

void frmToolWindow::lblNick_Click() { app_.game.claimTurn(); }

void frmToolWindow::lblOpNick_Click() { app_.game.passTurn(); }

void frmToolWindow::popupAt(QWidget* on, QPoint twipsPos)
{
    mnuHidden->popup(on->mapToGlobal(QPoint(twips::px(twipsPos.x()), twips::px(twipsPos.y()))));
}

void frmToolWindow::Form_MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) popupAt(this, pos);
}

void frmToolWindow::lblNick_MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) popupAt(lblNick, pos);
}

void frmToolWindow::lblOpNick_MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) popupAt(lblOpNick, pos);
}

void frmToolWindow::lblTime_MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) popupAt(lblTime, pos);
}

void frmToolWindow::lblVS_MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) popupAt(lblVS, pos);
}

void frmToolWindow::mnuAlways_Click()
{
    checkmark::flip(mnuAlways);
    frmext.setOntop(mnuAlways->isChecked());
}

void frmToolWindow::BringBack()
{
    if (app_.ui.ended()) return;
    if (!isMinimized() && isVisible()) return;
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // Only the activation that comes with the restoring is handed back; a
    // window manager that does not activate it leaves the player's next
    // click on it alone.
    handBack_ = true;
    QTimer::singleShot(HandBackMs, this, [this] { handBack_ = false; });
}

bool frmToolWindow::event(QEvent* e)
{
    // A window manager that activates a window it restores (openbox does)
    // would take the focus from the main window, where the player is.
    if (e->type() == QEvent::WindowActivate && handBack_) {
        handBack_ = false;
        if (frmChess* chess = app_.Chess.get()) chess->activateWindow();
    }
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QWidget::event(e);
}

void frmToolWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Showing a window activates it on the desktop this program was made
    // for; a tool window here is often shown without becoming active, and
    // its header would stay unpainted until the first click.
    Form_Activate();
}

bool frmToolWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Greyed while the instructions or the about window are open: the
    // labels' handlers would still hear the clicks.
    if (playerinput::refused(watched, event)) return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos(twips::fromPx(me->position().x()), twips::fromPx(me->position().y()));
    auto* w = static_cast<QWidget*>(watched);

    if (type == QEvent::MouseButtonPress) {
        if (watched == lblNick)
            lblNick_MouseDown(me->button(), pos);
        else if (watched == lblOpNick)
            lblOpNick_MouseDown(me->button(), pos);
        else if (watched == lblTime)
            lblTime_MouseDown(me->button(), pos);
        else if (watched == lblVS)
            lblVS_MouseDown(me->button(), pos);
        else
            return QWidget::eventFilter(watched, event);
        return true;
    }
    // A click is a left press and release over the same label.
    if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
        if (watched == lblNick) {
            lblNick_Click();
            return true;
        }
        if (watched == lblOpNick) {
            lblOpNick_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmToolWindow::mousePressEvent(QMouseEvent* e)
{
    Form_MouseDown(e->button(), QPoint(twips::fromPx(e->position().x()), twips::fromPx(e->position().y())));
}

void frmToolWindow::closeEvent(QCloseEvent* e)
{
    // The window has no control box: the player can not close it, whatever
    // the window manager offers. The program's own end unloads it.
    if (app_.ui.ended())
        e->accept();
    else
        e->ignore();
}

void frmToolWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (lstHist) Form_Resize();
}
