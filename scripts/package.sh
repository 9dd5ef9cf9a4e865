#!/usr/bin/env bash
# Builds the Debian package of the editor in Release for /usr and prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/package
jobs=${ANNALEX_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DANNALEX_TESTS=OFF -DANNALEX_BENCH=OFF
cmake --build "$build" -j "$jobs"
cpack --config "$build/CPackConfig.cmake" -B "$build/dist" >&2
ls "$build"/dist/annalex_*.deb
