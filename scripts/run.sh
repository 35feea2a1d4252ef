#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the calendar.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DDAYGLASS_TESTS=OFF -DDAYGLASS_BENCH=OFF > /dev/null
cmake --build build-release --target dayglass
# Older builds kept their notes beside the program; months found there would
# keep this folder in use. They move to the per-user folder, said aloud, and a
# month that is in both places stays where it is.
notes_dir=${XDG_DATA_HOME:-$HOME/.local/share}/Dayglass
for month in build-release/app/[0-9][0-9][0-9][0-9][0-9][0-9].dat; do
    [[ -f $month ]] || continue
    mkdir -p "$notes_dir"
    if [[ -e $notes_dir/${month##*/} ]]; then
        echo "Both $month and $notes_dir/${month##*/} exist: merge them by hand." >&2
    else
        mv -n "$month" "$notes_dir/" && echo "Moved $month to $notes_dir/" >&2
    fi
done
exec ./build-release/app/dayglass "$@"
