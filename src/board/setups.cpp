// frmChess: the standard set-ups and clearing the board.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "moves/frmtoolwindow.h"
#include "platform/colors.h"
#include "startup/tavlo.h"

// A new game: the sound first, then the board and the clock start afresh,
// and only then is the peer told.
static void startNewGame(Tavlo& app, frmChess& chess, void (frmChess::*place)(), const char* payload)
{
    app.mdl.PlayResSound(103);
    if (app.ToolWindow.loaded()) app.ToolWindow.get()->lstHist->clear();
    chess.EmptyAllSquares();
    (chess.*place)();
    chess.ResetClock();
    app.mdl.SendToPeer(QString::fromLatin1(payload), 1);
    chess.txtIn->setFocus();
}

void frmChess::mnuNewChess_Click() { startNewGame(app_, *this, &frmChess::PlaceChessPieces, "new"); }
void frmChess::mnuNewCheckers_Click() { startNewGame(app_, *this, &frmChess::PlaceCheckers, "newc"); }

// Clearing keeps the history and the clock, and tells the peer first.
void frmChess::mnuClear_Click()
{
    app_.mdl.PlayResSound(103);
    app_.mdl.SendToPeer(QStringLiteral("clear"), 1);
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
    for (int i = 0; i < 64; ++i) emptySquare(i);
}

void frmChess::ClearAllSquares()
{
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
