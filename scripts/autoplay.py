#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the real game on an X screen, for the pictures in docs/.

It reads the board from pictures of the window (xwin shot) and clicks through
xdotool, as a player would; it knows nothing of the game's insides. A cell is
covered while its face is raised, open while it is latched down; an open
cell's number is told by the colour of its caption (count x 127, red in the
low byte), a mine by the black of its picture, a marker by its red flag.

  autoplay.py --window ID --pid PID --xwin XWIN --cols C --rows R MODE FILE...

Modes:
  play FILE          New game (Return), open cells by left clicks until a few
                     are open without a mine hit, mark a cell that must be a
                     mine with a right click, and picture the window.
  mine-hit FILE      from the game in play, left-click a cell that must be a
                     mine (or covered cells at random) until the mines show;
                     picture the window once the sweep is over.
  win FILE BOX SECS  play games with simple deductions until the win message
                     appears or SECS seconds pass; picture the window and the
                     message box, then close the box with Return. Exits 3 when
                     no game was won in time.
  win-open SECS      as win, but leave the message box open and print its
                     window id.

The board's left cell column starts at x = 92 in the window, the top row at
y = 2; cells are 22 x 22 pixels.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

from PIL import Image

BOARD_X, BOARD_Y, PITCH = 92, 2, 22
# Caption colour of each mine count, as (red, green, blue).
NUMBER_COLOURS = {((n * 127) & 255, (n * 127) >> 8, 0): n for n in range(1, 9)}
SUNKEN_EDGE = (105, 105, 105)
BLACK, RED = (0, 0, 0), (255, 0, 0)

COVERED, MARKED, MINE = "#", "F", "*"  # and 0..8 for an open cell


def read_board(path, cols, rows):
    """The board as a list of rows of COVERED, MARKED, MINE or a count."""
    with Image.open(path) as picture:
        rgb = picture.convert("RGB")
    px = rgb.load()
    board = []
    for r in range(rows):
        line = []
        for c in range(cols):
            x0, y0 = BOARD_X + PITCH * c, BOARD_Y + PITCH * r
            counts = {}
            for y in range(y0 + 2, y0 + PITCH - 2):
                for x in range(x0 + 2, x0 + PITCH - 2):
                    counts[px[x, y]] = counts.get(px[x, y], 0) + 1
            if counts.get(RED, 0) >= 5:
                line.append(MARKED)
            elif counts.get(BLACK, 0) >= 10:
                line.append(MINE)
            elif px[x0, y0] == SUNKEN_EDGE:
                numbers = {n: counts.get(colour, 0) for colour, n in NUMBER_COLOURS.items()}
                best = max(numbers, key=numbers.get)
                line.append(best if numbers[best] >= 2 else 0)
            else:
                line.append(COVERED)
        board.append(line)
    return board


def neighbours(r, c, cols, rows):
    for dr in (-1, 0, 1):
        for dc in (-1, 0, 1):
            if (dr or dc) and 0 <= r + dr < rows and 0 <= c + dc < cols:
                yield r + dr, c + dc


def deduce(board, cols, rows):
    """Cells that must be safe and cells that must be mines, from the numbers."""
    mines, safe = set(), set()
    changed = True
    while changed:
        changed = False
        constraints = []
        for r in range(rows):
            for c in range(cols):
                n = board[r][c]
                if not isinstance(n, int):
                    continue
                unknown, known = set(), 0
                for cell in neighbours(r, c, cols, rows):
                    if cell in mines:
                        known += 1
                    elif board[cell[0]][cell[1]] in (COVERED, MARKED) and cell not in safe:
                        unknown.add(cell)
                if unknown:
                    constraints.append((frozenset(unknown), n - known))
        for unknown, need in constraints:
            if need == 0 and not unknown <= safe:
                safe |= unknown
                changed = True
            elif need == len(unknown) and not unknown <= mines:
                mines |= unknown
                changed = True
        if changed:
            continue
        # One constraint inside another: the rest holds the difference.
        for small, need_small in constraints:
            for large, need_large in constraints:
                if small is large or not small < large:
                    continue
                rest, need = large - small, need_large - need_small
                if need == 0 and not rest <= safe:
                    safe |= rest
                    changed = True
                elif need == len(rest) and not rest <= mines:
                    mines |= rest
                    changed = True
    return safe, mines


def guess(board, cols, rows, mines):
    """The covered cell least likely to hide a mine, by a rough local estimate."""
    best, best_risk = [], None
    for r in range(rows):
        for c in range(cols):
            if board[r][c] != COVERED or (r, c) in mines:
                continue
            local = []
            for nr, nc in neighbours(r, c, cols, rows):
                n = board[nr][nc]
                if isinstance(n, int):
                    around = list(neighbours(nr, nc, cols, rows))
                    unknown = [x for x in around if board[x[0]][x[1]] == COVERED and x not in mines]
                    known = sum(1 for x in around if x in mines)
                    local.append((n - known) / len(unknown))
            # With no open neighbour, the chance of a mine under any cell.
            risk = max(local) if local else 0.2
            if best_risk is None or risk < best_risk - 1e-9:
                best, best_risk = [(r, c)], risk
            elif abs(risk - best_risk) <= 1e-9:
                best.append((r, c))
    return random.choice(best) if best else None


