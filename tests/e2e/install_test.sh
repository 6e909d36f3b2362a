#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installing: `cmake --install` into a scratch prefix and the Debian package
# unpacked into a scratch root must hold the same files, the icons must be
# the application icon enlarged pixel for pixel, and the packaged game must
# start on its own virtual X screen, show its window and close cleanly.
#
#   install_test.sh BUILD_DIR SOURCE_DIR XWIN ICON_CHECK
set -euo pipefail

build=${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR XWIN ICON_CHECK}
source_dir=${2:?}
xwin=${3:?}
icon_check=${4:?}
# shellcheck source=scripts/xsession.sh
source "$source_dir/scripts/xsession.sh"

xsession_scratch install

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $tmp/game.log ]]; then
        echo "--- the game's output:" >&2
        cat "$tmp/game.log" >&2
    fi
    exit 1
}

sizes=(16 32 48 64 128 256)
expected=(
    bin/durgonda
    share/applications/durgonda.desktop
    share/metainfo/hu.durgonda.Durgonda.metainfo.xml
)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x$size/apps/durgonda.png")
done
expected_list=$(printf '%s\n' "${expected[@]}" | sort)

# Every file under a root, relative to it, sorted.
files_under() {
    (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | sort
}

# 1. cmake --install into a scratch prefix.
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
got=$(files_under "$prefix")
[[ $got == "$expected_list" ]] ||
    fail "installed files differ from the expected ones:$(diff <(echo "$expected_list") <(echo "$got") | sed 's/^/  /')"
[[ -x $prefix/bin/durgonda ]] || fail "bin/durgonda is not executable"
echo "cmake --install: ${#expected[@]} files as expected"

desktop=$prefix/share/applications/durgonda.desktop
grep -qx 'Exec=durgonda' "$desktop" || fail "the desktop entry does not start plain 'durgonda'"
grep -qx 'Icon=durgonda' "$desktop" || fail "the desktop entry's icon is not 'durgonda'"
grep -q '<launchable type="desktop-id">durgonda.desktop</launchable>' \
    "$prefix/share/metainfo/hu.durgonda.Durgonda.metainfo.xml" ||
    fail "the metainfo does not launch durgonda.desktop"

"$icon_check" "$source_dir/res/durgonda.bmp" "$prefix/share/icons/hicolor" "${sizes[@]}" ||
    fail "the installed icons are not the application icon"

# 2. The Debian package, made from the same build and unpacked.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/deb/durgonda_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fail "cpack made not one durgonda_*.deb: $(ls "$tmp/deb")"
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"
[[ $(dpkg-deb -f "$deb" Package) == durgonda ]] || fail "the package is not named durgonda"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
    [[ ,$depends, =~ [,\ ]"$lib"[\ ,] ]] || fail "the package does not depend on $lib"
done
root=$tmp/root
dpkg-deb -x "$deb" "$root"
got=$(files_under "$root/usr")
[[ $got == "$expected_list" ]] ||
    fail "the package's files under /usr differ:$(diff <(echo "$expected_list") <(echo "$got") | sed 's/^/  /')"
others=$(cd "$root" && find . -type f -not -path './usr/*')
[[ -z $others ]] || fail "the package has files outside /usr: $others"
echo "dpkg-deb -x: the same ${#expected[@]} files under /usr"

# 3. The packaged game on a virtual X screen.
xsession_start "$tmp" || fail "cannot start Xvfb"
"$root/usr/bin/durgonda" </dev/null >"$tmp/game.log" 2>&1 &
game_pid=$!
window=$(xsession_wait_window "$game_pid" Durgonda 20) || fail "no window titled Durgonda"
echo "window $window titled $(xdotool getwindowname "$window")"
xsession_close_game "$window" || fail "the packaged game did not end after the close request"
((game_status == 0)) || fail "the packaged game exited with status $game_status"
echo "closed, exit status 0"
