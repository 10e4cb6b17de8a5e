/*
 * Builds and removes a small virtual network by running the ip command step by step, giving up at
 * the first step that fails. setLink() needs a make() that succeeded, while the destructor acts
 * once the first namespace exists.
 */
#include "twonetworks.h"

#include <QCoreApplication>
#include <QProcess>

#include <array>

#include <unistd.h>

namespace testkit {

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    // False covers a program that did not start, crashed, returned nonzero or was still running
    // after 10 seconds.
    if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    qWarning("\"%s %s\" failed (%s, exit code %d)", qPrintable(program), qPrintable(args.join(' ')),
             qPrintable(p.errorString()), p.exitCode());
    return false;
}

TwoNetworks::~TwoNetworks()
{
    if (!made_) return;
    run("ip", {"netns", "del", guestNs});
    run("ip", {"netns", "del", hostNs});
}

bool TwoNetworks::make(const QString& net)
{
    const QString tag = qEnvironmentVariableIsSet("TAVLO_NETNS_TAG")
                            ? qEnvironmentVariable("TAVLO_NETNS_TAG")
                            : QString::number(QCoreApplication::applicationPid());
    guestNs = "tavlo-g" + tag;
    hostNs = "tavlo-h" + tag;
    // Linux allows 15 characters in an interface name, which leaves 12 for the tag.
    guestIf = "tvg" + tag;
    hostIf = "tvh" + tag;
    guestAddress = net + ".1";
    hostAddress = net + ".2";
    if (geteuid() != 0 || !run("ip", {"netns", "add", guestNs})) return false;
    // Set before the remaining steps, so the destructor also deletes namespaces when one of those
    // fails.
    made_ = true;
    if (!run("ip", {"netns", "add", hostNs}) ||
        !run("ip", {"link", "add", guestIf, "type", "veth", "peer", "name", hostIf}) ||
        !run("ip", {"link", "set", guestIf, "netns", guestNs}) || !run("ip", {"link", "set", hostIf, "netns", hostNs}))
        return false;
    const std::array<std::array<QString, 3>, 2> sides = {
        {{guestNs, guestIf, guestAddress + "/24"}, {hostNs, hostIf, hostAddress + "/24"}}};
    // The accept_dad setting must precede bringing the device up, because detection starts then.
    for (const auto& [ns, dev, addr] : sides) {
        // Link-local addresses usable at once, not after duplicate detection.
        if (!run("ip", {"netns", "exec", ns, "sysctl", "-qw", "net.ipv6.conf." + dev + ".accept_dad=0"}) ||
            !run("ip", {"-n", ns, "addr", "add", addr, "broadcast", "+", "dev", dev}) ||
            !run("ip", {"-n", ns, "link", "set", "lo", "up"}) || !run("ip", {"-n", ns, "link", "set", dev, "up"}))
            return false;
    }
    return true;
}

bool TwoNetworks::setLink(bool up) const
{
    // Taking down one end of a veth pair also costs the other its carrier.
    return run("ip", {"-n", hostNs, "link", "set", hostIf, up ? "up" : "down"});
}

} // namespace testkit
