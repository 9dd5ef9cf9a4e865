#!/usr/bin/env bash
# Builds the benchmarks in Release, the editor's included, and runs them; arguments go to the
# benchmark program (for example --benchmark_filter=document or --benchmark_format=json). The run
# ends with a table of the ratios that have targets: min and median over every measured round,
# each beside its target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/release
jobs=${ANNALEX_JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DANNALEX_BENCH=ON \
    -DANNALEX_EDITOR=ON -DANNALEX_TESTS=OFF "${launcher[@]}"
cmake --build "$build" --target annalex_bench -j "$jobs"
"$build/bin/annalex_bench" "$@"
