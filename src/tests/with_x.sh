#!/usr/bin/env bash
# Runs a command on an X server of its own (1280x1024x24), which picks a free
# display number itself; the server and the run's scratch folder go when the
# command ends.
#
#   with_x.sh PROGRAM [ARGS...]
set -uo pipefail
command -v Xvfb > /dev/null || { echo "FAIL: Xvfb is not installed (scripts/install-deps.sh)"; exit 1; }
. "$(dirname "$(readlink -f "$0")")/shellkit.sh"
start_x 1280x1024x24
"$@"
