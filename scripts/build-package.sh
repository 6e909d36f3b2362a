#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from debian/ with dpkg-buildpackage, unsigned and
# binary only, and leaves the .deb files in OUT_DIR.
#
#   build-package.sh SOURCE_DIR OUT_DIR
#
# dpkg-buildpackage writes its results into the parent of the tree it builds,
# and debhelper builds inside that tree, so the build runs on a copy under
# OUT_DIR/package/: the source tree and its parent are only read. The copy
# holds what git tracks, plus new files it does not ignore, as they are in
# the work tree; outside a git work tree, the tree without its build folders.
# The .buildinfo and .changes files stay in OUT_DIR/package/.
set -euo pipefail

src=$(cd "${1:?usage: build-package.sh SOURCE_DIR OUT_DIR}" && pwd)
mkdir -p "${2:?usage: build-package.sh SOURCE_DIR OUT_DIR}"
out=$(cd "$2" && pwd)

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
upstream=${version%-*}
work=$out/package
tree=$work/durgonda-$upstream

rm -rf "$work"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard --deduplicate |
        while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
        tar --null --files-from=- -cf -) | tar -xf - -C "$tree"
else
    (cd "$src" && tar --exclude='./build*' --exclude='./obj-*' --exclude=./.git \
        --exclude="./${out#"$src"/}" -cf - .) | tar -xf - -C "$tree"
fi

# A make or ctest above this script must not hand its job server or flags
# down to debian/rules.
unset MAKEFLAGS MFLAGS MAKELEVEL DESTDIR
rm -f "$out"/durgonda_*.deb "$out"/durgonda-dbgsym_*.deb
(cd "$tree" && dpkg-buildpackage -b -us -uc --jobs-try=auto)

shopt -s nullglob
debs=("$work"/*.deb)
((${#debs[@]})) || { echo "build-package: dpkg-buildpackage made no .deb" >&2; exit 1; }
mv "${debs[@]}" "$out"/
for deb in "${debs[@]}"; do
    echo "build-package: $out/$(basename "$deb")"
done
