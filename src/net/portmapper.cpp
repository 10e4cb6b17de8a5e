#include "net/portmapper.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkInterface>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>

#include <arpa/inet.h>
#include <sys/select.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// One way of asking a router. Each is tried in turn until one maps the port;
// the one that did then renews and removes it.
class Protocol {
public:
    virtual ~Protocol() = default;
    virtual const char* name() const = 0;
    // Maps TCP and UDP `port` to this computer for `lease` seconds, or
    // renews the mapping; the router's external address when at least TCP is
    // forwarded.
    virtual std::optional<QString> map(quint16 port, int lease, const std::atomic<bool>& stop) = 0;
    virtual void unmap(quint16 port) = 0;
};

// A router has an address beyond this computer's own: without a network
// other than loopback there is none to find, and the search would only wait.
bool anyNetworkBeyondLoopback()
{
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : all) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) return true;
    }
    return false;
}

// An address a friend can type: a router that is not connected yet says
// 0.0.0.0 or nothing, one behind another router a private address.
std::optional<QString> usable(const QString& address)
{
    if (!PortMapper::reachableFromInternet(address)) {
        if (!address.isEmpty())
            qInfo("The router's external address %s cannot be reached from the internet", qPrintable(address));
        return std::nullopt;
    }
    return QHostAddress(address).toString();
}

class Upnp : public Protocol {
public:
    ~Upnp() override { forget(); }
    const char* name() const override { return "UPnP"; }

    std::optional<QString> map(quint16 port, int lease, const std::atomic<bool>& stop) override
    {
        if (!found_ && !find(stop)) return std::nullopt;
        char external[40] = {};
        if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, external) != UPNPCOMMAND_SUCCESS) {
            // Gone, or started afresh at another address or port (a router
            // that was switched off and on): it is searched for again.
            forget();
            return std::nullopt;
        }
        const std::optional<QString> address = usable(QString::fromLatin1(external));
        if (!address || stop) return std::nullopt;
        if (!add(port, "TCP", lease)) return std::nullopt;
        tcp_ = true;
        // The beacon's port: without it a guest still plays, only it cannot
        // ask how we send.
        udp_ = add(port, "UDP", lease) || udp_;
        return address;
    }

    void unmap(quint16 port) override
    {
        const QByteArray p = QByteArray::number(port);
        if (!found_) tcp_ = udp_ = false; // the router it was made on is gone
        if (tcp_) UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, p.constData(), "TCP", nullptr);
        if (udp_) UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, p.constData(), "UDP", nullptr);
        tcp_ = udp_ = false;
    }

private:
    bool find(const std::atomic<bool>& stop)
    {
        if (!anyNetworkBeyondLoopback()) return false;
        int error = 0;
        UPNPDev* devices = upnpDiscover(PortMapper::DiscoveryMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        if (!devices) return false;
        const std::unique_ptr<UPNPDev, void (*)(UPNPDev*)> held(devices, freeUPNPDevlist);
        if (stop) return false;
        // 1: a router that says it is connected; 2: one that says it is
        // not, which some say wrongly. Either is asked.
        const int kind = UPNP_GetValidIGD(devices, &urls_, &data_, lan_, sizeof lan_);
        if (kind == 0) return false;
        found_ = true;
        if (kind == 1 || kind == 2) return true;
        forget(); // a UPnP device, but no router
        return false;
    }

    void forget()
    {
        if (found_) FreeUPNPUrls(&urls_);
        urls_ = {};
        data_ = {};
        found_ = false;
    }

    bool add(quint16 port, const char* protocol, int leaseSeconds)
    {
        const QByteArray p = QByteArray::number(port);
        const QByteArray lease = QByteArray::number(leaseSeconds);
        int r = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, p.constData(), p.constData(), lan_,
                                    "Tavlo", protocol, nullptr, lease.constData());
        // Some routers lend mappings only for good; ours goes when we do.
        if (r == 725)
            r = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, p.constData(), p.constData(), lan_,
                                    "Tavlo", protocol, nullptr, "0");
        if (r != UPNPCOMMAND_SUCCESS)
            qInfo("The router did not forward %s port %u by UPnP: %s", protocol, unsigned(port), strupnperror(r));
        return r == UPNPCOMMAND_SUCCESS;
    }

    UPNPUrls urls_{};
    IGDdatas data_{};
    char lan_[64] = {};
    bool found_ = false;
    bool tcp_ = false, udp_ = false;
};

