#!/usr/bin/env bash
# Where scripts/run.sh keeps the notes of the build it starts: a portable
# folder keeps its months; a plain one hands them to the per-user folder
# without overwriting one there. Usage: notesfolder.sh SOURCE_DIR
set -uo pipefail

source=$(cd "${1:?source folder}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0

# name | files in the program folder | files in the per-user folder |
# printed folder | months left beside the program | months in the per-user folder
while IFS='|' read -r name app_files user_files shown left moved; do
    [[ -z $name ]] && continue
    rm -rf "$tmp/app" "$tmp/data"
    mkdir -p "$tmp/app" "$tmp/data/Dayglass"
    for f in $app_files; do echo "beside $f" >"$tmp/app/$f"; done
    for f in $user_files; do echo "user $f" >"$tmp/data/Dayglass/$f"; done
    out=$(XDG_DATA_HOME=$tmp/data bash "$source/scripts/notes-folder.sh" "$tmp/app" 2>"$tmp/err")
    status=$?
    got_left=$(cd "$tmp/app" && ls -- *.dat 2>/dev/null | tr '\n' ' ')
    got_moved=$(cd "$tmp/data/Dayglass" && grep -l beside -- *.dat 2>/dev/null | tr '\n' ' ')
    expected_dir=$tmp/$shown
    if [[ $status -eq 0 && $out == "$expected_dir" && $got_left == "$left" &&
          $got_moved == "$moved" ]]; then
        echo "PASS: $name"; passes=$((passes + 1))
    else
        echo "FAIL: $name: status $status, printed '$out' (expected '$expected_dir')"
        echo "  beside the program: '$got_left' (expected '$left')"
        echo "  moved: '$got_moved' (expected '$moved')"
        cat "$tmp/err"; failures=$((failures + 1))
    fi
done <<'ROWS'
portable folder keeps its months|portable 199711.dat 200902.dat||app|199711.dat 200902.dat |
plain folder hands its months over|199711.dat 200902.dat||data/Dayglass||199711.dat 200902.dat 
a month in both places stays|199711.dat 200902.dat|199711.dat|data/Dayglass|199711.dat |200902.dat 
nothing to move|||data/Dayglass||
ROWS

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
