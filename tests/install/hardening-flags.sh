#!/usr/bin/env bash
# Optimised builds get Debian's hardening flags, the sanitizer build and the
# debug build do not, and a packager's own _FORTIFY_SOURCE level is kept.
# Only configures; the flags are read from compile_commands.json.
# Usage: hardening-flags.sh SOURCE_DIR
set -uo pipefail

source=${1:?source folder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0

# name | cmake arguments | flags the program's sources must have | flags they must not have
cases=(
    "release|-DCMAKE_BUILD_TYPE=Release|-D_FORTIFY_SOURCE=2 -fstack-protector-strong|"
    "relwithdebinfo|-DCMAKE_BUILD_TYPE=RelWithDebInfo|-D_FORTIFY_SOURCE=2 -fstack-protector-strong|"
    "debug|-DCMAKE_BUILD_TYPE=Debug||-D_FORTIFY_SOURCE -fstack-protector-strong"
    "sanitizer|-DCMAKE_BUILD_TYPE=Release -DDAYGLASS_SANITIZE=ON||-D_FORTIFY_SOURCE -fstack-protector-strong"
    "packager's level|-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3|-D_FORTIFY_SOURCE=3 -fstack-protector-strong|-D_FORTIFY_SOURCE=2"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name args want refuse <<<"$entry"
    dir=$tmp/${name//[^a-z]/_}
    # shellcheck disable=SC2086 # the arguments are split on purpose
    if ! cmake -S "$source" -B "$dir" -G Ninja -DDAYGLASS_TESTS=OFF -DDAYGLASS_BENCH=OFF $args \
            >"$dir.log" 2>&1; then
        cat "$dir.log"; echo "FAIL: $name: configuring failed"; failures=$((failures + 1)); continue
    fi
    # The compile command of every source of the program proper.
    commands=$(grep '"command"' "$dir/compile_commands.json" | grep -E '/(app|ui|notes|settings|core)/')
    if [[ -z $commands ]]; then
        echo "FAIL: $name: no compile commands"; failures=$((failures + 1)); continue
    fi
    ok=1
    for flag in $want; do
        if grep -qv -e " $flag " <<<"$commands"; then
            echo "FAIL: $name: a source is compiled without $flag"; ok=0
        fi
    done
    for flag in $refuse; do
        if grep -q -e " $flag" <<<"$commands"; then
            echo "FAIL: $name: a source is compiled with $flag"; ok=0
        fi
    done
    if [[ $ok -eq 1 ]]; then
        echo "PASS: $name"; passes=$((passes + 1))
    else
        failures=$((failures + 1))
    fi
done
echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
