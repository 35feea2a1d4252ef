#!/usr/bin/env bash
# Notes through the real program on a private X server with a window manager
# (run through with-x11.sh): where a plain copy and a portable copy keep
# them, and two copies saving different days of one month.
# Usage: notes.sh DAYGLASS_BINARY
set -uo pipefail

# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
make_home "${1:?path of the dayglass binary}"
trap 'kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$home/usb"
cp "$1" "$home/usb/dayglass"
touch "$home/usb/portable"
# No XDG_DATA_HOME: the default per-user folder.
unset XDG_DATA_HOME
notes=$home/.local/share/Dayglass
# Starts the copy at $1 on 20 November 1997 and moves its window to x = $2;
# sets pid and cal.
start_at() {
    on_fixed_clock "$1" &
    pid=$!
    cal=$(window_of $pid Dayglass) || { fail "the calendar of $1 never showed"; return 1; }
    xdotool windowmove --sync "$cal" "$2" 100
    wait_for "the calendar to paint its month" painted "$cal"
}
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
# Opens the day at x,y of window $1 and types $4 into its note.
type_note() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click --repeat 2 --delay 80 1
    # A busy machine may take a while to widen the window.
    for _ in $(seq "$(polls 0.1)"); do
        [[ $(width_of "$1") == 373 ]] && break
        sleep 0.1
    done
    [[ $(width_of "$1") == 373 ]] || fail "the editor did not open"
    # The keys go to the active window; the double-click made it this one,
    # which a busy window manager may say a little later.
    wait_for "the copy to be the active window" active "$1"
    xdotool type --delay 20 "$4"
}
# Clicks into the note of window $1 and presses OK(O).
press_ok() {
    xdotool mousemove --sync --window "$1" 150 50 click 1
    wait_for "the copy to be the active window" active "$1"
    xdotool key alt+o
    # OK saves the note, then closes the editor, which narrows the window.
    for _ in $(seq "$(polls 0.1)"); do
        [[ $(width_of "$1") != 373 ]] && break
        sleep 0.1
    done
}

# --- two copies, two days of one month ----------------------------------------
start_at "$home/bin/dayglass" 100 || exit 1
pid_a=$pid cal_a=$cal
type_note "$cal_a" 52 82 "written by copy A" # the 19th
start_at "$home/bin/dayglass" 600 || exit 1
pid_b=$pid cal_b=$cal
type_note "$cal_b" 67 82 "written by copy B" # the 20th
press_ok "$cal_b"
# Wherever the month went: the next checks are about what it holds.
check_soon "copy B saved the 20th" \
    'month=$(ls "$notes/199711.dat" "$home/bin/199711.dat" 2>/dev/null | head -n1)
     [[ -n $month ]] && grep -q "written by copy B" "$month"'
press_ok "$cal_a"
check_soon "copy A's save of the 19th kept copy B's 20th" \
    'grep -q "written by copy A" "$month" && grep -q "written by copy B" "$month"'
check "each note is in its own day's record" \
    '[[ $(sed -n 19p "$month") == *"written by copy A"* && $(sed -n 20p "$month") == *"written by copy B"* ]]'
check "a plain copy keeps its notes in ~/.local/share/Dayglass, not beside itself" \
    '[[ -f $notes/199711.dat ]] && ! ls "$home"/bin/*.dat 2>/dev/null'
kill $pid_a $pid_b 2>/dev/null
wait 2>/dev/null

# --- a portable copy ----------------------------------------------------------
start_at "$home/usb/dayglass" 100 || exit 1
type_note "$cal" 52 82 "kept on the stick"
press_ok "$cal"
check_soon "a copy beside an empty file named portable keeps its notes beside itself" \
    'grep -q "kept on the stick" "$home/usb/199711.dat" && ! grep -qs "kept on the stick" "$notes/199711.dat"'
kill $pid 2>/dev/null
wait 2>/dev/null

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
