#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game started where there is no display to open: no DISPLAY at all, a
# DISPLAY that names an X server that does not exist, a platform that does
# not exist, and Wayland asked for with no Wayland display.
#
#   no_display_test.sh GAME
#
# Each time it must print one line to stderr, nothing to stdout, and exit with
# status 1: no abort, no core.
set -euo pipefail

game=$(realpath "${1:?usage: no_display_test.sh GAME}")
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tmp=$(mktemp -d /tmp/durgonda-nodisplay.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# An abort (status 134) is a failure here; its core is never wanted.
ulimit -c 0

# A display number with no server behind it.
free=""
for ((n = 917; n < 1017; n++)); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
        free=":$n"
        break
    fi
done
[[ -n $free ]] || fail "no free display number"

failed=0
check() {
    local name=$1 status=0 lines
    shift
    (cd "$tmp" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY "$@" "$game" \
        </dev/null >"$tmp/out" 2>"$tmp/err") || status=$?
    lines=$(wc -l <"$tmp/err")
    echo "$name: status $status, stderr: $(cat "$tmp/err")"
    if ((status != 1)); then
        echo "FAIL: $name: exit status $status, expected 1" >&2
        failed=1
    fi
    if ((lines != 1)); then
        echo "FAIL: $name: $lines lines on stderr, expected 1" >&2
        failed=1
    fi
    if [[ -s $tmp/out ]]; then
        echo "FAIL: $name: output on stdout" >&2
        failed=1
    fi
    if [[ -n ${want:-} ]] && ! grep -qiF -- "$want" "$tmp/err"; then
        echo "FAIL: $name: the line does not name $want" >&2
        failed=1
    fi
}

want="képernyő" check "no DISPLAY"
want="$free" check "DISPLAY=$free" DISPLAY="$free"
want="$free" check "DISPLAY=$free, X11 asked for" DISPLAY="$free" QT_QPA_PLATFORM=xcb
want="bogus" check "a platform that does not exist" DISPLAY="$free" QT_QPA_PLATFORM=bogus
# Without Qt's Wayland platform the line says so; with it, it names the
# variable that names no display.
want="wayland" check "Wayland, no Wayland display" DISPLAY="$free" QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$tmp"
exit "$failed"
