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

class HostBeacon : public QObject {
    Q_OBJECT
public:
    // At most this many answers a second, so that the host cannot be made to
    // flood the network (or a third computer) on someone else's behalf.
    static constexpr int AnswersPerSecond = 20;
    // And one asker no more often than this, so that one busy asker cannot
    // use up the answers the others need.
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
    bool mayAnswer(const QHostAddress& asker);

    QUdpSocket v4_;
    QUdpSocket v6_;
    QString nick_;
    QElapsedTimer clock_;
    double tokens_ = AnswersPerSecond;
    qint64 lastRefill_ = 0;
    QHash<QHostAddress, qint64> lastAnswered_;
    int answered_ = 0;
    int ignored_ = 0;
};
