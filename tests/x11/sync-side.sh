#!/usr/bin/env bash
# One machine of the sync tests (sync.sh), on a display of its own (run
# through with-x11.sh), so that its user types while the other one does:
# the copy of the program of home ROOT/SIDE types a note into one of its
# days every second or few, and at each mark of the shared clock into the
# day both edit. It records each save that went through in ROOT/SIDE/saved
# ("side day text"), the days whose save a box answered in
# ROOT/SIDE/answered, the saves of the day both edit in ROOT/SIDE/same,
# and the notices it closed in ROOT/SIDE/notices. Once
# its time is up it writes ROOT/SIDE/done, keeps the copy running (its
# merges go on) until ROOT/stop appears, closes what the copy shows and ends
# it.
# Usage: sync-side.sh SIDE ROOT SECONDS SAME_DAY_EVERY [skew]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/x11/lib.sh
source "$here/lib.sh"
side=${1:?a or b} root=${2:?root} seconds=${3:?seconds} same_every=${4:?seconds} skew=${5:-}
mine=$root/$side
program=$root/bin/dayglass
: > "$mine/saved"
: > "$mine/answered"
: > "$mine/notices"
: > "$mine/same"
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null' EXIT

(
    export HOME=$mine XDG_CONFIG_HOME=$mine/config XDG_DATA_HOME=$mine/data XDG_STATE_HOME=$mine/state \
        XDG_CACHE_HOME=$mine/cache XDG_RUNTIME_DIR=$mine/run
    [[ $side == b && -n $skew ]] && export DAYGLASS_CLOCK="@1997-11-20 10:05:00"
    on_fixed_clock "$program"
) 2>>"$mine/stderr" &
pid=$!
cal=$(window_of $pid Dayglass) || { echo "copy $side never showed its calendar" >> "$mine/failed"; exit 1; }
xdotool windowmove --sync "$cal" 100 100
wait_for "copy $side to paint its month" painted "$cal" || { echo "copy $side never painted" >> "$mine/failed"; exit 1; }

# The cell of day $1 of November 1997 (day 1 in the seventh cell), x and y.
cell_of() {
    local cell=$((6 + $1))
    echo $(((cell - 1) % 7 * 15 + 7)) $((31 + (cell - 1) / 7 * 15 + 7))
}
# Closes what the copy shows beside its calendar (a notice of what a merge
# took in), as a user reads it and presses OK.
close_notices() {
    local box
    for box in $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null); do
        [[ $box == "$cal" ]] && continue
        [[ -n ${DAYGLASS_SHOTS:-} ]] && import -window "$box" "$DAYGLASS_SHOTS/notice-$side-$SECONDS.png"
        xdotool windowactivate --sync "$box" key Return 2>/dev/null && echo "$SECONDS" >> "$mine/notices"
    done
}
saves=0
# Saves day $1 with a text of this copy's own.
save() {
    local day=$1 text="$side$saves " x y window
    read -r x y < <(cell_of "$day")
    close_notices
    if ! save_note "$cal" "$x" "$y" "$text" "$pid"; then
        echo "copy $side could not save day $day: $save_failed" >> "$mine/failed"
        [[ -n ${DAYGLASS_SHOTS:-} ]] && import -window root "$DAYGLASS_SHOTS/not-saved-$side-$SECONDS.png"
        for window in $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null); do
            echo "  window $window: $(xdotool getwindowname "$window" 2>/dev/null) $(width_of "$window")"
        done >> "$mine/failed"
        return 1
    fi
    echo "$side $day $text" >> "$mine/saved"
    echo "$SECONDS $day" >> "$mine/times"
    saves=$((saves + 1))
    ((answered > 0)) && echo "$day" >> "$mine/answered"
    # A clock that runs ahead dates the files ahead, and the sync tool
    # keeps the writer's times.
    if [[ $side == b && -n $skew ]]; then
        touch -d "@$(($(date +%s) + 300))" "$mine/data/Dayglass/199711.dat" "$mine/data/Dayglass/199711.dayglass"
    fi
    return 0
}
pause() { sleep "$(awk -v r=$RANDOM -v lo="$1" -v hi="$2" 'BEGIN { printf "%.2f", lo + (hi - lo) * r / 32767 }')"; }

# The marks of the shared clock, from the start the coordinator wrote: at
# each, both copies edit the same day, which the mark's number picks.
start=$(cat "$root/start")
mark=1
own=1
[[ $side == b ]] && own=2
while (($(date +%s) - start < seconds)); do
    if (($(date +%s) >= start + mark * same_every)); then
        pause 0 3
        save $(((mark * 7) % 30 + 1)) || break
        echo $(((mark * 7) % 30 + 1)) >> "$mine/same"
        mark=$((mark + 1))
    else
        save $((RANDOM % 15 * 2 + own)) || break
    fi
    pause 0.5 3
done
touch "$mine/done"
until [[ -e $root/stop ]]; do sleep 0.2; done
close_notices
kill -TERM "$pid"
ended "$pid"
