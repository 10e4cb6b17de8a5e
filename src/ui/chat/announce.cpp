// frmChess: announcements. The receiving side plays its own sound and shows
// the box (game/game.cpp, ui/board/listen.cpp).

#include "ui/board/frmchess.h"

#include "ui/chat/chatpane.h"
#include "ui/desk.h"

// The game sends the word and sounds; the keyboard goes back to the chat entry.
void frmChess::announce(protocol::Word word)
{
    app_.game.announce(word);
    chat->focus();
}
