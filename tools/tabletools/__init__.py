"""What the table tools share: reading the rows of a Markdown table as the
game's designers wrote it down, writing a C++ header of generated data,
and the two ways to run a table tool (write the headers, or --check that
they are what the tables give).

A tool imports it after putting tools/ on its path:

    sys.path.insert(0, os.path.dirname(HERE))
    from tabletools import markdown_rows, write_or_check
"""
import os
import re
import sys

INT = re.compile(r"-?\d+")


class TableError(Exception):
    pass


def _cells(line):
    """The stripped cells of a table row, or None for any other line (and
    for a separator row, |---|)."""
    line = line.strip()
    if not line.startswith("|") or set(line) <= set("|-: "):
        return None
    return [cell.strip() for cell in line.strip("|").split("|")]


def markdown_rows(path):
    """The cells of every row of the Markdown tables in `path`."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = _cells(line)
            if cells is not None:
                yield cells


def markdown_sections(path):
    """[(heading, rows)] of `path`: the rows of its tables under each "## "
    heading (None before the first)."""
    sections = [(None, [])]
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = _cells(line)
            if line.startswith("## "):
                sections.append((line[3:].strip(), []))
            elif cells is not None:
                sections[-1][1].append(cells)
    return sections


def ints(text):
    """Every whole number written in `text`, in order."""
    return [int(n) for n in INT.findall(text)]


def wrapped(items, indent="    ", width=110):
    """The items joined by ", " over lines of at most `width` characters."""
    out, line = [], indent
    for item in items:
        piece = item + ","
        if len(line) + len(piece) + 1 > width and line.strip():
            out.append(line.rstrip())
            line = indent
        line += piece + " "
    if line.strip():
        out.append(line.rstrip())
    return out


def header_opening(tool, description, includes=("<cstdint>", "<span>", "<string_view>")):
    """The first lines of a generated header: who wrote it, what it holds,
    its includes (an empty one: a blank line), and the opening of namespace
    game."""
    return (
        ["// Written by tools/%s from its tables; do not edit." % tool, "//"]
        + ["// " + line if line else "//" for line in description]
        + ["#pragma once", ""]
        + ["#include %s" % name if name else "" for name in includes]
        + ["", "namespace game {", ""]
    )


def write_or_check(tool, root, outputs, argv):
    """Writes each text of `outputs` ({path: text}) where it differs, or with
    --check in `argv` only reports the stale ones; the exit code (1 when a
    checked file is out of date)."""
    stale = []
    for path, text in outputs.items():
        try:
            with open(path, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current == text:
            continue
        if "--check" in argv:
            stale.append(os.path.relpath(path, root))
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("out of date (run python3 tools/%s): %s" % (tool, ", ".join(stale)), file=sys.stderr)
        return 1
    return 0
