#!/usr/bin/env bash
# Runs a test program on an X server of its own with the openbox window
# manager, so that a window gets a real title bar, close key and focus
# handling.
#
#   with_openbox.sh PROGRAM [ARGS...]
set -uo pipefail
for tool in Xvfb openbox xdotool xmessage; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
. "$(dirname "$(readlink -f "$0")")/../../shellkit.sh"
start_x 1280x1024x24
start_openbox
export QT_QPA_PLATFORM=xcb
"$@"
