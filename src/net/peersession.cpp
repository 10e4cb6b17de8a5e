#include "net/peersession.h"

#include "net/hostprobe.h"
#include "platform/uihooks.h"
#include "wire/gamefile.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// The peer's bytes kept printable and short, for a line on standard error.
QString shownBytes(const QString& payload)
{
    QByteArray shown;
    const QByteArray bytes = payload.left(80).toLatin1();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            shown += ch;
        else
            shown += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    if (payload.size() > 80) shown += "...";
    return QString::fromLatin1(shown);
}

bool isTurnText(const QByteArray& m) { return m == protocol::takeTurn() || m == protocol::handTurn(); }

// The longest start of a chat line's bytes that a frame takes, not cutting a
// UTF-8 character in two.
qsizetype pieceOf(const QByteArray& text, qsizetype at, qsizetype most)
{
    qsizetype n = qMin(most, text.size() - at);
    if (at + n < text.size())
        while (n > 1 && (uchar(text[at + n]) & 0xC0) == 0x80) --n;
    return n;
}

} // namespace

PeerSession::PeerSession(UiHooks& ui, QObject* parent) : QObject(parent), ui_(ui)
{
    connect(&tcp_, &Winsock::DataArrival, this, &PeerSession::readArrived);
    tailTimer_.setSingleShot(true);
    tailTimer_.setInterval(MessageFramer::GraceMs);
    connect(&tailTimer_, &QTimer::timeout, this, &PeerSession::tailTimeout);
    markTimer_.setSingleShot(true);
    connect(&markTimer_, &QTimer::timeout, this, &PeerSession::markWaitOver);
    checkTimer_.setSingleShot(true);
    connect(&checkTimer_, &QTimer::timeout, this, &PeerSession::checkDue);
    // Once a second: often enough to hear a silence of framed::SilenceMs
    // within a second of it, and to beat every framed::HeartbeatMs.
    beatTimer_.setInterval(1000);
    connect(&beatTimer_, &QTimer::timeout, this, &PeerSession::beat);
    redialTimer_.setInterval(framed::RedialMs);
    connect(&redialTimer_, &QTimer::timeout, this, [this] {
        if (hosting_)
            listenAgain();
        else
            redial();
    });
    proveTimer_.setSingleShot(true);
    connect(&proveTimer_, &QTimer::timeout, this, &PeerSession::candidateGone);
    waitTimer_.setSingleShot(true);
    connect(&waitTimer_, &QTimer::timeout, this, &PeerSession::stopWaiting);
    // While the game waits for its peer to come back the session takes the
    // calls itself; the connection window has done its part by then.
    connect(&tcp_, &Winsock::ConnectionRequest, this, &PeerSession::connectionRequest);
    connect(&tcp_, &Winsock::ConnectEvent, this, &PeerSession::redialed);
    clock_.start();
}

PeerSession::~PeerSession() = default;

void PeerSession::hangUp()
{
    // A player who quits says goodbye, so that the other side ends at once
    // instead of waiting for this one to come back.
    if (resumable() && !linkDown_ && tcp_.isConnected()) {
        // Unread bytes would turn the close into a reset, which may lose it.
        QByteArray unread;
        tcp_.GetData(unread);
        putLink(framed::Link::goodbye());
    }
    for (QTimer* t : {&beatTimer_, &redialTimer_, &proveTimer_, &waitTimer_}) t->stop();
    linkDown_ = false;
    proving_ = false;
    probe_.reset();
    markTimer_.stop();
    tcp_.Close();
}

void PeerSession::start(framed::Role role, framed::Reader::Expect expect)
{
    // Every connection starts plain and unopened, whatever an earlier one
    // (a host's caller that was no guest) left behind.
    const bool utf8 = peerTakesUtf8();
    negotiation_.emplace(role);
    tracker_.emplace(role);
    reader_ = framed::Reader(expect);
    framer_ = MessageFramer();
    framesBroken_ = false;
    brokenBecause_.clear();
    opening_ = true;
    hosting_ = role == framed::Role::Host;
    heardAny_ = false;
    peerGone_ = false;
    queue_.clear();
    queuedBytes_ = 0;
    plainQueued_ = 0;
    probe_.reset();
    markTimer_.stop();
    checkTimer_.stop();
    tailTimer_.stop();
    link_.emplace(role);
    for (QTimer* t : {&beatTimer_, &redialTimer_, &proveTimer_, &waitTimer_}) t->stop();
    linkDown_ = false;
    proving_ = false;
    byeHeard_ = false;
    noteUtf8(utf8);
}

