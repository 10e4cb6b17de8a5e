// frmChess: saving the chat.

#include "board/frmchess.h"
#include "files/gamefile.h"
#include "files/savedgame.h"
#include "startup/tavlo.h"

#include <QCoreApplication>

void frmChess::mnuSaveChat_Click()
{
    // The chat dialog starts in the program's folder every time, unless a
    // folder was used already (filedialog::startFolder).
    cd.InitDir = QCoreApplication::applicationDirPath();
    cd.Filter = QStringLiteral("Text (*.txt)|*.txt");
    cd.Flags = filedialog::LongNames | filedialog::HideReadOnly | filedialog::OverwritePrompt;
    if (!cd.ShowSave()) return;

    const QByteArray bytes = (txtOut->Text() + QStringLiteral("\r\n")).toLatin1();
    QString why;
    if (!gamefile::writeWhole(cd.FileName, bytes, &why))
        savedgame::ReportFileFailure(app_, *this, QStringLiteral("The chat could not be saved as"), cd.FileName, why);
}
