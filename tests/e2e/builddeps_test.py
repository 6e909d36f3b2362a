#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""debian/control's Build-Depends and scripts/install-deps.sh's sets are in
step, so that the package builds from what `make run` installs plus the
packaging tools, and declares everything the game's build uses:

- every build dependency but the packaging tool (debhelper-compat, which
  debhelper provides) is in the build set; of alternatives (a | b) one is
  enough;
- every package of the build set is a build dependency, or a compiler or
  make that build-essential brings to every package build;
- the run set holds the build set, and the test set the run set, with
  debhelper, build-essential and dpkg-dev, which the package tests build
  with.

debian/control is read as dpkg reads it, with python3-debian's deb822
(Build-Depends, -Arch and -Indep of the source stanza); the sets come from
`install-deps.sh --list`.

Usage: builddeps_test.py SOURCE_DIR. Prints what is out of step; exit status
1 if anything is.
"""

import subprocess
import sys
from pathlib import Path

from debian.deb822 import Sources

# The packaging tools among the build dependencies, as the real package that
# brings each: the test set has them, the build set need not.
PACKAGING = {"debhelper-compat": "debhelper"}
# What build-essential brings to every package build: a build set may hold
# these without declaring them.
BUILD_ESSENTIAL = {"g++", "gcc", "make", "libc6-dev", "dpkg-dev"}
# What every package build needs besides the build dependencies.
ALWAYS = ["build-essential", "dpkg-dev"]


def build_depends(control):
    """The source stanza's build dependencies, each relation as the list of
    its alternatives' package names."""
    with open(control, encoding="utf-8") as f:
        source = next(Sources.iter_paragraphs(f), None)
    if source is None or "Source" not in source:
        raise SystemExit(f"FAIL: no source stanza in {control}")
    relations = []
    for key in ("build-depends", "build-depends-arch", "build-depends-indep"):
        for relation in source.relations[key]:
            relations.append([alternative["name"] for alternative in relation])
    return relations


def package_set(script, name):
    """The packages of one set of install-deps.sh."""
    result = subprocess.run(["bash", str(script), "--list", name], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"FAIL: install-deps.sh --list {name}: {result.stderr.strip()}")
    return set(result.stdout.split())


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    relations = build_depends(root / "debian/control")
    if not relations:
        print("FAIL: debian/control has no Build-Depends")
        return 1
    script = root / "scripts/install-deps.sh"
    sets = {name: package_set(script, name) for name in ("build", "run", "test")}
    problems = []
    declared = set()
    for names in relations:
        declared.update(names)
        shown = " | ".join(names)
        if any(n in PACKAGING for n in names):
            real = [PACKAGING.get(n, n) for n in names]
            if any(n in sets["test"] for n in real):
                print(f"{shown}: a packaging tool, in the test set")
            else:
                problems.append(f"{shown}: a build dependency whose package is not in the test set")
        elif any(n in sets["build"] for n in names):
            print(f"{shown}: in the build set")
        else:
            problems.append(f"{shown}: a build dependency that the build set does not install")
    for name in sorted(sets["build"] - declared - BUILD_ESSENTIAL):
        problems.append(f"{name}: in the build set, not among debian/control's Build-Depends")
    for inner, outer in (("build", "run"), ("run", "test")):
        for name in sorted(sets[inner] - sets[outer]):
            problems.append(f"{name}: in the {inner} set, not in the {outer} set")
    for name in ALWAYS:
        if name not in sets["test"]:
            problems.append(f"{name}: every package build needs it, and the test set does not install it")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
