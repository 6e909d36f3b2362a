# Sourced by the scripts that drive the game on a private virtual X screen
# (scripts/run-headless.sh, tests/e2e/). Needs Xvfb, xdotool.
#
#   xsession_start DIR       start Xvfb on a free display; DIR is a private
#                            temporary directory for its log and lock-free
#                            bookkeeping. Exports DISPLAY, sets XSESSION_PID.
#   xsession_stop            end that Xvfb (by its PID) and wait for it.
#   xsession_wait_window PID NAME SECONDS
#                            print the id of the first visible top-level
#                            window of process PID whose title is exactly
#                            NAME; fails if PID exits or time runs out.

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
    local i
    [[ -n $XSESSION_PID ]] || return 0
    kill -TERM "$XSESSION_PID" 2>/dev/null || true
    for ((i = 0; i < 60; i++)); do
        kill -0 "$XSESSION_PID" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$XSESSION_PID" 2>/dev/null || true
    wait "$XSESSION_PID" 2>/dev/null || true
    XSESSION_PID=""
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
