#!/usr/bin/env bash
# A host behind a real home router (miniupnpd, UPnP-IGD and NAT-PMP) and a
# guest on the internet side of it, in three network namespaces of this run:
#
#   LAN 192.168.7.2 ── 192.168.7.1 router 11.0.0.1 ── 11.0.0.9 WAN
#
# First no router answers, and the waiting host says so. Then miniupnpd
# runs, once answering by UPnP-IGD and once by NAT-PMP alone: the waiting
# host names the router's WAN address and renews its short lease (and says
# when a router that started afresh forgot it, until it has it again), the guest
# plays it through that address once the first lease has run out, and once
# the game is over (the host quits, or the guest leaves) the router forwards
# nothing. Beside the first host, two that were told not to ask (the
# command-line flag, the setting) ask nothing and say nothing of a router.
# (miniupnpd takes no reserved or documentation range as its external
# address, hence 11.0.0.0/24, which no packet leaves.)
#
#   port_mapping.sh PATH-TO-net_peercopy
# Needs root (namespaces, nftables) and is skipped otherwise.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/../shellkit.sh"
peercopy=$1
port=2948

[ "$(id -u)" -eq 0 ] || skip "the port mapping test did not run: its router and networks need root"
for tool in miniupnpd upnpc nft ip; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"
        exit 1
    fi
