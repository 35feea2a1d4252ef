#!/usr/bin/env bash
# The real program asked to end from outside (SIGTERM, SIGHUP) while a note
# is being typed, on a private X server with a window manager (run through
# with-x11.sh). Usage: termination.sh DAYGLASS_BINARY
set -uo pipefail

# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
make_home "${1:?path of the dayglass binary}"
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT
# A fixed day, so the month's file is known: November 1997 (on_fixed_clock).
store=$XDG_CONFIG_HOME/Dayglass/Dayglass.conf
# Waits for process $1 to end; its status goes to $code.
wait_for_end() {
    if ! ended "$1"; then code=running; return; fi
    wait "$1"; code=$?
}
# Starts the program, opens the editor on the 19th and types $1.
start_typing() {
    on_fixed_clock "$program" 2>"$home/stderr" &
    pid=$!
    cal=$(window_of $pid Dayglass) || { fail "the calendar never showed"; return 1; }
    wait_for "the calendar to paint its month" painted "$cal"
    # A compositing manager (mutter) may still be bringing the window up on a
    # busy machine and lose the first double-click: tried again then.
    for _ in 1 2 3; do
        # No --sync: with the pointer there already (the last copy's
        # window stood there too) it waits 15 s for a move.
        xdotool mousemove --window "$cal" 52 82 click --repeat 2 --delay 80 1
        for _ in $(seq 50); do [[ $(width_of "$cal") == 373 ]] && break 2; sleep 0.1; done
    done
    [[ $(width_of "$cal") == 373 ]] || fail "the editor did not open"
    local empty
    empty=$(looks "$cal")
    xdotool type --delay 20 "$1"
    # Before any signal: the note holds all that was typed.
    redrawn "$cal" "$empty"
}
# Whether a copy that may not run beside another still starts: nothing of the
# ended copy holds the single-copy lock.
lock_released() {
    local shown p
    sed -i 's/^DoubleBoot=False/DoubleBoot=True/' "$store"
    on_fixed_clock "$program" &
    p=$!
    window_of $p Dayglass >/dev/null
    shown=$?
    kill -TERM $p
    wait_for_end $p
    sed -i 's/^DoubleBoot=True/DoubleBoot=False/' "$store"
    return $shown
}

# --- SIGTERM with the editor open -----------------------------------------
start_typing "typed before SIGTERM" || exit 1
kill -TERM $pid
wait_for_end $pid
check "SIGTERM ends the program with status 0" '[[ $code == 0 ]]'
check "SIGTERM saved the note being typed" \
    'grep -rqs "typed before SIGTERM" --include="199711.dat" "$home/bin" "$XDG_DATA_HOME"'
check "SIGTERM wrote the settings" 'grep -q "^FirstDay=0$" "$store" && grep -q "^TodayColor=" "$store"'
check "SIGTERM left no lock behind" lock_released

# --- SIGHUP with the date bar loaded ----------------------------------------
rm -f "$store"
start_typing "typed before SIGHUP" || exit 1
open_menu "$pid" "$cal" 50 70
xdotool key Down Down Down Return # 最小化
wait_for "the popup menu to close" menu_closed "$pid"
window_of $pid >/dev/null || echo "TIMEOUT: waited $wait_limit s for the date bar to show" >&2
kill -HUP $pid
wait_for_end $pid
check "SIGHUP ends the program with status 0" '[[ $code == 0 ]]'
check "SIGHUP saved the note" \
    'grep -rqs "typed before SIGHUP" --include="199711.dat" "$home/bin" "$XDG_DATA_HOME"'
check "SIGHUP wrote the settings and the bar's position" \
    'grep -q "^FirstDay=0$" "$store" && grep -q "^MinLeft=" "$store"'
check "SIGHUP left no lock behind" lock_released

