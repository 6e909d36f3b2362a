#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the part of a Qt translation (.qm) that a program asks for.

Qt's own translation of its base library holds about two thousand texts, for
file dialogs, printing, networking and databases; the program shows a
handful of them (an edit's menu, the buttons of a box, key names, what a
screen reader is told). It reads its translation where it lies in the
program, so every text it carries and never shows still costs resident
memory. This keeps the messages of the given contexts, byte for byte, with
their hash table rebuilt, and the language and plural rules as they were.

The file is a 16-byte magic number followed by blocks, each a tag byte, a
32-bit big-endian length and the data:
- 0x42 hashes: (hash, offset into the messages) pairs, sorted by hash;
- 0x69 messages: records of tagged fields ending in the tag 1;
- 0x2f contexts: an optional table to reject unknown contexts early (left
  out here: without it every lookup goes to the hashes, as Qt allows);
- 0x88 plural rules, 0x96 dependencies, 0xa7 language: copied.

Usage: subset_qm.py IN.qm OUT.qm CONTEXT...
"""

import struct
import sys

MAGIC = bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd")

TAG_HASHES = 0x42
TAG_MESSAGES = 0x69
TAG_CONTEXTS = 0x2F

# Fields of a message record.
FIELD_END = 1
FIELD_TRANSLATION = 3
FIELD_OBSOLETE = (5, 9)  # no data
FIELD_CONTEXT = 7
FIELD_SOURCE = 6
FIELD_COMMENT = 8


def read_blocks(data):
    """The blocks of a .qm file, in order, as (tag, bytes)."""
    if data[:16] != MAGIC:
        raise ValueError("not a Qt translation file")
    blocks, at = [], 16
    while at < len(data):
        if at + 5 > len(data):
            raise ValueError("truncated block header")
        tag = data[at]
        (length,) = struct.unpack(">I", data[at + 1:at + 5])
        if at + 5 + length > len(data):
            raise ValueError("truncated block")
        blocks.append((tag, data[at + 5:at + 5 + length]))
        at += 5 + length
    return blocks


def read_message(messages, at):
    """The fields of the record at `at` as {tag: [bytes...]}, and where it
    ends."""
    fields = {}
    while True:
        if at >= len(messages):
            raise ValueError("message runs past the end")
        tag = messages[at]
        at += 1
        if tag == FIELD_END:
            return fields, at
        if tag in FIELD_OBSOLETE:
            continue
        (length,) = struct.unpack(">I", messages[at:at + 4])
        at += 4
        if length == 0xFFFFFFFF:  # a null translation
            fields.setdefault(tag, []).append(None)
            continue
        fields.setdefault(tag, []).append(messages[at:at + length])
        at += length


def message_context(fields):
    return (fields.get(FIELD_CONTEXT) or [b""])[0]


def subset(data, contexts):
    """The .qm bytes that keep only the messages of `contexts` (bytes)."""
    blocks = read_blocks(data)
    found = dict(blocks)
    hashes, messages = found.get(TAG_HASHES, b""), found.get(TAG_MESSAGES, b"")
    kept_messages = bytearray()
    moved = {}  # old offset -> new offset
    kept_hashes = []
    for at in range(0, len(hashes) - len(hashes) % 8, 8):
        hash_value, offset = struct.unpack(">II", hashes[at:at + 8])
        if offset not in moved:
            fields, end = read_message(messages, offset)
            if message_context(fields) not in contexts:
                moved[offset] = None
                continue
            moved[offset] = len(kept_messages)
            kept_messages += messages[offset:end]
        if moved[offset] is not None:
            kept_hashes.append((hash_value, moved[offset]))
    kept_hashes.sort(key=lambda pair: pair[0])  # stable: equal hashes keep their order

    out = bytearray(MAGIC)
    for tag, body in blocks:
        if tag == TAG_CONTEXTS:
            continue
        if tag == TAG_HASHES:
            body = b"".join(struct.pack(">II", h, o) for h, o in kept_hashes)
        elif tag == TAG_MESSAGES:
            body = bytes(kept_messages)
        out += struct.pack(">BI", tag, len(body)) + body
    return bytes(out)


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__.rsplit("Usage: ", 1)[1])
        return 2
    source, target = argv[1], argv[2]
    contexts = {name.encode("latin-1") for name in argv[3:]}
    with open(source, "rb") as f:
        data = f.read()
    result = subset(data, contexts)
    with open(target, "wb") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
