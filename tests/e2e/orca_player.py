# SPDX-License-Identifier: GPL-3.0-or-later
"""A player by ear: it plays to a win on boards whose mines it does not
know, from what Orca speaks alone, with the keys a blind player has (Tab,
Shift+Tab, the arrows, Space, M, Return), and measures how that went.

Used by orca_test.py (mode win), whose helpers press a key once Orca is
idle and read Orca's debug log. The player keeps a board of what it has
heard of each cell; it believes where the focus cell is only as far as the
speech tells it, and where speech leaves that open it asks (an arrow key
whose answer names the place): a "where am I" moment. From the numbers it
works out the cells that must be safe or mines, over every arrangement of
mines that the numbers allow, each mine one chance in five; it opens the
nearest safe cell, and only when none is certain the cell least likely to
hide a mine. A flood fill's count tells how many cells opened, and the
player reads rows outward from the focus (Up and Down read a whole row)
until it has found them all.

What Orca says is checked as the player goes: every cell spoken by its
place, an opening by what it shows, a flood fill by its count and the
cells the rows then read, a mine hit, a marking, a win and its box, and
the main window's keyboard after the box. At the end the figures: keys per
opened cell over the games won, the median seconds of a key, the "where am
I" moments, the longest silence after a key, and what Orca said for an
opening, a flood fill, a marking and a mine hit.
"""

import itertools
import re
import statistics
import time

COLS, ROWS = 5, 10  # the smallest board: 50 cells
MINE_CHANCE = 0.2
WIN = "Minden mező felfedve. Nyertél!"
TIME_UP = "Lejárt az idő! A játéknak vége."
WIN_BOX = "Gratulálok!"
PLACE = re.compile(r"(\d+)\. sor, (\d+)\. oszlop: ([^.]*)")
ECHO = re.compile(r"^[a-z]+( [a-z]+)* $")  # Orca naming a key as it is pressed
FLOOD = re.compile(r"^(\d+) mező felfedve\.")
OPENED = re.compile(r"^felfedett, (üres|[1-8])\.")
SILENT = 3.0  # seconds after which an arrow that may meet an edge is taken as silent
LATE = 10.0  # seconds after which Space's announcement is taken as not coming

orca = None  # the harness: orca_test


class Lost(Exception):
    """The game ended without a win: a mine, or the time."""


def neighbours(cell):
    row, col = cell
    return [(r, c) for r in range(max(row - 1, 1), min(row + 1, ROWS) + 1)
            for c in range(max(col - 1, 1), min(col + 1, COLS) + 1) if (r, c) != cell]


def shown(text):
    """What a cell's name says it shows: 'covered', 'marked', a number (0
    for an empty opened cell), 'mine' or 'wrong'."""
    if text == "fedett":
        return "covered"
    if text == "megjelölt":
        return "marked"
    if text == "akna":
        return "mine"
    if text == "téves jelölés":
        return "wrong"
    if text == "felfedett, üres":
        return 0
    if match := re.fullmatch(r"felfedett, ([1-8])", text):
        return int(match[1])
    orca.fail(f"a cell was said to show '{text}'")


def places(spoken):
    """Every cell named in `spoken`, as ((row, col), shows), wherever in an
    utterance its place stands."""
    return [((int(m[1]), int(m[2])), shown(m[3])) for text in orca.said(spoken) for m in PLACE.finditer(text)]


def notices(spoken):
    return [text[len("notification "):] for text in spoken if text.startswith("notification ")]


# --- What the numbers tell ---------------------------------------------------

def odds(board):
    """Each covered cell's chance of a mine, over every arrangement of
    mines next to the numbers that the numbers allow, each mine weighed one
    chance in five; a cell next to no number keeps that chance."""
    covered = [cell for cell, what in board.items() if what in ("covered", "marked")]
    rules = []
    for cell, what in board.items():
        if isinstance(what, int):
            unknown = [n for n in neighbours(cell) if board[n] in ("covered", "marked")]
            if unknown:
                rules.append((unknown, what))
    chance = {cell: MINE_CHANCE for cell in covered}
    # Cells tied by the rules, one group at a time.
    todo = {cell for unknown, _ in rules for cell in unknown}
    while todo:
        group, edge = set(), [todo.pop()]
        while edge:
            cell = edge.pop()
            group.add(cell)
            for unknown, _ in rules:
                if cell in unknown:
                    for other in unknown:
                        if other in todo:
                            todo.discard(other)
                            edge.append(other)
        chance.update(group_odds(sorted(group), [r for r in rules if r[0][0] in group]))
    return chance


