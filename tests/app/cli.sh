#!/usr/bin/env bash
# The real program's command line: what it prints and its exit status, with
# and without a display. Usage: cli.sh DAYGLASS_BINARY
set -uo pipefail

program=${1:?path of the dayglass binary}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
export XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
failures=0
passes=0
version=$(sed -n 's/^project(Dayglass VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")

# name | environment | arguments | status | stdout, stderr: a pattern, or EMPTY
while IFS='|' read -r name environment arguments status out err; do
    [[ -z $name ]] && continue
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment \
        timeout 10 "$program" $arguments >"$home/out" 2>"$home/err"
    got=$?
    problems=()
    [[ $got == "$status" ]] || problems+=("status $got, wanted $status")
    for stream in out err; do
        pattern=${!stream}
        if [[ $pattern == EMPTY ]]; then
            [[ -s $home/$stream ]] && problems+=("std$stream not empty: $(head -c 200 "$home/$stream")")
        elif ! grep -Eq -- "$pattern" "$home/$stream"; then
            problems+=("std$stream lacks /$pattern/: $(head -c 200 "$home/$stream")")
        fi
    done
    if [[ ($status == 1 || $name == --holidays* || $name == --notes* || $name == --export*) &&
          -s $home/err && $(wc -l <"$home/err") -ne 1 ]]; then
        problems+=("not one line on stderr: $(head -c 400 "$home/err")")
    fi
    if [[ ${#problems[@]} -eq 0 ]]; then
        echo "PASS: $name"; passes=$((passes + 1))
    else
        echo "FAIL: $name: ${problems[*]}"; failures=$((failures + 1))
    fi
done <<ROWS
--help without a display|HOME=$home|--help|0|^Usage: dayglass \[options\]|EMPTY
-h|HOME=$home|-h|0|--version|EMPTY
--version without a display|HOME=$home|--version|0|^dayglass $version\$|EMPTY
-v|HOME=$home|-v|0|^dayglass $version\$|EMPTY
unknown option|HOME=$home|--bogus|2|EMPTY|Unknown option 'bogus'
unknown short option|HOME=$home|-q|2|EMPTY|Unknown option 'q'
an argument|HOME=$home|notes.dat|2|EMPTY|Unexpected argument 'notes.dat'
-platform without its value|HOME=$home|-platform|2|EMPTY|Missing value
no display at all|HOME=$home||1|EMPTY|^dayglass: cannot open a display
an X display that does not answer|DISPLAY=:4095||1|EMPTY|^dayglass: cannot open a display: DISPLAY=:4095 does not answer
a Wayland display that does not answer|WAYLAND_DISPLAY=nowhere-$$||1|EMPTY|^dayglass: cannot open a display
the user's xcb without X|QT_QPA_PLATFORM=xcb||1|EMPTY|^dayglass: cannot open a display: DISPLAY is not set
--holidays of a year without a display|HOME=$home|--holidays 2026|0|^2026-09-22	国民の休日$|EMPTY
--holidays of a range, UTF-8 in the C locale|LC_ALL=C|--holidays 2019-2021|0|^2021-07-23	スポーツの日$|EMPTY
--holidays before the law|HOME=$home|--holidays 1947|2|EMPTY|^dayglass: --holidays: '1947' is not a year
--holidays that is no year|HOME=$home|--holidays next|2|EMPTY|^dayglass: --holidays: 'next'
--holidays backwards|HOME=$home|--holidays 2027-2026|2|EMPTY|^dayglass: --holidays: '2027-2026'
--holidays with nothing after it|HOME=$home|--holidays|2|EMPTY|^dayglass: --holidays: '' is not a year
--version with an argument|HOME=$home|--version extra|2|EMPTY|Unexpected argument 'extra'
--notes without a display, no notes yet|HOME=$home|--notes 2026|0|EMPTY|EMPTY
--notes before 100|HOME=$home|--notes 99|2|EMPTY|^dayglass: --notes: '99' is not a year
--export-ics of a year without notes|HOME=$home|--export-ics - 2026|1|EMPTY|^dayglass: no notes in 2026: nothing written$
--export-ics without a file|HOME=$home|--export-ics|2|EMPTY|^dayglass: --export-ics: a file to write is needed
ROWS
# The list into a full disk is a failure, not a success.
if "$program" --holidays 2026 >/dev/full 2>"$home/err"; then
    echo "FAIL: --holidays into a full disk ended with status 0"; failures=$((failures + 1))
elif grep -q "cannot write" "$home/err"; then
    echo "PASS: --holidays into a full disk"; passes=$((passes + 1))
else
    echo "FAIL: --holidays into a full disk: $(head -c 200 "$home/err")"; failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
