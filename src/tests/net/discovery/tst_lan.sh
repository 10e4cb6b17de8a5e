#!/usr/bin/env bash
# Runs the LAN test, whose two network namespaces are removed here on the
# way out, however the test ends: a crash or a signal leaves none behind.
#
#   tst_lan.sh PATH-TO-discovery_tst_lan [ARGS...]
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/../../shellkit.sh"
two_networks "LAN discovery between two network namespaces"
"$@"
