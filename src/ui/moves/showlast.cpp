// frmChess: replaying the last move.

#include "game/boardmodel.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "ui/board/boardview.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "ui/moves/frmshowmove.h"

void frmChess::mnuShowLast_Click() { Slide(); }

void frmChess::Slide()
{
    frmShowMove& disc = app_.ShowMove.load();
    const BoardModel& board = app_.board;
    // Where the squares show, as the board is turned.
    const int LastFrom = view->placeOf(board.lastFrom());
    const int LastTo = view->placeOf(board.lastTo());
    disc.setBackColor(board.whiteAt(board.lastTo()) ? colors::White : colors::Black);
    const qreal zoom = view->zoom();
    if (zoom != 1) disc.setZoom(zoom);

    const double w = twips::fromPx(disc.width());
    const double h = twips::fromPx(disc.height());
    const double mainLeft = twips::fromPx(frameGeometry().x());
    const double mainTop = twips::fromPx(frameGeometry().y());
    // Half a square is 422 twips at 100 %; the vertical start and end sit
    // 210 twips and half a disc lower, as the replay has always been placed.
    disc.SlideX0 = qRound(mainLeft + (840 * (LastFrom % 8) + 422) * zoom - w / 2);
    disc.SlideX1 = qRound(mainLeft + (840 * (LastTo % 8) + 422) * zoom - w / 2);
    // NOLINTBEGIN(bugprone-integer-division): a square's row, its index / 8, is whole on purpose
    disc.SlideY0 = qRound(mainTop + 210 + (840 * (LastFrom / 8) + 422) * zoom + h / 2);
    disc.SlideY1 = qRound(mainTop + 210 + (840 * (LastTo / 8) + 422) * zoom + h / 2);
    // NOLINTEND(bugprone-integer-division)

    standAside();
    disc.show();
}
