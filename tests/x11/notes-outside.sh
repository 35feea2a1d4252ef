#!/usr/bin/env bash
# The real program and files it does not own, on a private X server with a
# window manager (run through with-x11.sh): two copies saving while another
# program rewrites their month, the user's own files beside a month at a
# start, and a note kept elsewhere when the notes folder cannot be written.
# Usage: notes-outside.sh DAYGLASS_BINARY
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/x11/lib.sh
source "$here/lib.sh"
make_home "${1:?path of the dayglass binary}"
trap 'kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$XDG_DATA_HOME/Dayglass"
notes=$XDG_DATA_HOME/Dayglass
month=$notes/199711.dat
# Starts a copy on 20 November 1997 at x = $1; sets pid and cal.
start_at() {
    on_fixed_clock "$program" 2>>"$home/stderr" &
    pid=$!
    cal=$(window_of $pid Dayglass) || { fail "a calendar never showed"; return 1; }
    xdotool windowmove --sync "$cal" "$1" 100
    wait_for "the calendar to paint its month" painted "$cal"
}
# What copy $2 (calendar window $1) was showing when a save did not go
# through, for the log.
note_failure() {
    local box
    fail "$save_failed"
    [[ -n ${DAYGLASS_SHOTS:-} ]] && import -window root "$DAYGLASS_SHOTS/not-saved-$SECONDS.png"
    for box in $(xdotool search --all --onlyvisible --pid "$2" 2>/dev/null); do
        echo "  window $box: $(xdotool getwindowname "$box" 2>/dev/null) $(width_of "$box")"
    done
    tail -n 5 "$home/stderr" | sed 's/^/  stderr: /'
}

# --- two copies save while an outside program rewrites the month ----------
python3 "$here/outside_writer.py" --initial > "$month"
start_at 100 || exit 1
pid_a=$pid cal_a=$cal
start_at 600 || exit 1
pid_b=$pid cal_b=$cal
# At least 22 s and ten saves: a loaded machine saves more slowly.
python3 "$here/outside_writer.py" "$month" 180 "$home/stop-writer" > "$home/writer" &
writer=$!
saves=0
start=$SECONDS
while (( (SECONDS - start < 22 || saves < 10) && SECONDS - start < 150 )); do
    # Lower case only: a capital letter would page the calendar by years.
    save_note "$cal_a" 52 82 "a$saves " "$pid_a" || { note_failure "$cal_a" "$pid_a"; break; }
    save_note "$cal_b" 67 82 "b$saves " "$pid_b" || { note_failure "$cal_b" "$pid_b"; break; }
    saves=$((saves + 2))
done
touch "$home/stop-writer"
wait $writer
echo "saves through the window: $saves; outside program: $(cat "$home/writer")"
check "the copies saved again and again" '(( saves >= 10 ))'
check "the outside program never found days 21-30 lost" 'grep -q " lost=0 " "$home/writer"'
check "the outside program never found its change undone" 'grep -q " undone=0 " "$home/writer"'
# Record N of the month, read as the program reads it (a kept pair of texts
# spans several lines).
record() { python3 -c 'import sys; print(open(sys.argv[1], "rb").read().decode("cp932").split("\"")[2 * int(sys.argv[2]) - 1])' "$month" "$1"; }
untouched_whole() {
    local d
    for d in $(seq 21 30); do
        [[ $(record "$d") == "$d日: 誰も書き換えない予定" ]] || return 1
    done
}
check "days 21-30 are whole in the file" untouched_whole
# The outside program may have put back an older text of a copy's day (it
# read the month just before that copy's save): one more save of each, now
# that it has stopped, shows where each copy's notes go.
save_note "$cal_a" 52 82 "last-a " "$pid_a" || note_failure "$cal_a" "$pid_a"
save_note "$cal_b" 67 82 "last-b " "$pid_b" || note_failure "$cal_b" "$pid_b"
check "each copy's note is in its own day" \
    '[[ $(record 19) == *last-a* && $(record 20) == *last-b* ]]'
