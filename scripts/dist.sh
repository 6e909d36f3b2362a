#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The source release: OUT_DIR/durgonda-VERSION.tar.xz, made with git archive
# from what git tracks at HEAD, every path under durgonda-VERSION/, less
# what .gitattributes marks export-ignore: debian/, which the Debian source
# package adds to the release as its own part. VERSION
# is the project's in CMakeLists.txt; debian/changelog's upstream version
# must be the same, since the Debian source package is built from this
# tarball as its durgonda_VERSION.orig.tar.xz.
#
#   dist.sh [OUT_DIR [SOURCE_DIR]]   (default: build, and the tree this
#                                     script is in)
#
# Prints the tarball's path last. Changes not committed are not in it, and
# it says so.
set -euo pipefail

src=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
out=${1:-$src/build}

command -v git >/dev/null || { echo "dist: git is missing (Debian package git)" >&2; exit 1; }
command -v xz >/dev/null || { echo "dist: xz is missing (Debian package xz-utils)" >&2; exit 1; }
git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
    { echo "dist: $src is not a git work tree with a commit; a release is made from one" >&2; exit 1; }

version=$(sed -n 's/^project(Durgonda VERSION \([0-9.]*\)[ )].*/\1/p' "$src/CMakeLists.txt")
[[ -n $version ]] || { echo "dist: no project(Durgonda VERSION ...) in $src/CMakeLists.txt" >&2; exit 1; }
# The first line of the changelog: "durgonda (UPSTREAM-REVISION) ...".
packaged=$(sed -n '1s/^durgonda (\(.*\)-[^-]*).*/\1/p' "$src/debian/changelog")
[[ $packaged == "$version" ]] ||
    { echo "dist: CMakeLists.txt says version $version, debian/changelog '${packaged:-nothing}'" >&2; exit 1; }

if [[ -n $(git -C "$src" status --porcelain --untracked-files=no) ]]; then
    echo "dist: the work tree has changes not committed; the tarball has HEAD without them"
fi
mkdir -p "$out"
tarball=$(cd "$out" && pwd)/durgonda-$version.tar.xz
# Written beside its place and moved there whole, so that a failure leaves
# no half tarball.
git -C "$src" archive --format=tar --prefix="durgonda-$version/" HEAD | xz -9 -T1 >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
