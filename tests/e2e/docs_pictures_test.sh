#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's pictures in docs/ are the game's own: the real window, on its
# own virtual X screen, is pictured at start, after New game (10 x 10) and
# after New game on 5 columns, and tests/e2e/docs_pictures_test.py holds
# each picture of docs/ against the one in the same state. A change of look
# that forgets `make screenshots` fails here.
#
#   docs_pictures_test.sh GAME XWIN SOURCE_DIR
#
# On a failure the real pictures are left in the working folder as
# durgonda-docs-*.png.
set -euo pipefail

usage="usage: docs_pictures_test.sh GAME XWIN SOURCE_DIR"
game=${1:?$usage}
xwin=${2:?$usage}
src=$(cd "${3:?$usage}" && pwd)
# shellcheck source=scripts/xsession.sh
source "$src/scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

failed=0
xsession_on_exit() {
    ((failed)) || return 0
    local f
    for f in "$tmp"/real/*.png; do
        [[ -e $f ]] && cp "$f" "$PWD/durgonda-docs-$(basename "$f")"
    done
    echo "The real window's pictures: $PWD/durgonda-docs-*.png; make screenshots takes docs/ anew"
}
xsession_scratch docs
imaging_python

xsession_start "$tmp" || fail "cannot start Xvfb"
"$game" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
mkdir "$tmp/real"

# Pictures the window into NAME.png once two pictures in a row agree: the
# drawing is over.
shoot() {
    local last="$tmp/last.png" i
    "$xwin" shot "$window" "$last" >/dev/null || fail "cannot picture the window"
    for ((i = 0; i < 100; i++)); do
        sleep 0.1
        "$xwin" shot "$window" "$tmp/real/$1.png" >/dev/null || fail "cannot picture the window"
        cmp -s "$last" "$tmp/real/$1.png" && return 0
        cp "$tmp/real/$1.png" "$last"
    done
    fail "the window kept changing for 10 s ($1)"
}

shoot start
xdotool key --window "$window" Return
shoot new-game
# 5 columns, by the column box's left arrow, which takes no focus (a caret
# in the box would blink), then New game.
xdotool mousemove --window "$window" 56 92 click 1
sleep 0.3
xdotool key --window "$window" Return
shoot new-game-5

"$python" "$(dirname "${BASH_SOURCE[0]}")/docs_pictures_test.py" "$src/docs" "$tmp/real" "$src/scripts" ||
    fail "docs/ has pictures that the game no longer shows: make screenshots"
xsession_close_game "$window" || fail "the game did not close"
