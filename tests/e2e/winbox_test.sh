#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the win's message box, with no window manager and under a
# real one (openbox). The game runs under a long file name, whose title is
# the box's caption; scripts/autoplay.py wins 5 x 10 games as a player
# would, three times:
# - with no window manager yet, the box must have the keyboard, and once
#   Return closed it the main window must have it again: the X input focus,
#   and Return is New game (the pointer kept off the main window, so that no
#   key reaches it through the pointer alone);
# - under openbox, the first time the box's frame must sit at the centre of the screen
#   (within 2 pixels), openbox's caption label must hold the whole caption
#   as openbox's own face draws it, and after a click on the main window
#   the box must still be above it and close on Return, and the main window
#   then has the keyboard again;
# - the second time, a close request to the main window must end the game
#   with status 0.
#
#   winbox_test.sh GAME XWIN
set -euo pipefail

game=${1:?usage: winbox_test.sh GAME XWIN}
xwin=${2:?usage: winbox_test.sh GAME XWIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

imaging_python

wm_pid=""
xsession_on_exit() {
    openbox_stop
}
xsession_scratch winbox

xsession_start "$tmp" || fail "cannot start Xvfb"

# The program's title comes from its file name: first letter as it is, the
# rest in small letters, up to the first dot.
name=KERTSZOMSZEDASSZONY.V2 caption=Kertszomszedasszony
cp "$game" "$tmp/$name"
start_game() {
    "$tmp/$name" </dev/null >"$tmp/game.log" 2>&1 &
    game_pid=$!
    window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
    # Five columns, typed into the column edit; Return then starts each game.
    xdotool windowfocus --sync "$window" mousemove --window "$window" 23 92 click 1 key ctrl+a type 5
}

# win: plays until the box is up; sets box, its frame (WxH+X+Y) and client.
win() {
    local out
    box=$("$python" "$here/../../scripts/autoplay.py" --window "$window" --pid "$game_pid" --xwin "$xwin" \
        --cols 5 --rows 10 --title "$caption" --seed "$1" win-open 240) || fail "no game won in 240 s"
    "$xwin" wmsync "$box" || fail "openbox does not answer after the win"
    out=$("$xwin" frame "$box") || fail "cannot read the box's frame"
    frame=$(sed -n 's/^frame //p' <<<"$out")
    client=$(sed -n 's/^client //p' <<<"$out")
    [[ ${frame%%+*} != "$client" ]] || fail "openbox put no frame around the box"
}

box_open() {
    xdotool search --all --onlyvisible --pid "$game_pid" --name "^$caption\$" >/dev/null 2>&1
}
focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
shows_other_than() { "$xwin" shot "$window" "$tmp/now.png" >/dev/null && ! cmp -s "$1" "$tmp/now.png"; }
# After Return closed the box: the main window has the keyboard, and the
# next Return is New game, which the picture shows.
keyboard_back() {
    wait_until focused "$window" ||
        fail "$1: after the box closed the focus is on $(xdotool getwindowfocus), not the main window $window"
    "$xwin" shot "$window" "$tmp/won.png" >/dev/null || fail "cannot picture the window"
    xdotool key Return
    wait_until shows_other_than "$tmp/won.png" || fail "$1: Return after the box closed started no new game"
    echo "$1: once Return closed the box, the main window has the keyboard, and Return is New game"
}

start_game
# With no window manager the box takes the keyboard itself, and so must the
# main window once the box is gone.
box=$("$python" "$here/../../scripts/autoplay.py" --window "$window" --pid "$game_pid" --xwin "$xwin" \
    --cols 5 --rows 10 --title "$caption" --seed 3 win-open 240) || fail "no game won in 240 s"
xdotool mousemove 0 0
wait_until focused "$box" || fail "with no window manager the box does not have the keyboard"
xdotool key Return
wait_until bash -c "! xdotool search --all --onlyvisible --pid $game_pid --name '^$caption\$' >/dev/null 2>&1" ||
    fail "with no window manager Return did not close the box"
keyboard_back "with no window manager"

openbox_start
"$xwin" wmsync "$window" || fail "openbox does not answer"
win 1
echo "the box $box: frame $frame, client $client"

# Its frame at the centre of the screen.
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
fw=${frame%%x*} fh=${frame#*x} fh=${fh%%+*}
fx=${frame#*+} fy=${fx#*+} fx=${fx%%+*}
dx=$((2 * fx + fw - screen_w)) dy=$((2 * fy + fh - screen_h))
((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4)) ||
    fail "the box's frame $frame is not at the centre of the ${screen_w}x$screen_h screen"
echo "the frame's centre is $((dx / 2)), $((dy / 2)) px from the screen's"

# The whole caption in openbox's label: the title bar is the frame's child
# as wide as the client area and the label its widest child; the caption as
# openbox draws it (DejaVu Sans Bold, 8 points at 96 dots an inch).
frame_id=$(xwininfo -tree -id "$box" | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')
label_w=$(xwininfo -tree -id "$frame_id" | awk -v cw="${client%%x*}" '
    /^     0x/ { title = ($0 ~ (" " cw "x[0-9]+\\+1\\+1 ")) ; next }
    title && /^        0x/ { split($0, f, /\)  /); split(f[2], g, "x"); if (g[1] + 0 > w) w = g[1] + 0 }
    END { print w + 0 }')
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
text_w=$("$python" -c '
import sys
from PIL import ImageFont
face = ImageFont.truetype(sys.argv[1], 64)
print(round(face.getlength(sys.argv[2]) * (8 * 96 / 72) / 64))' "$font" "$caption")
((label_w >= text_w)) || fail "openbox's caption label is $label_w px wide; the caption needs $text_w px"
echo "the caption needs $text_w px; openbox's label is $label_w px wide"

# A click on the main window (on New game, even): the box stays above it,
# takes the keyboard back, and Return closes it. New game did not run.
xdotool mousemove --window "$window" 40 20 click 1
sleep 0.3
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
above=0
for w in $stacking; do
    ((w == window)) && above=0
    ((w == box)) && above=1
done
((above)) || fail "after a click on the main window the box is not above it: $stacking"
xdotool key Return
wait_until bash -c "! xdotool search --all --onlyvisible --pid $game_pid --name '^$caption\$' >/dev/null 2>&1" ||
    fail "Return after a click on the main window did not close the box"
echo "a click on the main window: the box stays above it, and Return closes it"
"$xwin" shot "$window" "$tmp/after.png" >/dev/null || fail "cannot picture the window"
"$python" - "$tmp/after.png" <<'EOF' || fail "the click on New game while the box was open started a new game"
import sys
from PIL import Image
picture = Image.open(sys.argv[1]).convert("RGB")
# A won board has open cells: latched, with the sunken edge's grey at their
# top left. A new game's board has none.
edge = (105, 105, 105)
cells = [(92 + 22 * c, 2 + 22 * r) for r in range(10) for c in range(5)]
sys.exit(0 if any(picture.getpixel(p) == edge for p in cells) else 1)
EOF
xdotool mousemove 0 0
keyboard_back "under openbox"

# A close request to the main window while the box is open ends the game.
win 2
"$xwin" close "$window" || fail "cannot ask the main window to close"
for ((i = 0; i < 200; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 10 s after the close request"
status=0
wait "$game_pid" || status=$?
game_pid=""
((status == 0)) || fail "after the close request the game exited with status $status"
echo "a close request to the main window with the box open: the game ended with status 0"
