#include "link/peersession.h"

#include "platform/uihooks.h"

#include <QElapsedTimer>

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
}

void PeerSession::transmit(const QByteArray& bytes) { tcp_.SendData(bytes); }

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
    if (framer_.holding())
        tailTimer_.start();
    else
        tailTimer_.stop();
}

QList<QByteArray> PeerSession::messagesIn(const QByteArray& read) { return framer_.feed(read); }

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
    dispatch(framer_.flush());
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
        // A turn text only marks whose turn it is; the next one overrides it.
        if (isTurnText(message) && !queue_.isEmpty() && isTurnText(queue_.constFirst())) continue;
        ApplyMessage(message);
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
    dispatch(framer_.flush());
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
