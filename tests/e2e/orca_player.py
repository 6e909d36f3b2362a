# SPDX-License-Identifier: GPL-3.0-or-later
"""A player by ear: it plays to a win on boards whose mines it does not
know, from what Orca speaks alone, with the keys a blind player has (Tab,
Shift+Tab, the arrows, Home, End, Page Up, Page Down, Ctrl+Home, Ctrl+End,
Space, M, Return, and the board's S, I and F), and measures how that went.

Used by orca_test.py (mode win), whose helpers press a key once Orca is
idle and read Orca's debug log. The player keeps a board of what it has
heard of each cell, and believes where the focus cell is only as far as the
speech tells it: entering the board names the focus cell, every arrow names
the cell it moves to, New game on the board starts again at the first cell.
Were it ever left in doubt it would ask (an arrow key whose answer names the
place): a "where am I" moment, which the game should never need. From the
numbers it works out the cells that must be safe or mines, over every
arrangement of mines that the numbers allow, each mine one chance in five;
it opens the nearest safe cell, and only when none is certain the cell least
likely to hide a mine, going there by the fewest keys. A flood fill's notice tells how many cells opened and
the rows and columns they lie in: the player reads those rows (S), or steps
through the opened cells (F) where that takes fewer keys.

What Orca says is checked as the player goes: every cell spoken alone by
its place, an opening by what it shows, a flood fill by its count and place
and the cells the rows then read, a marking, the time key against the
player's own count of covered cells and markers, a mine hit or the end of
the time alone with no focus change, the frozen board read after it (its
mines heard, F stepping to them, Space opening nothing), a win and its box,
and the main window's keyboard after the box. At the end the figures: keys
per opened cell over the games won, the median seconds of a key, the "where
am I" moments, the longest silence after a key, and what Orca said for an
opening, a flood fill, a marking, a mine hit, the time key and the end of
the time.
"""

import collections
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
ECHO = re.compile(r"^[A-Za-z]+( [A-Za-z]+)* $")  # Orca naming a key as it is pressed ("left shift ", "F ")
FLOOD = re.compile(r"^(\d+) mező felfedve, (\d+)(?:–(\d+))?\. sor, (\d+)(?:–(\d+))?\. oszlop\.$")
OPENED = re.compile(r"^felfedett, (üres|[1-8])\.")
ROW = re.compile(r"^(\d+)\. sor: (.*)\.$")
STANDING = re.compile(r"^(\d+) másodperc, (\d+) fedett mező, (\d+) jelölés\.$")
SILENT = 3.0  # seconds after which an arrow that may meet an edge is taken as silent
LATE = 10.0  # seconds after which Space's announcement is taken as not coming
WORDS = {"fedett": "covered", "megjelölt": "marked", "akna": "mine", "téves jelölés": "wrong", "üres": 0}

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
    if text in WORDS and text != "üres":
        return WORDS[text]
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


def words(spoken):
    """What was spoken, less the keys' echo."""
    return [text for text in spoken if not ECHO.match(text)]


