#pragma once
// What a game says to the other copy: one call per message. The network
// session speaks it over TCP; a test can join two games through it directly.

#include "wire/protocol.h"

#include <QByteArray>
#include <QString>

class PeerLink {
public:
    virtual void sendTakeTurn() = 0;
    virtual void sendHandTurn() = 0;
    virtual void sendChat(const QString& line) = 0;
    virtual void sendAnnouncement(protocol::Word word) = 0;
    virtual void sendMove(int from, int to) = 0;
    virtual void sendRemoval(int square) = 0;
    virtual void sendChange(int square, int piece, long colour) = 0;
    virtual void sendNewChess() = 0;
    virtual void sendNewCheckers() = 0;
    virtual void sendClear() = 0;
    virtual void sendBoardLoad(const QByteArray& line) = 0;

protected:
    ~PeerLink() = default;
};
