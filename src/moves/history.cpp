// frmChess: history lines. Both copies build each line from their own board,
// headed by Mover, so the two lists read alike.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "board/names.h"
#include "platform/colors.h"
#include "startup/tavlo.h"

void frmChess::AddToHist()
{
    // An empty square dragged onto an empty square moved nothing.
    if (codeOf(LastTo) == 0) return;
    const QString colour =
        squ[LastTo]->ForeColor == colors::Black ? QStringLiteral("black ") : QStringLiteral("white ");
    app_.mdl.AddHistLine(Mover + ": " + names::SquareName(LastFrom) + " - " + names::SquareName(LastTo) + " (" +
                         colour + app_.mdl.PieceName(LastTo) + ")");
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
