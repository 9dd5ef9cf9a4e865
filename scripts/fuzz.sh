#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each on a copy of its seed corpus: the history file
# reader for FUZZ_SECONDS (default 60), the CSV import and the reading of date texts for
# FUZZ_EDITOR_SECONDS each (default 15). Exits non-zero when a fuzzer finds a crash; the input
# that caused it is left in the build folder as <fuzzer>-crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANNALEX_BUILD_ROOT:-$root/build}/fuzz
seconds=${FUZZ_SECONDS:-60}
editor_seconds=${FUZZ_EDITOR_SECONDS:-15}
jobs=${ANNALEX_JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DANNALEX_FUZZ=ON -DANNALEX_EDITOR=ON -DANNALEX_TESTS=OFF -DANNALEX_BENCH=OFF "${launcher[@]}"
cmake --build "$build" --target chronel_read_fuzzer csv_import_fuzzer date_text_fuzzer -j "$jobs"

# Qt keeps data of its own until the process ends, which LeakSanitizer would take for leaks.
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp

scratch=$(mktemp -d "${TMPDIR:-/tmp}/annalex-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Runs one fuzzer for some seconds on a scratch copy of its seeds: new inputs the fuzzer finds
# never go into the repository.
fuzz() {
    local fuzzer=$1 run_seconds=$2
    shift 2
    local corpus=$scratch/$fuzzer
    mkdir -p "$corpus"
    cp "$@" "$corpus/"
    echo "== fuzzing $fuzzer for $run_seconds s"
    "$build/bin/$fuzzer" -max_total_time="$run_seconds" -print_final_stats=1 \
        -artifact_prefix="$build/$fuzzer-" "$corpus"
}

fuzz chronel_read_fuzzer "$seconds" "$root/fuzz/corpus/"* "$root/tests/crashers/"*
fuzz csv_import_fuzzer "$editor_seconds" "$root/fuzz/csv_corpus/"*
fuzz date_text_fuzzer "$editor_seconds" "$root/fuzz/date_corpus/"*
