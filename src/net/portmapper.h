#pragma once
// A waiting host's request to the home router to let the internet in: TCP
// and UDP on the port the host listens on are forwarded to this computer for
// a lease that is renewed while the mapping lives, and removed when it goes.
// The router is asked by UPnP-IGD first and by NAT-PMP where no UPnP router
// answers. All of the asking happens on a thread of its own: discovery waits
// for answers that may never come, and the window must not wait with it.

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class PortMapper : public QObject {
    Q_OBJECT
public:
    // How long a router lends the mapping, and how often it is asked again.
    static constexpr int LeaseSeconds = 1200;
    static constexpr int RenewSeconds = LeaseSeconds / 2;
    // How long the search for a router, and each NAT-PMP answer, may take.
    static constexpr int DiscoveryMs = 2000;

    // Starts asking at once; the answer comes as mapped() or unmapped().
    explicit PortMapper(quint16 port, QObject* parent = nullptr);
    // Removes the mapping if there is one and waits for the thread, which
    // gives up within the time of the request it is in.
    ~PortMapper() override;
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;

    quint16 port() const { return port_; }
    // Removes the mapping without waiting for the router; nothing more is
    // reported.
    void release();

    // Whether the player lets us ask routers for a mapping: the setting
    // network/mapPort, on unless set off.
    static bool wanted();

signals:
    // A router forwards the port; a friend on the internet reaches us at
    // this address. It may come again if the router's address changes.
    void mapped(const QString& externalAddress);
    // No router offered a mapping.
    void unmapped();

private:
    void run();
    // Waits for a stop or for the time to pass; true when stopped.
    bool stopWithin(int seconds);
    void report(const std::optional<QString>& address);

    const quint16 port_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};
