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
    # The fields a software centre relies on, read as XML, so that a reflow
    # of the file changes nothing.
    python3 - "$file" <<'PY' || fail "the metainfo lacks what a software centre relies on"
import re
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
problems = []


def text(path):
    return [(e.text or "").strip() for e in root.findall(path)]


if text("launchable[@type='desktop-id']") != ["durgonda.desktop"]:
    problems.append(f"launchables {text('launchable')}, not durgonda.desktop alone")
if text("project_license") != ["GPL-3.0-or-later"]:
    problems.append(f"project licence {text('project_license')}")
# The board is played with a pointing device; the keyboard reaches only the
# settings, so it is no control a software centre may offer.
controls = text("supports/control") + text("requires/control") + text("recommends/control")
if "pointing" not in controls:
    problems.append(f"pointing is not among the controls {controls}")
if "keyboard" in controls:
    problems.append("the keyboard is among the controls, but the board is not played with it")
releases = root.findall("releases/release[@version='1.0']")
if len(releases) != 1 or not re.fullmatch(r"\d{4}-\d\d-\d\d", releases[0].get("date", "")):
    problems.append("no one release 1.0 with a date")
elif releases[0].find("description") is None:
    problems.append("release 1.0 has no notes")
# The content rating, filled in: every attribute of OARS 1.1 (27 of them),
# each one once and none.
ratings = root.findall("content_rating[@type='oars-1.1']")
if len(ratings) != 1:
    problems.append("no one OARS 1.1 content rating")
else:
    attributes = ratings[0].findall("content_attribute")
    ids = {a.get("id") for a in attributes}
    rated = [a.get("id") for a in attributes if (a.text or "").strip() != "none"]
    if len(attributes) != 27 or len(ids) != 27 or rated:
        problems.append(f"{len(attributes)} content attributes, {len(ids)} different, rated other than none: {rated}; "
                        "OARS 1.1 has 27")
for problem in problems:
    print(f"FAIL: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
PY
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
