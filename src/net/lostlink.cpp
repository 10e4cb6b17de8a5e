// PeerSession: the game kept through a lost connection, between two copies
// in the framed mode (peersession.h says how, framed::Link what they say).

#include "net/peersession.h"
#include "platform/uihooks.h"

#include <QNetworkInformation>
#include <QRandomGenerator>

#include <array>

void PeerSession::offerSecret()
{
    if (hosting_ || !negotiation_ || !negotiation_->agreed() || !link_) return;
    // The secret by which this guest, and no one else, may come back.
    std::array<quint32, framed::SecretBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray secret(reinterpret_cast<const char*>(words.data()), framed::SecretBytes);
    putLink(link_->offerSecret(secret));
}

bool PeerSession::resumable() const
{
    return link_ && link_->resumable() && !byeHeard_ && !framesBroken_ && !opening_ && !peerGone_;
}

void PeerSession::putLink(const QByteArray& message)
{
    if (message.isEmpty() || linkDown_ || sendMode() != framed::Mode::Framed) return;
    tcp_.SendData(framed::encode(message));
    lastSent_ = now();
}

bool PeerSession::hearLink(const QByteArray& message)
{
    if (!link_) return true;
    if (proving_) {
        // A new connection speaks the handshake first, or it is none of ours.
        if (!framed::Link::isHandshake(message)) {
            candidateGone();
            return false;
        }
        const framed::Link::Heard h = link_->heard(message);
        if (h.stranger) {
            candidateGone();
            return false;
        }
        // Sent before anything kept goes again.
        if (!h.reply.isEmpty()) tcp_.SendData(framed::encode(h.reply));
        if (h.restored) {
            linkRestored(*h.restored);
            return !linkDown_;
        }
        return true; // the host waits for the guest's proof
    }
    if (framed::Link::isHandshake(message)) return true; // on a standing connection it means nothing
    const bool before = link_->resumable();
    const framed::Link::Heard h = link_->heard(message);
    if (!h.ignored.isEmpty()) warn("Tavlo: ignored " + h.ignored + " from the peer");
    putLink(h.reply);
    if (!before && link_->resumable() && !linkDown_) {
        lastHeard_ = now();
        beatTimer_.start();
    }
    if (h.goodbye) byeHeard_ = true;
    return true;
}

void PeerSession::beat()
{
    if (!resumable() || linkDown_ || ui_.ended()) return;
    const qint64 t = now();
    // Bytes waiting unread (a flood, or this process was stopped) are the peer's voice all the same.
    if (tcp_.BytesReceived() > 0) lastHeard_ = t;
    if (t - lastHeard_ >= framed::SilenceMs) {
        warn(QStringLiteral("Tavlo: the peer has been silent for %1 s; the link counts as lost")
                 .arg(framed::SilenceMs / 1000));
        PeerClosed();
        return;
    }
    if (t - lastSent_ >= framed::HeartbeatMs || (link_->ackDue() && t - lastBeat_ >= framed::HeartbeatMs)) {
        putLink(link_->heartbeat());
        lastBeat_ = t;
    }
}

void PeerSession::loseLink()
{
    beatTimer_.stop();
    tailTimer_.stop();
    tcp_.Close();
    linkDown_ = true;
    proving_ = false;
    reader_ = framed::Reader(framed::Reader::Expect::Frames);
    waitTimer_.start(resumeWaitMs);
    redialTimer_.start();
    emit linkLost();
    if (ui_.ended() || !linkDown_) return;
    watchNetwork();
    if (hosting_)
        listenAgain();
    else
        redial();
}

void PeerSession::listenAgain()
{
    if (!linkDown_ || proving_ || tcp_.isListening()) return;
    tcp_.LocalPort = gamePort_;
    tcp_.Listen(); // a failure is tried again by the redial timer
}

void PeerSession::redial()
{
    if (!linkDown_ || proving_ || hosting_) return;
    tcp_.RemoteHost = peerAddress_.toString();
    tcp_.RemotePort = gamePort_;
    tcp_.Connect(); // drops an attempt still under way
}

void PeerSession::connectionRequest(int requestID)
{
    if (!linkDown_ || !hosting_ || proving_) return;
    // Nobody else is heard while this one shows whether it is our guest.
    tcp_.Close();
    tcp_.Accept(requestID);
    proving_ = true;
    reader_ = framed::Reader(framed::Reader::Expect::Frames);
    framer_ = MessageFramer();
    proveTimer_.start(framed::ProveMs);
}

void PeerSession::redialed()
{
    if (!linkDown_ || hosting_ || proving_ || !link_) return;
    proving_ = true;
    reader_ = framed::Reader(framed::Reader::Expect::Frames);
    framer_ = MessageFramer();
    tcp_.SendData(framed::encode(link_->question()));
    proveTimer_.start(framed::ProveMs);
}

void PeerSession::candidateGone()
{
    if (!proving_) return;
    proveTimer_.stop();
    proving_ = false;
    tcp_.Close();
    reader_ = framed::Reader(framed::Reader::Expect::Frames);
    if (hosting_) listenAgain(); // the guest's redial timer goes on
}

void PeerSession::linkRestored(qint64 peerHas)
{
    const std::optional<QList<QByteArray>> again = link_->resend(peerHas);
    if (!again) {
        warn(QStringLiteral("Tavlo: a connection that came back claimed messages never sent; it was closed"));
        candidateGone();
        return;
    }
    proving_ = false;
    linkDown_ = false;
    for (QTimer* t : {&proveTimer_, &redialTimer_, &waitTimer_}) t->stop();
    // Each sends what the other lacks.
    for (const QByteArray& m : *again) tcp_.SendData(framed::encode(m));
    lastSent_ = lastHeard_ = now();
    beatTimer_.start();
    if (tracker_) tracker_->recheck(now());
    armCheck();
    emit linkBack();
}

void PeerSession::stopWaiting()
{
    if (!linkDown_ || peerGone_) return;
    for (QTimer* t : {&beatTimer_, &redialTimer_, &proveTimer_, &waitTimer_}) t->stop();
    proving_ = false;
    linkDown_ = false;
    tcp_.Close();
    peerGone_ = true;
    if (dispatching_ || resumePending_) return; // the running turn leaves once the queue is done
    applyQueued();
}

void PeerSession::watchNetwork()
{
    // The guest redials at once when the network comes back, where the
    // system says so; otherwise its timer finds out.
    if (watchingNetwork_ || hosting_) return;
    watchingNetwork_ = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) {
                if (r != QNetworkInformation::Reachability::Disconnected &&
                    r != QNetworkInformation::Reachability::Unknown)
                    redial();
            });
}