void PeerSession::beginHost()
{
    start(framed::Role::Host, framed::Reader::Expect::Offer);
    gamePort_ = tcp_.LocalPort;
}

void PeerSession::beginGuest()
{
    start(framed::Role::Guest, framed::Reader::Expect::Nothing);
    gamePort_ = tcp_.RemotePort;
    peerAddress_ = tcp_.PeerAddress();
    auto* probe = new HostProbe(tcp_.PeerAddress(), tcp_.RemotePort, probeWaitMs);
    probe_.reset(probe);
    connect(probe, &HostProbe::answered, this, &PeerSession::probeAnswered);
    connect(probe, &HostProbe::gaveUp, this, &PeerSession::openGame);
}

void PeerSession::probeAnswered()
{
    probe_.release()->deleteLater(); // it is emitting
    // Something that speaks first is no host of ours: stay plain.
    if (!negotiation_ || heardAny_) {
        openGame();
        return;
    }
    reader_ = framed::Reader(framed::Reader::Expect::Mark);
    tcp_.SendData(negotiation_->probeAnswered());
    markTimer_.start(answerWaitMs);
}

void PeerSession::markWaitOver()
{
    if (!negotiation_) return;
    negotiation_->plainPeer();
    openGame();
}

void PeerSession::openGame()
{
    if (!opening_ || ui_.ended()) return;
    if (probe_) probe_.release()->deleteLater();
    markTimer_.stop();
    opening_ = false;
    emit gameOpens(); // the guest's nickname goes out here
    offerSecret();
    if (!dispatching_ && !resumePending_) applyQueued();
}

void PeerSession::judgeFirstMessage()
{
    if (!opening_ || !hosting_) return;
    if (framesBroken_) {
        refuse(QStringLiteral("A connection that broke the framed form was closed."));
        return;
    }
    if (queue_.isEmpty()) return;
    if (queue_.constFirst().startsWith('2'))
        openGame();
    else
        refuse(QStringLiteral("A connection that did not open with a guest's nickname was closed."));
}

void PeerSession::refuse(const QString& why)
{
    queue_.clear();
    queuedBytes_ = 0;
    plainQueued_ = 0;
    tailTimer_.stop();
    framesBroken_ = true; // nothing more of it is read
    emit notAGuest(why);
}

bool PeerSession::peerTakesUtf8() const { return negotiation_ && negotiation_->utf8(); }

protocol::Text PeerSession::sendText() const { return peerTakesUtf8() ? protocol::Text::Utf8 : protocol::Text::Latin1; }

protocol::Text PeerSession::readText(bool framedMessage) const
{
    return framedMessage && peerTakesUtf8() ? protocol::Text::Utf8 : protocol::Text::Latin1;
}

framed::Mode PeerSession::sendMode() const { return negotiation_ ? negotiation_->sendMode() : framed::Mode::Plain; }

void PeerSession::transmit(const QByteArray& bytes) { put(bytes); }

void PeerSession::put(const QByteArray& message)
{
    if (sendMode() == framed::Mode::Plain) {
        tcp_.SendData(message);
        return;
    }
    if (message.isEmpty()) return; // nothing to frame, as nothing goes plain
    if (message.size() > framed::MaxMessageBytes) {
        // Longer than a frame holds. A chat line goes as several lines, the
        // way a plain peer would read it in pieces; anything else (a
        // nickname, which the peer shows only the start of) is cut. Nothing
        // the player wrote is dropped without a word reaching the peer.
        if (message.startsWith('0')) {
            for (qsizetype at = 1, n = 0; at < message.size(); at += n) {
                n = pieceOf(message, at, framed::MaxMessageBytes - 1);
                put('0' + message.mid(at, n));
            }
            return;
        }
        put(message.left(pieceOf(message, 0, framed::MaxMessageBytes)));
        return;
    }
    // Numbered and kept whether the link stands or not: what is not sent now
    // goes once the peer is back.
    if (link_) link_->sent(message);
    if (!linkDown_) {
        tcp_.SendData(framed::encode(message));
        lastSent_ = now();
    }
    if (!tracker_) return;
    tracker_->sent(message, now());
    armCheck();
}

