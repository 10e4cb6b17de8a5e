#!/usr/bin/env bash
# Runs a command on one processor core that two busy loops share with it: the
# slowest machine the tests must hold on. The loops end with the command.
#
#   on_shared_core.sh [-c CORE] COMMAND [ARGS...]     (CORE defaults to 0)
set -uo pipefail
core=0
if [ "${1:-}" = -c ]; then
    core=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: on_shared_core.sh [-c CORE] COMMAND [ARGS...]" >&2; exit 2; }
loops=()
trap 'kill "${loops[@]}" 2>/dev/null' EXIT
trap 'exit 143' TERM INT
for _ in 1 2; do
    taskset -c "$core" sh -c 'while :; do :; done' &
    loops+=($!)
done
taskset -c "$core" "$@"
