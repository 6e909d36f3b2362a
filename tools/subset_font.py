#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the face the game's layouts are measured in, vcl/fonts/.

The layouts were drawn for MS Sans Serif; Liberation Sans has its widths.
The program carries a subset of it: the printable Latin-1 and Latin
Extended-A characters (Hungarian's ő and ű among them) and a few marks of
punctuation, with its hinting and kerning. Liberation is a Reserved Font
Name under the SIL Open Font Licence, so the subset is named Durgonda Sans;
its copyright and licence entries are kept as they are.

Usage: tools/subset_font.py [FOLDER_OF_LIBERATION_SANS]   (run from the project root)
Needs Debian's python3-fonttools and fonts-liberation2.
"""

import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/liberation2")
OUT = Path("vcl/fonts")
FAMILY = "Durgonda Sans"
UNICODES = "U+0020-007E,U+00A0-017F,U+2013-2014,U+2018-201E,U+2022,U+2026"


def write(style):
    font = TTFont(SOURCE / f"LiberationSans-{style}.ttf")
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(UNICODES))
    subsetter.subset(font)
    postscript = FAMILY.replace(" ", "") + "-" + style
    names = {1: FAMILY, 2: style, 3: f"{postscript};1.0", 4: f"{FAMILY} {style}",
             6: postscript, 16: FAMILY, 17: style}
    name_table = font["name"]
    for record in list(name_table.names):
        if record.nameID in names:
            name_table.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        name_table.setName(text, name_id, 3, 1, 0x409)
        name_table.setName(text, name_id, 1, 0, 0)
    for record in name_table.names:
        text = record.toUnicode()
        assert record.nameID in (0, 7, 8, 9, 10, 11, 12, 13, 14) or "Liberation" not in text, text
    font.save(OUT / f"{postscript}.ttf")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for style in ("Regular", "Bold"):
        write(style)


if __name__ == "__main__":
    main()