done
tag=$$
lan=tavlo-lan$tag router=tavlo-rt$tag wan=tavlo-wan$tag
ip netns add "$lan" 2>/dev/null || skip "the port mapping test did not run: no network namespace could be made"
on_exit "ip netns del $lan 2>/dev/null; ip netns del $router 2>/dev/null; ip netns del $wan 2>/dev/null"
ip netns add "$router" && ip netns add "$wan" || skip "the port mapping test did not run: no network namespace could be made"

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out "$work"/*.err "$work"/miniupnpd.log; do
        [ -e "$f" ] && { echo "--- $(basename "$f")"; tail -n 30 "$f"; }
    done
    exit 1
}

in_ns() {
    local ns=$1
    shift
    ip netns exec "$ns" "$@"
}

step "three networks and a router between them"
set -e
ip -n "$router" link add lan0 type veth peer name eth0 netns "$lan"
ip -n "$router" link add wan0 type veth peer name eth0 netns "$wan"
for ns in "$lan" "$router" "$wan"; do ip -n "$ns" link set lo up; done
ip -n "$lan" addr add 192.168.7.2/24 dev eth0
ip -n "$lan" link set eth0 up
ip -n "$lan" route add default via 192.168.7.1
ip -n "$router" addr add 192.168.7.1/24 dev lan0
ip -n "$router" addr add 11.0.0.1/24 dev wan0
ip -n "$router" link set lan0 up
ip -n "$router" link set wan0 up
ip -n "$wan" addr add 11.0.0.9/24 dev eth0
ip -n "$wan" link set eth0 up
in_ns "$router" sysctl -qw net.ipv4.ip_forward=1
# The chains miniupnpd fills (its own set-up script does not run on Debian 12).
in_ns "$router" nft -f - <<'EOF'
table inet filter {
  chain forward { type filter hook forward priority 0; policy drop;
    ct state established,related accept; iifname "lan0" accept; jump miniupnpd; }
  chain miniupnpd { }
  chain prerouting { type nat hook prerouting priority -100; jump prerouting_miniupnpd; }
  chain postrouting { type nat hook postrouting priority 100; jump postrouting_miniupnpd;
    oifname "wan0" masquerade; }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
EOF
set +e

# Each Tavlo copy is a peercopy process in its namespace, fed one command a
# line through a pipe of its own; its answers are the lines of $work/NAME.out.
export TAVLO_OWN_NETWORK=1 # they ask the router of this test alone
declare -A feed pid_of
# start_copy NAME NAMESPACE [ARGUMENT...]
start_copy() {
    local name=$1 ns=$2 fd
    shift 2
    mkfifo "$work/$name.in"
    # Started as itself (no shell function between), so that $! is the copy.
    ip netns exec "$ns" "$peercopy" "$@" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=($!)
    pid_of[$name]=$!
    exec {fd}>"$work/$name.in"
    feed[$name]=$fd
}
lines() { wc -l <"$work/$1.out"; }
more_than() { [ "$(lines "$1")" -gt "$2" ]; }
# ask NAME COMMAND...: its answer in $reply.
ask() {
    local name=$1 before
    shift
    before=$(lines "$name")
    echo "$*" >&"${feed[$name]}"
    within 60 more_than "$name" "$before" || fail "$name did not answer \"$*\""
    reply=$(sed -n "$((before + 1))p" "$work/$name.out")
}
# until_answer SECONDS NAME COMMAND PATTERN: asks again until the answer
# matches (a glob); false if it never did.
until_answer() {
    local until=$((SECONDS + $1)) name=$2 command=$3 pattern=$4
    for ((;;)); do
        ask "$name" "$command"
        # shellcheck disable=SC2053
        [[ $reply == $pattern ]] && return 0
        [ $SECONDS -ge $until ] && return 1
        sleep 0.1 # a poll interval, not a wait for something to happen
    done
}
quit_copy() {
    local name=$1
    ask "$name" quit
    [ "$reply" = "quit ok" ] || fail "$name: $reply"
    within 30 eval "! kill -0 ${pid_of[$name]}" || fail "$name did not end after quit"
    # Ended well: a sanitizer's finding, or a crash on the way out, counts.
    wait "${pid_of[$name]}" || fail "$name ended with status $?"
}
started() { grep -q '^ready$' "$work/$1.out"; }
# host_copy NAME PORT [ARGUMENT...]: a copy in the LAN
# that waits for a guest on PORT.
host_copy() {
    local name=$1 on=$2
    shift 2
    start_copy "$name" "$lan" "$@"
    within 60 started "$name" || fail "$name did not start"
    ask "$name" "lease $lease"
    ask "$name" "host $on Hank"
    [ "$reply" = "host $on" ] || fail "$name does not listen on $on: $reply"
}
# The router lends the mapping for this long: the host must renew it for a
# guest to come in later.
lease=4
# What the router holds: its rules, and how often the host asked for PORT.
forwards() { in_ns "$router" nft list ruleset | grep -q "dport $1 "; }
asked_for() {
    grep -Ec "(AddPortMapping: ext port $1 to .* protocol TCP|NAT-PMP port mapping request : $1->.* tcp lifetime=[1-9])" \
        "$work/miniupnpd.log"
}
# renewed PORT SINCE: asked again, and the first lease (from SINCE) is over.
renewed() { [ "$(asked_for "$1")" -ge 2 ] && [ $SECONDS -gt $(($2 + lease)) ]; }

step "a host with no router to ask"
host_copy alone $port
until_answer 60 alone internet "internet [^-]*" || fail "the first host never said whether a router forwards its port"
expected="internet No router opened port $port; a friend outside your network needs it forwarded"
[ "$reply" = "$expected" ] || fail "without a router the host says \"$reply\""
quit_copy alone

# start_router ENABLE_UPNP: miniupnpd on $work/miniupnpd.conf, its pid in
# $daemon, once it listens.
start_router() {
    local upnp=$1
    ip netns exec "$router" miniupnpd -d -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" \
        >>"$work/miniupnpd.log" 2>&1 &
    daemon=$!
    pids+=("$daemon")
    router_up() {
        in_ns "$router" ss -Hlun 'sport = :5351' | grep -q . &&
            { [ "$upnp" = no ] || in_ns "$router" ss -Hlun 'sport = :1900' | grep -q .; }
    }
    within 30 router_up || fail "miniupnpd does not listen"
}

# play VIA ENABLE_UPNP: a router that answers by NAT-PMP, and by UPnP-IGD
# too where asked; the host behind it is played from the internet. Through
# UPnP the host quits, through NAT-PMP the guest leaves.
play() {
    local via=$1 upnp=$2 listing proto since other daemon
    step "a router that answers by $via"
    printf '%s\n' ext_ifname=wan0 listening_ip=lan0 "enable_upnp=$upnp" enable_natpmp=yes secure_mode=yes \
        "allow 1024-65535 192.168.7.0/24 1024-65535" "deny 0-65535 0.0.0.0/0 0-65535" >"$work/miniupnpd.conf"
    : >"$work/miniupnpd.log"
    start_router "$upnp"

    if [ "$upnp" = yes ]; then
        step "two hosts told not to ask the router"
        host_copy flagged $((port + 1)) --no-port-mapping
        printf '[network]\nmapPort=false\n' >"$work/off.conf"
        host_copy unset $((port + 2)) --settings "$work/off.conf"
    fi

    step "the host names the router's address"
    host_copy host $port
    since=$SECONDS
    until_answer 60 host internet "internet [^-]*" || fail "the host never said whether a router forwards its port"
    [ "$reply" = "internet From the internet: 11.0.0.1" ] || fail "behind the router the host says \"$reply\""
    # miniupnpd names the protocol by its number in the IP header: 6 TCP, 17 UDP.
    for proto in 0x6 0x11; do
        in_ns "$router" nft list chain inet filter prerouting_miniupnpd |
            grep -q "@nh,72,8 $proto th dport $port dnat ip to 192.168.7.2:$port" ||
            fail "the router forwards no $port of protocol $proto to the host:
$(in_ns "$router" nft list ruleset)"
    done
    if [ "$upnp" = yes ]; then
        # What the router itself says it lends, and for how long.
        listing=$(in_ns "$lan" upnpc -l 2>&1)
        for proto in TCP UDP; do
            echo "$listing" | grep -Eq "^ *[0-9]+ $proto +$port->192\.168\.7\.2:$port +'Tavlo' '' [1-$lease]$" ||
                fail "the router lists no $proto mapping of $port to the host leased for $lease s:
$listing"
        done
        # The two beside it, which had as long to ask as it had, asked nothing.
        for other in flagged unset; do
            ask $other internet
            [ "$reply" = "internet -" ] || fail "the $other host speaks of a router: $reply"
        done
        for other in $((port + 1)) $((port + 2)); do
            if [ "$(asked_for $other)" -ne 0 ] || forwards $other; then
                fail "a host told not to ask had $other forwarded:
$(cat "$work/miniupnpd.log")"
            fi
        done
        quit_copy flagged
        quit_copy unset
    fi

    step "the host renews its lease"
    within $((4 * lease + 30)) renewed $port $since || fail "the host did not renew its lease of $lease s:
$(grep -E "AddPortMapping|NAT-PMP port mapping" "$work/miniupnpd.log")"
    forwards $port || fail "the router forgot the mapping after the first lease"

    if [ "$upnp" = yes ]; then
        step "the router starts afresh: the host says the port is closed, then has it forwarded again"
        kill "$daemon"
        wait "$daemon"
        # What a router that was switched off and on has forgotten.
        for chain in miniupnpd prerouting_miniupnpd postrouting_miniupnpd; do
            in_ns "$router" nft flush chain inet filter $chain
        done
        until_answer $((4 * lease + 30)) host internet "internet No router opened port $port;*" ||
            fail "the host did not say that the port is closed once its lease was over: $reply"
        # miniupnpd listens on another HTTP port now: the host finds it afresh.
        start_router yes
        until_answer $((4 * lease + 30)) host internet "internet From the internet: 11.0.0.1" ||
            fail "the host did not have the port forwarded again: $reply"
        within 30 forwards $port || fail "the router does not forward $port again"
    fi

    step "a guest on the internet plays it"
    start_copy guest "$wan"
    within 60 started guest || fail "the guest did not start"
    ask guest "join $port 11.0.0.1 Gus"
    [ "$reply" = "join ok" ] || fail "guest: $reply"
    until_answer 60 host opnick "opnick Gus" || fail "the host never heard the guest's nickname: $reply"
    until_answer 60 guest opnick "opnick Hank" || fail "the guest never heard the host's nickname: $reply"
    # The guest asked the host's UDP port how it sends, through the router.
    ask guest mode
    [ "$reply" = "mode framed" ] || fail "the guest's question on UDP $port went unanswered: $reply"
    ask guest "say hello from outside"
    until_answer 60 host log "*hello from outside*" || fail "the guest's line never reached the host: $reply"
    ask host "say and hello from inside"
    until_answer 60 guest log "*hello from inside*" || fail "the host's line never reached the guest: $reply"

    if [ "$upnp" = yes ]; then
        step "the host quits and the router forwards nothing"
        quit_copy host
        forwards $port && fail "the router still forwards $port:
$(in_ns "$router" nft list ruleset)"
        listing=$(in_ns "$lan" upnpc -l 2>&1)
        echo "$listing" | grep -q "ExternalIPAddress = 11.0.0.1" || fail "upnpc did not reach the router:
$listing"
        echo "$listing" | grep -q -- "->192.168.7.2:" && fail "the router still lists a mapping:
$listing"
        quit_copy guest
    else
        step "the guest leaves: the game is over, and the router forwards nothing to the host still running"
        quit_copy guest
        # Sooner than the lease would take it away.
        within $((lease / 2)) eval "! forwards $port" || fail "the router still forwards $port after the game:
$(in_ns "$router" nft list ruleset)"
        kill -0 "${pid_of[host]}" || fail "the host ended with the game"
        quit_copy host
    fi
    kill "$daemon"
    wait "$daemon"
    rm -f "$work"/host.* "$work"/guest.* "$work"/flagged.* "$work"/unset.*
}
play UPnP-IGD yes
play NAT-PMP no
echo "PASS"
