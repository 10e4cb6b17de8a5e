#pragma once
// The link between two copies in the framed mode (wire/framedmode.h), which
// keeps their game through a lost connection.
//
// Two copies that both speak the framed mode keep their game through a lost
// connection. Their own messages for it start with code 8 (never sent to a
// plain peer, never applied, never counted by the StepTracker):
//   "8s<secret>"      the guest's fresh secret, right behind its nickname
//                     (a copy from before the link takes the nickname
//                     first and ignores this); the host sends it back, and
//                     from then on both know that the other can come back.
//   "8h<n>"           while the game is quiet, every HeartbeatMs: "I am here,
//                     and I have read n of your messages".
//   "8b"              goodbye: the player quit, the game ends at once.
//   "8q<g>"           the guest's first frame on a new connection: a fresh
//                     nonce (NonceBytes random bytes as hex digits).
//   "8a<h>:<proof>:<n>"  the host's answer: a fresh nonce of its own, its
//                     proof that it knows the secret, and how many of the
//                     guest's messages it has read.
//   "8p<proof>:<n>"   the guest's proof, and how many of the host's messages
//                     it has read; the seat is this guest's again.
// A proof is HMAC-SHA256, keyed with the secret, of "host:<g>:<h>" or
// "guest:<g>:<h>", in hex; proofs are compared in constant time. So the
// secret crosses the wire once, when the game begins: whoever answers a
// redialling guest, or calls a waiting host, learns nothing that lets it in.
// Every other framed message is numbered, in the order it is put out, and
// kept until the peer says it has read it; after a new connection each side
// sends again exactly the ones after the other's n. So a message in flight
// when the link died, or made while it was down, arrives once.
// A link silent for SilenceMs is lost; a guest redials every RedialMs, for
// ResumeWaitMs in all.
//
// Only Qt Core, as the rest of the framed mode.

#include "wire/role.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace framed {

constexpr int HeartbeatMs = 2000;
constexpr int SilenceMs = 8000;
constexpr int RedialMs = 2000;
// How long a new connection has to show the secret.
constexpr int ProveMs = 3000;
constexpr int ResumeWaitMs = 10 * 60 * 1000;
constexpr int SecretBytes = 16;
constexpr int NonceBytes = 16;
// What the chat log says when the connection is lost and when it is back.
inline constexpr const char* LostLine = "Connection lost \u2014 reconnecting\u2026";
inline constexpr const char* BackLine = "Connection back.";

class Link {
public:
    explicit Link(Role role) : role_(role) {}

    static bool isOwn(const QByteArray& message) { return message.startsWith('8'); }
    // Whether a message belongs to the handshake of a new connection.
    static bool isHandshake(const QByteArray& message);
    // Whether two secrets are the same, taking as long whatever differs.
    static bool sameSecret(QByteArrayView a, QByteArrayView b);

    // Guest: the message that hands the host this secret (16 random bytes).
    QByteArray offerSecret(const QByteArray& secret);
    // Both sides know the secret: a lost connection can be taken back.
    bool resumable() const { return resumable_; }

    // Every numbered message this side puts out, sent or not.
    void sent(const QByteArray& message);
    // Every numbered message read from the peer.
    void receivedOne() { ++received_; }
    qint64 received() const { return received_; }
    qint64 sentCount() const { return sent_; }
    // How many of this side's messages wait for the peer to say it read them.
    qsizetype kept() const { return kept_.size(); }

    QByteArray heartbeat();
    // Whether the peer has not yet been told of everything read.
    bool ackDue() const { return received_ != acked_; }
    static QByteArray goodbye() { return "8b"; }
    // Guest: the first frame on a new connection, with a fresh nonce.
    QByteArray question();

    struct Heard {
        QByteArray reply;               // send this at once
        bool goodbye = false;           // the peer quit
        std::optional<qint64> restored; // the peer proved itself: what it has read of ours
        bool stranger = false;          // a handshake that fails, or of no known form
        QString ignored;                // why a message was ignored, if one was
    };
    // A code-8 message from the peer. A handshake's messages are to be
    // handed here only on a new connection, in the order they came.
    Heard heard(const QByteArray& message);

    // The kept messages the peer has not read, once it has read `peerHas`;
    // nothing when that count cannot be true (the connection is then no good).
    std::optional<QList<QByteArray>> resend(qint64 peerHas);

private:
    void acknowledged(qint64 peerHas);
    QByteArray proof(const char* who) const;
    Role role_;
    QByteArray secret_; // hex
    // The nonces of the handshake under way: the guest's and the host's.
    QByteArray guestNonce_, hostNonce_;
    bool resumable_ = false;
    // Before the guest has sent the secret back only a few are kept; a copy
    // that never does cannot come back, and nothing is kept for it.
    bool keeping_ = true;
    qint64 sent_ = 0;
    qint64 received_ = 0;
    qint64 acked_ = 0;
    QList<QByteArray> kept_; // numbered sent_ - kept_.size() + 1 .. sent_
};

} // namespace framed
