#!/usr/bin/env bash
# Starting at login through the real settings dialog, on a private X server
# with a window manager (run through with-x11.sh): ticked and OK writes the
# user's autostart entry, which desktop-file-validate accepts and dex starts
# the program from; unticked and OK removes it, and nothing else.
# Usage: autostart.sh DAYGLASS_BINARY
set -uo pipefail

# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"
make_home "${1:?path of the dayglass binary}"
trap 'kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
autostart=$XDG_CONFIG_HOME/autostart
entry=$autostart/io.github.dayglass.Dayglass.desktop
mkdir -p "$autostart"
echo -e "[Desktop Entry]\nType=Application\nName=Other\nExec=true" >"$autostart/other.desktop"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
start() {
    on_fixed_clock "$program" 2>>"$home/stderr" &
    pid=$!
    cal=$(window_of $pid Dayglass) || { fail "the calendar never showed"; return 1; }
    wait_for "the calendar to paint its month" painted "$cal"
}
# Opens the settings, clicks ログイン時に起動する (4440, 2280 twips) and OK.
toggle_start_at_login() {
    local dlg
    open_menu "$pid" "$cal" 50 70
    xdotool key Down Down Return
    for _ in $(seq "$(polls)"); do
        dlg=$(xdotool search --all --pid "$pid" --name '^設定$' 2>/dev/null | head -n1)
        [[ -n $dlg ]] && viewable "$dlg" && break
        sleep 0.05
    done
    [[ -n $dlg ]] || { fail "the settings dialog never showed"; return 1; }
    wait_for "the dialog to be seen" bash -c "! xprop -id $dlg _NET_WM_WINDOW_OPACITY 2>/dev/null | grep -q '= 0\$'"
    xdotool mousemove --sync --window "$dlg" 305 160 click 1
    sleep 0.3
    xdotool mousemove --sync --window "$dlg" 376 252 click 1
    wait_for "the settings dialog to close" bash -c "! xwininfo -id $dlg >/dev/null 2>&1"
}

start || exit 1
toggle_start_at_login
check_soon "ticked and OK writes the autostart entry" '[[ -f $entry ]]'
check "desktop-file-validate accepts it" 'desktop-file-validate "$entry" && [[ -z $(desktop-file-validate "$entry") ]]'
check "it starts the copy that wrote it ($program)" 'grep -qx "Exec=$program" "$entry"'
kill -TERM $pid
ended $pid

dex -a -s "$autostart" >"$home/dex.log" 2>&1
check_soon "dex -a -s starts the program from the entry" \
    '[[ -n $(xdotool search --onlyvisible --name "^Dayglass\$" 2>/dev/null) ]]'
started=$(pgrep -f "^$program\$" | head -n1)
[[ -n $started ]] && kill -TERM "$started" && ended "$started"

start || exit 1
toggle_start_at_login
check_soon "unticked and OK removes the entry" '[[ ! -e $entry ]]'
check "and nothing else of the folder" '[[ -f $autostart/other.desktop ]]'
kill -TERM $pid
ended $pid

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]] || cat "$home/dex.log"
[[ $failures -eq 0 ]]
