#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds the pictures of docs/ against the real window's (taken by
docs_pictures_test.sh):

- start.png is the window at start, pixel for pixel;
- play.png and mine-hit.png (10 x 10) and win.png (5 x 10) are of games whose
  mines and clock no test can have again, so the window's size, the settings
  panel but the gauge, and every cell still covered in them are held
  against the window after a New game of the same size. The gauge is what
  the panel changes at New game.

win-box.png, the message of a won game, needs a won game, which takes luck
and up to a minute: it is not remade here.

Usage: docs_pictures_test.py DOCS_DIR REAL_DIR SCRIPTS_DIR
Prints each picture's verdict; exit status 1 if any differs.
"""

import sys
from pathlib import Path

from PIL import Image, ImageChops

# autoplay.py reads the board; no bytecode is left beside it in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[3])
from autoplay import BOARD_X, BOARD_Y, COVERED, PITCH, read_board  # noqa: E402


def load(path):
    with Image.open(path) as picture:
        return picture.convert("RGB")


def differing(a, b, box=None):
    """How many pixels differ, and the box around them, within BOX."""
    if box:
        a, b = a.crop(box), b.crop(box)
    mask = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    return mask.histogram()[255], mask.getbbox()


def main():
    docs, real = Path(sys.argv[1]), Path(sys.argv[2])
    start, new_game, new_game_5 = (load(real / f"{n}.png") for n in ("start", "new-game", "new-game-5"))
    problems = []

    def check(name, count, box):
        if count:
            problems.append(f"{name}: {count} pixels differ, within {box}")

    picture = load(docs / "start.png")
    if picture.size != start.size:
        problems.append(f"start.png: {picture.size[0]} x {picture.size[1]}, the window {start.size[0]} x {start.size[1]}")
    else:
        check("start.png", *differing(picture, start))
        print(f"start.png: the window at start, {start.size[0]} x {start.size[1]}")

    # The gauge: what changes in the settings panel at New game.
    gauge = differing(start, new_game, (0, 0, BOARD_X, start.size[1]))[1]
    if gauge is None:
        raise SystemExit("FAIL: nothing in the settings panel changed at New game; no gauge to leave out")
    for name, window, cols in (("play.png", new_game, 10), ("mine-hit.png", new_game, 10), ("win.png", new_game_5, 5)):
        picture = load(docs / name)
        if picture.size != window.size:
            problems.append(f"{name}: {picture.size[0]} x {picture.size[1]}, "
                            f"the window after New game {window.size[0]} x {window.size[1]}")
            continue
        height = window.size[1]
        hide = Image.new("RGB", (gauge[2] - gauge[0], gauge[3] - gauge[1]))
        panel = [p.crop((0, 0, BOARD_X, height)) for p in (picture, window)]
        for p in panel:
            p.paste(hide, gauge[:2])
        check(f"{name}, the settings but the gauge", *differing(*panel))
        covered = 0
        for r, row in enumerate(read_board(str(docs / name), cols, 10)):
            for c, cell in enumerate(row):
                if cell != COVERED:
                    continue
                box = (BOARD_X + PITCH * c, BOARD_Y + PITCH * r, BOARD_X + PITCH * (c + 1), BOARD_Y + PITCH * (r + 1))
                check(f"{name}, the covered cell in row {r + 1}, column {c + 1}", *differing(picture, window, box))
                covered += 1
        print(f"{name}: the settings but the gauge, and {covered} covered cells")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
