#!/usr/bin/env bash
# The About box, the search dialog and the settings dialog of the real
# program under a window manager (run through with-x11.sh): each opens centred on the screen by its
# outer frame and never moves once it shows, the first click on a check box
# counts, the frame offers no minimize or maximize, and a calendar minimized
# along with a dialog comes back with it and at a second start.
# Usage: dialogs.sh DAYGLASS_BINARY
set -uo pipefail

# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
make_home "${1:?path of the dayglass binary}"
trap 'kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
about='Dayglassのﾊﾞｰｼﾞｮﾝ情報'
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

# Opens the popup menu over the grid and picks the item $1 steps down.
menu_item() {
    open_menu "$pid" "$cal" 50 70
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Viewable, and not kept transparent while the manager frames it: what the
# user first sees.
seen() { viewable "$1" && ! xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null | grep -q '= 0$'; }
# The outer frame of window $1 as "x y width height": the client's place and
# size with the frame the window manager reports around it.
outer() {
    local x y w h l r t b
    read -r x y w h < <(xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    IFS=', ' read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}
# True when the outer frame "x y w h" is centred on the screen, to a pixel.
centred() {
    local x y w h
    read -r x y w h <<<"$1"
    local dx=$((2 * x + w - screen_w)) dy=$((2 * y + h - screen_h))
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}
# Waits for dialog $1 of the program to show; sets dlg and first (its outer
# frame as the user first sees it).
shows() {
    dlg=
    # Each look takes a few hundredths of a second: as many as the limit holds.
    for _ in $(seq "$(polls)"); do
        dlg=$(xdotool search --all --pid "$pid" --name "^$1\$" 2>/dev/null | head -n1)
        [[ -n $dlg ]] && seen "$dlg" && break
        sleep 0.01
    done
    [[ -n $dlg ]] && seen "$dlg" || { fail "$1 never showed"; return 1; }
    first=$(outer "$dlg")
}
# The outer frames of dialog $dlg over the next second, one a line.
settles() {
    for _ in $(seq 20); do outer "$dlg"; sleep 0.05; done | sort -u
}
# Minimizes window $1 the way the window manager's own key or menu does, and
# waits until the manager has minimized it (WM_STATE Iconic, watched as it
# changes, since the program may show it again at once), for at most a
# second: a manager may refuse, as mutter and kwin do for a modal box, and
# shows no sign that it did.
minimize() {
    local log=$home/wm-state-$1
    xprop -spy -id "$1" WM_STATE >"$log" 2>/dev/null &
    local spy=$!
    wait_until 5 "xprop to watch window $1" test -s "$log"
    xdotool windowminimize "$1"
    wait_until 1 "window $1 to be minimized (a manager may refuse)" grep -q Iconic "$log"
    kill "$spy" 2>/dev/null
    wait "$spy" 2>/dev/null
}
# $2 "listed": the dialog has a taskbar entry, and openbox and kwin offer to
# minimize every window they list, whatever its hints ask; it comes back
# at once (checked after).
no_min_max() {
    local actions hints functions decorations
    actions=$(xprop -id "$dlg" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
    hints=$(xprop -id "$dlg" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= //p')
    functions=$(cut -d, -f2 <<<"$hints")
    decorations=$(cut -d, -f3 <<<"$hints")
    if [[ ${2:-} == listed && ($DAYGLASS_X11_WM == openbox || $DAYGLASS_X11_WM == kwin*) ]]; then
        check "$1: the frame offers no maximize ($DAYGLASS_X11_WM)" '[[ $actions != *MAXIMIZE* ]]'
    else
        check "$1: the frame offers no minimize and no maximize ($DAYGLASS_X11_WM)" \
            '[[ $actions != *MINIMIZE* && $actions != *MAXIMIZE* ]]'
    fi
    check "$1: its hints ask for neither (functions $functions, decorations $decorations)" \
        '(( (functions & 0x18) == 0 && (decorations & 0x60) == 0 ))'
}

on_fixed_clock "$program" &
pid=$!
cal=$(window_of $pid Dayglass) || { echo "FAIL: the calendar never showed"; exit 1; }
check_soon "the calendar is the active window" '[[ $(xdotool getactivewindow 2>/dev/null) == "$cal" ]]'

# --- the About box -----------------------------------------------------------
menu_item 4
shows "$about" || exit 1
check "the About box opens centred by its outer frame ($first on ${screen_w}x$screen_h)" 'centred "$first"'
moves=$(settles)
check "the About box never moves once it shows ($(tr '\n' ';' <<<"$moves"))" '[[ $moves == "$first" ]]'
no_min_max "the About box"
check "the About box is a tool-style window" \
    'xprop -id "$dlg" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY'
# Minimized anyway, as a window manager's own key or menu can: the box and
# the calendar come back.
minimize "$dlg"
check_soon "a minimized About box comes back" 'viewable "$dlg"'
check_soon "and the calendar with it" 'viewable "$cal"'
xdotool windowactivate --sync "$dlg" 2>/dev/null
xdotool key Return
check_soon "OK closes the About box" '! xwininfo -id "$dlg" >/dev/null 2>&1'
check_soon "the calendar is shown after the About box" 'viewable "$cal"'
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
wait_for "the calendar to be the active window again" active "$cal"

# --- the search dialog: the day found opens in the calendar ---------------
# January 1995 in the month file's own form, in whichever folder the copy
# keeps its notes: a note on the 15th.
for dir in "$home/bin" "$XDG_DATA_HOME/Dayglass"; do
    mkdir -p "$dir"
    for day in $(seq 31); do
        [[ $day == 15 ]] && printf '"dentist 10:00"\r\n' || printf '""\r\n'
    done >"$dir/199501.dat"
done
menu_item 5
shows '予定を検索' || exit 1
check "the search dialog opens centred by its outer frame ($first)" 'centred "$first"'
moves=$(settles)
check "the search dialog never moves once it shows ($(tr '\n' ';' <<<"$moves"))" '[[ $moves == "$first" ]]'
no_min_max "the search dialog"
check_soon "the search dialog has the keyboard" 'active "$dlg"'
# Typed in capitals and Enter at once: the match ignores case, and Enter
# takes the first day found.
xdotool type --delay 20 "DENTIST"
[[ -n ${DAYGLASS_SHOTS:-} ]] && sleep 0.5 && import -window "$dlg" "$DAYGLASS_SHOTS/search-$DAYGLASS_X11_WM.png"
xdotool key Return
check_soon "Enter closes the search dialog" '! xwininfo -id "$dlg" >/dev/null 2>&1'
check "and opens the day found in the calendar" 'wait_width "$cal" 373'
check_soon "with the keyboard in its note" 'active "$cal"'
xdotool type --delay 20 " moved"
xdotool key alt+o
wait_width "$cal" 103
check "what was typed went to the note of 15 January 1995" \
    'grep -qs "^\"dentist 10:00 moved\"" "$home/bin/199501.dat" "$XDG_DATA_HOME/Dayglass/199501.dat"'

# --- the settings dialog, and a first click on a check box -----------------
menu_item 2
shows '設定' || exit 1
# 常に手前に表示する at 4440, 1560 twips; a click at once, as soon as it shows.
xdotool mousemove --sync --window "$dlg" 305 112 click 1
check "the settings dialog opens centred by its outer frame ($first)" 'centred "$first"'
moves=$(settles)
check "the settings dialog never moves once it shows ($(tr '\n' ';' <<<"$moves"))" '[[ $moves == "$first" ]]'
no_min_max "the settings dialog" listed
# 二重起動を禁止する at 4440, 1200 twips.
xdotool mousemove --sync --window "$dlg" 305 88 click 1
minimize "$dlg"
check_soon "a minimized settings dialog comes back" 'viewable "$dlg"'
check_soon "and the calendar with it" 'viewable "$cal"'
# openbox lets a listed dialog be minimized, and gives it back the focus a
# moment after it maps it again: the next click waits for that.
check_soon "and it has the keyboard again" 'active "$dlg"'
# OK at 5160, 3600 twips.
xdotool mousemove --sync --window "$dlg" 376 252 click 1
# sway keeps an X11 window's states to itself and has no band above the
# others (the README says so): nothing of the first click shows there.
if [[ $DAYGLASS_X11_WM != sway ]]; then
    check_soon "the first click ticked 常に手前に表示する: OK keeps the calendar on top" \
        'xprop -id "$cal" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE'
fi
check_soon "and the second one forbade a second copy" 'grep -qsi "^DoubleBoot=\(1\|true\)" "$XDG_CONFIG_HOME/Dayglass/Dayglass.conf"'

# --- a second start brings back a minimized calendar -------------------------
# Minimized by the window manager (its own key or menu can), with no dialog
# open: nothing of the program is left on screen.
gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
wait_for "the settings dialog to close" gone "$dlg"
wait_for "the calendar to be the active window again" active "$cal"
xdotool windowminimize "$cal"
for _ in $(seq 40); do viewable "$cal" || break; sleep 0.05; done
if viewable "$cal"; then
    # mutter minimizes no window that has no taskbar entry.
    echo "SKIP: $DAYGLASS_X11_WM does not minimize the calendar: no second start to check"
else
    "$program" &
    second=$!
    check_soon "a second start brings the calendar back" 'viewable "$cal"'
    check "and hands over to the running copy" 'ended $second'
fi
kill $pid 2>/dev/null
ended $pid

# --- a message box: the note kept at the last ending, shown at the start ----
mkdir -p "$home/state/Dayglass"
echo "kept at the last ending" > "$home/state/Dayglass/recovered-19971119-1.txt"
XDG_STATE_HOME=$home/state on_fixed_clock "$program" &
pid=$!
# The box is the program's window that belongs to another (the calendar).
message_box() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "window id" && { echo "$id"; return 0; }
    done
    return 1
}
check_soon "the kept note is shown in a message box" 'dlg=$(message_box)'
if [[ -n $dlg ]]; then
    no_min_max "the message box"
    xdotool windowactivate --sync "$dlg" 2>/dev/null
    xdotool key Return
fi
kill $pid 2>/dev/null
echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