void PeerSession::noteUtf8(bool before)
{
    if (peerTakesUtf8() != before) emit peerTakesUtf8Changed(peerTakesUtf8());
}

void PeerSession::negotiate(const framed::Reader::Output& read)
{
    if (!negotiation_) return;
    const bool utf8 = peerTakesUtf8();
    // The answer goes out at once, before anything read is applied.
    if (read.offered) {
        const QByteArray mark = negotiation_->offerReceived(*read.offered);
        if (!mark.isEmpty()) tcp_.SendData(mark);
    }
    if (read.marked) {
        const QByteArray mark = negotiation_->markReceived(*read.marked);
        if (!mark.isEmpty()) tcp_.SendData(mark);
    }
    if (negotiation_->agreed() && tracker_) tracker_->agreed(negotiation_->version());
    noteUtf8(utf8);
}

void PeerSession::peerBrokeFrames()
{
    // Nothing after the fault can be trusted, so nothing more is read and
    // the game ends as if the peer had gone, once what came before the
    // fault is applied; the player is told why.
    framesBroken_ = true;
    brokenBecause_ = reader_.error();
    checkTimer_.stop();
    warn(QStringLiteral("Tavlo: the peer broke the framed form (%1); the game ends").arg(brokenBecause_));
    if (opening_ && hosting_) return; // no game yet: the host drops the connection
    // The peer is told that this game has ended, not that the link was lost.
    putLink(framed::Link::goodbye());
    peerGone_ = true;
    tcp_.Close();
}

void PeerSession::warn(const QString& line)
{
    const qint64 t = now();
    if (lastWarn_ && t - *lastWarn_ < 1000) {
        ++unsaid_;
        return;
    }
    lastWarn_ = t;
    if (unsaid_ > 0)
        qWarning("%s (and %d more such lines left out since the last one)", qPrintable(line), unsaid_);
    else
        qWarning("%s", qPrintable(line));
    unsaid_ = 0;
}

void PeerSession::armCheck()
{
    const std::optional<qint64> due = tracker_ ? tracker_->checkDueAt() : std::nullopt;
    if (!due || !tracking()) {
        checkTimer_.stop();
        return;
    }
    checkTimer_.start(int(qMax<qint64>(0, *due - now())));
}

void PeerSession::checkDue()
{
    if (!tracking() || ui_.ended()) return;
    const QByteArray letters = boardLetters_();
    if (letters.size() != protocol::BoardSquares) return;
    follow(tracker_->timer(now(), letters));
    armCheck();
}

void PeerSession::follow(const framed::StepTracker::Actions& actions)
{
    if (!actions.ignored.isEmpty()) warn("Tavlo: ignored " + actions.ignored + " from the peer");
    if (!actions.loadBoard.isEmpty()) {
        if (const std::optional<QList<protocol::Square>> squares = gamefile::readBoard(actions.loadBoard))
            emit boardHealed(*squares);
        if (ui_.ended()) return; // the copy ended inside the heal's sound
    }
    for (const QByteArray& m : actions.send) put(m);
    if (actions.logInStep) emit boardsInStep();
}

void PeerSession::trackReceived(const QByteArray& message)
{
    if (!tracking()) return;
    const QByteArray letters = boardLetters_();
    if (letters.size() != protocol::BoardSquares) return;
    follow(tracker_->received(message, now(), letters));
    armCheck();
}

