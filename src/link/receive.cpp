// frmChess: applying what the peer sends.
//
// Every message repeats on this board what the peer's action did on its own,
// with the opponent's nickname heading the history lines and nothing sent
// back. The session has refused whatever no correct peer sends before any of
// these runs, so no square number here is off the board.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "board/names.h"
#include "chat/chatentry.h"
#include "link/framedmode.h"
#include "moves/frmtoolwindow.h"
#include "platform/colors.h"
#include "platform/notifier.h"
#include "startup/tavlo.h"

#include <QAction>
#include <QPointer>

void frmChess::ListenToPeer()
{
    PeerSession& s = app_.session;
    connect(&s, &PeerSession::peerTakesTurn, this, [this] { app_.board.setTurn(Side::Peer); });
    connect(&s, &PeerSession::peerGivesTurn, this, [this] { app_.board.setTurn(Side::Local); });
    connect(&s, &PeerSession::chatLine, this, &frmChess::peerChat);
    chatEntry->setPeerTakesUtf8(s.peerTakesUtf8());
    connect(&s, &PeerSession::peerTakesUtf8Changed, chatEntry, &ChatEntry::setPeerTakesUtf8);
    connect(&s, &PeerSession::announcement, this, &frmChess::peerAnnounced);
    connect(&s, &PeerSession::nickname, this, &frmChess::peerNamed);
    connect(&s, &PeerSession::move, this, &frmChess::peerMoved);
    connect(&s, &PeerSession::removal, this, &frmChess::peerRemoved);
    connect(&s, &PeerSession::change, this, &frmChess::peerChanged);
    connect(&s, &PeerSession::newChess, this, [this] { StartNewGame(Game::Chess, By::Peer); });
    connect(&s, &PeerSession::newCheckers, this, [this] { StartNewGame(Game::Checkers, By::Peer); });
    connect(&s, &PeerSession::clearBoard, this, [this] {
        app_.mdl.PlayResSound(Sound::NewGame);
        app_.board.clearAll();
    });
    connect(&s, &PeerSession::boardLoad, this, &frmChess::peerLoadedBoard);
    // A heal is no open of the player's: not its sound, but the short one of
    // a chat line, with the line that says why the board changed.
    connect(&s, &PeerSession::boardHealed, this, [this](const QList<protocol::Square>& squares) {
        app_.board.replaceAll(squares);
        app_.mdl.PlayResSound(HealSound);
    });
    connect(&s, &PeerSession::boardsInStep, this, [this] { out(QString::fromLatin1(framed::InStepLine)); });
    // The board outlives the session, so the check can always read it.
    s.setBoardLetters([&board = app_.board] { return board.letters(); });
}

namespace {
// A change or a removal is told in the words of its history line.
void tellLastLine(Tavlo& app, frmChess& chess)
{
    const QString last = app.ToolWindow->LastHistoryLine();
    if (!last.isEmpty()) app.notifier().Tell(&chess, last);
}
} // namespace

void frmChess::peerChat(const QString& text)
{
    app_.mdl.PlayResSound(Sound::Chat);
    const QString line = "<" + OpNick + ">  " + text;
    out(line);
    app_.notifier().Tell(this, line);
}

void frmChess::peerAnnounced(protocol::Word word)
{
    static const struct {
        protocol::Word word;
        Sound sound;
        const char* text; // nullptr: the peer's nickname and " wins!"
    } table[] = {
        {protocol::Word::WakeUp, Sound::WakeUp, "Wake up!"},
        {protocol::Word::Check, Sound::Check, "Check!"},
        {protocol::Word::Checkmate, Sound::Mate, "Checkmate!"},
        {protocol::Word::Stalemate, Sound::Mate, "Stalemate!"},
        {protocol::Word::IWin, Sound::Win, nullptr},
    };
    for (const auto& a : table) {
        if (a.word != word) continue;
        app_.mdl.PlayResSound(a.sound);
        // Shown only if the player accepts announcements, without stopping
        // the messages that arrive while it is up.
        if (!mnuAcceptMessages->isChecked()) return;
        const QString text = a.text ? QString::fromLatin1(a.text) : OpNick + " wins!";
        app_.notifier().Tell(this, text);
        app_.ui.MsgBox(this, text, msgbox::OKOnly, QStringLiteral("Message"), msgbox::Mode::Open);
        return;
    }
}

void frmChess::peerNamed(const QString& nick)
{
    OpNick = nick.left(LongestOpNick);
    app_.ToolWindow.load().ShowNicknames(MyNick, OpNick);
}

void frmChess::peerMoved(int from, int to)
{
    if (app_.session.firstMoveOfSlice()) app_.mdl.PlayResSound(Sound::Move);
    Mover = OpNick;
    DoMove(from, to);
    app_.notifier().Tell(this, OpNick + ": " + names::SquareName(from) + " - " + names::SquareName(to));
    app_.board.setTurn(Side::Local);
}

void frmChess::peerRemoved(int square)
{
    OldPiece = OldPieceOf(square);
    app_.board.empty(square);
    Mover = OpNick;
    TrashToHist(square);
    tellLastLine(app_, *this);
}

void frmChess::peerChanged(int square, int piece, long colour)
{
    OldPiece = OldPieceOf(square);
    app_.board.place(square, piece, colour == colors::White);
    Mover = OpNick;
    ChangeToHist(square);
    tellLastLine(app_, *this);
}

void frmChess::peerLoadedBoard(const QList<protocol::Square>& squares)
{
    app_.board.replaceAll(squares);
    app_.mdl.PlayResSound(Sound::NewGame);
}
