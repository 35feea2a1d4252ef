#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the calendar,
# saying at each step what it does.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "==> $*"; }

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run.sh: no display to show the calendar on (neither DISPLAY nor WAYLAND_DISPLAY" >&2
    echo "  is set). Run this from a terminal of your desktop session, or over ssh -X." >&2
    exit 1
fi

step "Checking the Debian packages Dayglass needs"
bash scripts/setup.sh run
step "Configuring a Release build in build-release/"
mkdir -p build-release
if ! cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DDAYGLASS_TESTS=OFF -DDAYGLASS_BENCH=OFF >build-release/configure.log 2>&1; then
    cat build-release/configure.log >&2
    echo "run.sh: configuring failed (the log above is in build-release/configure.log)." >&2
    exit 1
fi
step "Building build-release/app/dayglass, its icons and manual page"
cmake --build build-release
notes_dir=$(bash scripts/notes-folder.sh build-release/app)
step "Starting the calendar"
echo "    Notes:    $notes_dir/ (one file a month, yyyymm.dat)"
echo "    Settings: ${XDG_CONFIG_HOME:-$HOME/.config}/Dayglass/Dayglass.conf"
exec ./build-release/app/dayglass "$@"
