#pragma once
// The game's connection to the peer, apart from any window: it owns the
// socket and the framer, sends each kind of message, and turns what arrives
// into one signal per kind of message, applied in the order it came.
//
// Every message sent passes through one private transmit(), and every read
// through messagesIn() on its way to the framer.
//
// A peer's flood must neither freeze the windows nor fill the memory: the
// messages are applied in slices of SliceMs, the rest waiting for the next
// turn of the event loop, and reading stops while QueueLimit bytes wait to
// be applied (the socket then holds the rest, and TCP slows the peer down).

#include "link/framing.h"
#include "link/protocol.h"
#include "platform/winsock.h"

#include <QObject>
#include <QTimer>

class UiHooks;

class PeerSession : public QObject {
    Q_OBJECT
public:
    explicit PeerSession(UiHooks& ui, QObject* parent = nullptr);

    // The endpoint itself, for the connection window's listening, accepting
    // and connecting.
    Winsock& socket() { return tcp_; }
    const Winsock& socket() const { return tcp_; }
    void hangUp() { tcp_.Close(); }

    // ---- sending: one message each, in one send ----------------------------
    void sendTakeTurn();
    void sendHandTurn();
    void sendChat(const QString& line);
    void sendAnnouncement(protocol::Word word);
    void sendNickname(const QString& nick);
    void sendMove(int from, int to);
    void sendRemoval(int square);
    void sendChange(int square, int piece, long colour);
    void sendNewChess();
    void sendNewCheckers();
    void sendClear();
    void sendBoardLoad(const QByteArray& line);
    // Bytes as they stand: for tests and benchmarks that play a peer sending
    // what no correct copy sends.
    void sendRaw(const QByteArray& bytes) { transmit(bytes); }

    // ---- receiving ------------------------------------------------------------
    // Takes one read's bytes apart into messages and applies them in order.
    void DataArrived(const QByteArray& data);
    // Applies what is held back as it stands, once nothing more came in time.
    void FlushHeld();
    // Applies one whole message: emits the signal of its kind.
    void ApplyMessage(const QByteArray& message);
    // The peer has gone, once the game had begun: everything it sent is
    // applied first, then peerLeft() follows.
    void PeerClosed();

    // True for the first move of the slice being applied, and false for the
    // rest: in a flood one move sound stands for the moves applied with it.
    bool firstMoveOfSlice();

signals:
    // Bytes have arrived, before any of them is read.
    void heard();
    void peerTakesTurn();
    void peerGivesTurn();
    void chatLine(const QString& text);
    void announcement(protocol::Word word);
    void nickname(const QString& nick);
    void move(int from, int to);
    void removal(int square);
    void change(int square, int piece, long colour);
    void newChess();
    void newCheckers();
    void clearBoard();
    void boardLoad(const QList<protocol::Square>& squares);
    // Everything the peer sent before it went has been applied.
    void peerLeft();

private:
    void transmit(const QByteArray& bytes);
    void readArrived();
    // The whole messages one read completes.
    QList<QByteArray> messagesIn(const QByteArray& read);
    void dispatch(const QList<QByteArray>& messages);
    void applyQueued();
    void tailTimeout();
    // Reads what the socket still holds, with no limit, and hands on what
    // the framer holds: the peer has gone, nothing more will come.
    void takeInTheRest();

    // A slice and the paint after it stay under 40 ms: 25 paints a second in a flood.
    static constexpr int SliceMs = 25;
    static constexpr qint64 QueueLimit = 1 << 20;

    UiHooks& ui_;
    Winsock tcp_;
    MessageFramer framer_;
    QTimer tailTimer_;
    bool peerGone_ = false;
    QList<QByteArray> queue_;
    qint64 queuedBytes_ = 0;
    bool dispatching_ = false;
    bool resumePending_ = false;
    bool moveSounded_ = false;
};
