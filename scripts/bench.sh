#!/usr/bin/env bash
# Builds the benchmarks in Release, the editor's included, and runs them; arguments go to the
# benchmark program (for example --benchmark_filter=document or --benchmark_format=json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/release
jobs=${ANNALEX_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DANNALEX_BENCH=ON \
    -DANNALEX_EDITOR=ON -DANNALEX_TESTS=OFF
cmake --build "$build" --target annalex_bench -j "$jobs"
"$build/bin/annalex_bench" "$@"
