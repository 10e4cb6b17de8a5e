#!/usr/bin/env bash
# Runs a test binary on a desktop of its own: a session bus, a virtual X
# server with openbox (which keeps the windows' attention state; see
# moves/with_openbox.sh) and a real notification service, dunst. Exits 77,
# counted as skipped, where one of them is not installed.
#
#   desktop.sh TEST-BINARY [ARGS...]
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")

for tool in Xvfb xmessage xdotool dbus-run-session dbus-monitor dbus-send openbox dunst xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: the notices on a real desktop did not run: $tool is not installed"; exit 77; }
done

if [ -z "${TAVLO_DESKTOP_STAGE:-}" ]; then
    export TAVLO_DESKTOP_STAGE=inside
    exec dbus-run-session -- "$here/../ui/moves/with_openbox.sh" "$0" "$@"
fi

. "$here/../shellkit.sh"
export HOME="$work" XDG_CONFIG_HOME="$work/config"
dunst > "$work/dunst.log" 2>&1 &
pids+=($!)
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true
}
within 10 owned || { cat "$work/dunst.log"; echo "FAIL: dunst did not take the notification service"; exit 1; }

export TAVLO_DESKTOP=1
"$@"
