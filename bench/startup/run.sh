#!/usr/bin/env bash
# Start-up time to a mapped window and resident memory of the calendar, beside
# a bare Qt window with 45 labels, on a private Xvfb with openbox.
# Usage: bench/startup/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build directory}
runs=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$here/../../tests/x11/with-x11.sh" bash -c "
    '$build/bench/startup/startup_probe' $runs 0 '$build/bench/startup/bare_window'
    '$build/bench/startup/startup_probe' $runs 60 '$build/app/dayglass'
"
