#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole games through the accessibility bus alone, by calling the cells'
actions over it: no mouse, no keyboard, no pixels.

Run by a11y_test.sh inside a private session bus and on a virtual X screen.
Starts the bus's launcher and the real game with accessibility on; checks
the places of the column box's characters, for the text and for ranges far
past it; checks the tree (a panel that is a table of the board's cells, and
nothing beyond, no picture holders); presses New game by its action; reads the cells' names and opens
and marks them by their actions, deducing from the numbers and guessing
when stuck, until games have ended in a mine hit and, if one comes within
the time, in a win, each ending announced on the bus; then checks that a
frozen board's cells take no action and that the gauge, which reads as the
seconds left, tells its value every tenth of the way, not every second.

Usage: a11y_test.py GAME [--measure]. Exit status 1 with a FAIL line on a
failure.
"""

import os
import random
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Opening goes by Qt's press name, which screen readers look for, with the
# game's own description; marking has a name of its own.
OPEN, MARK = "Press", "Megjelölés"
OPEN_DESCRIPTION = "A mező felfedése, mint a bal egérgombbal"
MINE_HIT = "Akna! A játéknak vége."
WIN = "Minden mező felfedve. Nyertél!"
WARNING = "Vigyázat! Elaknásított terület!"
CELL = re.compile(r"^(\d+)\. sor, (\d+)\. oszlop: (.*)$")
PLAY_SECONDS = 20  # games are played for a win at most this long
GAUGE_SECONDS = 17  # the countdown is listened to this long: past one tenth of 150 ticks

game_proc = None
launcher = None
heard = []  # (time, event type, detail1, source name, source role)


def fail(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def pump(seconds=0.0):
    """Lets the bus's events in for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.005)


def wait_for(what, check, seconds=10.0):
    """Polls `check` (pumping events) until it gives a true value."""
    end = time.monotonic() + seconds
    while True:
        pump()
        try:
            found = check()
        except GLib.Error:
            found = None
        if found:
            return found
        if game_proc.poll() is not None:
            fail(f"the game ended (status {game_proc.returncode}) while waiting for {what}")
        if time.monotonic() >= end:
            fail(f"no {what} within {seconds:g} s")
        time.sleep(0.01)


def on_event(event):
    try:
        name, role = event.source.get_name(), event.source.get_role_name()
    except GLib.Error:
        name, role = "?", "?"
    heard.append((time.monotonic(), event.type, event.detail1, name, role))


def announced(text, since):
    return any(
        t >= since and kind == "object:state-changed:showing" and shown == 1 and role == "notification" and name == text
        for t, kind, shown, name, role in heard
    )


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def action_index(node, name):
    names = [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
    if name not in names:
        fail(f"{node.get_role_name()} '{node.get_name()}' has no action '{name}' (it has {names})")
    return names.index(name)


def act(node, name):
    Atspi.Action.do_action(node, action_index(node, name))


def start():
    global game_proc, launcher
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            launcher = subprocess.Popen([path, "--launch-immediately"])
            break
    else:
        fail("no at-spi-bus-launcher (package at-spi2-core)")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    game_proc = subprocess.Popen([sys.argv[1]], env=env)
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:state-changed:showing", "object:property-change:accessible-name",
                 "object:property-change:accessible-value"):
        listener.register(kind)

    def our_app():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == game_proc.pid and app.get_child_count() > 0:
                return app
        return None

    app = wait_for("game on the accessibility bus", our_app, 15)
    # Names change with the play: read them afresh every time.
    app.set_cache_mask(Atspi.Cache.NONE)
    return app, listener


