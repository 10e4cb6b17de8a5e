#include "link/peersession.h"

#include "files/gamefile.h"
#include "platform/uihooks.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// One line on standard error (the default message handler's place), the peer's bytes kept printable and short.
void reportIgnored(int code, const QString& payload)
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
    qWarning("Tavlo: ignored a malformed message from the peer: code %d, payload \"%s\"", code, shown.constData());
}

bool isTurnText(const QByteArray& m) { return m == protocol::takeTurn() || m == protocol::handTurn(); }

} // namespace

PeerSession::PeerSession(UiHooks& ui, QObject* parent) : QObject(parent), ui_(ui)
{
    connect(&tcp_, &Winsock::DataArrival, this, &PeerSession::readArrived);
    tailTimer_.setSingleShot(true);
    tailTimer_.setInterval(MessageFramer::GraceMs);
    connect(&tailTimer_, &QTimer::timeout, this, &PeerSession::tailTimeout);
    answerTimer_.setSingleShot(true);
    connect(&answerTimer_, &QTimer::timeout, this, &PeerSession::answerTimeout);
    checkTimer_.setSingleShot(true);
    connect(&checkTimer_, &QTimer::timeout, this, &PeerSession::checkDue);
    clock_.start();
}

void PeerSession::begin(framed::Role role)
{
    // Every connection starts plain, whatever an earlier one agreed on.
    negotiation_.emplace(role);
    tracker_.emplace(role);
    reader_ = framed::Reader();
    framesBroken_ = false;
    held_.clear();
    answerTimer_.stop();
    checkTimer_.stop();
}

framed::Mode PeerSession::sendMode() const { return negotiation_ ? negotiation_->sendMode() : framed::Mode::Plain; }

// Nothing agrees on UTF-8 yet: every peer is taken to carry Latin-1.
bool PeerSession::peerTakesUtf8() const { return false; }

void PeerSession::transmit(const QByteArray& bytes)
{
    // The guest's sends wait behind its offer, so that they go in the form
    // the host's answer decides. Before the offer nothing waits: a host that
    // never names itself must not silence the guest.
    if (negotiation_ && negotiation_->waitingForAnswer()) {
        held_.append(bytes);
        return;
    }
    put(bytes);
}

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
            const qsizetype piece = framed::MaxMessageBytes - 1;
            for (qsizetype at = 1; at < message.size(); at += piece) put('0' + message.mid(at, piece));
            return;
        }
        put(message.left(framed::MaxMessageBytes));
        return;
    }
    tcp_.SendData(framed::encode(message));
    if (!tracker_) return;
    tracker_->sent(message, now());
    armCheck();
}

void PeerSession::releaseHeld()
{
    const QList<QByteArray> held = std::exchange(held_, {});
    for (const QByteArray& m : held) put(m);
}

void PeerSession::answerTimeout()
{
    if (!negotiation_) return;
    negotiation_->timeout();
    releaseHeld();
}

void PeerSession::negotiate(const framed::Reader::Output& read)
{
    if (!negotiation_) return;
    // The reader found the token where it stood in the stream; the answer
    // goes out at once, whatever is still waiting to be applied.
    if (read.offered) {
        const QByteArray mark = negotiation_->offerReceived(*read.offered);
        if (!mark.isEmpty()) tcp_.SendData(mark);
    }
    if (read.marked) {
        const QByteArray mark = negotiation_->markReceived(*read.marked);
        if (!mark.isEmpty()) {
            answerTimer_.stop();
            tcp_.SendData(mark);
            releaseHeld();
        }
    }
}

void PeerSession::peerBrokeFrames()
{
    // Nothing after the fault can be trusted, so nothing more is read; the
    // boards are no longer compared either.
    framesBroken_ = true;
    checkTimer_.stop();
    qWarning("Tavlo: the peer broke the framed form (%s); nothing more it sends is read", qPrintable(reader_.error()));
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
    if (!actions.loadBoard.isEmpty()) {
        if (const std::optional<QList<protocol::Square>> squares = gamefile::readBoard(actions.loadBoard))
            emit boardHealed(*squares);
    }
    if (!actions.send.isEmpty()) put(actions.send);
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
void PeerSession::sendChat(const QString& line) { transmit(protocol::chatLine(line)); }
void PeerSession::sendAnnouncement(protocol::Word word) { transmit(protocol::announcement(word)); }
void PeerSession::sendNickname(const QString& nick) { transmit(protocol::nickname(nick)); }
void PeerSession::sendMove(int from, int to) { transmit(protocol::move(from, to)); }
void PeerSession::sendRemoval(int square) { transmit(protocol::removal(square)); }
void PeerSession::sendChange(int square, int piece, long colour) { transmit(protocol::change(square, piece, colour)); }
void PeerSession::sendNewChess() { transmit(protocol::newChess()); }
void PeerSession::sendNewCheckers() { transmit(protocol::newCheckers()); }
void PeerSession::sendClear() { transmit(protocol::clearBoard()); }
void PeerSession::sendBoardLoad(const QByteArray& line) { transmit(protocol::boardLoad(line)); }

bool PeerSession::firstMoveOfSlice()
{
    const bool first = !moveSounded_;
    moveSounded_ = true;
    return first;
}

void PeerSession::readArrived()
{
    if (ui_.ended()) return;
    emit heard();
    if (queuedBytes_ > QueueLimit) return; // picked up again once the queue has drained
    QByteArray data;
    tcp_.GetData(data);
    DataArrived(data);
}

void PeerSession::DataArrived(const QByteArray& data)
{
    if (data.isEmpty()) return;
    dispatch(messagesIn(data));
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
    QList<QByteArray> messages = framer_.feed(in.plain);
    if (in.marked) {
        // The peer frames from here on: what it sent before the mark is whole.
        messages += framer_.flush();
        tailTimer_.stop();
    }
    plainQueued_ += int(messages.size());
    negotiate(in);
    messages += in.messages;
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
    dispatch(flushPlain());
}

void PeerSession::dispatch(const QList<QByteArray>& messages)
{
    for (const QByteArray& m : messages) queuedBytes_ += m.size();
    queue_ += messages;
    // A sound lets waiting events run, this one among them: what arrives then
    // waits behind the messages already being applied, so that order holds.
    if (dispatching_ || resumePending_) return;
    applyQueued();
}

void PeerSession::applyQueued()
{
    resumePending_ = false;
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
        ApplyMessage(message);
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

void PeerSession::offerFramedMode()
{
    // The guest has named itself at first contact; with the host's name the
    // two are exchanged.
    if (!negotiation_ || ui_.ended()) return;
    const QByteArray offer = negotiation_->nicknamesExchanged();
    if (offer.isEmpty()) return;
    tcp_.SendData(offer);
    answerTimer_.start(answerWaitMs);
}

void PeerSession::ApplyMessage(const QByteArray& message)
{
    using M = protocol::Message;
    const M m = protocol::decode(message);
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
        offerFramedMode();
        break;
    case M::Move:
        emit move(m.from, m.to);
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
        reportIgnored(m.code, m.payload);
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
    dispatch(flushPlain());
}

void PeerSession::PeerClosed()
{
    if (peerGone_ || ui_.ended()) return;
    // The save offer must show the board as the peer left it: everything it
    // sent comes first, even when the close is heard inside a sound of one
    // of its messages.
    peerGone_ = true;
    takeInTheRest();
    if (dispatching_ || resumePending_) return; // the running turn leaves once the queue is done
    applyQueued();
}
