# shellcheck shell=bash
# Sourced by the scripts that drive the real program on a display: how long
# they wait, how they count results, and how they find a window.

# Seconds to wait for something that must happen: a server or window manager
# to start, a window to show, become active or close, a process to end. A
# loaded machine (a parallel run, a sanitizer build) can take many seconds;
# the waits end as soon as the thing happens, so a long limit costs nothing
# when things are fast. Waits that check something does NOT happen stay short.
wait_limit=${DAYGLASS_WAIT_LIMIT:-30}
# The same as a count of polls, $1 seconds apart (0.05 unless given).
polls() { awk -v l="$wait_limit" -v s="${1:-0.05}" 'BEGIN { printf "%d", l / s + 0.5 }'; }

# A fresh, private home for one run in `home`: HOME and every XDG folder
# under it, the runtime folder made with mode 700 as a session has it, so
# nothing of the user's or of another run is read or written. Given the
# program's binary, copies it to $home/bin/dayglass and sets `program`: the
# program looks beside itself for a portable marker. The caller removes
# $home when it ends (its own EXIT trap).
make_home() {
    home=$(mktemp -d)
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    if [[ -n ${1:-} ]]; then
        mkdir -p "$home/bin"
        cp "$1" "$home/bin/dayglass"
        program=$home/bin/dayglass
    fi
}

failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; passes=$((passes + 1)); }
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }
# As check, for a condition that may take a while to come true.
check_soon() {
    for _ in $(seq "$(polls)"); do
        eval "$2" && { pass "$1"; return; }
        sleep 0.05
    done
    fail "$1"
}

