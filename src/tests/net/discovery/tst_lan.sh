#!/usr/bin/env bash
# Runs the LAN test, whose two network namespaces are named after this run
# (TAVLO_LAN_TAG) and removed here on the way out, however the test ends: a
# crash or a signal leaves none behind.
#
#   tst_lan.sh PATH-TO-discovery_tst_lan [ARGS...]
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/../../shellkit.sh"
tag=$$
probe="tavlo-p$tag"
if ! ip netns add "$probe" 2>/dev/null; then
    skip "LAN discovery between two network namespaces did not run: making one needs root (ip netns add failed)"
fi
ip netns del "$probe"
export TAVLO_LAN_TAG=$tag
on_exit "ip netns del tavlo-g$tag 2>/dev/null; ip netns del tavlo-h$tag 2>/dev/null"
"$@"
