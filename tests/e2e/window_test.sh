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
# geometry X reports is the client area. Then, with the game's X protocol
# traced (xtrace): each New game asks for the window's size at most once,
# and the grown window is sent to the X server once.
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

# The game again, its X protocol traced. The board set to 35 x 25 through
# the edits (the focus then on the check box, where no caret blinks), then
# three New games by Return, each of which rings the bell once.
command -v xtrace >/dev/null || fail "xtrace is missing (Debian package xtrace)"
proxy=$((${DISPLAY#:} + 100))
xtrace -n -s -D ":$proxy" -d "$DISPLAY" -o "$tmp/x.trace" -- env DISPLAY=":$proxy" "$game" \
    </dev/null >"$tmp/game.log" 2>&1 &
tracer=$!
# The game is the tracer's child; its window names it.
wait_until eval 'game_pid=$(ps -o pid= --ppid "$tracer" | tr -d " ") && [[ -n $game_pid ]]' ||
    fail "traced: the game did not start"
window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "traced: no window titled Durgonda"
timeout 10 xdotool windowfocus --sync "$window" || fail "traced: cannot give the window the focus"
xdotool mousemove --window "$window" 23 92 click 1 key ctrl+a type 35
xdotool key Tab Up Up Up Tab
xdotool mousemove 1279 1023
for _ in 1 2 3; do
    xdotool key Return
    sleep 0.7
done
wait_size 864x554
"$xwin" close "$window" || fail "traced: cannot send the close request"
# The tracer ends with the game's connection.
wait_until eval '! kill -0 "$tracer" 2>/dev/null' || fail "traced: the game did not end after the close request"
wait "$tracer" || true
game_pid=""
# Per New game (from one bell to the next): the size requests, and the
# flushes (a clip then its puts) that reach beyond the 313 x 265 window.
counts=$(awk '
    /Request\(104\): Bell/ { n++; next }
    !n { next }
    /Request\(12\): ConfigureWindow/ { configure[n]++ }
    /Request\(59\): SetClipRectangles/ { flush++ }
    /PutImage/ {
        match($0, /dst-x=[0-9]+/); x = substr($0, RSTART + 6, RLENGTH - 6)
        match($0, /dst-y=[0-9]+/); y = substr($0, RSTART + 6, RLENGTH - 6)
        match($0, /src-width=[0-9]+/); w = substr($0, RSTART + 10, RLENGTH - 10)
        match($0, /src-height=[0-9]+/); h = substr($0, RSTART + 11, RLENGTH - 11)
        if ((x + w > 313 || y + h > 265) && !(flush in seen)) { seen[flush]; grown[n]++ }
    }
    END { for (i = 1; i <= n; i++) printf "%d %d ", configure[i] + 0, grown[i] + 0 }' "$tmp/x.trace")
read -r c1 g1 c2 _ c3 _ <<<"$counts" || true
[[ -n ${c3:-} ]] || fail "the trace shows fewer than three New games: $counts"
((c1 == 1)) || fail "the New game that grew the window asked for its size $c1 times, expected once"
((g1 == 1)) || fail "the grown window was sent to the X server $g1 times, expected once"
((c2 <= 1 && c3 <= 1)) || fail "New games at the same size asked for the window's size $c2 and $c3 times"
echo "traced: the New game that grew the window asked once and sent it once; at the same size $c2 and $c3 requests"
