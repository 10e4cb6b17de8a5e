#pragma once
// The framed mode between two copies of Tavlo.
//
// The plain messages carry no end mark, so a chat line, a nickname or a board
// load runs to the end of its read and TCP may join or split them. Two copies
// that both speak the framed mode send every message behind its length
// instead, "<length>:<message>,", and compare their boards whenever they
// settle, so that a disagreement (two drops onto one square at once) heals.
//
// A peer built to the plain protocol takes every read as one message, so it
// must never see a byte it would not see from another plain peer. The mode
// is therefore agreed before the game's first byte, and only with a host
// that has said it is a copy of Tavlo:
//   1. The guest, once connected, asks that very address with the discovery
//      query (net/hostprobe.h). Without an answer within ProbeWaitMs it
//      plays plain from the first byte.
//   2. With an answer, its very first bytes are the offer "5tavlo-framed?2\n"
//      (code 5, so a plain host ignores it), and it waits for the mark.
//   3. A host looks for the offer at the very start of the stream and
//      nowhere else; it answers with its mark "5tavlo-framed!2\n" and frames
//      everything after it.
//   4. A guest whose host's first bytes are that mark sends its own mark and
//      frames everything after it, its nickname first. When the host's first
//      bytes are anything else, or nothing comes within AnswerWaitMs, it
//      plays plain; a mark that comes later still frames what it reads.
// Each reader frames what follows the peer's mark, so no timing decides how
// a byte is read; a token anywhere else is whatever the plain protocol says.
//
// The link that keeps a game through a lost connection is in
// wire/framedlink.h.
//
// Only Qt Core: this goes into the protocol library without any window.

#include "wire/role.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace framed {

using Role = ::Role;
enum class Mode { Plain, Framed };

// The highest version of the framed form that this copy speaks. Version 1
// carries the plain messages' bytes; from version 2 on, chat lines and
// nicknames are UTF-8 in frames (a plain peer gets Latin-1 all the same).
constexpr int Version = 3;
constexpr bool utf8Text(int version) { return version >= 2; }
// From version 3 on, the boards' check looks only at what the board shows:
// an empty square's colour is this copy's own (the drag's landing mark sets
// it, and it goes nowhere), so two boards that look alike are in step.
constexpr bool checksShownBoard(int version) { return version >= 3; }
// How long a guest waits for its host to answer the discovery query.
constexpr int ProbeWaitMs = 300;
// How long a guest that offered waits for the host's mark.
constexpr int AnswerWaitMs = 1000;
// How long a board must stay unchanged before its digest is sent; also the
// least time between two heals.
constexpr int SettleMs = 200;
// The longest message a frame may carry: a board load behind 1 MiB of reads.
constexpr int MaxMessageBytes = (1 << 20) + 1024;
// The chat line both sides write when the host's board has healed the guest's.
inline constexpr const char* InStepLine = "Boards brought back in step.";

// A count as framed messages carry it: decimal, no sign, no leading zero.
std::optional<qint64> count(const QByteArray& s);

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

// What arrives from the peer. A token is looked for only where the peer
// would send it: the offer at the very start of a guest's stream, then the
// guest's mark right behind it; the mark at the very start of the host's
// stream, when this guest offered. Everything else, up to a mark, is plain
// and handed on as it came, byte for byte; after a mark come frames.
class Reader {
public:
    // Frames: a stream framed from its first byte (a copy coming back on a
    // new connection; see Link).
    enum class Expect { Nothing, Offer, Mark, Frames };
    explicit Reader(Expect first = Expect::Nothing)
        : expect_(first == Expect::Frames ? Expect::Nothing : first), marked_(first == Expect::Frames)
    {
    }

    struct Output {
        QByteArray plain;           // for the plain framer, in order, before every frame
        std::optional<int> offered; // the peer offered the framed form (its version)
        std::optional<int> marked;  // the peer framed from here on (its version)
        QList<QByteArray> messages; // whole framed messages, after the mark
        bool failed = false;        // the framed stream broke; see error()
    };
    Output feed(const QByteArray& read);
    // Whether a token may still come. Once not, nothing more is held.
    bool looking() const { return expect_ != Expect::Nothing; }
    // The start of a token, held until it is whole or turns out to be none.
    bool holding() const { return !held_.isEmpty(); }
    // Gives up the token: what was held is plain, and so is all that follows.
    QByteArray flush();
    Mode mode() const { return marked_ ? Mode::Framed : Mode::Plain; }
    QString error() const { return decoder_.error(); }

private:
    Expect expect_;
    QByteArray held_;
    bool marked_ = false;
    Decoder decoder_;
};

