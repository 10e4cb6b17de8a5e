#!/usr/bin/env bash
# Runs a test binary on a desktop of its own: a virtual X server, a session
# bus, a window manager (openbox, which keeps the windows' attention state)
# and a real notification service (dunst). Exits 77, counted as skipped,
# where one of them is not installed.
#
#   desktop.sh TEST-BINARY [ARGS...]
set -uo pipefail

for tool in xvfb-run dbus-run-session dbus-monitor dbus-send openbox dunst xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${TAVLO_DESKTOP_STAGE:-}" ]; then
    export TAVLO_DESKTOP_STAGE=x
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ "$TAVLO_DESKTOP_STAGE" = x ]; then
    export TAVLO_DESKTOP_STAGE=bus
    exec dbus-run-session -- "$0" "$@"
fi

unset QT_QPA_PLATFORM
. "$(dirname "$(readlink -f "$0")")/../shellkit.sh"

export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
openbox --sm-disable > "$work/openbox.log" 2>&1 &
pids+=($!)
dunst > "$work/dunst.log" 2>&1 &
pids+=($!)
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true
}
for _ in $(seq 100); do owned && break; sleep 0.1; done # a poll for the service, bounded to 10 s
owned || { cat "$work/dunst.log"; echo "FAIL: dunst did not take the notification service"; exit 1; }

export TAVLO_DESKTOP=1
"$@"
