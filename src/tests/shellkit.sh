# What the shell-driven tests share, sourced by them: a scratch folder
# $work and the list $pids of background processes, both cleaned up when the
# script exits, however it exits.
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

step() { echo "-- $*"; }

# Runs "$@" until it succeeds, for at most $1 seconds.
within() {
    local seconds=$1
    shift
    local until=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $until ] && return 1
        sleep 0.05 # a poll interval, not a wait for something to happen
    done
}
