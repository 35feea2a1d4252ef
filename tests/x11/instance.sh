#!/usr/bin/env bash
# The single running copy with the real program on a private X server with a
# window manager (run through with-x11.sh): copies started beside each other,
# one that may not start while another runs, and the running copy brought to
# the front from behind another window, from minimized, and as the date bar.
# Usage: instance.sh DAYGLASS_BINARY
set -uo pipefail

program=${1:?path of the dayglass binary}
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
make_home
trap 'kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
store=$XDG_CONFIG_HOME/Dayglass/Dayglass.conf
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
# Whether window $1 becomes the active one.
becomes_active() {
    for _ in $(seq "$(polls)"); do
        [[ $(active_window) && $(( $(active_window) )) == "$1" ]] && return 0
        sleep 0.05
    done
    return 1
}
# Whether process $1 ends; its status goes to $code.
ends_soon() {
    code=
    for _ in $(seq "$(polls)"); do
        if ! kill -0 "$1" 2>/dev/null; then wait "$1"; code=$?; return 0; fi
        sleep 0.05
    done
    return 1
}
set_double_boot() {
    mkdir -p "$(dirname "$store")"
    if grep -q '^DoubleBoot=' "$store" 2>/dev/null; then
        sed -i "s/^DoubleBoot=.*/DoubleBoot=$1/" "$store"
    else
        printf '[FirstDay]\nDoubleBoot=%s\n' "$1" >> "$store"
    fi
}
# Another program's window over the calendar, active, with the user typing in it.
cover() {
    xmessage -geometry 600x400+0+0 "a window in front" &
    cover_pid=$!
    for _ in $(seq "$(polls)"); do
        cover_win=$(xdotool search --onlyvisible --classname xmessage 2>/dev/null | head -n1)
        [[ -n $cover_win ]] && break
        sleep 0.05
    done
    [[ -n $cover_win ]] || { fail "the covering window shows"; return; }
    for _ in $(seq 5); do
        xdotool windowactivate --sync "$cover_win" 2>/dev/null
        # No --sync: with the pointer there already it waits 15 s for a move.
        xdotool mousemove --window "$cover_win" 300 100 click 1 key shift
        becomes_active "$cover_win" && return
    done
    fail "the covering window is active"
}
uncover() { kill "$cover_pid" 2>/dev/null; wait "$cover_pid" 2>/dev/null; }

# --- A and B run beside each other; A ends; C may not start beside B ----------
set_double_boot False
"$program" & a=$!
window_of $a Dayglass > /dev/null || fail "copy A shows"
"$program" & b=$!
b_win=$(window_of $b Dayglass) || fail "copy B shows beside A"
kill $a; ends_soon $a || kill -9 $a
set_double_boot True
cover
"$program" & c=$!
check "C ends at once: B runs, though it started while A held the lock" 'ends_soon $c'
check "C ends with status 0" '[[ $code == 0 ]]'
check "C showed no window" '! xdotool search --onlyvisible --pid $c >/dev/null 2>&1'
check "B comes to the front and is the active window" 'becomes_active $b_win'
uncover

# --- minimized by the window manager ------------------------------------------
xdotool windowminimize --sync "$b_win" 2>/dev/null
cover
"$program" & c=$!
check "a copy started while B is minimized ends" 'ends_soon $c'
check "B is shown again and is the active window" 'becomes_active $b_win'
check "B is not left minimized" '! xprop -id $b_win _NET_WM_STATE | grep -q HIDDEN'
uncover

# --- an open dialog stays in front of its calendar ------------------------------
open_menu "$b" "$b_win" 50 70
xdotool key Down Down Return
dialog=$(window_of $b 設定) || fail "設定 opens the settings dialog"
cover
"$program" & c=$!
check "a copy started while B shows its settings dialog ends" 'ends_soon $c'
check "the settings dialog comes to the front and is the active window" 'becomes_active ${dialog:-0}'
uncover
xdotool mousemove --sync --window "${dialog:-0}" 456 252 click 1 # ｷｬﾝｾﾙ
for _ in $(seq "$(polls)"); do xwininfo -id "${dialog:-0}" 2>/dev/null | grep -q IsViewable || break; sleep 0.05; done
check "ｷｬﾝｾﾙ closes the dialog" '! xwininfo -id ${dialog:-0} 2>/dev/null | grep -q IsViewable'

