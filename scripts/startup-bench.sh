#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the game against a bare Qt 6 window, with the shared start-up
# benchmark (startup.sh and its floors), which lives outside this repository.
#
#   scripts/startup-bench.sh BUILD_DIR STARTUP_TOOLS_DIR [RUNS]   (RUNS: 20)
#
# Builds the floors into BUILD_DIR/floors, runs both programs RUNS times each,
# alternated, and prints the medians and the game's ratios to the floor.
# Skips with a note, exit status 0, when STARTUP_TOOLS_DIR is missing.
set -euo pipefail

build=${1:?usage: startup-bench.sh BUILD_DIR STARTUP_TOOLS_DIR [RUNS]}
tools=${2:?usage: startup-bench.sh BUILD_DIR STARTUP_TOOLS_DIR [RUNS]}
runs=${3:-20}
game=$build/durgonda

if [[ ! -f $tools/startup.sh || ! -f $tools/floor/build.sh ]]; then
    echo "startup-bench: $tools is missing; start-up comparison skipped"
    exit 0
fi
[[ -x $game ]] || { echo "startup-bench: $game is missing; build first" >&2; exit 1; }
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")

bash "$tools/floor/build.sh" "$build/floors" >/dev/null
log=$build/startup-bench.log
bash "$tools/startup.sh" -n "$runs" -p durgonda "$game" -p qtfloor "$build/floors/qtfloor" | tee "$log"

# "RESULT name key=value ..." lines -> medians side by side, and the ratios.
awk '
    $1 == "RESULT" {
        for (i = 3; i <= NF; i++) { split($i, kv, "="); v[$2, kv[1]] = kv[2] }
    }
    END {
        n = split("startup_ms_median cpu_ms_median rss_kb_median pss_kb_median", keys, " ")
        printf "\n%-20s %12s %12s %8s\n", "median", "durgonda", "qtfloor", "ratio"
        for (i = 1; i <= n; i++) {
            k = keys[i]; a = v["durgonda", k]; b = v["qtfloor", k]
            label = k; sub(/_median$/, "", label)
            if (a == "" || b == "") { printf "%-20s %12s %12s %8s\n", label, a, b, "-"; continue }
            printf "%-20s %12s %12s %8s\n", label, a, b, (b + 0 > 0 ? sprintf("%.2f", a / b) : "-")
        }
    }' "$log"
