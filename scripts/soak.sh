#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak test: the real game on a private virtual X screen under random mouse
# and key input for a minute of warm-up and then MINUTES minutes. It must
# stay alive, keep its window, and not grow: its resident memory (VmRSS) is
# sampled at the end of the warm-up and at the end of every minute after it,
# and the run fails when the last sample exceeds the one at the end of the
# warm-up by more than 10% or more than 3 MB. What the game allocates once
# (the cells of the largest board, which is played before the warm-up, the
# first message box, caches of text and pictures) is in place by then, so
# only growth that goes on counts.
#
#   scripts/soak.sh MINUTES [BUILD_DIR] [SEED]   (defaults: build, random seed)
#
# Input: left, right and middle clicks, presses held and dragged, on the
# board and on the controls, and the keys Return, space, Tab, arrows, digits
# and letters. The win message box ("durgonda") is closed with Return, or
# with a close request when Return does not close it. Not part of CI.
set -euo pipefail

minutes=${1:?usage: soak.sh MINUTES [BUILD_DIR] [SEED]}
[[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "soak: MINUTES must be a whole number above 0" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$root/build}
seed=${3:-$((RANDOM * 32768 + RANDOM))}
game=$build/durgonda
xwin=$build/tools/xwin
for f in "$game" "$xwin"; do
    [[ -x $f ]] || { echo "soak: $f is missing; build first (make build)" >&2; exit 1; }
done

# shellcheck source=scripts/xsession.sh
source "$root/scripts/xsession.sh"

xsession_scratch soak

fail() {
    echo "soak: FAIL: $*" >&2
    if [[ -s $tmp/game.log ]]; then
        echo "--- the game's output (last 20 lines):" >&2
        tail -n 20 "$tmp/game.log" >&2
    fi
    exit 1
}

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null
}

alive() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game died (step $step)"
    xwininfo -id "$window" >/dev/null 2>&1 || fail "the game's window is gone (step $step)"
}

# Ids of the game's visible message boxes.
message_boxes() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$game_pid" --name '^durgonda$' 2>/dev/null || true); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == durgonda ]] && echo "$id"
    done
    return 0
}

dismiss_boxes() {
    local box i
    for box in $(message_boxes); do
        boxes=$((boxes + 1))
        timeout 5 xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
        for ((i = 0; i < 20; i++)); do
            xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' || return 0
            sleep 0.05
        done
        "$xwin" close "$box" 2>/dev/null || true
    done
}

RANDOM=$((seed % 32768))
echo "soak: a minute of warm-up and $minutes min, seed $seed"
xsession_start "$tmp"
"$game" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
echo "soak: the game is process $game_pid, window $window on $DISPLAY"
echo "soak: VmRSS at start $(rss_kb) kB"

# The largest board: 35 typed into the column edit, the rows' up arrow three
# times (10 -> 25), then New game by Return.
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the focus"
xdotool mousemove --window "$window" 23 92 click 1 key ctrl+a type 35
xdotool mousemove --window "$window" 67 137 click --repeat 3 --delay 100 1
xdotool mousemove --window "$window" 23 92 click 1 key Return
sleep 1
width=$(xwininfo -id "$window" | sed -n 's/^  Width: //p')
((width == 90 + 35 * 22 + 4)) || echo "soak: note: after the largest New game the window is $width px wide"
echo "soak: VmRSS after a 35 x 25 game $(rss_kb) kB"

# Where the pointer goes: mostly the board (cells 22 px from 92, 2; up to 35
# x 25 of them), else the controls on the left: New game, the edits and their
# up-downs, the gauge, the check box.
random_point() {
    if ((RANDOM % 4)); then
        x=$((92 + RANDOM % (35 * 22))) y=$((2 + RANDOM % (25 * 22)))
    else
        x=$((RANDOM % 90)) y=$((RANDOM % 265))
    fi
}

keys=(Return Return space Tab shift+Tab Left Right Up Down 0 1 2 3 5 9 a x BackSpace Delete ctrl+a Escape)
buttons=(1 1 1 1 3 3 2)

# samples[0] is taken at the end of the warm-up minute, samples[i] at the end
# of minute i after it.
step=0 boxes=0 samples=()
start=$SECONDS
next_sample=$((start + 60))
while :; do
    if ((SECONDS >= next_sample)); then
        alive
        kb=$(rss_kb)
        [[ -n $kb ]] || fail "cannot read the game's VmRSS"
        samples+=("$kb")
        if ((${#samples[@]} == 1)); then
            printf 'soak: end of the warm-up minute: VmRSS %d kB (%d steps, %d message boxes)\n' \
                "$kb" "$step" "$boxes"
        else
            printf 'soak: minute %d: VmRSS %d kB (%d steps, %d message boxes)\n' \
                "$((${#samples[@]} - 1))" "$kb" "$step" "$boxes"
        fi
        next_sample=$((next_sample + 60))
        ((${#samples[@]} <= minutes)) || break
    fi
    step=$((step + 1))
    alive
    dismiss_boxes
    random_point
    case $((RANDOM % 10)) in
    0 | 1 | 2 | 3 | 4) # a click
        xdotool mousemove --window "$window" "$x" "$y" click "${buttons[RANDOM % ${#buttons[@]}]}" 2>/dev/null || true
        ;;
    5 | 6) # a press, a drag, a release somewhere else
        b=${buttons[RANDOM % ${#buttons[@]}]}
        x0=$x y0=$y
        random_point
        xdotool mousemove --window "$window" "$x0" "$y0" mousedown "$b" \
            mousemove --window "$window" "$(((x0 + x) / 2))" "$(((y0 + y) / 2))" \
            mousemove --window "$window" "$x" "$y" mouseup "$b" 2>/dev/null || true
        ;;
    7) # a double click
        xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 30 1 2>/dev/null || true
        ;;
    *) # a few keys to the focused control
        timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --delay 10 "${keys[RANDOM % ${#keys[@]}]}" "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true
        ;;
    esac
done

alive
dismiss_boxes
echo "soak: $step steps, $boxes message boxes closed; VmRSS samples (kB), warm-up first: ${samples[*]}"
first=${samples[0]} last=${samples[-1]}
growth=$((last - first))
if ((growth > first / 10 || growth > 3072)); then
    fail "VmRSS grew from $first kB (end of the warm-up) to $last kB (more than 10% or 3 MB)"
fi
echo "soak: VmRSS from $first kB at the end of the warm-up to $last kB ($growth kB): within bounds"

xsession_close_game "$window" || fail "the game did not end after the close request"
((game_status == 0)) || fail "the game exited with status $game_status"
echo "soak: PASS, the game closed with status 0"