def row_read(text):
    """A row as S says it ('3. sor: 2 fedett, 1, üres.'): its number and what
    each of its cells shows, from the left; None for another text."""
    match = ROW.match(text)
    if not match:
        return None
    cells = []
    for item in match[2].split(", "):
        if re.fullmatch(r"[1-8]", item):
            cells.append(int(item))
        elif (run := re.fullmatch(r"(\d+) (.+)", item)) and run[2] in WORDS:
            cells += [WORDS[run[2]]] * int(run[1])
        elif item in WORDS:
            cells.append(WORDS[item])
        else:
            orca.fail(f"the row was read as '{text}'")
    if len(cells) != COLS:
        orca.fail(f"the row read as '{text}' has {len(cells)} cells, not {COLS}")
    return int(match[1]), cells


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
        self.board = self.covered_board()
        self.focus = None  # the focus cell, once the speech has told it
        self.keys = []  # (name, when pressed, where in the log)
        self.where_am_i = 0
        self.wandered = 0  # keys meant for the board that reached another control
        self.opened = 0
        self.changed = []  # the cells that the last click changed, in reading order, as far as known
        self.samples = {}  # what Orca said for an opening, a flood fill...

    @staticmethod
    def covered_board():
        return {(r, c): "covered" for r in range(1, ROWS + 1) for c in range(1, COLS + 1)}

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
        # The time may run out whatever the key: said alone, the focus kept.
        if TIME_UP in notices(spoken):
            if orca.log.focus(since):
                orca.fail(f"the end of the time moved the focus to {orca.log.focus(since)}: {spoken}")
            self.sample("the end of the time", spoken)
            raise Lost("the time")
        return spoken

    def heard(self, spoken):
        """What the cells named show now, by their names and by rows read.
        An opened cell stays opened and its number stays the same: Orca
        saying otherwise is wrong."""
        seen = places(spoken)
        for text in notices(spoken):
            if read := row_read(text):
                row, cells = read
                seen += [((row, c), what) for c, what in enumerate(cells, 1)]
        for cell, what in seen:
            if isinstance(self.board[cell], int) and what != self.board[cell]:
                orca.fail(f"the cell at {cell} read '{self.board[cell]}' and now '{what}': {spoken}")
            self.board[cell] = what

    def sample(self, what, spoken):
        if what not in self.samples:
            self.samples[what] = words(spoken)

    # The board's place.
    def enter(self, name):
        """Tab or Shift+Tab onto the board: Orca names the board, then the
        focus cell alone, which is its place."""
        board = f"Aknamező, {ROWS} sor × {COLS} oszlop panel."

        def answered(spoken):
            heard = orca.said(spoken)
            return bool(places(spoken)) if board in heard else any(t.endswith(".") for t in heard)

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
        self.focus = self.focus_named(spoken)
        if self.focus is None:
            self.ask_where()

    def focus_named(self, spoken):
        """The focus cell, where the speech names one cell alone."""
        named = [cell for cell, _ in places(spoken)]
        return named[0] if len(named) == 1 else None

    def ask_where(self):
        """Right (or Left at the right edge) names the cell it moves to;
        silence means the edge."""
        self.where_am_i += 1
        row = self.focus[0] if self.focus else 1
        arrow = "Left" if self.focus and self.focus[1] == COLS else "Right"
        spoken = self.press(arrow, places, SILENT, must=False)
        named = [cell for cell, _ in places(spoken)]
        if len(named) == 1:
            self.focus = named[0]
        elif not named:
            self.focus = (row, COLS if arrow == "Right" else 1)
        else:
            orca.fail(f"{arrow} said {spoken}")

    def move(self, arrow, to=None):
        """A key that moves the focus cell (an arrow, or one of the board's
        others to `to`): Orca speaks the cell it moves to, alone, by its
        place."""
        if to is None:
            dr, dc = orca.MOVES[arrow]
            to = (self.focus[0] + dr, self.focus[1] + dc)
        spoken = self.press(arrow, lambda spoken: places(spoken))
        if [cell for cell, _ in places(spoken)] != [to] or len(words(spoken)) != 1:
            orca.fail(f"{arrow} from {self.focus} said {spoken}, not the cell at row {to[0]}, column {to[1]} alone")
        self.focus = to
        return spoken

    def moves(self, cell):
        """Where each of the board's moving keys goes from `cell`: the
        arrows, Home and End along the row, Page Up and Page Down along the
        column, Ctrl+Home and Ctrl+End to the corners, and F and Shift+F
        among the cells that the last click changed."""
        row, col = cell
        to = {"Up": (row - 1, col), "Down": (row + 1, col), "Left": (row, col - 1), "Right": (row, col + 1),
              "Home": (row, 1), "End": (row, COLS), "Prior": (1, col), "Next": (ROWS, col),
              "ctrl+Home": (1, 1), "ctrl+End": (ROWS, COLS)}
        if self.changed:
            to["f"] = next((c for c in self.changed if c > cell), self.changed[0])
            to["shift+f"] = next((c for c in reversed(self.changed) if c < cell), self.changed[-1])
        return {key: at for key, at in to.items() if at in self.board and at != cell}

    def go(self, target):
        """The fewest keys from the focus cell to `target`, a cell or the
        nearest cell for which `target(cell)` holds."""
        wanted = target if callable(target) else lambda cell: cell == target
        way = {self.focus: None}
        reached = [self.focus]
        for cell in reached:
            if wanted(cell):
                break
            for key, at in self.moves(cell).items():
                if at not in way:
                    way[at] = (cell, key)
                    reached.append(at)
        else:
            orca.fail(f"no way from {self.focus} to the cell wanted")
        keys = []
        while way[cell] is not None:
            cell, key = way[cell]
            keys.append(key)
        for key in reversed(keys):
            self.move(key, self.moves(self.focus)[key])

    def read_row(self):
        """S: the focus cell's row, all of it."""
        row = self.focus[0]
        spoken = self.press("s", lambda spoken: notices(spoken))
        said = notices(spoken)
        read = row_read(said[0]) if len(said) == 1 else None
        if read is None or read[0] != row:
            orca.fail(f"S on row {row} said {spoken}")
        self.sample("a row read", spoken)
        return spoken

    def step(self):
        """F: the next of the cells the last click changed, named by Orca."""
        spoken = self.press("f", lambda spoken: places(spoken))
        named = [cell for cell, _ in places(spoken)]
        if len(named) != 1:
            orca.fail(f"F from {self.focus} said {spoken}")
        self.focus = named[0]
        return named[0]

    def status(self):
        """I: the seconds left, the covered cells and the markers, as the
        player has counted them itself."""
        spoken = self.press("i", lambda spoken: notices(spoken))
        said = notices(spoken)
        match = STANDING.match(said[0]) if len(said) == 1 else None
        covered = sum(1 for what in self.board.values() if what in ("covered", "marked", "mine", "wrong"))
        marked = sum(1 for what in self.board.values() if what == "marked")
        if not match or (int(match[2]), int(match[3])) != (covered, marked):
            orca.fail(f"I said {spoken}; the player counts {covered} covered cells and {marked} markers")
        self.sample("the time key", spoken)
        return int(match[1])

    # Opening and marking.
    def open(self):
        """Space on the focus cell: what the game announced, and the
        cells that then changed as the rows read them."""
        cell = self.focus
        before = dict(self.board)
        self.changed = []  # not known until heard
        spoken = self.press("space", notices, LATE, must=False)
        said = notices(spoken)
        if not said:
            orca.fail(f"Space on {cell} was not announced within {LATE:g} s: {spoken}")
        notice = said[0]
        if notice == orca.MINE_HIT:
            # The cause, and no word of a focus elsewhere.
            _, _, since = self.keys[-1]
            if orca.log.focus(since) or words(spoken) != [f"notification {notice}"]:
                orca.fail(f"the mine hit said {spoken}, the focus moved to {orca.log.focus(since)}")
            self.sample("mine hit", spoken)
            raise Lost("a mine")
        if notice == WIN:
            # The win tells no count: a flood that wins counts as one cell.
            self.opened += 1
            self.sample("win", spoken)
            return "win", spoken
        if match := OPENED.match(notice):
            what = 0 if match[1] == "üres" else int(match[1])
            self.board[cell] = what
            self.opened += 1
            self.changed = [cell]
            self.sample("opening", spoken)
            return "one", spoken
        if match := FLOOD.match(notice):
            count = int(match[1])
            rows = range(int(match[2]), int(match[3] or match[2]) + 1)
            cols = range(int(match[4]), int(match[5] or match[4]) + 1)
            if count < 2 or cell[0] not in rows or cell[1] not in cols:
                orca.fail(f"a flood fill from {cell} was announced as '{notice}'")
            self.sample("flood fill", spoken)
            self.find_flood(cell, notice, count, rows, before)
            self.opened += count
            if "the time key" not in self.samples:
                self.status()
            return "flood", spoken
        orca.fail(f"Space on {cell} was announced as '{notice}'")

    def find_flood(self, start, notice, count, rows, before):
        """The opened cells: the rows the notice names, each read whole, or
        F from cell to cell where that takes fewer keys."""
        def found():
            return {cell for cell, what in self.board.items()
                    if isinstance(what, int) and before[cell] in ("covered", "marked")}

        # The flood's first cell is empty, or it would not have flooded.
        self.board[start] = 0
        row_keys = 2 * len(rows) - 1 + min(start[0] - rows[0], rows[-1] - start[0])
        if count - 1 <= row_keys:
            for _ in range(count - 1):
                self.step()
        else:
            self.read_row()
            read = {start[0]}
            # The nearest row not yet read, by keys, each time.
            while len(read) < len(rows):
                self.go(lambda cell: cell[0] in rows and cell[0] not in read)
                self.read_row()
                read.add(self.focus[0])
        opened = found()
        if len(opened) != count or any(r not in rows for r, _ in opened):
            orca.fail(f"'{notice}' from {start}: {len(opened)} newly opened cells found, in rows "
                      f"{sorted({r for r, _ in opened})}")
        self.changed = sorted(opened)

    def mark(self):
        cell = self.focus
        spoken = self.press("m", lambda spoken: notices(spoken))
        if notices(spoken) != ["megjelölt."]:
            orca.fail(f"M on {cell} was announced as {notices(spoken)}")
        self.board[cell] = "marked"
        self.changed = [cell]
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
            near = [cell for cell in mines if self.distance(cell) <= 1 and self.board[cell] == "covered"]
            if near and "marking" not in self.samples:
                # One marking a run, on a certain mine next to the focus cell,
                # and the time key, which counts it.
                self.go(near[0])
                self.mark()
                if "the time key" not in self.samples:
                    self.status()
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

    def frozen(self, why):
        """The board after a loss keeps the focus and reads: F steps to a cell
        the end changed (a mine, after a mine hit), the row is read, and
        Space opens nothing."""
        if why == "a mine":
            cell = self.step()
            if self.board[cell] != "mine":
                orca.fail(f"F on the frozen board went to {cell}, which shows {self.board[cell]}")
        self.read_row()
        spoken = self.press("space", notices, 1.0, must=False)
        if notices(spoken):
            orca.fail(f"Space on the frozen board said {spoken}")


