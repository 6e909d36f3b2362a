# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the end-to-end scripts in this folder.
#
#   fail MESSAGE...   print "FAIL: MESSAGE" to stderr, then what the game
#                     printed ($tmp/game.log, if the script has one and it is
#                     not empty), set failed=1 (a script's exit trap may keep
#                     a picture of the window then) and exit with status 1.

fail() {
    # shellcheck disable=SC2034 # read by the script's exit trap
    failed=1
    echo "FAIL: $*" >&2
    if [[ -n ${tmp:-} && -s $tmp/game.log ]]; then
        echo "--- the game's output:" >&2
        cat "$tmp/game.log" >&2
    fi
    exit 1
}
