#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end under a real window manager: the real game on its own virtual X
# screen with openbox, driven through the X server as a player would.
#
#   wm_test.sh GAME XWIN [RUNS [TESTS]]
#
# Checks, with openbox's frame around the window: the frame's start position;
# no maximise (none allowed, a request and a double click on the title bar
# change nothing); no resize by dragging the frame's corner, by Alt and the
# right button, or by another program's request; the client sizes after New
# game with the frame's corner in place; the shake of the mine hit on 10, 15
# and 25 rows, RUNS times each (default 20): every jump of the frame, 4
# pixels away and back, and where it ends; New games and sweeps in quick
# turn (Return held, cells clicked for 15 s) leave the frame where it
# was; a held arrow whose release goes to
# a popup or is lost while the window is minimised never steps by itself
# afterwards; Alt+F4 and the close box end the game with status 0. With
# TESTS (the unit tests' program), also runs those of its tests that need a
# window manager, on this X server.
set -euo pipefail

game=${1:?usage: wm_test.sh GAME XWIN [RUNS]}
xwin=${2:?usage: wm_test.sh GAME XWIN [RUNS]}
runs=${3:-20}
tests=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

window="" wm_pid=""
failed=0
xsession_on_exit() {
    if ((failed)) && [[ -n $game_pid && -n $window ]] && kill -0 "$game_pid" 2>/dev/null; then
        "$xwin" shot "$window" "$PWD/durgonda-wm-failure.png" >/dev/null 2>&1 &&
            echo "The window at the failure: $PWD/durgonda-wm-failure.png"
    fi
    openbox_stop
}
xsession_scratch wm

# The frame and the client as the X server has them: sets frame
# (WxH+X+Y), client (WxH) and closebox ("X Y" on the screen, or empty).
read_frame() {
    local out
    out=$("$xwin" frame "$window") || return 1
    frame=$(sed -n 's/^frame //p' <<<"$out")
    client=$(sed -n 's/^client //p' <<<"$out")
    closebox=$(sed -n 's/^closebox //p' <<<"$out")
}

framed() {
    read_frame && [[ ${frame%%+*} != "$client" ]]
}

start_game() {
    "$game" </dev/null >"$tmp/game.log" 2>&1 &
    game_pid=$!
    window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
    wait_until framed || fail "openbox put no frame around the window"
    "$xwin" wmsync "$window" || fail "openbox does not answer"
    read_frame || fail "cannot read the frame"
}

# The frame must not have changed from $1 (WxH+X+Y) and the client from $2.
same_frame() {
    local what=$1 want_frame=$2 want_client=$3
    "$xwin" wmsync "$window" || fail "openbox does not answer after $what"
    read_frame || fail "cannot read the frame after $what"
    [[ $frame == "$want_frame" && $client == "$want_client" ]] ||
        fail "after $what the frame is $frame (client $client), expected $want_frame (client $want_client)"
    echo "$what: frame stays $frame"
}

close_and_expect_zero() {
    local how=$1 i
    for ((i = 0; i < 200; i++)); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 10 s after $how"
    game_status=0
    wait "$game_pid" || game_status=$?
    game_pid=""
    ((game_status == 0)) || fail "after $how the game exited with status $game_status"
    echo "$how: the game ended with status 0"
}

xsession_start "$tmp" || fail "cannot start Xvfb"
openbox_start
echo "openbox on $DISPLAY"

start_game
echo "window $window, frame $frame, client $client"

# The frame's outer corner at 185, 104; the client area fitted.
[[ $frame == *+185+104 ]] || fail "at start the frame is $frame, expected its corner at 185, 104"
[[ $client == 313x265 ]] || fail "at start the client area is $client, expected 313x265"
start_frame=$frame

