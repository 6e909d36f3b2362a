#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the game looks the same on a light and on a dark desktop. The
# real game runs on its own virtual X screen, first as it is, then under
# Qt's GTK theme with a dark GTK theme, then with another Qt style asked
# for. Each time the window after New game, the column edit's menu, and the
# win's message box (scripts/autoplay.py wins a 5 x 10 game) are pictured,
# and the pictures must be equal pixel for pixel. Given another build of the
# game (OTHER, one built with the system's face and Qt translation, say), its
# pictures on the light desktop must be equal to them too.
#
#   desktop_test.sh GAME XWIN [OTHER]
set -euo pipefail

game=${1:?usage: desktop_test.sh GAME XWIN [OTHER]}
xwin=${2:?usage: desktop_test.sh GAME XWIN [OTHER]}
other_game=${3:-}
if [[ -n $other_game && ! -x $other_game ]]; then
    echo "FAIL: the other build $other_game is not an executable file" >&2
    exit 1
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
xsession_scratch desktop
imaging_python

xsession_start "$tmp" || fail "cannot start Xvfb"

# picture NAME [VAR=VALUE...]: the window after New game, into $tmp/NAME.png.
picture() {
    local name=$1 window i size menu box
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
    # The column edit's menu: the one window of the game's besides the main
    # window.
    xdotool mousemove --window "$window" 23 92 click 3
    for ((i = 0; i < 100; i++)); do
        menu=$(xdotool search --all --onlyvisible --pid "$game_pid" '' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
        [[ -n $menu ]] && break
        sleep 0.05
    done
    [[ -n $menu ]] || fail "$name: no menu after a right click on the column edit"
    sleep 0.3
    "$xwin" shot "$menu" "$tmp/$name-menu.png" >/dev/null || fail "$name: cannot picture the menu"
    xdotool key Escape
    # The win's message box.
    xdotool mousemove --window "$window" 23 92 click 1 key ctrl+a type 5
    box=$("$python" "$here/../../scripts/autoplay.py" --window "$window" --pid "$game_pid" --xwin "$xwin" \
        --cols 5 --rows 10 --seed 1 win-open 200) || fail "$name: no game won in 200 s"
    sleep 0.3
    "$xwin" shot "$box" "$tmp/$name-box.png" >/dev/null || fail "$name: cannot picture the message box"
    xdotool windowfocus --sync "$box" key Return
    xsession_close_game "$window" || fail "$name: the game did not end after the close request"
    ((game_status == 0)) || fail "$name: the game exited with status $game_status"
}

picture light QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=
picture dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_STYLE_OVERRIDE=
picture style QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=windows
others=(dark style)
if [[ -n $other_game ]]; then
    game=$other_game
    picture build QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=
    others+=(build)
fi

for other in "${others[@]}"; do
    for part in "" -menu -box; do
        if ! cmp -s "$tmp/light$part.png" "$tmp/$other$part.png"; then
            cp "$tmp/light$part.png" "$tmp/$other$part.png" "$PWD/" 2>/dev/null || true
            fail "the picture light$part.png differs under '$other': see it and $other$part.png in $PWD"
        fi
    done
done
echo "the window, the edit's menu and the message box are the same on a light desktop, a dark GTK desktop" \
    "and under another Qt style${other_game:+, and in $other_game}"
