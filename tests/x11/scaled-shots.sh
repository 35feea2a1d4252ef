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
# The width of $1 pixels of the unscaled layout.
scaled_width() { [[ $(width_of "$cal") == $(awk -v s="$scale" -v w="$1" 'BEGIN { printf "%d", w * s + 0.5 }') ]]; }
redrawn "$cal" ""
import -window "$cal" "$out/calendar-$scale.png"
# shellcheck disable=SC2046
xdotool mousemove --sync --window "$cal" $(at 52 82) click --repeat 2 --delay 80 1
wait_for "the editor to open" scaled_width 373
empty=$(looks "$cal")
xdotool type --delay 20 "dentist at 10"
redrawn "$cal" "$empty"
import -window "$cal" "$out/editor-$scale.png"
xdotool key alt+o
wait_for "the editor to close" scaled_width 103
# shellcheck disable=SC2046
open_menu "$pid" "$cal" $(at 50 70)
xdotool key Down Down Down Down Return
about=$(window_of "$pid" "Dayglassのﾊﾞｰｼﾞｮﾝ情報") || { echo "the About box never showed" >&2; exit 1; }
redrawn "$about" ""
import -window "$about" "$out/about-$scale.png"
