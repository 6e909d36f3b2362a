#!/usr/bin/env bash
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

tmp=$(mktemp -d /tmp/durgonda-run.XXXXXX)
game_pid=""
cleanup() {
    if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill -TERM "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    xsession_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

xsession_start "$tmp"
echo "Starting the game on the virtual screen $DISPLAY"
"$game" </dev/null &
game_pid=$!

window=$(xsession_wait_window "$game_pid" Durgonda 30)
echo "Its window is $window: $(xwininfo -id "$window" | sed -n 's/^  -geometry //p')"
size=$("$xwin" shot "$window" "$shot")
echo "Saved $shot ($size)"

"$xwin" close "$window"
status=0
for ((i = 0; i < 200; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$game_pid" 2>/dev/null; then
    echo "run-headless: the game did not close within 10 s" >&2
    exit 1
fi
wait "$game_pid" || status=$?
game_pid=""
if ((status != 0)); then
    echo "run-headless: the game exited with status $status" >&2
    exit 1
fi
echo "The game closed cleanly."
