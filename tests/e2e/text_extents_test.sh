#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the places of a size box's characters asked over the
# accessibility bus, for the text and for ranges far past it
# (tests/e2e/text_extents_test.py), on a private virtual X screen and a
# private session bus.
#
#   text_extents_test.sh GAME
set -euo pipefail

game=${1:?usage: text_extents_test.sh GAME}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
xsession_scratch extents

python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "$python cannot load Atspi (install gir1.2-atspi-2.0 and python3-gi: scripts/install-deps.sh)"
command -v dbus-run-session >/dev/null || fail "no dbus-run-session (package dbus)"

xsession_start "$tmp"
dbus-run-session -- "$python" "$here/text_extents_test.py" "$game" 2> >(grep -v 'Failed to set fd limit' >&2)
