// frmChess: saving and opening games.

#include "ui/files/savedgame.h"

#include "platform/colors.h"
#include "ui/board/frmchess.h"
#include "ui/board/mdlchess.h"
#include "ui/desk.h"
#include "wire/gamefile.h"

#include <QDir>

namespace {
const QString GameFilter = QStringLiteral("Tavlo Game (*.tvl)|*.tvl");
// Saving asks before it replaces an existing file; opening has no need of that flag.
constexpr int SaveFlags = filedialog::LongNames | filedialog::HideReadOnly | filedialog::OverwritePrompt;
constexpr int OpenFlags = filedialog::LongNames | filedialog::HideReadOnly;
} // namespace

namespace savedgame {

void ReportFileFailure(Desk& app, frmChess& board, const QString& what, const QString& path, const QString& reason)
{
    app.ui.MsgBox(&board,
                  what + QStringLiteral("\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n\n") + reason,
                  msgbox::OKOnly | msgbox::Exclamation, QStringLiteral("Oops"));
}

// Title, filter and flags are set on each call because the Open Game command uses the same dialog
// object and leaves its own values there. The dialog belongs to the board window, while the
// squares come from the desk's board.
Outcome SaveGameAs(Desk& app, frmChess& board)
{
    CommonDialog& dlg = board.OpenSave;
    dlg.DialogTitle = QStringLiteral("Save Game as");
    dlg.Filter = GameFilter;
    dlg.Flags = SaveFlags;
    if (!dlg.ShowSave()) return Outcome::Cancelled;

    // The squares are read before the file is touched.
    const QByteArray bytes = gamefile::boardLine(app.board.squares()) + "\r\n";
    QString why;
    if (!gamefile::writeWhole(dlg.FileName, bytes, &why)) {
        ReportFileFailure(app, board, QStringLiteral("The game could not be saved as"), dlg.FileName, why);
        return Outcome::Failed;
    }
    return Outcome::Saved;
}

} // namespace savedgame

// The outcome can be dropped: a failure has already been shown, and a cancelled dialog needs no
// word.
void frmChess::mnuSaveGame_Click() { savedgame::SaveGameAs(app_, *this); }

// Works in three stages, choosing, reading and decoding, and each can return early with the
// current game untouched. Only the last line hands anything to the game.
void frmChess::mnuOpenGame_Click()
{
    OpenSave.DialogTitle = QStringLiteral("Open Game");
    OpenSave.Filter = GameFilter;
    OpenSave.Flags = OpenFlags;
    if (!OpenSave.ShowOpen()) return;

    const QString path = OpenSave.FileName;
    QString why;
    // An empty optional means the read failed, with the reason in `why`; a line that was read but
    // holds no valid board is caught by the next check.
    const std::optional<QByteArray> read = gamefile::readFirstLine(path, &why);
    if (!read) {
        savedgame::ReportFileFailure(app_, *this, QStringLiteral("The game could not be opened from"), path, why);
        return;
    }
    // Refers into `read`, which lives until the function ends, so nothing is copied.
    const QByteArray& line = *read;
    // Checked whole before any square changes: a partly loaded board, or a
    // square whose code no glyph draws, would leave the two boards apart.
    const std::optional<QList<protocol::Square>> squares = gamefile::readBoard(line, &why);
    if (!squares) {
        savedgame::ReportFileFailure(app_, *this, QStringLiteral("The game could not be opened from"), path, why);
        return;
    }
    // The game gets both the decoded squares and the line they came from, so the two must stem
    // from the same read.
    app_.game.openBoard(*squares, line);
}
