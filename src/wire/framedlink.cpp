#include "wire/framedlink.h"

#include "wire/framedmode.h"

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
} // namespace

bool Link::sameSecret(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) return false;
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

QByteArray Link::hello() const { return "8r" + secret_ + ':' + QByteArray::number(received_); }

void Link::acknowledged(qint64 peerHas)
{
    // The ones it has read need never go again.
    const qint64 first = sent_ - kept_.size() + 1;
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
    case 'r': {
        const qsizetype colon = rest.indexOf(':');
        const std::optional<qint64> n = colon < 0 ? std::nullopt : count(rest.mid(colon + 1));
        if (!resumable_ || !n || !sameSecret(QByteArrayView(rest).first(colon), secret_))
            h.stranger = true;
        else
            h.hello = *n;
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
    if (peerHas > sent_ || peerHas < first - 1) return std::nullopt;
    acknowledged(peerHas);
    return kept_;
}

} // namespace framed
