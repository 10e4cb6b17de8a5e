#!/usr/bin/env bash
# The player's ground: a desktop session of its own for one command.
#
#   session.sh COMMAND [ARGS...]
#
# Starts, each private to this run (nothing of the machine's own desktop,
# sound server or bus is used or disturbed):
#   - an X server (Xvfb, 1920x1080x24, on the first free display number),
#   - a window manager (openbox) on it,
#   - a session D-Bus (dbus-daemon),
#   - a PulseAudio server whose only output is the null sink "tavlo_null";
#     its monitor "tavlo_null.monitor" records what was played,
# exports DISPLAY, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER, XDG_RUNTIME_DIR,
# QT_QPA_PLATFORM=xcb and TAVLO_DESKTOP_SINK=tavlo_null, runs COMMAND there,
# tears everything down again and exits with COMMAND's status (1 when the
# ground could not be set up).
#
# TAVLO_DESKTOP_SIZE overrides the screen (e.g. 1024x768x24).
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: session.sh COMMAND [ARGS...]" >&2; exit 2; }

for p in Xvfb openbox dbus-daemon pulseaudio xprop; do
    command -v "$p" >/dev/null || { echo "session.sh: $p is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-desktop.XXXXXX")
chmod 700 "$dir"
mkdir -p "$dir/run" "$dir/home" "$dir/pulse"
chmod 700 "$dir/run"
pids=()
teardown() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null; done
    rm -rf "$dir"
}
trap teardown EXIT
trap 'exit 143' TERM INT

fail() {
    echo "session.sh: $*" >&2
    [ -s "$dir/log" ] && tail -n 20 "$dir/log" >&2
    exit 1
}

# Runs "$@" until it succeeds, for at most $1 seconds.
within() {
    local until=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $until ] && return 1
        sleep 0.05 # a poll interval, not a wait for something to happen
    done
}

# The X server picks a free display itself and says which.
Xvfb -displayfd 3 -screen 0 "${TAVLO_DESKTOP_SIZE:-1920x1080x24}" -nolisten tcp 3>"$dir/display" >>"$dir/log" 2>&1 &
pids+=($!)
within 20 test -s "$dir/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$dir/display")"
within 20 xprop -root || fail "the X server on $DISPLAY does not answer"

export XDG_RUNTIME_DIR="$dir/run"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/run/bus" >>"$dir/log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus"
within 20 test -S "$dir/run/bus" || fail "dbus-daemon did not start"

openbox --sm-disable >>"$dir/log" 2>&1 &
pids+=($!)
# A window manager that has taken over announces itself on the root window.
within 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

socket="$dir/pulse/native"
HOME="$dir/home" PULSE_RUNTIME_PATH="$dir/pulse/run" PULSE_STATE_PATH="$dir/pulse/state" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=tavlo_null" >>"$dir/log" 2>&1 &
pids+=($!)
within 20 test -S "$socket" || fail "pulseaudio did not start"
export PULSE_SERVER="unix:$socket"
export TAVLO_DESKTOP_SINK=tavlo_null
export QT_QPA_PLATFORM=xcb

"$@"
exit $?
