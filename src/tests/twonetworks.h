#pragma once
// Two network namespaces joined by a veth pair, for the tests that need a
// real network between a host and a guest: one that can be taken down, and
// broadcasts that reach no one else. They need root. Their names carry the
// tag of the run (TAVLO_NETNS_TAG, else this process's id), so that the
// script that wraps the test (shellkit.sh's two_networks) can remove them
// however the test ends.

#include <QString>
#include <QStringList>

namespace testkit {

// Runs a command, true when it succeeded.
bool run(const QString& program, const QStringList& args);

class TwoNetworks {
public:
    TwoNetworks() = default;
    ~TwoNetworks();
    TwoNetworks(const TwoNetworks&) = delete;
    TwoNetworks& operator=(const TwoNetworks&) = delete;

    // Makes both, the guest at <net>.1 and the host at <net>.2 (a /24),
    // loopback and link up; false when they cannot be made here.
    bool make(const QString& net);
    // Whether a namespace was made (so that a false make() failed half-way).
    bool made() const { return made_; }
    // The link, taken down or brought up at the host's end.
    bool setLink(bool up) const;
    // A command to run inside one of them (its arguments follow).
    static QStringList inside(const QString& ns)
    {
        return {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), ns};
    }

    QString guestNs, hostNs, guestIf, hostIf, guestAddress, hostAddress;

private:
    bool made_ = false;
};

} // namespace testkit
