#!/usr/bin/env bash
# CPU the calendar spends paging through the real window: 1,000 Shift presses
# (each a year forward) sent with xdotool on a private Xvfb with openbox,
# measured from the program's own CPU account before and after, less what the
# same stretch costs idle. Prints the CPU per page. Not a test.
# Usage: bench/startup/pages.sh DAYGLASS_BINARY [PRESSES]
set -euo pipefail
program=${1:?path of the dayglass binary}
presses=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data \
    XDG_STATE_HOME=$home/state
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
"$here/../../tests/x11/with-x11.sh" bash -c '
    source "'"$here"'/../../tests/x11/lib.sh"
    # CPU of all the threads of process $1, in nanoseconds.
    cpu() { cat /proc/$1/task/*/schedstat | awk "{ s += \$1 } END { print s }"; }
    "'"$program"'" & pid=$!
    id=$(window_of $pid Dayglass) || { echo "no window"; exit 1; }
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    sleep 1
    before=$(cpu $pid)
    t0=$(date +%s%N)
    # Through the XTEST extension, as a keyboard types: the window has the focus.
    xdotool key --delay 0 --repeat '"$presses"' shift
    # Until the program has handled the last of them: its CPU stays still.
    last=-1; now=$(cpu $pid)
    while [[ $now != "$last" ]]; do last=$now; sleep 0.2; now=$(cpu $pid); done
    t1=$(date +%s%N)
    spent=$((now - before))
    # What the program spends in a quiet stretch as long as the presses took.
    idle_before=$(cpu $pid); sleep $(awk -v n=$((t1 - t0)) "BEGIN { print n / 1e9 }")
    idle=$(( $(cpu $pid) - idle_before ))
    kill $pid; wait $pid 2>/dev/null || true
    awk -v s=$spent -v i=$idle -v n='"$presses"' -v w=$((t1 - t0)) "BEGIN {
        printf \"%d Shift presses on the real window: %.1f ms CPU in %.0f ms (idle over as long: %.2f ms); %.3f ms CPU per page\n\",
            n, s / 1e6, w / 1e6, i / 1e6, (s - i) / 1e6 / n }"
'
