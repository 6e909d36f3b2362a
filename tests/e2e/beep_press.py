#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses New game through the accessibility bus, as a player without a
pointer or keyboard seat can, and waits until the new board is laid out.

Run by beep_test.sh on a session bus of its own, with the game started there
with accessibility on. The bus's helpers are those of a11y_test.py.

Usage: beep_press.py GAME_PID COLUMNS... For each number of columns in turn:
sets the column box to it, presses New game and waits until the board of
that size is named. Exit status 1 with a FAIL line when the game is not on
the bus, or a board does not come.
"""

import os
import sys

# a11y_test.py lies beside this script; no bytecode is left beside it in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_test  # noqa: E402
from a11y_test import Atspi, act, walk, wait_for  # noqa: E402

SECONDS = 15


class Running:
    """The game that beep_test.sh started, as wait_for watches it."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if not os.path.exists(f"/proc/{self.pid}"):
            self.returncode = "unknown"
        return self.returncode


def main():
    pid = int(sys.argv[1])
    a11y_test.game_proc = Running(pid)

    def game():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                return app
        return None

    app = wait_for("game on the accessibility bus", game, SECONDS)
    # Names change with the play: read them afresh every time.
    app.set_cache_mask(Atspi.Cache.NONE)

    def find(role, name=None):
        return next((n for n in walk(app) if n.get_role_name() == role and (name is None or n.get_name() == name)),
                    None)

    def board():
        """The panel that is a table of the cells."""
        return next((n for n in walk(app) if "Table" in n.get_interfaces()), None)

    button = wait_for("New game button", lambda: find("push button", "Új játék"), SECONDS)
    columns = wait_for("column box", lambda: find("spin button", "Oszlopok"), SECONDS)
    rows = wait_for("row box", lambda: find("spin button", "Sorok"), SECONDS)
    for cols in map(int, sys.argv[2:]):
        Atspi.Value.set_current_value(columns, cols)
        act(button, "Press")
        # The board is named after its size once New game has laid it out.
        name = f"Aknamező, {int(Atspi.Value.get_current_value(rows))} sor × {cols} oszlop"
        wait_for(f"board named '{name}'", lambda: (board() or button).get_name() == name, SECONDS)
        print(f"laid out: {name}", flush=True)


if __name__ == "__main__":
    main()
