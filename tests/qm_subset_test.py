#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The cut-down translation answers every text of the kept contexts as the
whole one does, and nothing else.

Each message of the whole file is looked up in both, the way Qt's translator
looks it up: the ELF hash of the source text and comment, a binary search in
the sorted hash table, then every record under that hash compared by
context, source text and comment. A table left unsorted, an offset left
pointing at the old place or a record cut short fails here.

Usage: qm_subset_test.py TOOLS_DIR WHOLE.qm CUT.qm CONTEXT...
"""

import bisect
import struct
import sys
from pathlib import Path


def elf_hash(*texts):
    h = 0
    for text in texts:
        for byte in text:
            h = ((h << 4) + byte) & 0xFFFFFFFF
            g = h & 0xF0000000
            if g:
                h ^= g >> 24
            h &= ~g & 0xFFFFFFFF
    return h or 1


class Translation:
    def __init__(self, qm, data):
        blocks = dict(qm.read_blocks(data))
        hashes = blocks.get(qm.TAG_HASHES, b"")
        self.table = [struct.unpack(">II", hashes[i:i + 8]) for i in range(0, len(hashes), 8)]
        self.keys = [h for h, _ in self.table]
        if self.keys != sorted(self.keys):
            raise AssertionError("hash table not sorted")
        self.messages = blocks.get(qm.TAG_MESSAGES, b"")
        self.qm = qm

    def lookup(self, context, source, comment):
        h = elf_hash(source, comment)
        at = bisect.bisect_left(self.keys, h)
        while at < len(self.table) and self.table[at][0] == h:
            fields, _ = self.qm.read_message(self.messages, self.table[at][1])
            if (fields.get(self.qm.FIELD_CONTEXT, [b""])[0] == context
                    and fields.get(self.qm.FIELD_SOURCE, [b""])[0] == source
                    and fields.get(self.qm.FIELD_COMMENT, [b""])[0] == comment):
                return fields.get(self.qm.FIELD_TRANSLATION)
            at += 1
        return None

    def all_messages(self):
        for offset in sorted({o for _, o in self.table}):
            fields, _ = self.qm.read_message(self.messages, offset)
            yield (fields.get(self.qm.FIELD_CONTEXT, [b""])[0], fields.get(self.qm.FIELD_SOURCE, [b""])[0],
                   fields.get(self.qm.FIELD_COMMENT, [b""])[0], fields.get(self.qm.FIELD_TRANSLATION))


def main(argv):
    # The build's own tool, read from the tree, which keeps no bytecode of it.
    sys.dont_write_bytecode = True
    sys.path.insert(0, argv[1])
    import subset_qm as qm

    whole = Translation(qm, Path(argv[2]).read_bytes())
    cut_bytes = Path(argv[3]).read_bytes()
    cut = Translation(qm, cut_bytes)
    kept = {name.encode("latin-1") for name in argv[4:]}

    faults, found, dropped = [], 0, 0
    for context, source, comment, translation in whole.all_messages():
        got = cut.lookup(context, source, comment)
        if context in kept:
            found += 1
            if got != translation:
                faults.append(f"{context!r} {source!r}: {got!r}, whole file {translation!r}")
        else:
            dropped += 1
            if got is not None:
                faults.append(f"{context!r} {source!r} is kept though its context is not")
    # The texts the program is known to show must be among them.
    for context, source in [(b"QLineEdit", b"&Copy"), (b"QPlatformTheme", b"OK"), (b"QShortcut", b"Ctrl")]:
        if not cut.lookup(context, source, b""):
            faults.append(f"{context!r} {source!r} missing")
    # Parsing the cut file from its start to its end proves no block is cut short.
    qm.read_blocks(cut_bytes)

    print(f"{found} messages kept, {dropped} left out; {len(cut_bytes)} bytes of {Path(argv[2]).stat().st_size}")
    for fault in faults[:20]:
        print("FAULT:", fault)
    return 1 if faults or found == 0 or dropped == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
