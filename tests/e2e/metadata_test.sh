#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry, the AppStream metainfo or the manual page with
# their own tools, and checks the fields the desktop relies on.
#
#   metadata_test.sh desktop FILE     desktop-file-validate
#   metadata_test.sh metainfo FILE    appstreamcli validate --pedantic --no-net;
#                                     exit 77 (skipped) when appstreamcli is
#                                     missing
#   metadata_test.sh manpage FILE     man --warnings: groff's every warning
set -euo pipefail

kind=${1:?usage: metadata_test.sh desktop|metainfo|manpage FILE}
file=${2:?usage: metadata_test.sh desktop|metainfo|manpage FILE}
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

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
    # Keywords untranslated are English, and the Hungarian ones have their
    # own key.
    [[ -n $(entry Keywords) ]] || fail "no Keywords"
    ! LC_ALL=C grep -q '[^ -~]' <<<"$(entry Keywords)" ||
        fail "Keywords has words that are not English: '$(entry Keywords)' (Hungarian ones go in Keywords[hu])"
    [[ -n $(entry 'Keywords\[hu\]') ]] || fail "no Keywords[hu]"
    echo "$file: valid"
    ;;
metainfo)
    if ! command -v appstreamcli >/dev/null; then
        echo "appstreamcli is missing (appstream): not validated"
        exit 77
    fi
    out=$(appstreamcli validate --pedantic --no-net --explain "$file" 2>&1) ||
        fail "appstreamcli validate failed:"$'\n'"$out"
    echo "$out"
    # It passes with pedantic remarks and infos; there should be none.
    ! grep -qE '^[EWIP]: ' <<<"$out" || fail "appstreamcli has remarks"
    grep -q '<launchable type="desktop-id">durgonda.desktop</launchable>' "$file" ||
        fail "no launchable durgonda.desktop"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$file" || fail "no project licence"
    # The board is played with a pointing device; the keyboard reaches only
    # the settings, so it is no control a software centre may offer.
    grep -q '<control>pointing</control>' "$file" || fail "pointing is not among the controls"
    ! grep -q '<control>keyboard</control>' "$file" ||
        fail "the keyboard is among the controls, but the board is not played with it"
    grep -q '<release version="1.0" date="[0-9-]*">' "$file" || fail "no release 1.0 with a date"
    # Release notes: a description inside the release.
    sed -n '/<release version="1.0"/,/<\/release>/p' "$file" | grep -q '<description>' ||
        fail "release 1.0 has no notes"
    # The content rating, filled in: every attribute of OARS 1.1 (27 of
    # them), each one none.
    grep -q '<content_rating type="oars-1\.1">' "$file" || fail "no OARS 1.1 content rating"
    attributes=$(grep -c '<content_attribute id="[a-z-]*">none</content_attribute>' "$file" || true)
    others=$(grep '<content_attribute' "$file" | grep -vc '>none<' || true)
    ((attributes == 27 && others == 0)) ||
        fail "$attributes content attributes rated none and $others otherwise; OARS 1.1 has 27"
    ;;
manpage)
    command -v man >/dev/null || fail "man is missing (man-db)"
    # Warnings go to standard error; the page itself is thrown away.
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) ||
        fail "man could not format the page: $out"
    [[ -z $out ]] || fail "man --warnings: $out"
    head=$(sed -n 's/^\.TH //p' "$file")
    [[ $head == 'DURGONDA 6 '* ]] || fail "the page is not durgonda(6): .TH $head"
    echo "$file: no warnings"
    ;;
*)
    fail "unknown kind $kind"
    ;;
esac
