#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build, and a short fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ANNALEX_BUILD_ROOT:-$root/build}
jobs=${ANNALEX_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"

run_suite() {
    local name=$1
    shift
    echo "== $name build"
    cmake -S "$root" -B "$build_root/$name" -DANNALEX_BENCH=OFF "$@"
    cmake --build "$build_root/$name" -j "$jobs"
    echo "== $name tests"
    ctest --test-dir "$build_root/$name" --output-on-failure -j "$jobs"
}

run_suite normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp
# Line tables are all a sanitizer's report needs to name functions and lines.
run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DANNALEX_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_C_FLAGS_DEBUG=-g1

echo "== fuzzing"
ANNALEX_BUILD_ROOT=$build_root "$root/scripts/fuzz.sh"
