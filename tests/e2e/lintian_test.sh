#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian, pedantic, on the Debian package PACKAGE_DIR/durgonda_*.deb.
#
#   lintian_test.sh PACKAGE_DIR
#
# Every tag lintian has for the package is either fixed or overridden, with
# its reason, in debian/durgonda.lintian-overrides; so any tag it still
# shows, of whatever level (error, warning, info, pedantic), fails the test,
# and so does an override that no longer matches anything.
set -euo pipefail

dir=${1:?usage: lintian_test.sh PACKAGE_DIR}
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
debs=("$dir"/durgonda_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fail "not one durgonda_*.deb in $dir"
fi
command -v lintian >/dev/null || fail "lintian is missing"
lintian --version
status=0
lintian --pedantic --display-info --info \
    --fail-on error,warning,info,pedantic "${debs[0]}" || status=$?
((status == 0)) || fail "lintian has tags for $(basename "${debs[0]}") (status $status)"
echo "lintian: no error, warning, info or pedantic tag for $(basename "${debs[0]}")"
