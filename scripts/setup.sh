#!/usr/bin/env bash
# Installs the Debian packages Dayglass needs to build, run and test, and only
# those that are missing. Usage: scripts/setup.sh [run|test]
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
            libxcb1-dev libx11-dev qt6-svg-dev libical-dev)
run_pkgs=(fontconfig fonts-ipafont-gothic libqt6svg6 qt6-wayland qt6-translations-l10n)
test_pkgs=(xvfb xauth openbox icewm tint2 xdotool gdb x11-utils x11-xserver-utils imagemagick
           qt6-gtk-platformtheme weston xwayland desktop-file-utils appstream dpkg-dev debhelper lintian
           clang libclang-rt-14-dev libfaketime at-spi2-core python3-pyatspi dbus-daemon
           dbus-bin ibus ibus-mozc fcitx5 fcitx5-mozc fcitx5-frontend-qt6 syncthing unison
           khal python3-icalendar dex
           mutter kwin-x11 kwin-wayland kwin-style-breeze xfwm4 xfconf sway)

wanted=("${build_pkgs[@]}" "${run_pkgs[@]}")
if [[ "${1:-run}" == test ]]; then
    wanted+=("${test_pkgs[@]}")
fi

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "==> Installing ${#missing[@]} missing Debian package(s) with apt-get: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif ! command -v sudo >/dev/null 2>&1; then
    echo "setup.sh: installing packages needs root, and sudo is not installed." >&2
    echo "  Run this as root, or have an administrator run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
else
    echo "    (through sudo, which may ask for your password)"
    if ! sudo -v; then
        echo "setup.sh: sudo did not allow installing packages for this user." >&2
        echo "  Have an administrator run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y -o Dpkg::Progress-Fancy=1 "${missing[@]}"
