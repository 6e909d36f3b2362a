#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# New game and click latency of the real game on a 35 x 25 board, on its own
# Xvfb, side by side with sgt-mines (Debian's sgt-puzzles, in the bench's
# set of scripts/install-deps.sh) when it is installed; without it the game
# is measured alone, with a note. bench/latency/latency.sh does the work.
#
#   scripts/latency-bench.sh BUILD_DIR [ROUNDS]   (ROUNDS: 3)
#
# Ten fresh starts of each program take about 80 s, a round about 50 s.
# LATENCY_FRESH, LATENCY_SCALE (2: at twice the size) and LATENCY_LOAD (a
# busy machine) are passed on; the head of latency.sh says what they do.
# The output also goes to BUILD_DIR/latency-bench.log.
set -euo pipefail

build=${1:?usage: latency-bench.sh BUILD_DIR [ROUNDS]}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
for program in "$build/durgonda" "$build/bench/xclicklat" "$build/bench/qtfloor"; do
    [[ -x $program ]] || { echo "latency-bench: $program is missing; build first (make build)" >&2; exit 1; }
done

bash "$here/../bench/latency/latency.sh" "$build/bench/xclicklat" "$build/durgonda" "$rounds" |
    tee "$build/latency-bench.log"