check "and days 21-30 are still whole" untouched_whole
kill -TERM $pid_a $pid_b
ended $pid_a && ended $pid_b

# --- the user's own files beside a month survive a start --------------------
# Whatever their names and times: made long before, a moment before the
# start, or while a copy runs.
own=(199711.dat.BackUp 199711.dat.bakOld 199711.dat.MyCopy 199711.dat.oldVer
     199711.dat.v2Copy 199711.dat.copyA1 199711.dat.OLDold 199711.dat.MyNote
     199711.dat.CopyB1 199711.dat.NewVer "199711 copy.dat" 199711.dat~)
for name in "${own[@]:0:6}"; do echo "mine" > "$notes/$name"; touch -d "-1 day" "$notes/$name"; done
for name in "${own[@]:6:3}"; do echo "mine" > "$notes/$name"; done
echo '"half' > "$notes/.199711.dat.dayglass-Ab3xY9"
start_at 100 || exit 1
# The start clears the folder once its window has painted.
wait_for "the start to clear what a killed save left" test ! -e "$notes/.199711.dat.dayglass-Ab3xY9"
for name in "${own[@]:9}"; do echo "mine" > "$notes/$name"; done
kill -TERM $pid
ended $pid
own_files_there() {
    local name
    for name in "${own[@]}"; do [[ -f $notes/$name ]] || return 1; done
}
check "a start leaves the user's files beside the month alone" 'own_files_there || ls -a "$notes"'
check "a start removes what a killed save left" '[[ ! -e $notes/.199711.dat.dayglass-Ab3xY9 ]]'
# A second start, after files made while the first copy ran: still nothing
# of theirs goes.
echo '"half' > "$notes/.199711.dat.dayglass-Cd4zW8"
start_at 100 || exit 1
wait_for "the second start to sweep the folder" test ! -e "$notes/.199711.dat.dayglass-Cd4zW8"
kill -TERM $pid
ended $pid
check "a second start leaves them alone too" own_files_there

# --- SIGTERM when the notes folder has become a file ------------------------
start_at 100 || exit 1
xdotool mousemove --sync --window "$cal" 52 82 click --repeat 2 --delay 80 1
wait_width "$cal" 373 || fail "the editor did not open"
empty=$(looks "$cal")
xdotool type --delay 20 "kept elsewhere"
# Before the folder goes and the signal comes: the note holds all that was typed.
redrawn "$cal" "$empty"
mv "$notes" "$home/notes-aside"
echo "not a folder" > "$notes"
kill -TERM $pid
ended $pid
wait $pid
code=$?
check "SIGTERM with the notes folder gone still ends with status 0" '[[ $code == 0 ]]'
kept=$(ls "$XDG_STATE_HOME"/Dayglass/recovered-*.txt 2>/dev/null | head -n1)
check "the note went to the state folder" \
    '[[ $kept == */recovered-19971119-1.txt ]] && grep -q "kept elsewhere" "$kept"'
rm -f "$notes"
mv "$home/notes-aside" "$notes"
on_fixed_clock "$program" 2>>"$home/stderr" &
pid=$!
window_of $pid Dayglass >/dev/null || fail "the calendar shows at the next start"
check_soon "the next start shows the kept note in a message" \
    '(( $(xdotool search --all --onlyvisible --pid $pid 2>/dev/null | wc -l) >= 2 ))'
box=$(xdotool search --all --onlyvisible --pid $pid 2>/dev/null | tail -n1)
xdotool windowactivate --sync "$box" key Return 2>/dev/null
check_soon "once shown, it is kept under its shown name" \
    '[[ ! -e $kept && -f $XDG_STATE_HOME/Dayglass/shown-19971119-1.txt ]]'
kill -TERM $pid
ended $pid

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
