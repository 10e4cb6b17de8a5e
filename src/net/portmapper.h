#pragma once
// A waiting host's request to the home router to let the internet in: TCP
// and UDP on the port the host listens on are forwarded to this computer for
// a lease that is renewed while the mapping lives, and removed when it goes.
// The router is asked by UPnP-IGD first and by NAT-PMP where no UPnP router
// answers. All of the asking happens on a thread of its own: discovery waits
// for answers that may never come, and the window must not wait with it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PortMapper : public QObject {
    Q_OBJECT
public:
    // How long a router lends the mapping, and how often it is asked again.
    // A program that ends without removing it (killed, a power cut) leaves
    // the port open until the lease runs out.
    static constexpr int LeaseSeconds = 1200;
    // How long the search for a router, and each NAT-PMP answer, may take.
    static constexpr int DiscoveryMs = 2000;

    // Starts asking at once; the answer comes as mapped() or unmapped().
    // Tests lend for a few seconds, to see the lease renewed.
    explicit PortMapper(quint16 port, int leaseSeconds = LeaseSeconds, QObject* parent = nullptr);
    // Lets go at once: the thread removes the mapping on its own, and the
    // program waits for it at its very end (a few seconds at most), so that
    // neither a window nor a test's copy waits for a router.
    ~PortMapper() override;
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;

    quint16 port() const { return port_; }
    // Removes the mapping without waiting for the router; nothing more is
    // reported.
    void release();

    // Whether the program was started with --no-port-mapping, for whoever
    // forwards the port by hand or wants the router left alone.
    static bool offOnCommandLine(const QStringList& arguments);
    // Whether a friend on the internet can reach an address the router calls
    // its external one: behind a second router (a provider's shared address,
    // a router behind the home one) the mapping forwards nothing from there.
    static bool reachableFromInternet(const QString& address);

signals:
    // A router forwards the port; a friend on the internet reaches us at
    // this address. It may come again if the router's address changes.
    void mapped(const QString& externalAddress);
    // No router offered a mapping.
    void unmapped();

private:
    class Asker;
    const quint16 port_;
    // Shared with the thread, which outlives this object until the router
    // has heard that the mapping goes.
    std::shared_ptr<Asker> asker_;
};
