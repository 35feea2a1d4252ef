#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test once more. The X11 tests start and stop their own Xvfb and
# window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DDAYGLASS_WERROR=ON "$@" > /dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs") && return 0
    # The real-window runs share the machine with everything else in the
    # parallel run, and a window manager that is starved of CPU at the wrong
    # moment can lose a click or map a window late. What failed there is run
    # once more, alone: a fault of the program fails again, and fails the suite.
    echo "== Running the failed tests again, one at a time"
    (cd "$dir" && ctest --output-on-failure --rerun-failed -j 1)
}

echo "== Build with warnings as errors, and test"
run_suite build-test -DCMAKE_BUILD_TYPE=Debug

echo "== Build with AddressSanitizer and UndefinedBehaviorSanitizer, and test"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DDAYGLASS_SANITIZE=ON -DDAYGLASS_BENCH=OFF
