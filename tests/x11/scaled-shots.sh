#!/usr/bin/env bash
# Screenshots of the calendar, the day editor and the About box at a Qt scale
# factor, to look at the artwork and text on a scaled screen (run through
# with-x11.sh). Usage: scaled-shots.sh DAYGLASS_BINARY OUTDIR SCALE
# writes OUTDIR/{calendar,editor,about}-SCALE.png.
set -uo pipefail

source "$(dirname "$0")/lib.sh"

program=${1:?path of the dayglass binary}
out=${2:?folder for the screenshots}
scale=${3:?Qt scale factor, for example 2}
make_home
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT
# A point of the unscaled layout, in the scaled window.
at() { awk -v s="$scale" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", x * s + 0.5, y * s + 0.5 }'; }

QT_SCALE_FACTOR=$scale "$program" &
pid=$!
cal=$(window_of "$pid" Dayglass) || { echo "the calendar never showed" >&2; exit 1; }
sleep 0.5
import -window "$cal" "$out/calendar-$scale.png"
# shellcheck disable=SC2046
xdotool mousemove --sync --window "$cal" $(at 52 82) click --repeat 2 --delay 80 1
sleep 0.6
xdotool type --delay 20 "dentist at 10"
sleep 0.3
import -window "$cal" "$out/editor-$scale.png"
xdotool key alt+o
sleep 0.4
# shellcheck disable=SC2046
xdotool mousemove --sync --window "$cal" $(at 50 70) click 3
sleep 0.5
xdotool key Down Down Down Down Return
about=$(window_of "Dayglassのﾊﾞｰｼﾞｮﾝ情報") || { echo "the About box never showed" >&2; exit 1; }
sleep 0.5
import -window "$about" "$out/about-$scale.png"
