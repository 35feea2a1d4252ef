#!/usr/bin/env bash
# The main paths of the real program, as a user takes them, under whatever
# window manager or compositor with-x11.sh started: the start at the
# remembered place, a drag, the year keys, the editor and OK(O), stay-on-top,
# the dialogs and the keyboard after them, and the date bar.
# Usage: mainpaths.sh DAYGLASS_BINARY
#
# A few things cannot hold under some compositors whatever the program does;
# those are reported as LIMIT, not as failures, as long as they fail there,
# and a few cannot be seen with this test's input there (UNTESTED; see
# limit_of). Every other check must hold everywhere.
set -uo pipefail

source "$(dirname "$0")/lib.sh"

program=${1:?path of the dayglass binary}
make_home
trap 'kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$XDG_CONFIG_HOME/Dayglass"
store=$XDG_CONFIG_HOME/Dayglass/Dayglass.conf
wm=${DAYGLASS_X11_WM:-unknown}

# The reason check $1 cannot hold under this manager, or nothing.
limit_of() {
    case "$wm:$1" in
        # sway's X11 support keeps _NET_WM_STATE to itself and lists every
        # window in its foreign-toplevel list, which taskbars read.
        sway:"no taskbar entry"*) echo "sway drops the skip-taskbar and skip-pager states" ;;
        # sway has no band above the floating windows.
        sway:"stay-on-top"*) echo "sway has no topmost band and drops the state" ;;
        # sway gives every floating window at least floating_minimum_size.
        sway:"the date bar is 105 x 13"*) echo "sway's minimum floating size is 75 x 50" ;;
        # mutter (Wayland) moves a window with its own pointer, which the
        # test's input (XTest, inside XWayland) never moves: not seen here.
        mutter-wayland:drag:*)
            echo "not testable: the compositor's pointer does not follow XTest input" ;;
    esac
}
# As check, for a check that a limit may excuse.
verify() {
    local limit
    limit=$(limit_of "$1")
    if eval "$2"; then
        pass "$1"
    elif [[ $limit == "not testable: "* ]]; then
        echo "UNTESTED: $1 (${limit#not testable: })"
    elif [[ -n $limit ]]; then
        echo "LIMIT: $1 ($limit)"
    else
        fail "$1"
    fi
}
verify_soon() {
    for _ in $(seq "$(polls)"); do
        eval "$2" && { pass "$1"; return; }
        sleep 0.05
    done
    verify "$1" "$2"
}

geometry() { xdotool getwindowgeometry --shell "$1" 2>/dev/null; }
field() { geometry "$1" | sed -n "s/^$2=//p"; }
at() { echo "$(field "$1" X),$(field "$1" Y)"; }
size() { echo "$(field "$1" WIDTH)x$(field "$1" HEIGHT)"; }
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
states() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
# The month title, as the screen shows it.
title() { import -window "$cal" -crop 73x15+16+0 +repage png:- 2>/dev/null | md5sum; }
# Waits until the title is drawn (more than one colour there) and stays the
# same over three looks: a fresh window is painted in steps.
# A compositing manager (mutter) shows what lay behind a new window until
# the window's first frame: the calendar's own grey must show, beside the
# first weekday's name.
title_settled() {
    local last="" now same=0
    for _ in $(seq "$(polls 0.1)"); do
        now=$(title)
        if [[ $now == "$last" ]] &&
            [[ $(import -window "$cal" -crop 73x15+16+0 +repage -format %k info: 2>/dev/null) -gt 1 ]] &&
            [[ $(import -window "$cal" -format '%[pixel:p{1,17}]' info: 2>/dev/null) == *"192,192,192"* ]]; then
            same=$((same + 1))
            [[ $same -ge 2 ]] && return 0
        else
            same=0
        fi
        last=$now
        sleep 0.1
    done
    return 1
}
# Waits until window $1 stands still (a compositor may still be placing it).
settle() {
    local last="" now
    for _ in $(seq "$(polls 0.1)"); do
        now="$(at "$1") $(size "$1")"
        [[ $now == "$last" ]] && return
        last=$now
        sleep 0.1
    done
}
menu_item() {
    open_menu "$pid" "$cal" 50 70
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    wait_for "the popup menu to close" menu_closed "$pid"
}
# The year keys work in the calendar: Shift shows another title, Ctrl the
# one before again.
year_keys_work() {
    local before changed=""
    title_settled || return 1
    before=$(title)
    xdotool key shift
    for _ in $(seq "$(polls 0.1)"); do
        [[ $(title) != "$before" ]] && { changed=1; break; }
        sleep 0.1
    done
    [[ -n $changed ]] || return 1
    xdotool key ctrl
    for _ in $(seq "$(polls 0.1)"); do
        [[ $(title) == "$before" ]] && return 0
        sleep 0.1
    done
    return 1
}

# --- start-up at the remembered place ---------------------------------------
# 3000 x 2000 twips are 200 x 133 pixels at 96 dpi.
printf '[WindowSize]\nLeft=3000\nTop=2000\n' >"$store"
# Started as a user starts it: on the real clock, since the place a window
# opens at can depend on how soon it shows.
"$program" &
pid=$!
cal=$(window_of "$pid" Dayglass) || { fail "the calendar shows"; echo "$passes passed, $failures failed"; exit 1; }
settle "$cal"
check "start-up: the calendar is 103 x 117" '[[ $(size $cal) == 103x117 ]]'
check "start-up: at the remembered place, 200,133" '[[ $(at $cal) == 200,133 ]]'
check_soon "start-up: the calendar has the keyboard" 'active $cal'
verify "no taskbar entry for the calendar" 'states $cal | grep -q SKIP_TASKBAR && states $cal | grep -q SKIP_PAGER'
check "start-up: the year keys page" 'year_keys_work'

