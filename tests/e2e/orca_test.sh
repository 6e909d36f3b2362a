#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end with a real screen reader: the game played with Orca's own keys
# and what Orca spoke read from its debug log (tests/e2e/orca_test.py).
#
#   orca_test.sh GAME [SECONDS [win [WINS [COLUMNS]]]]
#   orca_test.sh TESTS SECONDS flood
#
# Everything runs on its own: a virtual X screen (with openbox for the
# play), a session bus, the accessibility bus, a home and settings of its
# own. Orca speaks to its log alone (no speech server, no sound): its
# settings name no speech server, and Orca logs every utterance as SPEECH
# OUTPUT all the same. The play gives up after SECONDS (default 150).
#
# With win, a player by ear plays instead until it has won WINS games
# (default 1) on a board of COLUMNS columns (5, or 10), and prints its
# figures (tests/e2e/orca_player.py). It plays with no window manager, where
# nothing but the game itself gives the keyboard back to the main window
# after the win's box; the window is given the keyboard once at the start,
# as a session without one does.
#
# With flood, TESTS is the unit tests' program: its test under Orca lays the
# largest board, and the flood of all of it but a corner is timed from the
# key to what Orca says, and the keys after it too.
set -euo pipefail

usage="usage: orca_test.sh GAME [SECONDS [win [WINS [COLUMNS]]]] | orca_test.sh TESTS SECONDS flood"
game=${1:?$usage}
seconds=${2:-150}
mode=${3:-play}
wins=${4:-1}
columns=${5:-5}
[[ $seconds =~ ^[1-9][0-9]*$ && $mode =~ ^(play|win|flood)$ && $wins =~ ^[1-9][0-9]*$ && $columns =~ ^(5|10)$ ]] ||
    { echo "$usage" >&2; exit 2; }
if [[ $mode == win ]]; then
    play=(win "$wins" "$columns")
else
    play=("$mode")
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"

wm_pid="" bus_pid="" launcher_pid="" orca_pid="" play_pid=""
failed=0
# Keeps Orca's log when the test gave up; ends each helper by its own
# process id, the last started first, and the game and the X server after
# them (xsession_cleanup).
xsession_on_exit() {
    local pid
    if ((failed)) && [[ -s $tmp/orca.log ]]; then
        cp "$tmp/orca.log" "$PWD/durgonda-orca-failure.log" &&
            echo "Orca's debug log at the failure: $PWD/durgonda-orca-failure.log"
    fi
    for pid in "$play_pid" "$orca_pid" "$launcher_pid" "$bus_pid" "$wm_pid"; do
        [[ -z $pid ]] || xsession_end "$pid"
    done
}
xsession_scratch orca

# Orca and its accessibility library come with Debian's own interpreter.
python=/usr/bin/python3
[[ -x $python ]] || fail "no $python (Orca runs on Debian's own interpreter)"
"$python" -c 'import orca.orca_platform, pyatspi' 2>/dev/null ||
    fail "$python cannot load Orca (install orca: scripts/install-deps.sh)"
for tool in openbox xdotool dbus-daemon dbus-send Xvfb; do
    command -v "$tool" >/dev/null || fail "no $tool (scripts/install-deps.sh)"
done
launcher=""
for path in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $path ]] && { launcher=$path; break; }
done
[[ -n $launcher ]] || fail "no at-spi-bus-launcher (package at-spi2-core)"

# A home of its own: Orca's settings, no desktop settings daemon.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_CACHE_HOME="$tmp/home/.cache" XDG_STATE_HOME="$tmp/home/.local/state"
export GSETTINGS_BACKEND=memory LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
prefs="$tmp/home/.local/share/orca"
mkdir -p "$prefs" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
# Speech on, with no speech server; no sound, no braille. The desktop
# keyboard layout, whose flat review keys are on the number pad, and
# Insert as the Orca key.
cat >"$prefs/user-settings.conf" <<'EOF'
{
    "general": {"startingProfile": ["Default", "default"], "activeProfile": ["Default", "default"]},
    "profiles": {
        "default": {
            "profile": ["Default", "default"],
            "enableSpeech": true,
            "speechServerFactory": "",
            "enableSound": false,
            "enableBraille": false,
            "keyboardLayout": 1,
            "orcaModifierKeys": ["Insert", "KP_Insert"]
        }
    },
    "pronunciations": {},
    "keybindings": {}
}
EOF

a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}
orca_up() { grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$tmp/orca.log" 2>/dev/null; }
alive_or_fail() {
    kill -0 "$2" 2>/dev/null && return 0
    [[ -s $3 ]] && { echo "--- $1's output:" >&2; tail -n 30 "$3" >&2; }
    fail "$1 ended"
}

xsession_start "$tmp" || fail "cannot start Xvfb"
[[ $mode != play ]] || openbox_start

# The session bus prints its address once it listens.
dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus-address" >"$tmp/bus.log" 2>&1 &
bus_pid=$!
wait_for 10 grep -q . "$tmp/bus-address" || { cat "$tmp/bus.log" >&2; fail "the session bus did not start"; }
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus-address")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately >"$tmp/launcher.log" 2>&1 &
launcher_pid=$!
wait_for 10 a11y_bus_up || { cat "$tmp/launcher.log" >&2; fail "the accessibility bus did not start"; }

# Orca first, as a player has it running before the game starts.
"$python" "$here/orca_test.py" orca --debug-file="$tmp/orca.log" >"$tmp/orca.out" 2>&1 &
orca_pid=$!
wait_for 30 orca_up || { alive_or_fail Orca "$orca_pid" "$tmp/orca.out"; fail "Orca did not start in 30 s"; }
echo "Orca on $DISPLAY"

if [[ $mode == flood ]]; then
    DURGONDA_ORCA_DISPLAY=$DISPLAY QT_QPA_PLATFORM=xcb DURGONDA_TEST_TIMEOUT=$((seconds + 60)) \
        "$game" --gtest_filter=FormTest.UnderOrcaAFloodOfTheLargestBoard </dev/null >"$tmp/game.log" 2>&1 &
else
    "$game" </dev/null >"$tmp/game.log" 2>&1 &
fi
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
if [[ $mode != play ]]; then
    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard"
fi

# In the background, so that a signal to this script is taken at once.
timeout --kill-after=5 "$((seconds + 10))" \
    "$python" "$here/orca_test.py" "${play[0]}" "$tmp/orca.log" "$orca_pid" "$game_pid" "$seconds" "${play[@]:1}" &
play_pid=$!
status=0
wait "$play_pid" || status=$?
play_pid=""
((status != 124 && status != 137)) || fail "the play did not end in $((seconds + 10)) s"
((status == 0)) || fail "the play with Orca failed"
alive_or_fail Orca "$orca_pid" "$tmp/orca.out"
if [[ $mode == flood ]]; then
    grep -q '^\[ *OK \]\|the flood: ' "$tmp/game.log" || { cat "$tmp/game.log" >&2; fail "the test under Orca did not flood"; }
fi
