#!/usr/bin/env python3
"""Checks that nothing of the game is built while the program starts.

C++ runs the dynamic initialisers of namespace-scope objects file by file in
an order nobody writes down, so one that reads another file's object may
find it not yet made. The game builds its catalogues, tables and particle
sets in its start-up instead (game/start_up.cpp), and a namespace-scope
object of game/ may have a dynamic initialiser only when it is one of:

- a name the load binds: a game variable (GAME_VARS, GAME_VAR_AS), a
  builtin's slot or a builtin variable (GAME_BUILTINS, GAME_BUILTIN_VARIABLES
  in systems/builtins.cpp);
- a unit's registration (GAME_EVENT, GAME_SCRIPT, GAME_ROOM_CODE,
  GAME_INSTANCE_CODE);
- the load check (a LoadCheck), the start-up (a StartUp) or the count of
  the variables each object's code names (ObjectVariables, which
  tools/gamevars writes).

The compiler tells which objects have dynamic initialisers: clang compiles
every game source (with the game's own include path, from the build's
compile_commands.json) to LLVM IR, where each such object has an
initialiser function of its own; one that calls anything but the
constructors of those kinds, or computes a value, is refused. Prints one
line per object refused and exits 1 when there is any.

Parsing the headers is most of each compile, so where the build compiles
the game in batches (a unity build) the check compiles the build's own
batches, each parsing its headers once; a batch with an object refused is
compiled again file by file, to tell in which file and line it is. A
source no batch includes is compiled on its own.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

import compile_commands

# The constructors an initialiser may call: a name the load binds, a unit's
# registration and its callable, the load check, the start-up and the
# objects' variable counts.
# fmt: off
ALLOWED_CONSTRUCTORS = ("_ZN4game3VarC", "_ZN4game7BuiltinC", "_ZN4game6ScriptC", "_ZN4game16UnitRegistrationC",
                        "_ZN4game9LoadCheckC", "_ZN4game7StartUpC", "_ZN4game15ObjectVariablesC")
# fmt: on
# A constant object that owns memory has its destructor registered at start:
# no initialiser of its own runs.
DESTRUCTOR_REGISTRATION = "__cxa_atexit"
INITIALISER = re.compile(r"^define internal void @(__cxx_global_var_init[.\d]*)\(\)[^{]*\{\n(.*?)^\}", re.M | re.S)
CALL = re.compile(r"\b(?:call|invoke)\b[^@]*@([\w.$]+)\(")
GLOBAL = re.compile(r"@(_Z[\w.$]+)")
STORE = re.compile(r"^\s*store [^\n]*@(_Z[\w.$]+), align", re.M)
LOCATION = re.compile(r"^!(\d+) = !DILocation\(line: (\d+), column: (\d+)", re.M)
DEBUG = re.compile(r"!dbg !(\d+)")
# The header every unit includes, compiled once for all of them.
VOCABULARY = os.path.join("systems", "game_code.h")


def is_game_batch(entry):
    """A unity build compiles the game's sources in batches, each with the game's own command."""
    return f"{os.sep}vesk_game.dir{os.sep}Unity{os.sep}" in entry["file"]


def inside(path, folder):
    return os.path.realpath(path).startswith(os.path.realpath(folder) + os.sep)


def game_flags(entries, game):
    """The include path, defines and language of the compiles of the game's sources (None: no compile of one)."""
    for entry in entries:
        if is_game_batch(entry) or inside(entry["file"], game):
            return compile_commands.flags_of(entry)
    return None


def compile_units(entries, sources):
    """What to compile: [(file, the game sources it holds)]. The build's
    batches of the game's sources, then every source no batch holds, alone."""
    wanted = {os.path.realpath(s): s for s in sources}
    units, held = [], set()
    for entry in entries:
        if not is_game_batch(entry):
            continue
        path = compile_commands.source_of(entry)
        if not os.path.isfile(path):
            continue  # the build has not written its batches yet: every source goes alone
        members = [wanted[m] for m in map(os.path.realpath, compile_commands.batch_members(path)) if m in wanted]
        if members:
            units.append((path, members))
            held.update(members)
    units += [(s, [s]) for s in sources if s not in held]
    return units


