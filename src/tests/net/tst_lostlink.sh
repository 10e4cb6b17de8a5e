#!/usr/bin/env bash
# Runs the lost-link test, whose two network namespaces are named after this
# run (TAVLO_LOSTLINK_TAG) and removed here on the way out, however the test
# ends: a crash or a signal leaves none behind.
#
#   tst_lostlink.sh PATH-TO-net_tst_lostlink [ARGS...]
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/../shellkit.sh"
tag=$$
probe="tavlo-p$tag"
if ! ip netns add "$probe" 2>/dev/null; then
    skip "Lost links between two network namespaces did not run: making them needs root (ip netns add failed)"
fi
ip netns del "$probe"
command -v ss >/dev/null || skip "Lost links did not run: ss (iproute2) is not installed"
export TAVLO_LOSTLINK_TAG=$tag
on_exit "ip netns del tavlo-g$tag 2>/dev/null; ip netns del tavlo-h$tag 2>/dev/null"
"$@"
