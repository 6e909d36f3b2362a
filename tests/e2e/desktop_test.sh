#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the game looks the same on a light and on a dark desktop. The
# real game runs on its own virtual X screen, first as it is, then under
# Qt's GTK theme with a dark GTK theme, then with another Qt style asked
# for; after New game each window is pictured, and the pictures must be
# equal pixel for pixel.
#
#   desktop_test.sh GAME XWIN
set -euo pipefail

game=${1:?usage: desktop_test.sh GAME XWIN}
xwin=${2:?usage: desktop_test.sh GAME XWIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
xsession_scratch desktop

xsession_start "$tmp" || fail "cannot start Xvfb"

# picture NAME [VAR=VALUE...]: the window after New game, into $tmp/NAME.png.
picture() {
    local name=$1 window i size
    shift
    env "$@" "$game" </dev/null >"$tmp/game.log" 2>&1 &
    game_pid=$!
    window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "$name: no window titled Durgonda"
    timeout 10 xdotool windowfocus --sync "$window" || fail "$name: cannot give the window the focus"
    xdotool key Return
    for ((i = 0; i < 200; i++)); do
        size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
        [[ $size == 314x265 ]] && break
        sleep 0.05
    done
    [[ $size == 314x265 ]] || fail "$name: the window is $size after New game, expected 314x265"
    sleep 0.3  # let the last paint land
    "$xwin" shot "$window" "$tmp/$name.png" >/dev/null || fail "$name: cannot picture the window"
    xsession_close_game "$window" || fail "$name: the game did not end after the close request"
    ((game_status == 0)) || fail "$name: the game exited with status $game_status"
}

picture light QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=
picture dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_STYLE_OVERRIDE=
picture style QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=windows

for other in dark style; do
    if ! cmp -s "$tmp/light.png" "$tmp/$other.png"; then
        cp "$tmp/light.png" "$tmp/$other.png" "$PWD/" 2>/dev/null || true
        fail "the window under '$other' differs from the plain one: see light.png and $other.png in $PWD"
    fi
done
echo "the window is the same on a light desktop, a dark GTK desktop and under another Qt style"
