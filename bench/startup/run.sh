#!/usr/bin/env bash
# Start-up of the calendar beside a bare Qt window that shows the same
# Japanese text (45 labels: title, weekday names, day numbers), taking turns
# in one run on a private Xvfb with openbox: start to mapped, CPU, resident
# memory, and the CPU and wake-ups of an idle stretch, first with no session
# bus, then with a session bus and the accessibility bus up as on a desktop.
# Measure an optimised build.
# Usage: bench/startup/run.sh BUILD_DIR [RUNS [IDLE_SECONDS [PROGRAM...]]]
# (further programs, such as an older build of the calendar, take their
# turns beside the two)
set -euo pipefail
build=${1:?build directory}
runs=${2:-12}
idle=${3:-60}
shift $(( $# < 3 ? $# : 3 ))
others=
for other in "$@"; do others+="'$other' "; done
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data \
    XDG_STATE_HOME=$home/state
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
probe=$build/bench/startup/startup_probe
bare=$build/bench/startup/bare_window
program=$build/app/dayglass
"$here/../../tests/x11/with-x11.sh" bash -c "
    set -e
    echo '== no session bus'
    '$probe' $runs $idle '$bare' '$program' $others
    echo '== session bus and accessibility bus (at-spi-bus-launcher) up'
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >'$home/bus'
    export DBUS_SESSION_BUS_ADDRESS=\$(sed -n 1p '$home/bus')
    bus_pid=\$(sed -n 2p '$home/bus')
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=\$!
    for _ in \$(seq 200); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.05
    done
    '$probe' $runs $idle '$bare' '$program' $others || status=\$?
    kill \$launcher \$bus_pid 2>/dev/null || true
    exit \${status:-0}
"