class Window:
    def __init__(self, app):
        self.app = app
        self.frame = app.get_child_at_index(0)
        nodes = list(walk(self.frame))

        def one(what, test):
            found = [n for n in nodes if test(n)]
            if len(found) != 1:
                fail(f"{len(found)} {what} in the window, not 1")
            return found[0]

        self.new_game = one("New game buttons", lambda n: n.get_role_name() == "push button" and n.get_name() == "Új játék")
        # A panel that is a table to those who ask it as one (a screen
        # reader reads all of a table's row when the focus moves to another).
        self.board = one("boards", lambda n: "Table" in n.get_interfaces())
        if self.board.get_role_name() != "panel":
            fail(f"the board is a {self.board.get_role_name()}, not a panel")
        # The edits, which Tab reaches, read as spin buttons; their arrows
        # are part of them, not a second spin button each.
        def spin(name):
            return lambda n: n.get_role_name() == "spin button" and n.get_name() == name
        self.columns = one("column spin buttons", spin("Oszlopok"))
        self.rows = one("row spin buttons", spin("Sorok"))
        if self.frame.get_role_name() != "frame":
            fail(f"the window is a {self.frame.get_role_name()}, not a frame")
        self.listener_keep = None

    def gauge(self):
        found = [n for n in walk(self.frame) if n.get_role_name() == "label" and n.get_name() == "Hátralévő idő"]
        return found[0] if found else None

    def lay(self, cols, rows):
        """New game of this size, through the spin buttons' values and the
        button's action; returns the cells, row by row."""
        Atspi.Value.set_current_value(self.columns, cols)
        Atspi.Value.set_current_value(self.rows, rows)
        started = time.monotonic()
        act(self.new_game, "Press")
        name = f"Aknamező, {rows} sor × {cols} oszlop"
        wait_for(f"board named '{name}'", lambda: self.board.get_name() == name)
        wait_for(f"{rows * cols} cells", lambda: self.board.get_child_count() == rows * cols)
        cells = [self.board.get_child_at_index(i) for i in range(rows * cols)]
        wait_for("covered cells", lambda: all(c.get_name().endswith(": fedett") for c in cells))
        return cells, time.monotonic() - started


def check_text_extents(window):
    """The column box's characters each have a place in the box, an offset
    outside the text has none, and a range reaching far past the text
    covers just the text. Qt's bridge asks the box for every offset of a
    range: the time of the longest is what offsets past the text cost."""
    screen, far = Atspi.CoordType.SCREEN, 1_000_000
    edit = window.columns
    text = Atspi.Text.get_text(edit, 0, Atspi.Text.get_character_count(edit))
    if text != "10":
        fail(f"the column box reads '{text}' at the start")

    def place(rect):
        return rect.x, rect.y, rect.width, rect.height

    box = place(Atspi.Component.get_extents(edit, screen))
    first, second = (place(Atspi.Text.get_character_extents(edit, i, screen)) for i in (0, 1))
    for x, y, w, h in (first, second):
        if w <= 0 or h <= 0 or not (box[0] <= x and x + w <= box[0] + box[2]):
            fail(f"a character of '{text}' lies at {(x, y, w, h)}, not within the box at {box}")
    if second[0] < first[0] + first[2]:
        fail(f"the second character at {second} is not right of the first at {first}")
    for offset in (-1, 2, 32767, 2**31 - 1):
        if (at := place(Atspi.Text.get_character_extents(edit, offset, screen))) != (0, 0, 0, 0):
            fail(f"offset {offset}, outside '{text}', has the place {at}")
    span = place(Atspi.Text.get_range_extents(edit, 0, 2, screen))
    for end in (3, 40_000, far):
        started = time.monotonic()
        covered = place(Atspi.Text.get_range_extents(edit, 0, end, screen))
        took = time.monotonic() - started
        if covered != span:
            fail(f"the range 0 to {end} covers {covered}, not the text's {span}")
    print(f"text extents: '{text}' covers {span}, and so does the range 0 to {far}, "
          f"in {took:.2f} s ({took / far * 1e9:.0f} ns an offset)", flush=True)


