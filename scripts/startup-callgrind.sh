#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the game in instructions, against a bare Qt 6 window: each
# program runs under callgrind on its own Xvfb until its window has shown and
# been quiet for a while, then the counts are dumped. Also counts the font
# engines each one made.
#
#   scripts/startup-callgrind.sh BUILD_DIR STARTUP_TOOLS_DIR
#
# The floor (qtfloor) is built by the shared start-up benchmark's
# floor/build.sh into BUILD_DIR/floors. Skips with a note, exit status 0,
# when STARTUP_TOOLS_DIR or valgrind is missing.
set -euo pipefail

build=${1:?usage: startup-callgrind.sh BUILD_DIR STARTUP_TOOLS_DIR}
tools=${2:?usage: startup-callgrind.sh BUILD_DIR STARTUP_TOOLS_DIR}
here=$(cd "$(dirname "$0")" && pwd)

if [[ ! -f $tools/floor/build.sh ]]; then
    echo "startup-callgrind: $tools is missing; skipped"
    exit 0
fi
if ! command -v valgrind >/dev/null || ! command -v callgrind_control >/dev/null; then
    echo "startup-callgrind: valgrind is missing (Debian package valgrind); skipped"
    exit 0
fi
game=$(cd "$build" && pwd)/durgonda
[[ -x $game ]] || { echo "startup-callgrind: $game is missing; build first" >&2; exit 1; }
bash "$tools/floor/build.sh" "$build/floors" >/dev/null
floor=$(cd "$build/floors" && pwd)/qtfloor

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

game_line=$(measure durgonda "$game")
floor_line=$(measure qtfloor "$floor")
echo "start-up under callgrind, exec to the first frame and 3 s idle"
printf '%-10s %15s %13s\n' program instructions font_engines
for line in "$game_line" "$floor_line"; do
    read -r n i f <<<"$line"
    printf '%-10s %15s %13s\n' "$n" "$i" "$f"
done
read -r _ gi _ <<<"$game_line"
read -r _ fi _ <<<"$floor_line"
awk -v a="$gi" -v b="$fi" 'BEGIN { printf "instructions ratio durgonda/qtfloor: %.2f\n", a / b }'
