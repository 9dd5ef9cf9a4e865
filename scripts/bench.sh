#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; arguments go to the benchmark binary (for
# example --benchmark_filter=read or --benchmark_format=json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/release
jobs=${ANNALEX_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DANNALEX_BENCH=ON \
    -DANNALEX_EDITOR=OFF -DANNALEX_TESTS=OFF
cmake --build "$build" --target chronel_bench -j "$jobs"
"$build/bin/chronel_bench" "$@"
