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
TIME_UP = "Lejárt az idő! A játéknak vége."
NEW_GAME_BUTTON = "Új játék push button"
NEW_GAME = "[push button | Új játék]"  # as Orca's log names the object
ROWS, COLS = 10, 10  # the board of a new game at the start
# A board's cells one after the other, as a line of flat review reads them.
CELL = re.compile(r"(\d+)\. sor, (\d+)\. oszlop: (.*?)(?= \d+\. sor, \d+\. oszlop: |$)")
# Orca announces a notification by its role and text.
NOTICE = "^notification "
# The countdown's gauge tells its value every tenth of the way.
GAUGE = re.compile(r"^\d+ percent\.$")

# What the log says: an utterance; a key's release (the event, its key's
# name, the end of its handling); the focus moving.
SPEECH = re.compile(r"^[\d:.]+ - SPEECH OUTPUT: '(.*?)' ?(?:\{|\[\{)")
RELEASE = "KEYBOARD_EVENT:  type=ATSPI_KEY_RELEASED_EVENT"
KEY_NAME = re.compile(r"^\s+keyval_name=\((.+)\)$")
RELEASED = re.compile(r"^\^\^\^\^\^ PROCESS ATSPI_KEY_RELEASED_EVENT: ")
FOCUS = re.compile(r"^[\d:.]+ - ORCA: Changing locusOfFocus from .* to (.*)\. Notify: ")
MOUSE = re.compile(r"^[\d:.]+ - EVENT SYNTHESIZER: Generating (\w+) mouse event at (\d+),(\d+)$")

deadline = 0.0
started = 0.0
pids = {}
log = None


def fail(message):
    print(f"FAIL: {message}", flush=True)
    if log is not None:
        print("--- the last of what Orca spoke:", flush=True)
        for text in log.spoken()[-25:]:
            print(f"  '{text}'", flush=True)
    sys.exit(1)


def note(message):
    print(f"{time.monotonic() - started:5.1f} s {message}", flush=True)


