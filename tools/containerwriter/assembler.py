"""The bytecode assembler: instructions as text, one per line, become the
bytecode of a CODE entry, with the occurrences that the FUNC and VARI chunks
chain together.

A line is `[label:] mnemonic[.type[.type]] [arguments] [; comment]`. The
mnemonics and type suffixes are those the runner's disassembler prints, and
its exact form (what `VM_DisassembleCode` writes) assembles back to the same
bytes. Arguments:

- branches (`b`, `bt`, `bf`, `pushenv`, `popenv`): a label or an absolute
  byte offset `0x...`; `popenv exit` leaves a with-block early; `flag23`
  sets bit 23.
- the operand, by the first type: a number (`.d`, `.f`, `.i`, `.l`),
  `true`/`false` (`.b`), `"text"` (`.s`, added to the string table) or
  `#n` (a string-table index), `$name$` (`.v`, a variable: one occurrence in
  the VARI chunk), and for `call.i` a function or script name (one
  occurrence in the FUNC chunk) or a number. `scope.name` is short for
  `$name$` with the scope immediate: `self`, `other`, `all`, `noone`,
  `global`, `builtin`, `local` or a number.
- `push.i.i n` and `push.e n`: the 16-bit immediate.
- `argc=n` (calls), `cmp=lt|le|eq|ne|ge|gt` (`set`), `imm=n` (bits 0-15),
  `t2=n` (the second type where the mnemonic shows one), `types=0xNN`
  (bits 16-23 of `break`), `ref=0xN` (the top 4 bits of a variable operand;
  0xA, an immediate scope without index, when not given), `raw=0x...` (a
  variable operand written as it stands).
"""

from __future__ import annotations

import struct
from dataclasses import dataclass, field

# fmt: off
OPCODES = {
    "popv": [0x05], "conv": [0x07], "mul": [0x08], "div": [0x09], "rem": [0x0A], "mod": [0x0B],
    "add": [0x0C], "sub": [0x0D], "and": [0x0E], "or": [0x0F], "xor": [0x10], "neg": [0x11],
    "not": [0x12], "shl": [0x13], "shr": [0x14], "set": [0x15], "pop": [0x45], "pushv": [0x80],
    "push.i": [0x84], "dup": [0x86], "call": [0x99, 0xD9], "ret": [0x9C], "exit": [0x9D],
    "popz": [0x9E], "b": [0xB6], "bt": [0xB7], "bf": [0xB8], "pushenv": [0xBA], "popenv": [0xBB],
    "push": [0xC0], "push.l": [0xC1], "push.g": [0xC2], "push.b": [0xC3], "break": [0xFF],
}
# fmt: on
TYPES = {"d": 0, "f": 1, "i": 2, "l": 3, "b": 4, "v": 5, "s": 6, "ds": 7, "~": 8, "u": 9, "e": 15}
OPERAND_SIZE = [8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0]
COMPARISONS = {"lt": 1, "le": 2, "eq": 3, "ne": 4, "ge": 5, "gt": 6}
SCOPES = {"self": -1, "other": -2, "all": -3, "noone": -4, "global": -5, "builtin": -6, "local": -7}


class AssemblyError(ValueError):
    pass


@dataclass
class Assembly:
    bytecode: bytes = b""
    functions: dict = field(default_factory=dict)  # name -> [instruction offsets]
    variables: dict = field(default_factory=dict)  # name -> [instruction offsets]


def _suffix_count(opcode: int) -> int:
    if opcode == 0xFF or opcode & 0x20:
        return 0
    return 1 if opcode & 0x80 else 2


def _tokens(line: str) -> list:
    """Splits on blanks, keeping quoted texts whole; drops a ';' comment."""
    out, cur, i, quoted = [], "", 0, False
    while i < len(line):
        c = line[i]
        if quoted:
            cur += c
            if c == "\\" and i + 1 < len(line):
                cur += line[i + 1]
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
            cur += c
        elif c == ";":
            break
        elif c in " \t":
            if cur:
                out.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    if quoted:
        raise AssemblyError(f"unterminated text in {line!r}")
    if cur:
        out.append(cur)
    return out


