#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR` put in place, by the build's
# install manifest, and then the folders that were left empty by it. The
# prefix's own folders (bin, share, share/man and the like) stay, empty or
# not. Notes and settings in home folders are not touched.
# Usage: uninstall.sh BUILD_DIR   (as root for a system-wide prefix)
set -euo pipefail
build=${1:?build folder, e.g. build-release}
manifest=$build/install_manifest.txt
if [[ ! -f $manifest ]]; then
    echo "uninstall.sh: there is no $manifest: nothing was installed from $build." >&2
    exit 1
fi
program=$(grep -m1 '/bin/dayglass$' "$manifest" || true)
if [[ -z $program ]]; then
    echo "uninstall.sh: $manifest does not list bin/dayglass." >&2
    exit 1
fi
prefix=${program%/bin/dayglass}
xargs -d '\n' rm -f -- <"$manifest"
# Every folder above an installed file, the deepest first.
folders() {
    xargs -d '\n' -n1 dirname <"$manifest" |
        awk '{ d = $0; while (d != "" && d != "/") { print d; sub(/\/[^\/]*$/, "", d) } }' |
        sort -u | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-
}
removed=0
while IFS= read -r folder; do
    case ${folder#"$prefix"} in
        "" | /bin | /sbin | /lib | /etc | /include | /share | /share/man) continue ;;
    esac
    [[ $folder == "$prefix"/* ]] || continue
    rmdir -- "$folder" 2>/dev/null && removed=$((removed + 1))
done < <(folders)
echo "Removed $(grep -c . "$manifest") files and $removed empty folders below $prefix."
