#pragma once
// A guest's question to the one host it has just connected to: is a copy of
// Tavlo waiting there? It is the discovery query (net/discovery.h), sent by
// unicast to that address on the UDP port of the same number as the game's
// TCP port, a few times within WaitMs in case one is lost. Only an answer
// from that address and port counts. A router that forwards TCP alone lets
// no answer through, and the guest then plays plain, as with any peer that
// is not known to speak the framed mode.

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

class HostProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int AskEveryMs = 100;

    HostProbe(const QHostAddress& host, quint16 port, int waitMs, QObject* parent = nullptr);

signals:
    // Each is emitted once, and nothing after it.
    void answered();
    void gaveUp();

private:
    void ask();
    void readPending();
    void finish(bool answered);

    QHostAddress host_;
    quint16 port_;
    QUdpSocket socket_;
    QTimer again_;
    QTimer giveUp_;
    bool done_ = false;
};
