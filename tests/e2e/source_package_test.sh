#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The source release as a distribution takes it: make dist's tarball of the
# git HEAD of SOURCE_DIR becomes the orig tarball of a Debian source package,
# with debian/ from the same commit added to it (dpkg-source -b); that
# source package, unpacked in a folder of its own,
# builds the binary package (dpkg-buildpackage -b); and lintian --pedantic
# shows no tag at all, of whatever level, for the .dsc or the .deb: each
# one is fixed or overridden with its reason (debian/source/lintian-overrides,
# debian/durgonda.lintian-overrides), as for the package.lintian test.
#
#   source_package_test.sh SOURCE_DIR
#
# Exit status 77 (skipped) when SOURCE_DIR is not a git work tree, as in a
# tree unpacked from the tarball itself: there is no release to make there.
set -euo pipefail

src=$(cd "${1:?usage: source_package_test.sh SOURCE_DIR}" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "$src is not a git work tree: no source release to make; skipped"
    exit 77
fi
for tool in dpkg-source dpkg-buildpackage dpkg-parsechangelog lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/durgonda-source.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
upstream=${version%-*}

# The release, and the source package made from it and from debian/ at the
# same commit: the tree the source package is made from is the tarball's,
# so that what git does not track cannot slip in.
tarball=$(bash "$src/scripts/dist.sh" "$tmp/dist" "$src" | tail -n 1)
[[ $(basename "$tarball") == "durgonda-$upstream.tar.xz" ]] ||
    fail "make dist wrote $tarball, not durgonda-$upstream.tar.xz"
mkdir "$tmp/source"
cp "$tarball" "$tmp/source/durgonda_$upstream.orig.tar.xz"
tar -xf "$tarball" -C "$tmp/source"
[[ -f $tmp/source/durgonda-$upstream/CMakeLists.txt ]] ||
    fail "the tarball has no durgonda-$upstream/CMakeLists.txt"
[[ ! -e $tmp/source/durgonda-$upstream/debian ]] ||
    fail "the tarball has debian/; the Debian packaging is not part of the release"
# The folder's own tree: export-ignore would leave it out of HEAD's.
git -C "$src" archive --format=tar --prefix=debian/ HEAD:debian | tar -xf - -C "$tmp/source/durgonda-$upstream" ||
    fail "cannot take debian/ from HEAD"
(cd "$tmp/source" && dpkg-source -b "durgonda-$upstream") || fail "dpkg-source -b failed"
dsc=$tmp/source/durgonda_$version.dsc
[[ -f $dsc ]] || fail "dpkg-source made no $(basename "$dsc")"

# The binary package, from the source package alone, in a clean folder. A
# make or ctest above this script must not hand its job server or flags
# down to debian/rules.
unset MAKEFLAGS MFLAGS MAKELEVEL DESTDIR
mkdir "$tmp/binary"
# Unsigned, as made just above.
dpkg-source --no-check -x "$dsc" "$tmp/binary/durgonda-$upstream" >/dev/null || fail "dpkg-source -x failed"
(cd "$tmp/binary/durgonda-$upstream" && dpkg-buildpackage -b -us -uc --jobs-try=auto) ||
    fail "dpkg-buildpackage failed on the unpacked source package"
debs=("$tmp"/binary/durgonda_"$version"_*.deb)
[[ -f ${debs[0]} ]] || fail "the build made no durgonda_${version}_*.deb"

lintian --version
status=0
lintian --pedantic --display-info --info \
    --fail-on error,warning,info,pedantic "$dsc" "${debs[0]}" || status=$?
((status == 0)) || fail "lintian has tags for the source or the binary package (status $status)"
echo "lintian: no error, warning, info or pedantic tag for $(basename "$dsc") and $(basename "${debs[0]}")"
