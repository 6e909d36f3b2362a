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
  with;
- beyond Debian: every package of every set has one row in the table of
  what it gives and its names elsewhere (`install-deps.sh --elsewhere`),
  and no row is for a package of no set;
- the RPM recipe (packaging/rpm/durgonda.spec) has the project's version, and
  its BuildRequires are the Fedora names of the build set, with no other
  but those of the test set that its check uses.

debian/control is read as dpkg reads it, with python3-debian's deb822
(Build-Depends, -Arch and -Indep of the source stanza); the sets come from
`install-deps.sh --list`.

Usage: builddeps_test.py SOURCE_DIR. Prints what is out of step; exit status
1 if anything is.
"""

import re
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


def elsewhere_table(script):
    """{Debian package: its row's cells} of install-deps.sh --elsewhere,
    and the packages with more than one row."""
    result = subprocess.run(["bash", str(script), "--elsewhere"], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"FAIL: install-deps.sh --elsewhere: {result.stderr.strip()}")
    table, twice = {}, set()
    for line in result.stdout.splitlines():
        cells = line.split()
        if cells[0] in table:
            twice.add(cells[0])
        table[cells[0]] = cells
    return table, twice


def recipe_fields(recipe):
    """The RPM recipe's Version and its BuildRequires, each a package name."""
    version, requires = None, set()
    for line in recipe.read_text(encoding="utf-8").splitlines():
        match = re.match(r"(Version|BuildRequires):\s*(.*?)\s*$", line)
        if not match:
            continue
        if match[1] == "Version":
            version = match[2]
        else:
            # "a, b >= 1": the names alone.
            requires.update(set(re.split(r"[\s,]+", re.sub(r"[<>=]+\s*\S+", "", match[2]))) - {""})
    return version, requires


def elsewhere_problems(root, script, sets):
    """What is out of step beyond Debian: the table and the RPM recipe."""
    problems = []
    table, twice = elsewhere_table(script)
    every = set().union(*sets.values())
    for name in sorted(twice):
        problems.append(f"{name}: more than one row in install-deps.sh's table for other systems")
    for name in sorted(every - table.keys()):
        problems.append(f"{name}: no row in install-deps.sh's table for other systems")
    for name in sorted(table.keys() - every):
        problems.append(f"{name}: a row in install-deps.sh's table for other systems, but in no set")
    if problems:
        return problems

    def fedora(names):
        return {n for name in names for n in table[name][2].split(",")}

    for name in sorted(sets["build"]):
        if table[name][2] == "-":
            problems.append(f"{name}: in the build set, with no Fedora name")
    recipe = root / "packaging/rpm/durgonda.spec"
    version, requires = recipe_fields(recipe)
    cmake_version = re.search(r"project\(Durgonda VERSION ([0-9.]+)", (root / "CMakeLists.txt").read_text())[1]
    if version != cmake_version:
        problems.append(f"the RPM recipe's Version is {version}, CMakeLists.txt's {cmake_version}")
    for name in sorted(fedora(sets["build"]) - requires - {"-"}):
        problems.append(f"{name}: Fedora's name for the build set, not among the RPM recipe's BuildRequires")
    for name in sorted(requires - fedora(sets["test"])):
        problems.append(f"{name}: among the RPM recipe's BuildRequires, but Fedora's name for nothing in the test set")
    if not problems:
        print(f"the RPM recipe: version {version}, {len(requires)} BuildRequires from the build and test sets")
    return problems


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    relations = build_depends(root / "debian/control")
    if not relations:
        print("FAIL: debian/control has no Build-Depends")
        return 1
    script = root / "scripts/install-deps.sh"
    sets = {name: package_set(script, name) for name in ("build", "run", "headless", "test", "bench")}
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
    problems += elsewhere_problems(root, script, sets)
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
