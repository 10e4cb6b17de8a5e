// frmChess: history lines. Both copies build each line from their own board,
// headed by Mover, so the two lists read alike.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "board/names.h"
#include "game/boardmodel.h"
#include "startup/tavlo.h"

void frmChess::AddToHist(const protocol::Square& arrived)
{
    // An empty square dragged onto an empty square moved nothing.
    if (arrived.code == 0) return;
    const BoardModel& board = app_.board;
    const QString colour = arrived.white ? QStringLiteral("white ") : QStringLiteral("black ");
    app_.mdl.AddHistLine(Mover + ": " + names::SquareName(board.lastFrom()) + " - " +
                         names::SquareName(board.lastTo()) + " (" + colour +
                         names::PieceNameOfTag(QString::number(arrived.code)) + ")");
}

void frmChess::ChangeToHist(int index)
{
    app_.mdl.AddHistLine(Mover + ": " + names::SquareName(index) + " (" + OldPieceColorName() + " to " +
                         PieceColorName(index) + ")");
}

void frmChess::TrashToHist(int index)
{
    app_.mdl.AddHistLine(Mover + ": trashed " + names::SquareName(index) + " (" + OldPieceColorName() + ")");
}
