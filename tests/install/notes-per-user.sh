#!/usr/bin/env bash
# The installed program, run from where it is installed as a user runs it
# (through with-x11.sh): a note typed into it lands in the user's data folder,
# never beside the binary. Usage: notes-per-user.sh STAGED_BINARY
set -uo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/../x11/lib.sh"

program=${1:?path of the installed dayglass}
home=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
export XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
before=$(ls "$(dirname "$program")")
"$program" &
pid=$!
cal=$(window_of $pid Dayglass) || { echo "the calendar never showed"; exit 1; }
sleep 0.3
# The double-click opens the editor and widens the window; on a busy machine
# the two clicks can arrive too far apart, so it is given three tries.
width() { xdotool getwindowgeometry --shell "$cal" 2>/dev/null | sed -n 's/^WIDTH=//p'; }
narrow=$(width)
for _ in 1 2 3; do
    xdotool mousemove --sync --window "$cal" 52 82 click --repeat 2 --delay 80 1
    for _ in $(seq "$(polls)"); do [[ $(width) != "$narrow" ]] && break 2; sleep 0.05; done
done
[[ $(width) != "$narrow" ]] || { echo "the editor did not open"; exit 1; }
sleep 0.3
xdotool type --delay 20 "installed"
xdotool key alt+o
# OK saves the note, then narrows the window; the program ends before the
# folder is looked at.
for _ in $(seq "$(polls)"); do [[ $(width) == "$narrow" ]] && break; sleep 0.05; done
kill $pid
ended $pid || { echo "the program did not end"; exit 1; }
notes=$(ls "$XDG_DATA_HOME/Dayglass/"*.dat 2>/dev/null)
[[ -n $notes ]] || { echo "no month file in $XDG_DATA_HOME/Dayglass"; exit 1; }
grep -q installed $notes || { echo "the note is not in $notes"; exit 1; }
[[ $(ls "$(dirname "$program")") == "$before" ]] || { echo "files appeared beside the binary"; exit 1; }
echo "the note went to ${notes#$home/}"
