#!/usr/bin/env bash
# Figures of the single running copy with the real program: how long a start
# that may not run beside another takes when the running copies are stopped
# (SIGSTOP), whether two such starts both end, and how many rounds of a storm
# of ending signals end the program by a signal instead of status 0.
# Runs on a display of its own: tests/x11/with-x11.sh bench/instance/run.sh BINARY
set -uo pipefail
program=${1:?path of the dayglass binary}
rounds=${STORM_ROUNDS:-20}
home=$(mktemp -d)
trap 'kill -CONT $(jobs -p) 2>/dev/null; kill -9 $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Dayglass" && chmod 700 "$XDG_RUNTIME_DIR"
store=$XDG_CONFIG_HOME/Dayglass/Dayglass.conf
# shellcheck source=tests/x11/lib.sh
source "$(dirname "$0")/../../tests/x11/lib.sh"
double_boot() { printf '[FirstDay]\nDoubleBoot=%s\n' "$1" > "$store"; }
now_ms() { date +%s%3N; }
# Waits for process $1 to end: its status goes to $code, or "running" (then
# it is killed).
status_of() {
    if ended "$1"; then wait "$1"; code=$?; else kill -9 "$1"; wait "$1" 2>/dev/null; code=running; fi
}

# --- refused starts facing stopped copies ---------------------------------------
for stopped in 0 1 6; do
    double_boot False
    copies=()
    for _ in $(seq $((stopped > 0 ? stopped : 1))); do
        "$program" & copies+=($!)
        window_of $! Dayglass >/dev/null || echo "a copy did not show"
    done
    (( stopped > 0 )) && kill -STOP "${copies[@]}"
    double_boot True
    begin=$(now_ms)
    "$program" & p=$!
    "$program" & q=$!
    ended $p; tp=$(( $(now_ms) - begin ))
    ended $q; tq=$(( $(now_ms) - begin ))
    status_of $p; sp=$code
    status_of $q; sq=$code
    printf 'stopped copies %d: two refused starts ended after %d and %d ms (status %s, %s)\n' \
        "$stopped" "$tp" "$tq" "$sp" "$sq"
    kill -CONT "${copies[@]}" 2>/dev/null
    kill -9 "${copies[@]}" $p $q 2>/dev/null; wait "${copies[@]}" $p $q 2>/dev/null
done

# --- a storm of ending signals ---------------------------------------------------
double_boot False
by_signal=0 stuck=0 left=0 slowest=0
rm -f "$XDG_RUNTIME_DIR"/Dayglass/show-* # of the copies killed above
for _ in $(seq "$rounds"); do
    "$program" & p=$!
    window_of $p Dayglass >/dev/null || echo "the calendar did not show"
    begin=$(now_ms)
    for s in TERM HUP INT; do
        ( while kill -$s $p 2>/dev/null; do :; done ) &
    done
    status_of $p
    took=$(( $(now_ms) - begin ))
    (( took > slowest )) && slowest=$took
    wait 2>/dev/null
    if [[ $code == running ]]; then
        stuck=$((stuck + 1))
    elif (( code != 0 )); then
        by_signal=$((by_signal + 1))
    fi
    [[ -n $(find "$XDG_RUNTIME_DIR/Dayglass" -name 'show-*') ]] && left=$((left + 1))
    rm -f "$XDG_RUNTIME_DIR"/Dayglass/show-*
done
printf 'signal storm: of %d rounds %d ended by a signal, %d did not end within %d s, %d left a socket; the slowest end took %d ms\n' \
    "$rounds" "$by_signal" "$stuck" "$wait_limit" "$left" "$slowest"
