#include "board/mdlchess.h"

#include "board/frmchess.h"
#include "chat/waveplayer.h"
#include "link/frmcontrol.h"
#include "moves/frmtoolwindow.h"
#include "startup/tavlo.h"

#include <QAction>
#include <QCoreApplication>

QString mdlChess::SquareName(int index)
{
    int row = 0;
    int rest = index;
    while (rest > 7) {
        rest -= 8;
        ++row;
    }
    return QString(QChar(65 + rest)) + QString::number(row + 1);
}

QString mdlChess::PieceNameOfTag(const QString& tag)
{
    // Tested in this order, as text.
    static const struct {
        const char* tag;
        const char* name;
    } names[] = {{"1", "pawn"}, {"4", "knight"}, {"2", "castle"},  {"3", "bishop"},
                 {"5", "king"}, {"6", "queen"},  {"7", "checker"}, {"8", "king checker"}};
    for (const auto& n : names)
        if (tag == QLatin1String(n.tag)) return QString::fromLatin1(n.name);
    return QString();
}

QString mdlChess::PieceName(int index) const
{
    if (!app_.Chess.loaded() || index < 0 || index > 63) return QString();
    return PieceNameOfTag(app_.Chess.get()->squ[index]->Tag);
}

void mdlChess::SendToPeer(const QString& text, int code) { SendRaw(QString::number(code) + text); }

void mdlChess::SendRaw(const QString& text)
{
    if (app_.Control.loaded()) app_.Control.get()->tcp.SendData(text);
}

void mdlChess::PlayResSound(int id)
{
    frmChess* chess = app_.Chess.get();
    if (!chess || !chess->mnuPlaySounds->isChecked()) return;
    WavePlayer::of(app_).PlayResource(id);
    // Waiting events run here, once, as every caller expects.
    QCoreApplication::processEvents();
}

void mdlChess::ToggleChecked(QAction* item) { item->setChecked(!item->isChecked()); }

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
