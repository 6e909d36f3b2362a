# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the end-to-end scripts in this folder.
#
#   fail MESSAGE...   print "FAIL: MESSAGE" to stderr, then what the game
#                     printed ($tmp/game.log, if the script has one and it is
#                     not empty), set failed=1 (a script's exit trap may keep
#                     a picture of the window then) and exit with status 1.
#   wait_for SECONDS CMD...  run CMD every 50 ms until it succeeds, for up to
#                     SECONDS; false if it never did.
#   wait_until CMD...  the same for up to 10 s.
#   openbox_start     start openbox on $DISPLAY with the tests' settings, its
#                     output in $tmp/openbox.log, and wait until it manages
#                     the screen; sets wm_pid. Fails the script if it does not.
#   openbox_stop      end it again (for the script's exit trap).
#   imaging_python    set python to an interpreter that has the imaging
#                     library (Debian's own has it; another python3 first on
#                     the PATH may not), or fail.

fail() {
    # shellcheck disable=SC2034 # read by the script's exit trap
    failed=1
    echo "FAIL: $*" >&2
    if [[ -n ${tmp:-} && -s $tmp/game.log ]]; then
        echo "--- the game's output:" >&2
        cat "$tmp/game.log" >&2
    fi
    exit 1
}

wait_for() {
    local seconds=$1 i
    shift
    for ((i = 0; i < seconds * 20; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

wait_until() {
    wait_for 10 "$@"
}

openbox_start() {
    openbox --sm-disable --config-file "$(dirname "${BASH_SOURCE[0]}")/openbox-rc.xml" >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        { cat "$tmp/openbox.log" >&2; fail "openbox did not start"; }
}

openbox_stop() {
    if [[ -n ${wm_pid:-} ]]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
}

imaging_python() {
    python=python3
    [[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
    "$python" -c 'import PIL' 2>/dev/null ||
        fail "$python cannot load PIL (install python3-pil: scripts/install-deps.sh test)"
}
