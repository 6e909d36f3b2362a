#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installing, two ways:
#
#   install_test.sh cmake BUILD_DIR SOURCE_DIR
#       `cmake --install` into a scratch prefix puts exactly the expected
#       files there, the game in bin/, and its icons keep the icon theme's
#       rules.
#   install_test.sh package PACKAGE_DIR SOURCE_DIR XWIN
#       the Debian package PACKAGE_DIR/durgonda_*.deb, unpacked into a
#       scratch root, holds exactly the expected files, the game in
#       /usr/games; its icons keep the theme's rules, and the packaged game
#       starts on its own virtual X screen, shows its window and closes
#       cleanly.
set -euo pipefail

usage="usage: install_test.sh cmake BUILD_DIR SOURCE_DIR | package PACKAGE_DIR SOURCE_DIR XWIN"
mode=${1:?$usage}
dir=${2:?$usage}
source_dir=${3:?$usage}
# shellcheck source=scripts/xsession.sh
source "$source_dir/scripts/xsession.sh"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

xsession_scratch install
imaging_python

sizes=(16 24 32 48 64 128 256)
# The files of an installation, relative to its prefix: BINDIR is where the
# game goes, MAN the manual page's name (the package compresses it).
expected_files() {
    local bindir=$1 man=$2 size
    printf '%s\n' \
        "$bindir/durgonda" \
        share/applications/durgonda.desktop \
        share/metainfo/hu.durgonda.durgonda.metainfo.xml \
        "share/man/man6/$man" \
        share/icons/hicolor/scalable/apps/durgonda.svg
    for size in "${sizes[@]}"; do
        echo "share/icons/hicolor/${size}x$size/apps/durgonda.png"
    done
}

# Every file under a root, relative to it, sorted.
files_under() {
    (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | sort
}

# Compares the files under ROOT with the sorted list EXPECTED.
same_files() {
    local root=$1 expected=$2 what=$3 got
    got=$(files_under "$root")
    [[ $got == "$expected" ]] ||
        fail "$what differ from the expected ones:$(diff <(echo "$expected") <(echo "$got") | sed 's/^/  /')"
    echo "$what: $(wc -l <<<"$got") files as expected"
}

# What the desktop finds: the entry starts plain `durgonda`, which it finds
# on the PATH, with the icon named durgonda, and the metainfo points at the
# entry.
check_desktop_files() {
    local share=$1
    grep -qx 'Exec=durgonda' "$share/applications/durgonda.desktop" ||
        fail "the desktop entry does not start plain 'durgonda'"
    grep -qx 'Icon=durgonda' "$share/applications/durgonda.desktop" ||
        fail "the desktop entry's icon is not 'durgonda'"
    grep -q '<launchable type="desktop-id">durgonda.desktop</launchable>' \
        "$share/metainfo/hu.durgonda.durgonda.metainfo.xml" ||
        fail "the metainfo does not launch durgonda.desktop"
    "$python" "$source_dir/tests/e2e/icon_theme_test.py" "$share/icons/hicolor" durgonda "${sizes[@]}" ||
        fail "the icons break the icon theme's rules"
}

case $mode in
cmake)
    prefix=$tmp/prefix
    cmake --install "$dir" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
        { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
    same_files "$prefix" "$(expected_files bin durgonda.6 | sort)" "cmake --install: the files"
    [[ -x $prefix/bin/durgonda ]] || fail "bin/durgonda is not executable"
    cmp -s "$source_dir/packaging/durgonda.6" "$prefix/share/man/man6/durgonda.6" ||
        fail "the installed manual page is not packaging/durgonda.6"
    check_desktop_files "$prefix/share"
    ;;
package)
    xwin=${4:?$usage}
    debs=("$dir"/durgonda_*.deb)
    if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
        fail "not one durgonda_*.deb in $dir: $(ls "$dir")"
    fi
    deb=${debs[0]}
    echo "package: $(basename "$deb")"
    root=$tmp/root
    dpkg-deb -x "$deb" "$root"
    # Under /usr: the installed files, the game in games/, and what debhelper
    # adds for every package.
    expected=$( (expected_files games durgonda.6.gz
        printf '%s\n' share/doc/durgonda/copyright share/doc/durgonda/changelog.Debian.gz \
            share/lintian/overrides/durgonda) | sort)
    same_files "$root/usr" "$expected" "the package's files under /usr"
    others=$(cd "$root" && find . -mindepth 1 -maxdepth 1 -not -name usr)
    [[ -z $others ]] || fail "the package has files outside /usr: $others"
    cmp -s "$source_dir/debian/copyright" "$root/usr/share/doc/durgonda/copyright" ||
        fail "the package's copyright file is not debian/copyright"
    check_desktop_files "$root/usr/share"

    # The packaged game on a virtual X screen, as the desktop entry starts it.
    xsession_start "$tmp" || fail "cannot start Xvfb"
    PATH=$root/usr/games:$PATH durgonda </dev/null >"$tmp/game.log" 2>&1 &
    game_pid=$!
    window=$(xsession_wait_window "$game_pid" Durgonda 20) || fail "no window titled Durgonda"
    echo "window $window titled $(xdotool getwindowname "$window")"
    xsession_close_game "$window" || fail "the packaged game did not end after the close request"
    ((game_status == 0)) || fail "the packaged game exited with status $game_status"
    echo "closed, exit status 0"
    # The package is built to use the system's face and Qt translation; the
    # game finds both where the packages it depends on put them, and so has
    # nothing to say.
    [[ ! -s $tmp/game.log ]] || fail "the packaged game printed something (is a file it reads from the system missing?)"
    ;;
*)
    fail "$usage"
    ;;
esac
