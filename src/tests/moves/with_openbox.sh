#!/usr/bin/env bash
# Runs a test program on a virtual X server with the openbox window manager,
# so that a window gets a real title bar, close key and focus handling.
#
#   with_openbox.sh PROGRAM [ARGS...]
set -uo pipefail

if [ -z "${TAVLO_OPENBOX_XVFB:-}" ]; then
    export TAVLO_OPENBOX_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v openbox > /dev/null || { echo "FAIL: openbox is not installed"; exit 1; }

openbox --sm-disable > /dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; wait $wm 2>/dev/null' EXIT
# The window manager has taken the screen once it names itself on the root.
until=$((SECONDS + 10))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -ge $until ] && { echo "FAIL: openbox did not start"; exit 1; }
    sleep 0.05 # a poll interval, not a wait for something to happen
done

export QT_QPA_PLATFORM=xcb
"$@"
