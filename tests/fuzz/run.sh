#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs one.
# Usage: run.sh BUILD_DIR build
#        run.sh BUILD_DIR TARGET SECONDS [libFuzzer options...]
# TARGET is fuzz_notes_reader or fuzz_notes_roundtrip. The fixtures under
# tests/data/notes start the corpus; new inputs are kept in
# BUILD_DIR/corpus/TARGET, and a failing input is written to BUILD_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}
mkdir -p "$build"
build=$(cd "$build" && pwd)

if [[ ${2:?build or a target} == build ]]; then
    cmake -S "$here/targets" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" > /dev/null
    cmake --build "$build" -j "${FUZZ_JOBS:-6}"
    exit 0
fi

target=$2
seconds=${3:?seconds}
shift 3
corpus=$build/corpus/$target
mkdir -p "$corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
exec "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -print_final_stats=1 "$@" "$corpus" "$here/../data/notes"
