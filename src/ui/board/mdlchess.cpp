#include "ui/board/mdlchess.h"

#include "ui/board/frmchess.h"
#include "ui/chat/waveplayer.h"
#include "ui/desk.h"

#include <QAction>

void mdlChess::PlayResSound(Sound sound)
{
    frmChess* chess = app_.Chess.get();
    if (chess && chess->mnuPlaySounds->isChecked()) app_.player().PlayResource(int(sound));
}
