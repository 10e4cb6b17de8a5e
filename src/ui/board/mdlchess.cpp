/*
 * Plays a sound by its number, unless PlaySounds is off.
 */
#include "ui/board/mdlchess.h"

#include "ui/chat/waveplayer.h"
#include "ui/desk.h"

void mdlChess::PlayResSound(Sound sound)
{
    if (app_.PlaySounds) app_.player().PlayResource(int(sound));
}
