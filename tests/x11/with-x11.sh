#!/usr/bin/env bash
# Runs one command on a private X server with a window manager, and stops
# both afterwards.
# Usage: with-x11.sh [--wm MANAGER | --no-wm] COMMAND [ARGS...]
# MANAGER is one of
#   openbox, icewm, mutter, kwin, xfwm4   on Xvfb;
#   mutter-wayland, kwin-wayland, sway    a headless Wayland compositor, whose
#                                         XWayland is the X server;
#   none                                  Xvfb alone.
# The manager may also come from DAYGLASS_X11_WM; openbox when neither says.
# DAYGLASS_XVFB_SCREEN sets the screen (default 1280x1024x24).
# The command sees DISPLAY, QT_QPA_PLATFORM=xcb and DAYGLASS_X11_WM, and a
# HOME (with its XDG folders) of the run's own; under the managers that need
# one, a private session bus too. No manager runs the
# system's autostart entries.
set -uo pipefail
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/lib.sh"

wm=${DAYGLASS_X11_WM:-openbox}
case "${1:-}" in
    --no-wm) wm=none; shift ;;
    --wm) wm=${2:?window manager}; shift 2 ;;
esac
case "$wm" in
    openbox|icewm|mutter|kwin|xfwm4|none|mutter-wayland|kwin-wayland|sway) ;;
    *) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac
screen=${DAYGLASS_XVFB_SCREEN:-1280x1024x24}
size=${screen%x*}
width=${size%x*} height=${size#*x}

tmp=$(mktemp -d)
chmod 755 "$tmp"
# A home of the session's own: what the window managers and the services of
# the bus keep (kwin's and xfwm4's settings, openbox's log, caches) stays in
# this run's folder, and the user's own settings do not leak in. The command
# starts with it too; the tests make a home of their own inside it.
session_home=$tmp/session-home
mkdir -p "$session_home"
export HOME=$session_home XDG_CONFIG_HOME=$session_home/.config XDG_CACHE_HOME=$session_home/.cache \
    XDG_DATA_HOME=$session_home/.local/share XDG_STATE_HOME=$session_home/.local/state
# Started in this order, stopped in the reverse one.
started=()
cleanup() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
die() { echo "$1" >&2; [[ -n ${2:-} && -e $2 ]] && cat "$2" >&2; exit 1; }

# Waits until file $1 is not empty.
wait_for_file() {
    for _ in $(seq "$(polls)"); do
        [[ -s $1 ]] && return 0
        sleep 0.05
    done
    return 1
}

# A session bus of this run's own, for the managers that talk over one.
start_bus() {
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$tmp/bus" \
        >"$tmp/bus.log" 2>&1 &
    started+=($!)
    wait_for_file "$tmp/bus" || die "the session bus did not start:" "$tmp/bus.log"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# A runtime folder for a Wayland compositor, owned by user $1.
runtime_dir() {
    mkdir -p "$tmp/run"
    chown "$1" "$tmp/run"
    chmod 700 "$tmp/run"
    export XDG_RUNTIME_DIR=$tmp/run
}

# The X display whose lock file names process $1: a Wayland compositor
# writes its own pid there when it opens the display for its XWayland. The
# lowest such display: mutter opens a second one for its own services.
xwayland_display_of() {
    local lock n
    for _ in $(seq "$(polls)"); do
        n=
        for lock in /tmp/.X*-lock; do
            [[ -e $lock ]] || continue
            if [[ $(tr -cd '0-9' <"$lock" 2>/dev/null) == "$1" ]]; then
                lock=${lock#/tmp/.X}
                lock=${lock%-lock}
                [[ -z $n || $lock -lt $n ]] && n=$lock
            fi
        done
        [[ -n $n ]] && { echo ":$n"; return 0; }
        sleep 0.05
    done
    return 1
}

unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
case "$wm" in
    mutter-wayland|kwin-wayland|sway) x_server=xwayland ;;
    *) x_server=xvfb ;;
esac
case "$wm" in
    mutter|kwin|xfwm4|mutter-wayland|kwin-wayland) start_bus ;;
esac

if [[ $x_server == xvfb ]]; then
    exec 3>"$tmp/displayfd"
    Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    started+=($!)
    exec 3>&-
    wait_for_file "$tmp/displayfd" || die "Xvfb did not start:" "$tmp/xvfb.log"
    export DISPLAY=":$(head -n1 "$tmp/displayfd")"
