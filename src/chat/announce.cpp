// frmChess: announcements and the sound switch. The receiving side plays its
// own sound and shows the box (link/receive.cpp).

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "startup/tavlo.h"

#include <QAction>

namespace {
constexpr int NoSound = 0;
}

// Sends the word, hands the keyboard back to the chat entry, then sounds.
static void announce(Tavlo& app, frmChess& chess, const char* word, int sound)
{
    app.mdl.SendToPeer(QString::fromLatin1(word), 0);
    chess.txtIn->setFocus();
    if (sound != NoSound) app.mdl.PlayResSound(sound);
}

void frmChess::mnuCheck_Click() { announce(app_, *this, "check", 104); }
// The sender hears the check sound; only the receiver hears the mate.
void frmChess::mnuCheckMate_Click() { announce(app_, *this, "cmate", 104); }
void frmChess::mnuStaleMate_Click() { announce(app_, *this, "smate", 105); }
// The wake-up call is for the other player's ears only.
void frmChess::mnuWakeUp_Click() { announce(app_, *this, "yours", NoSound); }
void frmChess::mnuIWin_Click() { announce(app_, *this, "iwin", 106); }

void frmChess::mnuPlaySounds_Click() { mnuPlaySounds->setChecked(!mnuPlaySounds->isChecked()); }
