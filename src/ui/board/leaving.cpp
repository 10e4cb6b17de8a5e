// frmChess: the peer leaving, quitting, closing the window.

#include "platform/notifier.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/desk.h"
#include "ui/files/savedgame.h"
#include "ui/moves/frmcoords.h"
#include "ui/moves/frmtoolwindow.h"

namespace {
void closeLink(Desk& app) { app.session.hangUp(); }
} // namespace

void frmChess::Disconnect()
{
    closeLink(app_);
    // A peer whose frames broke has not left, but nothing more it sends can
    // be read: the game ends the same way, and the player learns why.
    const QString why = app_.session.brokenBecause();
    const QString& OpNick = app_.game.OpNick;
    const QString what = why.isEmpty() ? OpNick + QStringLiteral(" has left.")
                                       : OpNick + QStringLiteral("'s copy sent what this one cannot read (") + why +
                                             QStringLiteral("), so the game has ended.");
    if (!why.isEmpty()) out(what);
    app_.notifier().Tell(this, what);
    const int answer = app_.ui.MsgBox(this, what + QStringLiteral(" Do you want to save the game?"),
                                      msgbox::YesNo | msgbox::Exclamation, QStringLiteral("Tavlo"));
    if (answer == msgbox::Yes) {
        // A save that fails has told the player why; the dialog comes back
        // until the game is saved or the player cancels, so the game is not
        // lost to a folder that happened to be read-only.
        while (savedgame::SaveGameAs(app_, *this) == savedgame::Outcome::Failed) {
        }
    }
    app_.End();
}

// Quitting and closing the main window go the same way: the link is closed
// first, so that the peer hears of it at once, and the player is asked
// nothing. Every other window of ours is hidden or keeps the main window
// disabled while it is open, so the main window was the last one and the
// program ends here. Only while the game waits for a lost peer is leaving
// to stop waiting instead: it ends as when the peer leaves, with the offer
// to save, since the game would be lost otherwise.
static void leaveGame(Desk& app)
{
    if (app.session.linkDown()) {
        app.session.stopWaiting();
        return;
    }
    closeLink(app);
    app.Control.unload();
    app.ToolWindow.unload();
    app.Coords.unload();
    app.End();
}

void frmChess::mnuQuit_Click() { leaveGame(app_); }

void frmChess::Form_Unload() { leaveGame(app_); }
