#pragma once
// The game's connection to the peer, apart from any window: it owns the
// socket and the framer, sends each kind of message, and turns what arrives
// into one signal per kind of message, applied in the order it came.
//
// Every message sent passes through one private transmit(), and every read
// through messagesIn() on its way to the framer.
//
// Between two copies of Tavlo the session switches to the framed mode
// (link/framedmode.h): the guest offers it once the nicknames are exchanged
// and holds its sends until the host's mark or answerWaitMs; from then on
// messages travel behind their lengths and the boards are compared whenever
// they settle. Any other peer sees the plain protocol, byte for byte.
//
// A peer's flood must neither freeze the windows nor fill the memory: the
// messages are applied in slices of SliceMs, the rest waiting for the next
// turn of the event loop, and reading stops while QueueLimit bytes wait to
// be applied (the socket then holds the rest, and TCP slows the peer down).

#include "link/framedmode.h"
#include "link/framing.h"
#include "link/protocol.h"
#include "platform/winsock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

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

    // First contact: this side hosts or joins; called before its nickname
    // goes out. It decides who offers the framed mode and who answers.
    void begin(framed::Role role);
    // How long the guest holds its sends for the host's mark. Tests shorten it.
    int answerWaitMs = framed::AnswerWaitMs;
    // The board's 64 letters as they stand, for the boards' check; without
    // it the framed mode carries messages but never compares boards.
    void setBoardLetters(std::function<QByteArray()> letters) { boardLetters_ = std::move(letters); }
    // How this side sends and reads now.
    framed::Mode sendMode() const;
    framed::Mode readMode() const { return reader_.mode(); }
    // Whether the peer takes text in any language (chat lines and nicknames
    // as UTF-8), as both copies agreed; false with a plain peer, which
    // carries Latin-1 only.
    bool peerTakesUtf8() const;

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
    // Bytes as they stand, as one message: for tests and benchmarks that
    // play a peer sending what no correct copy sends.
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
    // The host's board has replaced this one to bring the two back in step.
    void boardHealed(const QList<protocol::Square>& squares);
    // The boards were found apart and have been brought back in step (both sides).
    void boardsInStep();
    // Everything the peer sent before it went has been applied.
    void peerLeft();
    // peerTakesUtf8() has changed.
    void peerTakesUtf8Changed(bool takes);

private:
    void transmit(const QByteArray& bytes);
    // Puts one message on the wire in the mode this side sends in.
    void put(const QByteArray& message);
    void answerTimeout();
    void releaseHeld();
    void offerFramedMode();
    // What the reader and the framer hold, handed on as it stands.
    QList<QByteArray> flushPlain();
    // The peer's offer or mark, as the reader found them.
    void negotiate(const framed::Reader::Output& read);
    void peerBrokeFrames();
    // What the tracker says to do.
    void follow(const framed::StepTracker::Actions& actions);
    void armCheck();
    void checkDue();
    // A framed message, once applied: the tracker counts it or answers it.
    void trackReceived(const QByteArray& message);
    bool tracking() const { return tracker_ && boardLetters_ && !framesBroken_; }
    qint64 now() const { return clock_.elapsed(); }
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
    framed::Reader reader_;
    std::optional<framed::Negotiation> negotiation_;
    std::optional<framed::StepTracker> tracker_;
    std::function<QByteArray()> boardLetters_;
    QList<QByteArray> held_; // the guest's sends while it waits for the host's mark
    QTimer answerTimer_;
    QTimer checkTimer_;
    QElapsedTimer clock_;
    // How many of the queued messages, from the front, came plain; the
    // framed ones follow them all.
    int plainQueued_ = 0;
    bool framesBroken_ = false;
    QTimer tailTimer_;
    bool peerGone_ = false;
    QList<QByteArray> queue_;
    qint64 queuedBytes_ = 0;
    bool dispatching_ = false;
    bool resumePending_ = false;
    bool moveSounded_ = false;
};
