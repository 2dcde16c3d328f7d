#!/usr/bin/env python3
"""Checks the include rules between the areas that the compiler cannot hold.

The compiler holds most walls: an area's library exports only its public
headers (src/<area>/include/<area>/), and an area sees those of the areas it
depends on and its own headers beside its sources, nothing else of src/. What
is left to check here:

- Every folder of src/ is an area declared with vesk_area() (the areas file,
  written by CMake, names one area a line), and its include/ folder holds its
  public headers in include/<area>/ only (its wiring/ folder, what only the
  runner sees, in wiring/<area>/), so that they are named "<area>/<header>.h"
  everywhere.
- A face header may keep its parts in a folder of its name beside it
  (graphics/pipeline.h and graphics/pipeline/, one header per layer): the
  area's own sources include a part, every other area the header itself,
  except the public headers of the game's face (those core/game_api.h and
  world/unit_world.h reach through their includes), which pick the parts
  the game may use so that it sees nothing more.
- No include of src/ or game/ climbs out of its folder ("../") or names an
  absolute path: such a path would reach around the include path.
- A game unit (game/..., and every file of the test client that defines
  units) includes only "core/game_api.h" and "world/unit_world.h" of the
  runner; besides those, headers of the game itself and standard headers.
  (The game's build sees the runner's headers those two include as well, and
  the test client sees every header, so this stays a check.)
- No header of the game has the include name of a public header of the
  runner ("world/x.h" in game/world/ and in src/world/include/world/): the
  game's compiles would find the game's, and the runner's face headers the
  wrong one.
- Tests are not checked: they keep access to every header.
- With --architecture, the layout drawn in docs/ARCHITECTURE.md names every
  area folder of src/, and marks as planned only areas without a folder.

Prints one line per broken rule and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include\s*([<"])([^>"]+)[>"]', re.M)
UNIT_MARK = re.compile(r"\bGAME_(EVENT|SCRIPT|ROOM_CODE|INSTANCE_CODE)\s*\(")
GAME_API = {"core/game_api.h", "world/unit_world.h"}
# Headers the build generates from the game's own data (its resource indexes).
GAME_GENERATED = {"game_assets.h"}
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inc")
# The folders of an area's headers that other compiles see, each holding one
# folder named for the area: its public headers, and what only the runner sees.
FACE_FOLDERS = {"include": "public", "wiring": "runner's"}


def read_areas(path):
    with open(path) as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def sources(folder):
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.join(root, name)


def includes(path):
    with open(path, errors="replace") as f:
        text = f.read()
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, match.group(1), match.group(2)


def check_paths(root, path, problems):
    for line, _, header in includes(path):
        if header.startswith("/") or ".." in header.split("/"):
            problems.append(
                f'{os.path.relpath(path, root)}:{line}: "{header}" reaches around the include path; '
                f'include a public header as "<area>/<header>.h", a header of the same folder by name'
            )


def check_face_folders(root, area, problems, parts):
    """Also notes in `parts` the include names of the face headers' parts: "<area>/<header>/" for a folder
    of a face that sits beside the header of its name (the layers of graphics/pipeline.h)."""
    for kind in FACE_FOLDERS:
        folder = os.path.join(root, "src", area, kind)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name != area:
                problems.append(
                    f"src/{area}/{kind}/{name}: the {FACE_FOLDERS[kind]} headers of '{area}' go in "
                    f"src/{area}/{kind}/{area}/"
                )
        face = os.path.join(folder, area)
        for entry in sorted(os.listdir(face)) if os.path.isdir(face) else ():
            if not os.path.isdir(os.path.join(face, entry)):
                continue
            if os.path.isfile(os.path.join(face, entry + ".h")):
                parts[f"{area}/{entry}/"] = area
            else:
                problems.append(
                    f"src/{area}/{kind}/{area}/{entry}: {FACE_FOLDERS[kind]} headers sit directly in "
                    f"src/{area}/{kind}/{area}/, or are the parts of the header beside the folder "
                    f"({entry}.h)"
                )


def public_header(root, name):
    """The file of a public header's include name, or None."""
    path = os.path.join(root, "src", name.split("/", 1)[0], "include", name)
    return path if os.path.isfile(path) else None


