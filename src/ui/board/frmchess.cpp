#include "ui/board/frmchess.h"

#include "platform/checkmark.h"
#include "platform/colors.h"
#include "platform/placement.h"
#include "platform/playerinput.h"
#include "platform/twips.h"
#include "ui/board/boardspeaker.h"
#include "ui/board/boardview.h"
#include "ui/chat/chatentry.h"
#include "ui/connect/frmcontrol.h"
#include "ui/desk.h"
#include "ui/moves/frmcoords.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/keyboardplay.h"
#include "ui/remembered.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <limits>

namespace {
constexpr int ClientWidth = 6720;
constexpr int ClientHeight = 8085;
} // namespace

frmChess::frmChess(Desk& app)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      OpenSave(app.ui, this), cd(app.ui, this, QStringLiteral("Save Chat")), app_(app)
{
    setWindowTitle(QStringLiteral("Tavlo"));
    buildControls();
    buildMenus();
    keyboard = new KeyboardPlay(*this);
    new BoardSpeaker(app, *this);
    // Fixed border: the client area never changes size.
    setFixedSize(sizeHint());
    ListenToGame();
}

frmChess::~frmChess() = default;

void frmChess::buildControls()
{
    client_ = new QWidget(this);
    client_->setFixedSize(twips::size(ClientWidth, ClientHeight));
    client_->installEventFilter(this);
    setCentralWidget(client_);

    // Created bottom-most first, so that each control lies above the ones
    // created before it.
    view = new BoardView(app_.board, client_);
    view->watch(this);
    connect(view, &BoardView::mouseDown, this, &frmChess::squ_MouseDown);
    connect(view, &BoardView::mouseMove, this, &frmChess::squ_MouseMove);

    txtOut = new TextBox(client_);
    txtOut->setGeometry(twips::rect(0, 6720, 6720, 1095));
    txtOut->setReadOnly(true);
    txtOut->setLimit(LongestLog, QStringLiteral("(Older lines have been dropped.)"));
    connect(txtOut, &TextBox::GotFocus, this, &frmChess::txtOut_GotFocus);

    txtIn = new QLineEdit(client_);
    txtIn->setGeometry(twips::rect(0, 7800, 6720, 285));
    // No length limit, where a line edit would stop at 32767 characters.
    txtIn->setMaxLength(std::numeric_limits<int>::max());
    // Its note stands over the log's last line, clear of the scroll bar.
    chatEntry = new ChatEntry(*txtIn, twips::rect(0, 7500, 6420, 300));
    txtIn->installEventFilter(this);

    cmdDefault = new QPushButton(QStringLiteral("Send"), client_);
    cmdDefault->setGeometry(twips::rect(5520, 7320, 540, 225));
    cmdDefault->setFocusPolicy(Qt::NoFocus);
    connect(cmdDefault, &QPushButton::clicked, this, &frmChess::cmdDefault_Click);

    for (int k = 0; k < 8; ++k) {
        Coord[k] = new QPushButton(QString(QChar(65 + k)), client_);
        Coord[k]->setGeometry(twips::rect(300 + 840 * k, 45, 240, 240));
        Coord[8 + k] = new QPushButton(QString::number(k + 1), client_);
        Coord[8 + k]->setGeometry(twips::rect(45, 300 + 840 * k, 240, 240));
    }
    for (int k = 0; k < 16; ++k) {
        Coord[k]->setFocusPolicy(Qt::NoFocus);
        Coord[k]->installEventFilter(this);
    }

    cmdShowCoord = new QPushButton(QStringLiteral("C"), client_);
    cmdShowCoord->setGeometry(twips::rect(45, 45, 240, 240));
    cmdShowCoord->setToolTip(QStringLiteral("Show co-ordinates"));
    cmdShowCoord->setFocusPolicy(Qt::NoFocus);
    cmdShowCoord->installEventFilter(this);
}

