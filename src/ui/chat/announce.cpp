// frmChess: announcements and the sound switch. The receiving side plays its
// own sound and shows the box (game/game.cpp, ui/board/listen.cpp).

#include "ui/board/frmchess.h"

#include "platform/checkmark.h"
#include "ui/desk.h"

#include <QAction>

// The game sends the word and sounds; the keyboard goes back to the chat entry.
static void announce(Desk& app, frmChess& chess, protocol::Word word)
{
    app.game.announce(word);
    chess.txtIn->setFocus();
}

using protocol::Word;
void frmChess::mnuCheck_Click() { announce(app_, *this, Word::Check); }
void frmChess::mnuCheckMate_Click() { announce(app_, *this, Word::Checkmate); }
void frmChess::mnuStaleMate_Click() { announce(app_, *this, Word::Stalemate); }
void frmChess::mnuWakeUp_Click() { announce(app_, *this, Word::WakeUp); }
void frmChess::mnuIWin_Click() { announce(app_, *this, Word::IWin); }

void frmChess::mnuPlaySounds_Click() { checkmark::flip(mnuPlaySounds); }
