"""Writes the one definition of each game variable the game's files name.

    python3 tools/gamevars GAME_DIR OUT.cpp

A game file names its variables with GAME_VARS(a, b) and
GAME_VAR_AS(identifier, "name"), at the scope of namespace game; those only
declare them (systems/vars.h), so that files compiled together in one batch
may name the same variable. This tool finds every such name in GAME_DIR and
writes their definitions, each once, sorted by identifier. An identifier
that two files give two different names is refused (exit code 1), since it
can only be one variable.

It also counts, for each object whose events a file defines
(GAME_EVENT(obj_x, Event, n)), the names that the files of its events
declare: every variable those events name, globals among them, and so the
room its first instance takes for its variables in one run
(ObjectVariables, core/game_api.h). Units of another kind that run with an
instance of one object as self say so once, GAME_UNITS_ON(MACRO, obj_x)
(systems/vars.h): a file that defines such units (MACRO(name) {) counts
for obj_x as one of its events' files does."""
import os
import re
import sys

# Comments and literals, in the order the compiler reads them: a comment
# marker inside a literal is text, a quote inside a comment is a comment.
TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
DECLARATION = re.compile(r"^[ \t]*(GAME_VARS|GAME_VAR_AS)\s*\(([^()]*)\)", re.M)
IDENTIFIER = re.compile(r"^[A-Za-z_]\w*$")
NAME = re.compile(r'^"([^"\\]*)"$')
EVENT = re.compile(r"^[ \t]*GAME_EVENT\s*\(\s*(\w+)\s*,", re.M)
UNITS_ON = re.compile(r"^[ \t]*GAME_UNITS_ON\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)


def without_comments(source):
    return TOKENS.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", source)


def read_source(path):
    with open(path, encoding="utf-8") as f:
        return without_comments(f.read())


def declared(path, source):
    """(identifier, name, line) for every game variable the file declares."""
    found = []
    for match in DECLARATION.finditer(source):
        line = source.count("\n", 0, match.start()) + 1
        words = [w.strip() for w in match.group(2).split(",")]
        if match.group(1) == "GAME_VARS":
            pairs = [(w, w) for w in words if w]
        else:
            name = NAME.match(words[1]) if len(words) == 2 else None
            if name is None:
                raise SystemExit(f"{path}:{line}: GAME_VAR_AS takes an identifier and a name in quotes")
            pairs = [(words[0], name.group(1))]
        for identifier, name in pairs:
            if not IDENTIFIER.match(identifier):
                raise SystemExit(f"{path}:{line}: {identifier!r} is not a C++ identifier")
            found.append((identifier, name, line))
    return found


def game_sources(game):
    for root, folders, names in os.walk(game):
        folders.sort()
        for name in sorted(names):
            if name.endswith((".cpp", ".h")) and name != "vars.h":
                yield os.path.join(root, name)


def unit_definition(macro):
    """A definition of one unit by `macro`, not its declaration."""
    return re.compile(r"^[ \t]*" + re.escape(macro) + r"\s*\(\s*\w+\s*\)\s*\{", re.M)


def objects_run_on(source, units_on):
    """Every object whose instance is self in a unit the file defines."""
    objects = set(EVENT.findall(source))
    objects.update(obj for definition, obj in units_on if definition.search(source))
    return objects


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    game, out = argv
    names, first = {}, {}
    faults = []
    object_names = {}  # object -> the names its events' files declare
    sources = [(path, read_source(path)) for path in game_sources(game)]
    units_on = sorted({(macro, obj) for _, source in sources for macro, obj in UNITS_ON.findall(source)})
    units_on = [(unit_definition(macro), obj) for macro, obj in units_on]
    for path, source in sources:
        found = declared(path, source)
        for obj in objects_run_on(source, units_on):
            object_names.setdefault(obj, set()).update(name for _, name, _ in found)
        for identifier, name, line in found:
            where = f"{os.path.relpath(path, game)}:{line}"
            if identifier not in names:
                names[identifier], first[identifier] = name, where
            elif names[identifier] != name:
                faults.append(
                    f'{where}: {identifier} names the variable "{name}", but {first[identifier]} '
                    f'names "{names[identifier]}" by it: give one of them another identifier'
                )
    if faults:
        print("\n".join(faults), file=sys.stderr)
        return 1
    lines = [
        "// Written by tools/gamevars from the game's GAME_VARS and GAME_VAR_AS: each game",
        "// variable, defined once, and how many each object's events name.",
        '#include "systems/vars.h"',
        "",
        "namespace game {",
        "",
    ]
    lines += [f'GAME_VAR_DEFINITION({identifier}, "{names[identifier]}");' for identifier in sorted(names)]
    lines += [
        "",
        "// For each object, how many names the files of its events declare.",
        "constexpr ObjectVariableCount kObjectVariables[] = {",
    ]
    lines += [f'    {{"{obj}", {len(object_names[obj])}}},' for obj in sorted(object_names)]
    lines += ["    {nullptr, 0},", "};", "const ObjectVariables kObjectVariablesGiven(kObjectVariables);"]
    lines += ["", "}  // namespace game", ""]
    text = "\n".join(lines)
    # Written only when it changes, so a change elsewhere in a game file
    # recompiles nothing here.
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