class Game:
    def __init__(self, args):
        self.window, self.pid, self.xwin = args.window, args.pid, args.xwin
        self.cols, self.rows = args.cols, args.rows
        self.title = args.title
        # A file of its own: window ids repeat from one X server to the
        # next, and tests play side by side, each on its own server.
        handle, self.shot_file = tempfile.mkstemp(prefix="durgonda-autoplay-", suffix=".png")
        os.close(handle)

    def xdotool(self, *words):
        subprocess.run(["xdotool", *map(str, words)], check=True, stdout=subprocess.DEVNULL)

    def shot(self, path):
        subprocess.run([self.xwin, "shot", self.window, path], check=True, stdout=subprocess.DEVNULL)

    def board(self):
        time.sleep(0.05)
        self.shot(self.shot_file)
        return read_board(self.shot_file, self.cols, self.rows)

    def new_game(self):
        self.xdotool("windowfocus", "--sync", self.window, "key", "Return")
        time.sleep(0.1)

    def click(self, cells, button=1):
        words = []
        for r, c in cells:
            words += ["mousemove", "--window", self.window,
                      BOARD_X + PITCH * c + PITCH // 2, BOARD_Y + PITCH * r + PITCH // 2,
                      "click", button]
        if words:
            self.xdotool(*words)

    def message_box(self):
        """The id of the game's message box, titled by the program's name, or None."""
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", self.pid,
                                "--name", f"^{self.title}$"], capture_output=True, text=True)
        for word in found.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", word], capture_output=True, text=True)
            if name.stdout.strip() == self.title:
                return word
        return None


def lost(board):
    return any(cell == MINE for line in board for cell in line)


def opened(board):
    return sum(1 for line in board for cell in line if isinstance(cell, int))


def play_picture(game, out):
    """A game in play: some cells open, a deduced mine marked."""
    for _ in range(50):
        game.new_game()
        board = game.board()
        for _ in range(8):
            safe, mines = deduce(board, game.cols, game.rows)
            if opened(board) >= 12 and mines:
                game.click([min(mines)], button=3)
                board = game.board()
                if MARKED in (cell for line in board for cell in line):
                    game.shot(out)
                    return 0
                break
            game.click(sorted(safe) or [guess(board, game.cols, game.rows, mines)])
            board = game.board()
            if lost(board):
                break
    print("autoplay: no game in play reached", file=sys.stderr)
    return 1


def mine_hit_picture(game, out):
    board = game.board()
    for _ in range(game.cols * game.rows):
        if lost(board):
            game.shot(out)
            return 0
        _, mines = deduce(board, game.cols, game.rows)
        covered = [(r, c) for r in range(game.rows) for c in range(game.cols) if board[r][c] == COVERED]
        if not covered:
            break
        # A cell the numbers prove to be a mine, else any covered one.
        certain = sorted(cell for cell in mines if board[cell[0]][cell[1]] == COVERED)
        game.click([certain[0] if certain else random.choice(covered)])
        board = game.board()
    print("autoplay: no mine was hit", file=sys.stderr)
    return 1


def win(game, seconds):
    """Plays until the win message shows; its window id, or None in time."""
    deadline = time.monotonic() + seconds
    games = 0
    while time.monotonic() < deadline:
        game.new_game()
        games += 1
        board = game.board()
        while time.monotonic() < deadline:
            box = game.message_box()
            if box:
                print(f"autoplay: won game {games}", file=sys.stderr)
                return box
            if lost(board):
                break
            safe, mines = deduce(board, game.cols, game.rows)
            move = sorted(safe) or [guess(board, game.cols, game.rows, mines)]
            if move == [None]:
                break
            game.click(move)
            board = game.board()
    print(f"autoplay: no win in {games} games within {seconds} s", file=sys.stderr)
    return None


def win_picture(game, out, box_out, seconds):
    box = win(game, seconds)
    if box is None:
        return 3
    game.shot(out)
    subprocess.run([game.xwin, "shot", box, box_out], check=True, stdout=subprocess.DEVNULL)
    game.xdotool("windowfocus", "--sync", box, "key", "Return")
    for _ in range(100):
        if not game.message_box():
            print("autoplay: the message box closed on Return")
            return 0
        time.sleep(0.05)
    print("autoplay: Return did not close the message box; asking it to close")
    subprocess.run([game.xwin, "close", box], check=False)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--window", required=True)
    parser.add_argument("--pid", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--cols", type=int, required=True)
    parser.add_argument("--rows", type=int, required=True)
    parser.add_argument("--seed", type=int, help="seed of the guesses")
    parser.add_argument("--title", default="durgonda", help="the program's name, the message box's caption")
    parser.add_argument("mode", choices=["play", "mine-hit", "win", "win-open"])
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    random.seed(args.seed)
    game = Game(args)
    try:
        if args.mode == "play":
            return play_picture(game, args.files[0])
        if args.mode == "mine-hit":
            return mine_hit_picture(game, args.files[0])
        if args.mode == "win-open":
            box = win(game, float(args.files[0]))
            if box is None:
                return 3
            print(box)
            return 0
        out, box_out, seconds = args.files
        return win_picture(game, out, box_out, float(seconds))
    finally:
        try:
            os.remove(game.shot_file)
        except OSError:
            pass


if __name__ == "__main__":
    sys.exit(main())
