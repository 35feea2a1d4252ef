#!/usr/bin/env bash
# The README's first command on a machine where it cannot go on: no display,
# no sudo, sudo refused. Each ends at once with a message that says what is
# wrong. Usage: firstrun.sh SOURCE_DIR
set -uo pipefail

source=$(cd "${1:?source folder}" && pwd)
tmp=$(mktemp -d)
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0

# A PATH with only what setup.sh needs, where every package counts as missing
# and sudo either is absent or refuses.
for kind in no-sudo sudo-refuses; do
    mkdir -p "$tmp/$kind"
    for tool in bash grep id; do ln -s "$(command -v $tool)" "$tmp/$kind/$tool"; done
    printf '#!/bin/sh\nexit 1\n' >"$tmp/$kind/dpkg-query"
    printf '#!/bin/sh\necho "apt-get must not run" >&2\nexit 99\n' >"$tmp/$kind/apt-get"
done
printf '#!/bin/sh\necho "Sorry, user nobody may not run sudo." >&2\nexit 1\n' >"$tmp/sudo-refuses/sudo"
# The files made here only: chmod would follow the links to the system's
# own bash, grep and id.
find "$tmp" -type f -exec chmod 755 {} +
# As root the runs go on as nobody, a user without root; any other user is
# one already.
as_nobody=()
[[ $(id -u) -eq 0 ]] && as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# name | command | stderr pattern
while IFS='|' read -r name command pattern; do
    [[ -z $name ]] && continue
    (cd "$tmp" && eval "$command") >"$tmp/out" 2>"$tmp/err"
    status=$?
    # It stops before any step: nothing installed, configured or built.
    if [[ $status -ne 0 ]] && grep -Eq -- "$pattern" "$tmp/err" && ! grep -q "must not run" "$tmp/err" &&
        ! grep -q "^==> \(Checking\|Configuring\|Building\)" "$tmp/out"; then
        echo "PASS: $name"; passes=$((passes + 1))
    else
        echo "FAIL: $name: status $status"; cat "$tmp/out" "$tmp/err"; failures=$((failures + 1))
    fi
done <<ROWS
no display|env -u DISPLAY -u WAYLAND_DISPLAY HOME=$tmp bash $source/scripts/run.sh|^run.sh: no display.*neither DISPLAY nor WAYLAND_DISPLAY
no sudo|"\${as_nobody[@]:-env}" env -i HOME=$tmp PATH=$tmp/no-sudo $tmp/no-sudo/bash $source/scripts/setup.sh run|needs root, and sudo is not installed
sudo refuses|"\${as_nobody[@]:-env}" env -i HOME=$tmp PATH=$tmp/sudo-refuses $tmp/sudo-refuses/bash $source/scripts/setup.sh run|Have an administrator run: apt-get install .*qt6-base-dev
ROWS

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
