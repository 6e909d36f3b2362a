#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: what the game takes from its start. It reads no command line,
# so Qt's own options change nothing of its window; a scale it cannot be
# shown at is left out, with one line that says so, and the window comes at
# the scale of the screen. Started at the same moment as a window manager
# (as a session's autostart does), the window is seen.
#
#   start_test.sh GAME XWIN
set -euo pipefail

game=${1:?usage: start_test.sh GAME XWIN}
xwin=${2:?usage: start_test.sh GAME XWIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
wm_pid=""
xsession_on_exit() { openbox_stop; }
xsession_scratch start

xsession_start "$tmp" || fail "cannot start Xvfb"
# In a sanitizer build the leak checker lists the suppressions it used at
# exit; that is not the game's output.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

# Starts the game with ENV... and ARGS..., checks its title and place, keeps a
# picture of its window in $tmp/NAME.png and closes it.
run() {
    local name=$1 window geometry
    shift
    local -a env_args=() game_args=()
    while (($#)) && [[ $1 != -- ]]; do env_args+=("$1"); shift; done
    shift
    game_args=("$@")
    env "${env_args[@]}" "$game" "${game_args[@]}" </dev/null >"$tmp/game.log" 2>&1 &
    game_pid=$!
    window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "$name: no window titled Durgonda"
    geometry=$(xsession_geometry "$window") || fail "$name: the window went away"
    [[ $geometry == "313x265+185+104" ]] || fail "$name: the window is $geometry, expected 313x265+185+104"
    "$xwin" shot "$window" "$tmp/$name.png" >/dev/null || fail "$name: no picture of the window"
    xsession_close_game "$window" || fail "$name: the game did not end"
    ((game_status == 0)) || fail "$name: exit status $game_status"
    echo "$name: $geometry"
}

run plain --
[[ ! -s $tmp/game.log ]] || grep -v XDG_RUNTIME_DIR "$tmp/game.log" | (! grep .) || fail "plain: the game printed something"

run qt-options -- -reverse -qwindowtitle Foo -qwindowgeometry 400x300+10+10 -style windows
cmp -s "$tmp/plain.png" "$tmp/qt-options.png" || fail "Qt's options changed the window's picture"

for scale in 0 0.0001 1e9 -1 abc; do
    run "scale $scale" QT_SCALE_FACTOR="$scale" --
    lines=$(grep -c "QT_SCALE_FACTOR=$scale" "$tmp/game.log" || true)
    ((lines == 1)) || fail "scale $scale: $lines lines name it, expected 1"
    cmp -s "$tmp/plain.png" "$tmp/scale $scale.png" || fail "scale $scale: the window does not look as at scale 1"
done
echo "Qt's options and unusable scales change nothing of the window"

# A window manager that starts as the window is shown may take the window's
# request to map and drop it; the game asks again. Each run starts a fresh
# X server, then openbox and the game together, as a session does.
for ((run = 1; run <= 5; run++)); do
    xsession_stop
    xsession_start "$tmp" || fail "cannot start Xvfb"
    openbox --sm-disable --config-file "$here/openbox-rc.xml" >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    "$game" </dev/null >"$tmp/game.log" 2>&1 &
    game_pid=$!
    window=$(xsession_wait_window "$game_pid" Durgonda 20) ||
        fail "started together with openbox (run $run), the window was not seen within 20 s"
    xsession_close_game "$window" || fail "started together with openbox (run $run): the game did not end"
    openbox_stop
    wm_pid=""
done
echo "started together with openbox: the window was seen in 5 runs of 5"
