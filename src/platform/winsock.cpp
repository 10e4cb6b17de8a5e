/*
 * Wraps a listening server and one current socket behind signals, so a caller sees requests,
 * arrivals, closes and errors without touching Qt's socket classes. On the host, Listen parks each
 * incoming socket under a number and announces it, and Accept moves the chosen one into the
 * current slot. On the guest, Connect fills the same slot with a fresh socket before dialling.
 * From there both roles share the send, read and close paths, which do nothing or report empty
 * while the slot is null.
 */
#include "platform/winsock.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

Winsock::Winsock(QObject* parent) : QObject(parent) {}

Winsock::~Winsock()
{
    // No events from a socket that is going away.
    dropPending();
    if (socket_) {
        // Cut before the abort, which emits disconnected at once and would raise CloseEvent from
        // an object already being destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

QString Winsock::LocalIP() const
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    return QStringLiteral("127.0.0.1");
}

QStringList Winsock::UsableIPs(int most)
{
    QStringList v4, v6, v6Link;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback()) continue;
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            v4 << a.toString();
        else if (a.isLinkLocal())
            v6Link << a.toString();
        else if (a.protocol() == QAbstractSocket::IPv6Protocol)
            v6 << a.toString();
    }
    // The order decides what the cut below drops: with two IPv4, one IPv6 and one link-local
    // address and a limit of 3, the link-local one goes.
    QStringList all = v4 + v6 + v6Link;
    if (all.isEmpty()) all << QStringLiteral("127.0.0.1") << QStringLiteral("::1");
    return all.mid(0, most);
}

void Winsock::Listen()
{
    if (!server_) {
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection()) {
                const int id = nextRequest_++;
                // Stored before the signal, so a directly connected slot can call Accept with this
                // number at once.
                pending_.insert(id, s);
                emit ConnectionRequest(id);
            }
        });
    }
    if (!server_->listen(QHostAddress::Any, LocalPort)) emit ErrorEvent(server_->errorString());
}

quint16 Winsock::ListeningPort() const { return server_ ? server_->serverPort() : 0; }
bool Winsock::isListening() const { return server_ && server_->isListening(); }

void Winsock::Accept(int requestID)
{
    // Taken out of the table first, so that dropPending does not abort the chosen socket too. An
    // unknown number gives null, yet the other waiting sockets are still dropped.
    QTcpSocket* s = pending_.take(requestID);
    dropPending(); // only one guest is ever taken
    if (!s) return;
    adopt(s);
}

void Winsock::dropPending()
{
    for (QTcpSocket* s : std::as_const(pending_)) {
        s->abort();
        s->deleteLater();
    }
    pending_.clear();
}

void Winsock::adopt(QTcpSocket* s)
{
    if (socket_) {
        socket_->abort();
        socket_->deleteLater();
    }
    socket_ = s;
    s->setParent(this);
    s->setReadBufferSize(ReadBufferLimit);
    connect(s, &QTcpSocket::readyRead, this, [this] { emit DataArrival(socket_->bytesAvailable()); });
    connect(s, &QTcpSocket::disconnected, this, [this] { emit CloseEvent(); });
    // An accepted socket is already connected here; one from Connect is not yet, and gets the
    // option in its connected handler.
    if (s->state() == QAbstractSocket::ConnectedState) s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void Winsock::Connect()
{
    auto* s = new QTcpSocket(this);
    adopt(s);
    connect(s, &QTcpSocket::connected, this, [this, s] {
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit ConnectEvent();
    });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError) {
        // Errors of an established connection end in a close event; only a
        // connection that never stood is reported here.
        if (s->state() != QAbstractSocket::ConnectedState && s == socket_) emit ErrorEvent(s->errorString());
    });
    s->connectToHost(RemoteHost, RemotePort);
}

void Winsock::SendData(const QByteArray& bytes)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    socket_->write(bytes);
    socket_->flush();
}

void Winsock::SendData(const QString& text) { SendData(text.toLatin1()); }

void Winsock::GetData(QByteArray& bytes)
{
    bytes.clear();
    if (!socket_) return;
    // Drain everything: what the socket buffered and what the kernel holds.
    while (socket_->bytesAvailable() > 0) bytes += socket_->readAll();
}

void Winsock::GetData(QString& text)
{
    QByteArray bytes;
    GetData(bytes);
    text = QString::fromLatin1(bytes);
}

void Winsock::Close()
{
    if (server_) server_->close();
    if (socket_) {
        // Disconnected first, so closing from this side raises no CloseEvent. The deletion is
        // deferred because Close may be running inside one of this socket's own signals.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
}

bool Winsock::isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

qint64 Winsock::BytesReceived() const { return socket_ ? socket_->bytesAvailable() : 0; }

QHostAddress Winsock::PeerAddress() const { return socket_ ? socket_->peerAddress() : QHostAddress(); }
