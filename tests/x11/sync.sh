#!/usr/bin/env bash
# Notes kept on two machines through a real sync tool. Two homes, A and B,
# each with its own copy of the program on a private X server of its own
# (sync-side.sh, through with-x11.sh), whose notes folders syncthing (two
# instances on 127.0.0.1, no discovery, relays or NAT) or unison (in a loop,
# -prefer newer, keeping a copy of what it overwrites) keeps in step. A types
# notes on odd days and B on even days, both at once, a save every second or
# few, and every SYNC_SAME_DAY_EVERY seconds (45) both type into the same day
# within a few seconds. Each copy types at the end of the note, so no text
# that was saved may be missing once the sync has settled: on its own, or
# kept beside the other's.
# With "skew", B's clock runs 5 minutes ahead and its files are dated ahead
# too, as a sync tool keeps the writer's times.
# Usage: sync.sh syncthing|unison DAYGLASS_BINARY [SECONDS [skew]]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/x11/lib.sh
source "$here/lib.sh"
tool=${1:?syncthing or unison}
binary=${2:?path of the dayglass binary}
seconds=${3:-120}
skew=${4:-}
same_every=${SYNC_SAME_DAY_EVERY:-45}
root=$(mktemp -d)
trap 'touch "$root/stop"; kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; [[ -n ${DAYGLASS_KEEP:-} ]] && echo "kept $root" || rm -rf "$root"' EXIT
mkdir -p "$root/bin"
cp "$binary" "$root/bin/dayglass"
for side in a b; do
    mkdir -p "$root/$side"/{config,data/Dayglass,state,cache,run}
    chmod 700 "$root/$side/run"
done
notes_of() { echo "$root/$1/data/Dayglass"; }
month_of() { echo "$root/$1/data/Dayglass/199711.dat"; }
conflict_copies() { ls "$(notes_of "$1")" | grep -E 'sync-conflict|\(conflict'; }

# --- the sync tool ------------------------------------------------------------
case $tool in
    syncthing)
        python3 "$here/syncthing_pair.py" setup "$root/st-a" "$(notes_of a)" "$root/st-b" "$(notes_of b)" ||
            { fail "syncthing could not be set up"; exit 1; }
        for side in a b; do
            HOME=$root/st-$side syncthing serve --home="$root/st-$side" --no-browser --no-restart \
                --no-upgrade >"$root/syncthing-$side.log" 2>&1 &
        done
        wait_for "the two syncthing instances to connect" \
            python3 "$here/syncthing_pair.py" idle "$root/st-a" "$root/st-b" || { fail "syncthing"; exit 1; }
        ;;
    unison)
        UNISON=$root/unison unison "$(notes_of a)" "$(notes_of b)" -batch -repeat 2 -prefer newer \
            -copyonconflict -times -ui text >"$root/unison.log" 2>&1 &
        ;;
    *) echo "unknown sync tool: $tool" >&2; exit 2 ;;
esac

# --- the two machines, typing at once -------------------------------------------
date +%s > "$root/start"
sides=()
for side in a b; do
    "$here/with-x11.sh" "$here/sync-side.sh" "$side" "$root" "$seconds" "$same_every" "$skew" \
        >"$root/side-$side.log" 2>&1 &
    sides+=($!)
done
for side in a b; do
    wait_until $((seconds + 120)) "copy $side to stop typing" \
        test -e "$root/$side/done" -o -e "$root/$side/failed" || fail "copy $side never finished typing"
    [[ -e $root/$side/failed ]] && fail "$(cat "$root/$side/failed")"
done
saves=$(cat "$root"/{a,b}/saved | grep -c .)
echo "typing stopped: $saves saves ($(grep -c . "$root/a/saved") by A, $(grep -c . "$root/b/saved") by B)"

