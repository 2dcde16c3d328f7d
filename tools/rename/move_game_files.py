#!/usr/bin/env python3
"""Applies the moves of game_files.txt to the game's files.

Each line of game_files.txt is "old new": two paths below game/
("objects/obj_client/create.cpp client/obj_client/create.cpp"). A file still
at its old path moves to its new one (git mv); one already moved is left
alone, so the script is safe to run again (after merging a branch written
with the old paths, run it once more).

Then every mention of a moved file follows it: the game's includes (a
header named bare beside its includer is named by its whole path from game/
once the two no longer share a folder), paths "game/<old>" in documents,
build files, tools and tests, and include names in the generators that write
game headers. In the files whose includes changed, a block of quoted
includes that was in order before is put in order again.
  tools/rename/move_game_files.py            every group
  tools/rename/move_game_files.py GROUP...   only those groups
"""
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from move_headers import INCLUDE, ROOT, grouped_lines, mention, tidy_includes, tracked_texts  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
GAME = ROOT / "game"


def read_moves(wanted):
    moves = []
    for words, line in grouped_lines(HERE / "game_files.txt", wanted):
        if len(words) != 2:
            sys.exit(f'game_files.txt: expected "old new": {line}')
        moves.append((words[0], words[1]))
    return moves


def git(*args):
    subprocess.run(["git", "-C", str(ROOT), *args], check=True, stdout=subprocess.DEVNULL)


def bare_includes(moves):
    """For each game file, its quoted includes named bare beside it ("client.h"), by their path from game/
    as they are before the moves."""
    found = {}
    for file, path, text in tracked_texts():
        if not file.startswith("game/") or not file.endswith((".h", ".cpp")):
            continue
        folder = path.parent
        for line in text.splitlines():
            match = INCLUDE.match(line)
            if match and "/" not in match.group(1) and (folder / match.group(1)).is_file():
                name = str((folder / match.group(1)).relative_to(GAME))
                found.setdefault(str(path.relative_to(GAME)), {})[match.group(1)] = name
    return found


def move_files(moves):
    moved = []
    for old, new in moves:
        source, target = GAME / old, GAME / new
        if not source.exists():
            continue
        if target.exists():
            sys.exit(f"game/{old}: game/{new} is already there")
        target.parent.mkdir(parents=True, exist_ok=True)
        git("mv", str(source), str(target))
        moved.append((old, new))
    # Folders the moves emptied go too.
    for old, _ in moved:
        folder = (GAME / old).parent
        while folder != GAME and folder.is_dir() and not any(folder.iterdir()):
            folder.rmdir()
            folder = folder.parent
    return moved


# The files that name the game's files by their include names; elsewhere
# (the runner's areas have folders of the same names: world/, text/) only a
# path from the repository's root ("game/...") names one.
INCLUDERS = ("game/", "bench/game/", "tests/game/", "tools/")


def rewrite(moves, bare):
    where = dict(moves)
    paths = [(f"game/{old}", f"game/{new}") for old, new in moves]
    # Longest first, so that no shorter name rewrites part of a longer one.
    paths.sort(key=lambda pair: -len(pair[0]))
    includes = sorted(moves, key=lambda pair: -len(pair[0]))
    for file, path, text in tracked_texts():
        renames = paths + includes if file.startswith(INCLUDERS) else paths
        own = str(path.relative_to(GAME)) if file.startswith("game/") else None
        # The file's old name, for its bare includes.
        old_own = next((old for old, new in moves if new == own), own)
        own_bare = bare.get(old_own, {})
        if not own_bare and not any(old in text for old, _ in renames):
            continue
        folder = os.path.dirname(own) if own else None
        changed_includes = False
        lines = []
        for line in text.split("\n"):
            match = INCLUDE.match(line)
            before = match.group(1) if match else ""
            updated = line
            if match and before in own_bare:
                target = where.get(own_bare[before], own_bare[before])
                name = os.path.basename(target) if os.path.dirname(target) == folder else target
                updated = line.replace(f'"{before}"', f'"{name}"')
            else:
                for old, new in renames:
                    if old in updated:
                        updated = mention(old).sub(new, updated)
            if match and updated != line:
                changed_includes = True
            lines.append((updated, before))
        if changed_includes:
            result = "\n".join(tidy_includes(lines, None))
        else:
            result = "\n".join(line for line, _ in lines)
        if result != text:
            path.write_text(result)
            print(f"rewrote {file}")


def main():
    moves = read_moves(set(sys.argv[1:]))
    bare = bare_includes(moves)
    moved = move_files(moves)
    print(f"moved {len(moved)} files")
    rewrite(moved, bare)


if __name__ == "__main__":
    main()