def _unquote(token: str) -> str:
    body, out, i = token[1:-1], "", 0
    escapes = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            out += escapes.get(body[i + 1], body[i + 1])
            i += 2
        else:
            out += body[i]
            i += 1
    return out


def _split_mnemonic(token: str, has_operand_hint: bool):
    """(opcode, first type, second type) of a mnemonic with its suffixes."""
    if token.startswith("op") and len(token) == 4:
        return int(token[2:], 16), 0, 0
    for name in sorted(OPCODES, key=len, reverse=True):
        if token != name and not token.startswith(name + "."):
            continue
        parts = token[len(name) :].split(".")[1:]
        types = []
        for p in parts:
            if p.startswith("#"):
                types.append(int(p[1:]))
            elif p in TYPES:
                types.append(TYPES[p])
            else:
                types = None
                break
        if types is None:
            continue
        candidates = [op for op in OPCODES[name] if _suffix_count(op) == len(types)]
        if not candidates:
            continue
        if len(candidates) > 1:  # call: with or without its operand
            candidates = [op for op in candidates if bool(op & 0x40) == has_operand_hint]
        opcode = candidates[0]
        types += [0, 0]
        return opcode, types[0], types[1]
    raise AssemblyError(f"unknown instruction {token!r}")


def _int(text: str) -> int:
    return int(text, 0)


def assemble(text: str, strings: list | None = None) -> Assembly:
    """Assembles `text`. String operands are looked up in `strings` (the
    container's explicit string table) and appended when missing."""
    strings = strings if strings is not None else []
    lines = []
    for number, raw in enumerate(text.splitlines(), 1):
        toks = _tokens(raw)
        while toks and toks[0].endswith(":") and not toks[0].startswith('"'):
            lines.append((number, "label", toks[0][:-1]))
            toks = toks[1:]
        if toks:
            lines.append((number, "op", toks))

    # First pass: sizes and label positions.
    labels, at, parsed = {}, 0, []
    for number, kind, item in lines:
        if kind == "label":
            if item in labels:
                raise AssemblyError(f"line {number}: label {item!r} given twice")
            labels[item] = at
            continue
        toks = item
        plain = [t for t in toks[1:] if "=" not in t]
        opcode, t1, t2 = _split_mnemonic(toks[0], has_operand_hint=bool(plain))
        size = 4 + (OPERAND_SIZE[t1] if opcode & 0x40 else 0)
        parsed.append((number, at, opcode, t1, t2, toks[1:]))
        at += size

    out = Assembly()
    code = bytearray()
    for number, here, opcode, t1, t2, args in parsed:
        try:
            code += _encode(here, opcode, t1, t2, args, labels, strings, out)
        except (ValueError, KeyError, IndexError) as e:
            raise AssemblyError(f"line {number}: {e}") from None
    out.bytecode = bytes(code)
    return out


