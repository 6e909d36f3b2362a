#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the game on a private virtual X screen, saves a picture of its window
# and closes it again: what `make run` does on a machine without a display.
#
#   scripts/run-headless.sh [BUILD_DIR]    (default: build)
#
# Needs the game and the xwin helper built in BUILD_DIR; writes BUILD_DIR/durgonda.png.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
game=$build/durgonda
xwin=$build/tools/xwin
shot=$build/durgonda.png
for f in "$game" "$xwin"; do
    [[ -x $f ]] || { echo "run-headless: $f is missing; build first (make build)" >&2; exit 1; }
done

# shellcheck source=scripts/xsession.sh
source "$root/scripts/xsession.sh"

xsession_scratch run

xsession_start "$tmp"
echo "Starting the game on the virtual screen $DISPLAY"
"$game" </dev/null &
game_pid=$!

window=$(xsession_wait_window "$game_pid" Durgonda 30)
echo "Its window is $window: $(xwininfo -id "$window" | sed -n 's/^  -geometry //p')"
size=$("$xwin" shot "$window" "$shot")
echo "Saved $shot ($size)"

xsession_close_game "$window" || exit 1
if ((game_status != 0)); then
    echo "run-headless: the game exited with status $game_status" >&2
    exit 1
fi
echo "The game closed cleanly."
