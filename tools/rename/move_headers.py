#!/usr/bin/env python3
"""Applies the header moves and joins of headers.txt to the repository.

Each line of headers.txt is "old new": two include names ("core/ports.h"),
or "old new private" for a header that leaves the area's face for the
area's own sources: it moves beside them (src/<area>/), the area's files
include it by its bare name, and tests, benchmarks and fuzz targets by its
include name, as every other private header.
  - The old header still there and the new one not: the old one moves there
    (git mv), into the same kind of folder of the new area (its face,
    src/<area>/include/<area>/, or its wiring folder).
  - Both there: the old one was joined into the new one by hand, and is left
    as a forwarder (nothing but comments, "#pragma once" and the include of
    the new one); it is removed (git rm). Anything else in it stops the run.
  - The old one gone: nothing to move.
A new name one folder deeper ("core/program/code.h") is a part of the face
header of that folder's name ("core/program.h", written by hand first): the
area's own files and the game's face (the public headers core/game_api.h
and world/unit_world.h reach) name the part, every other file the face.
Then every mention of the old name in the tracked files (this folder aside)
becomes the new one: includes, documents, build files. In the files whose
includes changed, an include that now repeats an earlier one of the same
file is dropped, a header no longer includes itself, and a block of quoted
includes that was in order before is put in order again.

Safe to run again: a header already moved or joined is not found. Run it
after merging a branch written with the old names.
  tools/rename/move_headers.py            every group
  tools/rename/move_headers.py GROUP...   only those groups
"""
import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = pathlib.Path(
    subprocess.check_output(["git", "-C", str(HERE), "rev-parse", "--show-toplevel"], text=True).strip()
)
sys.path.insert(0, str(ROOT / "scripts"))
from check_boundaries import game_face  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def grouped_lines(path, wanted):
    """(words, line) of each line of a list in the groups `wanted` (every
    group when none is named); comments and blank lines passed over."""
    group = ""
    for line in path.read_text().splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "group":
            group = words[1]
            continue
        if not wanted or group in wanted:
            yield words, line


def read_moves(wanted):
    moves = []
    for words, line in grouped_lines(HERE / "headers.txt", wanted):
        if len(words) not in (2, 3) or (len(words) == 3 and words[2] != "private"):
            sys.exit(f'headers.txt: expected "old new" or "old new private": {line}')
        moves.append((words[0], words[1], len(words) == 3))
    return moves


def area_of(name):
    return name.split("/", 1)[0]


def face_of(name):
    """The face header of a part ("core/program/code.h": "core/program.h"), or None for a header of its own."""
    parts = name.split("/")
    return f"{parts[0]}/{parts[1]}.h" if len(parts) == 3 else None


def path_of(name, kind):
    area = area_of(name)
    return ROOT / "src" / area / kind / name


def private_path_of(name):
    area, rest = name.split("/", 1)
    return ROOT / "src" / area / rest


def find(name):
    """The file of an include name and the kind of folder it is in, or None."""
    for kind in ("include", "wiring"):
        path = path_of(name, kind)
        if path.exists():
            return path, kind
    return None


def is_forwarder(path, new):
    for line in path.read_text().splitlines():
        text = line.strip()
        if not text or text.startswith("//") or text == "#pragma once":
            continue
        match = INCLUDE.match(text)
        if match and match.group(1) == new:
            continue
        return False
    return True


def git(*args):
    subprocess.run(["git", "-C", str(ROOT), *args], check=True, stdout=subprocess.DEVNULL)


def move_files(old, new, private):
    found_old, found_new = find(old), find(new)
    if found_old is None:
        return
    old_path, kind = found_old
    if private:
        target = private_path_of(new)
        if target.exists():
            sys.exit(f"{old}: {target.relative_to(ROOT)} is already there")
        git("mv", str(old_path), str(target))
        print(f"moved {old} -> {new} (private)")
        return
    if found_new is None:
        target = path_of(new, kind)
        target.parent.mkdir(parents=True, exist_ok=True)
        git("mv", str(old_path), str(target))
        print(f"moved {old} -> {new}")
        return
    if not is_forwarder(old_path, new):
        sys.exit(f"{old} still holds more than a forwarder to {new}: join it by hand first")
    git("rm", "-q", str(old_path))
    print(f"joined {old} -> {new}")