# No maximise: openbox offers none, and neither a request nor a double click
# on the title bar changes anything.
allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ $allowed == *_NET_WM_ACTION_CLOSE* ]] || fail "unexpected allowed actions: $allowed"
[[ $allowed != *MAXIMIZE* ]] || fail "maximising is allowed: $allowed"
[[ $allowed != *RESIZE* ]] || fail "resizing is allowed: $allowed"
"$xwin" maximise "$window"
same_frame "a maximise request" "$start_frame" 313x265
state=$(xprop -id "$window" _NET_WM_STATE)
[[ $state != *MAXIMIZED* ]] || fail "the window is maximised: $state"
fx=${frame#*+} fy=${fx#*+} fx=${fx%%+*}
fw=${frame%%x*} fh=${frame#*x} fh=${fh%%+*}
xdotool mousemove $((fx + fw / 3)) $((fy + 8)) click --repeat 2 --delay 80 1
same_frame "a double click on the title bar" "$start_frame" 313x265

# No resize: the frame's corner dragged, Alt and the right button dragged,
# and another program's request.
xdotool mousemove $((fx + fw - 1)) $((fy + fh - 1)) mousedown 1 \
    mousemove $((fx + fw + 40)) $((fy + fh + 30)) mousemove $((fx + fw + 100)) $((fy + fh + 80)) mouseup 1
same_frame "dragging the frame's corner" "$start_frame" 313x265
xdotool mousemove $((fx + fw - 30)) $((fy + fh - 30)) keydown alt mousedown 3 \
    mousemove $((fx + fw + 20)) $((fy + fh + 20)) mousemove $((fx + fw + 90)) $((fy + fh + 70)) mouseup 3 keyup alt
same_frame "Alt and the right button dragged" "$start_frame" 313x265
for asked in "700 600" "100 100"; do
    # shellcheck disable=SC2086
    "$xwin" resize "$window" $asked || fail "cannot send the resize request"
    same_frame "a request for ${asked/ /x}" "$start_frame" 313x265
done

# New game with a board size chosen by the player: the columns typed into
# their edit, the rows stepped by the arrow keys in theirs. The client area
# fits the board, and the frame's corner stays where it was.
rows_now=10
new_game() {
    local cols=$1 rows=$2 width height steps key corner
    read_frame || fail "cannot read the frame"
    corner=${frame#*+}
    width=$((94 + 22 * cols))
    height=$((22 * rows + 4))
    ((height > 265)) || height=265
    xdotool mousemove --window "$window" 23 92 click 1 key ctrl+a type "$cols"
    steps=$(((rows - rows_now) / 5)) key=Up
    ((steps >= 0)) || { steps=$((-steps)); key=Down; }
    xdotool mousemove --window "$window" 23 148 click 1
    ((steps == 0)) || xdotool key --repeat "$steps" --delay 20 "$key"
    xdotool key Return
    rows_now=$rows
    wait_until eval 'read_frame && [[ $client == ${width}x${height} ]]' ||
        fail "after New game with $cols x $rows the client area is $client, expected ${width}x${height}"
    "$xwin" wmsync "$window" || fail "openbox does not answer"
    read_frame
    [[ $client == "${width}x${height}" && ${frame#*+} == "$corner" ]] ||
        fail "after New game with $cols x $rows the frame is $frame (client $client), its corner was at $corner"
    echo "New game $cols x $rows: client $client, frame $frame"
}
new_game 5 10
new_game 10 15
new_game 20 20
new_game 35 25
new_game 10 10

# The shake: every row a jump of the frame, 4 pixels away and back; after an
# odd number of rows it ends 4 pixels away. The window's start position
# alternates with it.
shake_failures=0 lost_clicks=0 retried=0
for rows in 10 15 25; do
    new_game 10 "$rows"
    failures=0
    for ((run = 1; run <= runs; run++)); do
        # A cell that three clicks did not open (seldom, on the tallest
        # board) is told of, and the run is played once more on a new board.
        if ! out=$("$xwin" minehit "$window" 10 "$rows" "$((rows * 1000 + run))" 2>"$tmp/minehit.err"); then
            echo "note: $rows rows, run $run: $(cat "$tmp/minehit.err"); played again on a new board"
            retried=$((retried + 1))
            out=$("$xwin" minehit "$window" 10 "$rows" "$((rows * 1000 + run + 500))") ||
                fail "no mine hit on $rows rows (run $run, played again): $out"
        fi
        lost=$(sed -n 's/^lost //p' <<<"$out")
        if ((lost > 0)); then
            lost_clicks=$((lost_clicks + lost))
            echo "note: $rows rows, run $run: $lost click(s) on a covered cell opened nothing and were given again"
        fi
        read -r _ sx sy < <(grep '^start ' <<<"$out")
        read -r _ ex ey < <(grep '^end ' <<<"$out")
        moves=$(sed -n 's/^moves *//p' <<<"$out")
        want="" y=$sy
        for ((i = 0; i < rows; i++)); do
            y=$((y ^ 4))
            want+="$sx,$y "
        done
        want=${want% }
        final=$sy
        ((rows % 2 == 0)) || final=$((sy ^ 4))
        if [[ $moves != "$want" || $ex != "$sx" || $ey != "$final" ]]; then
            failures=$((failures + 1))
            n=$(wc -w <<<"$moves")
            echo "shake $rows rows, run $run: $n jumps from $sx,$sy ($moves), ended at $ex,$ey; expected $rows jumps ending at $sx,$final"
        fi
    done
    echo "shake on $rows rows: $failures of $runs runs failed"
    shake_failures=$((shake_failures + failures))
done
echo "clicks on cells given again: $lost_clicks; runs played again: $retried"
((shake_failures == 0)) || fail "$shake_failures shakes lost or added jumps"

# New games and mine sweeps in quick turn: Return held down (the X server's
# repeat) while cells are clicked, left and right, for 15 s (xdotool's click
# takes about 100 ms). Each New game shrinks the window and grows it again
# while the shake's moves are still being answered; the frame must end where
# it started, or 4 pixels below or above if a shake is half way.
fast_play() {
    local cols=$1 rows=$2 seed=$3 rate=$4 words i c r b start end deadline
    new_game "$cols" "$rows"
    start=${frame#*+}
    RANDOM=$seed
    xdotool keydown Return
    deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)); do
        words=()
        for ((i = 0; i < 20; i++)); do
            c=$((RANDOM % cols)) r=$((RANDOM % rows)) b=$((RANDOM % 2 ? 1 : 3))
            words+=(mousemove --window "$window" $((92 + 22 * c + 11)) $((2 + 22 * r + 11)))
            # xdotool's click waits 100 ms after the release.
            case $rate in
            10) words+=(click "$b") ;;
            60) words+=(mousedown "$b" mouseup "$b" sleep 0.015) ;;
            esac
        done
        xdotool "${words[@]}"
    done
    xdotool keyup Return
    sleep 0.5
    "$xwin" wmsync "$window" || fail "openbox does not answer after the fast play"
    read_frame || fail "cannot read the frame after the fast play"
    end=${frame#*+}
    local sx=${start%+*} sy=${start#*+} ex=${end%+*} ey=${end#*+}
    ((ex == sx && (ey == sy || ey == sy + 4 || ey == sy - 4))) ||
        fail "New games and sweeps at $rate clicks a second on $cols x $rows (seed $seed) moved the frame from $start to $end"
    echo "New games and sweeps at $rate clicks a second on $cols x $rows (seed $seed): the frame went from $start to $end"
}
# Columns, rows, seed, clicks a second. A 25-row sweep leaves the window 4
# pixels off, as every odd number of jumps does.
for run in "10 10 1 10" "10 10 2 60" "35 25 1 10" "35 25 2 60" "35 25 3 60"; do
    # shellcheck disable=SC2086
    fast_play $run
done
# The fast play may end in a running game, whose countdown would change the
# pictures below: a fresh board stands still.
new_game 10 10

# A held arrow whose release is lost: the edit's context menu (the Menu key)
# takes the pointer, or the window is minimised, while the column selector's
# right arrow is held. Afterwards the arrow is let go, no longer pushed in,
# and what the player types stays: the picture with 12 typed (and the focus
# moved on to the check box, where nothing blinks) is the same as one taken
# before any arrow was held.
type_twelve() {
    xdotool mousemove --window "$window" 23 92 click 1 key ctrl+a type 12
    xdotool key Tab Tab
}
timeout 10 xdotool windowactivate --sync "$window" || fail "cannot activate the window"
type_twelve
"$xwin" shot "$window" "$tmp/typed.png" >/dev/null || fail "cannot picture the window"
for loss in "context menu" "minimised window"; do
    xdotool mousemove --window "$window" 23 92 click 1
    xdotool mousemove --window "$window" 80 92 mousedown 1
    case $loss in
    "context menu")
        xdotool key Menu
        xdotool mouseup 1
        xdotool key Escape
        ;;
    "minimised window")
        timeout 10 xdotool windowminimize --sync "$window" || fail "cannot minimise the window"
        xdotool mouseup 1
        timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null || fail "cannot bring the window back"
        ;;
    esac
    type_twelve
    # Time for a runaway repeat to step several times (every 100 ms).
    sleep 1
    "$xwin" shot "$window" "$tmp/after.png" >/dev/null || fail "cannot picture the window"
    if ! cmp -s "$tmp/typed.png" "$tmp/after.png"; then
        cp "$tmp/after.png" "$PWD/durgonda-wm-lost-release.png"
        fail "after the release was lost ($loss), the window differs from the one with 12 typed (durgonda-wm-lost-release.png)"
    fi
    echo "release lost ($loss): the arrow let go, 12 stays typed"
done

# Alt+F4 on the active window: openbox closes it.
timeout 10 xdotool windowactivate --sync "$window" || fail "cannot activate the window"
xdotool key alt+F4
close_and_expect_zero "Alt+F4"

# The close box of the title bar.
start_game
[[ -n $closebox ]] || fail "no close box found in the title bar"
# shellcheck disable=SC2086
xdotool mousemove $closebox click 1
close_and_expect_zero "the close box"

# What only a window manager that answers later shows: a New game at once
# after a move.
if [[ -n $tests ]]; then
    DURGONDA_WM_DISPLAY=$DISPLAY QT_QPA_PLATFORM=xcb "$tests" --gtest_filter='*UnderAWindowManager*' \
        >"$tmp/unit.log" 2>&1 || { cat "$tmp/unit.log" >&2; fail "a unit test under openbox failed"; }
    grep -q '^\[  PASSED  \] 1 test' "$tmp/unit.log" || { cat "$tmp/unit.log" >&2; fail "the unit test under openbox did not run"; }
    echo "a New game at once after a move, under openbox: the frame stays where it was put"
fi