def demangle(symbols):
    if not symbols or shutil.which("c++filt") is None:
        return {s: s for s in symbols}
    out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True).stdout.split("\n")
    return dict(zip(symbols, out))


def check_file(compiler, flags, pch, path):
    """The initialisers of `path` that do more than the allowed calls: (line, variable, what it calls).
    The line is `path`'s own only when `path` is a source (a batch's
    initialisers carry the batch's file)."""
    command = [compiler, *flags, "-S", "-emit-llvm", "-O0", "-gline-tables-only", "-w", "-o", "-"]
    if pch:
        command += ["-include-pch", pch]
    result = subprocess.run(command + [path], capture_output=True, text=True)
    if result.returncode != 0:
        return [(0, "", f"clang could not compile it:\n{result.stderr}")]
    ir = result.stdout
    lines = {number: int(line) for number, line, _ in LOCATION.findall(ir)}
    refused = []
    for _, body in INITIALISER.findall(ir):
        calls = CALL.findall(body)
        others = [c for c in calls if not c.startswith(ALLOWED_CONSTRUCTORS) and c != DESTRUCTOR_REGISTRATION]
        stores = "store " in body
        if not others and not stores and calls:
            continue
        stored = STORE.findall(body)
        variables = stored or [g for g in GLOBAL.findall(body) if g not in calls]
        debug = DEBUG.search(body)
        line = lines.get(debug.group(1), 0) if debug else 0
        refused.append((line, variables[0] if variables else "?", others[0] if others else "a computed value"))
    return refused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compile-commands", required=True, help="the build's compile_commands.json")
    parser.add_argument("--game", required=True, help="the game's folder (game/)")
    parser.add_argument("--compiler", default="clang++")
    args = parser.parse_args()

    compiler = shutil.which(args.compiler)
    if compiler is None:
        sys.exit(f"{args.compiler} is not installed (scripts/install-deps.sh installs clang)")
    entries = compile_commands.load(args.compile_commands)
    flags = game_flags(entries, args.game)
    if flags is None:
        sys.exit(f"{args.compile_commands}: no compile of a file in {args.game}")
    sources = sorted(
        os.path.join(root, name) for root, _, names in os.walk(args.game) for name in names if name.endswith(".cpp")
    )
    found = []
    with tempfile.TemporaryDirectory() as scratch:
        pch = None
        vocabulary = os.path.join(args.game, VOCABULARY)
        if os.path.isfile(vocabulary):
            pch = os.path.join(scratch, "game_code.pch")
            subprocess.run([compiler, *flags, "-x", "c++-header", vocabulary, "-o", pch], check=True)
        check = lambda path: check_file(compiler, flags, pch, path)

        def check_unit(unit):
            path, members = unit
            refused = check(path)
            if not refused or members == [path]:
                return [(path, *r) for r in refused]
            # Which file of the batch: each again on its own. Should none of
            # them refuse alone, the batch's own finding stands.
            alone = [(member, *r) for member in members for r in check(member)]
            return alone or [(path, *r) for r in refused]

        # As many compiles at once as the cores this process may run on.
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
            for refused in pool.map(check_unit, compile_units(entries, sources)):
                found.extend(refused)
    found.sort()
    names = demangle(sorted({symbol for entry in found for symbol in entry[2:] if symbol.startswith("_Z")}))
    for path, line, variable, call in found:
        print(
            f"{path}:{line}: {names.get(variable, variable)}: a namespace-scope object with a dynamic "
            f"initialiser (it calls {names.get(call, call)}); build it in the game's start-up "
            f"(game/start_up.cpp) or make it constexpr"
        )
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