def game_face(root):
    """The files of the public headers the game's build sees: those of GAME_API and every public header they
    include, directly or through each other (what CMakeLists.txt links into the game's face)."""
    found, pending = set(), [public_header(root, name) for name in sorted(GAME_API)]
    while pending:
        path = pending.pop()
        if path is None or path in found:
            continue
        found.add(path)
        for _, kind, header in includes(path):
            if kind == '"':
                pending.append(public_header(root, header))
    return found


def check_parts(root, path, own_area, parts, problems, game_headers):
    if path in game_headers:
        return
    for line, _, header in includes(path):
        for prefix, area in parts.items():
            if header.startswith(prefix) and area != own_area:
                problems.append(
                    f'{os.path.relpath(path, root)}:{line}: "{header}" is a part of '
                    f"\"{prefix[:-1]}.h\", which only '{area}' includes by its parts; "
                    f'include "{prefix[:-1]}.h"'
                )


def check_game_file(root, game_root, path, problems):
    for line, kind, header in includes(path):
        where = f"{os.path.relpath(path, root)}:{line}"
        if kind == "<":
            # Standard headers only: a path names a library or an area.
            if "/" in header:
                problems.append(
                    f"{where}: a game unit includes <{header}>; "
                    f"game units include only core/game_api.h, world/unit_world.h and standard headers"
                )
            continue
        if header in GAME_API or (game_root and header in GAME_GENERATED):
            continue
        local = [os.path.join(os.path.dirname(path), header)]
        if game_root:
            local.append(os.path.join(game_root, header))
        if game_root and any(
            os.path.isfile(p) and os.path.realpath(p).startswith(os.path.realpath(game_root) + os.sep) for p in local
        ):
            continue
        problems.append(
            f'{where}: a game unit includes "{header}"; '
            f"game units include only core/game_api.h and world/unit_world.h"
        )


AREA_LINE = re.compile(r"^\s*src/([a-z_0-9]+)\s")


def check_architecture(root, doc, problems):
    src = os.path.join(root, "src")
    folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    listed = set()
    with open(doc) as f:
        for number, line in enumerate(f, 1):
            match = AREA_LINE.match(line)
            if not match:
                continue
            area = match.group(1)
            listed.add(area)
            if "(planned)" in line and area in folders:
                problems.append(f"{os.path.relpath(doc, root)}:{number}: src/{area} exists; drop its (planned) mark")
            if "(planned)" not in line and area not in folders:
                problems.append(f"{os.path.relpath(doc, root)}:{number}: src/{area} has no folder; mark it (planned)")
    for area in sorted(folders - listed):
        problems.append(f"{os.path.relpath(doc, root)}: src/{area} is missing from the layout")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--areas", required=True, help="the file naming the declared areas, one a line")
    parser.add_argument("--root", required=True, help="the project folder (src/, game/ and tests/ below it)")
    parser.add_argument(
        "--unit-folder",
        action="append",
        default=[],
        help="a folder (below the root) of test units that follow the game's rule",
    )
    parser.add_argument("--architecture", help="docs/ARCHITECTURE.md, whose layout must match src/")
    args = parser.parse_args()

    areas = read_areas(args.areas)
    root = os.path.abspath(args.root)
    problems, parts = [], {}
    src = os.path.join(root, "src")
    for area in sorted(os.listdir(src)):
        folder = os.path.join(src, area)
        if not os.path.isdir(folder):
            continue
        if area not in areas:
            problems.append(f"src/{area}: not declared with vesk_area() in CMakeLists.txt")
            continue
        check_face_folders(root, area, problems, parts)
    game_headers = game_face(root)
    for area in sorted(os.listdir(src)):
        folder = os.path.join(src, area)
        if not os.path.isdir(folder) or area not in areas:
            continue
        for path in sources(folder):
            check_paths(root, path, problems)
            check_parts(root, path, area, parts, problems, game_headers)
    game = os.path.join(root, "game")
    if os.path.isdir(game):
        for path in sources(game):
            check_paths(root, path, problems)
            check_game_file(root, game, path, problems)
            name = os.path.relpath(path, game)
            if path.endswith(".h") and public_header(root, name):
                problems.append(
                    f'game/{name}: the runner\'s public header "{name}" has this include name; '
                    f"name the game's header otherwise"
                )
    for folder in args.unit_folder:
        for path in sources(os.path.join(root, folder)):
            with open(path, errors="replace") as f:
                if UNIT_MARK.search(f.read()):
                    check_game_file(root, None, path, problems)

    if args.architecture:
        check_architecture(root, args.architecture, problems)

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} break(s) of the area rules; see docs/ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