# --- a drag ---------------------------------------------------------------
# kwin as a Wayland compositor moves a window with its own pointer, and
# holds the move until that pointer's button comes up, which the test's
# input (XTest, inside XWayland) never brings: it would then activate none of
# the dialogs below. A user's release reaches it; here the drag is left out.
if [[ $wm == kwin-wayland ]]; then
    echo "UNTESTED: drag (the compositor's pointer does not follow XTest input)"
else
    from=$(at "$cal")
    # From a day cell, in ten steps, as a hand moves.
    sx=$(( ${from%,*} + 52 )) sy=$(( ${from#*,} + 100 ))
    # A hand rests a moment on the button before it moves; mutter and xfwm4
    # can drop a move asked for within moments of the press on a busy machine.
    xdotool mousemove --sync "$sx" "$sy" mousedown 1 sleep 0.3
    for step in $(seq 10); do
        xdotool mousemove --sync $(( sx + 137 * step / 10 )) $(( sy - 83 * step / 10 ))
    done
    xdotool mouseup 1
    settle "$cal"
    moved="$(( $(field "$cal" X) - ${from%,*} )),$(( $(field "$cal" Y) - ${from#*,} ))"
    verify "drag: the window moves as far as the pointer, 137,-83 (moved $moved)" '[[ $moved == 137,-83 ]]'
fi

# --- the editor and OK(O) ---------------------------------------------------
left=$(field "$cal" X)
top=$(field "$cal" Y)
xdotool mousemove --sync --window "$cal" 52 82 click --repeat 2 --delay 80 1
check_soon "editor: a double-click opens it, 373 wide" '[[ $(field $cal WIDTH) == 373 ]]'
settle "$cal"
check "editor: the window keeps its left edge and top ($(at "$cal"))" '[[ $(at $cal) == $left,$top ]]'
xdotool type --delay 20 "dentist at 10"
xdotool key alt+o
check_soon "editor: OK(O) closes it" '[[ $(field $cal WIDTH) == 103 ]]'
settle "$cal"
check "editor: closed, the window keeps its left edge and top ($(at "$cal"))" '[[ $(at $cal) == $left,$top ]]'
check_soon "editor: OK(O) saved the note" 'grep -q "dentist at 10" "$XDG_DATA_HOME"/Dayglass/*.dat 2>/dev/null'
check "editor: the year keys page after OK(O)" 'year_keys_work'

# --- stay-on-top, through the settings dialog -------------------------------
menu_item 2
dialog=$(window_of "$pid" 設定) || fail "settings: 設定 opens the dialog"
if [[ -n ${dialog:-} ]]; then
    settle "$dialog"
    check_soon "settings: the dialog has the keyboard" 'active $dialog'
    unticked=$(look "$dialog")
    xdotool mousemove --sync --window "$dialog" 310 112 click 1 # 常に手前に表示する
    redrawn "$dialog" "$unticked"
    xdotool mousemove --sync --window "$dialog" 376 252 click 1 # OK
    check_soon "settings: OK closes the dialog" '! xdotool search --onlyvisible --name "^設定\$" >/dev/null'
    verify_soon "stay-on-top: the calendar is in the topmost band" 'states $cal | grep -q _NET_WM_STATE_ABOVE'
    check_soon "settings: the calendar has the keyboard again" 'active $cal'
    check "settings: the year keys page after the dialog" 'year_keys_work'
fi

# --- the About box ----------------------------------------------------------
menu_item 4
about=$(window_of "$pid" "Dayglassのﾊﾞｰｼﾞｮﾝ情報") || fail "About: ﾊﾞｰｼﾞｮﾝ情報 opens the box"
if [[ -n ${about:-} ]]; then
    check_soon "About: the box has the keyboard" 'active $about'
    xdotool key space # OK holds the focus
    check_soon "About: OK closes the box" '! xdotool search --onlyvisible --name "^Dayglassのﾊﾞｰｼﾞｮﾝ情報\$" >/dev/null'
    check_soon "About: the calendar has the keyboard again" 'active $cal'
    check "About: the year keys page after the box" 'year_keys_work'
fi

# --- the date bar -----------------------------------------------------------
place=$(at "$cal")
menu_item 3
bar=$(window_of "$pid") || fail "date bar: 最小化 shows it"
if [[ -n ${bar:-} ]]; then
    settle "$bar"
    check "date bar: the calendar hides" '! xdotool search --onlyvisible --name "^Dayglass\$" >/dev/null'
    verify "the date bar is 105 x 13 (1575 x 195 twips; $(size "$bar"))" '[[ $(size $bar) == 105x13 ]]'
    xdotool mousemove --sync --window "$bar" 50 6 click --repeat 2 --delay 80 1
    check_soon "date bar: a double-click brings the calendar back" \
        'xdotool search --onlyvisible --name "^Dayglass\$" >/dev/null'
    settle "$cal"
    check "date bar: the calendar comes back where it was ($(at "$cal"))" '[[ $(at $cal) == "$place" ]]'
    check_soon "date bar: the calendar has the keyboard again" 'active $cal'
    check "date bar: the year keys page after the bar" 'year_keys_work'
fi

# --- exit -------------------------------------------------------------------
open_menu "$pid" "$cal" 50 70
xdotool key Up Return
check "exit: 終了 ends the program" 'ended $pid'
check "settings: the first click toggled stay-on-top, and it was kept" 'grep -q "^StayOnTop=True" "$store"'

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
