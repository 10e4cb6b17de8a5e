#pragma once
// A waiting host's answer to guests that look for hosts on the network: it
// listens on the discovery port (IPv4 broadcast and the IPv6 link-local
// group) and answers each query with the host's nickname and address. It
// lives only while the connection window waits for a guest.

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

#include <utility>

class HostBeacon : public QObject {
    Q_OBJECT
public:
    // At most this many answers a second, so that the host cannot be made to
    // flood the network (or a third computer) on someone else's behalf.
    static constexpr int AnswersPerSecond = 20;
    // And one asker (an address and port) no more often than this, so that
    // one busy asker cannot use up the answers the others need. A guest's
    // own search and its question to the host it connects to come from two
    // ports, and neither waits for the other.
    static constexpr int SameAskerMs = 250;
    // Datagrams read in one go; the rest wait for the next turn of the event
    // loop, so a flood cannot freeze the window.
    static constexpr int ReadsPerEvent = 64;

    HostBeacon(quint16 port, const QString& nick, QObject* parent = nullptr);

    bool listening() const;
    int answered() const { return answered_; }
    int ignored() const { return ignored_; }

private:
    void readPending(QUdpSocket& socket);
    bool mayAnswer(const QHostAddress& asker, quint16 port);

    QUdpSocket v4_;
    QUdpSocket v6_;
    QString nick_;
    QElapsedTimer clock_;
    double tokens_ = AnswersPerSecond;
    qint64 lastRefill_ = 0;
    QHash<std::pair<QHostAddress, quint16>, qint64> lastAnswered_;
    int answered_ = 0;
    int ignored_ = 0;
};