class Log:
    """What Orca has logged so far, in order, read from its growing debug
    log: ("speech", text), ("released", key name), ("focus", object),
    ("mouse", (event, x, y)) for a mouse event Orca makes."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = ""
        self.heard = []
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
            elif match := FOCUS.match(line):
                self.heard.append(("focus", match[1]))
            elif match := MOUSE.match(line):
                self.heard.append(("mouse", (match[1], int(match[2]), int(match[3]))))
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

    def focus(self, since):
        return [text for kind, text in self.heard[since:] if kind == "focus"]

    def mouse(self, since):
        return [event for kind, event in self.heard[since:] if kind == "mouse"]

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
                fail(f"waited {seconds:g} s in vain for {what}")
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


def settle(quiet=0.15, seconds=5.0):
    """Waits until Orca has written nothing for `quiet` seconds (at most
    `seconds`): a key is pressed while Orca is idle."""
    end = time.monotonic() + seconds
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        now = os.path.getsize(log.path)
        if now != size:
            size, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
        time.sleep(0.02)


class Disturbed(Exception):
    """The focus moved while Orca's own keys were being pressed.

    The game sends each key to Orca first (through the accessibility bus)
    and waits a tenth of a second for it to say whether it takes the key;
    on a busy machine the answer can come late, and then the game takes the
    key as well. Orca's arrow keys (the number pad's, without Num Lock)
    then move the focus from the New game button, which ends flat review."""


watch = None  # since when a focus change is a disturbance


def check_focus():
    if watch is not None:
        log.read()
        moved = log.focus(watch)
        if moved:
            raise Disturbed(f"the focus moved to {moved[-1]}")


def key(name, until=None, seconds=10.0):
    """Presses `name` (xdotool's key syntax, e.g. Insert+KP_Home) as the
    player does, once Orca is idle, and returns what Orca spoke by the time
    `until(spoken)` holds, or by default once Orca has logged the key's
    release. A key whose handling speaks is waited for by its speech: Orca
    may speak after the release (it reads the window between), and a
    release that comes while the game is busy may never reach it."""
    settle()
    check_focus()
    since = log.mark()
    result = subprocess.run(["xdotool", "key", name], capture_output=True, text=True, timeout=10)
    if result.returncode != 0:
        fail(f"xdotool key {name}: {result.stderr.strip()}")
    last = name.split("+")[-1]

    def handled():
        if watch is not None and log.focus(watch):
            return True
        if until is not None:
            return until(log.spoken(since))
        return any(kind == "released" and text == last for kind, text in log.heard[since:])

    log.wait(f"Orca to handle the key {name}", handled, seconds)
    check_focus()
    return log.spoken(since)


def read_key(name):
    """A flat review key that reads something: what it read."""
    spoken = said(key(name, lambda spoken: said(spoken)))
    if len(spoken) != 1:
        fail(f"{name} in flat review said {spoken}")
    return spoken[0]


def steadily(what, action):
    """Does `action`, a run of Orca's own keys, again from the New game
    button if the focus moved meanwhile (see Disturbed)."""
    global watch
    for _ in range(4):
        watch = log.mark()
        try:
            result = action()
            settle()
            check_focus()
            return result
        except Disturbed as why:
            reason = why
            note(f"{what}: {why}; again")
            watch = None
            back_to_new_game()
        finally:
            watch = None
    fail(f"{what} did not go undisturbed in 4 tries; the last time {reason}")


def back_to_new_game():
    """Tab until the focus is on the New game button (which ends flat
    review, as every focus change does)."""
    global in_review
    for _ in range(6):
        since = log.mark()
        key("Tab")
        focus = log.wait("the focus to move on Tab", lambda: log.focus(since), 10)
        if focus[-1] == NEW_GAME:
            log.expect(re.escape(NEW_GAME_BUTTON), since, 10)
            in_review = False
            return
    fail("Tab does not bring the focus back to the New game button")


# Flat review: Orca's view of the window's showing objects as lines of words.

in_review = False
viewed = False  # flat review's view was taken since the last click


def review_afresh():
    """Enters flat review anew: Orca takes its view of the window when flat
    review starts, so a cell that changed is read as it now is."""
    global in_review
    if in_review:
        key("KP_Subtract", lambda spoken: "Leaving flat review." in spoken)
        in_review = False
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
    def read():
        global viewed
        review_afresh()
        board = {}
        for row in range(1, ROWS + 1):
            _, cells = to_row(1) if row == 1 else next_row(row)
            board.update({(row, col): shows for col, shows in enumerate(cells, 1)})
        viewed = True
        return board

    return steadily("reading the board", read)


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


def pointer():
    result = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True, timeout=10)
    where = dict(line.split("=", 1) for line in result.stdout.split())
    return int(where.get("X", -1)), int(where.get("Y", -1))


def click(cell, button):
    """Flat review's click on the cell: KP_Divide left, KP_Multiply right.

    The pointer is first routed to the place (Orca+KP_Divide) and waited
    for. Orca makes a click by moving the pointer there and pressing, and
    takes a pointer that has not moved yet when it looks for a failure, and
    clicks once more another way: on a busy machine, a second right click
    that takes the marker off again."""
    def reach():
        global viewed
        # Flat review's view of the window, unless it was taken since the
        # last click (survey) and is still on.
        if not (viewed and in_review):
            review_afresh()
        viewed = False
        to_cell(*cell)
        since = log.mark()
        key("Insert+KP_Divide", lambda spoken: log.mouse(since))
        _, x, y = log.mouse(since)[0]
        end = time.monotonic() + 10
        while pointer() != (x, y):
            if time.monotonic() > end:
                fail(f"Orca+KP_Divide did not bring the pointer to {x}, {y} (it is at {pointer()})")
            time.sleep(0.05)
        return x, y

    place = steadily(f"flat review's way to {cell}", reach)
    # The key is spoken (key echo) as Orca takes it, and then it clicks. A
    # click is not given twice, so this key is not in the steady run: it
    # moves no focus if the game takes it too.
    name, echo, event = {"left": ("KP_Divide", "slash ", "b1c"), "right": ("KP_Multiply", "star ", "b3c")}[button]
    since = log.mark()
    key(name, lambda spoken: echo in spoken and log.mouse(since))
    settle()
    clicks = log.mouse(since)
    if clicks != [(event, *place)]:
        fail(f"Orca's {button} click at {place} made the mouse events {clicks}")


def neighbours(cell):
    row, col = cell
    return [(r, c) for r in range(row - 1, row + 2) for c in range(col - 1, col + 2)
            if (r, c) != cell and 1 <= r <= ROWS and 1 <= c <= COLS]


def choose(board, want):
    """The covered cell to open next: with no number beside any, the first
    in reading order; else, for a mine, the one most likely a mine by the
    numbers beside it, and for a number, the one least likely among those
    beside a number."""
    covered = [cell for cell, shows in sorted(board.items()) if shows == "fedett"]
    if not covered:
        fail("no covered cell left to open")

    def chance(cell):
        """The highest share of its mines that a number beside the cell
        leaves to its covered cells (1 for a sure mine)."""
        best = 0.0
        for number in neighbours(cell):
            if re.fullmatch(r"felfedett, [1-8]", board[number]):
                around = [board[n] for n in neighbours(number)]
                best = max(best, (int(board[number][-1]) - around.count("megjelölt")) / around.count("fedett"))
        return best

    beside = [cell for cell in covered if chance(cell) > 0]
    if not beside:
        return covered[0]
    return max(beside, key=chance) if want == "mine" else min(beside, key=chance)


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
    note(f"{what}: " + " | ".join(f"'{t}'" for t in texts))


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
    click(marked, "right")
    board = survey()
    if board[marked] != "megjelölt":
        fail(f"after a right click in flat review the cell {marked} reads '{board[marked]}', not 'megjelölt'")
    note(f"marking: flat review reads row {marked[0]}, column {marked[1]}: '{board[marked]}'")

    # Openings until one has shown a number and a mine was hit.
    number = mine = None
    games = 1
    game_since = log.mark()
    while number is None or mine is None:
        cell = choose(board, "number" if number is None else "mine")
        since = log.mark()
        click(cell, "left")
        after = survey()
        shows = after[cell]
        opened = [c for c in after if board[c] == "fedett" and after[c].startswith("felfedett")]
        if shows == "akna":
            notice = log.expect(NOTICE + re.escape(MINE_HIT), since, 10, "the mine hit's notice")
            mine = mine or (cell, notice)
            note(f"mine hit at {cell}: Orca said '{notice}'")
        elif shows.startswith("felfedett, "):
            if any(re.match(NOTICE, text) for text in log.spoken(since)):
                fail(f"a notification was spoken, but the cell {cell} reads '{shows}'")
            if re.fullmatch(r"felfedett, [1-8]", shows) and number is None:
                number = (cell, shows)
            note(f"opened {cell}: '{shows}', {len(opened)} cells opened")
        elif shows == "fedett" and any(TIME_UP in text for text in log.spoken(game_since)):
            note("the time is up")
        else:
            fail(f"after flat review's left click the cell {cell} reads '{shows}'")
        board = after
        if shows in ("akna", "fedett") and (number is None or mine is None):
            if games == 8:
                fail(f"no number shown in {games} games")
            games += 1
            game_since = log.mark()
            board = new_game()
    note(f"a number: {number[0]} reads '{number[1]}'; a mine: {mine[0]}, '{mine[1]}'")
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
