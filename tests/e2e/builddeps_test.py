#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every package that debian/control builds with is one that
scripts/install-deps.sh installs, so that the package builds on any machine
that install-deps.sh has prepared, CI's included.

Build-Depends and Build-Depends-Indep/-Arch of the source stanza are read;
versions and architecture qualifiers are dropped; of alternatives (a | b)
one is enough. debhelper-compat is provided by debhelper, and
dpkg-buildpackage always needs build-essential as well.

Usage: builddeps_test.py SOURCE_DIR. Prints what is missing; exit status 1 if
anything is.
"""

import re
import sys
from pathlib import Path

# Virtual build dependencies and the real package that brings each.
PROVIDED_BY = {"debhelper-compat": "debhelper"}
ALWAYS = ["build-essential", "dpkg-dev"]


def source_fields(control):
    """The fields of the first stanza of a deb822 file, continuation lines
    joined."""
    stanza = control.split("\n\n", 1)[0]
    fields, name = {}, None
    for line in stanza.splitlines():
        if line.startswith("#"):
            continue
        if line[:1] in (" ", "\t") and name:
            fields[name] += " " + line.strip()
        elif ":" in line:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


def build_depends(fields):
    """Each relation as a list of its alternatives' package names."""
    relations = []
    for key in ("Build-Depends", "Build-Depends-Arch", "Build-Depends-Indep"):
        for relation in fields.get(key, "").split(","):
            names = [re.split(r"[\s(\[<:]", alt.strip(), maxsplit=1)[0] for alt in relation.split("|")]
            names = [n for n in names if n]
            if names:
                relations.append(names)
    return relations


def installed_by_script(script):
    """The names in the packages=( ... ) array of install-deps.sh."""
    match = re.search(r"^packages=\((.*?)^\)", script, re.MULTILINE | re.DOTALL)
    if not match:
        raise SystemExit("FAIL: no packages=( ... ) array in install-deps.sh")
    names = set()
    for line in match.group(1).splitlines():
        names.update(line.split("#", 1)[0].split())
    return names


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    fields = source_fields((root / "debian/control").read_text(encoding="utf-8"))
    relations = build_depends(fields)
    if not relations:
        print("FAIL: debian/control has no Build-Depends")
        return 1
    installed = installed_by_script((root / "scripts/install-deps.sh").read_text(encoding="utf-8"))
    missing = []
    for names in relations + [[n] for n in ALWAYS]:
        real = [PROVIDED_BY.get(n, n) for n in names]
        if not any(n in installed for n in real):
            missing.append(" | ".join(names))
        else:
            print(f"{' | '.join(names)}: installed by install-deps.sh")
    for name in missing:
        print(f"FAIL: {name}: in debian/control, not installed by scripts/install-deps.sh")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
