#include "ui/board/frmchess.h"

#include "platform/colors.h"
#include "platform/placement.h"
#include "platform/playerinput.h"
#include "platform/twips.h"
#include "ui/board/boardspeaker.h"
#include "ui/board/boardview.h"
#include "ui/board/coordrim.h"
#include "ui/chat/chatpane.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/linkstate.h"
#include "ui/desk.h"
#include "ui/moves/frmcoords.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/keyboardplay.h"
#include "ui/moves/lookback.h"
#include "ui/remembered.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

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
    menu.build(menuBar());
    connectMenus();
    keyboard = new KeyboardPlay(*this);
    connect(lookBack, &LookBack::pastOnShow, keyboard, &KeyboardPlay::putBack);
    new BoardSpeaker(app, *this);
    new LinkState(app, *this);
    // Fixed border: the client area changes size only with the board's.
    setFixedSize(sizeHint());
    setBoardSize(app_.remembered().boardSize());
    ListenToGame();
}

// Hidden while every part is still whole: hiding moves the focus out of the
// board's keyboard part, which asks the board where its squares are.
frmChess::~frmChess() { hide(); }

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
    chat = new ChatPane(app_, client_);
    coords = new CoordRim(app_, *chat, client_);
}

void frmChess::connectMenus()
{
    auto on = [this](QAction* item, auto handler) { connect(item, &QAction::triggered, this, handler); };
    using protocol::Word;
    on(menu.mnuOpenGame, &frmChess::mnuOpenGame_Click);
    on(menu.mnuSaveGame, &frmChess::mnuSaveGame_Click);
    on(menu.mnuNewChess, [this] { StartNewGame(Game::Kind::Chess); });
    on(menu.mnuNewCheckers, [this] { StartNewGame(Game::Kind::Checkers); });
    on(menu.mnuClear, [this] { app_.game.clear(); });
    on(menu.mnuSaveChat, &frmChess::mnuSaveChat_Click);
    app_.remembered().keepSwitch(menu.mnuPlaySounds, Remembered::PlaySoundsKey);
    app_.remembered().keepSwitch(menu.mnuAcceptMessages, Remembered::AcceptMessagesKey);
    connect(menu.mnuPlaySounds, &QAction::toggled, this, [this](bool on) { app_.PlaySounds = on; });
    app_.PlaySounds = menu.mnuPlaySounds->isChecked();
    // This copy's view alone: nothing is sent, nothing of the game changes.
    app_.remembered().keepSwitch(menu.mnuFlipBoard, Remembered::FlipBoardKey);
    connect(menu.mnuFlipBoard, &QAction::toggled, this, &frmChess::turnBoard);
    turnBoard(menu.mnuFlipBoard->isChecked());
    connectBoardSize();
    on(menu.mnuQuit, &frmChess::mnuQuit_Click);
    on(menu.mnuCheck, [this] { announce(Word::Check); });
    on(menu.mnuCheckMate, [this] { announce(Word::Checkmate); });
    on(menu.mnuStaleMate, [this] { announce(Word::Stalemate); });
    on(menu.mnuWakeUp, [this] { announce(Word::WakeUp); });
    on(menu.mnuIWin, [this] { announce(Word::IWin); });
    on(menu.mnuShowLast, &frmChess::mnuShowLast_Click);
    // Take Back Move, and the Alt keys that look back through the game.
    lookBack = new LookBack(app_, *this, *menu.mnuMisc);
    on(menu.mnuInstructions, &frmChess::mnuInstructions_Click);
    on(menu.mnuAbout, &frmChess::mnuAbout_Click);
}

void frmChess::Form_Load()
{
    // Where it stood last time, or centred, before the tool window loads: it
    // places itself against our edge.
    if (!app_.remembered().restorePlace(*this, Remembered::MainWindowKey)) placement::centreOnScreen(this);
    app_.board.reset();
    app_.board.setUpChess();
    chat->cmdDefault->move(twips::px(-10000), chat->cmdDefault->y());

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

    coords->gatherInCorner();
    app_.Coords.load();
}

void frmChess::slideCoords(int step, int steps) { coords->slide(step, steps); }

void frmChess::turnBoard(bool turned)
{
    view->setFlipped(turned);
    coords->setFlipped(turned);
    // The focus frame and a held piece's mark stand on other places now.
    if (keyboard) keyboard->update();
}

void frmChess::out(const QString& line) { chat->out(line); }

void frmChess::standAside() { setEnabled(false); }

void frmChess::comeBack(bool activate)
{
    setEnabled(true);
    if (activate) activateWindow();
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

bool frmChess::eventFilter(QObject* watched, QEvent* event)
{
    // While another window keeps this one disabled nothing of the player's
    // starts here; a drag already under way may still end.
    if (dragSource_ < 0 && playerinput::refused(watched, event)) return QMainWindow::eventFilter(watched, event);
    if (dragEvent(event)) return true;

    if (event->type() == QEvent::MouseButtonPress && watched == client_) {
        auto* me = static_cast<QMouseEvent*>(event);
        Form_MouseDown(me->button(), me->modifiers(),
                       QPoint(twips::fromPx(me->position().x()), twips::fromPx(me->position().y())));
        return true;
    }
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
        chat->cmdDefault->click();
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
