#!/usr/bin/env bash
# Usage: core_only.sh LIBRARY QTCORE OTHER_QT_LIBRARY...
# Passes when the static library's objects use Qt Core and no symbol that
# one of the other Qt libraries (widgets, GUI, network, D-Bus) defines.
set -euo pipefail
lib=$1 core=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm --undefined-only --format=just-symbols "$lib" 2>/dev/null | grep -v ':$' | sort -u > "$work/used"
nm -D --defined-only --format=just-symbols "$core" | sed "s/@.*//" | sort -u > "$work/core"
for other in "$@"; do nm -D --defined-only --format=just-symbols "$other"; done | sed "s/@.*//" | sort -u > "$work/other"
if [ "$(comm -12 "$work/used" "$work/core" | wc -l)" -eq 0 ]; then
    echo "no Qt Core symbol found in $lib: the check itself is broken"
    exit 1
fi
comm -12 "$work/used" "$work/other" > "$work/found"
if [ -s "$work/found" ]; then
    echo "$lib uses symbols from beyond Qt Core:"
    c++filt < "$work/found" | head -n 40
    exit 1
fi
echo "$(basename "$lib"): $(comm -12 "$work/used" "$work/core" | wc -l) Qt Core symbols, none from the other Qt libraries"