def _encode(here, opcode, t1, t2, args, labels, strings, out: Assembly) -> bytes:
    keys = {}
    plain = []
    for a in args:
        if "=" in a and not a.startswith('"'):
            k, v = a.split("=", 1)
            keys[k] = v
        else:
            plain.append(a)
    branch = opcode != 0xFF and bool(opcode & 0x20)
    if branch:
        if plain == ["exit"] and opcode == 0xBB:
            return struct.pack("<I", 0xBBF00000)
        target_text = plain[0]
        target = labels[target_text] if target_text in labels else _int(target_text)
        if (target - here) % 4:
            raise ValueError(f"branch target {target_text} is not word-aligned")
        word = (opcode << 24) | (((target - here) // 4) & 0x7FFFFF)
        if "flag23" in plain[1:]:
            word |= 0x00800000
        return struct.pack("<I", word)

    if "types" in keys:
        types = _int(keys["types"])
        t1, t2 = types & 15, types >> 4
    if "t2" in keys:
        t2 = _int(keys["t2"])
    immediate = _int(keys.get("imm", "0"))
    if "argc" in keys:
        immediate = _int(keys["argc"])
    if "cmp" in keys:
        immediate = COMPARISONS[keys["cmp"]] << 8
    operand = b""
    has_operand = bool(opcode & 0x40)
    if (opcode == 0x84 or (opcode == 0xC0 and t1 == 15)) and plain:
        immediate = _int(plain.pop(0))
    if has_operand and OPERAND_SIZE[t1]:
        if t1 == 5:
            operand, scope = _variable(here, plain, keys, out)
            if scope is not None and "imm" not in keys:
                immediate = scope
        elif not plain:
            raise ValueError("the instruction needs an operand")
        else:
            value = plain.pop(0)
            operand = _operand(here, opcode, t1, value, strings, out)
    word = (opcode << 24) | ((t2 & 15) << 20) | ((t1 & 15) << 16) | (immediate & 0xFFFF)
    return struct.pack("<I", word) + operand


def _operand(here, opcode, t1, value, strings, out: Assembly) -> bytes:
    if t1 in (0,):
        return struct.pack("<d", float(value))
    if t1 == 1:
        return struct.pack("<f", float(value))
    if t1 == 3:
        return struct.pack("<q", _int(value))
    if t1 == 4:
        return struct.pack(
            "<i", {"true": 1, "false": 0}.get(value, None) if value in ("true", "false") else _int(value)
        )
    if t1 in (6, 7):
        if value.startswith('"'):
            text = _unquote(value)
            if text not in strings:
                strings.append(text)
            return struct.pack("<i", strings.index(text))
        return struct.pack("<i", _int(value.lstrip("#")))
    # .i: a number, or a name the FUNC chunk resolves.
    try:
        return struct.pack("<i", _int(value))
    except ValueError:
        out.functions.setdefault(value, []).append(here)
        return struct.pack("<i", 0)


def _variable(here, plain, keys, out: Assembly):
    """The operand of a variable access and the scope it names (or None)."""
    if "raw" in keys:
        return struct.pack("<I", _int(keys["raw"]) & 0xFFFFFFFF), None
    if not plain:
        raise ValueError("a variable access needs $name$")
    token = plain.pop(0)
    scope = None
    if token.startswith("$") and token.endswith("$") and len(token) > 1:
        name = token[1:-1]
    elif "." in token:
        where, name = token.split(".", 1)
        scope = SCOPES[where] if where in SCOPES else _int(where)
    else:
        raise ValueError(f"bad variable {token!r}")
    bits = _int(keys.get("ref", "0xA"))
    out.variables.setdefault(name, []).append(here)
    return struct.pack("<I", (bits & 0xF) << 28), scope


def expand(spec: dict) -> dict:
    """A JSON description whose code entries may give `"asm"` text: each is
    assembled into its bytecode; its calls join "functions" and its variable
    accesses the occurrences of the entries of "variables" (which must
    declare them); string operands join "strings"."""
    if not any("asm" in e for e in spec.get("code", []) if isinstance(e, dict)):
        return spec
    spec = dict(spec)
    strings = list(spec.get("strings", []))
    functions = [dict(f, occurrences=list(f.get("occurrences", []))) for f in spec.get("functions", [])]
    variables = dict(spec.get("variables", {}))
    entries = [dict(v, occurrences=list(v.get("occurrences", []))) for v in variables.get("entries", [])]
    code = []
    for e in spec["code"]:
        if "asm" not in e:
            code.append(e)
            continue
        asm = assemble(e["asm"], strings)
        code.append({k: v for k, v in e.items() if k != "asm"} | {"bytecode": asm.bytecode.hex()})
        for name, offsets in asm.functions.items():
            record = next((f for f in functions if f["name"] == name), None)
            if record is None:
                record = {"name": name, "occurrences": []}
                functions.append(record)
            record["occurrences"] += [[e["name"], o] for o in offsets]
        for name, offsets in asm.variables.items():
            record = next((v for v in entries if v["name"] == name), None)
            if record is None:
                raise AssemblyError(f"code {e['name']!r} uses variable {name!r}, which \"variables\" does not declare")
            record["occurrences"] += [[e["name"], o] for o in offsets]
    spec["code"] = code
    if functions:
        spec["functions"] = functions
    if entries:
        variables["entries"] = entries
        spec["variables"] = variables
    if strings:
        spec["strings"] = strings
    return spec
