#!/usr/bin/env bash
# Runs a test program in a network namespace of its own (only a loopback):
# the guest's search for hosts, and anything else it sends, stays inside.
# Where none can be made it runs on the machine's network: the suite's
# programs listen on free ports only.
#
#   own_network.sh PROGRAM [ARGS...]
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/shellkit.sh"
TAVLO_NETWORK_OPTIONAL=1 in_own_network "$0" "$@"
"$@"