def group_odds(cells, rules):
    ratio = MINE_CHANCE / (1 - MINE_CHANCE)
    index = {cell: i for i, cell in enumerate(cells)}
    # The rules each cell takes part in, and the cells in order of the board.
    by_cell = [[] for _ in cells]
    for k, (unknown, _) in enumerate(rules):
        for cell in unknown:
            by_cell[index[cell]].append(k)
    need = [count for _, count in rules]
    left = [len(unknown) for unknown, _ in rules]
    total, mines = 0.0, [0.0] * len(cells)
    chosen = [False] * len(cells)

    def place(i, weight):
        nonlocal total
        if i == len(cells):
            total += weight
            for j, mine in enumerate(chosen):
                if mine:
                    mines[j] += weight
            return
        for mine in (False, True):
            ok = True
            for k in by_cell[i]:
                left[k] -= 1
                need[k] -= mine
                if need[k] < 0 or need[k] > left[k]:
                    ok = False
            if ok:
                chosen[i] = mine
                place(i + 1, weight * (ratio if mine else 1.0))
            for k in by_cell[i]:
                left[k] += 1
                need[k] += mine
        chosen[i] = False

    place(0, 1.0)
    if total == 0:
        orca.fail(f"the numbers heard allow no arrangement of mines around {cells}")
    return {cell: mines[i] / total for i, cell in enumerate(cells)}


# --- The player --------------------------------------------------------------

