#pragma once
// The game's connection to the peer, apart from any window: it owns the
// socket and the framer, sends each kind of message, and turns what arrives
// into one signal per kind of message, applied in the order it came.
//
// Every message sent passes through one private transmit(), and every read
// through messagesIn() on its way to the framer.
//
// Between two copies of Tavlo the session agrees on the framed mode
// (wire/framedmode.h) before the game's first byte: the guest asks its host
// over UDP whether it is a copy of Tavlo and, if it answers, opens with the
// offer; from then on messages travel behind their lengths and the boards
// are compared whenever they settle. Any other peer sees the plain protocol,
// byte for byte: each message in one write, as it is made, and every byte it
// sends read as plain.
//
// Until the game opens the session holds what it reads: a waiting host takes
// a connection only when its first message is a guest's nickname (or the
// offer, then the nickname), and a guest opens once it knows how to send.
//
// A peer's flood must neither freeze the windows nor fill the memory: the
// messages are applied in slices of SliceMs, the rest waiting for the next
// turn of the event loop, and reading stops while QueueLimit bytes wait to
// be applied (the socket then holds the rest, and TCP slows the peer down).
//
// Two copies in the framed mode also keep their game through a lost
// connection (framed::Link): a quiet link carries a heartbeat, a link silent
// for framed::SilenceMs or reset is lost, and then the host listens on the
// game's port again and the guest redials it, until the same guest is back
// (it shows the secret the two agreed) or a player stops waiting. Whatever
// is done meanwhile is kept and sent once the link stands again. A Quit
// says goodbye first, so that the other side ends at once.

#include "game/peerlink.h"
#include "platform/winsock.h"
#include "wire/framedlink.h"
#include "wire/framedmode.h"
#include "wire/framing.h"
#include "wire/protocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class HostProbe;
class UiHooks;

class PeerSession : public QObject, public PeerLink {
    Q_OBJECT
public:
    explicit PeerSession(UiHooks& ui, QObject* parent = nullptr);
    ~PeerSession() override;

    // The endpoint itself, for the connection window's listening, accepting
    // and connecting.
    Winsock& socket() { return tcp_; }
    const Winsock& socket() const { return tcp_; }
    void hangUp();

    // A host has accepted a connection: its first message decides whether a
    // guest has come (gameOpens) or not (notAGuest).
    void beginHost();
    // A guest's connection stands: it asks the host, maybe offers the framed
    // mode, and says gameOpens once it knows how it sends.
    void beginGuest();
    // How long the guest waits for the host's UDP answer and for its mark.
    // Tests change them.
    int probeWaitMs = framed::ProbeWaitMs;
    int answerWaitMs = framed::AnswerWaitMs;
    // How long the copy waits for a lost peer to come back. Tests change it.
    int resumeWaitMs = framed::ResumeWaitMs;
    // Whether the game has opened on this connection.
    bool opened() const { return !opening_; }
    // Whether this copy is the host of the connection (or was, of the last).
    bool hosting() const { return hosting_; }
    // The board's 64 letters as they stand, for the boards' check; without
    // it the framed mode carries messages but never compares boards.
    void setBoardLetters(std::function<QByteArray()> letters) { boardLetters_ = std::move(letters); }
    // How this side sends and reads now.
    framed::Mode sendMode() const;
    framed::Mode readMode() const { return reader_.mode(); }
    // True only when the framed mode was agreed with a copy that takes chat
    // lines and nicknames in UTF-8; both sides then write them so. It is
    // settled before the game opens (gameOpens) and stays so for the game.
    bool peerTakesUtf8() const;
    // Why the game ended without the peer leaving: what broke its frames.
    // Empty when the peer simply left.
    QString brokenBecause() const { return brokenBecause_; }

    // The link to the peer is lost and the copy waits for it to come back.
    bool linkDown() const { return linkDown_; }
    // The game would outlive a lost link: both copies frame and agreed their
    // secret, and neither has ended it.
    bool resumable() const;
    // The player waits no longer: the game ends as when the peer leaves.
    void stopWaiting();
    // How many of this side's messages wait for the peer to say it read them
    // (for tests).
    qsizetype keptForPeer() const { return link_ ? link_->kept() : 0; }

    // ---- sending: one message each, in one send ----------------------------
    void sendTakeTurn() override;
    void sendHandTurn() override;
    void sendChat(const QString& line) override;
    void sendAnnouncement(protocol::Word word) override;
    void sendNickname(const QString& nick);
    void sendMove(int from, int to) override;
    void sendRemoval(int square) override;
    void sendChange(int square, int piece, long colour) override;
    void sendNewChess() override;
    void sendNewCheckers() override;
    void sendClear() override;
    void sendBoardLoad(const QByteArray& line) override;
    // Bytes as they stand, as one message: for tests and benchmarks that
    // play a peer sending what no correct copy sends.
    void sendRaw(const QByteArray& bytes) { transmit(bytes); }

