/*
 * Passes a sound's number to the player only while the board window exists with sounds checked.
 */
#include "board/mdlchess.h"

#include "board/frmchess.h"
#include "chat/waveplayer.h"
#include "startup/tavlo.h"

#include <QAction>

void mdlChess::PlayResSound(Sound sound)
{
    frmChess* chess = app_.Chess.get();
    if (chess && chess->mnuPlaySounds->isChecked()) app_.player().PlayResource(int(sound));
}