def check_tree(window, cells, cols, rows):
    """The board is a table of exactly its cells; nothing else is a button
    without a name (the picture holders) or a cell beyond the board."""
    table = window.board
    if Atspi.Table.get_n_rows(table) != rows or Atspi.Table.get_n_columns(table) != cols:
        fail(f"the table is {Atspi.Table.get_n_rows(table)} x {Atspi.Table.get_n_columns(table)}, "
             f"not {rows} x {cols}")
    for i, cell in enumerate(cells):
        row, col = divmod(i, cols)
        match = CELL.match(cell.get_name())
        if cell.get_role_name() != "table cell" or not match or (int(match[1]), int(match[2])) != (row + 1, col + 1):
            fail(f"child {i} of the board is {cell.get_role_name()} '{cell.get_name()}'")
        if (Atspi.Table.get_row_at_index(table, i), Atspi.Table.get_column_at_index(table, i)) != (row, col):
            fail(f"child {i} is not at row {row}, column {col} of the table")
        if not cell.get_state_set().contains(Atspi.StateType.SHOWING):
            fail(f"'{cell.get_name()}' is in the tree but not showing")
        if i in (0, len(cells) - 1):
            if Atspi.Table.get_accessible_at(table, row, col).get_name() != cell.get_name():
                fail(f"the table's cell at {row}, {col} is not '{cell.get_name()}'")
            if (action_index(cell, OPEN), action_index(cell, MARK)) != (0, 1):
                fail(f"'{cell.get_name()}' does not offer opening first and marking second")
            # Qt's bridge answers no localised name; the description is the game's.
            described = Atspi.Action.get_action_description(cell, action_index(cell, OPEN))
            if described != OPEN_DESCRIPTION:
                fail(f"'{cell.get_name()}' describes its opening as '{described}', not '{OPEN_DESCRIPTION}'")
    everything = list(walk(window.frame))
    unnamed = [n for n in everything if n.get_role_name() == "push button" and not n.get_name()]
    if unnamed:
        fail(f"{len(unnamed)} push buttons without a name in the tree (the picture holders?)")
    table_cells = [n for n in everything if n.get_role_name() == "table cell"]
    if len(table_cells) != len(cells):
        fail(f"{len(table_cells)} cells in the window's tree for a board of {len(cells)}")


def neighbours(row, col, cols, rows):
    return [(r, c) for r in range(max(row - 1, 0), min(row + 2, rows))
            for c in range(max(col - 1, 0), min(col + 2, cols)) if (r, c) != (row, col)]


def read_board(cells, cols):
    """What each cell shows: 'covered', 'marked', 'mine', 'wrong', or its
    number (0 for an empty opened cell)."""
    seen = {}
    for i, cell in enumerate(cells):
        shows = CELL.match(cell.get_name())[3]
        if shows == "fedett":
            seen[divmod(i, cols)] = "covered"
        elif shows == "megjelölt":
            seen[divmod(i, cols)] = "marked"
        elif shows == "akna":
            seen[divmod(i, cols)] = "mine"
        elif shows == "téves jelölés":
            seen[divmod(i, cols)] = "wrong"
        elif shows == "felfedett, üres":
            seen[divmod(i, cols)] = 0
        elif shows.startswith("felfedett, "):
            seen[divmod(i, cols)] = int(shows.split(", ")[1])
        else:
            fail(f"a cell reads '{cell.get_name()}'")
    return seen


def close_win_box(app):
    """The win's message box: its OK button pressed by its action."""
    def box_button():
        for node in walk(app):
            if node.get_role_name() in ("dialog", "alert") and "Gratulálok!" in " ".join(n.get_name() for n in walk(node)):
                buttons = [n for n in walk(node) if n.get_role_name() == "push button"]
                return buttons[0] if buttons else None
        return None

    act(wait_for("the win's message box", box_button), "Press")
    wait_for("the message box to close", lambda: box_button() is None)


