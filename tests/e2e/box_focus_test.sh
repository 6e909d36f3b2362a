#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the keyboard after the win's message box, first with no window
# manager, then under openbox. scripts/autoplay.py wins a 5 x 10 game; the
# box has the keyboard, Return closes it, and then the main window has the
# keyboard again: it holds the X input focus, and the next Return starts a
# new game. The pointer is kept off the main window, as a player who plays
# from the keyboard leaves it, so that no key reaches the window through the
# pointer alone.
#
#   box_focus_test.sh GAME XWIN
set -euo pipefail

game=${1:?usage: box_focus_test.sh GAME XWIN}
xwin=${2:?usage: box_focus_test.sh GAME XWIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
"$python" -c 'import PIL' 2>/dev/null || fail "$python cannot load PIL (install python3-pil: scripts/install-deps.sh)"

wm_pid=""
xsession_on_exit() {
    openbox_stop
}
xsession_scratch boxfocus
xsession_start "$tmp" || fail "cannot start Xvfb"

# The box's caption is the program's name, which its file gives: one that
# is not the main window's title, so that the box is told from it.
name=ZARTKERT caption=Zartkert
cp "$game" "$tmp/$name"

focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
box_closed() { ! xdotool search --all --onlyvisible --pid "$game_pid" --name "^$caption\$" >/dev/null 2>&1; }
shows_other_than() { "$xwin" shot "$window" "$tmp/now.png" >/dev/null && ! cmp -s "$1" "$tmp/now.png"; }

# One win and its box, closed by Return; then Return is New game.
win_and_return() {
    local where=$1 box
    xdotool windowfocus --sync "$window" || fail "$where: cannot give the window the focus"
    box=$("$python" "$here/../../scripts/autoplay.py" --window "$window" --pid "$game_pid" --xwin "$xwin" \
        --cols 5 --rows 10 --title "$caption" --seed 1 win-open 240) || fail "$where: no game won in 240 s"
    xdotool mousemove 0 0
    wait_until focused "$box" || fail "$where: the box does not have the keyboard (the focus is on $(xdotool getwindowfocus))"
    "$xwin" shot "$window" "$tmp/won.png" >/dev/null || fail "$where: cannot picture the window"
    xdotool key Return
    wait_until box_closed || fail "$where: Return did not close the box"
    wait_until focused "$window" ||
        fail "$where: after the box closed the focus is on $(xdotool getwindowfocus), not the main window $window"
    xdotool key Return
    wait_until shows_other_than "$tmp/won.png" || fail "$where: Return after the box closed started no new game"
    echo "$where: after Return closed the box, the main window has the keyboard, and Return is New game"
}

"$tmp/$name" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
# Five columns, typed into the column edit.
xdotool windowfocus --sync "$window" mousemove --window "$window" 23 92 click 1 key ctrl+a type 5
win_and_return "no window manager"

openbox_start
"$xwin" wmsync "$window" || fail "openbox does not answer"
win_and_return "openbox"
