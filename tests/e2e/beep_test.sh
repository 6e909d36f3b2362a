#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the beep of New game, heard. A sound server of the test's own
# (PulseAudio, with a null sink) runs in a private runtime folder, and its
# sink's monitor is recorded while New game is pressed:
# - on a virtual X screen, with the server's X bell module loaded as X
#   desktops have it: the X bell sounds;
# - on a headless weston, the game on Qt's Wayland platform and New game
#   pressed through its accessibility action (weston has no seat here): the
#   sound theme's bell sounds. First with no sound server at all (the game
#   prints nothing), then with one started after the game, then with that
#   server stopped (New game still lays out its board at once).
#
#   beep_test.sh GAME
set -euo pipefail

game=${1:?usage: beep_test.sh GAME}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
xsession_scratch beep

# A recording louder than this is heard; the bell peaks near 9,600 of 32,767.
heard=1000
bell=/usr/share/sounds/freedesktop/stereo/bell.oga

python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
for tool in pulseaudio pactl parec weston dbus-daemon xdotool; do
    command -v "$tool" >/dev/null || fail "no $tool (scripts/install-deps.sh test)"
done
[[ -f $bell ]] || fail "no $bell (package sound-theme-freedesktop)"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "$python cannot load Atspi (install gir1.2-atspi-2.0 and python3-gi)"
launcher=""
for path in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $path ]] && launcher=$path && break
done
[[ -n $launcher ]] || fail "no at-spi-bus-launcher (package at-spi2-core)"

# end_tree PID: ends PID's children (the accessibility bus's daemon, weston's
# helpers) while PID is there to reap them, then PID itself.
end_tree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        end_tree "$child"
    done
    xsession_end "$1"
}

pulse_pid="" recorder_pid="" weston_pid="" bus_pid="" launcher_pid=""
xsession_on_exit() {
    # A stopped server would not hear the request to end.
    [[ -z $pulse_pid ]] || kill -CONT "$pulse_pid" 2>/dev/null || true
    local pid
    for pid in "$game_pid" "$recorder_pid" "$launcher_pid" "$bus_pid" "$weston_pid" "$pulse_pid"; do
        [[ -z $pid ]] || end_tree "$pid"
    done
    game_pid=""
}

xsession_start "$tmp" || fail "cannot start Xvfb"
# Everything here finds the sound server where a desktop session has it, in
# the private runtime folder, and keeps its files in a home of its own.
export HOME=$tmp/home
mkdir -p "$HOME"
unset PULSE_SERVER PULSE_SINK PULSE_COOKIE PULSE_RUNTIME_PATH DBUS_SESSION_BUS_ADDRESS

pulse_start() {
    # Without a display to start a bus for it on.
    env -u DISPLAY pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        -L "module-native-protocol-unix auth-anonymous=1" -L "module-null-sink sink_name=beep" \
        >>"$tmp/pulse.log" 2>&1 &
    pulse_pid=$!
    wait_until eval 'pactl info >/dev/null 2>&1' || { cat "$tmp/pulse.log" >&2; fail "PulseAudio did not start"; }
}

pulse_stop() {
    xsession_end "$pulse_pid"
    pulse_pid=""
}

# record NAME CMD...: records the sink while CMD runs and for 2 s after it;
# sets peak to the recording's peak, of 32,767.
record() {
    local name=$1 raw="$tmp/$1.raw"
    shift
    parec -d beep.monitor --latency-msec=10 --raw --format=s16le --channels=1 --rate=48000 >"$raw" 2>"$tmp/$name.parec.log" &
    recorder_pid=$!
    # The monitor's samples begin to flow a second or two after the
    # recorder has connected.
    wait_until test -s "$raw" || fail "the recorder got nothing"
    "$@"
    sleep 2
    xsession_end "$recorder_pid"
    recorder_pid=""
    peak=$("$python" - "$raw" <<'EOF'
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    data = f.read()
samples.frombytes(data[: len(data) // 2 * 2])
print(max((abs(s) for s in samples), default=0))
EOF
)
}

# --- X11: the X bell, which the server's X bell module plays.
pulse_start
pactl upload-sample "$bell" bell-window-system || fail "cannot load $bell into the server"
pactl load-module module-x11-bell display="$DISPLAY" sample=bell-window-system >/dev/null ||
    fail "cannot load the X bell module"

"$game" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 30) || fail "no window titled Durgonda"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot give the window the focus"
x11_press() {
    xdotool key Return  # New game
}
record x11 x11_press
echo "X11: New game's beep peaks at $peak"
((peak > heard)) || fail "X11: New game's beep is not heard (peak $peak)"
xsession_end "$game_pid"
game_pid=""
pulse_stop

# --- Wayland: the sound theme's bell, from the game itself.
unset DISPLAY
weston --backend=headless-backend.so --shell=kiosk-shell.so --socket=wayland-beep --idle-time=0 --no-config \
    >"$tmp/weston.log" 2>&1 &
weston_pid=$!
wait_until test -S "$XDG_RUNTIME_DIR/wayland-beep" || { cat "$tmp/weston.log" >&2; fail "weston did not start"; }
dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus" >/dev/null 2>&1 &
bus_pid=$!
wait_until test -s "$tmp/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately >"$tmp/launcher.log" 2>&1 &
launcher_pid=$!

QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-beep QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$game" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
press() {
    "$python" -W ignore::DeprecationWarning "$here/beep_press.py" "$game_pid" "$@" ||
        fail "Wayland: New game did not lay out its board"
}

# No sound server at all: nothing is heard, and nothing said.
press 10
tried=$SECONDS
[[ ! -s $tmp/game.log ]] || fail "Wayland: with no sound server the game printed something"

# A server started after the game is heard at a beep a few seconds after the
# last one that found none.
pulse_start
while ((SECONDS - tried < 5)); do sleep 0.2; done
record wayland press 15
echo "Wayland: New game's beep peaks at $peak"
((peak > heard)) || fail "Wayland: New game's beep is not heard (peak $peak)"

# A server that has stopped answering holds up no New game.
kill -STOP "$pulse_pid"
press 20 25 30
kill -0 "$game_pid" 2>/dev/null || fail "Wayland: the game ended"
[[ ! -s $tmp/game.log ]] || fail "Wayland: the game printed something"
echo "PASS"