void frmChess::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* caption, auto handler, QKeySequence key = {}) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto checkItem = [this](QMenu* menu, const char* caption, void (frmChess::*handler)()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        checkmark::handle(a, [this, handler] { (this->*handler)(); });
        return a;
    };

    mnuGame = bar->addMenu(QStringLiteral("&Game"));
    mnuOpenGame = item(mnuGame, "&Open game...", &frmChess::mnuOpenGame_Click, Qt::Key_F3);
    mnuSaveGame = item(mnuGame, "S&ave Game...", &frmChess::mnuSaveGame_Click, Qt::Key_F2);
    mnuGame->addSeparator();
    mnuNewGame = mnuGame->addMenu(QStringLiteral("&New game"));
    mnuNewChess = item(mnuNewGame, "Che&ss", &frmChess::mnuNewChess_Click, Qt::CTRL | Qt::Key_F1);
    mnuNewCheckers = item(mnuNewGame, "Che&ckers", &frmChess::mnuNewCheckers_Click, Qt::SHIFT | Qt::Key_F1);
    mnuClear = item(mnuGame, "&Clear Board", &frmChess::mnuClear_Click);
    mnuSaveChat = item(mnuGame, "Sa&ve Chat...", &frmChess::mnuSaveChat_Click);
    mnuGame->addSeparator();
    mnuPlaySounds = checkItem(mnuGame, "&Play Sounds", &frmChess::mnuPlaySounds_Click);
    app_.remembered().keepSwitch(mnuPlaySounds, Remembered::PlaySoundsKey);
    mnuGame->addSeparator();
    mnuQuit = item(mnuGame, "&Quit", &frmChess::mnuQuit_Click);

    mnuMessage = bar->addMenu(QStringLiteral("&Message"));
    mnuAcceptMessages = checkItem(mnuMessage, "&Accept Messages", &frmChess::mnuAcceptMessages_Click);
    app_.remembered().keepSwitch(mnuAcceptMessages, Remembered::AcceptMessagesKey);
    mnuMessage->addSeparator();
    mnuSend = mnuMessage->addMenu(QStringLiteral("&Send Message"));
    mnuCheck = item(mnuSend, "&Check", &frmChess::mnuCheck_Click, Qt::CTRL | Qt::Key_C);
    mnuCheckMate = item(mnuSend, "Check &Mate", &frmChess::mnuCheckMate_Click, Qt::CTRL | Qt::Key_X);
    mnuStaleMate = item(mnuSend, "&Stale Mate", &frmChess::mnuStaleMate_Click, Qt::CTRL | Qt::Key_Z);
    mnuSend->addSeparator();
    mnuWakeUp = item(mnuSend, "&Wake up", &frmChess::mnuWakeUp_Click, Qt::CTRL | Qt::Key_W);
    mnuIWin = item(mnuSend, "&I win", &frmChess::mnuIWin_Click, Qt::CTRL | Qt::Key_I);

    mnuMisc = bar->addMenu(QStringLiteral("M&isc"));
    mnuShowLast = item(mnuMisc, "&Show Last Move", &frmChess::mnuShowLast_Click, Qt::CTRL | Qt::Key_S);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuInstructions = item(mnuHelp, "&Instructions", &frmChess::mnuInstructions_Click, Qt::Key_F1);
    mnuHelp->addSeparator();
    mnuAbout = item(mnuHelp, "&About", &frmChess::mnuAbout_Click);
}

void frmChess::Form_Load()
{
    // Where it stood last time, or centred, before the tool window loads: it
    // places itself against our edge.
    if (!app_.remembered().restorePlace(*this, Remembered::MainWindowKey)) placement::centreOnScreen(this);
    app_.board.reset();
    app_.board.setUpChess();
    cmdDefault->move(twips::px(-10000), cmdDefault->y());

    const bool guest = app_.Control.loaded() && app_.Control.get()->role == Role::Guest;
    frmToolWindow& tool = app_.ToolWindow.load();
    tool.ShowSides(guest);
    app_.remembered().restorePlace(tool, Remembered::ToolWindowKey);
    tool.show();

    OpenSave.InitDir = QCoreApplication::applicationDirPath();
    app_.game.startClock();
}

