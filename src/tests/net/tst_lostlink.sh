#!/usr/bin/env bash
# Runs the lost-link test, whose two network namespaces are removed here on
# the way out, however the test ends: a crash or a signal leaves none behind.
#
#   tst_lostlink.sh PATH-TO-net_tst_lostlink [ARGS...]
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/../shellkit.sh"
command -v ss >/dev/null || skip "Lost links did not run: ss (iproute2) is not installed"
two_networks "Lost links between two network namespaces"
"$@"