# --- SIGTERM while a modal dialog waits for the user -----------------------
start_typing "typed before the dialog" || exit 1
open_menu "$pid" "$cal" 50 70
xdotool key Down Down Return # 設定
window_of $pid 設定 >/dev/null || fail "the settings dialog opens"
kill -TERM $pid
wait_for_end $pid
check "SIGTERM over the settings dialog ends with status 0" '[[ $code == 0 ]]'
check "SIGTERM over the settings dialog saved the note" \
    'grep -rqs "typed before the dialog" --include="199711.dat" "$home/bin" "$XDG_DATA_HOME"'

# --- a note that cannot be saved is shown at the next start -----------------
# A folder where the month's file should be, wherever the notes live.
rm -rf "$home/bin/199711.dat" "$XDG_DATA_HOME/Dayglass/199711.dat"
mkdir -p "$home/bin/199711.dat" "$XDG_DATA_HOME/Dayglass/199711.dat"
start_typing "kept for later" || exit 1
xdotool key Return # dismisses the message that the month cannot be read
# No window of the program shows but the calendar (and a tooltip or menu).
only_calendar() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid $pid 2>/dev/null); do
        [[ $id == "$cal" ]] || xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || return 1
    done
}
wait_for "the message to close" only_calendar
xdotool mousemove --sync --window "$cal" 150 50 click 1 # back into the note
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
wait_for "the calendar to be the active window" active "$cal"
xdotool type --delay 20 "kept for later"
kill -TERM $pid
wait_for_end $pid
check "SIGTERM with an unsavable note still ends with status 0" '[[ $code == 0 ]]'
kept=$(ls "$XDG_DATA_HOME"/Dayglass/recovered-*.txt 2>/dev/null | head -n1)
check "the note went to a recovery file named by its day" \
    '[[ $kept == */recovered-19971119-1.txt ]] && grep -q "kept for later" "$kept"'
on_fixed_clock "$program" &
pid=$!
window_of $pid Dayglass >/dev/null || fail "the calendar shows at the next start"
for _ in $(seq "$(polls)"); do
    (( $(xdotool search --all --onlyvisible --pid $pid 2>/dev/null | wc -l) >= 2 )) && break
    sleep 0.05
done
check "the next start shows the kept note in a message" \
    '(( $(xdotool search --all --onlyvisible --pid $pid 2>/dev/null | wc -l) >= 2 ))'
box=$(xdotool search --all --onlyvisible --pid $pid 2>/dev/null | tail -n1)
xdotool windowactivate --sync "$box" key Return 2>/dev/null
for _ in $(seq "$(polls 0.1)"); do [[ -e $kept ]] || break; sleep 0.1; done
check "once shown, the note is kept under its shown name" \
    '[[ ! -e $kept ]] && grep -q "kept for later" "$XDG_DATA_HOME/Dayglass/shown-19971119-1.txt"'
kill -TERM $pid
wait_for_end $pid
check "the second run ends with status 0 too" '[[ $code == 0 ]]'

# --- a storm of ending signals: the first starts the exit, the rest are ignored --
storm_rounds=5 by_signal=0 left=0
for _ in $(seq $storm_rounds); do
    on_fixed_clock "$program" 2>/dev/null &
    pid=$!
    window_of $pid Dayglass >/dev/null || fail "the calendar shows before the storm"
    storms=()
    for s in TERM HUP INT; do
        ( while kill -$s $pid 2>/dev/null; do :; done ) &
        storms+=($!)
    done
    wait_for_end $pid
    wait "${storms[@]}" 2>/dev/null
    [[ $code == 0 ]] || by_signal=$((by_signal + 1))
    [[ -z $(find "$XDG_RUNTIME_DIR/Dayglass" -name 'show-*') ]] || left=$((left + 1))
    find "$XDG_RUNTIME_DIR/Dayglass" -name 'show-*' -delete
done
echo "signal storm: $by_signal of $storm_rounds rounds did not end with status 0, $left left a socket"
check "every round of a signal storm ends with status 0" '(( by_signal == 0 ))'
check "no round of a signal storm leaves its socket behind" '(( left == 0 ))'
check "after the storms no lock is left behind" lock_released

[[ $failures == 0 ]]
