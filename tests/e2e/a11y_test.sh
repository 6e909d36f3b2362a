#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: whole games played through the desktop's accessibility bus
# alone, by calling the cells' actions (tests/e2e/a11y_test.py), on a private
# virtual X screen and a private session bus.
#
#   a11y_test.sh GAME [--measure]
#
# --measure also times New game on 35 x 25 and a flood fill on the bus.
set -euo pipefail

game=${1:?usage: a11y_test.sh GAME [--measure]}
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
xsession_scratch a11y

# GObject introspection comes with Debian's own interpreter; another python3
# first on the PATH (a virtual environment) would not find it.
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "$python cannot load Atspi (install gir1.2-atspi-2.0 and python3-gi: scripts/install-deps.sh)"
command -v dbus-run-session >/dev/null || fail "no dbus-run-session (package dbus)"

xsession_start "$tmp"
# The session bus's daemon complains that it may not raise its file limit
# when it is not root's to raise; that is no failure.
dbus-run-session -- "$python" "$here/a11y_test.py" "$game" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