class Player:
    def __init__(self):
        self.board = {(r, c): "covered" for r in range(1, ROWS + 1) for c in range(1, COLS + 1)}
        self.focus = None  # the focus cell, once the speech has told it
        self.row = None  # the focus row, which entering the board tells
        self.last_column = 1  # where the focus cell was last known to stand
        self.keys = []  # (name, when pressed, where in the log)
        self.where_am_i = 0
        self.late = []  # seconds to an opening's announcement that came only after a later key
        self.wandered = 0  # keys meant for the board that reached another control
        self.opened = 0
        self.rows_read = set()  # the rows that Up and Down read since a flood fill
        self.samples = {}  # what Orca said for an opening, a flood fill...

    # Keys, timed. Each is pressed once Orca is idle.
    def press(self, name, until, seconds=10.0, must=True):
        """Presses `name` and returns what Orca spoke by the time
        `until(spoken)` holds; after `seconds`, a failure, or with `must`
        false what was spoken by then (silence, or speech still to come)."""
        orca.settle()
        since = orca.log.mark()
        pressed = time.monotonic()
        orca.xdotool_key(name)
        if must:
            orca.log.wait(f"Orca to answer the key {name}", lambda: until(orca.log.spoken(since)), seconds,
                          lambda: f"; it said {orca.log.spoken(since)}")
        else:
            end = pressed + seconds
            while time.monotonic() < end and not until(orca.log.spoken(since)):
                time.sleep(0.02)
                orca.log.read()
            orca.settle()
            orca.log.read()
        spoken = orca.log.spoken(since)
        self.keys.append((name, pressed, since))
        self.heard(spoken)
        # The time may run out whatever the key.
        if TIME_UP in notices(spoken):
            raise Lost("the time")
        return spoken

    def heard(self, spoken):
        """What the cells named show now. An opened cell stays opened and
        its number stays the same: Orca saying otherwise is wrong."""
        for cell, what in places(spoken):
            if isinstance(self.board[cell], int) and what != self.board[cell]:
                orca.fail(f"the cell at {cell} read '{self.board[cell]}' and now '{what}': {spoken}")
            self.board[cell] = what

    def sample(self, what, spoken):
        if what not in self.samples:
            self.samples[what] = [t for t in spoken if not ECHO.match(t)]

    # The board's place.
    def enter(self, name):
        """Tab or Shift+Tab onto the board: Orca names the board and reads
        the focus row. Where speech names the focus cell alone, that is its
        place; otherwise the column is asked for."""
        board = f"Aknamező, {ROWS} sor × {COLS} oszlop."

        def answered(spoken):
            heard = orca.said(spoken)
            return len(places(spoken)) >= COLS if board in heard else any(t.endswith(".") for t in heard)

        spoken = self.press(name, answered)
        for _ in range(5):
            if board in orca.said(spoken):
                break
            # Another control took the key: on round the Tab cycle.
            self.wandered += 1
            orca.note(f"{name} meant for the board said {orca.said(spoken)}")
            name = "Tab"
            spoken = self.press(name, answered)
        else:
            orca.fail(f"Tab did not reach the board: the last said {spoken}")
        cells = [cell for cell, _ in places(spoken)]
        rows = {r for r, _ in cells}
        if len(rows) != 1 or sorted(c for _, c in cells) != list(range(1, COLS + 1)):
            orca.fail(f"{name} to the board said {spoken}, not one row's cells")
        self.row = rows.pop()
        if any(what != "covered" for _, what in places(spoken)):
            orca.fail(f"{name} to a new game's board said {spoken}")
        self.focus = self.focus_named(spoken)
        if self.focus is None:
            self.ask_where()

    def focus_named(self, spoken):
        """The focus cell, if the speech on entering names it apart from
        the row's cells; today it does not."""
        return None

    def ask_where(self):
        """Right (or Left at the right edge) names the cell it moves to;
        silence means the edge."""
        self.where_am_i += 1
        # Left where the focus was last seen at the right edge.
        arrow = "Left" if self.last_column == COLS else "Right"
        spoken = self.press(arrow, places, SILENT, must=False)
        named = [cell for cell, _ in places(spoken)]
        if named:
            if len(named) != 1 or named[0][0] != self.row:
                orca.fail(f"{arrow} on row {self.row} said {spoken}")
            self.focus = named[0]
        else:
            # Nothing said: the focus stands at that edge.
            self.focus = (self.row, COLS if arrow == "Right" else 1)

    def move(self, arrow):
        dr, dc = orca.MOVES[arrow]
        row, col = self.focus[0] + dr, self.focus[1] + dc
        if dr == 0:
            spoken = self.press(arrow, lambda spoken: places(spoken))
            if [cell for cell, _ in places(spoken)] != [(row, col)]:
                orca.fail(f"{arrow} from {self.focus} said {spoken}, not the cell at row {row}, column {col}")
        else:
            spoken = self.press(arrow, lambda spoken: len(places(spoken)) >= COLS)
            if [cell for cell, _ in places(spoken)] != [(row, c) for c in range(1, COLS + 1)]:
                orca.fail(f"{arrow} from {self.focus} said {spoken}, not the cells of row {row}")
        self.focus = (row, col)
        if dr:
            self.rows_read.add(row)
        return spoken

    def go(self, target):
        """Up or Down first, which read whole rows on the way, then Left or
        Right."""
        while self.focus[0] != target[0]:
            self.move("Down" if target[0] > self.focus[0] else "Up")
        while self.focus[1] != target[1]:
            self.move("Right" if target[1] > self.focus[1] else "Left")

    # Opening and marking.
    def open(self):
        """Space on the focus cell: what the game announced, and the
        cells that then changed as the rows read them."""
        cell = self.focus
        before = dict(self.board)
        spoken = self.press("space", notices, LATE, must=False)
        said = notices(spoken)
        if not said:
            # Still unsaid: on with the next key, which may bring it.
            _, pressed, since = self.keys[-1]
            said = self.late_notice()
            self.late.append(orca.log.first_words(since, lambda text: text.startswith("notification ")) - pressed)
        notice = said[0]
        if notice == orca.MINE_HIT:
            self.sample("mine hit", spoken)
            raise Lost("a mine")
        if notice == TIME_UP:
            raise Lost("the time")
        if notice == WIN:
            # The win tells no count: a flood that wins counts as one cell.
            self.opened += 1
            self.sample("win", spoken)
            return "win", spoken
        if match := OPENED.match(notice):
            what = 0 if match[1] == "üres" else int(match[1])
            self.board[cell] = what
            self.opened += 1
            self.sample("opening", spoken)
            return "one", spoken
        if match := FLOOD.match(notice):
            count = int(match[1])
            if count < 2:
                orca.fail(f"a flood fill was announced as '{notice}'")
            self.sample("flood fill", spoken)
            self.find_flood(cell, notice, count, before)
            self.opened += count
            return "flood", spoken
        orca.fail(f"Space on {cell} was announced as '{notice}'")

    def late_notice(self):
        row = self.focus[0]
        since = orca.log.mark()
        self.move("Up" if row > 1 else "Down")
        said = notices(orca.log.spoken(since))
        if not said:
            orca.fail(f"Space was announced neither at once nor after the next key: {orca.log.spoken(since)}")
        return said

    def flood_rows(self, notice):
        """The rows a flood fill's announcement says it opened, if it says;
        today it tells the count alone."""
        return None

    def find_flood(self, start, notice, count, before):
        """The rows the announcement names, or rows read outward from the
        focus until `count` newly opened cells are found: a flood is one
        connected patch, so its rows are next to each other."""
        def found():
            return sum(1 for cell, what in self.board.items()
                       if isinstance(what, int) and before[cell] in ("covered", "marked"))

        def newly(row):
            return any(isinstance(self.board[row, c], int) and before[row, c] in ("covered", "marked")
                       for c in range(1, COLS + 1))

        row = start[0]
        self.rows_read = set()
        if (rows := self.flood_rows(notice)) is not None:
            for r in sorted(rows, key=lambda r: abs(r - row)):
                if r not in self.rows_read:
                    self.go((r, self.focus[1]))
            if found() != count:
                orca.fail(f"'{notice}' from {start}: the rows it names show {found()} newly opened cells")
            return
        # The focus row itself: away and back.
        away = "Up" if row > 1 else "Down"
        self.move(away)
        self.move("Down" if away == "Up" else "Up")
        for step in (-1, 1):
            r = row
            while found() < count and 1 <= r + step <= ROWS and newly(r):
                r += step
                if r not in self.rows_read:
                    self.go((r, self.focus[1]))
        if found() != count:
            orca.fail(f"a flood fill of {count} cells from {start}: the rows read show {found()} newly opened")

    def mark(self):
        cell = self.focus
        spoken = self.press("m", lambda spoken: notices(spoken))
        if notices(spoken) != ["megjelölt."]:
            orca.fail(f"M on {cell} was announced as {notices(spoken)}")
        self.board[cell] = "marked"
        self.sample("marking", spoken)

    # One game.
    def play(self):
        """Plays the game on the board to its end: 'win', or Lost."""
        while True:
            chance = odds(self.board)
            if not chance:
                orca.fail("no covered cell left and no win announced")
            safe = [cell for cell, p in chance.items() if p == 0 and self.board[cell] == "covered"]
            mines = [cell for cell, p in chance.items() if p > 1 - 1e-9]
            if mines and "marking" not in self.samples:
                # One marking a run, on the nearest certain mine.
                self.go(min(mines, key=self.distance))
                self.mark()
                continue
            if safe:
                target = min(safe, key=self.distance)
            else:
                target = min((cell for cell in chance if self.board[cell] == "covered"),
                             key=lambda cell: (round(chance[cell], 9), self.covered_around(cell), self.distance(cell)))
            self.go(target)
            result, _ = self.open()
            if result == "win":
                return "win"

    def distance(self, cell):
        return abs(cell[0] - self.focus[0]) + abs(cell[1] - self.focus[1])

    def covered_around(self, cell):
        return sum(1 for n in neighbours(cell) if self.board[n] in ("covered", "marked"))