def setup(player, cols):
    """The board's columns: Tab to the column box, where Down steps 10 to
    5; Return is New game everywhere."""
    spoken = player.press("Tab", lambda spoken: any(t.startswith("Oszlopok") for t in orca.said(spoken)))
    if "Oszlopok 10 spin button." not in orca.said(spoken):
        orca.fail(f"Tab from New game said {spoken}")
    if cols == 5:
        player.press("Down", lambda spoken: "5" in orca.said(spoken))


def new_game(player, first):
    """Return: the new board is said at once. At the start the focus is in
    the column box, and Tab goes round the settings to the board; later it
    is on the board already, where the first cell is the focus cell again
    (said after the board, unless it was the first already)."""
    player.board = Player.covered_board()
    player.opened = 0
    player.changed = []
    notice = f"notification Aknamező, {ROWS} sor × {COLS} oszlop."
    moved = not first and player.focus != (1, 1)
    spoken = player.press("Return", lambda spoken: notice in spoken and (places(spoken) or not moved))
    if first:
        for pattern in (r"^Sorok 10 spin button\.$", r"^Mező check box not checked\.$"):
            regex = re.compile(pattern)
            player.press("Tab", lambda spoken: any(regex.match(t) for t in orca.said(spoken)))
        player.enter("Tab")
        return
    cells = [i for i, text in enumerate(spoken) if PLACE.match(text)]
    if [cell for cell, _ in places(spoken)] != ([(1, 1)] if moved else []) or \
            any(i < spoken.index(notice) for i in cells) or orca.log.focus(player.keys[-1][2])[1:]:
        orca.fail(f"New game on the board said {spoken}")
    player.focus = (1, 1)
    player.sample("New game on the board", spoken)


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
    games, won, won_keys, won_cells, losses = 0, 0, collections.Counter(), 0, []
    while won < wins:
        if time.monotonic() > end:
            orca.fail(f"{won} of {wins} wins in {games} games within {seconds:g} s (lost to {', '.join(losses)})")
        games += 1
        first = len(player.keys)
        new_game(player, games == 1)
        try:
            player.play()
        except Lost as why:
            losses.append(str(why))
            orca.note(f"game {games}: lost to {why} after {player.opened} cells opened")
            player.frozen(str(why))
            continue
        won += 1
        won_keys.update(name for name, _, _ in player.keys[first:])
        won_cells += player.opened
        keys = len(player.keys) - first
        orca.note(f"game {games}: won, {player.opened} cells opened with {keys} keys ({keys / player.opened:.2f} a cell)")
        close_win_box(player)
    if player.where_am_i:
        orca.fail(f"{player.where_am_i} 'where am I' moments: the speech left the focus cell in doubt")
    report(player, games, won_keys, won_cells, losses, time.monotonic() - started)