void PeerSession::sendTakeTurn() { transmit(protocol::takeTurn()); }
void PeerSession::sendHandTurn() { transmit(protocol::handTurn()); }
void PeerSession::sendChat(const QString& line) { transmit(protocol::chatLine(line, sendText())); }
void PeerSession::sendAnnouncement(protocol::Word word) { transmit(protocol::announcement(word)); }
void PeerSession::sendNickname(const QString& nick) { transmit(protocol::nickname(nick, sendText())); }
void PeerSession::sendMove(int from, int to) { transmit(protocol::move(from, to)); }
void PeerSession::sendRemoval(int square) { transmit(protocol::removal(square)); }
void PeerSession::sendChange(int square, int piece, long colour) { transmit(protocol::change(square, piece, colour)); }
void PeerSession::sendNewChess() { transmit(protocol::newChess()); }
void PeerSession::sendNewCheckers() { transmit(protocol::newCheckers()); }
void PeerSession::sendClear() { transmit(protocol::clearBoard()); }
void PeerSession::sendBoardLoad(const QByteArray& line) { transmit(protocol::boardLoad(line)); }

void PeerSession::readArrived()
{
    if (ui_.ended()) return;
    lastHeard_ = now();
    emit heard();
    if (queuedBytes_ > QueueLimit) return; // picked up again once the queue has drained
    QByteArray data;
    tcp_.GetData(data);
    DataArrived(data);
}

void PeerSession::DataArrived(const QByteArray& data)
{
    if (data.isEmpty()) return;
    heardAny_ = true;
    dispatch(messagesIn(data));
    // The peer quit: the game ends at once, as when it closes.
    if (byeHeard_ && !peerGone_) {
        PeerClosed();
        return;
    }
    // A guest that offered learns from the host's first bytes how it sends:
    // a mark, or anything else (a plain host's nickname).
    if (opening_ && !hosting_ && negotiation_) {
        if (negotiation_->agreed())
            openGame();
        else if (negotiation_->waitingForMark() && !reader_.looking())
            markWaitOver();
    }
    // Only now: while the messages before it were being applied, the rest of
    // a held message may have arrived, unread, in the socket.
    if (framer_.holding() || reader_.holding())
        tailTimer_.start();
    else
        tailTimer_.stop();
}

QList<QByteArray> PeerSession::messagesIn(const QByteArray& read)
{
    if (framesBroken_) return {};
    const framed::Reader::Output in = reader_.feed(read);
    // A new connection speaks frames from its first byte, or it is none of ours.
    if (proving_ && (in.failed || !in.plain.isEmpty())) {
        candidateGone();
        return {};
    }
    QList<QByteArray> messages = framer_.feed(in.plain);
    if (in.marked) {
        // The peer frames from here on: what it sent before the mark is whole.
        messages += framer_.flush();
        tailTimer_.stop();
    }
    plainQueued_ += int(messages.size());
    negotiate(in);
    for (const QByteArray& m : in.messages) {
        if (!framed::Link::isOwn(m)) {
            if (proving_) {
                candidateGone();
                return messages;
            }
            if (link_) link_->receivedOne();
            messages += m;
        } else if (!hearLink(m)) {
            return messages;
        }
    }
    if (in.failed) peerBrokeFrames();
    return messages;
}

QList<QByteArray> PeerSession::flushPlain()
{
    QList<QByteArray> messages = framer_.feed(reader_.flush());
    messages += framer_.flush();
    plainQueued_ += int(messages.size());
    return messages;
}

void PeerSession::tailTimeout()
{
    // Whatever came meanwhile may complete what is held.
    QByteArray data;
    tcp_.GetData(data);
    if (!data.isEmpty()) {
        DataArrived(data);
        return;
    }
    FlushHeld();
}

void PeerSession::FlushHeld()
{
    tailTimer_.stop();
    if (framesBroken_) return;
    dispatch(flushPlain());
}

void PeerSession::dispatch(const QList<QByteArray>& messages)
{
    for (const QByteArray& m : messages) queuedBytes_ += m.size();
    queue_ += messages;
    if (opening_) {
        judgeFirstMessage();
        return;
    }
    // A box shown while a message is applied (the peer's leaving) runs an
    // event loop of its own, this read among its events: what arrives then
    // waits behind the messages already being applied, so that order holds.
    if (dispatching_ || resumePending_) return;
    applyQueued();
}