else
    socket=wayland-dayglass-$$
    case "$wm" in
        mutter-wayland)
            runtime_dir root
            # Its XWayland takes clients with the key mutter hands to the
            # command it starts.
            mutter --headless --wayland --wayland-display "$socket" \
                --virtual-monitor "${width}x$height" -- \
                sh -c 'echo "$$" >"$1.pid"; echo "$XAUTHORITY" >"$1"; exec sleep infinity' \
                sh "$tmp/xauthority" \
                >"$tmp/wm.log" 2>&1 &
            wm_pid=$! ;;
        kwin-wayland)
            runtime_dir root
            # The installed binary carries a file capability, which makes the
            # loader drop the environment it needs; a copy carries none.
            cp /usr/bin/kwin_wayland "$tmp/kwin_wayland"
            "$tmp/kwin_wayland" --virtual --xwayland --socket "$socket" \
                --width "$width" --height "$height" >"$tmp/wm.log" 2>&1 &
            wm_pid=$! ;;
        sway)
            # sway will not run as root.
            runtime_dir nobody
            mkdir -p "$tmp/home"
            chown nobody "$tmp/home"
            cat >"$tmp/sway.conf" <<CONF
xwayland force
output HEADLESS-1 resolution ${width}x$height position 0 0
CONF
            HOME=$tmp/home WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
                WAYLAND_DISPLAY=$socket \
                setpriv --reuid=nobody --regid=nogroup --clear-groups \
                sway --config "$tmp/sway.conf" >"$tmp/wm.log" 2>&1 &
            wm_pid=$! ;;
    esac
    started+=("$wm_pid")
    DISPLAY=$(xwayland_display_of "$wm_pid") || die "$wm started no XWayland:" "$tmp/wm.log"
    export DISPLAY
    if [[ $wm == mutter-wayland ]]; then
        wait_for_file "$tmp/xauthority" || die "mutter started no command:" "$tmp/wm.log"
        XAUTHORITY=$(head -n1 "$tmp/xauthority")
        export XAUTHORITY
        started+=("$(cat "$tmp/xauthority.pid")")
    fi
    if [[ $wm == sway ]]; then
        # The display accepts its owner's clients only; these tests run as root.
        for _ in $(seq "$(polls)"); do
            setpriv --reuid=nobody --regid=nogroup --clear-groups \
                xhost +si:localuser:root >/dev/null 2>&1 && break
            sleep 0.05
        done
        # Its command socket, as sway gives it to the programs it starts.
        for _ in $(seq "$(polls)"); do
            SWAYSOCK=$(compgen -G "$tmp/run/sway-ipc.*.sock" | head -n1)
            [[ -n $SWAYSOCK ]] && break
            sleep 0.05
        done
        export SWAYSOCK
    fi
    for _ in $(seq "$(polls)"); do
        xprop -root >/dev/null 2>&1 && break
        sleep 0.05
    done
fi
export QT_QPA_PLATFORM=xcb
if [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
    # Services the bus starts (kwin's shortcuts, xfwm4's settings) find the display.
    dbus-update-activation-environment DISPLAY >/dev/null 2>&1
fi

ready_file=
case "$wm" in
    openbox)
        # Openbox names itself on the root window before it manages windows;
        # it runs the start-up command once it does. That command takes the
        # place of the system's autostart entries.
        openbox --sm-disable --startup "touch $tmp/wm-ready" >"$tmp/wm.log" 2>&1 &
        started+=($!)
        ready_file=$tmp/wm-ready ;;
    icewm)
        # Its own settings in a directory of its own, so the user's do not
        # leak in; its taskbar stays, as on a user's desktop.
        mkdir -p "$tmp/icewm"
        ICEWM_PRIVCFG="$tmp/icewm" icewm >"$tmp/wm.log" 2>&1 &
        started+=($!) ;;
    mutter)
        mutter --x11 --replace --sm-disable >"$tmp/wm.log" 2>&1 &
        started+=($!) ;;
    kwin)
        kwin_x11 --replace >"$tmp/wm.log" 2>&1 &
        started+=($!) ;;
    xfwm4)
        xfwm4 --replace --sm-client-disable >"$tmp/wm.log" 2>&1 &
        started+=($!) ;;
esac
if [[ "$wm" != none ]]; then
    for _ in $(seq "$(polls)"); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    if [[ -n $ready_file ]]; then
        for _ in $(seq "$(polls 0.025)"); do
            [[ -e "$ready_file" ]] && break
            sleep 0.025
        done
    fi
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        [[ -n $ready_file && ! -e "$ready_file" ]]; then
        die "$wm did not start:" "$tmp/wm.log"
    fi
fi
export DAYGLASS_X11_WM=$wm

"$@"