class NatPmp : public Protocol {
public:
    ~NatPmp() override
    {
        if (open_) closenatpmp(&natpmp_);
    }
    const char* name() const override { return "NAT-PMP"; }

    std::optional<QString> map(quint16 port, int lease, const std::atomic<bool>& stop) override
    {
        if (!open_) {
            if (initnatpmp(&natpmp_, 0, 0) != 0) return std::nullopt;
            open_ = true;
        }
        natpmpresp_t answer{};
        if (sendpublicaddressrequest(&natpmp_) < 0 || !await(&answer)) return std::nullopt;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, text, sizeof text);
        const std::optional<QString> address = usable(QString::fromLatin1(text));
        if (!address || stop) return std::nullopt;
        tcp_ = request(NATPMP_PROTOCOL_TCP, port, quint32(lease));
        if (!tcp_) return std::nullopt;
        udp_ = request(NATPMP_PROTOCOL_UDP, port, quint32(lease)) || udp_;
        return address;
    }

    void unmap(quint16 port) override
    {
        if (tcp_) request(NATPMP_PROTOCOL_TCP, port, 0);
        if (udp_) request(NATPMP_PROTOCOL_UDP, port, 0);
        tcp_ = udp_ = false;
    }

private:
    // A lifetime of 0 removes the mapping.
    bool request(int protocol, quint16 port, quint32 lifetime)
    {
        natpmpresp_t answer{};
        if (sendnewportmappingrequest(&natpmp_, protocol, port, port, lifetime) < 0 || !await(&answer)) return false;
        // A friend types the address alone, so another public port is no use.
        if (lifetime != 0 && answer.pnu.newportmapping.mappedpublicport != port) {
            sendnewportmappingrequest(&natpmp_, protocol, port, port, 0);
            natpmpresp_t ignored{};
            await(&ignored);
            return false;
        }
        return true;
    }

    // The library resends with growing pauses for a minute; we give the
    // router as long as the search for a UPnP one.
    bool await(natpmpresp_t* answer)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(PortMapper::DiscoveryMs);
        for (;;) {
            const int r = readnatpmpresponseorretry(&natpmp_, answer);
            if (r == 0) return true;
            if (r != NATPMP_TRYAGAIN) return false;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            timeval timeout{};
            getnatpmprequesttimeout(&natpmp_, &timeout);
            const long long wanted = static_cast<long long>(timeout.tv_sec) * 1000000 + timeout.tv_usec;
            const long long wait = std::max(0LL, std::min<long long>(wanted, left));
            timeout.tv_sec = time_t(wait / 1000000);
            timeout.tv_usec = suseconds_t(wait % 1000000);
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(natpmp_.s, &fds);
            select(natpmp_.s + 1, &fds, nullptr, nullptr, &timeout);
        }
    }

    natpmp_t natpmp_{};
    bool open_ = false;
    bool tcp_ = false, udp_ = false;
};

} // namespace

namespace {
// The threads still asking when the program ends: it waits for them, so that
// a mapping that was made is removed, but no longer than a router that has
// stopped answering deserves. Never destroyed, as a thread may finish after
// the program's last destructor.
struct Askers {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};
Askers& askers()
{
    static Askers* const all = new Askers;
    return *all;
}
constexpr int WaitAtExitSeconds = 10;
struct WaitAtExit {
    ~WaitAtExit()
    {
        Askers& a = askers();
        std::unique_lock<std::mutex> lock(a.mutex);
        if (!a.done.wait_for(lock, std::chrono::seconds(WaitAtExitSeconds), [&a] { return a.running == 0; }))
            qWarning("A router did not answer in %d s; the game port may stay forwarded until the lease runs out",
                     WaitAtExitSeconds);
    }
};
} // namespace

class PortMapper::Asker {
public:
    Asker(PortMapper* owner, quint16 port, int leaseSeconds) : owner_(owner), port_(port), leaseSeconds_(leaseSeconds)
    {
    }

