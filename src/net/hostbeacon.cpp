#include "net/hostbeacon.h"

#include "net/discovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace {

constexpr auto Sharing = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

// The address of ours that the asking guest can reach: the one it wrote to,
// or, for a broadcast or the group, ours on the interface the query came in on.
QString addressFor(const QNetworkDatagram& query)
{
    const QHostAddress to = query.destinationAddress();
    for (const QHostAddress& ours : QNetworkInterface::allAddresses())
        if (ours.isEqual(to, QHostAddress::ConvertV4MappedToIPv4)) return discovery::connectText(to);

    bool fromV4 = false;
    query.senderAddress().toIPv4Address(&fromV4);
    const bool fromLinkLocal = query.senderAddress().isLinkLocal();
    const QNetworkInterface in = QNetworkInterface::interfaceFromIndex(int(query.interfaceIndex()));
    for (const QNetworkAddressEntry& e : in.addressEntries()) {
        const QHostAddress a = e.ip();
        if ((a.protocol() == QAbstractSocket::IPv4Protocol) != fromV4) continue;
        if (!fromV4 && a.isLinkLocal() != fromLinkLocal) continue;
        return discovery::connectText(a);
    }
    return QString();
}

} // namespace

HostBeacon::HostBeacon(quint16 port, const QString& nick, QObject* parent) : QObject(parent), nick_(nick)
{
    clock_.start();
    for (QUdpSocket* s : {&v4_, &v6_}) discovery::goDirect(*s);
    v4_.bind(QHostAddress::AnyIPv4, port, Sharing);
    if (v6_.bind(QHostAddress::AnyIPv6, port, Sharing)) {
        const QHostAddress group(QString::fromLatin1(discovery::Group6));
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
            if (i.flags().testFlag(QNetworkInterface::CanMulticast) && i.flags().testFlag(QNetworkInterface::IsUp))
                v6_.joinMulticastGroup(group, i);
    }
    for (QUdpSocket* s : {&v4_, &v6_}) connect(s, &QUdpSocket::readyRead, this, [this, s] { readPending(*s); });
}

bool HostBeacon::listening() const
{
    return v4_.state() == QAbstractSocket::BoundState || v6_.state() == QAbstractSocket::BoundState;
}

bool HostBeacon::mayAnswer(const QHostAddress& address, quint16 port)
{
    const qint64 now = clock_.elapsed();
    const std::pair<QHostAddress, quint16> asker(address, port);
    const auto last = lastAnswered_.constFind(asker);
    if (last != lastAnswered_.cend() && now - *last < SameAskerMs) return false;
    tokens_ = qMin<double>(AnswersPerSecond, tokens_ + (now - lastRefill_) * AnswersPerSecond / 1000.0);
    lastRefill_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    // Forged senders must not grow the table without end; forgetting them
    // all now and then only lets each one ask once more.
    if (lastAnswered_.size() >= 1024) lastAnswered_.clear();
    lastAnswered_.insert(asker, now);
    return true;
}

void HostBeacon::readPending(QUdpSocket& socket)
{
    for (int n = 0; n < ReadsPerEvent && socket.hasPendingDatagrams(); ++n) {
        // Read no more than a datagram of ours can be: anything longer is
        // not one, and is cut short here and then refused.
        const QNetworkDatagram d = socket.receiveDatagram(discovery::MaxDatagram + 1);
        if (!discovery::isQuery(d.data()) || d.senderPort() == 0 ||
            !mayAnswer(d.senderAddress(), quint16(d.senderPort()))) {
            ++ignored_;
            continue;
        }
        socket.writeDatagram(discovery::answer(addressFor(d), nick_), d.senderAddress(), d.senderPort());
        ++answered_;
    }
}
