#!/usr/bin/env bash
# The real program's accessible tree as a screen reader gets it over AT-SPI:
# a private session bus and accessibility bus, the program with Qt's bridge
# always on, and tests/x11/atspi_tree.py reading the tree while xdotool
# pages, opens the editor and opens the settings dialog with the Menu key.
# Run through with-x11.sh. Usage: atspi.sh DAYGLASS_BINARY
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/x11/lib.sh
source "$here/lib.sh"
make_home "${1:?path of the dayglass binary}"
cleanup() {
    kill $(jobs -p) 2>/dev/null
    [[ -n ${bus_pid:-} ]] && kill "$bus_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT

# A session bus of our own, started with DISPLAY set, so nothing of the
# machine's own session is touched and the accessibility bus finds the display.
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$home/bus" 2>"$home/bus.log"
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$home/bus")
bus_pid=$(sed -n 2p "$home/bus")
export DBUS_SESSION_BUS_ADDRESS
if [[ -z $DBUS_SESSION_BUS_ADDRESS ]]; then
    echo "FAIL: no session bus"; cat "$home/bus.log"; exit 1
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$home/launcher.log" 2>&1 &
for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done

# November 1997, today the 20th.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on_fixed_clock "$home/bin/dayglass" &
pid=$!

timeout 240 /usr/bin/python3 "$here/atspi_tree.py" "$pid"
