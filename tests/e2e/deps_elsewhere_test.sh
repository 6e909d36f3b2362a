#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/install-deps.sh where there is no apt: apt and dpkg are hidden
# from its PATH (a folder of links to every other program on it), as on
# Fedora, Arch or openSUSE, whose packages cannot be installed here.
#
#   deps_elsewhere_test.sh SOURCE_DIR
#
# With everything installed it goes on (status 0); with programs missing it
# names them under each system's names, installs nothing and stops with
# status 1; on a system it knows no names for, it gives Debian's.
set -euo pipefail

src=$(cd "${1:?usage: deps_elsewhere_test.sh SOURCE_DIR}" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/durgonda-elsewhere.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
bash=$(command -v bash)

# Every program on the PATH but apt's and dpkg's, and but those named.
hidden_path() {
    local bin dir f name
    bin=$(mktemp -d "$tmp/bin.XXXXXX")
    IFS=: read -r -a dirs <<<"$PATH"
    for dir in "${dirs[@]}"; do
        for f in "$dir"/*; do
            name=${f##*/}
            [[ -x $f && ! -d $f && ! -e $bin/$name ]] || continue
            case " apt apt-get apt-cache apt-mark dpkg dpkg-query $* " in
            *" $name "*) continue ;;
            esac
            ln -s "$f" "$bin/$name"
        done
    done
    echo "$bin"
}

# Runs install-deps.sh SET... on the system described by os-release ID,
# without PATH's programs HIDE (a space-separated list); sets status, out
# and err.
run() {
    local id=$1 hide=$2
    shift 2
    printf 'ID=%s\n' "$id" >"$tmp/os-release"
    status=0
    env PATH="$(hidden_path $hide)" DURGONDA_OS_RELEASE="$tmp/os-release" \
        "$bash" "$src/scripts/install-deps.sh" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
    out=$(cat "$tmp/out") err=$(cat "$tmp/err")
}

command -v apt-get >/dev/null || fail "no apt-get here: this test hides a Debian's apt"
# Everything is installed here: the test set, which holds the others.
run fedora "" test
((status == 0)) || fail "with everything installed: status $status, expected 0:"$'\n'"$out$err"
[[ $out == *"everything the sets test need is installed"* ]] || fail "with everything installed it says: $out$err"
echo "everything installed: goes on, '$out'"

# Two programs missing, under each system's names, and Debian's where the
# system is not known.
while read -r id rsvg xdotool; do
    run "$id" "rsvg-convert xdotool" run headless
    ((status == 1)) || fail "$id, two programs missing: status $status, expected 1:"$'\n'"$out$err"
    [[ -z $out ]] || fail "$id, two programs missing: output on stdout: $out"
    for name in "$rsvg" "$xdotool"; do
        grep -qw -- "$name" <<<"$err" || fail "$id, two programs missing: '$name' is not named:"$'\n'"$err"
    done
    grep -q "nothing is installed" <<<"$err" || fail "$id: it does not say that nothing was installed:"$'\n'"$err"
    # Those two and nothing else: the command to type, or two of Debian's.
    if [[ $id == slackware ]]; then
        [[ $(grep -c '^    ' <<<"$err") == 2 ]] || fail "$id: not two Debian packages named:"$'\n'"$err"
    else
        grep -qE "^  for instance: sudo [a-z]+ (install|-S --needed) $rsvg $xdotool\$" <<<"$err" ||
            fail "$id: no command that installs $rsvg and $xdotool alone:"$'\n'"$err"
    fi
    echo "$id, rsvg-convert and xdotool missing: status 1: $(head -n 2 <<<"$err" | tail -n 1)"
done <<'TABLE'
fedora     librsvg2-tools  xdotool
arch       librsvg         xdotool
opensuse   rsvg-convert    xdotool
slackware  librsvg2-bin    xdotool
TABLE
# Only what is missing: a build without the benchmark tools names no test
# tool.
run fedora "rsvg-convert" build
((status == 1)) || fail "fedora, build, rsvg-convert missing: status $status"
[[ $err == *"dnf install librsvg2-tools"$'\n'* ]] ||
    fail "fedora, build, rsvg-convert missing: the command is not 'dnf install librsvg2-tools' alone:"$'\n'"$err"
echo "fedora, build, rsvg-convert missing: 'sudo dnf install librsvg2-tools'"