# $1 seconds in microseconds, the unit of the clock the waits read.
micros() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000000 }'; }
# Waits up to $1 seconds for the command that follows $2 to succeed, looking
# every twentieth of a second; true as soon as it does. When the time is up
# it says on stderr what it waited for ($2) and is false.
wait_until() {
    local limit=$1 what=$2 end
    end=$((${EPOCHREALTIME//[!0-9]/} + $(micros "$limit")))
    shift 2
    while :; do
        "$@" && return 0
        ((${EPOCHREALTIME//[!0-9]/} < end)) || break
        sleep 0.05
    done
    echo "TIMEOUT: waited $limit s for $what" >&2
    return 1
}
# As wait_until, as long as something that must happen may take.
wait_for() { wait_until "$wait_limit" "$@"; }

# The popup menu of process $1 while it shows: a window of the program that
# the window manager does not manage (override-redirect), but no tooltip.
menu_of() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
        echo "$id"
        return 0
    done
    return 1
}
menu_shown() { menu_of "$1" >/dev/null; }
menu_closed() { ! menu_of "$1" >/dev/null; }
# Opens the popup menu of process $1 with a right click at x,y of its window
# $2, and waits until it shows: keys pressed then go to it. No --sync: it
# waits for the pointer to move, 15 s when it is there already; the server
# takes the move before the click anyway.
open_menu() {
    xdotool mousemove --window "$2" "$3" "$4" click 3
    wait_for "the popup menu to show" menu_shown "$1"
}

# Whether calendar window $1 has painted its month: its back colour (silver
# by default) behind the title. Until the first paint the window shows what
# lay behind it, or under a compositing manager the desktop.
painted() {
    import -window "$1" -crop 103x15+0+0 +repage -format %c histogram:info: 2>/dev/null |
        grep -qi "#C0C0C0"
}
# A sum of what window $1 shows (of the part $2, a geometry, if given); false,
# printing nothing, when the window cannot be read (gone, or not yet there).
look() {
    local sum
    sum=$(import -window "$1" ${2:+-crop "$2" +repage} png:- 2>/dev/null | md5sum)
    sum=${sum%% *}
    [[ $sum != d41d8cd98f00b204e9800998ecf8427e ]] || return 1
    echo "$sum"
}
# Every picture window $1 (its part $2) shows over 1.2 s, the sums joined by
# spaces: a blinking text cursor shows two in turn, and neither may pass for
# the drawing of what is typed next.
looks() {
    local seen=" " now end
    end=$((${EPOCHREALTIME//[!0-9]/} + 1200000))
    while ((${EPOCHREALTIME//[!0-9]/} < end)); do
        now=$(look "$1" "${2:-}") && [[ $seen != *" $now "* ]] && seen+="$now "
        sleep 0.05
    done
    echo "$seen"
}
# Waits until window $1 (its part $3, if given) shows a picture that is none
# of those summed in $2 (space-separated, from look or looks; empty: none),
# then shows the same over three looks: what was clicked or typed into it has
# been taken and drawn. A window that cannot be read never counts as drawn.
redrawn() {
    local before=" $2 " last="" now same=0 end
    end=$((${EPOCHREALTIME//[!0-9]/} + $(micros "$wait_limit")))
    while ((${EPOCHREALTIME//[!0-9]/} < end)); do
        if now=$(look "$1" "${3:-}") && [[ $before != *" $now "* && $now == "$last" ]]; then
            same=$((same + 1))
            ((same >= 2)) && return 0
        else
            same=0
        fi
        last=$now
        sleep 0.05
    done
    echo "TIMEOUT: waited $wait_limit s for window $1 to be redrawn and stand still" >&2
    return 1
}

# The visible window of process $1 titled $2 (empty: untitled), as soon as it
# shows.
window_of() {
    local pid=$1 name=${2:-} id
    for _ in $(seq "$(polls)"); do
        id=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null | head -n1)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# The width of window $1 in pixels; nothing when it cannot be read.
width_of() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^WIDTH=//p'; }
# Waits until window $1 is $2 pixels wide; true if it came to be.
wait_width() {
    for _ in $(seq "$(polls 0.1)"); do [[ $(width_of "$1") == "$2" ]] && return 0; sleep 0.1; done
    return 1
}
# Opens the day at x,y of calendar window $1 of process $5, types $4 at the
# end of its note and presses OK(O): true once the editor has closed. A box
# that comes up instead (the day was saved elsewhere meanwhile, a notice of
# what a sync tool brought) is answered with its default, 両方残す or OK;
# `answered` says how many were. When it is false, `save_failed` says why.
save_note() {
    local box active
    answered=0 save_failed=
    # A move to where the pointer is already would wait 15 s for it to move.
    xdotool mousemove 0 0
    xdotool mousemove --sync --window "$1" "$2" "$3" click --repeat 2 --delay 80 1
    wait_width "$1" 373 || { save_failed="the editor did not open"; return 1; }
    # The click made the copy the active window; a busy window manager
    # may say so a little later, and the keys go where it says.
    for _ in $(seq "$(polls)"); do
        [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]] && break
        sleep 0.05
    done
    active=$(xdotool getactivewindow 2>/dev/null)
    [[ $active == "$1" ]] || {
        save_failed="the double-click did not make the copy active ($1; active: $active $(xdotool getwindowname "$active" 2>/dev/null) of pid $(xdotool getwindowpid "$active" 2>/dev/null))"
        return 1
    }
    xdotool type --delay 10 "$4"
    xdotool key alt+o
    for _ in 1 2 3 4 5; do
        wait_width "$1" 103 && return 0
        box=$(xdotool search --all --onlyvisible --pid "$5" 2>/dev/null | grep -v "^$1\$" | tail -n1)
        [[ -n $box && -n ${DAYGLASS_SHOTS:-} ]] && import -window "$box" "$DAYGLASS_SHOTS/box-$5-$SECONDS.png"
        [[ -n $box ]] && xdotool windowactivate --sync "$box" key Return 2>/dev/null && answered=$((answered + 1))
    done
    save_failed="OK did not close the editor"
    return 1
}

# Waits for process $1 to end; true if it did.
ended() {
    for _ in $(seq "$(polls)"); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    ! kill -0 "$1" 2>/dev/null
}

# Starts the program $1 (arguments follow) on the clock of 20 November 1997,
# 10:00 (or of DAYGLASS_CLOCK, in faketime's form). Start it in the background: it becomes the program, so $! is its
# pid. A sanitizer build wants its runtime first among the preloaded
# libraries.
# The files' times stay as they are (NO_FAKE_STAT): shifted, they differ in
# each process, since each one's clock starts at 10:00 when it starts, so
# fontconfig finds its cache out of date at every start, rebuilds it (0.7 s
# on a quiet machine, many seconds on a busy one) and holds its lock
# meanwhile. The program then sees its files
# dated years ahead, which it handles as a clock that runs ahead. With
# DAYGLASS_SHIFT_FILE_TIMES=1 they are shifted too.
on_fixed_clock() {
    local asan file_times=NO_FAKE_STAT=1
    [[ -n ${DAYGLASS_SHIFT_FILE_TIMES:-} ]] && file_times=DAYGLASS_SHIFT_FILE_TIMES=1
    asan=$(ldd "$1" 2>/dev/null | awk '/libasan/ { print $3 }') || true
    exec env -u NO_FAKE_STAT LD_PRELOAD="${asan:+$asan }/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1" \
        FAKETIME="${DAYGLASS_CLOCK:-@1997-11-20 10:00:00}" FAKETIME_DONT_FAKE_MONOTONIC=1 "$file_times" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
}
