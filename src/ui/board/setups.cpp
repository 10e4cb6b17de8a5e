// frmChess: the standard set-ups and clearing the board, from the menu.

#include "ui/board/frmchess.h"

#include "ui/desk.h"

void frmChess::StartNewGame(Game::Kind kind)
{
    app_.game.newGame(kind);
    txtIn->setFocus();
}

void frmChess::mnuNewChess_Click() { StartNewGame(Game::Kind::Chess); }
void frmChess::mnuNewCheckers_Click() { StartNewGame(Game::Kind::Checkers); }
void frmChess::mnuClear_Click() { app_.game.clear(); }
