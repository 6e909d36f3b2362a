#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game on its own Xvfb, on a 35 x 25 board: the processor time of
# the mine sweep (from the click on a mine to the frozen board), and the
# resident memory after the games, next to a bare Qt 6 window's.
#
#   scripts/sweep-bench.sh BUILD_DIR [ROUNDS]   (ROUNDS: 5)
#
# Each round starts a New game and clicks covered cells in a fixed order
# until one is a mine (the window's shake moves it); the main thread's
# processor time over that click is the sweep's. The floor is
# BUILD_DIR/bench/qtfloor.
set -euo pipefail

build=${1:?usage: sweep-bench.sh BUILD_DIR [ROUNDS]}
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "sweep-bench: ROUNDS must be a positive number, not '$rounds'" >&2; exit 1; }
game=$build/durgonda
floor=$build/bench/qtfloor
for program in "$game" "$floor"; do
    [[ -x $program ]] || { echo "sweep-bench: $program is missing; build first (make build)" >&2; exit 1; }
done
game=$(readlink -f "$game")
floor=$(readlink -f "$floor")

# shellcheck source=scripts/xsession.sh
source "$here/xsession.sh"
xsession_scratch sweep-bench

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
window_y() { xdotool getwindowgeometry "$1" | awk '/Position/ { split($2, p, ","); print p[2] }'; }

xsession_start "$tmp"
"$game" >"$tmp/game.log" 2>&1 </dev/null &
game_pid=$!
w=$(xsession_wait_window "$game_pid" Durgonda 20)
sleep 0.5
# 10 x 10 -> 35 x 25 through the arrows of the two selectors.
for _ in 1 2 3 4 5; do xdotool mousemove --window "$w" 78 92 click 1; sleep 0.1; done
for _ in 1 2 3; do xdotool mousemove --window "$w" 66 137 click 1; sleep 0.1; done

sweeps=()
for ((round = 1; round <= rounds; round++)); do
    xdotool mousemove --window "$w" 44 30 click 1  # New game
    sleep 0.5
    found=""
    for ((i = 0; i < 200; i++)); do
        [[ -z $found ]] || break
        # A fixed walk over the board that visits every cell once.
        cell=$(((i * 37 + round * 101) % 875))
        row=$((cell / 35)) col=$((cell % 35))
        y0=$(window_y "$w")
        c0=$(cpu_ns "$game_pid")
        xdotool mousemove --window "$w" $((90 + 2 + col * 22 + 11)) $((2 + row * 22 + 11)) click 1
        sleep 0.6
        c1=$(cpu_ns "$game_pid")
        if [[ $(window_y "$w") != "$y0" ]]; then
            found=$(((c1 - c0) / 1000))
        fi
    done
    [[ -n $found ]] || { echo "sweep-bench: round $round found no mine" >&2; continue; }
    sweeps+=("$found")
    echo "round $round: sweep $(awk -v u="$found" 'BEGIN { printf "%.2f", u / 1000 }') ms of processor time"
done
game_rss=$(rss_kb "$game_pid")
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

"$floor" >/dev/null 2>&1 </dev/null &
game_pid=$!
xsession_wait_window "$game_pid" qtfloor 20 >/dev/null
sleep 1
floor_rss=$(rss_kb "$game_pid")
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

median=$(printf '%s\n' "${sweeps[@]}" | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }')
echo "mine sweep on 35 x 25, processor time: median ${median:-?} ms of ${#sweeps[@]} rounds"
awk -v g="$game_rss" -v f="$floor_rss" \
    'BEGIN { printf "resident memory after the games: %d kB, bare Qt window %d kB, ratio %.2f\n", g, f, g / f }'
