#!/usr/bin/env python3
"""Checks that no expression leaves the order of two state changes to the compiler.

C++ leaves open in which order it evaluates the arguments of a call, the
operands of most binary operators and a constructor's parenthesised
arguments, and the two compilers of the build take them differently (GCC
in the release build the last argument first, clang in the sanitised build
the first). Where two of them change state, the builds differ: a seeded
game draws its numbers into each other's places. Such an expression draws
into named locals first, in the order the game means. The operands C++
does order (of &&, ||, the comma, an assignment, << and >>, a subscript,
a braced list, the object of a call) are not checked.

In the game's code (game/) an operand changes state when it holds (the
bodies of lambdas written in it counted as if they ran there):
- a call of a builtin of the runner other than those that only read
  (READS_ONLY): a random draw, a creation, a write, a drawing, a message;
- a write (an assignment, a compound assignment, an increment or a
  decrement), of anything;
- a call of a member that changes its object (MUTATORS) of a class whose
  code is not checked (the standard library's containers);
- a call of a function or a game script of the checked code whose body
  changes state: calls a builtin or a member as above, writes a game
  variable or anything but its own locals, or calls such a function,
  however deep (the calls of the whole program are followed, file to
  file), or writes through a parameter (or to its object) what the call
  passes it. A few functions that only keep a cache are let by (CACHES).
Calls through pointers and virtual calls are not followed. In the runner's
code (src/, --draws-only) every function writes something of its own
(counts of references, caches): there only the draws from the random
generator that a seeded game shares with it count (RUNNER_DRAWS), however
deep the calls.

Every source of the checked folders is parsed by libclang with the flags
its compile (or its unity-build batch, which parses the headers once) has
in the build's compile_commands.json. Prints one line per expression
refused and exits 1 when there is any.
"""
import argparse
import concurrent.futures
import os
import re
import sys

import compile_commands

try:
    import clang.cindex as cindex
except ImportError:
    # Debian's bindings (python3-clang-14) are installed for the system's
    # Python; another interpreter of the same version finds them there.
    sys.path.append("/usr/lib/python3/dist-packages")
    import clang.cindex as cindex

K = cindex.CursorKind

# The runner's builtins that only read: a call of any other changes state.
READS_ONLY = frozenset(
    """
    abs array_create array_height_2d array_length_1d array_length_2d asset_get_index audio_emitter_exists
    base64_decode base64_encode buffer_exists buffer_get_size buffer_tell ceil chr clamp collision_rectangle cos
    date_current_datetime date_inc_second date_second_span display_get_gui_height display_get_gui_width
    display_get_height display_get_width display_mouse_get_x display_mouse_get_y distance_to_object
    distance_to_point draw_get_alpha draw_get_colour ds_exists ds_grid_get ds_grid_height ds_grid_width
    ds_list_find_index ds_list_find_value ds_list_size ds_map_exists ds_map_find_first ds_map_find_next
    ds_map_find_value ds_map_size environment_get_variable floor gamepad_axis_value gamepad_button_check
    gamepad_button_check_pressed gamepad_button_check_released gamepad_get_device_count gamepad_is_connected
    instance_exists instance_find instance_nearest instance_number instance_place is_array is_real is_string
    is_undefined keyboard_check keyboard_check_pressed keyboard_check_released lengthdir_x lengthdir_y
    make_colour_rgb max merge_color merge_colour min mouse_check_button mouse_check_button_pressed
    mouse_check_button_released mouse_wheel_down mouse_wheel_up ord parameter_count parameter_string
    part_emitter_exists part_system_exists place_free place_meeting point_direction point_distance
    position_meeting qel_release_mode real room_exists room_get_name round sign sin sprite_exists
    sprite_get_height sprite_get_number sprite_get_width sprite_get_xoffset sprite_get_yoffset string
    string_char_at string_copy string_count string_delete string_digits string_format string_height
    string_height_ext string_insert string_length string_letters string_lettersdigits string_lower string_pos
    string_repeat string_replace string_replace_all string_set_byte_at string_upper string_width surface_exists
    surface_get_height surface_get_width window_get_height window_get_width window_get_x window_get_y
    window_handle window_mouse_get_x window_mouse_get_y
""".split()
)
# The runner's own draws from its random generator (stdlib/random.h), and
# what resets it: in the runner's code these alone count (--draws-only).
RUNNER_DRAWS = frozenset({"Random_Next", "Random_Real", "Random_Int", "Random_Seed", "Random_SetOldVersion"})
# The members that change their object, of classes whose code is not
# checked (the standard library's); a call of any other member only reads.
MUTATORS = frozenset(
    """
    push_back emplace_back push_front emplace_front pop_back pop_front push pop insert emplace emplace_hint
    try_emplace insert_or_assign erase clear append assign resize swap extract merge splice remove remove_if
    unique sort reverse reset release fill
    operator= operator+= operator-= operator*= operator/= operator%= operator&= operator|= operator^=
    operator<<= operator>>= operator++ operator--
""".split()
)
# The functions whose writes only keep a cache, which answers alike in any
# order: (file, name). Nothing they call changes state for their callers.
CACHES = (("game/items/item_table.cpp", "Sync"),)  # the item table's row index, brought up to the table
# The classes of the runner's face whose objects call a builtin or a game
# script, and the reference to a game variable, whose writes reach the game.
BUILTIN, SCRIPT, VARIABLE = "game::Builtin", "game::Script", "game::VarRef"
SCRIPT_BODY = re.compile(r"^qel_Script_(\w+)_body$")

