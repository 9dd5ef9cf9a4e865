#!/usr/bin/env bash
# The long run of the save kill test: hundreds of saves killed at random moments on every path
# a save can take (CHRONEL_KILL_ROUNDS per path, 200 unless set), with the figures of what each
# kill left. The paths that save as another user need the superuser. Runs the library tests of
# the normal build, building them first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/normal
jobs=${ANNALEX_JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DANNALEX_BENCH=OFF "${launcher[@]}" \
    >/dev/null
cmake --build "$build" --target library_tests -j "$jobs" >/dev/null
tests=$(find "$build" -name library_tests -type f -perm -u+x | head -n 1)
CHRONEL_KILL_ROUNDS=${CHRONEL_KILL_ROUNDS:-200} "$tests" --gtest_filter='SaveKillTest.*'
