/*
 * Assembles a running copy from its parts and wires each message signal of the peer session
 * straight to a slot of the game.
 */
#include "app/tavlo.h"

Tavlo::Tavlo(quint16 listenPort, QObject* parent) : Tavlo(listenPort, nullptr, parent) {}

Tavlo::Tavlo(quint16 listenPort, std::unique_ptr<Remembered> memory, QObject* parent)
    : Desk(ui_, game_, session_, listenPort, std::move(memory), parent)
{
    // Called once only: a second call would double every connection, and each received move would
    // be applied twice.
    hearPeer();
}

// This body runs before the bases are destroyed, so windows, game and session all still exist
// here.
Tavlo::~Tavlo()
{
    // The socket goes first, so that its close reaches no window being destroyed.
    session.hangUp();
}

// What the peer sends goes to the game, which changes what the windows show.
void Tavlo::hearPeer()
{
    PeerSession& s = session;
    Game& g = game;
    connect(&s, &PeerSession::peerTakesTurn, &g, &Game::peerTookTurn);
    connect(&s, &PeerSession::peerGivesTurn, &g, &Game::peerGaveTurn);
    connect(&s, &PeerSession::chatLine, &g, &Game::peerChat);
    connect(&s, &PeerSession::announcement, &g, &Game::peerAnnounced);
    connect(&s, &PeerSession::nickname, &g, &Game::peerNamed);
    connect(&s, &PeerSession::move, &g, &Game::peerMoved);
    connect(&s, &PeerSession::removal, &g, &Game::peerRemoved);
    connect(&s, &PeerSession::change, &g, &Game::peerChanged);
    connect(&s, &PeerSession::newChess, &g, &Game::peerNewChess);
    connect(&s, &PeerSession::newCheckers, &g, &Game::peerNewCheckers);
    connect(&s, &PeerSession::clearBoard, &g, &Game::peerCleared);
    connect(&s, &PeerSession::boardLoad, &g, &Game::peerLoadedBoard);
    connect(&s, &PeerSession::boardHealed, &g, &Game::healed);
    connect(&s, &PeerSession::boardsInStep, &g, &Game::backInStep);
    // Reads the board when called, not now. The capture refers to the game itself, which outlives
    // the session, so it stays valid after this function returns.
    s.setBoardLetters([&g] { return g.board().letters(); });
}