ASSIGNMENTS = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}
# The binary operators whose operands C++ orders (or evaluates one of).
ORDERED = ASSIGNMENTS | {"&&", "||", ",", "<<", ">>", "[]", "->*", ".*"}
FUNCTIONS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION, K.FUNCTION_TEMPLATE}
WRAPPERS = {K.UNEXPOSED_EXPR, K.PAREN_EXPR, K.CSTYLE_CAST_EXPR, K.CXX_STATIC_CAST_EXPR, K.CXX_FUNCTIONAL_CAST_EXPR}


def unwrap(cursor):
    while cursor.kind in WRAPPERS:
        children = list(cursor.get_children())
        if len(children) != 1:
            break
        cursor = children[0]
    return cursor


def type_name(cursor):
    return cursor.type.get_canonical().spelling.replace("const ", "").replace("&", "").strip()


# ---------------------------------------------------------------------------
# One unit: its functions' effects and its unordered expressions
#
# A write lands in one of: a local of the function written in ("local"), its
# parameter i through a pointer or a reference (i), its own object ("this"),
# or anything else ("outside": a game variable, a global, a member reached
# elsewhere). A call passes each argument, and its object, as one of these.

LOCAL, THIS, OUTSIDE = "local", "this", "outside"
KINDS = ("builtins", "scripts", "writes", "params", "calls")


class Effects:
    """What a function body or an operand does that may change state: the
    builtins and scripts it calls, its writes outside (and, for a function,
    to its parameters and object), and the calls of functions whose effects
    are settled once the whole program is read: [USR, object, arguments]."""

    def __init__(self):
        self.builtins, self.scripts, self.writes, self.params, self.calls = set(), set(), set(), set(), set()

    def summary(self):
        return {k: sorted(getattr(self, k), key=repr) for k in KINDS}


