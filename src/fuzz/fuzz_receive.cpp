// The whole receive path of a real copy: the bytes of one read handed to the
// connection window, with the main and tool windows loaded on the offscreen
// platform, sounds off and every box answered at once. Every input is a new
// connection of a host, so an input that offers and marks the framed mode
// goes on in frames; an odd first byte has a guest's nickname read first,
// so that the rest is applied even when it does not open as a guest does. Whatever arrives, the board holds only piece
// codes 0 to 8 in black or white.

#include "app/tavlo.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/connect/frmwelcome.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace {
Tavlo* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    // Never destroyed: the copy lives as long as the process.
    new QApplication(*argc, *argv);
    app = new Tavlo(0);
    app->ui.answerBox = [](const MsgBoxRequest&) { return int(msgbox::OK); };
    app->ui.answerFile = [](const FileDialogRequest&) { return std::optional<QString>(); };
    app->ui.onEnd = [] {};
    frmWelcome& w = app->Welcome.load();
    w.txtNick->setText("Fuzz");
    w.rdoHost->setChecked(true);
    w.cmdGo_Click();
    frmChess& chess = app->Chess.load();
    chess.menu.mnuPlaySounds->setChecked(false);
    chess.game().OpNick = "Peer";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app->session.beginHost();
    if (size > 0 && data[0] % 2) app->session.DataArrived("2Peer");
    app->session.DataArrived(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    app->session.FlushHeld();
    frmChess& chess = *app->Chess.get();
    // Every square holds a code that a glyph draws (the colour is one of two by its type).
    for (int i = 0; i < 64; ++i)
        if (chess.codeOf(i) < 0 || chess.codeOf(i) > 8) std::abort();
    // Keep the logs from growing over millions of inputs.
    chess.chat->txtOut->setText(QString());
    app->ToolWindow->lstHist->clear();
    return 0;
}
