#!/usr/bin/env bash
# Reads the real program through AT-SPI, as a screen reader does: a private
# network (the game port is fixed), an X server of its own, a session bus
# with the accessibility bus on it, and the Python AT-SPI client from Debian.
#
#   atspi_check.sh PATH-TO-tavlo
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tavlo=$(readlink -f "${1:?usage: atspi_check.sh PATH-TO-tavlo}")
. "$here/../../shellkit.sh"
# Port 2948 of our own: other copies on this machine cannot get in the way.
in_own_network "$0" "$@"
start_x 1280x1024x24
unset QT_QPA_PLATFORM
export HOME="$work" XDG_CONFIG_HOME="$work/config"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
export QT_LOGGING_RULES="qt.multimedia*=false"
dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$tavlo"
