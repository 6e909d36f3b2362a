#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The column box's characters and their places, asked over the
accessibility bus as a screen reader asks: each character of the text has a
place in the box, an offset outside it has none, and a range that reaches
far past the text covers just the text. Qt's bridge asks the box for every
offset of a range, so the figure printed for the longest range is what one
offset past the text costs the game.

Usage: text_extents_test.py GAME, inside a private session bus and on a
virtual X screen (text_extents_test.sh). Exit status 1 with a FAIL line on
a failure.
"""

import os
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SCREEN = Atspi.CoordType.SCREEN
FAR = 10_000_000  # offsets in the longest range asked for
NOWHERE = (0, 0, 0, 0)


def fail(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def column_box(game):
    """The column box on the bus, once the game's window is there."""
    end = time.monotonic() + 20
    while time.monotonic() < end:
        if game.poll() is not None:
            fail(f"the game ended with status {game.returncode}")
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None or app.get_process_id() != game.pid:
                continue
            try:
                for node in walk(app):
                    if node.get_role_name() == "spin button" and node.get_name() == "Oszlopok":
                        return node
            except GLib.Error:
                pass
        time.sleep(0.1)
    fail("no spin button 'Oszlopok' on the bus in 20 s")


def box(rect):
    return rect.x, rect.y, rect.width, rect.height


def main():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            break
    else:
        fail("no at-spi-bus-launcher (package at-spi2-core)")
    # Its own process group, so that the bus it starts ends with it.
    launcher = subprocess.Popen([path, "--launch-immediately"], start_new_session=True)
    game = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    try:
        Atspi.init()
        # The longest range may take a while on a busy machine.
        Atspi.set_timeout(60_000, 60_000)
        edit = column_box(game)
        count = Atspi.Text.get_character_count(edit)
        text = Atspi.Text.get_text(edit, 0, count)
        if text != "10":
            fail(f"the column box reads '{text}' at the start")
        places = [box(Atspi.Text.get_character_extents(edit, i, SCREEN)) for i in range(count)]
        whole = box(Atspi.Component.get_extents(edit, SCREEN))
        for i, (x, y, w, h) in enumerate(places):
            if w <= 0 or h <= 0 or not (whole[0] <= x and x + w <= whole[0] + whole[2]):
                fail(f"character {i} of '{text}' lies at {places[i]}, not within the box at {whole}")
        if places[1][0] < places[0][0] + places[0][2]:
            fail(f"the second character at {places[1]} is not right of the first at {places[0]}")
        for offset in (-1, count, 32767, 2**31 - 1):
            if (place := box(Atspi.Text.get_character_extents(edit, offset, SCREEN))) != NOWHERE:
                fail(f"offset {offset}, outside '{text}', has the place {place}")
        span = box(Atspi.Text.get_range_extents(edit, 0, count, SCREEN))
        for end in (count + 1, 40_000, FAR):
            started = time.monotonic()
            far = box(Atspi.Text.get_range_extents(edit, 0, end, SCREEN))
            took = time.monotonic() - started
            if far != span:
                fail(f"the range 0 to {end} covers {far}, not the text's {span}")
        print(f"the text '{text}' covers {span}; the range 0 to {FAR} the same, "
              f"in {took:.2f} s ({took / FAR * 1e9:.0f} ns an offset)")
        if Atspi.Text.get_text(edit, 0, count) != text:
            fail("the game does not answer after the longest range")
    finally:
        game.kill()
        game.wait()
        os.killpg(launcher.pid, signal.SIGTERM)
        launcher.wait()


if __name__ == "__main__":
    main()