void PeerSession::applyQueued()
{
    resumePending_ = false;
    if (opening_) return;
    dispatching_ = true;
    moveSounded_ = false;
    QElapsedTimer slice;
    slice.start();
    while (!queue_.isEmpty() && !ui_.ended()) {
        const QByteArray message = queue_.takeFirst();
        queuedBytes_ -= message.size();
        const bool framedMessage = plainQueued_ == 0;
        if (!framedMessage) --plainQueued_;
        if (framedMessage && framed::StepTracker::isOwn(message)) {
            trackReceived(message);
            continue;
        }
        // A turn text only marks whose turn it is; the next one overrides it.
        if (isTurnText(message) && !queue_.isEmpty() && isTurnText(queue_.constFirst())) continue;
        ApplyMessage(message, readText(framedMessage));
        if (framedMessage && !ui_.ended()) trackReceived(message);
        // A flood must not freeze the window: after a while the rest waits
        // for the next turn of the event loop.
        if (!queue_.isEmpty() && slice.elapsed() >= SliceMs) {
            resumePending_ = true;
            QTimer::singleShot(0, this, &PeerSession::applyQueued);
            break;
        }
    }
    dispatching_ = false;
    moveSounded_ = false;
    if (ui_.ended()) {
        queue_.clear();
        queuedBytes_ = 0;
        plainQueued_ = 0;
        return;
    }
    if (queue_.isEmpty() && peerGone_) {
        emit peerLeft();
        return;
    }
    // Reading stopped while the queue was full; the socket will not say again
    // that it holds data, so look for ourselves.
    if (queue_.isEmpty() && tcp_.BytesReceived() > 0) QTimer::singleShot(0, this, &PeerSession::readArrived);
}

void PeerSession::ApplyMessage(const QByteArray& message, protocol::Text text)
{
    using M = protocol::Message;
    const M m = protocol::decode(message, text);
    switch (m.kind) {
    case M::PeerTakesTurn:
        emit peerTakesTurn();
        break;
    case M::PeerGivesTurn:
        emit peerGivesTurn();
        break;
    case M::Chat:
        emit chatLine(m.text);
        break;
    case M::Announcement:
        emit announcement(m.word);
        break;
    case M::Nickname:
        emit nickname(m.text);
        break;
    case M::Move:
        emit move(m.from, m.to, !std::exchange(moveSounded_, true));
        break;
    case M::Removal:
        emit removal(m.square);
        break;
    case M::Change:
        emit change(m.square, m.piece, m.colour);
        break;
    case M::NewChess:
        emit newChess();
        break;
    case M::NewCheckers:
        emit newCheckers();
        break;
    case M::Clear:
        emit clearBoard();
        break;
    case M::BoardLoad:
        emit boardLoad(m.board);
        break;
    case M::Malformed:
        warn(QStringLiteral("Tavlo: ignored a malformed message from the peer: code %1, payload \"%2\"")
                 .arg(m.code)
                 .arg(shownBytes(m.payload)));
        break;
    case M::Unused:
        break; // codes 5 to 9 are never sent and mean nothing
    }
}

void PeerSession::takeInTheRest()
{
    QByteArray data;
    tcp_.GetData(data);
    if (!data.isEmpty()) dispatch(messagesIn(data));
    tailTimer_.stop();
    if (!framesBroken_) dispatch(flushPlain());
}

void PeerSession::PeerClosed()
{
    if (peerGone_ || ui_.ended()) return;
    if (linkDown_) {
        // A new connection that had yet to prove itself has gone.
        if (proving_) candidateGone();
        return;
    }
    if (resumable()) {
        // What it sent before the link died is applied first; a goodbye among it ends the game.
        takeInTheRest();
        if (resumable() && !ui_.ended()) {
            loseLink();
            return;
        }
    }
    // The save offer must show the board as the peer left it: everything it
    // sent comes first, even when the close is heard inside a sound of one
    // of its messages.
    peerGone_ = true;
    takeInTheRest();
    if (dispatching_ || resumePending_) return; // the running turn leaves once the queue is done
    applyQueued();
}
