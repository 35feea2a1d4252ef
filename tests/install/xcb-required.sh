#!/usr/bin/env bash
# On Linux, configuring without xcb must stop with a message that names the
# package to install, not quietly build a program without its X11 window
# states; a missing libical is named in the same run. Usage: xcb-required.sh SOURCE_DIR
set -uo pipefail

source=${1:?source folder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/no-pc"
# pkg-config then finds no .pc file at all, as on a machine without libxcb1-dev.
PKG_CONFIG_LIBDIR=$tmp/no-pc PKG_CONFIG_PATH='' \
    cmake -S "$source" -B "$tmp/build" -G Ninja -DDAYGLASS_TESTS=OFF -DDAYGLASS_BENCH=OFF \
    >"$tmp/log" 2>&1
status=$?
failures=0
if [[ $status -eq 0 ]]; then echo "FAIL: configuring without xcb succeeded"; failures=1; fi
if ! grep -q "libxcb1-dev" "$tmp/log"; then
    echo "FAIL: the configure error does not name libxcb1-dev:"; cat "$tmp/log"; failures=1
fi
if ! grep -q "libical-dev" "$tmp/log"; then
    echo "FAIL: the configure error does not name libical-dev:"; cat "$tmp/log"; failures=1
fi
[[ $failures -eq 0 ]] && echo "PASS: configuring without xcb fails and names libxcb1-dev and libical-dev"
[[ $failures -eq 0 ]]
