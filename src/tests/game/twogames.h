#pragma once
// Two games joined with no socket: each message one game sends is written as
// the wire writes it and read back as a copy reading those bytes would.

#include "game/game.h"
#include "game/peerlink.h"

#include <QList>
#include <QTest>

// Writes each message as the wire does, and hands the other game what a
// copy reading those bytes would.
class WireLink : public PeerLink {
public:
    Game* other = nullptr;
    QList<QByteArray> sent;

    void sendTakeTurn() override { deliver(protocol::takeTurn()); }
    void sendHandTurn() override { deliver(protocol::handTurn()); }
    void sendChat(const QString& line) override { deliver(protocol::chatLine(line)); }
    void sendAnnouncement(protocol::Word word) override { deliver(protocol::announcement(word)); }
    void sendMove(int from, int to) override { deliver(protocol::move(from, to)); }
    void sendRemoval(int square) override { deliver(protocol::removal(square)); }
    void sendChange(int square, int piece, long colour) override { deliver(protocol::change(square, piece, colour)); }
    void sendNewChess() override { deliver(protocol::newChess()); }
    void sendNewCheckers() override { deliver(protocol::newCheckers()); }
    void sendClear() override { deliver(protocol::clearBoard()); }
    void sendBoardLoad(const QByteArray& line) override { deliver(protocol::boardLoad(line)); }

private:
    void deliver(const QByteArray& bytes)
    {
        sent << bytes;
        const protocol::Message m = protocol::decode(bytes);
        using M = protocol::Message;
        switch (m.kind) {
        case M::PeerTakesTurn:
            other->peerTookTurn();
            break;
        case M::PeerGivesTurn:
            other->peerGaveTurn();
            break;
        case M::Chat:
            other->peerChat(m.text);
            break;
        case M::Announcement:
            other->peerAnnounced(m.word);
            break;
        case M::Nickname:
            other->peerNamed(m.text);
            break;
        case M::Move:
            other->peerMoved(m.from, m.to, true);
            break;
        case M::Removal:
            other->peerRemoved(m.square);
            break;
        case M::Change:
            other->peerChanged(m.square, m.piece, m.colour);
            break;
        case M::NewChess:
            other->peerNewChess();
            break;
        case M::NewCheckers:
            other->peerNewCheckers();
            break;
        case M::Clear:
            other->peerCleared();
            break;
        case M::BoardLoad:
            other->peerLoadedBoard(m.board);
            break;
        case M::Unused:
        case M::Malformed:
            QFAIL("a game wrote what no peer reads");
        }
    }
};

// A game joined by a WireLink, with a record of what it told its windows
// (the history list as they would show it).
struct Seat {
    WireLink link;
    Game game{link};
    QStringList history, log, notices, announced;
    QList<Sound> sounds;
    Seat(const QString& mine, const QString& theirs)
    {
        game.MyNick = mine;
        game.OpNick = theirs;
        game.board().setUpChess();
        QObject::connect(&game, &Game::historyLine, [this](const QString& l) { history << l; });
        QObject::connect(&game, &Game::historyCleared, [this] { history.clear(); });
        QObject::connect(&game, &Game::historyLineTakenBack, [this] { history.removeLast(); });
        QObject::connect(&game, &Game::logLine, [this](const QString& l) { log << l; });
        QObject::connect(&game, &Game::notice, [this](const QString& l) { notices << l; });
        QObject::connect(&game, &Game::announced, [this](const QString& l) { announced << l; });
        QObject::connect(&game, &Game::sound, [this](Sound s) { sounds << s; });
    }
};

// Two seats joined as a host and its guest are: the host has the turn.
struct Table {
    Seat host{QStringLiteral("Hank"), QStringLiteral("Gus")};
    Seat guest{QStringLiteral("Gus"), QStringLiteral("Hank")};
    Table()
    {
        host.link.other = &guest.game;
        guest.link.other = &host.game;
        guest.game.board().setTurn(Side::Peer);
    }
    bool alike() const { return host.game.board().letters() == guest.game.board().letters(); }
};
