#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game played with the Orca screen reader's own keys, as a blind player
plays it, and what Orca spoke read back from its debug log.

Run by orca_test.sh, which gives Orca and the game a private virtual X
screen, window manager and session bus. Three modes:

  orca_test.py orca ORCA-ARGS...
      runs Orca itself, in this process, with two changes for the test:
      every line of its debug log is flushed as it is written (Orca leaves
      it to the file's buffer, so a reader would hear it late), and it
      starts even if another Orca runs under the same user elsewhere on the
      machine (it looks for one by process name alone, and this one has its
      own screen and buses).

  orca_test.py play LOG ORCA-PID GAME-PID SECONDS
      plays through X key presses (xdotool) to the focused window, as a
      player with Orca does, and checks what Orca spoke, from LOG:
      - the window, as a frame, and its first control at the start;
      - New game (Return), and in flat review the board's lines, every cell
        named by its row and column; flat review's right click marks a
        cell, which the game announces and the line then reads;
      - the Tab cycle: the column and row spin buttons (in the column box,
        the caret's character read as the caret moves), the Mező check box,
        the board (its name and size, then the focus cell alone), New game;
      - on the board: the arrows, each cell spoken alone by its row and
        column; M, announced as the cell's new state; Space on covered cells
        until one opening has been announced as a number (which the cell's
        name then tells as well), one as a flood fill's count and place, and
        one as a mine hit, after which the frozen board keeps the focus and
        nothing else is said; Return there is New game, said before the
        first cell, the focus cell again.
      Gives up after SECONDS.

  orca_test.py flood LOG ORCA-PID GAME-PID SECONDS
      with the unit test under Orca for GAME (orca_test.sh flood): Space
      opens all of the largest board but a corner, and the flood's notice
      and the answers to the next keys are checked and timed from each key.

  orca_test.py win LOG ORCA-PID GAME-PID SECONDS WINS COLUMNS
      a player by ear (orca_player.py) plays games on a board of COLUMNS
      columns (10 or 5) and 10 rows, from what Orca speaks alone, until it
      has won WINS, and prints its figures; gives up after SECONDS.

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
SPEECH = re.compile(r"^(\d+):(\d+):([\d.]+) - SPEECH OUTPUT: '(.*?)' ?(?:\{|\[\{)")
RELEASE = "KEYBOARD_EVENT:  type=ATSPI_KEY_RELEASED_EVENT"
KEY_NAME = re.compile(r"^\s+keyval_name=\((.+)\)$")
RELEASED = re.compile(r"^\^\^\^\^\^ PROCESS ATSPI_KEY_RELEASED_EVENT: ")
FOCUS = re.compile(r"^[\d:.]+ - ORCA: Changing locusOfFocus from .* to (.*)\. Notify: ")
MOUSE = re.compile(r"^[\d:.]+ - EVENT SYNTHESIZER: Generating (\w+) mouse event at (\d+),(\d+)$")
ECHO = re.compile(r"^[a-z]+( [a-z]+)* $")  # Orca naming a key as it is pressed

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
        self.times = {}  # index in heard: when it was spoken, on this clock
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
                self.times[len(self.heard)] = self.clock(int(match[1]), int(match[2]), float(match[3]))
                self.heard.append(("speech", match[4]))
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

    @staticmethod
    def clock(hours, minutes, seconds):
        """A time of day in the log as a time of time.monotonic()."""
        wall, now = time.time(), time.monotonic()
        midnight = time.mktime(time.localtime(wall)[:3] + (0, 0, 0, 0, 0, -1))
        at = midnight + hours * 3600 + minutes * 60 + seconds
        if at > wall + 3600:
            at -= 86400
        return at - wall + now

    def mark(self):
        self.read()
        return len(self.heard)

    def first_words(self, since, wanted, until=None):
        """When the first utterance from `since` (up to `until`) that
        `wanted` takes was spoken, or None."""
        return next((self.times[i] for i in range(since, len(self.heard) if until is None else until)
                     if self.heard[i][0] == "speech" and wanted(self.heard[i][1])), None)

    def spoken(self, since=0):
        return [text for kind, text in self.heard[since:] if kind == "speech"]

    def focus(self, since):
        return [text for kind, text in self.heard[since:] if kind == "focus"]

    def mouse(self, since):
        return [event for kind, event in self.heard[since:] if kind == "mouse"]

    def wait(self, what, found, seconds, more=lambda: ""):
        """Reads on until `found()` gives a true value, and returns it; on
        failure, `more()` is added to the message."""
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
                    fail(f"out of time while waiting for {what}{more()}")
                fail(f"waited {seconds:g} s in vain for {what}{more()}")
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
    xdotool_key(name)
    last = name.split("+")[-1]

    def handled():
        if watch is not None and log.focus(watch):
            return True
        if until is not None:
            return until(log.spoken(since))
        return any(kind == "released" and text == last for kind, text in log.heard[since:])

    log.wait(f"Orca to handle the key {name}", handled, seconds, lambda: f"; it said {log.spoken(since)}")
    check_focus()
    return log.spoken(since)


def xdotool_key(name):
    result = subprocess.run(["xdotool", "key", name], capture_output=True, text=True, timeout=10)
    if result.returncode != 0:
        fail(f"xdotool key {name}: {result.stderr.strip()}")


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


def right_click(cell):
    """Flat review's right click on the cell (KP_Multiply).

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
    since = log.mark()
    key("KP_Multiply", lambda spoken: "star " in spoken and log.mouse(since))
    settle()
    clicks = log.mouse(since)
    if clicks != [("b3c", *place)]:
        fail(f"Orca's right click at {place} made the mouse events {clicks}")


def new_game():
    """Return, and the board read by flat review until every cell of it is
    covered."""
    since = log.mark()
    key("Return")
    board = survey()
    if any(shows != "fedett" for shows in board.values()):
        fail(f"after Return the board reads {board}")
    show("New game", said(log.spoken(since))[:4])


def show(what, texts):
    note(f"{what}: " + " | ".join(f"'{t}'" for t in texts))


# The board from the keyboard: Orca speaks the focused cell by its name, for
# every arrow; the game's announcements come as notifications.

SAID_CELL = re.compile(r"^(\d+)\. sor, (\d+)\. oszlop: (.*)\.$")
MOVES = {"Right": (0, 1), "Left": (0, -1), "Down": (1, 0), "Up": (-1, 0)}


def cells_said(spoken):
    return [(int(m[1]), int(m[2]), m[3]) for m in map(SAID_CELL.match, said(spoken)) if m]


class Board:
    """The focus cell, where the player believes it is, and what the cells
    showed when last spoken."""

    def __init__(self, focus):
        self.focus = focus
        self.shows = {}

    def heard(self, spoken):
        for row, col, shows in cells_said(spoken):
            self.shows[row, col] = shows

    def move(self, arrow):
        """One arrow key: Orca speaks the new focus cell by its place, and
        nothing else of the board, in a row as from one row to the next."""
        dr, dc = MOVES[arrow]
        row, col = self.focus[0] + dr, self.focus[1] + dc
        spoken = key(arrow, lambda spoken: cells_said(spoken))
        cells = cells_said(spoken)
        if [(r, c) for r, c, _ in cells] != [(row, col)]:
            fail(f"{arrow} from {self.focus} said {spoken}, not the name of the cell at row {row}, column {col}")
        self.focus = (row, col)
        self.heard(spoken)
        return spoken

    def announce(self, name):
        """Space or M on the focus cell: the game's announcement, what Orca
        spoke, and where in the log that began."""
        since = log.mark()
        spoken = key(name, lambda spoken: any(re.match(NOTICE, text) for text in spoken))
        notice = next(text for text in spoken if re.match(NOTICE, text))
        return notice[len("notification "):], spoken, since


def to_board(shift=False):
    """Tab (or Shift+Tab) onto the board: Orca speaks its name, size and
    role, then the focus cell alone; returns what it spoke and that cell."""
    name = "shift+Tab" if shift else "Tab"
    spoken = key(name, lambda spoken: cells_said(spoken))
    heard = said(spoken)
    board_name = f"Aknamező, {ROWS} sor × {COLS} oszlop panel."
    cells = cells_said(spoken)
    if board_name not in heard or len(cells) != 1 or heard[heard.index(board_name) + 1] != said(spoken)[-1]:
        fail(f"{name} to the board said {spoken}, not its name and then the focus cell alone")
    return spoken, cells[0]


def new_board(board):
    """Return on the frozen board is New game: it keeps the focus, the new
    board is said, then the focus cell, the first one again (unless it was
    the first already, which Orca does not say twice)."""
    notice = f"notification Aknamező, {ROWS} sor × {COLS} oszlop."
    moved = board.focus != (1, 1)
    spoken = key("Return", lambda spoken: notice in spoken and (cells_said(spoken) or not moved))
    cells = [i for i, text in enumerate(spoken) if SAID_CELL.match(text)]
    if cells_said(spoken) != ([(1, 1, "fedett")] if moved else []) or any(i < spoken.index(notice) for i in cells):
        fail(f"New game on the board said {spoken}")
    show("New game on the frozen board", [notice] + said(spoken))
    board.focus = (1, 1)
    board.shows = {(1, 1): "fedett"}


def tab_to(pattern):
    """Tab, and Orca speaks the control now focused."""
    regex = re.compile(pattern)
    spoken = key("Tab", lambda spoken: any(regex.match(text) for text in said(spoken)))
    show("Tab", said(spoken))


def play(path, seconds):
    global log, deadline, started
    started = time.monotonic()
    deadline = started + seconds
    log = Log(path)

    # The window comes up: Orca says its title and role, its panel and the
    # focused control.
    log.expect(re.escape(NEW_GAME_BUTTON), 0, 30, "the New game button spoken at the start")
    start = log.spoken()
    if "Durgonda frame." not in start:
        fail(f"the window was not spoken as 'Durgonda frame.' at the start: {start}")
    show("start", start[start.index("Durgonda frame."):])

    # New game by Return; flat review reads the board's lines, each cell by
    # its row and column, and its right click marks a cell, which the game
    # announces.
    new_game()
    since = log.mark()
    right_click((1, 1))
    notice = log.expect(NOTICE, since, 10, "an announcement after flat review's right click")
    if notice != "notification megjelölt.":
        fail(f"flat review's right click on row 1, column 1 was announced as '{notice}'")
    def first_row():
        review_afresh()
        return to_row(1)[1]
    shows = steadily("reading row 1", first_row)[0]
    if shows != "megjelölt":
        fail(f"after flat review's right click the cell at row 1, column 1 reads '{shows}'")
    show("flat review's right click", [notice, f"then the line reads '1. sor, 1. oszlop: {shows}'"])
    key("KP_Subtract", lambda spoken: "Leaving flat review." in spoken)

    # The Tab cycle with a screen reader: the column and row spin buttons,
    # the Mező check box, the board, and round to New game.
    tab_to(r"^Oszlopok 10 spin button\.$")
    # In the column box Orca reviews the text by the caret: End, then Left
    # reads the character that the caret comes to.
    key("End")
    spoken = said(key("Left", lambda spoken: bool(said(spoken))))
    if spoken != ["0"]:
        fail(f"Left in the column box said {spoken}, not the character '0'")
    show("End, Left in the column box", spoken)
    for pattern in (r"^Sorok 10 spin button\.$", r"^Mező check box not checked\.$"):
        tab_to(pattern)
    spoken, cell = to_board()
    show("Tab", said(spoken))
    if cell != (1, 1, "megjelölt"):
        fail(f"the board's focus cell reads {cell}")
    tab_to(re.escape(NEW_GAME_BUTTON) + r"\.$")
    board = Board((1, 1))
    board.heard(to_board(shift=True)[0])

    # The arrows move the focus cell, spoken by its row and column; M takes
    # the marker off and puts one on, each announced.
    show("Right", said(board.move("Right")))
    show("Left", said(board.move("Left")))
    for want in ("fedett", "megjelölt"):
        notice, spoken, _ = board.announce("m")
        if notice != f"{want}.":
            fail(f"M on the cell at row 1, column 1 was announced as '{notice}', not '{want}.'")
        show("M", said(spoken) + [f"notification {notice}"])
    board.move("Right")
    if board.move("Left") != ["1. sor, 1. oszlop: megjelölt."]:
        fail(f"the marked cell reads {board.shows[1, 1]}")

    # Space on covered cells, row by row, until an opening has shown a
    # number, a flood fill has told its count and a mine was hit; New game
    # (Return) after each mine hit, and back to the board (Shift+Tab).
    number = flood = mine = None
    games = 1
    while not (number and flood and mine):
        row, col = board.focus
        if board.shows.get(board.focus) == "fedett":
            notice, spoken, since = board.announce("space")
            if match := re.fullmatch(r"felfedett, ([1-8])\.", notice):
                if number is None:
                    # The cell's name tells the same, once the focus is back.
                    away = "Left" if col > 1 else "Right"
                    board.move(away)
                    board.move({"Left": "Right", "Right": "Left"}[away])
                    if board.shows[row, col] != f"felfedett, {match[1]}":
                        fail(f"after '{notice}' the cell reads '{board.shows[row, col]}'")
                    number = notice
                    show(f"Space on {board.focus}", said(spoken) + [f"notification {notice}"])
            elif re.fullmatch(r"(\d+) mező felfedve, \d+(–\d+)?\. sor, \d+(–\d+)?\. oszlop\.", notice):
                if int(notice.split()[0]) < 2:
                    fail(f"a flood fill was announced as '{notice}'")
                if flood is None:
                    flood = notice
                    show(f"Space on {board.focus}", said(spoken) + [f"notification {notice}"])
            elif notice == MINE_HIT:
                # A frozen board keeps the focus, and says only the cause.
                if log.focus(since) or [t for t in said(spoken) if not ECHO.match(t)]:
                    fail(f"after the mine hit the focus moved to {log.focus(since)}, and Orca said {spoken}")
                show(f"Space on {board.focus}", said(spoken) + [f"notification {notice}"])
                mine = notice
                if number and flood:
                    break
                if games == 10:
                    fail(f"no number and flood fill in {games} games")
                games += 1
                new_board(board)
                continue
            else:
                fail(f"Space on the cell at row {row}, column {col} was announced as '{notice}'")
            board.shows[row, col] = "opened"
        # On along the rows, one way and back the other.
        if (row % 2 == 1 and col < COLS) or (row % 2 == 0 and col > 1):
            board.move("Right" if row % 2 == 1 else "Left")
        elif row < ROWS:
            board.move("Down")
        else:
            fail("the whole board was walked without a mine hit")
    note(f"PASS in {games} games")


def win(path, seconds, wins, cols):
    global log, deadline, started
    # The player lies beside this script in the tree, which keeps no bytecode.
    sys.dont_write_bytecode = True
    import orca_player

    started = time.monotonic()
    deadline = started + seconds
    log = Log(path)
    log.expect(re.escape(NEW_GAME_BUTTON), 0, 30, "the New game button spoken at the start")
    orca_player.play_to_win(sys.modules[__name__], seconds, wins, cols)
    note("PASS")


def timed_key(name, what, wanted, seconds=20.0):
    """Presses `name` once Orca is idle and returns the seconds until Orca
    first spoke words that `wanted` takes, and those words."""
    settle()
    since = log.mark()
    pressed = time.monotonic()
    xdotool_key(name)
    text = log.wait(what, lambda: next((t for t in log.spoken(since) if wanted(t)), None), seconds,
                    lambda: f"; it said {log.spoken(since)}")
    return log.first_words(since, wanted) - pressed, text


def flood(path, seconds):
    """The unit test under Orca has laid a 35 x 25 board whose last corner
    three mines wall off, and given the board the focus: Space on the first
    cell opens all the rest, 871 cells. What Orca says, and how soon, for
    that key and the keys after it: an arrow, the row, the time, an arrow,
    New game on the board (Return; the first cell is the focus cell again),
    and an arrow on the new board, after which the test lets the time run
    out: said alone, the frozen board still read, and opening nothing."""
    global log, deadline, started
    started = time.monotonic()
    deadline = started + seconds
    log = Log(path)
    log.expect(re.escape("1. sor, 1. oszlop: fedett."), 0, 30, "the board's first cell")
    notice = "871 mező felfedve, 1–25. sor, 1–35. oszlop."
    took, said = timed_key("space", "the flood's notice", lambda t: t.startswith("notification "))
    if said != f"notification {notice}":
        fail(f"the flood of 871 cells was announced as '{said}'")
    note(f"Space, a flood of 871 cells: '{said}' after {took:.2f} s")
    for name, want in (("Right", r"1\. sor, 2\. oszlop: felfedett, üres\."),
                       ("s", r"notification 1\. sor: 35 üres\."),
                       ("i", r"notification (600|59\d) másodperc, 4 fedett mező, 0 jelölés\."),
                       ("Down", r"2\. sor, 2\. oszlop: felfedett, üres\."),
                       ("Return", r"notification Aknamező, 25 sor × 35 oszlop\."),
                       ("Right", r"1\. sor, 2\. oszlop: fedett\.")):
        took, said = timed_key(name, f"Orca's answer to {name}", lambda t: not ECHO.match(t))
        if not re.fullmatch(want, said):
            fail(f"{name} after the flood said '{said}'")
        note(f"{name}: '{said}' after {took:.2f} s")
    # Then the time runs out: said alone, the focus kept; the frozen board
    # still reads, and Space opens nothing.
    since = log.mark()
    end = log.expect("^notification Lejárt", since, 20, "the end of the time")
    settle()
    if log.focus(since) or [t for t in log.spoken(since) if t != end]:
        fail(f"the end of the time said {log.spoken(since)} and moved the focus to {log.focus(since)}")
    note(f"the end of the time: '{end}'")
    took, said = timed_key("Left", "the frozen board's cell", lambda t: not ECHO.match(t))
    if said != "1. sor, 1. oszlop: fedett.":
        fail(f"Left on the frozen board said '{said}'")
    settle()
    since = log.mark()
    xdotool_key("space")
    time.sleep(1.0)
    settle()
    if [t for t in log.spoken(since) if not ECHO.match(t)]:
        fail(f"Space on the frozen board said {log.spoken(since)}")
    note("PASS")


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
    if len(sys.argv) == 6 and sys.argv[1] in ("play", "flood"):
        pids["Orca"], pids["the game"] = int(sys.argv[3]), int(sys.argv[4])
        (play if sys.argv[1] == "play" else flood)(sys.argv[2], float(sys.argv[5]))
        return
    if len(sys.argv) == 8 and sys.argv[1] == "win":
        pids["Orca"], pids["the game"] = int(sys.argv[3]), int(sys.argv[4])
        win(sys.argv[2], float(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7]))
        return
    print(__doc__, file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    main()
