#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry or the AppStream metainfo with the freedesktop
# tools, and checks the fields the desktop relies on.
#
#   metadata_test.sh desktop FILE     desktop-file-validate
#   metadata_test.sh metainfo FILE    appstreamcli validate --no-net; exit 77
#                                     (skipped) when appstreamcli is missing
set -euo pipefail

kind=${1:?usage: metadata_test.sh desktop|metainfo FILE}
file=${2:?usage: metadata_test.sh desktop|metainfo FILE}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The value of KEY in the [Desktop Entry] group.
entry() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$file"
}

case $kind in
desktop)
    command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
    out=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $out"
    # It prints hints without failing; there should be none.
    [[ -z $out ]] || fail "desktop-file-validate: $out"
    [[ $(entry Type) == Application ]] || fail "Type is '$(entry Type)'"
    [[ $(entry Name) == Durgonda ]] || fail "Name is '$(entry Name)'"
    [[ $(entry Exec) == durgonda ]] || fail "Exec is '$(entry Exec)', the game takes no arguments"
    [[ $(entry Icon) == durgonda ]] || fail "Icon is '$(entry Icon)'"
    [[ $(entry Terminal) == false ]] || fail "Terminal is '$(entry Terminal)'"
    [[ $(entry Categories) == 'Game;LogicGame;' ]] || fail "Categories is '$(entry Categories)'"
    [[ -n $(entry Comment) ]] || fail "no Comment"
    [[ -n $(entry 'Comment\[hu\]') ]] || fail "no Hungarian Comment"
    echo "$file: valid"
    ;;
metainfo)
    if ! command -v appstreamcli >/dev/null; then
        echo "appstreamcli is missing (appstream): not validated"
        exit 77
    fi
    appstreamcli validate --no-net --explain "$file" || fail "appstreamcli validate failed"
    grep -q '<launchable type="desktop-id">durgonda.desktop</launchable>' "$file" ||
        fail "no launchable durgonda.desktop"
    grep -q '<content_rating type="oars-1\.1"' "$file" || fail "no content rating"
    ;;
*)
    fail "unknown kind $kind"
    ;;
esac
