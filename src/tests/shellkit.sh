# What the shell-driven tests share; sourced, not run.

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
