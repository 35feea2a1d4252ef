#!/usr/bin/env bash
# Japanese typed through a real input method (ibus with mozc) into a note of
# the real program, on a private X server with a window manager (run through
# with-x11.sh) and a private session bus. mozc's server will not run as root,
# so as root the run goes on as the user nobody, in a home of its own.
# Usage: inputmethod.sh DAYGLASS_BINARY
set -uo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

for tool in ibus-daemon ibus dbus-run-session /usr/lib/ibus-mozc/ibus-engine-mozc; do
    command -v "$tool" >/dev/null || { echo "inputmethod.sh: $tool is not installed" >&2; exit 1; }
done

if [[ "${1:-}" != --inside ]]; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    chmod 755 "$home"
    cp "${1:?path of the dayglass binary}" "$home/dayglass"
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
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        dbus-run-session --config-file="$home/bus.conf" -- "$here/inputmethod.sh" --inside "$home/dayglass"
    exit $?
fi

# --- inside the session, as the user who owns $HOME ----------------------------
program=$2
export XDG_CONFIG_HOME=$HOME/config XDG_DATA_HOME=$HOME/data XDG_RUNTIME_DIR=$HOME/run
export XDG_CACHE_HOME=$HOME/cache GTK_USE_PORTAL=0 QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
month=$XDG_DATA_HOME/Dayglass/199711.dat
trap 'kill $(jobs -p) 2>/dev/null; ibus exit 2>/dev/null; wait 2>/dev/null' EXIT

ibus-daemon --daemonize --replace --xim --panel=disable >"$HOME/ibus.log" 2>&1
for _ in $(seq "$(polls 0.1)"); do
    ibus list-engine 2>/dev/null | grep -q mozc-jp && break
    sleep 0.1
done
ibus engine mozc-jp 2>/dev/null
[[ $(ibus engine 2>/dev/null) == mozc-jp ]] || { echo "FAIL: ibus did not take the mozc engine"; exit 1; }

export QT_IM_MODULE=ibus
on_fixed_clock "$program" &
pid=$!
cal=$(window_of $pid Dayglass) || { echo "FAIL: the calendar never showed"; exit 1; }
xdotool windowmove --sync "$cal" 100 100
# The keys go to the active window: wait until the calendar is it, and has
# painted its month.
check_soon "the calendar is the active window" '[[ $(xdotool getactivewindow 2>/dev/null) == "$cal" ]]'
# Its back colour (silver by default) behind the title: a compositing window
# manager shows the desktop where the window has not drawn yet.
check_soon "the calendar has painted its month" \
    'import -window "$cal" -crop 103x15+0+0 +repage -format %c histogram:info: 2>/dev/null | grep -qi "#C0C0C0"'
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

november=$(title)
xdotool key shift
after_repeats
paged=$(title)
check "a tap of Shift pages the narrow calendar a year" '[[ $paged != "$november" ]]'
xdotool key ctrl
after_repeats
check "a tap of Ctrl then pages it back: one year each, and no repeat" '[[ $(title) == "$november" ]]'

xdotool mousemove --sync --window "$cal" 52 82 click --repeat 2 --delay 80 1 # the 19th
check_soon "a double-click opens the editor" '[[ $(width_of $cal) == 373 ]]'
# The editor opens with kana off; the key beside the space bar turns it on.
xdotool key Hiragana_Katakana
before=$(editor)
xdotool type --delay 40 nihongo
composed "$before"
xdotool key shift
after_repeats
check "Shift tapped while にほんご is composed leaves the year alone" '[[ $(title) == "$november" ]]'
xdotool key ctrl
after_repeats
check "so does Ctrl" '[[ $(title) == "$november" ]]'
# mozc takes Shift alone as its kana / alphanumeric switch: back to kana.
xdotool key shift
# Nothing shows mozc's change of mode: a moment for it before the next key.
sleep 0.3
before=$(editor)
xdotool key space
composed "$before"
before=$(editor)
xdotool key Return
# The commit shows (the composed text loses its underline) once it is taken.
composed "$before"
check "Return while composing commits and leaves the editor open" '[[ $(width_of $cal) == 373 ]]'
before=$(editor)
xdotool type --delay 40 kana
composed "$before"
xdotool key alt+o
check_soon "Alt+O while かな is composed closes the editor" '[[ $(width_of $cal) == 103 ]]'
check_soon "the month file holds the converted text and the composed one, in CP932" \
    '[[ $(stored_note 19) == "\"日本語かな\"" ]]'
check "the year never moved" '[[ $(title) == "$november" ]]'
[[ $failures -eq 0 ]] || { echo "day 19 as stored: $(stored_note 19)"; cat "$HOME/ibus.log"; }

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
