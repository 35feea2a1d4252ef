#!/usr/bin/env bash
# The real program in a headless Wayland session (weston), with XWayland and
# without: which platform it runs on, that it stays up, and that it ends on
# SIGTERM. Usage: weston.sh DAYGLASS_BINARY
set -uo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/../x11/lib.sh"

program=${1:?path of the dayglass binary}
home=$(mktemp -d)
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
export XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# In a sanitizer build, Qt's Wayland plugin keeps its protocol objects to the
# end and the EGL driver is unloaded before the leak check could name it; the
# program's own leaks are checked by every other test.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
compositors=()
cleanup() {
    for pid in "${compositors[@]}"; do kill "$pid" 2>/dev/null; done
    kill -9 $(jobs -p) 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT

# Starts weston on socket $1 (extra arguments follow) and waits for it; with
# --xwayland, sets xdisplay to the X display it offers. Runs in this shell, not
# a subshell, so the cleanup knows every compositor it started.
start_weston() {
    local socket=$1; shift
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 "$@" \
        >"$home/$socket.log" 2>&1 &
    compositors+=($!)
    for _ in $(seq "$(polls 0.1)"); do
        if [[ -S $XDG_RUNTIME_DIR/$socket ]]; then
            [[ " $* " != *" --xwayland "* ]] && return 0
            xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
                "$home/$socket.log" | head -n1)
            [[ -n $xdisplay ]] && return 0
        fi
        sleep 0.1
    done
    echo "weston did not start:" >&2; cat "$home/$socket.log" >&2
    return 1
}

plain=dayglass-wl-$$
xway=dayglass-xwl-$$
start_weston "$plain" || exit 1
start_weston "$xway" --xwayland || exit 1

# Runs the program with the environment assignments given, for 2 s, and
# reports the platform it showed its calendar on: "xcb" when the window is on
# the X display, "wayland" when it made a Wayland top-level named by its
# desktop entry; or "died N" when it ended by itself, "hung after SIGTERM" or
# "status N after SIGTERM" when it did not end cleanly.
platform_of() {
    local log=$home/run.log
    env "$@" WAYLAND_DEBUG=client "$program" >"$log" 2>&1 &
    local pid=$! seen=""
    for _ in $(seq "$(polls 0.1)"); do
        if ! kill -0 $pid 2>/dev/null; then
            wait $pid; echo "died $?"; return
        fi
        if DISPLAY=$xdisplay xdotool search --pid $pid >/dev/null 2>&1; then seen=xcb; fi
        if grep -q 'xdg_toplevel@[0-9]*\.set_title("Dayglass")' "$log"; then
            # The compositor matches the window to the desktop entry by this id.
            if grep -q 'set_app_id("io.github.dayglass.Dayglass")' "$log"; then
                seen=wayland
            else
                seen="wayland without the desktop entry's app id"
            fi
        fi
        [[ -n $seen ]] && break
        sleep 0.1
    done
    sleep 1
    if ! kill -0 $pid 2>/dev/null; then
        wait $pid; echo "died $?"; return
    fi
    kill -TERM $pid
    for _ in $(seq "$(polls 0.1)"); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
        kill -9 $pid; echo "hung after SIGTERM"; return
    fi
    wait $pid
    local status=$?
    # SIGTERM runs the program's own exit sequence, which ends with status 0.
    if [[ $status -ne 0 ]]; then echo "status $status after SIGTERM"; return; fi
    echo "${seen:-nothing shown}"
}

# name | environment | the platform it must run on
while IFS='|' read -r name environment expected; do
    [[ -z $name ]] && continue
    # shellcheck disable=SC2086
    got=$(platform_of $environment)
    if [[ $got == "$expected" ]]; then pass "$name: $got"; else fail "$name: $got, wanted $expected"; fi
done <<ROWS
XWayland offered, no choice made|WAYLAND_DISPLAY=$xway DISPLAY=$xdisplay|xcb
Wayland without X|WAYLAND_DISPLAY=$plain|wayland
XWayland's display gone|WAYLAND_DISPLAY=$plain DISPLAY=:4095|wayland
the user's QT_QPA_PLATFORM stands|WAYLAND_DISPLAY=$xway DISPLAY=$xdisplay QT_QPA_PLATFORM=wayland|wayland
ROWS

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