    void run();
    // No more reports, and the thread removes the mapping and ends.
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            owner_ = nullptr;
        }
        wake_.notify_all();
    }

private:
    // Waits for a stop or for the time to pass; true when stopped.
    bool stopWithin(int seconds)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_.load(); });
    }
    // Emitted on the owner's thread, and not at all once it has let go:
    // the owner is alive while it is posted to, and Qt drops what is posted
    // to an object that goes before it is delivered.
    void announce(const std::optional<QString>& address)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!owner_) return;
        PortMapper* owner = owner_;
        QMetaObject::invokeMethod(
            owner,
            [owner, address] {
                if (address)
                    emit owner->mapped(*address);
                else
                    emit owner->unmapped();
            },
            Qt::QueuedConnection);
    }

    PortMapper* owner_; // under mutex_
    const quint16 port_;
    const int leaseSeconds_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

PortMapper::PortMapper(quint16 port, int leaseSeconds, QObject* parent)
    : QObject(parent), port_(port), asker_(std::make_shared<Asker>(this, port, leaseSeconds))
{
    // Made with the first mapper, so that at the program's end it waits
    // before the statics made earlier, which a thread may still use, go.
    static const WaitAtExit waitAtExit;
    {
        const std::lock_guard<std::mutex> lock(askers().mutex);
        ++askers().running;
    }
    std::thread([asker = asker_] {
        asker->run();
        Askers& a = askers();
        {
            const std::lock_guard<std::mutex> lock(a.mutex);
            --a.running;
        }
        a.done.notify_all();
    }).detach();
}

PortMapper::~PortMapper() { release(); }

void PortMapper::release() { asker_->stop(); }

void PortMapper::Asker::run()
{
    std::vector<std::unique_ptr<Protocol>> protocols;
    protocols.push_back(std::make_unique<Upnp>());
    protocols.push_back(std::make_unique<NatPmp>());
    Protocol* used = nullptr;
    std::optional<QString> address;
    for (const std::unique_ptr<Protocol>& p : protocols) {
        if (stop_) break;
        address = p->map(port_, leaseSeconds_, stop_);
        if (address) {
            used = p.get();
            qInfo("The router forwards TCP and UDP port %u to this computer by %s, reached from the internet at %s",
                  unsigned(port_), p->name(), qPrintable(*address));
            break;
        }
    }
    announce(address);
    if (!used) return;
    // Renewed halfway through the lease; a router that did not answer is
    // asked again soon, and once the lease has run out the window says that
    // the port is closed until the router takes it again.
    using Clock = std::chrono::steady_clock;
    const int renewAfter = std::max(1, leaseSeconds_ / 2), retryAfter = std::max(1, leaseSeconds_ / 8);
    Clock::time_point lent = Clock::now();
    std::optional<QString> shown = address;
    int wait = renewAfter;
    while (!stopWithin(wait)) {
        const std::optional<QString> renewed = used->map(port_, leaseSeconds_, stop_);
        if (renewed) lent = Clock::now();
        const bool lapsed = Clock::now() - lent >= std::chrono::seconds(leaseSeconds_);
        if (!renewed)
            qInfo("The router did not renew the mapping of port %u; asking again in %d s", unsigned(port_), retryAfter);
        if (renewed ? renewed != shown : lapsed && shown) announce(shown = renewed);
        wait = renewed ? renewAfter : retryAfter;
    }
    used->unmap(port_);
}

bool PortMapper::offOnCommandLine(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--no-port-mapping"));
}

bool PortMapper::reachableFromInternet(const QString& address)
{
    const QHostAddress a(address);
    if (a.isNull() || a.protocol() != QAbstractSocket::IPv4Protocol) return false;
    // This network, the private ranges, the providers' shared range,
    // loopback, link-local, and multicast with what lies above it.
    static const char* const unreachable[] = {"0.0.0.0/8",      "10.0.0.0/8",    "100.64.0.0/10",  "127.0.0.0/8",
                                              "169.254.0.0/16", "172.16.0.0/12", "192.168.0.0/16", "224.0.0.0/3"};
    return std::none_of(std::begin(unreachable), std::end(unreachable), [&a](const char* range) {
        return a.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(range)));
    });
}
