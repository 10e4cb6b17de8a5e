// frmChess: saving the chat.

#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/desk.h"
#include "ui/files/savedgame.h"
#include "wire/gamefile.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// A transcript of Latin-1 text stays one byte per character, as every
// transcript was; one with any other character is UTF-8 behind a byte order
// mark, by which editors tell it from Latin-1.
QByteArray transcriptBytes(const QString& text)
{
    const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() <= 0xFF; });
    return latin1 ? text.toLatin1() : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
} // namespace

void frmChess::mnuSaveChat_Click()
{
    // The chat dialog starts in the program's folder every time, unless a
    // folder was used already (filedialog::startFolder).
    cd.InitDir = QCoreApplication::applicationDirPath();
    cd.Filter = QStringLiteral("Text (*.txt)|*.txt");
    cd.Flags = filedialog::LongNames | filedialog::HideReadOnly | filedialog::OverwritePrompt;
    if (!cd.ShowSave()) return;

    const QByteArray bytes = transcriptBytes(chat->txtOut->Text() + QStringLiteral("\r\n"));
    QString why;
    if (!gamefile::writeWhole(cd.FileName, bytes, &why))
        savedgame::ReportFileFailure(app_, *this, QStringLiteral("The chat could not be saved as"), cd.FileName, why);
}
