#!/usr/bin/env bash
# Japanese typed through a real input method into notes of the real program,
# on a private X server with a window manager (run through with-x11.sh) and a
# private session bus: ibus with mozc, or fcitx5 with mozc as Debian sets it
# up (the keyboard layout first, mozc second; a tap of the left Shift and
# Ctrl+Space switch between them). mozc's server will not run as root, so as
# root the run goes on as the user nobody, in a home of its own.
# Usage: inputmethod.sh ibus|fcitx5 DAYGLASS_BINARY
set -uo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

if [[ "${1:-}" != --inside ]]; then
    im=${1:?ibus or fcitx5}
    case $im in
        ibus) tools=(ibus-daemon ibus /usr/lib/ibus-mozc/ibus-engine-mozc) ;;
        fcitx5) tools=(fcitx5 fcitx5-remote /usr/lib/x86_64-linux-gnu/fcitx5/fcitx5-mozc.so) ;;
        *) echo "inputmethod.sh: unknown input method $im" >&2; exit 2 ;;
    esac
    for tool in "${tools[@]}" dbus-run-session; do
        command -v "$tool" >/dev/null || [[ -e $tool ]] ||
            { echo "inputmethod.sh: $tool is not installed" >&2; exit 1; }
    done
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    chmod 755 "$home"
    cp "${2:?path of the dayglass binary}" "$home/dayglass"
    as_user=()
    if [[ $(id -u) -eq 0 ]]; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    # A bus of its own that starts no services (portals would mount their
    # folders in the home), and nothing of the caller's session.
    cat >"$home/bus.conf" <<'EOF'
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    [[ ${#as_user[@]} -gt 0 ]] && chown -R nobody:nogroup "$home"
    "${as_user[@]}" env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" \
        DAYGLASS_WAIT_LIMIT="$wait_limit" DAYGLASS_X11_WM="${DAYGLASS_X11_WM:-}" \
        ${DAYGLASS_SHOTS:+DAYGLASS_SHOTS="$DAYGLASS_SHOTS"} \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        dbus-run-session --config-file="$home/bus.conf" -- "$here/inputmethod.sh" --inside "$im" "$home/dayglass"
    exit $?
fi

# --- inside the session, as the user who owns $HOME ----------------------------
im=$2
program=$3
export XDG_CONFIG_HOME=$HOME/config XDG_DATA_HOME=$HOME/data XDG_RUNTIME_DIR=$HOME/run
export XDG_CACHE_HOME=$HOME/cache GTK_USE_PORTAL=0 QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
month=$XDG_DATA_HOME/Dayglass/199711.dat
trap 'kill $(jobs -p) 2>/dev/null; ibus exit 2>/dev/null; wait 2>/dev/null' EXIT

start_ibus() {
    ibus-daemon --daemonize --replace --xim --panel=disable >"$HOME/im.log" 2>&1
    for _ in $(seq "$(polls 0.1)"); do
        ibus list-engine 2>/dev/null | grep -q mozc-jp && break
        sleep 0.1
    done
    ibus engine mozc-jp 2>/dev/null
    [[ $(ibus engine 2>/dev/null) == mozc-jp ]] || { echo "FAIL: ibus did not take the mozc engine"; exit 1; }
    export QT_IM_MODULE=ibus
}
# The profile Debian's im-config leaves: the keyboard layout first, then mozc.
start_fcitx5() {
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
    fcitx5 -d --disable=wayland,kimpanel,notificationitem >"$HOME/im.log" 2>&1
    for _ in $(seq "$(polls 0.1)"); do
        [[ $(fcitx5-remote 2>/dev/null) =~ ^[012]$ ]] && break
        sleep 0.1
    done
    [[ $(fcitx5-remote 2>/dev/null) =~ ^[012]$ ]] || { echo "FAIL: fcitx5 did not start"; cat "$HOME/im.log"; exit 1; }
    export QT_IM_MODULE=fcitx
}
"start_$im"

on_fixed_clock "$program" &
pid=$!
cal=$(window_of $pid Dayglass) || { echo "FAIL: the calendar never showed"; exit 1; }
xdotool windowmove --sync "$cal" 100 100
# The keys go to the active window: wait until the calendar is it, and has
# painted its month.
check_soon "the calendar is the active window" '[[ $(xdotool getactivewindow 2>/dev/null) == "$cal" ]]'
check_soon "the calendar has painted its month" 'painted "$cal"'
# The month title, 1997/11 at the start.
title() { import -window "$cal" -crop 103x15+0+0 +repage png:- 2>/dev/null | md5sum; }
# The title is painted in steps: it is whole once it has stopped changing.
redrawn "$cal" "" 103x15+0+0
# The note of day $1 as stored, decoded from the month file's CP932.
stored_note() { sed -n "${1}p" "$month" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r'; }
# Longer than the keyboard's delay and several repeats (660 ms and 25 a
# second on Xvfb), so a repeat that went on would show.
after_repeats() { sleep 1.5; }
# Waits until the text being composed shows in the editor: it no longer
# looks as before the keys (sum $1), and has stopped changing.
composed() { redrawn "$cal" "$1" 270x117+103+0; }
# What the editor shows now, its text cursor on and off.
editor() { looks "$cal" 270x117+103+0; }
# Opens the day at x,y: a double-click, then a moment for the request for
# hiragana to reach the input method.
open_day() {
    xdotool mousemove 0 0
    xdotool mousemove --sync --window "$cal" "$1" "$2" click --repeat 2 --delay 80 1
    wait_width "$cal" 373 || fail "a double-click did not open the editor"
    sleep 0.5
}
close_editor() {
    xdotool key alt+o
    wait_width "$cal" 103 || fail "Alt+O did not close the editor"
}
# Switches the input method off (direct input) in the open note.
input_method_off() {
    case $im in
        ibus) xdotool key Hiragana_Katakana; xdotool key Zenkaku_Hankaku ;;
        fcitx5) xdotool key ctrl+space ;;
    esac
    sleep 0.5
}

november=$(title)
xdotool key shift
after_repeats
paged=$(title)
check "a tap of Shift pages the narrow calendar a year" '[[ $paged != "$november" ]]'
xdotool key ctrl
after_repeats
check "a tap of Ctrl then pages it back: one year each, and no repeat" '[[ $(title) == "$november" ]]'

# --- a note typed with the input method off, then the next opening ------------
open_day 37 82 # the 18th
input_method_off
before=$(editor)
xdotool type --delay 40 abc
composed "$before"
close_editor
check_soon "with the input method off, abc is saved as typed" '[[ $(stored_note 18) == "\"abc\"" ]]'
check "switching it off paged nothing" '[[ $(title) == "$november" ]]'
open_day 52 82 # the 19th
before=$(editor)
xdotool type --delay 40 nihongo
composed "$before"
before=$(editor)
xdotool key space
composed "$before"
before=$(editor)
xdotool key Return
composed "$before"
check "Return while composing commits and leaves the editor open" '[[ $(width_of $cal) == 373 ]]'
close_editor
check_soon "the next opening types hiragana at once: nihongo, Space, Return is 日本語 in CP932" \
    '[[ $(stored_note 19) == "\"日本語\"" ]]'
[[ -n ${DAYGLASS_SHOTS:-} ]] && import -window "$cal" "$DAYGLASS_SHOTS/inputmethod-$im-19.png"

# --- Shift and Ctrl in a note: the input method's keys, and the year keys -------
open_day 67 82 # the 20th
before=$(editor)
xdotool type --delay 40 kana
composed "$before"
xdotool key shift
after_repeats
check "Shift tapped while かな is composed leaves the year alone" '[[ $(title) == "$november" ]]'
case $im in
    ibus)
        # mozc keeps what it composes through Shift and Ctrl.
        xdotool key ctrl
        after_repeats
        check "so does Ctrl" '[[ $(title) == "$november" ]]'
        # mozc takes Shift alone as its kana / alphanumeric switch: back to kana.
        xdotool key shift
        sleep 0.3
        ;;
    fcitx5)
        # That tap dropped what was composed and switched to the keyboard
        # layout (fcitx5's own doing). Its switches now: Shift to mozc, to
        # the layout, to mozc again, then Ctrl+Space off and on.
        for tap in 1 2 3; do
            xdotool key shift
            after_repeats
        done
        check "three more taps of Shift, fcitx5's switch, leave the year alone" '[[ $(title) == "$november" ]]'
        xdotool key ctrl+space
        after_repeats
        xdotool key ctrl+space
        after_repeats
        check "so does Ctrl+Space, twice" '[[ $(title) == "$november" ]]'
        ;;
esac
before=$(editor)
xdotool type --delay 40 kana
composed "$before"
xdotool key alt+o
check_soon "Alt+O while かな is composed closes the editor" '[[ $(width_of $cal) == 103 ]]'
check_soon "the month file holds what was composed, in CP932" '[[ $(stored_note 20) == *"かな\"" ]]'
check "the year never moved" '[[ $(title) == "$november" ]]'

# With the input method off, the year keys work in the note as designed.
open_day 82 82 # the 21st
input_method_off
xdotool key shift+x
after_repeats
check "a capital letter typed in a note pages two years" '[[ $(title) != "$november" ]]'
xdotool key ctrl+x
after_repeats
check "and Ctrl with a key two years back" '[[ $(title) == "$november" ]]'
xdotool keydown shift
sleep 1.5
xdotool keyup shift
after_repeats
check "Shift held in the note goes on paging" '[[ $(title) != "$november" ]]'
close_editor
[[ $failures -eq 0 ]] || { echo "days 18-21 as stored: $(stored_note 18) $(stored_note 19) $(stored_note 20) $(stored_note 21)"; tail -n 20 "$HOME/im.log"; }

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