def play(window, cells, cols, rows, rng, blind=False):
    """One game, to its end; returns 'win' or 'mine', and the time it took."""
    since = time.monotonic()
    marks = 0
    while True:
        seen = read_board(cells, cols)
        if "mine" in seen.values():
            wait_for(f"announcement '{MINE_HIT}'", lambda: announced(MINE_HIT, since))
            return "mine", marks
        if announced(WIN, since):
            return "win", marks
        opens, mines = set(), set()
        if not blind:
            for (row, col), what in seen.items():
                if not isinstance(what, int) or what == 0:
                    continue
                around = neighbours(row, col, cols, rows)
                covered = [p for p in around if seen[p] == "covered"]
                marked = [p for p in around if seen[p] == "marked"]
                if covered and what == len(marked):
                    opens.update(covered)
                elif covered and what == len(marked) + len(covered):
                    mines.update(covered)
        for row, col in sorted(mines):
            act(cells[row * cols + col], MARK)
            marks += 1
            wait_for("a marker", lambda: cells[row * cols + col].get_name().endswith(": megjelölt"))
        if not opens and not mines:
            opens = {guess(seen, cols, rows, rng, blind)}
        for row, col in sorted(opens):
            cell = cells[row * cols + col]
            act(cell, OPEN)
            wait_for(f"'{cell.get_name()}' to open", lambda: not cell.get_name().endswith(": fedett"))
            if announced(WIN, since):
                return "win", marks
            if cell.get_name().endswith(": akna"):
                break


def guess(seen, cols, rows, rng, blind):
    """The covered cell least likely to hide a mine, as far as each number
    around it tells (one in five where none does), or any when blind."""
    covered = [p for p, what in seen.items() if what == "covered"]
    if not covered:
        fail("no covered cell left, and neither a win nor a mine hit announced")
    if blind:
        return rng.choice(covered)
    risk = {p: 0.2 for p in covered}
    for (row, col), what in seen.items():
        if not isinstance(what, int) or what == 0:
            continue
        around = neighbours(row, col, cols, rows)
        unknown = [p for p in around if seen[p] == "covered"]
        left = what - sum(1 for p in around if seen[p] == "marked")
        for p in unknown:
            risk[p] = max(risk[p], left / len(unknown)) if risk[p] != 0.2 else left / len(unknown)
    lowest = min(risk.values())
    return rng.choice([p for p in covered if risk[p] == lowest])


def check_frozen(cells, ending):
    """A frozen board's cells take neither action."""
    before = [c.get_name() for c in cells]
    covered = [i for i, name in enumerate(before) if name.endswith((": fedett", ": megjelölt"))]
    if not covered:
        return 0
    tried = covered[:3] + covered[-2:]
    for i in tried:
        act(cells[i], MARK)
        act(cells[i], OPEN)
    # An answer from the game comes after the actions it was asked for.
    pump(0.2)
    after = [c.get_name() for c in cells]
    if after != before:
        changed = [f"'{b}' -> '{a}'" for b, a in zip(before, after) if a != b]
        fail(f"after the {ending}, actions changed the frozen board: {', '.join(changed[:3])}")
    return len(tried)


def check_gauge(window, cols, rows, rng):
    """While the countdown runs, the gauge tells its value every tenth of
    the way (15 of the 150 ticks of a 5 x 10 board), not every tick."""
    for _ in range(30):
        cells, _ = window.lay(cols, rows)
        since = time.monotonic()
        row, col = guess(read_board(cells, cols), cols, rows, rng, False)
        cell = cells[row * cols + col]
        act(cell, OPEN)
        wait_for("the cell to open", lambda: not cell.get_name().endswith(": fedett"))
        if announced(WIN, since):
            close_win_box(window.app)
        elif not cell.get_name().endswith(": akna"):
            break
    else:
        fail("no game in 30 got past its first opening")
    gauge = window.gauge()
    if gauge is None:
        fail("no label 'Hátralévő idő' in the window while the countdown runs")
    start_value = Atspi.Value.get_current_value(gauge)
    mark = len(heard)
    pump(GAUGE_SECONDS)
    ticks = int(start_value - Atspi.Value.get_current_value(gauge))
    events = sum(1 for e in heard[mark:] if e[1].endswith("accessible-value") and e[3] == "Hátralévő idő")
    print(f"gauge: {events} value events over {ticks} ticks of the countdown", flush=True)
    if ticks < 2:
        fail(f"the countdown ran {ticks} ticks in {GAUGE_SECONDS} s")
    if events > ticks // 10 + 1:
        fail(f"the gauge sent {events} value events over {ticks} ticks")


