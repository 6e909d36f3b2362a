#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the game against a bare Qt 6 window (qtfloor), in time: each
# program runs RUNS times on a private virtual X screen, alternated, and
# bench/startup/startup.sh takes the time from exec to the first painted
# frame, the processor time to it and the memory a second later.
#
#   scripts/startup-bench.sh BUILD_DIR [RUNS [GAME...]]   (RUNS: 20)
#
# BUILD_DIR holds the helpers (bench/xstartwatch, bench/qtfloor) and, unless
# GAME binaries are given, the game (BUILD_DIR/durgonda). Each GAME is named
# after its build folder (build-system/durgonda: build-system). Prints every
# program's medians and each game's ratios to the floor.
set -euo pipefail

usage="usage: startup-bench.sh BUILD_DIR [RUNS [GAME...]]"
build=${1:?$usage}
runs=${2:-20}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "startup-bench: RUNS must be a positive number, not '$runs'" >&2; exit 1; }
for helper in xstartwatch qtfloor; do
    [[ -x $build/bench/$helper ]] || { echo "startup-bench: $build/bench/$helper is missing; build first (make build)" >&2; exit 1; }
done
games=("$@")
((${#games[@]})) || games=("$build/durgonda")

programs=()
names=()
for game in "${games[@]}"; do
    [[ -f $game && -x $game ]] || { echo "startup-bench: $game is missing; build first" >&2; exit 1; }
    game=$(readlink -f "$game")
    name=durgonda
    ((${#games[@]} == 1)) || name=$(basename "$(dirname "$game")")
    names+=("$name")
    programs+=(-p "$name" "$(printf '%q' "$game")")
done
floor=$(readlink -f "$build/bench/qtfloor")
log=$build/startup-bench.log
bash "$here/../bench/startup/startup.sh" --watch "$build/bench/xstartwatch" -n "$runs" \
    "${programs[@]}" -p qtfloor "$(printf '%q' "$floor")" | tee "$log"

# "RESULT name key=value ..." lines -> medians side by side, and the ratios.
awk -v games="${names[*]}" '
    $1 == "RESULT" {
        for (i = 3; i <= NF; i++) { split($i, kv, "="); v[$2, kv[1]] = kv[2] }
    }
    END {
        n = split("startup_ms_median cpu_ms_median rss_kb_median pss_kb_median", keys, " ")
        g = split(games, name, " ")
        printf "\n%-12s", "median"
        for (j = 1; j <= g; j++) printf " %14s", name[j]
        printf " %10s", "qtfloor"
        for (j = 1; j <= g; j++) printf " %8s", "ratio" (g > 1 ? j : "")
        printf "\n"
        for (i = 1; i <= n; i++) {
            k = keys[i]; b = v["qtfloor", k]
            label = k; sub(/_median$/, "", label)
            printf "%-12s", label
            for (j = 1; j <= g; j++) printf " %14s", v[name[j], k]
            printf " %10s", b
            for (j = 1; j <= g; j++) {
                a = v[name[j], k]
                printf " %8s", (a != "" && a != "NA" && b + 0 > 0 ? sprintf("%.2f", a / b) : "-")
            }
            printf "\n"
        }
        if (g > 1)
            for (j = 1; j <= g; j++) printf "ratio%d: %s / qtfloor\n", j, name[j]
    }' "$log"
