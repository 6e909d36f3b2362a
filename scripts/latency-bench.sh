#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# New game and click latency of the real game on a 35 x 25 board, on its own
# Xvfb, side by side with the peer that the shared latency tool measures
# against when that peer is installed (the tool says so when it is not).
#
#   scripts/latency-bench.sh BUILD_DIR LATENCY_TOOLS_DIR [ROUNDS]   (ROUNDS: 3)
#
# The tool (latency.sh and xclicklat.c) lives outside this repository; its
# README tells what it measures. Skips with a note, exit status 0, when
# LATENCY_TOOLS_DIR is missing. A round takes about 80 s.
set -euo pipefail

build=${1:?usage: latency-bench.sh BUILD_DIR LATENCY_TOOLS_DIR [ROUNDS]}
tools=${2:?usage: latency-bench.sh BUILD_DIR LATENCY_TOOLS_DIR [ROUNDS]}
rounds=${3:-3}
game=$build/durgonda

if [[ ! -f $tools/latency.sh || ! -f $tools/xclicklat.c ]]; then
    echo "latency-bench: $tools is missing; latency run skipped"
    exit 0
fi
[[ -x $game ]] || { echo "latency-bench: $game is missing; build first" >&2; exit 1; }

log=$build/latency-bench.log
bash "$tools/latency.sh" "$game" "$rounds" | tee "$log"
