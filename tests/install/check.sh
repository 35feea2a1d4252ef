#!/usr/bin/env bash
# Installs a build into a staging folder as a package would (prefix /usr),
# checks every installed file, runs the desktop-entry and AppStream
# validators, builds the Debian package and runs lintian on it.
# Usage: check.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
source=$(cd "${2:?source folder}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stage=$tmp/stage
id=io.github.dayglass.Dayglass
version=$(sed -n 's/^project(Dayglass VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; passes=$((passes + 1)); }
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }
# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1
fi

# --- each installed file ---------------------------------------------------
expected=(
    usr/bin/dayglass
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/dayglass.1.gz
    usr/share/doc/dayglass/copyright
    usr/share/doc/dayglass/changelog.gz
)
for side in 16 32 48 64 128 256; do
    expected+=(usr/share/icons/hicolor/${side}x${side}/apps/$id.png)
done
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed"
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
check "exactly the expected files are installed" 'diff -u "$tmp/expected" "$tmp/installed"'
check "the binary is executable" '[[ -x $stage/usr/bin/dayglass ]]'
check "the installed binary runs and knows its version" \
    '[[ $(env -u DISPLAY -u WAYLAND_DISPLAY "$stage/usr/bin/dayglass" --version) == "dayglass $version" ]]'
check "the installed binary finds no build folder through its run path" \
    '! readelf -d "$stage/usr/bin/dayglass" | grep -Eq "R(UN)?PATH"'
check "the installed copy keeps a typed note in the user's data folder" \
    '"$source/tests/x11/with-x11.sh" "$source/tests/install/notes-per-user.sh" "$stage/usr/bin/dayglass"'
for side in 16 32 48 64 128 256; do
    png=$stage/usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    check "the ${side} px icon is a ${side} x ${side} PNG" '[[ $(png_size "$png") == ${side}x${side} ]]'
done
check "the scalable icon is the program's SVG" \
    'cmp -s "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg" "$source/ui/resources/dayglass.svg"'

desktop=$stage/usr/share/applications/$id.desktop
check "desktop-file-validate passes" 'desktop-file-validate "$desktop"'
check "the desktop entry starts the installed binary" 'grep -qx "Exec=dayglass" "$desktop"'
check "the desktop entry's icon is the installed one" 'grep -qx "Icon=$id" "$desktop"'

metainfo=$stage/usr/share/metainfo/$id.metainfo.xml
check "appstreamcli validate passes" 'appstreamcli validate --no-net "$metainfo" >"$tmp/as.log" 2>&1 || { cat "$tmp/as.log"; false; }'
check "the metainfo names the desktop entry" 'grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"'
check "the metainfo's release is the project's version" 'grep -q "<release version=\"$version\"" "$metainfo"'
for shot in $(sed -n 's|.*<image>.*/docs/\([^<]*\)</image>.*|\1|p' "$metainfo"); do
    check "the metainfo's screenshot $shot is the README's" \
        '[[ -f $source/docs/$shot ]] && grep -q "docs/$shot" "$source/README.md"'
done

check "the manual page is compressed and names the program" \
    'zcat "$stage/usr/share/man/man1/dayglass.1.gz" | grep -q "^\.TH DAYGLASS 1 .*Dayglass $version"'
check "the manual page has no time stamp in its gzip header" \
    '[[ $(od -An -tu4 -j4 -N4 "$stage/usr/share/man/man1/dayglass.1.gz" | tr -d " ") == 0 ]]'
check "the licence is MIT" 'grep -q "^MIT License" "$source/LICENSE" && grep -q "^License: Expat" "$stage/usr/share/doc/dayglass/copyright"'

# --- the Debian package ----------------------------------------------------
if ! (cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1); then
    cat "$tmp/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1
fi
deb=$(ls "$tmp"/package/dayglass_"$version"_*.deb 2>/dev/null | head -n1)
check "cpack made dayglass_${version}_<arch>.deb" '[[ -f $deb ]]'
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6svg6 libxcb1 qt6-wayland qt6-translations-l10n fonts-ipafont-gothic; do
    check "the package depends on $need" '[[ $depends == *"$need"* ]]'
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$tmp/packaged"
check "the package holds the installed files" 'diff -u "$tmp/expected" "$tmp/packaged"'
check "the packaged files belong to root" '! dpkg-deb -c "$deb" | awk "{print \$2}" | grep -qv "^root/root$"'
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
status=$?
grep -E '^[EW]:' "$tmp/lintian.log"
check "lintian reports no error" '[[ $status -eq 0 ]] && ! grep -q "^E:" "$tmp/lintian.log"'
check "lintian reports no warning" '! grep -q "^W:" "$tmp/lintian.log"'

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