def measure(window):
    """Times New game on 35 x 25 and a flood fill, with the events they send."""
    Atspi.Value.set_current_value(window.columns, 35)
    Atspi.Value.set_current_value(window.rows, 25)
    began = time.monotonic()
    act(window.new_game, "Press")
    wait_for("the 35 x 25 board", lambda: window.board.get_name() == "Aknamező, 25 sor × 35 oszlop")
    print(f"measure: New game 35 x 25 until the board reads its new name: "
          f"{(time.monotonic() - began) * 1000:.0f} ms", flush=True)
    start_at = len(heard)
    cells, took = window.lay(35, 25)
    names = sum(1 for e in heard[start_at:] if e[1].endswith("accessible-name"))
    print(f"measure: New game 35 x 25 again, until its 875 cells, read one by one, read covered: "
          f"{took * 1000:.0f} ms; {names} name events", flush=True)
    rng = random.Random(1)
    for _ in range(20):
        seen = read_board(cells, 35)
        covered = [p for p, what in seen.items() if what == "covered"]
        row, col = rng.choice(covered)
        mark = len(heard)
        began = time.monotonic()
        act(cells[row * 35 + col], OPEN)
        wait_for("the cell to open", lambda: not cells[row * 35 + col].get_name().endswith(": fedett"))
        readable = time.monotonic() - began
        pump(1.0)
        events = [e for e in heard[mark:] if e[1].endswith("accessible-name")]
        last = (events[-1][0] - began) if events else readable
        opened = sum(1 for what in read_board(cells, 35).values() if what != "covered") - \
            sum(1 for what in seen.values() if what != "covered")
        if "mine" in read_board(cells, 35).values():
            cells, _ = window.lay(35, 25)
            continue
        if opened >= 30:
            print(f"measure: flood fill of {opened} cells: the cell readable after {readable * 1000:.0f} ms, "
                  f"last of {len(events)} name events after {last * 1000:.0f} ms", flush=True)
            return
    print("measure: no flood fill of 30 cells or more in 20 tries", flush=True)


def main():
    app, listener = start()
    window = Window(app)
    window.listener_keep = listener
    check_text_extents(window)
    if window.board.get_name() != WARNING or window.board.get_child_count() != 0:
        fail(f"before the first game the board reads '{window.board.get_name()}' "
             f"with {window.board.get_child_count()} children")

    # A bigger board first, then a smaller one: what the first left on the
    # panel must not be in the tree.
    cells, _ = window.lay(10, 15)
    check_tree(window, cells, 10, 15)
    cols, rows = 5, 10
    cells, _ = window.lay(cols, rows)
    check_tree(window, cells, cols, rows)
    print(f"tree: a {rows} x {cols} table of {len(cells)} cells, after a 15 x 10 board; no holders", flush=True)

    rng = random.Random(int(os.environ.get("DURGONDA_A11Y_SEED", "0")) or None)
    endings = {"win": 0, "mine": 0}
    marks = frozen_tries = 0
    play_until = time.monotonic() + PLAY_SECONDS
    games = 0
    while True:
        blind = time.monotonic() >= play_until
        ending, game_marks = play(window, cells, cols, rows, rng, blind)
        games += 1
        endings[ending] += 1
        marks += game_marks
        if ending == "win":
            close_win_box(app)
        frozen_tries += check_frozen(cells, "mine hit" if ending == "mine" else "win")
        if endings["mine"] and (endings["win"] or blind):
            break
        cells, _ = window.lay(cols, rows)

    print(f"played {games} games: {endings['win']} won, {endings['mine']} mine hits, each announced; "
          f"{marks} markers set by action; {frozen_tries} cells of frozen boards took no action", flush=True)
    if not endings["win"]:
        print(f"note: no win within {PLAY_SECONDS} s of play; the win's announcement was not seen this time",
              flush=True)
    check_gauge(window, cols, rows, rng)

    if "--measure" in sys.argv[2:]:
        measure(window)


if __name__ == "__main__":
    try:
        main()
    finally:
        # The launcher ends the accessibility bus it started when it is
        # asked to end, not when it is killed.
        for proc in (game_proc, launcher):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
