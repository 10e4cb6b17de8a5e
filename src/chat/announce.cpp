// frmChess: announcements and the sound switch. The receiving side plays its
// own sound and shows the box (link/receive.cpp).

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "platform/checkmark.h"
#include "startup/tavlo.h"

#include <QAction>

#include <optional>

// Sends the word, hands the keyboard back to the chat entry, then sounds;
// nothing follows the sound.
static void announce(Tavlo& app, frmChess& chess, protocol::Word word, std::optional<Sound> sound)
{
    app.session.sendAnnouncement(word);
    chess.txtIn->setFocus();
    if (sound) app.mdl.PlayResSound(*sound);
}

using protocol::Word;
void frmChess::mnuCheck_Click() { announce(app_, *this, Word::Check, Sound::Check); }
// The sender hears the check sound; only the receiver hears the mate.
void frmChess::mnuCheckMate_Click() { announce(app_, *this, Word::Checkmate, Sound::Check); }
void frmChess::mnuStaleMate_Click() { announce(app_, *this, Word::Stalemate, Sound::Mate); }
// The wake-up call is for the other player's ears only.
void frmChess::mnuWakeUp_Click() { announce(app_, *this, Word::WakeUp, std::nullopt); }
void frmChess::mnuIWin_Click() { announce(app_, *this, Word::IWin, Sound::Win); }

void frmChess::mnuPlaySounds_Click() { checkmark::flip(mnuPlaySounds); }
