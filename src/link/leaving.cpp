// frmChess: the peer leaving, quitting, closing the window.

#include "board/frmchess.h"
#include "files/savedgame.h"
#include "link/frmcontrol.h"
#include "moves/frmcoords.h"
#include "moves/frmtoolwindow.h"
#include "startup/tavlo.h"

namespace {
void closeLink(Tavlo& app)
{
    if (app.Control.loaded()) app.Control.get()->tcp.Close();
}
} // namespace

void frmChess::Disconnect()
{
    closeLink(app_);
    const int answer = app_.ui.MsgBox(this, OpNick + QStringLiteral(" has left. Do you want to save the game?"),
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

void frmChess::mnuQuit_Click()
{
    closeLink(app_);
    app_.Control.unload();
    app_.ToolWindow.unload();
    app_.Coords.unload();
    app_.End();
}

void frmChess::Form_Unload()
{
    closeLink(app_);
    app_.Control.unload();
    app_.ToolWindow.unload();
    app_.Coords.unload();
    // Every other window of ours is either hidden or keeps this one disabled
    // while it is open, so this was the last window: the program ends here.
    app_.End();
}