    // ---- receiving ------------------------------------------------------------
    // Takes one read's bytes apart into messages and applies them in order.
    void DataArrived(const QByteArray& data);
    // Applies what is held back as it stands, once nothing more came in time.
    void FlushHeld();
    // Applies one whole message: emits the signal of its kind.
    void ApplyMessage(const QByteArray& message, protocol::Text text = protocol::Text::Latin1);
    // The peer has gone, once the game had begun: everything it sent is
    // applied first, then peerLeft() follows.
    void PeerClosed();

signals:
    // Bytes have arrived, before any of them is read.
    void heard();
    // The game opens on this connection: the host has heard a guest's
    // nickname (not yet applied), or the guest knows how it sends.
    void gameOpens();
    // The host's connection was no guest and has been dropped unanswered.
    void notAGuest(const QString& why);
    // peerTakesUtf8() has changed: true once the framed mode is agreed with
    // a copy that takes UTF-8 text (before gameOpens), false when a new
    // connection starts after such a one.
    void peerTakesUtf8Changed(bool utf8);
    void peerTakesTurn();
    void peerGivesTurn();
    void chatLine(const QString& text);
    void announcement(protocol::Word word);
    void nickname(const QString& nick);
    // `sounded` for the first move of the slice being applied, and not for
    // the rest: in a flood one move sound stands for the moves applied with it.
    void move(int from, int to, bool sounded);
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
    // The connection was lost; the copy waits for the peer to come back.
    void linkLost();
    // The same peer is back and what either kept meanwhile is on its way.
    void linkBack();

private:
    void transmit(const QByteArray& bytes);
    // Guest: hands the host the secret by which it may come back.
    void offerSecret();
    // A message of the link's own, sent only while a connection stands.
    void putLink(const QByteArray& message);
    // A code-8 message from the peer; false when it ended the connection.
    bool hearLink(const QByteArray& message);
    void beat();
    void loseLink();
    void redial();
    void listenAgain();
    void connectionRequest(int requestID);
    void redialed();
    // A connection that was to show the secret has gone or failed to.
    void candidateGone();
    void linkRestored(qint64 peerHas);
    void watchNetwork();
    // Puts one message on the wire in the mode this side sends in.
    void put(const QByteArray& message);
    void start(framed::Role role, framed::Reader::Expect expect);
    // The guest's host answered its UDP question (or not in time).
    void probeAnswered();
    void markWaitOver();
    // The game opens: the connection window shows the board and names us.
    void openGame();
    // The host's first message, once it has one, lets the guest in or not.
    void judgeFirstMessage();
    void refuse(const QString& why);
    // How text is written in what this side sends, and in what it reads.
    protocol::Text sendText() const;
    protocol::Text readText(bool framedMessage) const;
    // What the reader and the framer hold, handed on as it stands.
    QList<QByteArray> flushPlain();
    // The peer's offer or mark, as the reader found them.
    void negotiate(const framed::Reader::Output& read);
    void noteUtf8(bool before);
    void peerBrokeFrames();
    // What the tracker says to do.
    void follow(const framed::StepTracker::Actions& actions);
    void armCheck();
    void checkDue();
    // A framed message, once applied: the tracker counts it or answers it.
    void trackReceived(const QByteArray& message);
    bool tracking() const
    {
        return tracker_ && boardLetters_ && !framesBroken_ && negotiation_ && negotiation_->agreed();
    }
    qint64 now() const { return clock_.elapsed(); }
    // One line on standard error, at most one a second: a peer's flood of
    // faults must not flood the log as well.
    void warn(const QString& line);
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
    std::unique_ptr<HostProbe> probe_;
    QTimer markTimer_;
    QTimer checkTimer_;
    QElapsedTimer clock_;
    // How many of the queued messages, from the front, came plain; the
    // framed ones follow them all.
    int plainQueued_ = 0;
    bool framesBroken_ = false;
    QString brokenBecause_;
    bool opening_ = false;
    bool hosting_ = false;
    bool heardAny_ = false;
    std::optional<qint64> lastWarn_;
    int unsaid_ = 0;
    QTimer tailTimer_;
    bool peerGone_ = false;
    QList<QByteArray> queue_;
    qint64 queuedBytes_ = 0;
    bool dispatching_ = false;
    bool resumePending_ = false;
    // A move of the slice being applied has had its sound.
    bool moveSounded_ = false;

    std::optional<framed::Link> link_;
    QTimer beatTimer_;
    QTimer redialTimer_;
    QTimer proveTimer_;
    QTimer waitTimer_;
    qint64 lastHeard_ = 0;
    qint64 lastSent_ = 0;
    qint64 lastBeat_ = 0;
    bool linkDown_ = false;
    // A new connection, until it shows the secret (host) or the host answers (guest).
    bool proving_ = false;
    bool byeHeard_ = false;
    bool watchingNetwork_ = false;
    quint16 gamePort_ = 0;
    QHostAddress peerAddress_;
};