def setup(player, cols):
    """The board's columns: Tab to the column box, where Down steps 10 to
    5; Return is New game everywhere."""
    spoken = player.press("Tab", lambda spoken: any(t.startswith("Oszlopok") for t in orca.said(spoken)))
    if "Oszlopok 10 spin button." not in orca.said(spoken):
        orca.fail(f"Tab from New game said {spoken}")
    if cols == 5:
        player.press("Down", lambda spoken: "5" in orca.said(spoken))


def new_game(player, first):
    """Return, then onto the board: at the start by Tab from the column box
    round the settings, later by Shift+Tab from New game."""
    player.board = {(r, c): "covered" for r in range(1, ROWS + 1) for c in range(1, COLS + 1)}
    player.opened = 0
    player.press("Return", lambda spoken: "return " in spoken)
    if first:
        for pattern in (r"^Sorok 10 spin button\.$", r"^Mező check box not checked\.$"):
            regex = re.compile(pattern)
            player.press("Tab", lambda spoken: any(regex.match(t) for t in orca.said(spoken)))
        player.enter("Tab")
    else:
        player.enter("shift+Tab")


def after_loss(player, since):
    """A frozen board gives the focus on to New game, and Orca names it."""
    orca.log.wait("the focus on New game after the loss",
                  lambda: orca.log.focus(since) and orca.log.focus(since)[-1] == orca.NEW_GAME, 10)


