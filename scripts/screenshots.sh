#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the real game for docs/, taken on a private virtual X screen:
#
#   docs/start.png      the window at start
#   docs/play.png       a 10 x 10 game in play: cells opened, one marked
#   docs/mine-hit.png   the same game after a mine hit, every mine shown
#   docs/win.png        a won 5 x 10 game, and docs/win-box.png its message
#
#   scripts/screenshots.sh [BUILD_DIR] [WIN_SECONDS]   (defaults: build, 60)
#
# A won game needs luck as well as deductions (scripts/autoplay.py plays);
# when none is won within WIN_SECONDS the win pictures are left as they were
# and the script says so. Needs the game and xwin built in BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
win_seconds=${2:-60}
game=$build/durgonda
xwin=$build/tools/xwin
docs=$root/docs
for f in "$game" "$xwin"; do
    [[ -x $f ]] || { echo "screenshots: $f is missing; build first (make build)" >&2; exit 1; }
done

# shellcheck source=scripts/xsession.sh
source "$root/scripts/xsession.sh"

xsession_scratch shots

xsession_start "$tmp"
"$game" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 30)
echo "The game's window is $window on $DISPLAY"

# Debian's own interpreter has the imaging library; another python3 may not.
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
"$python" -c 'import PIL' 2>/dev/null ||
    { echo "screenshots: $python cannot load PIL (install python3-pil: scripts/install-deps.sh test)" >&2; exit 1; }

autoplay() {
    "$python" "$root/scripts/autoplay.py" --window "$window" --pid "$game_pid" --xwin "$xwin" "$@"
}

mkdir -p "$tmp/shots"
"$xwin" shot "$window" "$tmp/shots/start.png" >/dev/null
echo "start.png: at start"
autoplay --cols 10 --rows 10 play "$tmp/shots/play.png"
echo "play.png: a 10 x 10 game in play"
autoplay --cols 10 --rows 10 mine-hit "$tmp/shots/mine-hit.png"
echo "mine-hit.png: after a mine hit"

# Five columns: a step left on the column box's arrows, which takes no
# focus, so that no caret blinks in the pictures (e2e.docs_pictures holds
# them against the window); Return then starts each game.
xdotool mousemove --window "$window" 56 92 click 1
won=1
autoplay --cols 5 --rows 10 win "$tmp/shots/win.png" "$tmp/shots/win-box.png" "$win_seconds" || won=0
if ((won)); then
    echo "win.png, win-box.png: a won 5 x 10 game"
else
    echo "screenshots: no game won within $win_seconds s; docs/win*.png left as they were" >&2
fi

xsession_close_game "$window" || exit 1
((game_status == 0)) || { echo "screenshots: the game exited with status $game_status" >&2; exit 1; }

mkdir -p "$docs"
for f in "$tmp"/shots/*.png; do
    cp "$f" "$docs/"
    echo "$docs/$(basename "$f") ($(stat -c %s "$f") bytes)"
done
