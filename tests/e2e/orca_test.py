#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game played with the Orca screen reader's own keys, as a blind player
plays it, and what Orca spoke read back from its debug log.

Run by orca_test.sh, which gives Orca and the game a private virtual X
screen, window manager and session bus. Two modes:

  orca_test.py orca ORCA-ARGS...
      runs Orca itself, in this process, with two changes for the test:
      every line of its debug log is flushed as it is written (Orca leaves
      it to the file's buffer, so a reader would hear it late), and it
      starts even if another Orca runs under the same user elsewhere on the
      machine (it looks for one by process name alone, and this one has its
      own screen and buses).

  orca_test.py play LOG ORCA-PID GAME-PID SECONDS
      plays through X key presses (xdotool) to the focused window and
      checks what Orca spoke, from LOG: the window and its first control at
      the start; the Tab cycle; New game (Return); in flat review, the
      board's lines, each cell named by its row and column; a marking
      (flat review's right click) and then the cell read as marked; cells
      opened (flat review's left click) until one has shown a number and
      one was a mine, whose hit Orca announces. Gives up after SECONDS.

Exit status 1 with a FAIL line on a failure.
"""

import os
import re
import runpy
import subprocess
import sys
import time

MINE_HIT = "Akna! A játéknak vége."
NEW_GAME_BUTTON = "Új játék push button"
# A board's line in flat review: its cells one after the other.
CELL = re.compile(r"(\d+)\. sor, (\d+)\. oszlop: (.*?)(?= \d+\. sor, \d+\. oszlop: |$)")
# Orca announces a notification by its role and text.
NOTICE = "^notification "
GAUGE = re.compile(r"^\d+ percent\.$")
SPEECH = re.compile(r"^[\d:.]+ - SPEECH OUTPUT: '(.*?)' ?(?:\{|\[\{)")
# A key's release as Orca logs it: the event, its key's name, and the end of
# its handling.
RELEASE = "KEYBOARD_EVENT:  type=ATSPI_KEY_RELEASED_EVENT"
KEY_NAME = re.compile(r"^\s+keyval_name=\((.+)\)$")
RELEASED = re.compile(r"^\^\^\^\^\^ PROCESS ATSPI_KEY_RELEASED_EVENT: ")
ROWS, COLS = 10, 10  # the board of a new game at the start

deadline = 0.0
pids = {}
log = None


def fail(message):
    print(f"FAIL: {message}", flush=True)
    if log is not None:
        print("--- the last of what Orca spoke:", flush=True)
        for text in log.spoken()[-25:]:
            print(f"  '{text}'", flush=True)
    sys.exit(1)


class Log:
    """What Orca has logged so far: its speech and the keys it has handled,
    in order, read from the growing debug log."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = ""
        self.heard = []  # ("speech", text) or ("released", key name)
        self.releasing = None  # the key whose release is being logged

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as file:
                file.seek(self.offset)
                data = file.read()
                self.offset = file.tell()
        except OSError as error:
            fail(f"cannot read Orca's log: {error}")
        lines = (self.rest + data).split("\n")
        self.rest = lines.pop()
        for line in lines:
            if match := SPEECH.match(line):
                self.heard.append(("speech", match[1]))
            elif line.startswith(RELEASE):
                self.releasing = ""
            elif self.releasing == "" and (match := KEY_NAME.match(line)):
                self.releasing = match[1]
            elif self.releasing and RELEASED.match(line):
                self.heard.append(("released", self.releasing))
                self.releasing = None

    def mark(self):
        self.read()
        return len(self.heard)

    def spoken(self, since=0):
        return [text for kind, text in self.heard[since:] if kind == "speech"]

    def wait(self, what, found, seconds):
        """Reads on until `found()` gives a true value, and returns it."""
        end = min(time.monotonic() + seconds, deadline)
        while True:
            self.read()
            result = found()
            if result:
                return result
            for name, pid in pids.items():
                if not alive(pid):
                    fail(f"{name} ended while waiting for {what}")
            if time.monotonic() >= end:
                if time.monotonic() >= deadline:
                    fail(f"out of time while waiting for {what}")
                fail(f"no {what} within {seconds:g} s")
            time.sleep(0.02)

    def expect(self, pattern, since, seconds=10.0, what=None):
        """The first text spoken since `since` that matches `pattern`."""
        regex = re.compile(pattern)

        def found():
            return next((text for text in self.spoken(since) if regex.search(text)), None)

        return self.wait(what or f"speech matching '{pattern}'", found, seconds)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A child that has ended but not been waited for is a zombie: ended.
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def said(spoken):
    """What was spoken, less what the game announces by itself: the
    countdown's gauge telling its value, and the notifications."""
    return [text for text in spoken if not GAUGE.match(text) and not re.match(NOTICE, text)]


def settle(quiet=0.2, seconds=5.0):
    """Waits until Orca has written nothing for `quiet` seconds (at most
    `seconds`). A key pressed while Orca is busy is not answered in time
    for the game, which then takes it itself as well."""
    end = time.monotonic() + seconds
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        now = os.path.getsize(log.path)
        if now != size:
            size, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
        time.sleep(0.02)


def key(name, until=None, seconds=10.0):
    """Presses `name` (xdotool's key syntax, e.g. Insert+KP_Home) as the
    player does, once Orca is idle, and returns what Orca spoke by the time
    `until(spoken)` holds, or by default once Orca has logged the key's
    release. A key whose handling speaks is waited for by its speech: Orca
    may speak after the release (it reads the window between), and a
    release that comes while the game is busy may never reach it."""
    settle()
    since = log.mark()
    result = subprocess.run(["xdotool", "key", name], capture_output=True, text=True, timeout=10)
    if result.returncode != 0:
        fail(f"xdotool key {name}: {result.stderr.strip()}")
    last = name.split("+")[-1]

    def handled():
        if until is not None:
            return until(log.spoken(since))
        return any(kind == "released" and text == last for kind, text in log.heard[since:])

    log.wait(f"Orca to handle the key {name}", handled, seconds)
    return log.spoken(since)


def read_key(name):
    """A flat review key that reads something: what it read."""
    spoken = said(key(name, lambda spoken: said(spoken)))
    if len(spoken) != 1:
        fail(f"{name} in flat review said {spoken}")
    return spoken[0]


# Flat review: Orca's view of the window's showing objects as lines of words.

in_review = False


def review_afresh():
    """Enters flat review anew: Orca takes its view of the window when flat
    review starts, so a cell that changed is read as it now is."""
    global in_review
    if in_review:
        key("KP_Subtract", lambda spoken: "Leaving flat review." in spoken)
    entering = "Entering flat review."
    # Entering speaks the word it starts at, once it has read the window.
    key("KP_Subtract", lambda spoken: entering in spoken and said(spoken)[-1] != entering, 30)
    in_review = True


def board_line(text, row):
    """The cells of `row` if `text` is a line that holds the board's cells,
    which must then be that row's, after what other controls share the line
    to the left; None for a line of other controls alone."""
    first = CELL.search(text)
    if first is None:
        return None
    board = text[first.start():]
    cells = [(int(m[1]), int(m[2]), m[3]) for m in CELL.finditer(board)]
    if [(r, c) for r, c, _ in cells] != [(row, c) for c in range(1, COLS + 1)] or CELL.sub("", board).strip():
        fail(f"the line where row {row} of the board was due reads '{text}'")
    return [shows for _, _, shows in cells]


def next_row(row):
    """Down by lines (KP_Page_Up), past the lines of the controls beside
    the board, to the board's `row`; returns the line and what its cells
    show."""
    for _ in range(8):
        text = read_key("KP_Page_Up")
        cells = board_line(text, row)
        if cells is not None:
            return text, cells
    fail(f"flat review found no line of row {row} of the board")


def to_row(row):
    """From the top of the window (Orca+KP_Home) to the board's `row`."""
    read_key("Insert+KP_Home")
    for r in range(1, row):
        next_row(r)
    return next_row(row)


def survey():
    """Flat review afresh, and every cell as it reads, line by line:
    {(row, col): shows}."""
    review_afresh()
    board = {}
    for row in range(1, ROWS + 1):
        _, cells = to_row(1) if row == 1 else next_row(row)
        board.update({(row, col): shows for col, shows in enumerate(cells, 1)})
    return board


def to_cell(row, col):
    """Flat review's place moved into the cell: to its line, then word by
    word (KP_Right) until the words of its name."""
    text, _ = to_row(row)
    words = [text.split(" ")[0] + " "]  # a line starts at its first word
    want = [f"{row}. ", "sor, ", f"{col}. "]
    for _ in range(8 * COLS):
        if words[-3:] == want:
            return
        words.append(read_key("KP_Right"))
    fail(f"no words '{''.join(want)}' on row {row}: heard {words}")


def click(row, col, button):
    """Flat review's click on the cell (KP_Divide left, KP_Multiply right),
    from a view of the window taken since it last changed (survey)."""
    to_cell(row, col)
    # The key is spoken (key echo) as Orca takes it, and then it clicks.
    name, echo = {"left": ("KP_Divide", "slash "), "right": ("KP_Multiply", "star ")}[button]
    key(name, lambda spoken: echo in spoken)


def neighbours(cell):
    row, col = cell
    return [(r, c) for r in range(row - 1, row + 2) for c in range(col - 1, col + 2)
            if (r, c) != cell and 1 <= r <= ROWS and 1 <= c <= COLS]


def choose(board, mine_wanted):
    """The covered cell to open next: the first in reading order; once a
    mine is wanted, one that must be a mine (a number with as many covered
    or marked cells around it), else one beside a number."""
    covered = [cell for cell, shows in sorted(board.items()) if shows == "fedett"]
    if not covered:
        fail("no covered cell left to open")
    if not mine_wanted:
        return covered[0]
    numbers = {cell: int(shows[-1]) for cell, shows in board.items() if re.fullmatch(r"felfedett, [1-8]", shows)}
    for cell, number in sorted(numbers.items()):
        around = [n for n in neighbours(cell) if board[n] in ("fedett", "megjelölt")]
        if len(around) == number:
            sure = [n for n in around if board[n] == "fedett"]
            if sure:
                return sure[0]
    beside = [cell for cell in covered if any(n in numbers for n in neighbours(cell))]
    return (beside or covered)[0]


def new_game():
    """Return, and the board read until every cell of it is covered (after
    a mine hit, the board takes input again once its mines are shown)."""
    for _ in range(5):
        since = log.mark()
        key("Return")
        board = survey()
        if all(shows == "fedett" for shows in board.values()):
            show("New game", said(log.spoken(since))[:4])
            return board
        time.sleep(1)
    fail(f"after Return the board reads {board}")


def show(what, texts):
    print(f"{time.monotonic() - started:5.1f} s {what}: " + " | ".join(f"'{t}'" for t in texts), flush=True)


def play(path, seconds):
    global log, deadline, started
    started = time.monotonic()
    deadline = started + seconds
    log = Log(path)

    # The window comes up: Orca says its title, its panel and the focused
    # control.
    log.expect(re.escape(NEW_GAME_BUTTON), 0, 30, "the New game button spoken at the start")
    start = log.spoken()
    if "Durgonda." not in start:
        fail(f"the window's title was not spoken at the start: {start}")
    show("start", start[start.index("Durgonda."):])

    # The Tab cycle: the column box, the row box, the Mező check box and
    # round to New game.
    for name in ("Oszlopok", "Sorok", "Mező check box", NEW_GAME_BUTTON):
        since = log.mark()
        key("Tab")
        log.expect(rf"^{re.escape(name)}\b", since, 10, f"'{name}' after Tab")
        show("Tab", log.spoken(since))

    # New game by Return; the board is read by flat review.
    board = new_game()

    # A marking: flat review's right click, and the cell reads as marked.
    marked = (1, 1)
    click(*marked, "right")
    board = survey()
    if board[marked] != "megjelölt":
        fail(f"after a right click in flat review the cell {marked} reads '{board[marked]}', not 'megjelölt'")
    print(f"marking: flat review reads row {marked[0]}, column {marked[1]}: '{board[marked]}'", flush=True)

    # Openings until one has shown a number and a mine was hit.
    number = mine = None
    games = 1
    while number is None or mine is None:
        cell = choose(board, mine_wanted=number is not None)
        since = log.mark()
        click(*cell, "left")
        after = survey()
        shows = after[cell]
        if shows == "fedett":
            fail(f"flat review's left click left the cell {cell} covered")
        opened = [c for c in after if board[c] == "fedett" and after[c].startswith("felfedett")]
        if shows == "akna":
            notice = log.expect(NOTICE + re.escape(MINE_HIT), since, 10, "the mine hit's notice")
            mine = mine or (cell, notice)
            print(f"{time.monotonic() - started:5.1f} s mine hit at {cell}: Orca said '{notice}'", flush=True)
        elif shows.startswith("felfedett, "):
            if any(re.match(NOTICE, text) for text in log.spoken(since)):
                fail(f"the mine hit was announced, but the cell {cell} reads '{shows}'")
            if re.fullmatch(r"felfedett, [1-8]", shows) and number is None:
                number = (cell, shows)
            print(f"{time.monotonic() - started:5.1f} s opened {cell}: '{shows}', {len(opened)} cells opened", flush=True)
        else:
            fail(f"after flat review's left click the cell {cell} reads '{shows}'")
        board = after
        if shows == "akna" and (number is None or mine is None):
            if games == 8:
                fail(f"no number shown in {games} games")
            games += 1
            board = new_game()
    print(f"a number: {number[0]} reads '{number[1]}'; a mine: {mine[0]}, '{mine[1]}'", flush=True)
    print(f"PASS ({games} games)", flush=True)


def run_orca(args):
    from orca import debug

    launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
    main = launcher["main"]
    main.__globals__["otherOrcas"] = lambda: []
    println = debug.println

    def println_flushed(level, text="", timestamp=False):
        println(level, text, timestamp)
        if debug.debugFile:
            debug.debugFile.flush()

    debug.println = println_flushed
    sys.argv = ["orca"] + args
    sys.exit(main())


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "orca":
        run_orca(sys.argv[2:])
    if len(sys.argv) == 6 and sys.argv[1] == "play":
        pids["Orca"], pids["the game"] = int(sys.argv[3]), int(sys.argv[4])
        play(sys.argv[2], float(sys.argv[5]))
        return
    print(__doc__, file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    main()
