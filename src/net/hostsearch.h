#pragma once
// A guest's look for waiting hosts on its network: every AskMs it asks by
// IPv4 broadcast and on the IPv6 link-local group of each interface, and
// keeps the hosts that answered lately. A host that has stopped answering
// drops out after ForgetMs.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

class HostSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int AskMs = 700;
    static constexpr int ForgetMs = 2500;
    // More than any home network holds, and all the list keeps, so that
    // forged answers cannot fill the memory. When it is full a new address
    // takes the row of the one heard from longest ago: answers forged from
    // many addresses cannot keep a real host out, which answers every
    // query. Answers from one address take one row, the newest standing.
    static constexpr int MaxHosts = 32;
    static constexpr int ReadsPerEvent = 64;

    struct Host {
        QString nick;
        QString address; // as typed in the Host box
        qint64 seen = 0;
        quint64 heard = 0; // which answer was its latest: the order they came in
    };

    HostSearch(quint16 port, QObject* parent);

    void start();
    void stop();
    bool searching() const { return ask_.isActive(); }
    const QList<Host>& hosts() const { return hosts_; }

signals:
    void changed();

private:
    void askAll();
    void readPending(QUdpSocket& socket);
    void forgetSilent();
    // One answer from `address`; true when the list changed.
    bool heardFrom(const QString& address, const QString& nick);

    quint16 port_;
    QUdpSocket v4_;
    QUdpSocket v6_;
    QTimer ask_;
    QElapsedTimer clock_;
    QList<Host> hosts_;
    quint64 answers_ = 0;
};
