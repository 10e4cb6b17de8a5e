// frmChess: the Help menu, the instructions and the about window.

#include "board/frmchess.h"
#include "moves/frmtoolwindow.h"
#include "startup/frmaboutchess.h"
#include "startup/frminstructions.h"
#include "startup/tavlo.h"

#include <QFileInfo>

void frmChess::mnuInstructions_Click()
{
    // Only a file counts: a folder of that name is not a set of instructions.
    if (!QFileInfo(frmInstructions::FileName()).isFile()) return;
    setEnabled(false);
    frmToolWindow& tool = app_.ToolWindow.load();
    tool.setEnabled(false);
    // So that the tool window does not cover the instructions.
    tool.frmext.setOntop(false);
    frmInstructions& ins = app_.Instructions.load();
    ins.show();
    ins.activateWindow();
}

void frmChess::mnuAbout_Click()
{
    setEnabled(false);
    // An about window that is already loaded is reused, not created a second time.
    frmAboutChess& about = app_.AboutChess.load();
    about.show();
    about.activateWindow();
}
