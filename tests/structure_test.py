#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The house's floors, read from the #include lines of the sources.

- vcl/ is the platform: it includes nothing from game/ or app/, and its
  folders are its floors, from the ground up: base/ (the vocabulary, the
  handler guard, the drawing), board/ (the board surface and the player's
  input), controls/, access/ (assistive technology), app/ (the application
  and the start); a file includes nothing from a floor above its own, and
  only vcl/vcl.h, the game's one include, stands above them all;
- every header of vcl/ says in its first comment whom it is for: "For the
  game" or "For the layer's own rooms";
- game/ includes only vcl/'s headers for the game, and itself; app/ is the
  entry point, and nothing includes it;
- Qt's headers are included only in vcl/ and in the tests, benchmarks and
  tools;
- no two modules (a header and its source) of one folder include each other,
  however far round.

Usage: structure_test.py PROJECT_ROOT. Prints every breach; exit status 1 if
there is one.
"""

import re
import sys
from pathlib import Path

FLOORS = ["base", "board", "controls", "access", "app"]
FOR_GAME = "For the game"
FOR_LAYER = "For the layer's own rooms"
QT_ALLOWED = {"vcl", "tests", "bench", "tools", "packaging"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def sources(root):
    for folder in ("vcl", "game", "app", "tests", "bench", "tools", "packaging"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield path


def Floor(subfolder):
    """The floor of a folder of vcl/ (vcl/vcl.h stands above them all); None
    for a folder that is no floor."""
    if subfolder is None:
        return len(FLOORS)
    return FLOORS.index(subfolder) if subfolder in FLOORS else None


def first_comment(path):
    """The first line of the header's first comment after its licence line."""
    for line in path.read_text(encoding="utf-8").splitlines()[1:]:
        if line.startswith("//"):
            return line[2:].strip()
    return ""


def is_qt(header):
    return header.startswith("Q") or header.startswith("qt") or header.startswith("Qt")


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    breaches = []
    graph = {}  # "folder/stem" -> set of "folder/stem"
    for_game = set()
    for header in sorted((root / "vcl").rglob("*.h")):
        name = header.relative_to(root).as_posix()
        said = first_comment(header)
        if said.startswith(FOR_GAME):
            for_game.add(name)
        elif not said.startswith(FOR_LAYER):
            breaches.append(f"{name}: its first comment says neither \"{FOR_GAME}\" nor \"{FOR_LAYER}\"")
    for path in sources(root):
        rel = path.relative_to(root)
        folder = rel.parts[0]
        module = f"{folder}/{path.stem}"
        for kind, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if kind == "<":
                if is_qt(header) and folder not in QT_ALLOWED:
                    breaches.append(f"{rel}: includes the Qt header <{header}>")
                continue
            target_folder = header.split("/")[0]
            target = f"{target_folder}/{Path(header).stem}"
            if target_folder == "app":
                breaches.append(f"{rel}: includes {header}, from the entry point")
            if folder == "vcl" and target_folder != "vcl":
                breaches.append(f"{rel}: the platform includes {header}")
            if folder == "game" and target_folder not in ("vcl", "game"):
                breaches.append(f"{rel}: the form unit includes {header}")
            if folder == "game" and target_folder == "vcl" and header not in for_game:
                breaches.append(f"{rel}: the form unit includes {header}, one of the layer's own rooms")
            if folder == "vcl" and target_folder == "vcl":
                floor = Floor(rel.parts[1] if len(rel.parts) > 2 else None)
                to = Floor(header.split("/")[1] if header.count("/") > 1 else None)
                if floor is None or to is None:
                    breaches.append(f"{rel}: {header} stands on no floor of the layer")
                elif to > floor:
                    breaches.append(f"{rel}: floor {FLOORS[floor]}/ includes {header}, from a floor above it")
            if target != module and target_folder == folder:
                graph.setdefault(module, set()).add(target)

    # Circles among the modules of a folder, found by depth-first search.
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                circle = stack[stack.index(nxt):] + [nxt]
                breaches.append("circle: " + " -> ".join(circle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)

    for breach in breaches:
        print(breach)
    checked = sum(1 for _ in sources(root))
    print(f"{checked} files checked, {len(breaches)} breaches")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