def play_to_win(harness, seconds, wins=1, cols=5):
    """Games until `wins` are won, or a failure after `seconds`."""
    global orca, COLS
    orca = harness
    COLS = cols
    orca.COLS, orca.ROWS = COLS, ROWS
    started = time.monotonic()
    end = started + seconds
    player = Player()
    setup(player, cols)
    games, won, won_keys, won_cells, losses = 0, 0, 0, 0, []
    while won < wins:
        if time.monotonic() > end:
            orca.fail(f"{won} of {wins} wins in {games} games within {seconds:g} s (lost to {', '.join(losses)})")
        games += 1
        first = len(player.keys)
        since = orca.log.mark()
        new_game(player, games == 1)
        try:
            player.play()
        except Lost as why:
            losses.append(str(why))
            orca.note(f"game {games}: lost to {why} after {player.opened} cells opened")
            player.last_column = player.focus[1]
            after_loss(player, since)
            continue
        won += 1
        won_keys += len(player.keys) - first
        won_cells += player.opened
        player.last_column = player.focus[1]
        keys = len(player.keys) - first
        orca.note(f"game {games}: won, {player.opened} cells opened with {keys} keys ({keys / player.opened:.2f} a cell)")
        close_win_box(player)
    report(player, games, won_keys, won_cells, losses, time.monotonic() - started)


def close_win_box(player):
    """The win's box speaks its text; Return closes it, and the keyboard is
    the main window's again: Orca names the control with the focus."""
    since = player.keys[-1][2]
    orca.log.expect(re.escape(WIN_BOX), since, 10, "the win's box")
    spoken = player.press("Return", lambda spoken: any(orca.NEW_GAME_BUTTON in t for t in spoken))
    player.sample("the box closed", spoken)


def report(player, games, won_keys, won_cells, losses, seconds):
    moves = [b[1] - a[1] for a, b in itertools.pairwise(player.keys)]
    # The first words after each key, before the next.
    silences, speechless = [], []
    for (name, pressed, since), after in itertools.zip_longest(player.keys, player.keys[1:]):
        words = orca.log.first_words(since, lambda text: not ECHO.match(text), after and after[2])
        if words is None:
            speechless.append(name)
        else:
            silences.append((words - pressed, name))
    longest = max(silences) if silences else (0, "")
    orca.note(f"{games} games on {COLS} x {ROWS} in {seconds:.0f} s; losses: {', '.join(losses) or 'none'}")
    orca.note(f"keys per opened cell over the games won: {won_keys / won_cells:.2f} ({won_keys} keys, {won_cells} cells)")
    orca.note(f"median seconds per key: {statistics.median(moves):.2f} over {len(player.keys)} keys")
    orca.note(f"'where am I' moments: {player.where_am_i}")
    orca.note(f"longest silence after a key: {longest[0]:.2f} s ({longest[1]}); "
              f"keys with no words: {len(speechless)} ({', '.join(sorted(set(speechless)))})")
    orca.note(f"openings announced only after a later key: {len(player.late)}"
              + "".join(f", {s:.1f} s" for s in player.late) + f"; keys meant for the board elsewhere: {player.wandered}")
    for what in ("opening", "flood fill", "marking", "mine hit", "win", "the box closed"):
        if what in player.samples:
            orca.show(what, player.samples[what])