class Unit:
    def __init__(self, tu, folders, draws_only):
        self.tu, self.folders, self.draws_only = tu, folders, draws_only
        self.functions = {}  # USR -> {name, effects}
        self.expressions = []  # {place, what, operands: [effects]}
        self.stack = []  # open collectors: (Effects, the function cursor, or None for an operand)

    def ours(self, cursor):
        f = cursor.location.file
        return f is not None and any(os.path.realpath(f.name).startswith(folder) for folder in self.folders)

    def place(self, cursor):
        loc = cursor.location
        return f"{os.path.realpath(loc.file.name)}:{loc.line}:{loc.column}"

    def text(self, cursor):
        return " ".join(t.spelling for t in cursor.get_tokens()) or "a variable"

    def function(self):
        """The innermost function being read, None outside any."""
        return next((f for _, f in reversed(self.stack) if f is not None), None)

    # -- recording -------------------------------------------------------------

    def record(self, kind, what):
        for effects, _ in self.stack:
            getattr(effects, kind).add(what)

    def record_write(self, where, text):
        """A write, by where it lands: a function's own locals are its
        business, its parameters and object its caller's; an operand counts
        every write."""
        if self.draws_only:
            return
        innermost = self.function()
        for effects, function in self.stack:
            if function is None:
                effects.writes.add(text)
            elif where == OUTSIDE:
                effects.writes.add(text)
            elif where != LOCAL and function is innermost:
                effects.params.add(where)

    def record_call(self, usr, object_place, argument_places):
        innermost = self.function()
        for effects, function in self.stack:
            # What the call passes of an enclosing function's own, that
            # function only sees as its own locals.
            if function is not None and function is not innermost:
                places = (
                    OUTSIDE if object_place == OUTSIDE else LOCAL,
                    tuple(OUTSIDE if p == OUTSIDE else LOCAL for p in argument_places),
                )
            else:
                places = (object_place, tuple(argument_places))
            effects.calls.add((usr, places[0], places[1]))

    # -- where a write lands -----------------------------------------------------

    def where(self, target):
        """Where a write to `target` lands (LOCAL, a parameter's index, THIS or OUTSIDE)."""
        target = unwrap(target)
        if VARIABLE in type_name(target):
            return OUTSIDE
        kind = target.kind
        if kind == K.DECL_REF_EXPR:
            return self.where_declared(target.referenced)
        if kind == K.MEMBER_REF_EXPR:
            bases = list(target.get_children())
            if not bases or unwrap(bases[0]).kind == K.CXX_THIS_EXPR:
                function = self.function()
                # A constructor's writes make its own object.
                return LOCAL if function is not None and function.kind == K.CONSTRUCTOR else THIS
            return self.through(bases[0])
        if kind == K.ARRAY_SUBSCRIPT_EXPR:
            base = next(iter(target.get_children()), None)
            return OUTSIDE if base is None else self.through(base)
        if kind == K.UNARY_OPERATOR:
            tokens = [t.spelling for t in target.get_tokens()]
            operand = next(iter(target.get_children()), None)
            if tokens and tokens[0] == "*" and operand is not None:
                return self.pointed(operand)
            return OUTSIDE
        if kind == K.CALL_EXPR and target.spelling in ("operator[]", "operator*", "operator->"):
            arguments = list(target.get_arguments())
            return self.through(arguments[0]) if arguments else OUTSIDE
        return OUTSIDE

    def through(self, base):
        """Where a write to a part of `base` (a member, an element) lands."""
        if base.type.get_canonical().kind == cindex.TypeKind.POINTER:
            return self.pointed(base)
        return self.where(base)

    def pointed(self, pointer):
        """Where a write through `pointer` lands: a parameter's own
        pointer points to its caller's; any other, anywhere."""
        pointer = unwrap(pointer)
        if pointer.kind == K.CXX_THIS_EXPR:
            return THIS
        if pointer.kind == K.DECL_REF_EXPR:
            index = self.parameter_index(pointer.referenced)
            if index is not None:
                return index
        return OUTSIDE

    def parameter_index(self, decl):
        function = self.function()
        if decl is None or decl.kind != K.PARM_DECL or function is None:
            return None
        for i, parameter in enumerate(function.get_arguments()):
            if parameter == decl:
                return i
        return None

    def where_declared(self, decl):
        if decl is None or decl.kind not in (K.VAR_DECL, K.PARM_DECL):
            return OUTSIDE
        reference = decl.type.get_canonical().kind in (cindex.TypeKind.LVALUEREFERENCE, cindex.TypeKind.RVALUEREFERENCE)
        if reference:
            index = self.parameter_index(decl)
            return index if index is not None else OUTSIDE
        parent = decl.semantic_parent
        if (
            parent is not None
            and parent.kind in FUNCTIONS | {K.LAMBDA_EXPR}
            and decl.storage_class != cindex.StorageClass.STATIC
        ):
            return LOCAL
        return OUTSIDE

    def passed(self, argument):
        """Where what a call may write of `argument` lies: a variable's
        place, the place an address points to; a computed value is the
        call's own."""
        argument = unwrap(argument)
        if argument.kind == K.UNARY_OPERATOR:
            tokens = [t.spelling for t in argument.get_tokens()]
            operand = next(iter(argument.get_children()), None)
            if tokens and tokens[0] == "&" and operand is not None:
                return self.where(operand)
        if argument.kind in (
            K.DECL_REF_EXPR,
            K.MEMBER_REF_EXPR,
            K.ARRAY_SUBSCRIPT_EXPR,
            K.UNARY_OPERATOR,
        ) or VARIABLE in type_name(argument):
            declared = argument.referenced if argument.kind == K.DECL_REF_EXPR else None
            if (
                declared is not None
                and declared.kind in (K.VAR_DECL, K.PARM_DECL)
                and declared.type.get_canonical().kind == cindex.TypeKind.POINTER
            ):
                return self.pointed(argument)
            return self.where(argument)
        if argument.kind == K.CALL_EXPR and argument.spelling in ("operator[]", "operator*", "operator->"):
            return self.where(argument)
        if argument.kind == K.CXX_THIS_EXPR:
            return THIS
        return LOCAL

    # -- the walk ----------------------------------------------------------------

    def read(self):
        for top in self.tu.cursor.get_children():
            if self.ours(top):
                self.visit(top)

    def visit(self, cursor):
        kind = cursor.kind
        if kind in FUNCTIONS and cursor.is_definition() and self.ours(cursor):
            effects = Effects()
            self.stack.append((effects, cursor))
            self.children(cursor)
            self.stack.pop()
            entry = self.functions.setdefault(
                cursor.get_usr(),
                {"name": cursor.spelling, "effects": Effects(), "file": os.path.realpath(cursor.location.file.name)},
            )
            for k in KINDS:
                getattr(entry["effects"], k).update(getattr(effects, k))
            return
        if kind == K.CALL_EXPR:
            self.call(cursor)
        elif kind in (K.BINARY_OPERATOR, K.COMPOUND_ASSIGNMENT_OPERATOR):
            self.binary(cursor)
        elif kind == K.UNARY_OPERATOR:
            self.unary(cursor)
        else:
            self.children(cursor)

    def children(self, cursor):
        for child in cursor.get_children():
            self.visit(child)

    def operands(self, cursor, operands, what):
        """Visits the operands of an unordered expression, each in a collector of its own."""
        collected = []
        for operand in operands:
            effects = Effects()
            self.stack.append((effects, None))
            self.visit(operand)
            self.stack.pop()
            collected.append(effects)
        busy = [e for e in collected if any(getattr(e, k) for k in KINDS)]
        if len(busy) >= 2 and self.ours(cursor):
            self.expressions.append(
                {"place": self.place(cursor), "what": what, "operands": [e.summary() for e in busy]}
            )

    def call(self, cursor):
        callee = cursor.referenced
        arguments = list(cursor.get_arguments())
        name = cursor.spelling
        # The callee and the object of a member call come before the
        # arguments in C++.
        spans = {(a.extent.start.offset, a.extent.end.offset) for a in arguments}
        for child in cursor.get_children():
            if (child.extent.start.offset, child.extent.end.offset) not in spans:
                self.visit(child)
        is_function = callee is not None and callee.kind in FUNCTIONS
        if is_function:
            self.effect_of_call(cursor, callee, arguments)
        operator = name[len("operator") :].strip() if is_function and name.startswith("operator") else None
        if operator == "()" and callee.kind == K.CXX_METHOD and arguments:
            called = unwrap(arguments[0])
            self.visit(arguments[0])  # the object called: before its arguments
            arguments = arguments[1:]
            if called.kind == K.DECL_REF_EXPR:
                operator, name = None, called.spelling
        if (
            operator in ORDERED
            or len(arguments) < 2
            or (is_function and callee.kind == K.CONSTRUCTOR and self.braced(cursor, arguments))
        ):
            for argument in arguments:
                self.visit(argument)
            return
        what = f"the operands of {operator}" if operator else f"the arguments of {name or 'a call'}"
        self.operands(cursor, arguments, what)

    def braced(self, cursor, arguments):
        """Whether a construction lists its arguments in braces (evaluated in order)."""
        first = arguments[0].extent.start.offset
        before = [t.spelling for t in cursor.get_tokens() if t.extent.start.offset < first]
        return bool(before) and before[-1] == "{"

    def effect_of_call(self, cursor, callee, arguments):
        name = callee.spelling
        if self.draws_only and name in RUNNER_DRAWS and self.ours(callee):
            self.record("builtins", name)
        parent = callee.semantic_parent
        owner = (
            parent.type.get_canonical().spelling
            if parent is not None and parent.kind in (K.STRUCT_DECL, K.CLASS_DECL, K.CLASS_TEMPLATE)
            else ""
        )
        if name == "operator()" and owner in (BUILTIN, SCRIPT) and arguments:
            target = unwrap(arguments[0])
            if target.kind == K.DECL_REF_EXPR:
                if owner == BUILTIN and target.spelling not in READS_ONLY:
                    self.record("builtins", target.spelling)
                elif owner == SCRIPT:
                    self.record("scripts", target.spelling)
            return
        if owner == VARIABLE:
            if name in MUTATORS:
                self.record_write(OUTSIDE, "a game variable")
            return
        member = callee.kind in (K.CXX_METHOD, K.CONVERSION_FUNCTION, K.DESTRUCTOR) and not callee.is_static_method()
        is_operator = name.startswith("operator") and name[len("operator") :][:1] in "=+-*/%&|^<>!~[(,"
        # An operator that is a member takes its object as its first argument.
        operands = arguments[1:] if member and is_operator and arguments else arguments
        target = (arguments[0] if is_operator and arguments else self.member_object(cursor)) if member else None
        object_place = self.passed(target) if target is not None else LOCAL
        if member and name in MUTATORS and not self.ours(callee):
            self.record_write(object_place, self.text(target) if target is not None else "an object")
        usr = callee.get_usr()
        if usr:
            self.record_call(usr, object_place, [self.passed(a) for a in operands])

    def member_object(self, cursor):
        """The object a member is called on (its implicit this: THIS)."""
        for child in cursor.get_children():
            child = unwrap(child)
            if child.kind == K.MEMBER_REF_EXPR:
                bases = list(child.get_children())
                return bases[0] if bases else None
        return None

    def operator_of(self, cursor, left):
        end = left.extent.end.offset
        for token in cursor.get_tokens():
            if token.extent.start.offset >= end and token.kind == cindex.TokenKind.PUNCTUATION:
                return token.spelling
        return None

    def binary(self, cursor):
        children = list(cursor.get_children())
        if len(children) != 2:
            self.children(cursor)
            return
        left, right = children
        operator = self.operator_of(cursor, left)
        if operator in ASSIGNMENTS:
            self.visit(right)
            self.visit(left)
            self.record_write(self.where(left), self.text(left))
            return
        if operator in ORDERED:
            self.children(cursor)
            return
        self.operands(cursor, children, f"the operands of {operator or 'an operator'}")

    def unary(self, cursor):
        children = list(cursor.get_children())
        tokens = [t.spelling for t in cursor.get_tokens()]
        self.children(cursor)
        if len(children) == 1 and tokens and (tokens[0] in ("++", "--") or tokens[-1] in ("++", "--")):
            self.record_write(self.where(children[0]), self.text(children[0]))