def close_win_box(player):
    """The win's box speaks its text, after the win's notice; Return closes
    it, and the keyboard is the main window's again: Orca names the focus
    cell on the board, which kept the focus."""
    since = player.keys[-1][2]
    text = orca.log.expect(re.escape(WIN_BOX), since, 10, "the win's box")
    spoken = orca.log.spoken(since)
    if spoken.index(f"notification {WIN}") > spoken.index(text):
        orca.fail(f"the win's box was spoken before the win: {spoken}")
    spoken = player.press("Return", lambda spoken: places(spoken))
    if player.focus_named(spoken) != player.focus:
        orca.fail(f"after the box Orca said {spoken}, not the focus cell {player.focus}")
    player.sample("the box closed", spoken)


def report(player, games, won_keys, won_cells, losses, seconds):
    moves = [b[1] - a[1] for a, b in itertools.pairwise(player.keys)]
    # The first words after each key, before the next.
    silences, speechless = [], []
    for (name, pressed, since), after in itertools.zip_longest(player.keys, player.keys[1:]):
        words_at = orca.log.first_words(since, lambda text: not ECHO.match(text), after and after[2])
        if words_at is None:
            speechless.append(name)
        else:
            silences.append((words_at - pressed, name))
    longest = max(silences) if silences else (0, "")
    orca.note(f"{games} games on {COLS} x {ROWS} in {seconds:.0f} s; losses: {', '.join(losses) or 'none'}")
    total = sum(won_keys.values())
    orca.note(f"keys per opened cell over the games won: {total / won_cells:.2f} ({total} keys, {won_cells} cells); "
              f"by key: {', '.join(f'{name} {n}' for name, n in won_keys.most_common())}")
    orca.note(f"median seconds per key: {statistics.median(moves):.2f} over {len(player.keys)} keys")
    orca.note(f"'where am I' moments: {player.where_am_i}")
    orca.note(f"longest silence after a key: {longest[0]:.2f} s ({longest[1]}); "
              f"keys with no words: {len(speechless)} ({', '.join(sorted(set(speechless)))})")
    orca.note(f"keys meant for the board elsewhere: {player.wandered}")
    for what in ("opening", "flood fill", "a row read", "marking", "the time key", "mine hit",
                 "the end of the time", "New game on the board", "win", "the box closed"):
        if what in player.samples:
            orca.show(what, player.samples[what])
