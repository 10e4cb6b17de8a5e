#include "app/tavlo.h"

Tavlo::Tavlo(quint16 listenPort, QObject* parent) : Desk(ui_, game_, session_, listenPort, parent) { hearPeer(); }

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