// Who sends what when, before the game's first byte. The session feeds it
// what happens and does what it says; it keeps no timer of its own.
class Negotiation {
public:
    explicit Negotiation(Role role) : role_(role) {}

    // Guest: the host answered the discovery query. Returns the offer, to be
    // the guest's very first bytes.
    QByteArray probeAnswered();
    // Host: the guest's stream opened with the offer. Returns the mark (send
    // it, then frame).
    QByteArray offerReceived(int version);
    // The peer's mark arrived. Guest: returns its own mark while it still
    // waits (send it, then frame); a later mark only changes how it reads.
    // Host: the guest frames too.
    QByteArray markReceived(int version);
    // Guest: no mark came in time, or the host spoke plain: sends plain.
    void plainPeer();

    // How this side sends now.
    Mode sendMode() const { return sendMode_; }
    // Guest: whether it waits for the host's mark (its first contact waits too).
    bool waitingForMark() const { return role_ == Role::Guest && offered_ && !decided_; }
    // Both sides frame and each knows the other does.
    bool agreed() const { return agreed_; }
    // The version both speak; 0 while none is agreed.
    int version() const { return agreed_ ? version_ : 0; }
    // Chat lines and nicknames travel in UTF-8 (both ways, as both know).
    bool utf8() const { return agreed_ && utf8Text(version_); }

private:
    Role role_;
    Mode sendMode_ = Mode::Plain;
    bool offered_ = false; // guest: the offer went out; host: it came in
    bool decided_ = false; // guest: the mark came or the wait is over
    bool agreed_ = false;
    int version_ = 0;
};

// The digest of a board: FNV-1a over its 64 letters, eight hex digits.
QByteArray boardDigest(const QByteArray& letters);
// A board's letters as the board shows them: every empty square black.
QByteArray shownBoard(const QByteArray& letters);

// Keeps the two boards in step. Each side counts the board-changing messages
// (codes 1, 3 and 4, and heals) it sent and applied; once its board has
// settled it sends "6<applied>:<sent>:<digest>". The other side compares
// only when the check shows that the peer had applied everything it itself
// sent; in-flight changes therefore never count as a disagreement.
// On a disagreement the host sends its own check and then its board as a
// heal, "7" and its 64 letters, at most once in SettleMs. The guest takes a
// heal only when it has itself found the host's digest different from its
// own and the heal is the board that digest stands for; any other heal is
// ignored. Both log InStepLine once per heal.
class StepTracker {
public:
    explicit StepTracker(Role role) : role_(role) {}
    // The version both copies agreed; it says what the checks compare.
    void agreed(int version) { shownOnly_ = checksShownBoard(version); }

    struct Actions {
        QList<QByteArray> send; // framed-only messages to send now (a check, a heal)
        QByteArray loadBoard;   // 64 letters the board must take now (a heal received)
        bool logInStep = false; // write InStepLine to the chat log
        QString ignored;        // why a message of the tracker's was ignored, if one was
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
    // Compares the boards again once they settle: after a connection came
    // back, whatever either side did meanwhile may have set them apart.
    void recheck(qint64 nowMs) { changed(nowMs); }

private:
    void changed(qint64 nowMs);
    QByteArray check(const QByteArray& letters) const;
    // The digest the checks compare (see checksShownBoard).
    QByteArray digestOf(const QByteArray& letters) const;
    Actions heal(qint64 nowMs, const QByteArray& letters);
    Actions takeHeal(const QByteArray& board, qint64 nowMs, const QByteArray& letters);
    bool healedLately(qint64 nowMs) const { return lastHeal_ && nowMs - *lastHeal_ < SettleMs; }
    Role role_;
    qint64 sent_ = 0;
    qint64 applied_ = 0;
    std::optional<qint64> lastChange_;
    std::optional<qint64> lastHeal_;
    // Guest: the host's digest, when its check found the boards apart.
    QByteArray healWanted_;
    bool shownOnly_ = false;
};

} // namespace framed
