/*
 * Sends the discovery query out on each usable network interface at a steady beat and turns the
 * answers into a list of hosts. A timer tick first drops rows not heard from lately, then asks
 * again; answers arrive between ticks through the sockets and refresh or add rows. The changed
 * signal goes out when a row appears, goes or gets a new nickname, not when a host merely answers
 * again.
 */
#include "net/hostsearch.h"

#include "net/discovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

HostSearch::HostSearch(quint16 port, QObject* parent) : QObject(parent), port_(port)
{
    clock_.start();
    ask_.setInterval(AskMs);
    connect(&ask_, &QTimer::timeout, this, [this] {
        forgetSilent();
        askAll();
    });
    for (QUdpSocket* s : {&v4_, &v6_}) {
        discovery::goDirect(*s);
        connect(s, &QUdpSocket::readyRead, this, [this, s] { readPending(*s); });
    }
}

void HostSearch::start()
{
    if (searching()) return;
    // After stop() both sockets are closed and are bound anew here, to any free port. If one
    // cannot be bound, the other is still used.
    if (v4_.state() != QAbstractSocket::BoundState) v4_.bind(QHostAddress::AnyIPv4, 0);
    if (v6_.state() != QAbstractSocket::BoundState) v6_.bind(QHostAddress::AnyIPv6, 0);
    ask_.start();
    // The timer first fires after AskMs, so the first query goes out by hand.
    askAll();
}

void HostSearch::stop()
{
    ask_.stop();
    v4_.close();
    v6_.close();
    if (!hosts_.isEmpty()) {
        hosts_.clear();
        emit changed();
    }
}

void HostSearch::askAll()
{
    const QByteArray q = discovery::query();
    const QHostAddress group(QString::fromLatin1(discovery::Group6));
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning)) continue;
        // Broadcasts and the group come back to this computer too, so a
        // host on it is found through its network address.
        if (f.testFlag(QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (!e.broadcast().isNull()) v4_.writeDatagram(q, e.broadcast(), port_);
        if (f.testFlag(QNetworkInterface::CanMulticast) && v6_.state() == QAbstractSocket::BoundState) {
            QHostAddress on = group;
            // A link-local group means nothing without an interface, so each one gets its own copy
            // of the address with its name as scope.
            on.setScopeId(i.name());
            v6_.writeDatagram(q, on, port_);
        }
    }
}

void HostSearch::readPending(QUdpSocket& socket)
{
    bool changedAny = false;
    for (int n = 0; n < ReadsPerEvent && socket.hasPendingDatagrams(); ++n) {
        // A longer datagram is cut to one byte over the limit, so its size still shows that it was
        // too long.
        const QNetworkDatagram d = socket.receiveDatagram(discovery::MaxDatagram + 1);
        const auto a = discovery::readAnswer(d.data());
        if (!a || d.senderPort() != port_) continue;
        // Guests connect to where the answer came from, never to an address
        // the answer names: a forged answer cannot send them elsewhere.
        changedAny |= heardFrom(discovery::connectText(d.senderAddress()), a->nick);
    }
    if (changedAny) emit changed();
}

bool HostSearch::heardFrom(const QString& address, const QString& nick)
{
    const qint64 now = clock_.elapsed();
    // Several answers can share a millisecond, so the row to give up is chosen by this count,
    // which never ties.
    const quint64 heard = ++answers_;
    auto it = std::find_if(hosts_.begin(), hosts_.end(), [&](const Host& h) { return h.address == address; });
    if (it != hosts_.end()) {
        it->seen = now;
        it->heard = heard;
        if (it->nick == nick) return false;
        it->nick = nick;
        return true;
    }
    if (hosts_.size() >= MaxHosts)
        hosts_.erase(std::min_element(hosts_.begin(), hosts_.end(),
                                      [](const Host& a, const Host& b) { return a.heard < b.heard; }));
    hosts_.append({nick, address, now, heard});
    return true;
}

void HostSearch::forgetSilent()
{
    // A host last heard at 0 ms survives the tick at 2100 ms and goes at the one at 2800 ms, so
    // two lost rounds in a row do no harm.
    const qint64 now = clock_.elapsed();
    const auto gone =
        std::remove_if(hosts_.begin(), hosts_.end(), [&](const Host& h) { return now - h.seen > ForgetMs; });
    if (gone == hosts_.end()) return;
    hosts_.erase(gone, hosts_.end());
    emit changed();
}
