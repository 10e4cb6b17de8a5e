// frmChess: the Help menu, the instructions and the about window.

#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/frminstructions.h"

#include <QDir>

// The search comes before either window stands aside, so the early return leaves both usable. The
// viewer searches again when it loads, and shows an empty window if the file has gone by then.
void frmChess::mnuInstructions_Click()
{
    if (frmInstructions::FilePath().isEmpty()) {
        QStringList places;
        for (const QString& folder : frmInstructions::Folders()) places << QDir::toNativeSeparators(folder);
        app_.ui.MsgBox(this,
                       "The instructions (" + frmInstructions::FileName() + ") were not found. Tavlo looked in:\n" +
                           places.join('\n'),
                       msgbox::Exclamation, QStringLiteral("Instructions"));
        return;
    }
    // Undone in frmInstructions::Form_Unload, which calls comeBack on both windows as the viewer
    // closes.
    standAside();
    app_.ToolWindow.load().standAside();
    frmInstructions& ins = app_.Instructions.load();
    ins.show();
    ins.activateWindow();
}

void frmChess::mnuAbout_Click()
{
    standAside();
    frmAboutChess& about = app_.AboutChess.load();
    about.show();
    // Comes after show(), since a hidden window cannot take the focus.
    about.activateWindow();
}
