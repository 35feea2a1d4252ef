#!/usr/bin/env bash
# Runs one command on a private Xvfb server with a window manager, and stops
# both afterwards.
# Usage: with-x11.sh [--wm openbox|icewm|none | --no-wm] COMMAND [ARGS...]
# The manager may also come from DAYGLASS_X11_WM; openbox when neither says.
# DAYGLASS_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -uo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"

wm=${DAYGLASS_X11_WM:-openbox}
case "${1:-}" in
    --no-wm) wm=none; shift ;;
    --wm) wm=${2:?window manager}; shift 2 ;;
esac

tmp=$(mktemp -d)
cleanup() {
    [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 "${DAYGLASS_XVFB_SCREEN:-1280x1024x24}" -noreset -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq "$(polls)"); do
    [[ -s "$tmp/displayfd" ]] && break
    sleep 0.05
done
display=$(head -n1 "$tmp/displayfd")
if [[ -z "$display" ]]; then
    echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

case "$wm" in
    openbox)
        # Openbox names itself on the root window before it manages windows;
        # it runs the start-up command once it does.
        openbox --sm-disable --startup "touch $tmp/wm-ready" >"$tmp/wm.log" 2>&1 &
        wm_pid=$!
        ready_file=$tmp/wm-ready ;;
    icewm)
        # Its own settings in a directory of its own, so the user's do not
        # leak in; its taskbar stays, as on a user's desktop.
        mkdir -p "$tmp/icewm"
        ICEWM_PRIVCFG="$tmp/icewm" icewm >"$tmp/wm.log" 2>&1 &
        wm_pid=$! ;;
    none) ;;
    *) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac
if [[ "$wm" != none ]]; then
    for _ in $(seq "$(polls)"); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    if [[ -n "${ready_file:-}" ]]; then
        for _ in $(seq "$(polls 0.025)"); do
            [[ -e "$ready_file" ]] && break
            sleep 0.025
        done
    fi
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        [[ -n "${ready_file:-}" && ! -e "$ready_file" ]]; then
        echo "$wm did not start:" >&2; cat "$tmp/wm.log" >&2; exit 1
    fi
fi
export DAYGLASS_X11_WM=$wm

"$@"
