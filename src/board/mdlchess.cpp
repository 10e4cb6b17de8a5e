#include "board/mdlchess.h"

#include "board/frmchess.h"
#include "chat/waveplayer.h"
#include "moves/frmtoolwindow.h"
#include "startup/tavlo.h"

#include <QAction>

void mdlChess::PlayResSound(Sound sound)
{
    frmChess* chess = app_.Chess.get();
    if (chess && chess->mnuPlaySounds->isChecked()) app_.player().PlayResource(int(sound));
}

void mdlChess::AddHistLine(const QString& line)
{
    if (!app_.ToolWindow.loaded()) return;
    app_.ToolWindow.get()->AppendHistory(line);
    // While a dialog of ours has the main window disabled, the focus stays
    // with that dialog.
    frmChess* chess = app_.Chess.get();
    if (chess && chess->isEnabled()) {
        // Only what is not so already: raising a window for every line of a
        // quick run of moves costs more than the moves.
        if (!chess->isActiveWindow()) chess->activateWindow();
        if (!chess->txtIn->hasFocus()) chess->txtIn->setFocus();
    }
}
