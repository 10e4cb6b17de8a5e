#include "app/tavlo.h"

#include "ui/board/frmchess.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmcoords.h"
#include "ui/moves/frmshowmove.h"
#include "ui/moves/frmtoolwindow.h"
#include "platform/caretblink.h"
#include "platform/notifier.h"
#include "ui/startup/artwork.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/frmauthor.h"
#include "ui/startup/frminstructions.h"
#include "ui/startup/frmsplash.h"

Tavlo::Tavlo(quint16 listenPort, QObject* parent)
    : QObject(parent), player_(std::make_unique<WavePlayer>(nullptr)), notifier_(std::make_unique<Notifier>(nullptr)),
      port(listenPort)
{
    artwork::SetDesktopIdentity();
    CaretBlink::install();
    hearPeer();
}

// What the peer sends goes to the game, which changes what the windows show.
void Tavlo::hearPeer()
{
    PeerSession& s = session;
    Game& g = game;
    connect(&s, &PeerSession::peerTakesTurn, &g, [&g] { g.board().setTurn(Side::Peer); });
    connect(&s, &PeerSession::peerGivesTurn, &g, [&g] { g.board().setTurn(Side::Local); });
    connect(&s, &PeerSession::chatLine, &g, &Game::peerChat);
    connect(&s, &PeerSession::announcement, &g, &Game::peerAnnounced);
    connect(&s, &PeerSession::nickname, &g, &Game::peerNamed);
    connect(&s, &PeerSession::move, &g, [&s, &g](int from, int to) { g.peerMoved(from, to, s.firstMoveOfSlice()); });
    connect(&s, &PeerSession::removal, &g, &Game::peerRemoved);
    connect(&s, &PeerSession::change, &g, &Game::peerChanged);
    connect(&s, &PeerSession::newChess, &g, [&g] { g.peerNewGame(Game::Kind::Chess); });
    connect(&s, &PeerSession::newCheckers, &g, [&g] { g.peerNewGame(Game::Kind::Checkers); });
    connect(&s, &PeerSession::clearBoard, &g, &Game::peerCleared);
    connect(&s, &PeerSession::boardLoad, &g, &Game::peerLoadedBoard);
    connect(&s, &PeerSession::boardHealed, &g, &Game::healed);
    connect(&s, &PeerSession::boardsInStep, &g, &Game::backInStep);
    s.setBoardLetters([&g] { return g.board().letters(); });
}

Tavlo::~Tavlo()
{
    // The socket goes first, so that its close reaches no window being destroyed.
    session.hangUp();
}

void Tavlo::Start() { Splash->show(); }

void Tavlo::End()
{
    if (ui.ended()) return;
    // Stop everything first so that no further event of this copy runs.
    session.hangUp();
    Author.unload();
    AboutChess.unload();
    Instructions.unload();
    Coords.unload();
    ShowMove.unload();
    Change.unload();
    ToolWindow.unload();
    Chess.unload();
    Control.unload();
    Welcome.unload();
    Splash.unload();
    ui.End();
}
