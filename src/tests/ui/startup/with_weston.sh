#!/usr/bin/env bash
# Runs a command as a Wayland client of a compositor of its own: weston with
# its headless back end (no screen, no input devices), in a private runtime
# folder, so that nothing of the machine's own desktop is used.
#
#   with_weston.sh COMMAND [ARGS...]
#
# Exits 77 (the test is skipped) when weston or Qt's Wayland platform is not
# installed or weston does not start; else with COMMAND's status.
set -uo pipefail
. "$(dirname "$0")/../../shellkit.sh"

skip() {
    echo "SKIP: $* (scripts/install-deps.sh installs weston and qt6-wayland)"
    exit 77
}
command -v weston > /dev/null || skip "weston is not installed"
qtplugins=$(dpkg-query -L qt6-wayland 2>/dev/null | grep -c 'platforms/libqwayland')
[ "$qtplugins" -gt 0 ] || skip "Qt's Wayland platform (qt6-wayland) is not installed"

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tavlo-wayland
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
    > "$work/weston.log" 2>&1 &
pids+=($!)
if ! within 20 test -S "$XDG_RUNTIME_DIR/$socket"; then
    tail -n 20 "$work/weston.log"
    skip "weston did not start"
fi

export WAYLAND_DISPLAY=$socket
export QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