# --- the date bar stands for the calendar ---------------------------------------
open_menu "$b" "$b_win" 50 70
xdotool key Down Down Down Return
# The menu is untitled too: the bar is the untitled window once it has gone.
wait_for "the popup menu to close" menu_closed "$b"
bar=$(window_of $b) || fail "最小化 shows the date bar"
hidden() { xwininfo -id "$1" 2>/dev/null | grep -q IsUnMapped; }
wait_for "the calendar to hide behind the bar" hidden "$b_win"
cover
"$program" & c=$!
check "a copy started while B shows its date bar ends" 'ends_soon $c'
check "the date bar comes to the front and is the active window" 'becomes_active ${bar:-0}'
check "the calendar stays hidden behind the bar" 'xwininfo -id $b_win | grep -q IsUnMapped'
uncover
kill -9 $b; wait $b 2>/dev/null

# --- two copies started at the same moment: one runs -----------------------------
for round in 1 2 3; do
    "$program" & p=$!
    "$program" & q=$!
    survivor=
    for _ in $(seq "$(polls)"); do
        if ! kill -0 $p 2>/dev/null; then survivor=$q; break; fi
        if ! kill -0 $q 2>/dev/null; then survivor=$p; break; fi
        sleep 0.05
    done
    check "of two copies started together, one ends (round $round)" '[[ -n $survivor ]]'
    check "and the other shows (round $round)" 'window_of $survivor Dayglass >/dev/null'
    kill -9 $p $q 2>/dev/null; wait $p $q 2>/dev/null
done

# --- copies that are stopped (SIGSTOP) do not answer ------------------------------
# Two starts that may not run beside another, with six stopped copies running:
# both end, neither shows a window, and neither waits long for the stopped ones.
set_double_boot False
stopped=()
for _ in 1 2 3 4 5 6; do
    "$program" & stopped+=($!)
    window_of $! Dayglass >/dev/null || fail "a copy to be stopped shows"
done
kill -STOP "${stopped[@]}"
set_double_boot True
begin=$(date +%s%3N)
"$program" & p=$!
"$program" & q=$!
check "with six stopped copies, a start that may not run beside them ends" 'ends_soon $p'
# Where a start that did not end is waiting, for the log.
where_waiting() {
    kill -0 "$1" 2>/dev/null || return 0
    echo "  start $1 still running; its threads:"
    gdb -p "$1" -batch -ex "thread apply all bt 25" 2>/dev/null | grep -E "^(#|Thread)" | sed 's/^/    /' | head -n 80
}
where_waiting $p
check "and ends with status 0" '[[ $code == 0 ]]'
check "so does a second one started with it" 'ends_soon $q'
where_waiting $q
check "with status 0 too" '[[ $code == 0 ]]'
echo "six stopped copies: two refused starts ended $(( $(date +%s%3N) - begin )) ms after their launch"
check "neither showed a window" \
    '! xdotool search --onlyvisible --pid $p >/dev/null 2>&1 && ! xdotool search --onlyvisible --pid $q >/dev/null 2>&1'
kill -CONT "${stopped[@]}"
kill -9 "${stopped[@]}" 2>/dev/null; wait "${stopped[@]}" 2>/dev/null

# --- no runtime directory: the lock is in ~/.cache, private -----------------------
# (and no cache folder named: the default one under the home)
unset XDG_RUNTIME_DIR XDG_CACHE_HOME
"$program" & d=$!
window_of $d Dayglass > /dev/null || fail "a copy without a runtime directory shows"
check "its lock folder is ~/.cache/Dayglass, mode 700" \
    '[[ $(stat -c %a "$home/.cache/Dayglass" 2>/dev/null) == 700 ]]'
"$program" & e=$!
check "a second copy without a runtime directory ends at once" 'ends_soon $e'
kill -9 $d; wait $d 2>/dev/null

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
