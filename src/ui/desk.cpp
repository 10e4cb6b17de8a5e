/*
 * Sets up what the windows of one copy share, opens the first window and takes everything down at
 * the end. Start() loads the splash through its slot; End() hangs up the session, then empties the
 * slots and finally tells the UI hooks.
 */
#include "ui/desk.h"

#include "platform/caretblink.h"
#include "platform/notifier.h"
#include "ui/board/frmchess.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmcoords.h"
#include "ui/moves/frmshowmove.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/remembered.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/frmauthor.h"
#include "ui/startup/frminstructions.h"
#include "ui/startup/frmsplash.h"

Desk::Desk(UiHooks& hooks, Game& theGame, PeerSession& theSession, quint16 listenPort,
           std::unique_ptr<Remembered> memory, QObject* parent)
    : QObject(parent), player_(std::make_unique<WavePlayer>(nullptr)), notifier_(std::make_unique<Notifier>(nullptr)),
      remembered_(memory ? std::move(memory) : Remembered::forThisRunOnly()), ui(hooks), game(theGame),
      board(theGame.board()), session(theSession), port(listenPort)
{
    artwork::SetDesktopIdentity();
    CaretBlink::install();
}

// Defined here because destroying the slots and the owned helpers needs their complete types,
// which the header only declares.
Desk::~Desk() = default;

void Desk::Start() { Splash->show(); }

void Desk::End()
{
    if (ui.ended()) return;
    // Stop everything first so that no further event of this copy runs.
    session.hangUp();
    // The dot calls the slot itself, where an arrow would load the window first. An empty slot
    // does nothing, and deletion is deferred, so a window's own handler may call End().
    Author.unload();
    AboutChess.unload();
    Instructions.unload();
    Coords.unload();
    ShowMove.unload();
    Change.unload();
    ToolWindow.unload();
    Chess.unload();
    Control.unload();
    Welcome.unload();
    Splash.unload();
    ui.End();
}
