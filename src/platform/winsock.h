#pragma once
// The program's one TCP endpoint, with the properties, methods and events the
// connection window uses: listen and accept on the host, connect on the
// guest, send a text and read everything that has arrived. Events come on the
// GUI thread. Every send leaves at once as its own segment (no Nagle delay).
//
// Events are signals named after the event with "Event" added where a method
// of the same name exists (Connect, Close).

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class Winsock : public QObject {
    Q_OBJECT
public:
    // Received bytes that may wait in our buffer before we stop reading from
    // the kernel; the peer is then slowed down by TCP itself.
    static constexpr qint64 ReadBufferLimit = 1 << 20;

    explicit Winsock(QObject* parent = nullptr);
    ~Winsock() override;

    // Set by the connection window before it listens or connects.
    quint16 LocalPort = 0;
    quint16 RemotePort = 0;
    QString RemoteHost;

    // The address another computer would use to reach this one: the first
    // non-loopback IPv4 address, else 127.0.0.1.
    QString LocalIP() const;
    // Every address a guest can use to reach the listening host, IPv4 first,
    // then IPv6 (link-local ones with their interface); loopback only where
    // there is nothing else. At most `most` of them.
    static QStringList UsableIPs(int most = 3);

    void Listen();
    void Accept(int requestID);
    void Connect();
    void SendData(const QByteArray& bytes);
    void SendData(const QString& text); // Latin-1, one byte per character
    void GetData(QByteArray& bytes);
    void GetData(QString& text);
    void Close();

    bool isListening() const;
    bool isConnected() const;
    qint64 BytesReceived() const;
    // Where the connection goes: the guest's host, the host's guest.
    QHostAddress PeerAddress() const;
    // The port actually listened on (differs from LocalPort when it was 0).
    quint16 ListeningPort() const;

signals:
    void ConnectionRequest(int requestID);
    void ConnectEvent();
    void DataArrival(qint64 bytesTotal);
    void CloseEvent();
    // A failed connect or listen, with the system's words for it.
    void ErrorEvent(const QString& description);

private:
    void adopt(QTcpSocket* socket);
    void dropPending();

    QTcpServer* server_ = nullptr;
    QTcpSocket* socket_ = nullptr;
    QHash<int, QTcpSocket*> pending_;
    int nextRequest_ = 1;
};
