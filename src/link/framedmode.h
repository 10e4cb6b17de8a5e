#pragma once
// The framed mode between two copies of Tavlo.
//
// The plain messages carry no end mark, so a chat line, a nickname or a board
// load runs to the end of its read and TCP may join or split them. Two copies
// that both speak the framed mode send every message behind its length
// instead, "<length>:<message>,", and compare their boards whenever they
// settle, so that a disagreement (two drops onto one square at once) heals.
//
// How a game switches, each direction on its own:
//   1. After the nicknames, the guest sends the offer "5tavlo-framed?1\n"
//      (plain; code 5, so a plain host ignores it) and holds its sends.
//   2. A host that speaks it sends its mark "5tavlo-framed!1\n" and frames
//      everything it sends after it.
//   3. A guest seeing the host's mark sends its own mark and frames everything
//      it sends after it. Without a mark within AnswerWaitMs it sends what it
//      held, plain; a mark that comes later still switches it.
// A reader frames what arrives after the peer's mark and nothing before it,
// so the switch never depends on timing. Typed text can not contain the line
// end that closes the offer and the mark, so no chat line can pass for them.
//
// Only Qt Core: this goes into the protocol library without any window.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace framed {

enum class Role { Host, Guest };
enum class Mode { Plain, Framed };

// The highest version of the framed form that this copy speaks.
constexpr int Version = 1;
// How long a guest holds its sends for the host's mark.
constexpr int AnswerWaitMs = 1000;
// How long a board must stay unchanged before its digest is sent.
constexpr int SettleMs = 200;
// The longest message a frame may carry: a board load behind 1 MiB of reads.
constexpr int MaxMessageBytes = (1 << 20) + 1024;
// The chat line both sides write when the host's board has healed the guest's.
inline constexpr const char* InStepLine = "Boards brought back in step.";

// The offer and the mark for a version 1..9; both are sent as raw bytes.
QByteArray offer(int version = Version);
QByteArray mark(int version = Version);

// One message behind its length. Messages are never empty.
QByteArray encode(const QByteArray& message);

// Takes a framed stream apart, whatever the reads. A stream that breaks the
// form stops the decoder for good: nothing after the fault can be trusted.
class Decoder {
public:
    // The whole messages the read completes, in order.
    QList<QByteArray> feed(const QByteArray& read);
    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }
    // Whether a message is under way (bytes taken that no message holds yet).
    bool partial() const { return state_ != State::Length || digits_ > 0; }

private:
    enum class State { Length, Body, End };
    void fail(const QString& why);
    State state_ = State::Length;
    qint64 length_ = 0;
    int digits_ = 0;
    QByteArray body_;
    QString error_;
};

// What arrives from the peer: plain bytes up to the peer's mark, frames after
// it. The offer and the mark are taken out of the plain bytes wherever the
// reads cut them, with one exception: a read that ends right after a token's
// first byte ("5") has handed that byte on already, since so many plain
// messages end in it that holding it would delay them.
class Reader {
public:
    struct Output {
        QByteArray plain;           // for the plain framer, in order, before every frame
        std::optional<int> offered; // the peer offered the framed form (its version)
        std::optional<int> marked;  // the peer framed from here on (its version)
        QList<QByteArray> messages; // whole framed messages, after the mark
        bool failed = false;        // the framed stream broke; see error()
    };
    Output feed(const QByteArray& read);
    // Plain bytes held back because they may begin the offer or the mark;
    // the session hands them on when nothing follows in time, as it does
    // with the plain framer's held tail (MessageFramer::GraceMs).
    bool holding() const { return !held_.isEmpty(); }
    QByteArray flush();
    Mode mode() const { return marked_ ? Mode::Framed : Mode::Plain; }
    QString error() const { return decoder_.error(); }

private:
    // The last plain bytes handed on, in which a token may have begun.
    QByteArray window_;
    QByteArray held_;
    bool marked_ = false;
    Decoder decoder_;
};

// Who sends what when. The session feeds it what happens and does what it
// says; it keeps no timer of its own.
class Negotiation {
public:
    explicit Negotiation(Role role) : role_(role) {}

    // The guest's nickname is sent directly, before and regardless of this.
    // Returns what to send plain now: the guest's offer, nothing for the host.
    QByteArray nicknamesExchanged();
    // The peer's offer arrived. Returns the host's mark (send it, then frame).
    QByteArray offerReceived(int version);
    // The peer's mark arrived. Returns the guest's own mark (send it, then
    // frame, then release what was held).
    QByteArray markReceived(int version);
    // AnswerWaitMs passed since the offer went out: the guest sends what it
    // held, plain.
    void timeout();

    // How this side sends now.
    Mode sendMode() const { return sendMode_; }
    // Whether sends must wait (a guest, from its start to the host's mark or the timeout).
    bool holding() const { return role_ == Role::Guest && !released_; }
    // Whether the answer timer should run.
    bool waitingForAnswer() const { return offered_ && !released_; }
    // The version agreed on; 0 while none is.
    int version() const { return version_; }

private:
    Role role_;
    Mode sendMode_ = Mode::Plain;
    bool offered_ = false;  // guest: the offer went out
    bool released_ = false; // guest: holding is over
    bool answered_ = false; // host: its mark went out
    int version_ = 0;
};

// The digest of a board: FNV-1a over its 64 letters, eight hex digits.
QByteArray boardDigest(const QByteArray& letters);

// Keeps the two boards in step. Each side counts the board-changing messages
// (codes 1, 3 and 4, and heals) it sent and applied; once its board has
// settled it sends "6<applied>:<sent>:<digest>". The other side compares
// only when the check shows that the peer had applied everything it itself
// sent; in-flight changes therefore never count as a disagreement. On a
// disagreement the host sends its board as a heal, "7" and its 64 letters,
// which the guest loads; both log InStepLine once.
class StepTracker {
public:
    explicit StepTracker(Role role) : role_(role) {}

    struct Actions {
        QByteArray send;        // a framed-only message to send now (a check or a heal)
        QByteArray loadBoard;   // 64 letters the board must take now (a heal received)
        bool logInStep = false; // write InStepLine to the chat log
    };

    // Every message this side sends, as it goes out.
    void sent(const QByteArray& message, qint64 nowMs);
    // Every message received in framed mode, after it was applied. Checks and
    // heals are answered here; `letters` is the board as it stands.
    Actions received(const QByteArray& message, qint64 nowMs, const QByteArray& letters);
    // When a check is due (ms, the clock of nowMs); nothing when none is.
    std::optional<qint64> checkDueAt() const;
    // Sends the check when it is due.
    Actions timer(qint64 nowMs, const QByteArray& letters);

    // Whether a message changes the board (and so counts).
    static bool changesBoard(const QByteArray& message);
    // Whether a message is one of the tracker's own (never shown, never applied otherwise).
    static bool isOwn(const QByteArray& message);

private:
    void changed(qint64 nowMs);
    Role role_;
    qint64 sent_ = 0;
    qint64 applied_ = 0;
    std::optional<qint64> lastChange_;
};

} // namespace framed
