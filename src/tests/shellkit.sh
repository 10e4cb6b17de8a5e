# What the shell-driven tests share, sourced by them: a scratch folder
# $work and the list $pids of background processes, both cleaned up when the
# script exits, however it exits (a signal included). $work lies in TMPDIR,
# which the suite sets to a folder of each test's own, and the runtime folder
# (XDG_RUNTIME_DIR: Qt's, the session bus's) is in $work, so two runs at once
# never meet in a shared folder.
# Sockets (the session bus's, the sound server's) live in $work, and a
# socket's path holds 107 bytes at most: where TMPDIR's own path is long,
# $work is made in /tmp instead.
base=${TMPDIR:-/tmp}
[ ${#base} -gt 48 ] && base=/tmp
work=$(mktemp -d "$base/tavlo-test.XXXXXX")
chmod 700 "$work"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
pids=()
exits=() # commands run on the way out, before the processes end
on_exit() { exits+=("$*"); }
cleanup() {
    local i
    for ((i = ${#exits[@]} - 1; i >= 0; i--)); do eval "${exits[i]}"; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

step() { echo "-- $*"; }

# Runs "$@" until it succeeds, for at most $1 seconds.
within() {
    local seconds=$1
    shift
    local until=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $until ] && return 1
        sleep 0.05 # a poll interval, not a wait for something to happen
    done
}

# xdotool, bounded: its --sync waits for ever where the window never gets
# there, and on a slow, shared core a search has been seen to hang while a
# window was being made. A step that does not happen then fails at the
# check after it (or is asked again by within) instead of hanging the test.
xdo() { timeout 10 xdotool "$@"; }

# A test that cannot run here says what did not run and why, and exits 77,
# which CTest counts as skipped (SKIP_RETURN_CODE), never as passed.
skip() {
    echo "SKIP: $*"
    exit 77
}

# Runs this script again inside a network namespace of its own with only a
# loopback, so that a fixed port (the game's 2948) is this run's alone and
# nothing reaches the machine's own network. Call it first, with the
# script's own arguments: in_own_network "$0" "$@". Where no namespace can
# be made the test is skipped, or with TAVLO_NETWORK_OPTIONAL=1 (for a test
# that listens on no fixed port) runs on the machine's network, saying so.
in_own_network() {
    [ -n "${TAVLO_OWN_NETWORK:-}" ] && return 0
    local what=$1
    shift
    local how=()
    if unshare -n true 2>/dev/null; then
        how=(unshare -n)
    elif unshare -rn true 2>/dev/null; then
        how=(unshare -rn)
    elif [ -n "${TAVLO_NETWORK_OPTIONAL:-}" ]; then
        echo "NOTE: no network namespace could be made; running on the machine's own network"
        return 0
    else
        skip "$(basename "$what") did not run: it needs a network namespace of its own for the fixed game port" \
            "(root or unprivileged user namespaces), and none could be made here"
    fi
    export TAVLO_OWN_NETWORK=1
    rm -rf "$work"
    trap - EXIT
    exec "${how[@]}" sh -c 'ip link set lo up && exec "$0" "$@"' "$what" "$@"
}

# For a test that makes two network namespaces (testkit::TwoNetworks): skips
# it, saying what did not run, where none can be made (it needs root);
# otherwise exports TAVLO_NETNS_TAG, the tag of this run they are named
# after, and removes them on the way out, however the test ends.
#   two_networks "WHAT DID NOT RUN"
two_networks() {
    local tag=$$
    if ! ip netns add "tavlo-p$tag" 2>/dev/null; then
        skip "$1 did not run: making network namespaces needs root (ip netns add failed)"
    fi
    ip netns del "tavlo-p$tag"
    export TAVLO_NETNS_TAG=$tag
    on_exit "ip netns del tavlo-g$tag 2>/dev/null; ip netns del tavlo-h$tag 2>/dev/null"
}

# Starts an X server of this run's own and exports DISPLAY. The server picks
# a free display number itself and writes it once it accepts connections.
# It listens on the abstract socket alone, which belongs to the network
# namespace the run is in: the socket files in /tmp/.X11-unix are shared by
# every namespace, and a server in another one could take or remove ours.
#   start_x [WIDTHxHEIGHTxDEPTH]
start_x() {
    # -noreset: by default the server starts afresh whenever its last client
    # leaves, and refuses whoever connects meanwhile; a program started right
    # after a check with xprop could then find no display.
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -nolisten unix -noreset 3>"$work/display" \
        >>"$work/xvfb.log" 2>&1 &
    pids+=($!)
    if ! within 20 test -s "$work/display"; then
        cat "$work/xvfb.log"
        echo "FAIL: Xvfb did not start"
        exit 1
    fi
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    if ! within 20 timeout 5 xprop -root; then
        cat "$work/xvfb.log"
        echo "FAIL: the X server on $DISPLAY does not answer"
        exit 1
    fi
}

# Says whether this run's X server still answers, with its log: for a test's
# failure message where a program could not reach it.
x_state() {
    if timeout 5 xprop -root > /dev/null 2>&1; then
        echo "(the X server on $DISPLAY answers)"
    else
        echo "(the X server on $DISPLAY does not answer; its log:)"
        tail -n 20 "$work/xvfb.log"
    fi
}

# Starts openbox on DISPLAY and returns once it does what the tests need of
# it: a probe window is activated through it and Alt+F4 pressed, again until
# the probe has closed. (The property a window manager sets on taking the
# screen comes before it has grabbed its keys.)
start_openbox() {
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    pids+=($!)
    xmessage -name tavlo-probe "window manager probe" >>"$work/openbox.log" 2>&1 &
    local probe=$!
    pids+=("$probe")
    closed() {
        local w
        w=$(xdo search --classname '^tavlo-probe$' | head -n1)
        [ -n "$w" ] && xdo windowactivate "$w" key alt+F4
        sleep 0.1 # a poll interval: asked again until the probe is gone
        ! kill -0 "$probe" 2>/dev/null
    }
    if ! within 30 closed; then
        cat "$work/openbox.log"
        echo "FAIL: openbox did not close a window on Alt+F4 within 30 s"
        exit 1
    fi
}
