#!/usr/bin/env bash
# Installs a build into a staging folder as a package would (prefix /usr),
# checks every installed file, runs the desktop-entry and AppStream
# validators, builds the Debian package with CPack and again from debian/ with
# dpkg-buildpackage, and runs lintian on both.
# Usage: check.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
source=$(cd "${2:?source folder}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stage=$tmp/stage
id=io.github.dayglass.Dayglass
version=$(sed -n 's/^project(Dayglass VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
icon_sides=(16 22 24 32 48 64 128 256 512)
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
    usr/share/doc/dayglass/NEWS.gz
)
for side in "${icon_sides[@]}"; do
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
for side in "${icon_sides[@]}"; do
    png=$stage/usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    check "the ${side} px icon is a ${side} x ${side} PNG" '[[ $(png_size "$png") == ${side}x${side} ]]'
done
check "the scalable icon is the program's SVG" \
    'cmp -s "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg" "$source/ui/common/resources/dayglass.svg"'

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
recommends=$(dpkg-deb -f "$deb" Recommends)
for need in libqt6widgets6 libqt6svg6 libxcb1 fonts-ipafont-gothic; do
    check "the package depends on $need" '[[ $depends == *"$need"* ]]'
done
# Without them the program still runs: through X11, and with Qt's own
# buttons in English.
for want in qt6-wayland qt6-translations-l10n; do
    check "the package recommends $want and does not depend on it" \
        '[[ $recommends == *"$want"* && $depends != *"$want"* ]]'
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$tmp/packaged"
check "the package holds the installed files" 'diff -u "$tmp/expected" "$tmp/packaged"'
check "the packaged files belong to root" '! dpkg-deb -c "$deb" | awk "{print \$2}" | grep -qv "^root/root$"'

# lint LABEL FILE [TAGS]: lintian shows every tag, the informational, pedantic
# and experimental ones too, and none may appear but TAGS (a grep -E pattern).
lint() {
    local log=$tmp/lintian-$1.log
    lintian -I -E --pedantic --tag-display-limit 0 "$2" >"$log" 2>&1
    local status=$?
    grep -E '^[A-Z]: ' "$log" | grep -Ev "${3:-^$}" >"$log.left"
    cat "$log.left"
    check "lintian on the $1 shows no tag${3:+ but $3}" '[[ $status -le 1 && ! -s $log.left ]]'
}
# hardened BINARY: what Debian's hardening flags leave in a program: read-only
# relocations, resolved at start, stack canaries and checked libc calls.
# (Read whole first: grep -q leaving a pipe early would fail it under pipefail.)
hardened() {
    local segments dynamic symbols
    segments=$(readelf -lW "$1") && dynamic=$(readelf -dW "$1") && symbols=$(nm -D "$1") &&
        grep -q GNU_RELRO <<<"$segments" &&
        grep -Eq '\(FLAGS_1\).*NOW' <<<"$dynamic" &&
        grep -q ' U __stack_chk_fail@' <<<"$symbols" &&
        grep -Eq ' U __[a-z0-9_]+_chk@' <<<"$symbols"
}
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ $build_type == Release || $build_type == RelWithDebInfo ]]; then
    dpkg-deb -x "$deb" "$tmp/cpack-root"
    check "the packaged $build_type program is hardened" 'hardened "$tmp/cpack-root/usr/bin/dayglass"'
    lint "CMake-made package" "$deb"
else
    # Without optimisation there is nothing to fortify.
    lint "CMake-made package" "$deb" 'hardening-no-fortify-functions'
fi

# --- the dpkg-buildpackage package -----------------------------------------
# Built from a copy of the sources, so that the tree gets no build output.
debsrc=$tmp/debsrc/dayglass-$version
mkdir -p "$debsrc"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=./.cache \
    --exclude=./debian/dayglass --exclude=./debian/.debhelper --exclude=./debian/tmp \
    --exclude=./debian/files --exclude='./debian/*.substvars' --exclude=./debian/debhelper-build-stamp \
    -cf - . | tar -C "$debsrc" -xf -
deb_version=$(dpkg-parsechangelog -l "$debsrc/debian/changelog" -S Version)
check "debian/changelog's version $deb_version is the project's $version" '[[ ${deb_version%-*} == "$version" ]]'
jobs=$(nproc); ((jobs > 6)) && jobs=6
if ! (cd "$debsrc" && env -u DEB_BUILD_OPTIONS DEB_BUILD_OPTIONS="parallel=$jobs" \
        dpkg-buildpackage -b -us -uc) >"$tmp/dpkg.log" 2>&1; then
    tail -n 60 "$tmp/dpkg.log"; echo "FAIL: dpkg-buildpackage -b"; exit 1
fi
arch=$(dpkg --print-architecture)
ddeb=$tmp/debsrc/dayglass_${deb_version}_$arch.deb
check "dpkg-buildpackage made dayglass_${deb_version}_$arch.deb" '[[ -f $ddeb ]]'
check "dpkg-buildpackage builds no tests unless asked" \
    'grep -q -- "-DDAYGLASS_TESTS=OFF" "$tmp/dpkg.log" && ! grep -q "tst_" "$tmp/dpkg.log"'
# debhelper puts debian/'s copyright and changelog in place, and NEWS as the
# upstream changelog.
grep -v '^usr/share/doc/' "$tmp/expected" >"$tmp/deb-expected"
printf '%s\n' usr/share/doc/dayglass/{copyright,changelog.gz,changelog.Debian.gz} >>"$tmp/deb-expected"
sort -o "$tmp/deb-expected" "$tmp/deb-expected"
dpkg-deb -c "$ddeb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$tmp/deb-packaged"
check "the dpkg-buildpackage package holds the installed files" 'diff -u "$tmp/deb-expected" "$tmp/deb-packaged"'
dpkg-deb -x "$ddeb" "$tmp/deb-root"
check "its upstream changelog is NEWS" 'zcat "$tmp/deb-root/usr/share/doc/dayglass/changelog.gz" | cmp -s - "$source/NEWS"'
check "its copyright is debian/copyright" 'cmp -s "$tmp/deb-root/usr/share/doc/dayglass/copyright" "$source/debian/copyright"'
check "its program is hardened" 'hardened "$tmp/deb-root/usr/bin/dayglass"'
ddepends=$(dpkg-deb -f "$ddeb" Depends)
drecommends=$(dpkg-deb -f "$ddeb" Recommends)
for need in libqt6widgets6 libqt6svg6 libxcb1 "fonts-ipafont-gothic | fonts-noto-cjk"; do
    check "it depends on $need" '[[ $ddepends == *"$need"* ]]'
done
check "it recommends what the CMake-made package does" '[[ $drecommends == "$recommends" ]]'
# A first upload closes no bug yet: it would close the request to package it.
lint "dpkg-buildpackage upload" "$tmp/debsrc/dayglass_${deb_version}_$arch.changes" \
    'initial-upload-closes-no-bugs'

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
