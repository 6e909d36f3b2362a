#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the real game on its own virtual X screen, driven through the
# X server as a player's keyboard would.
#
#   window_test.sh GAME XWIN
#
# Checks the window's title and starting size, that Return (the New game
# key) lays out the 10 x 10 board, that a resize request of another program is
# undone at once, and that a close request ends the program
# with status 0. With no window manager the window is unframed, so the
# geometry X reports is the client area.
set -euo pipefail

game=${1:?usage: window_test.sh GAME XWIN}
xwin=${2:?usage: window_test.sh GAME XWIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

window=""
failed=0
# Keep a picture of what the window showed when the test gave up.
xsession_on_exit() {
    if ((failed)) && [[ -n $game_pid && -n $window ]] && kill -0 "$game_pid" 2>/dev/null; then
        "$xwin" shot "$window" "$PWD/durgonda-e2e-failure.png" >/dev/null 2>&1 &&
            echo "The window at the failure: $PWD/durgonda-e2e-failure.png"
    fi
}
xsession_scratch e2e

# Waits up to 10 s for the window's client area to become WIDTHxHEIGHT.
wait_size() {
    local want=$1 now="" i
    for ((i = 0; i < 200; i++)); do
        now=$(xsession_geometry "$window") || fail "the window went away"
        [[ ${now%%+*} == "$want" ]] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $want"
        sleep 0.05
    done
    fail "client area is ${now%%+*}, expected $want"
}

xsession_start "$tmp" || fail "cannot start Xvfb"

"$game" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!

window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
echo "window $window on $DISPLAY"

# The title, both as the old WM_NAME and as the UTF-8 _NET_WM_NAME.
title=$(xdotool getwindowname "$window")
[[ $title == "Durgonda" ]] || fail "WM_NAME is '$title'"
net_name=$(xprop -id "$window" -notype _NET_WM_NAME)
[[ $net_name == '_NET_WM_NAME = "Durgonda"' ]] || fail "unexpected $net_name"

start=$(xsession_geometry "$window")
echo "at start: $start"
[[ $start == "313x265+185+104" ]] || fail "at start the window is $start, expected 313x265+185+104"

# Return is the key of the default button, New game; 10 columns and 10 rows
# are selected at start. The key goes through the server's input path
# (XTEST) to the focused window, as a keyboard's would.
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot give the window the focus"
xdotool key Return
wait_size 314x265
echo "after New game: $(xsession_geometry "$window")"

# Without a window manager nothing refuses another program's resize request:
# the game itself puts the fitted size back, larger or smaller.
for asked in "700 600" "100 100" "314 266"; do
    # shellcheck disable=SC2086
    "$xwin" resize "$window" $asked || fail "cannot send the resize request"
    wait_size 314x265
    now=$(xsession_geometry "$window")
    [[ $now == "314x265+185+104" ]] || fail "after asking for ${asked/ /x} the window is $now"
done
echo "resize requests undone: $(xsession_geometry "$window")"

# The same request a window manager's close button sends.
xsession_close_game "$window" || fail "the game did not end after the close request"
((game_status == 0)) || fail "the game exited with status $game_status"
echo "closed, exit status 0"