def read_unit(job):
    path, flags, folders, draws_only = job
    index = cindex.Index.create()
    try:
        tu = index.parse(path, args=flags + ["-w"])
    except cindex.TranslationUnitLoadError as error:
        return {"error": f"{path}: libclang could not parse it ({error})"}
    errors = [d for d in tu.diagnostics if d.severity >= cindex.Diagnostic.Error]
    if errors:
        return {"error": f"{path}: " + "; ".join(str(d) for d in errors[:3])}
    sys.setrecursionlimit(20000)
    unit = Unit(tu, folders, draws_only)
    unit.read()
    return {
        "functions": {
            usr: {"name": f["name"], "file": f["file"], "effects": f["effects"].summary()}
            for usr, f in unit.functions.items()
        },
        "expressions": unit.expressions,
    }


# ---------------------------------------------------------------------------
# The program: which functions change state, then which expressions


def units_of(entries, folders):
    """[(file, flags)]: each compile of a source of the folders, or of a
    unity-build batch whose sources are all in them."""
    units = []
    for entry in entries:
        path = compile_commands.source_of(entry)
        path = os.path.realpath(path)
        inside = lambda p: any(p.startswith(folder) for folder in folders)
        if compile_commands.is_batch(path):
            if not os.path.isfile(path):
                continue
            members = [os.path.realpath(m) for m in compile_commands.batch_members(path)]
            if not members or not all(inside(m) for m in members):
                continue
        elif not inside(path):
            continue
        units.append((path, compile_commands.flags_of(entry)))
    return units


