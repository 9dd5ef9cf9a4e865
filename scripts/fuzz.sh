#!/usr/bin/env bash
# Builds the history file reader's fuzz target with clang and runs it for FUZZ_SECONDS (default
# 60) on a copy of the seed corpus. Exits non-zero when the fuzzer finds a crash; the input that
# caused it is left in the build folder as crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/fuzz
seconds=${FUZZ_SECONDS:-60}
jobs=${ANNALEX_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DANNALEX_FUZZ=ON -DANNALEX_EDITOR=OFF -DANNALEX_TESTS=OFF -DANNALEX_BENCH=OFF
cmake --build "$build" --target chronel_read_fuzzer -j "$jobs"

# New inputs the fuzzer finds go to a scratch copy, never into the repository.
corpus=$(mktemp -d "${TMPDIR:-/tmp}/chronel-fuzz-corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cp "$root/fuzz/corpus/"* "$root/tests/crashers/"* "$corpus/"

echo "== fuzzing the reader for $seconds s"
"$build/bin/chronel_read_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus"
