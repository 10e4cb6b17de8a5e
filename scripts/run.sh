#!/usr/bin/env bash
# Installs what is missing, builds Tavlo and starts it from the folder that
# holds its instructions.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_TESTS=OFF > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target tavlo
cd "$root/build/src"
exec ./tavlo "$@"
