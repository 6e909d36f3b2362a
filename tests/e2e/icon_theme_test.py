#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks an installed set of application icons against the icon theme's own
rules, read from the theme's index.theme (the hicolor theme's by default):

- every file lies in an application folder that the theme lists, and is
  named after the icon: NAME.png, NAME.svg or NAME.xpm;
- a PNG is exactly as many pixels square as its folder says (Size x Scale);
- an SVG lies only in a scalable folder, and its drawing is square;
- the set has exactly the pixel sizes given, plus the scalable drawing.

It also looks into each PNG: it must have an alpha channel, a corner that is
not opaque (the tile's corners are rounded) and the mine's dark upper spike.

Usage: icon_theme_test.py HICOLOR_DIR NAME SIZE... [--index INDEX_THEME]
Prints what is wrong; exit status 1 if anything is.
"""

import argparse
import configparser
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image, UnidentifiedImageError

DEFAULT_INDEX = "/usr/share/icons/hicolor/index.theme"


def read_theme(index):
    """{folder: {"Size", "Scale", "Type", "Context"}} of every folder the
    theme lists."""
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read(index, encoding="utf-8")
    theme = parser["Icon Theme"]
    names = []
    for key in ("Directories", "ScaledDirectories"):
        names += [n for n in theme.get(key, "").split(",") if n]
    folders = {}
    for name in names:
        if name not in parser:
            continue
        section = parser[name]
        folders[name] = {
            "Size": int(section["Size"]),
            "Scale": int(section.get("Scale", "1")),
            "Type": section.get("Type", "Threshold"),
            "Context": section.get("Context", ""),
        }
    return folders


def svg_is_square(path):
    root = ET.parse(path).getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        return False, f"the root element is {root.tag}, not an SVG"
    box = root.get("viewBox")
    if box:
        _, _, w, h = (float(v) for v in re.split(r"[\s,]+", box.strip()))
    else:
        w, h = (float(re.sub(r"px$", "", root.get(k, "0"))) for k in ("width", "height"))
    if w <= 0 or w != h:
        return False, f"{w} x {h}, not square"
    return True, f"{w:g} x {h:g} units"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("hicolor")
    parser.add_argument("name")
    parser.add_argument("sizes", nargs="+", type=int)
    parser.add_argument("--index", default=DEFAULT_INDEX)
    args = parser.parse_args()

    folders = read_theme(args.index)
    if not folders:
        print(f"FAIL: no folders in {args.index}")
        return 1
    root = Path(args.hicolor)
    problems = []
    fixed_sizes, scalable = set(), 0
    files = sorted(p for p in root.rglob("*") if not p.is_dir())
    if not files:
        problems.append(f"no icons under {root}")
    for path in files:
        rel = path.relative_to(root)
        folder = str(rel.parent)
        if folder not in folders:
            problems.append(f"{rel}: {folder} is not a folder of the theme")
            continue
        info = folders[folder]
        if info["Context"] != "Applications":
            problems.append(f"{rel}: {folder} is for {info['Context'] or 'no context'}, not applications")
        if path.stem != args.name or path.suffix not in (".png", ".svg", ".xpm"):
            problems.append(f"{rel}: not named {args.name}.png, .svg or .xpm")
            continue
        if path.suffix == ".svg":
            if info["Type"] != "Scalable":
                problems.append(f"{rel}: an SVG in {folder}, a folder of fixed size")
                continue
            ok, what = svg_is_square(path)
            if not ok:
                problems.append(f"{rel}: {what}")
                continue
            scalable += 1
            print(f"{rel}: scalable, {what}")
            continue
        if path.suffix != ".png":
            problems.append(f"{rel}: a {path.suffix} picture, not a PNG")
            continue
        want = info["Size"] * info["Scale"]
        try:
            with Image.open(path) as picture:
                picture.load()
        except (OSError, UnidentifiedImageError) as error:
            problems.append(f"{rel}: cannot be read: {error}")
            continue
        if picture.format != "PNG":
            problems.append(f"{rel}: a {picture.format} picture named .png")
            continue
        width, height = picture.size
        if (width, height) != (want, want):
            problems.append(f"{rel}: {width} x {height}, the folder says {want} x {want}")
            continue
        if "A" not in picture.getbands():
            problems.append(f"{rel}: no alpha channel ({picture.mode})")
            continue
        # The rounded corner lets the desktop show through; the mine's upper
        # spike stands on the middle line, a fifth of the way down.
        rgba = picture.convert("RGBA")
        corner, spike = rgba.getpixel((0, 0)), rgba.getpixel((width // 2, height // 5))
        if corner[3] == 255:
            problems.append(f"{rel}: the top-left corner is opaque, {corner}")
        if spike[3] != 255 or max(spike[:3]) > 80:
            problems.append(f"{rel}: {spike} where the mine's upper spike should be dark")
        fixed_sizes.add(want)
        print(f"{rel}: {width} x {height}")
    if fixed_sizes != set(args.sizes):
        problems.append(f"pixel sizes {sorted(fixed_sizes)}, expected {sorted(set(args.sizes))}")
    if scalable != 1:
        problems.append(f"{scalable} scalable drawings, expected 1")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
