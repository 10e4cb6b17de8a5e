#!/usr/bin/env bash
# Reads the real program through AT-SPI, as a screen reader does: a private
# network (the game port is fixed), a virtual X server, a session bus with
# the accessibility bus on it, and the Python AT-SPI client from Debian.
#
#   atspi_check.sh PATH-TO-tavlo
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tavlo=$(readlink -f "${1:?usage: atspi_check.sh PATH-TO-tavlo}")

if [ -z "${TAVLO_ATSPI_NETNS:-}" ]; then
    export TAVLO_ATSPI_NETNS=1
    # Port 2948 of our own: other copies on this machine cannot get in the way.
    if unshare -n true 2>/dev/null; then
        exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
    fi
fi
if [ -z "${TAVLO_ATSPI_SESSION:-}" ]; then
    export TAVLO_ATSPI_SESSION=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
export QT_LOGGING_RULES="qt.multimedia*=false"
exec /usr/bin/python3 "$here/atspi_check.py" "$tavlo"
