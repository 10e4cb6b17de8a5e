// frmChess: the standard set-ups and clearing the board.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "moves/frmtoolwindow.h"
#include "platform/colors.h"
#include "startup/tavlo.h"

// The sound first, then the board and the clock start afresh, and only then
// is the peer told.
void frmChess::StartNewGame(Game game, By by)
{
    if (app_.mdl.PlayResSound(103) == Sounded::CopyEnded) return;
    if (app_.ToolWindow.loaded()) app_.ToolWindow.get()->ClearHistory();
    EmptyAllSquares();
    if (game == Game::Chess)
        PlaceChessPieces();
    else
        PlaceCheckers();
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
    if (app_.mdl.PlayResSound(103) == Sounded::CopyEnded) return;
    app_.session.sendClear();
    ClearAllSquares();
}

void frmChess::PlaceChessPieces()
{
    for (int i = 8; i <= 15; ++i) Pawn(i, 0);
    for (int i = 48; i <= 55; ++i) Pawn(i, 1);
    castle(0, 0), castle(7, 0), castle(63, 1), castle(56, 1);
    knight(1, 0), knight(6, 0), knight(57, 1), knight(62, 1);
    bishop(2, 0), bishop(5, 0), bishop(58, 1), bishop(61, 1);
    king(4, 0), king(60, 1);
    queen(3, 0), queen(59, 1);
}

void frmChess::PlaceCheckers()
{
    check4(1, 0), check4(8, 0), check4(17, 0);
    check4(40, 1), check4(49, 1), check4(56, 1);
}

void frmChess::EmptyAllSquares()
{
    emit piecesReplaced();
    for (int i = 0; i < 64; ++i) emptySquare(i);
}

void frmChess::ClearAllSquares()
{
    emit piecesReplaced();
    for (int i = 0; i < 64; ++i) {
        emptySquare(i);
        squ[i]->ForeColor = colors::Black;
    }
}

void frmChess::ResetClock()
{
    ClockSec = 0;
    ClockMin = 0;
    ClockHour = 0;
}
