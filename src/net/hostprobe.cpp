#include "net/hostprobe.h"

#include "net/discovery.h"

#include <QNetworkDatagram>

namespace {

// The TCP peer of a dual-stack socket may be written as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress& a)
{
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : a;
}

} // namespace

HostProbe::HostProbe(const QHostAddress& host, quint16 port, int waitMs, QObject* parent)
    : QObject(parent), host_(plain(host)), port_(port)
{
    discovery::goDirect(socket_);
    const bool v4 = host_.protocol() == QAbstractSocket::IPv4Protocol;
    connect(&socket_, &QUdpSocket::readyRead, this, &HostProbe::readPending);
    again_.setInterval(AskEveryMs);
    connect(&again_, &QTimer::timeout, this, &HostProbe::ask);
    giveUp_.setSingleShot(true);
    connect(&giveUp_, &QTimer::timeout, this, [this] { finish(false); });
    giveUp_.start(waitMs);
    if (host_.isNull() || port_ == 0 || !socket_.bind(v4 ? QHostAddress::AnyIPv4 : QHostAddress::AnyIPv6, 0)) {
        // Nobody can be asked; the wait still ends the usual way, after the
        // same time, so that how long a guest waits tells nothing.
        return;
    }
    ask();
    again_.start();
}

void HostProbe::ask() { socket_.writeDatagram(discovery::query(), host_, port_); }

void HostProbe::readPending()
{
    while (!done_ && socket_.hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_.receiveDatagram(discovery::MaxDatagram + 1);
        if (plain(d.senderAddress()).isEqual(host_) && d.senderPort() == port_ && discovery::readAnswer(d.data()))
            finish(true);
    }
}

void HostProbe::finish(bool answered)
{
    if (done_) return;
    done_ = true;
    again_.stop();
    giveUp_.stop();
    socket_.close();
    if (answered)
        emit this->answered();
    else
        emit gaveUp();
}
