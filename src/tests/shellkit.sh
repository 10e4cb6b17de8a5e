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
