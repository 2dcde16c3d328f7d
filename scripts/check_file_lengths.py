#!/usr/bin/env python3
"""Checks the game's rule on file lengths: no C++ file of game/ passes 400
lines, but for the tables of its data/ folders (written by the tools of
tools/, or laid out as rows by hand). A file past it is cut along its
seams (docs/GAME_CODE.md, "Layout").

    python3 scripts/check_file_lengths.py [--game FOLDER] [--most LINES]

Prints one line per file past the most ("game/x.cpp: 470 lines, at most
400") and exits 1 when there is any.
"""
import argparse
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SUFFIXES = (".cpp", ".h")


def too_long(game, most):
    """(path under the folder, lines) of every file past `most` lines."""
    found = []
    for folder, folders, files in os.walk(game):
        folders[:] = sorted(f for f in folders if f != "data")
        for name in sorted(files):
            if not name.endswith(SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                lines = f.read().count(b"\n")
            if lines > most:
                found.append((os.path.relpath(path, os.path.dirname(game)), lines))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "game"))
    parser.add_argument("--most", type=int, default=400)
    arguments = parser.parse_args()
    found = too_long(os.path.abspath(arguments.game), arguments.most)
    for path, lines in found:
        print("%s: %d lines, at most %d" % (path, lines, arguments.most))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
