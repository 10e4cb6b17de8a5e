#!/usr/bin/env bash
# The player's ground: a desktop session of its own for one command.
#
#   session.sh COMMAND [ARGS...]
#
# Starts, each private to this run (nothing of the machine's own desktop,
# sound server or bus is used or disturbed):
#   - an X server (Xvfb, 1920x1080x24, on a display number it picks itself),
#   - a window manager (openbox) on it, ready once it closes a probe window,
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

for p in Xvfb openbox dbus-daemon pulseaudio xdotool xmessage; do
    command -v "$p" >/dev/null || { echo "session.sh: $p is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

. "$(dirname "$(readlink -f "$0")")/../shellkit.sh"
# A network of its own (where one can be made): the X server's socket is
# then in a namespace no other run's programs look in.
TAVLO_NETWORK_OPTIONAL=1 in_own_network "$0" "$@"
mkdir -p "$work/home" "$work/pulse"
fail() {
    echo "session.sh: $*" >&2
    tail -n 20 "$work"/*.log >&2 2>/dev/null
    exit 1
}

start_x "${TAVLO_DESKTOP_SIZE:-1920x1080x24}"

dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" >>"$work/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
within 20 test -S "$XDG_RUNTIME_DIR/bus" || fail "dbus-daemon did not start"

start_openbox

socket="$work/pulse/native"
HOME="$work/home" PULSE_RUNTIME_PATH="$work/pulse/run" PULSE_STATE_PATH="$work/pulse/state" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=tavlo_null" >>"$work/pulse.log" 2>&1 &
pids+=($!)
within 20 test -S "$socket" || fail "pulseaudio did not start"
export PULSE_SERVER="unix:$socket"
export TAVLO_DESKTOP_SINK=tavlo_null
export QT_QPA_PLATFORM=xcb

"$@"
exit $?
