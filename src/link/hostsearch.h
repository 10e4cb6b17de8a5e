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
    // More than any home network holds; answers beyond it are not kept, so
    // that forged answers cannot fill the memory or the list.
    static constexpr int MaxHosts = 32;
    static constexpr int ReadsPerEvent = 64;

    struct Host {
        QString nick;
        QString address; // as typed in the Host box
        qint64 seen = 0;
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

    quint16 port_;
    QUdpSocket v4_;
    QUdpSocket v6_;
    QTimer ask_;
    QElapsedTimer clock_;
    QList<Host> hosts_;
};