void frmChess::Form_Activate()
{
    if (Activated) return;
    Activated = true;

    frmToolWindow& tool = app_.ToolWindow.load();
    if (!app_.remembered().restorePlace(*this, Remembered::MainWindowKey))
        move(x() - tool.frameGeometry().width() / 2, y());
    if (!app_.remembered().restorePlace(tool, Remembered::ToolWindowKey))
        tool.move(frameGeometry().right() + 1, frameGeometry().top());

    // From now on each co-ordinate button's tag holds how far it travels
    // between the corner and its home, and the buttons start in the corner.
    for (int k = 0; k < 8; ++k) {
        Coord[k]->setProperty("Tag", QString::number(twips::fromPx(Coord[k]->x()) - 45));
        Coord[8 + k]->setProperty("Tag", QString::number(twips::fromPx(Coord[8 + k]->y()) - 45));
        Coord[k]->move(twips::px(45), Coord[k]->y());
        Coord[8 + k]->move(Coord[8 + k]->x(), twips::px(45));
    }
    app_.Coords.load();
}

void frmChess::Form_GotFocus()
{
    if (!app_.ToolWindow.loaded()) return;
    // Lifts the tool window above other windows, then leaves its keep-on-top
    // as the player chose it. Raising it does the lifting without switching
    // the flag on and off, which would hide and re-show the window.
    frmToolWindow& tool = *app_.ToolWindow.get();
    tool.raise();
    tool.keepOnTopAsChosen();
}

void frmChess::cmdShowCoord_MouseDown(Qt::MouseButton)
{
    app_.ShowCoords = !app_.ShowCoords;
    app_.Coords.load().show();
    cmdShowCoord->setToolTip(QString(app_.ShowCoords ? "Hide" : "Show") + " co-ordinates");
    txtIn->setFocus();
}

void frmChess::Coord_MouseDown(int, Qt::MouseButton) { txtIn->setFocus(); }

bool frmChess::eventFilter(QObject* watched, QEvent* event)
{
    // While another window keeps this one disabled nothing of the player's
    // starts here; a drag already under way may still end.
    if (dragSource_ < 0 && playerinput::refused(watched, event)) return QMainWindow::eventFilter(watched, event);
    if (dragEvent(event)) return true;

    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == cmdShowCoord) {
            cmdShowCoord_MouseDown(me->button());
            return true;
        }
        for (int k = 0; k < 16; ++k)
            if (watched == Coord[k]) {
                Coord_MouseDown(k, me->button());
                return true;
            }
        if (watched == client_) {
            Form_MouseDown(me->button(), me->modifiers(),
                           QPoint(twips::fromPx(me->position().x()), twips::fromPx(me->position().y())));
            return true;
        }
    }
    // The announcement shortcuts Ctrl+C, Ctrl+X and Ctrl+Z win over the chat
    // entry's copy, cut and undo.
    if (watched == txtIn && event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->modifiers() == Qt::ControlModifier &&
            (ke->key() == Qt::Key_C || ke->key() == Qt::Key_X || ke->key() == Qt::Key_Z)) {
            ke->ignore();
            return true;
        }
    }
    if (watched == txtIn && event->type() == QEvent::KeyPress && txtInKey(static_cast<QKeyEvent*>(event))) return true;
    return QMainWindow::eventFilter(watched, event);
}

bool frmChess::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    // The tool window, once minimized, has no task-bar entry to be restored
    // from: it comes back with the main window, whenever that is restored
    // or made active.
    const bool back = e->type() == QEvent::WindowActivate ||
                      (e->type() == QEvent::WindowStateChange && !isMinimized() && isVisible());
    if (back && app_.ToolWindow.loaded()) app_.ToolWindow.get()->BringBack();
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) view->recolour();
    return QMainWindow::event(e);
}

void frmChess::keyPressEvent(QKeyEvent* e)
{
    // Enter anywhere in the window presses the hidden default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdDefault->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void frmChess::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    QMainWindow::closeEvent(e);
}

void frmChess::focusInEvent(QFocusEvent* e)
{
    QMainWindow::focusInEvent(e);
    Form_GotFocus();
}
