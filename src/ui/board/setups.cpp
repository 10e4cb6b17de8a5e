// frmChess: the player's new game.

#include "ui/board/frmchess.h"

#include "ui/chat/chatpane.h"
#include "ui/desk.h"

void frmChess::StartNewGame(Game::Kind kind)
{
    app_.game.newGame(kind);
    chat->focus();
}
