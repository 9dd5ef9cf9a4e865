#!/usr/bin/env bash
# Builds the editor when its sources changed since the last build, and starts it; arguments go
# to the editor (a file to open, --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/normal
jobs=${ANNALEX_JOBS:-$(nproc)}
program=$build/bin/annalex
# Its time is the start of the last build that this script ran to its end, so that a source
# saved during a build counts as changed.
built=$build/.run-built

# The first start sets up the machine and the build folder; the build tool re-runs the configure
# step by itself when a CMakeLists.txt changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
    "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DANNALEX_BENCH=OFF
fi

sources_changed() {
    [ ! -f "$built" ] || [ ! -x "$program" ] ||
        [ -n "$(find "$root/CMakeLists.txt" "$root/library" "$root/editor" "$root/desktop" \
            -newer "$built" -print -quit)" ]
}
if sources_changed; then
    touch "$built.new"
    cmake --build "$build" -j "$jobs" --target annalex
    mv "$built.new" "$built"
fi
exec "$program" "$@"
