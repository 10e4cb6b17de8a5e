// frmChess: the standard set-ups and clearing the board.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "moves/frmtoolwindow.h"
#include "startup/tavlo.h"

// The sound first, then the board and the clock start afresh, and only then
// is the peer told.
void frmChess::StartNewGame(Game game, By by)
{
    app_.mdl.PlayResSound(Sound::NewGame);
    if (app_.ToolWindow.loaded()) app_.ToolWindow.get()->ClearHistory();
    app_.board.emptyAll();
    if (game == Game::Chess)
        app_.board.setUpChess();
    else
        app_.board.setUpCheckers();
    ResetClock();
    if (by == By::Peer) return;
    if (game == Game::Chess)
        app_.session.sendNewChess();
    else
        app_.session.sendNewCheckers();
    txtIn->setFocus();
}

void frmChess::mnuNewChess_Click() { StartNewGame(Game::Chess, By::Player); }
void frmChess::mnuNewCheckers_Click() { StartNewGame(Game::Checkers, By::Player); }

// Clearing keeps the history and the clock, and tells the peer first.
void frmChess::mnuClear_Click()
{
    app_.mdl.PlayResSound(Sound::NewGame);
    app_.session.sendClear();
    app_.board.clearAll();
}

void frmChess::ResetClock()
{
    ClockSec = 0;
    ClockMin = 0;
    ClockHour = 0;
}
