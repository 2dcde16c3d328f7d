#!/usr/bin/env python3
"""Checks that the tree is laid out by its formatters, or lays it out.

C and C++ follow .clang-format (clang-format, as Debian 12 ships it); the
Python follows black with the settings of pyproject.toml. Both tools come
from scripts/install-deps.sh, so every machine formats alike.

Left to their authors: the tables of the game's data/ folders (written by
the tools of tools/, which check them against their own output, or laid
out as rows by hand) and the fuzz targets' seeds. A line that must keep its own layout says
so with the formatters' own markers ("// clang-format off" / "on",
"# fmt: off" / "on").

    python3 scripts/check_format.py          # lists what is not formatted
    python3 scripts/check_format.py --fix    # formats it in place

Prints one line per file that differs and exits 1 when there is any, 2
when a formatter is missing.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
C_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
PY_SUFFIXES = (".py",)
# The game's data tables and the fuzz seeds.
LEFT_ALONE = re.compile(r"^(game/.*/data/|fuzz/seeds/)")


def tracked_files():
    """The files of the tree: git's list in a checkout, else every file
    outside the build folders."""
    try:
        out = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, check=True).stdout
        return [f for f in out.decode("utf-8").split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for here, folders, files in os.walk(ROOT):
            folders[:] = [d for d in folders if not d.startswith((".", "build"))]
            found += [os.path.relpath(os.path.join(here, f), ROOT) for f in files]
        return found


def formatted(path):
    return LEFT_ALONE.match(path) is None


def clang_format_differs(tool, path, fix):
    if fix:
        subprocess.run([tool, "-i", "--style=file", path], cwd=ROOT, check=True)
        return False
    with open(os.path.join(ROOT, path), "rb") as f:
        text = f.read()
    out = subprocess.run(
        [tool, "--style=file", "--assume-filename=" + path], cwd=ROOT, input=text, capture_output=True, check=True
    ).stdout
    return out != text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fix", action="store_true", help="format the files in place")
    args = parser.parse_args()

    clang_format, black = shutil.which("clang-format"), shutil.which("black")
    if clang_format is None or black is None:
        print("check_format: clang-format and black are needed (bash scripts/install-deps.sh)", file=sys.stderr)
        return 2
    files = [f for f in tracked_files() if formatted(f) and os.path.isfile(os.path.join(ROOT, f))]
    c_files = sorted(f for f in files if f.endswith(C_SUFFIXES))
    py_files = sorted(f for f in files if f.endswith(PY_SUFFIXES))

    differing = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for path, differs in zip(c_files, pool.map(lambda p: clang_format_differs(clang_format, p, args.fix), c_files)):
            if differs:
                differing.append(path)

    black_args = [black, "--quiet"] if args.fix else [black, "--check"]
    done = subprocess.run(black_args + py_files, cwd=ROOT, capture_output=True, text=True)
    if not args.fix and done.returncode == 1:
        # black --check names each file it would change in a line of its own.
        for line in done.stderr.splitlines():
            if line.startswith("would reformat "):
                differing.append(os.path.relpath(line[len("would reformat ") :], ROOT))
    elif done.returncode != 0:
        print(done.stderr, end="", file=sys.stderr)
        return 2

    for path in sorted(differing):
        print("%s: not formatted (python3 scripts/check_format.py --fix)" % path)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
