#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite,
# the same suite under AddressSanitizer and UBSan, and each fuzzer for a
# bounded time from its seed corpus. Tests labelled "desktop" bring their own
# desktop (src/tests/desktop/session.sh), so no display is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
# Everything this run writes outside its build trees goes into a folder of
# its own, removed when the run ends however it ends.
run=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-run.XXXXXX")
trap 'rm -rf "$run"' EXIT
trap 'exit 143' TERM INT HUP
export TMPDIR="$run"
# Each stage says when it starts, so that a slow one shows.
stage() { echo "== $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

stage "format"
# Before anything is built: the code is as .clang-format writes it.
mapfile -t sources < <(cd "$root" && git ls-files -- 'src/*.h' 'src/*.cpp' )
if ! (cd "$root" && clang-format-14 --dry-run --Werror "${sources[@]}"); then
    echo "unformatted code: run clang-format-14 -i on the files above"
    exit 1
fi

stage "plain build"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > /dev/null
cmake --build "$root/build-test" -j"$jobs"

stage "clang-tidy"
# The checks of .clang-tidy over the program's own sources, from the plain
# build's compile commands and with the moc files it generated. The tests and
# the benchmarks are left out (the fuzzers are not in this build): they would
# about triple the stage's time, for code that never reaches a player.
own="^$(python3 -c 'import re, sys; print(re.escape(sys.argv[1]))' "$root")/src/(?!(tests|fuzz|bench)/)"
tidy_log="$run/clang-tidy.log"
if ! run-clang-tidy-14 -p "$root/build-test" -j"$jobs" -quiet "$own" > "$tidy_log" 2>&1; then
    # Without the command line it prints for every file, its counts of
    # warnings that were not ours (Qt's headers) and its colours.
    sed -E 's/\x1b\[[0-9;]*m//g' "$tidy_log" | grep -vE '^clang-tidy-14 |^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true
    echo "clang-tidy found the faults above: fix them, or where one is a false positive," \
        "mark that line // NOLINT(<check>): <why>"
    exit 1
fi

stage "test suite"
results="$run/results"
mkdir "$results"
# Whole outputs go into the records, passed tests' too: the summary reads the
# skip lines from them.
keep=(--test-output-size-passed 10000000 --test-output-size-failed 10000000)
ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs" "${keep[@]}" --output-junit "$results/plain.xml"

stage "test suite under AddressSanitizer and UBSan"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_SANITIZE=ON > /dev/null
cmake --build "$root/build-asan" -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -E 'install|e2e|realsound|package|atspi' \
        "${keep[@]}" --output-junit "$results/asan.xml"

stage "fuzzers"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVLO_FUZZ=ON -DTAVLO_TESTS=OFF > /dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
seconds=${TAVLO_FUZZ_SECONDS:-60}
for fuzzer in "$root"/build-fuzz/src/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    cp -r "$root/src/fuzz/corpus/${name#fuzz_}/." "$corpus/" 2>/dev/null || true
    echo "-- $name for ${seconds}s"
    log="$corpus/fuzz.log"
    # Leaks are looked for once, when the run ends, rather than after every
    # input: Qt's caches make the per-input check fire (and scan the whole
    # heap) on most inputs, which slowed the receive fuzzer sixtyfold.
    if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
        "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -detect_leaks=0 -artifact_prefix="$corpus/" \
        "$corpus" > "$log" 2>&1; then
        tail -n 60 "$log"
        kept="$root/build-fuzz/failed-$name"
        rm -rf "$kept" && cp -r "$corpus" "$kept"
        echo "$name failed; its input is kept in $kept"
        exit 1
    fi
    grep -E '^Done|exec_per_sec' "$log" || true
    rm -rf "$corpus"
done
fuzzers=$(ls "$root"/build-fuzz/src/fuzz/ | grep -c '^fuzz_[a-z]*$' || true)
# From CTest's own record of each run: one <testcase> element per test, its
# status and its output (the peer's text in it is escaped there, so it can
# not pass for an element). Skips are listed apart from passes.
stage "summary"
python3 "$root/scripts/test_summary.py" "$fuzzers" "$results/plain.xml" "$results/asan.xml"
