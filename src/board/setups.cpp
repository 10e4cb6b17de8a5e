// frmChess: the standard set-ups and clearing the board.

#include "board/frmchess.h"

#include "platform/colors.h"

void frmChess::mnuNewChess_Click() {}
void frmChess::mnuNewCheckers_Click() {}
void frmChess::mnuClear_Click() {}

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
