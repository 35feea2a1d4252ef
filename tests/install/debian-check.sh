#!/usr/bin/env bash
# The Debian package built as sbuild and pbuilder build it: with the tests
# (DEB_BUILD_OPTIONS=check), as a user without root, whose home does not
# exist. As root the build runs as nobody. Usage: debian-check.sh SOURCE_DIR
set -uo pipefail

source=$(cd "${1:?source folder}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
version=$(sed -n 's/^project(Dayglass VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
src=$tmp/dayglass-$version
mkdir -p "$src"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=./.cache \
    --exclude=./debian/dayglass --exclude=./debian/.debhelper --exclude=./debian/tmp \
    --exclude=./debian/files --exclude='./debian/*.substvars' --exclude=./debian/debhelper-build-stamp \
    -cf - . | tar -C "$src" -xf -
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    chmod 755 "$tmp"
    chown -R nobody:nogroup "$tmp"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
jobs=$(nproc); ((jobs > 6)) && jobs=6
(cd "$src" && "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME=/sbuild-nonexistent LC_ALL=C.UTF-8 \
    DEB_BUILD_OPTIONS="check parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$tmp/dpkg.log" 2>&1
status=$?
grep -E '^[0-9]+% tests passed|tests failed out of' "$tmp/dpkg.log"
if [[ $status -ne 0 ]] || ! grep -q '^100% tests passed' "$tmp/dpkg.log"; then
    tail -n 80 "$tmp/dpkg.log"
    echo "FAIL: the check build ended with status $status"
    exit 1
fi
echo "PASS: the check build as $(if ((${#as_user[@]})); then echo nobody; else id -un; fi) ran its tests and made the package"