def settle(functions):
    """Which functions change state (USR -> why), and which write through a
    parameter or to their object (USR -> {index or THIS: why}): first what
    each body does itself, then what its calls do with what it passes them,
    until nothing more is learnt."""
    by_script = {}
    for usr, f in functions.items():
        m = SCRIPT_BODY.match(f["name"])
        if m:
            by_script.setdefault(m.group(1), []).append(usr)
    why, writes = {}, {}
    caches = {
        usr
        for usr, f in functions.items()
        if any(f["file"].endswith(os.sep + path) and f["name"] == name for path, name in CACHES)
    }
    for usr in caches:
        del functions[usr]
    for usr, f in functions.items():
        e, name = f["effects"], f["name"]
        if e["builtins"]:
            why[usr] = f"{name} calls {e['builtins'][0]}"
        elif e["writes"]:
            why[usr] = f"{name} writes {e['writes'][0]}"
        for p in e["params"]:
            writes.setdefault(usr, {})[p] = f"{name} writes its {'object' if p == THIS else 'argument'}"
    changed = True
    while changed:
        changed = False
        for usr, f in functions.items():
            e, name = f["effects"], f["name"]
            if usr not in why:
                for script in e["scripts"]:
                    body = next((b for b in by_script.get(script, []) if b in why), None)
                    if body is not None:
                        why[usr] = f"{name} calls {script} ({why[body]})"
                        changed = True
                        break
            for callee, object_place, argument_places in e["calls"]:
                if usr in why:
                    break
                if callee in why:
                    why[usr] = f"{name} calls {why[callee]}"
                    changed = True
                    break
                for p, reason in writes.get(callee, {}).items():
                    place = object_place if p == THIS else argument_places[p] if p < len(argument_places) else LOCAL
                    if place == OUTSIDE:
                        why[usr] = f"{name} calls {reason}"
                        changed = True
                        break
                    if place != LOCAL and place not in writes.get(usr, {}):
                        writes.setdefault(usr, {})[place] = f"{name} calls {reason}"
                        changed = True
    return why, writes, by_script