# --- once the sync has settled -----------------------------------------------
settled() {
    if [[ $tool == syncthing ]]; then
        python3 "$here/syncthing_pair.py" idle "$root/st-a" "$root/st-b" || return 1
    fi
    [[ -z $(conflict_copies a) && -z $(conflict_copies b) ]] || return 1
    cmp -s "$(month_of a)" "$(month_of b)"
}
# Waits up to $1 seconds for four looks in a row, a second apart, to find the
# sync settled; says how long it took.
wait_settled() {
    local steady=0 waited=$SECONDS
    while ((SECONDS - waited < $1 && steady < 4)); do
        if settled; then steady=$((steady + 1)); else steady=0; fi
        sleep 1
    done
    echo "the sync settled after $((SECONDS - waited)) s"
}
wait_settled 120
# How long a conflict copy waits before it is merged: one put beside A's
# month, holding a text for day 30 that no copy typed.
probe=$(notes_of a)/199711.sync-conflict-19971120-100000-PROBEAA.dat
python3 - "$(month_of a)" "$probe" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
bom = data.startswith(b"\xef\xbb\xbf")
text = data[3:].decode("utf-8") if bom else data.decode("cp932")
records = text.split('"')
records[59] += " probe"  # day 30: records[2 * 30 - 1]
text = '"'.join(records)
open(sys.argv[2], "wb").write(b"\xef\xbb\xbf" + text.encode("utf-8") if bom else text.encode("cp932"))
PY
probe_start=${EPOCHREALTIME//[!0-9]/}
wait_for "the copy to be merged" test ! -e "$probe"
probe_ms=$(((${EPOCHREALTIME//[!0-9]/} - probe_start) / 1000))
echo "a conflict copy put beside the month was merged after $probe_ms ms"
check_soon "the copy's day reached the other machine" 'grep -q probe "$(month_of b)"'
wait_settled 60
touch "$root/stop"
for pid in "${sides[@]}"; do ended "$pid" || fail "a copy did not end"; done
if [[ -n ${DAYGLASS_SHOTS:-} ]]; then
    cp "$root"/*.log "$DAYGLASS_SHOTS/" 2>/dev/null
    for side in a b; do cp -r "$root/$side/state/Dayglass/merged" "$DAYGLASS_SHOTS/merged-$side" 2>/dev/null; done
fi

eval "$(python3 "$here/sync_check.py" <(cat "$root"/{a,b}/saved) "$(month_of a)" "$(month_of b)" \
    "$root/a/state/Dayglass/merged/log.txt" "$root/b/state/Dayglass/merged/log.txt" \
    "$root/a/answered" "$root/b/answered" | sed -E 's/^([a-z_]+)=(.*)$/\1="\2"/')"
# The conflict copies each side's merges took in (a copy the sync tool
# brought to both sides before either took it in counts on both).
merged_on() {
    grep -o '取り込んだファイル: .*' "$root/$1/state/Dayglass/merged/log.txt" 2>/dev/null |
        sed 's/^取り込んだファイル: //' | tr ',' '\n' | grep -E 'sync-conflict|\(conflict' | grep -c '\.dat$'
}
merged_copies="$(($(merged_on a) + $(merged_on b))) (A $(merged_on a), B $(merged_on b))"
left=$( (conflict_copies a; conflict_copies b) | grep -c .)
echo "figures: tool=$tool${skew:+ (B 5 min ahead)} saves=$saves" \
    "same_day_saves=$(cat "$root"/{a,b}/same | grep -c .)" \
    "days_lost=${lost%% *} conflict_copies_merged=$merged_copies left=$left" \
    "kept_both=${kept_both%% *} answered_boxes=$(cat "$root"/{a,b}/answered | grep -c .)" \
    "notices=$(cat "$root"/{a,b}/notices | grep -c .)"
[[ -n $missing ]] && echo "missing texts: $missing"

check "the copies saved again and again" '((saves >= seconds / 4))'
check "every text saved by either copy is in its day on both machines" '[[ ${lost%% *} == 0 ]]'
check "no conflict copy is left in either notes folder" '[[ $left == 0 ]]'
check "both machines' month files are the same" '[[ $same == yes ]]'
check "every day that kept both texts was told to the user (${kept_both#* })" '[[ -z $untold ]]'
check "no copy wrote an error" '! grep -qv "^$" "$root"/{a,b}/stderr 2>/dev/null'

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
