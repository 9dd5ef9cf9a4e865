#!/usr/bin/env bash
# Builds the editor and starts it; arguments go to the editor (a file to open, --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/normal
jobs=${ANNALEX_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DANNALEX_BENCH=OFF
cmake --build "$build" -j "$jobs" --target annalex
exec "$build/bin/annalex" "$@"