def state_change(effects, why, writes, by_script):
    """Why an operand changes state, or None."""
    if effects["builtins"]:
        return f"calls {effects['builtins'][0]}"
    if effects["writes"]:
        return f"writes {effects['writes'][0]}"
    for script in effects["scripts"]:
        for body in by_script.get(script, []):
            if body in why:
                return f"calls {script} ({why[body]})"
    for callee, _, _ in effects["calls"]:
        if callee in why:
            return f"calls {why[callee]}"
        if callee in writes:
            return f"calls {next(iter(writes[callee].values()))}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compile-commands", required=True, help="the build's compile_commands.json")
    parser.add_argument("--folder", action="append", required=True, help="a folder of checked code (game/, src/)")
    parser.add_argument(
        "--draws-only",
        action="store_true",
        help="the runner's code: only the draws from its random generator change state",
    )
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = parser.parse_args()

    folders = [os.path.realpath(f) + os.sep for f in args.folder]
    units = units_of(compile_commands.load(args.compile_commands), folders)
    if not units:
        sys.exit(f"{args.compile_commands}: no compile of a file in {', '.join(args.folder)}")
    functions, expressions, errors = {}, [], []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for result in pool.map(read_unit, [(path, flags, folders, args.draws_only) for path, flags in units]):
            if "error" in result:
                errors.append(result["error"])
                continue
            for usr, f in result["functions"].items():
                entry = functions.setdefault(
                    usr, {"name": f["name"], "file": f["file"], "effects": {k: set() for k in KINDS}}
                )
                for k, v in f["effects"].items():
                    entry["effects"][k].update(tuple(x) if isinstance(x, list) else x for x in v)
            expressions.extend(result["expressions"])
    for error in errors:
        print(error)
    for f in functions.values():
        f["effects"] = {k: sorted(v, key=repr) for k, v in f["effects"].items()}
    why, writes, by_script = settle(functions)
    refused = {}
    for expression in expressions:
        place = expression["place"]
        if place in refused:
            continue  # a header read by several units
        reasons = [r for r in (state_change(o, why, writes, by_script) for o in expression["operands"]) if r]
        if len(reasons) >= 2:
            refused[place] = (
                f"{place}: {expression['what']} change state in an order C++ leaves open "
                f"({reasons[0]}; {reasons[1]}): evaluate them into named locals first"
            )
    by_file_and_line = lambda place: (place.rsplit(":", 2)[0], *map(int, place.rsplit(":", 2)[1:]))
    for place in sorted(refused, key=by_file_and_line):
        print(refused[place])
    return 1 if refused or errors else 0


if __name__ == "__main__":
    sys.exit(main())
