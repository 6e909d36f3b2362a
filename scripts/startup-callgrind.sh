#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the game in instructions, against a bare Qt 6 window
# (qtfloor): each program runs under callgrind on its own Xvfb until its
# window has shown and been quiet for a while, then the counts are dumped.
# Also counts the font engines each one made.
#
#   scripts/startup-callgrind.sh BUILD_DIR [GAME...]
#
# The floor is BUILD_DIR/bench/qtfloor; the game is BUILD_DIR/durgonda
# unless GAME binaries are given, each then named after its build folder.
# Skips with a note, exit status 0, when valgrind is missing.
set -euo pipefail

build=${1:?usage: startup-callgrind.sh BUILD_DIR [GAME...]}
shift
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v valgrind >/dev/null || ! command -v callgrind_control >/dev/null; then
    echo "startup-callgrind: valgrind is missing (Debian package valgrind); skipped"
    exit 0
fi
floor=$build/bench/qtfloor
[[ -x $floor ]] || { echo "startup-callgrind: $floor is missing; build first (make build)" >&2; exit 1; }
floor=$(readlink -f "$floor")
games=("$@")
((${#games[@]})) || games=("$build/durgonda")
for game in "${games[@]}"; do
    [[ -f $game && -x $game ]] || { echo "startup-callgrind: $game is missing; build first" >&2; exit 1; }
done

# shellcheck source=scripts/xsession.sh
source "$here/xsession.sh"
game_pid=""
xsession_scratch startup-callgrind

# Instructions from exec to a window that has shown and then been idle for
# 3 s (under callgrind a first frame takes a few seconds); prints
# "NAME instructions font_engines".
measure() {
    local name=$1 program=$2 out="$tmp/$1.cg" window="" i
    xsession_start "$tmp"
    valgrind --tool=callgrind --callgrind-out-file="$out.%p" --dump-instr=no "$program" \
        >"$tmp/$name.log" 2>&1 </dev/null &
    game_pid=$!
    for ((i = 0; i < 600; i++)); do
        window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1 || true)
        [[ -n $window ]] && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $window ]] || { echo "startup-callgrind: $name showed no window" >&2; cat "$tmp/$name.log" >&2; return 1; }
    sleep 3
    callgrind_control -d "$game_pid" >/dev/null
    local dump="$out.$game_pid.1"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    xsession_stop
    python3 - "$name" "$dump" <<'EOF'
import re, sys
name, path = sys.argv[1], sys.argv[2]
names, total, engines, cfn = {}, 0, 0, None
for line in open(path, errors="replace"):
    if line.startswith("summary:") or line.startswith("totals:"):
        total = int(line.split()[1])
    m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line)
    if m:
        if m.group(2):
            names[m.group(1)] = m.group(2)
        if line.startswith("cfn="):
            cfn = names.get(m.group(1), "")
        continue
    if line.startswith("calls=") and cfn is not None:
        # Each font engine made is one QFontEngineFT constructed.
        if cfn.startswith("QFontEngineFT::QFontEngineFT("):
            engines += int(line.split("=")[1].split()[0])
        cfn = None
print(f"{name} {total} {engines}")
EOF
}

lines=()
for game in "${games[@]}"; do
    name=durgonda
    ((${#games[@]} == 1)) || name=$(basename "$(dirname "$(readlink -f "$game")")")
    lines+=("$(measure "$name" "$(readlink -f "$game")")")
done
floor_line=$(measure qtfloor "$floor")
echo "start-up under callgrind, exec to the first frame and 3 s idle"
printf '%-14s %15s %13s\n' program instructions font_engines
for line in "${lines[@]}" "$floor_line"; do
    read -r n i f <<<"$line"
    printf '%-14s %15s %13s\n' "$n" "$i" "$f"
done
read -r _ floor_i _ <<<"$floor_line"
for line in "${lines[@]}"; do
    read -r n gi _ <<<"$line"
    awk -v n="$n" -v a="$gi" -v b="$floor_i" 'BEGIN { printf "instructions ratio %s/qtfloor: %.2f\n", n, a / b }'
done
