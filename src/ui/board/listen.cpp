// frmChess: what the game tells the main window. The game has already
// applied the peer's message (or the player's act); the window plays its
// sound, writes the chat log and tells a player who looks elsewhere.

#include "ui/board/frmchess.h"

#include "platform/notifier.h"
#include "ui/board/boardfirst.h"
#include "ui/board/mdlchess.h"
#include "ui/chat/chatentry.h"
#include "ui/chat/chatpane.h"
#include "ui/desk.h"

#include <QAction>

void frmChess::ListenToGame()
{
    Game& game = app_.game;
    connect(&game, &Game::sound, this, [this](Sound s) { app_.mdl.PlayResSound(s); });
    // A history line brings the keyboard back to the chat entry. While a
    // dialog of ours has the window disabled, the focus stays with it; and
    // only what is not so already: raising a window for every line of a
    // quick run of moves costs more than the moves.
    // What a peer's move sets off besides the board waits until the board
    // has shown it (boardfirst): the player sees the move first.
    auto chatEntryBack = [this] {
        if (!isEnabled()) return;
        if (!isActiveWindow()) activateWindow();
        if (!chat->txtIn->hasFocus()) chat->focus();
    };
    connect(&game, &Game::historyLine, this, [this, chatEntryBack] {
        if (app_.game.Mover == app_.game.MyNick)
            chatEntryBack();
        else
            boardfirst::later(this, chatEntryBack);
    });
    connect(&game, &Game::logLine, this, &frmChess::out);
    connect(&game, &Game::logCleared, chat, &ChatPane::clearLog);
    connect(&game, &Game::notice, this, [this](const QString& text) {
        boardfirst::later(this, [this, text] { app_.notifier().Tell(this, text); });
    });
    connect(&game, &Game::announced, this, &frmChess::peerAnnounced);
    chat->chatEntry->setPeerTakesUtf8(app_.session.peerTakesUtf8());
    connect(&app_.session, &PeerSession::peerTakesUtf8Changed, chat->chatEntry, &ChatEntry::setPeerTakesUtf8);
}

// Shown only if the player accepts announcements, without stopping the
// messages that arrive while it is up.
void frmChess::peerAnnounced(const QString& text)
{
    if (!menu.mnuAcceptMessages->isChecked()) return;
    app_.notifier().Tell(this, text);
    app_.ui.MsgBox(this, text, msgbox::OKOnly, QStringLiteral("Message"), msgbox::Mode::Open);
}