def mention(name):
    # A whole include name: not the tail of a longer path or name.
    return re.compile(r"(?<![\w/.-])" + re.escape(name) + r"(?![\w])")


def tidy_includes(lines, own_name):
    """Drops repeated and self includes; re-sorts blocks that were sorted."""
    seen, out, block, block_was_sorted = set(), [], [], True

    def flush():
        nonlocal block
        if block_was_sorted:
            block.sort(key=lambda pair: pair[1])
        out.extend(entry[0] for entry in block)
        block = []

    for line, before in lines:
        match = INCLUDE.match(line)
        if not match:
            flush()
            out.append(line)
            continue
        name = match.group(1)
        if not block:
            block_was_sorted = True
        if block and before < block[-1][2]:
            block_was_sorted = False
        if name in seen or name == own_name:
            continue
        seen.add(name)
        block.append((line, name, before))
    flush()
    return out


def own_include_name(path):
    parts = path.relative_to(ROOT).parts
    if len(parts) >= 5 and parts[0] == "src" and parts[2] in ("include", "wiring"):
        return "/".join(parts[3:])
    return None


def tracked_texts():
    """(file, path, text) of each tracked text file of the repository, this
    folder aside."""
    files = subprocess.check_output(["git", "-C", str(ROOT), "ls-files", "-z"], text=True).split("\0")
    for file in files:
        if not file or file.startswith("tools/rename/"):
            continue
        path = ROOT / file
        if not path.is_file():
            continue
        try:
            text = path.read_text()
        except UnicodeDecodeError:
            continue
        yield file, path, text


def rewrite_mentions(moves, game_headers):
    # A part is named so only inside its area and by the game's face; elsewhere by its face header.
    names = {old: face_of(new) or new for old, new, _ in moves}
    part_names = {area_of(new): {} for old, new, _ in moves if face_of(new)}
    for old, new, _ in moves:
        if face_of(new):
            part_names[area_of(new)][old] = new
    # Inside its own area a private header is named bare.
    own_names = {area_of(new): {} for _, new, private in moves if private}
    for old, new, private in moves:
        if private:
            own_names[area_of(new)][old] = new.split("/", 1)[1]
    paths = {}
    for old, new, private in moves:
        for kind in ("include", "wiring"):
            target = private_path_of(new) if private else path_of(new, kind)
            paths[str(path_of(old, kind).relative_to(ROOT))] = str(target.relative_to(ROOT))
    for file, path, text in tracked_texts():
        if not any(old in text for old in names) and not any(old in text for old in paths):
            continue
        parts = pathlib.PurePosixPath(file).parts
        file_names = dict(names)
        if len(parts) > 2 and parts[0] == "src" and parts[1] in part_names:
            file_names.update(part_names[parts[1]])
        if str(path) in game_headers:
            for area_parts in part_names.values():
                file_names.update(area_parts)
        if len(parts) > 2 and parts[0] == "src" and parts[1] in own_names:
            file_names.update(own_names[parts[1]])
        changed_includes = False
        new_lines = []
        for line in text.split("\n"):
            match = INCLUDE.match(line)
            before = match.group(1) if match else ""
            updated = line
            for old, new in list(paths.items()) + list(file_names.items()):
                updated = mention(old).sub(new, updated)
            if match and updated != line:
                changed_includes = True
            new_lines.append((updated, before))
        if changed_includes:
            # Blocks are judged on the names as they were, sorted on the new ones.
            lines = tidy_includes([(line, before) for line, before in new_lines], own_include_name(path))
        else:
            lines = [line for line, _ in new_lines]
        result = "\n".join(lines)
        if result != text:
            path.write_text(result)
            print(f"rewrote {file}")


def main():
    moves = read_moves(set(sys.argv[1:]))
    # Read before the moves, while the face's includes still name the headers where they are.
    game_headers = game_face(str(ROOT))
    for old, new, private in moves:
        move_files(old, new, private)
    rewrite_mentions(moves, game_headers)


if __name__ == "__main__":
    main()
