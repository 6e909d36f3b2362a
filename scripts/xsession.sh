# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that drive the game on a private virtual X screen
# (scripts/run-headless.sh, tests/e2e/). Needs Xvfb, xdotool.
#
#   xsession_start DIR       start Xvfb on a free display; DIR is a private
#                            temporary directory for its log and lock-free
#                            bookkeeping. Exports DISPLAY, sets XSESSION_PID.
#   xsession_stop            end that Xvfb (by its PID) and wait for it.
#   xsession_end PID         end a process: TERM, up to 3 s, then KILL; reap it.
#   xsession_geometry WINDOW  "WIDTHxHEIGHT+X+Y" of a window as the X server
#                            has it.
#   xsession_wait_window PID NAME SECONDS
#                            print the id of the first visible top-level
#                            window of process PID whose title is exactly
#                            NAME; fails if PID exits or time runs out.
#   xsession_scratch NAME    make a scratch folder in $tmp and set a trap
#                            that, on exit, ends the game whose PID is in
#                            $game_pid, the Xvfb and the folder; a function
#                            xsession_on_exit, if the script has one, runs
#                            first.
#   xsession_close_game WINDOW
#                            ask WINDOW to close, as a window manager's close
#                            button does (with $xwin), and wait up to 10 s for
#                            $game_pid to end; its exit status goes to
#                            $game_status. Fails if the game does not end.

XSESSION_PID=""

xsession_start() {
    local dir=$1 deadline display=""
    # Xvfb picks a free display itself and writes its number to fd 3 once it
    # accepts connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XSESSION_PID=$!
    deadline=$((SECONDS + 15))
    while :; do
        display=$(head -n 1 "$dir/display" 2>/dev/null || true)
        [[ $display =~ ^[0-9]+$ ]] && break
        if ! kill -0 "$XSESSION_PID" 2>/dev/null; then
            echo "xsession: Xvfb did not start:" >&2
            cat "$dir/xvfb.log" >&2
            XSESSION_PID=""
            return 1
        fi
        if ((SECONDS >= deadline)); then
            echo "xsession: Xvfb gave no display number in time" >&2
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$display"
    # Programs started here use X11 on this screen, never another platform.
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM GDK_BACKEND SESSION_MANAGER
    mkdir -p -m 0700 "$dir/runtime"
    export XDG_RUNTIME_DIR="$dir/runtime"
}

xsession_stop() {
    [[ -n $XSESSION_PID ]] || return 0
    xsession_end "$XSESSION_PID"
    XSESSION_PID=""
}

xsession_end() {
    local pid=$1 i
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 60; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# "WIDTHxHEIGHT+X+Y" of a window as the X server has it.
xsession_geometry() {
    local info w h x y
    info=$(xwininfo -id "$1") || return 1
    w=$(sed -n 's/^  Width: //p' <<<"$info")
    h=$(sed -n 's/^  Height: //p' <<<"$info")
    x=$(sed -n 's/^  Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^  Absolute upper-left Y: *//p' <<<"$info")
    echo "${w}x${h}+${x}+${y}"
}

xsession_wait_window() {
    local pid=$1 name=$2 seconds=$3 deadline id ids
    deadline=$((SECONDS + seconds))
    while :; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "xsession: process $pid ended before its window '$name' appeared" >&2
            return 1
        fi
        # xdotool matches names as case-blind patterns; compare exactly here.
        ids=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null || true)
        for id in $ids; do
            if [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$name" ]]; then
                echo "$id"
                return 0
            fi
        done
        if ((SECONDS >= deadline)); then
            echo "xsession: no window '$name' of process $pid within $seconds s" >&2
            return 1
        fi
        sleep 0.05
    done
}

xsession_scratch() {
    tmp=$(mktemp -d "/tmp/durgonda-$1.XXXXXX")
    game_pid=""
    trap xsession_cleanup EXIT
    trap 'exit 130' INT TERM
}

xsession_cleanup() {
    if declare -F xsession_on_exit >/dev/null; then
        xsession_on_exit || true
    fi
    if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    xsession_stop
    rm -rf "$tmp"
}

xsession_close_game() {
    local window=$1 i
    "$xwin" close "$window" || { echo "xsession: cannot send the close request" >&2; return 1; }
    for ((i = 0; i < 200; i++)); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "xsession: the game is still running 10 s after the close request" >&2
        return 1
    fi
    game_status=0
    wait "$game_pid" || game_status=$?
    game_pid=""
}
