#!/usr/bin/env bash
# Where the program in APP_DIR keeps its notes, printed on the standard
# output. Usage: notes-folder.sh APP_DIR
#
# A folder holding a file named "portable" keeps its notes beside the
# program, and they stay there. Otherwise notes live in the per-user data
# folder; months that older builds kept beside the program move there, said
# aloud, and a month that is in both places stays where it is.
set -euo pipefail
app_dir=${1:?program folder}

if [[ -e $app_dir/portable ]]; then
    (cd "$app_dir" && pwd)
    exit 0
fi
notes_dir=${XDG_DATA_HOME:-$HOME/.local/share}/Dayglass
for month in "$app_dir"/[0-9][0-9][0-9][0-9][0-9][0-9].dat; do
    [[ -f $month ]] || continue
    mkdir -p "$notes_dir"
    if [[ -e $notes_dir/${month##*/} ]]; then
        echo "Both $month and $notes_dir/${month##*/} exist: merge them by hand." >&2
    else
        mv -n "$month" "$notes_dir/" && echo "Moved $month to $notes_dir/" >&2
    fi
done
echo "$notes_dir"
