/*
 * Numbers the messages this side puts out, keeps the ones the peer may not have read, and checks
 * the handshake that lets a dropped game go on. sent() files a message under the next number, a
 * heartbeat's count drops the front of kept_ through acknowledged(), and resend() returns what
 * remains. On a new connection question() sets the guest's nonce, and heard() then takes 'q', 'a'
 * and 'p' in turn, each step relying on nonces stored before it. Nothing here does I/O: the caller
 * sends what is returned and acts on the fields of Heard.
 */
#include "wire/framedlink.h"

#include "wire/framedmode.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <array>

namespace framed {

namespace {
// Kept before the guest has sent the secret back: its answer comes with its
// first frames, long before this many.
constexpr qsizetype KeptUnconfirmed = 256;

bool isHex(const QByteArray& s)
{
    for (char c : s)
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

bool isNonce(const QByteArray& s) { return s.size() == 2 * NonceBytes && isHex(s); }

// NonceBytes from the system's cryptographic source, as hex digits.
QByteArray freshNonce()
{
    std::array<quint32, NonceBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), NonceBytes).toHex();
}
} // namespace

bool Link::sameSecret(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) return false;
    // Differences are gathered in diff rather than returned at the first one, so the time depends
    // on the length and not on where the bytes differ.
    uchar diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

QByteArray Link::offerSecret(const QByteArray& secret)
{
    if (role_ != Role::Guest || !secret_.isEmpty() || secret.size() != SecretBytes) return {};
    secret_ = secret.toHex();
    return "8s" + secret_;
}

void Link::sent(const QByteArray& message)
{
    if (isOwn(message)) return;
    ++sent_;
    if (!keeping_) return;
    kept_.append(message);
    // The 257th message kept without a confirmed secret empties the list, and since keeping_ never
    // turns true again, resumable_ can no longer be set.
    if (!resumable_ && kept_.size() > KeptUnconfirmed) {
        keeping_ = false;
        kept_.clear();
    }
}

QByteArray Link::heartbeat()
{
    acked_ = received_;
    return "8h" + QByteArray::number(received_);
}

bool Link::isHandshake(const QByteArray& message)
{
    return message.size() > 1 && message[0] == '8' && (message[1] == 'q' || message[1] == 'a' || message[1] == 'p');
}

QByteArray Link::question()
{
    guestNonce_ = freshNonce();
    hostNonce_.clear();
    return "8q" + guestNonce_;
}

QByteArray Link::proof(const char* who) const
{
    const QByteArray said = QByteArray(who) + ':' + guestNonce_ + ':' + hostNonce_;
    return QMessageAuthenticationCode::hash(said, QByteArray::fromHex(secret_), QCryptographicHash::Sha256).toHex();
}

void Link::acknowledged(qint64 peerHas)
{
    // The ones it has read need never go again.
    const qint64 first = sent_ - kept_.size() + 1;
    // With sent_ 10 and four kept, first is 7: a count of 8 drops two and leaves 9 and 10, while
    // an old count of 5 gives -1, which the bound turns into 0.
    const qint64 drop = qBound<qint64>(0, peerHas - first + 1, kept_.size());
    kept_.remove(0, qsizetype(drop));
}

Link::Heard Link::heard(const QByteArray& message)
{
    Heard h;
    const char kind = message.size() > 1 ? message.at(1) : '\0';
    const QByteArray rest = message.mid(2);
    switch (kind) {
    case 'h':
        if (const std::optional<qint64> n = count(rest); n && *n <= sent_)
            acknowledged(*n);
        else
            h.ignored = QStringLiteral("a heartbeat of no known form");
        return h;
    case 'b':
        h.goodbye = true;
        return h;
    case 's':
        if (rest.size() != 2 * SecretBytes || !isHex(rest)) {
            h.ignored = QStringLiteral("a secret of no known form");
        } else if (role_ == Role::Host && secret_.isEmpty()) {
            secret_ = rest;
            resumable_ = keeping_;
            h.reply = "8s" + secret_;
        } else if (role_ == Role::Guest && !resumable_ && sameSecret(rest, secret_)) {
            resumable_ = keeping_;
        }
        return h;
    case 'q':
        // Host: a caller asks; whoever it is, the answer tells it nothing of the secret.
        if (role_ != Role::Host || !resumable_ || !isNonce(rest)) {
            h.stranger = true;
            return h;
        }
        // A new question replaces both nonces, so a proof made for an earlier one no longer
        // matches.
        guestNonce_ = rest;
        hostNonce_ = freshNonce();
        h.reply = "8a" + hostNonce_ + ':' + proof("host") + ':' + QByteArray::number(received_);
        return h;
    case 'a': {
        // Guest: the host that answers must know the secret.
        const QList<QByteArray> parts = rest.split(':');
        const std::optional<qint64> n = parts.size() == 3 ? count(parts[2]) : std::nullopt;
        if (role_ != Role::Guest || !resumable_ || guestNonce_.isEmpty() || !n || !isNonce(parts[0])) {
            h.stranger = true;
            return h;
        }
        // proof() reads hostNonce_, so the received nonce has to be stored before the host's proof
        // can be checked.
        hostNonce_ = parts[0];
        if (!sameSecret(parts[1], proof("host"))) {
            h.stranger = true;
            return h;
        }
        h.reply = "8p" + proof("guest") + ':' + QByteArray::number(received_);
        h.restored = *n;
        // Emptied nonces end the handshake: a repeated answer finds no question open and counts as
        // a stranger.
        guestNonce_.clear();
        hostNonce_.clear();
        return h;
    }
    case 'p': {
        // Host: the caller proves it is our guest.
        const QList<QByteArray> parts = rest.split(':');
        const std::optional<qint64> n = parts.size() == 2 ? count(parts[1]) : std::nullopt;
        if (role_ != Role::Host || hostNonce_.isEmpty() || !n || !sameSecret(parts[0], proof("guest"))) {
            h.stranger = true;
            return h;
        }
        h.restored = *n;
        guestNonce_.clear();
        hostNonce_.clear();
        return h;
    }
    default:
        h.ignored = QStringLiteral("a link message of no known kind");
        return h;
    }
}

std::optional<QList<QByteArray>> Link::resend(qint64 peerHas)
{
    const qint64 first = sent_ - kept_.size() + 1;
    // With sent_ 10 and four kept, counts 6 to 10 pass: 6 returns 7 to 10, and 10 returns an empty
    // list. Below 6 a needed message is already gone, so the gap could not be filled.
    if (peerHas > sent_ || peerHas < first - 1) return std::nullopt;
    acknowledged(peerHas);
    return kept_;
}

} // namespace framed
