#!/usr/bin/env python3
"""Writes the test library's view of the store's client ABI from the fact
sheet's two machine-readable appendices, never from the runner's header.

The sheet (steam-abi.md) lists every interface's slot table (fenced blocks
"steam-abi-interface": a head line "<Interface> <version>", then one line
per slot "<slot> TAB <name> TAB <return>(<parameters>)") and every record's
Linux layout (blocks "steam-abi-record": "<Record> <callback id or -> <size>",
then "<offset> TAB <size> TAB <field> TAB <type>").

Out of them come, in the output folder:

- steam_abi_records.h: one builder per record, its bytes at the published
  offsets, for the fake to deliver and to read what the runner hands it.
- steam_abi_tables.h: one function per slot of each interface, recording the
  call under its published name and answering through the fake's answer
  class when it has an operation of that name and signature; the slot
  tables; and calls into a callback object through the callback base's
  published slots.
- steam_abi_layout_check.cpp: compile-time checks of the runner's records
  (size, id, each field's offset and size).
- steam_abi_slot_check.h: where the runner's interface classes put each
  published operation, for a test to compare with the published slot.

Types travel as their ABI class and width on Linux x86-64: enums as int32_t,
a user id (CSteamID) as uint64_t, interface pointers as void *.
"""
import os
import re
import sys

# ---------------------------------------------------------------------------
# Types

# fmt: off
SCALARS = {
    "bool": "bool", "_Bool": "bool",
    "uint8": "uint8_t", "int16": "int16_t", "uint16": "uint16_t", "FriendsGroupID_t": "int16_t",
    "int": "int32_t", "int32": "int32_t", "HSteamUser": "int32_t", "HSteamPipe": "int32_t",
    "uint32": "uint32_t", "AppId_t": "uint32_t", "AccountID_t": "uint32_t", "DepotId_t": "uint32_t",
    "ScreenshotHandle": "uint32_t", "HAuthTicket": "uint32_t",
    "int64": "int64_t", "uint64": "uint64_t", "SteamAPICall_t": "uint64_t", "UGCHandle_t": "uint64_t",
    "PublishedFileId_t": "uint64_t", "UGCQueryHandle_t": "uint64_t", "UGCUpdateHandle_t": "uint64_t",
    "SteamLeaderboard_t": "uint64_t", "SteamLeaderboardEntries_t": "uint64_t",
    "PublishedFileUpdateHandle_t": "uint64_t", "UGCFileWriteStreamHandle_t": "uint64_t",
    "CSteamID": "uint64_t", "CGameID": "uint64_t",
    "float": "float", "double": "double",
}
WIDTHS = {"bool": 1, "uint8_t": 1, "int16_t": 2, "uint16_t": 2, "int32_t": 4, "uint32_t": 4,
          "int64_t": 8, "uint64_t": 8, "float": 4, "double": 8}
# fmt: on
# Function pointers handed to the library: the warning hook has a published
# signature; the in-process helpers' are never called and travel as pointers.
HOOK = "SteamAPIWarningMessageHook_t"
OPAQUE_FUNCTIONS = {"SteamAPI_PostAPIResultInProcess_t", "SteamAPI_CheckCallbackRegistered_t"}


class SheetError(Exception):
    pass


def base_name(sdk_type):
    """The SDK type without const and pointer stars, and how many stars."""
    text = sdk_type.strip()
    stars = text.count("*")
    text = text.replace("*", "").strip()
    const = text.startswith("const ")
    if const:
        text = text[len("const ") :].strip()
    return text, stars, const


def is_enum(name):
    return re.fullmatch(r"E[A-Z]\w*", name) is not None


def scalar(name):
    if name in SCALARS:
        return SCALARS[name]
    if is_enum(name):
        return "int32_t"
    return None


class Type:
    """One parameter or return type: its C++ spelling on either side and how
    the fake writes it in a call record."""

    def __init__(self, sdk_type, records):
        self.sdk = sdk_type.strip()
        name, stars, const = base_name(self.sdk)
        prefix = "const " if const else ""
        self.record = None
        if self.sdk == "void":
            self.runner = self.fake = "void"
            self.kind = "void"
        elif stars == 0 and name == HOOK:
            self.runner = "SteamWarningHook"
            self.fake = "WarningHook"
            self.kind = "pointer"
        elif stars == 0 and name in OPAQUE_FUNCTIONS:
            self.runner = self.fake = "void*"
            self.kind = "pointer"
        elif stars == 0:
            mapped = scalar(name)
            if mapped is None:
                raise SheetError("no ABI type for %r" % self.sdk)
            self.runner = self.fake = mapped
            self.kind = {"bool": "bool", "float": "float", "double": "double"}.get(mapped, "integer")
        elif name == "char" and stars == 1 and const:
            self.runner = self.fake = "const char*"
            self.kind = "string"
        elif name in ("char", "void") and stars >= 1:
            self.runner = self.fake = prefix + name + "*" * stars
            self.kind = "pointer"
        elif stars == 1 and name in records:
            self.record = name
            self.runner = prefix + name + "*"
            self.fake = prefix + "void*"
            self.kind = "record"
        elif stars == 1 and scalar(name) is not None:
            self.runner = self.fake = prefix + scalar(name) + "*"
            self.kind = "pointer"
        elif stars == 1 and name.startswith("ISteam"):
            self.runner = self.fake = "void*"  # an interface the client hands out
            self.kind = "pointer"
        elif stars == 1 and re.fullmatch(r"[A-Z]\w*_t", name):
            self.runner = self.fake = prefix + "void*"  # a record the runner never reads
            self.kind = "pointer"
        else:
            raise SheetError("no ABI type for %r" % self.sdk)

    def argument_text(self, expression):
        if self.kind == "string":
            return "ArgString(%s)" % expression
        if self.kind == "bool":
            return "ArgBool(%s)" % expression
        if self.kind == "float":
            return "ArgFloat(%s)" % expression
        if self.kind == "double":
            return "ArgDouble(%s)" % expression
        if self.kind == "integer":
            return "ArgInteger(%s)" % expression
        if self.record == "SteamParamStringArray_t":
            return "ArgStrings(%s)" % expression
        return 'ArgPointer(reinterpret_cast<const void*>(%s), "%s")' % (expression, self.sdk)


# ---------------------------------------------------------------------------
# The sheet


def fenced_blocks(text, info):
    blocks = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].strip() == "```" + info:
            body = []
            i += 1
            while i < len(lines) and lines[i].strip() != "```":
                body.append(lines[i])
                i += 1
            blocks.append(body)
        i += 1
    return blocks


class Slot:
    def __init__(self, index, name, signature, records):
        match = re.fullmatch(r"(.+?)\((.*)\)", signature.strip())
        if match is None:
            raise SheetError("slot %d %s: no signature in %r" % (index, name, signature))
        self.index = index
        self.name = name
        self.signature = signature.strip()
        self.result = Type(match.group(1), records)
        parameters = match.group(2).strip()
        self.parameters = [Type(p, records) for p in parameters.split(",")] if parameters else []


class Interface:
    def __init__(self, body, records):
        head = body[0].split()
        if len(head) != 2:
            raise SheetError("interface head %r" % body[0])
        self.name, self.version = head
        self.slots = []
        for line in body[1:]:
            if not line.strip():
                continue
            parts = line.split("\t")
            if len(parts) != 3:
                raise SheetError("%s: slot line %r" % (self.name, line))
            index = int(parts[0])
            if index != len(self.slots):
                raise SheetError("%s: slot %d out of order" % (self.name, index))
            self.slots.append(Slot(index, parts[1], parts[2], records))


class Field:
    def __init__(self, offset, size, name, sdk_type):
        self.offset, self.size, self.name, self.sdk = offset, size, name, sdk_type
        text = re.sub(r"^(enum|class|struct) ", "", sdk_type.strip())
        array = re.fullmatch(r"char\[(\d+)\]", text)
        self.nested = None
        if array:
            self.kind = "text"
            if int(array.group(1)) != size:
                raise SheetError("%s: %d bytes for %s" % (name, size, sdk_type))
        elif sdk_type.startswith("struct "):
            self.kind = "record"
            self.nested = text
        elif text == "const char **":
            self.kind = "value"
            self.cxx = "const char**"
            if size != 8:
                raise SheetError("%s: %d bytes for a pointer" % (name, size))
        else:
            self.kind = "value"
            self.cxx = scalar(text)
            if self.cxx is None:
                raise SheetError("%s: no ABI type for %r" % (name, sdk_type))
            if WIDTHS[self.cxx] != size:
                raise SheetError("%s: %d bytes for %s" % (name, size, sdk_type))


class Record:
    def __init__(self, body):
        head = body[0].split()
        if len(head) != 3:
            raise SheetError("record head %r" % body[0])
        self.name = head[0]
        self.id = None if head[1] == "-" else int(head[1])
        self.size = int(head[2])
        self.fields = []
        end = 0
        for line in body[1:]:
            if not line.strip():
                continue
            parts = line.split("\t")
            if len(parts) != 4:
                raise SheetError("%s: field line %r" % (self.name, line))
            field = Field(int(parts[0]), int(parts[1]), parts[2], parts[3])
            if field.offset < end:
                raise SheetError("%s: %s overlaps the field before it" % (self.name, field.name))
            end = field.offset + field.size
            self.fields.append(field)
        if end > self.size:
            raise SheetError("%s: fields run past its size" % self.name)


def read_sheet(path):
    with open(path, encoding="utf-8") as sheet:
        text = sheet.read()
    records = [Record(body) for body in fenced_blocks(text, "steam-abi-record")]
    names = {record.name for record in records}
    interfaces = [Interface(body, names) for body in fenced_blocks(text, "steam-abi-interface")]
    if not interfaces or not records:
        raise SheetError("no slot tables or record layouts in %s" % path)
    for record in records:
        for field in record.fields:
            if field.kind == "record" and field.nested not in names:
                raise SheetError("%s: no layout for %s" % (record.name, field.nested))
    return interfaces, records


def ordered_records(records):
    """Records before those that hold them."""
    by_name = {record.name: record for record in records}
    done, ordered = set(), []

    def visit(record):
        if record.name in done:
            return
        for field in record.fields:
            if field.kind == "record":
                visit(by_name[field.nested])
        done.add(record.name)
        ordered.append(record)

    for record in records:
        visit(record)
    return ordered


# ---------------------------------------------------------------------------
# Output

BANNER = (
    "// Written by tests/steam/library/generate_steam_abi.py from the store library's\n"
    "// published tables; edit the generator, not this file.\n"
)


def records_header(records):
    out = [
        BANNER,
        "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n#include <cstring>\n"
        "#include <string>\n#include <string_view>\n\nnamespace steam_abi {\n",
    ]
    for record in ordered_records(records):
        name = record.name
        out.append(
            "\n// %s: %d bytes%s.\n"
            % (name, record.size, ", callback id %d" % record.id if record.id is not None else "")
        )
        out.append("struct %s {\n" % name)
        if record.id is not None:
            out.append("  static constexpr int32_t k_iCallback = %d;\n" % record.id)
        out.append("  static constexpr size_t kSize = %d;\n" % record.size)
        out.append("  alignas(8) unsigned char bytes[kSize] = {};\n")
        for f in record.fields:
            at = "bytes + %d" % f.offset
            if f.kind == "text":
                out.append(
                    "  %s& %s(std::string_view text) {\n"
                    "    std::memset(%s, 0, %d);\n"
                    "    std::memcpy(%s, text.data(), text.size() < %d ? text.size() : %d);\n"
                    "    return *this;\n  }\n" % (name, f.name, at, f.size, at, f.size, f.size)
                )
                out.append(
                    "  std::string %s() const {\n"
                    "    const char* text = reinterpret_cast<const char*>(%s);\n"
                    "    return std::string(text, strnlen(text, %d));\n  }\n" % (f.name, at, f.size)
                )
            elif f.kind == "record":
                out.append(
                    "  %s& %s(const %s& value) {\n"
                    "    std::memcpy(%s, value.bytes, %d);\n    return *this;\n  }\n"
                    % (name, f.name, f.nested, at, f.size)
                )
                out.append("  %s %s() const { return %s::From(%s); }\n" % (f.nested, f.name, f.nested, at))
            else:
                # fmt: off
                out.append("  %s& %s(%s value) {\n    std::memcpy(%s, &value, %d);\n    return *this;\n  }\n"
                           % (name, f.name, f.cxx, at, f.size))
                out.append("  %s %s() const {\n    %s value;\n    std::memcpy(&value, %s, %d);\n"
                           "    return value;\n  }\n" % (f.cxx, f.name, f.cxx, at, f.size))
                # fmt: on
        # fmt: off
        out.append("  static %s From(const void* source) {\n    %s record;\n"
                   "    std::memcpy(record.bytes, source, kSize);\n    return record;\n  }\n" % (name, name))
        # fmt: on
        out.append("  void To(void* target) const { std::memcpy(target, bytes, kSize); }\n")
        out.append("};\n")
    out.append("\n}  // namespace steam_abi\n")
    return "".join(out)


def parameter_list(types, side, first):
    spelled = [first] if first else []
    for i, t in enumerate(types):
        spelled.append("%s a%d" % (getattr(t, side), i))
    return ", ".join(spelled)


def function_type(result, types, side, owner):
    return "%s (%s::*)(%s)" % (getattr(result, side), owner, ", ".join(getattr(t, side) for t in types))


def slot_function(interface, slot):
    name = "%s_%d_%s" % (interface.name, slot.index, slot.name)
    result = slot.result.fake
    args = ", ".join(t.argument_text("a%d" % i) for i, t in enumerate(slot.parameters))
    call_args = ", ".join("a%d" % i for i in range(len(slot.parameters)))
    answer = function_type(slot.result, slot.parameters, "fake", "Answers")
    zero = "return;" if slot.result.kind == "void" else "return %s{};" % result
    if slot.result.kind == "void":
        zero = "return;"
    elif result.endswith("*"):
        zero = "return nullptr;"
    text = []
    text.append("// %s slot %d: %s %s\n" % (interface.name, slot.index, slot.name, slot.signature))
    text.append(
        "template <typename Answers>\n%s %s(%s) {\n"
        % (result, name, parameter_list(slot.parameters, "fake", "Object* self"))
    )
    text.append('  OnCall(*self, %d, "%s", {%s});\n' % (slot.index, slot.name, args))
    text.append("  using Answer = %s;\n" % answer)
    text.append(
        "  static_assert(requires { static_cast<Answer>(&Answers::%s); } || !requires { &Answers::%s; },\n"
        '                "the answer to %s::%s has another signature than %s");\n'
        % (slot.name, slot.name, interface.name, slot.name, slot.signature)
    )
    text.append("  if constexpr (requires { static_cast<Answer>(&Answers::%s); }) {\n" % slot.name)
    text.append(
        "    return (static_cast<Answers*>(self->answers)->*static_cast<Answer>(&Answers::%s))(%s);\n"
        % (slot.name, call_args)
    )
    text.append("  } else {\n    %s\n  }\n}\n" % zero)
    return name, "".join(text)


def tables_header(interfaces):
    out = [
        BANNER,
        '#pragma once\n\n#include <cstdint>\n\n#include "fake_steam_calls.h"\n'
        '#include "steam_abi_records.h"\n\nnamespace steam_abi {\n',
    ]
    for interface in interfaces:
        if interface.version == "-":
            continue
        out.append(
            "\n// "
            + "-" * 75
            + '\n// %s "%s": %d slots\n\n' % (interface.name, interface.version, len(interface.slots))
        )
        names = []
        for slot in interface.slots:
            name, text = slot_function(interface, slot)
            names.append(name)
            out.append(text)
        out.append('\ninline constexpr const char* %s_Version = "%s";\n' % (interface.name, interface.version))
        out.append("// The table an object of %s points at, every slot answering through `Answers`.\n" % interface.name)
        out.append(
            "template <typename Answers>\nvoid* const* %s_Table() {\n  static void* const table[] = {\n"
            % interface.name
        )
        for name in names:
            out.append("      reinterpret_cast<void*>(&%s<Answers>),\n" % name)
        out.append("  };\n  return table;\n}\n")
    base = [i for i in interfaces if i.version == "-"]
    if len(base) != 1:
        raise SheetError("one callback base expected, %d found" % len(base))
    out.append("\n// " + "-" * 75 + "\n// The callback base: the runner's objects, called through their table.\n\n")
    for slot in base[0].slots:
        params = parameter_list(slot.parameters, "fake", "void* object")
        pointer = "%s (*)(%s)" % (slot.result.fake, ", ".join(["void*"] + [t.fake for t in slot.parameters]))
        call = ", ".join(["object"] + ["a%d" % i for i in range(len(slot.parameters))])
        out.append("// Slot %d: %s %s\n" % (slot.index, slot.name, slot.signature))
        out.append("inline %s CallbackBase_%s(%s) {\n" % (slot.result.fake, slot.name, params))
        out.append("  using Function = %s;\n" % pointer)
        out.append("  void* const* table = *static_cast<void* const* const*>(object);\n")
        out.append(
            "  %sreinterpret_cast<Function>(table[%d])(%s);\n}\n"
            % ("" if slot.result.kind == "void" else "return ", slot.index, call)
        )
    out.append("\n}  // namespace steam_abi\n")
    return "".join(out)


def layout_check(records):
    out = [
        BANNER,
        "// The runner's records against their published Linux layouts.\n"
        '#include <cstddef>\n\n#include "steam/steam_library.h"\n\n',
    ]
    for record in records:
        r = record.name
        out.append('static_assert(sizeof(%s) == %d, "%s is %d bytes");\n' % (r, record.size, r, record.size))
        if record.id is not None:
            out.append('static_assert(%s::k_iCallback == %d, "%s has id %d");\n' % (r, record.id, r, record.id))
        for f in record.fields:
            out.append(
                'static_assert(offsetof(%s, %s) == %d, "%s::%s is at %d");\n'
                % (r, f.name, f.offset, r, f.name, f.offset)
            )
            out.append(
                'static_assert(sizeof(%s::%s) == %d, "%s::%s is %d bytes");\n' % (r, f.name, f.size, r, f.name, f.size)
            )
    return "".join(out)


def slot_check(interfaces):
    out = [
        BANNER,
        "// Where the runner's interface classes put each published operation.\n"
        "#pragma once\n\n#include <cstdint>\n#include <cstring>\n#include <vector>\n\n"
        '#include "steam/steam_library.h"\n\nnamespace steam_abi_check {\n\n'
        "struct PublishedSlot {\n  const char* interface;\n  int slot;\n  const char* name;\n"
        "  const char* signature;\n  int declaredAt;  // the runner's slot, -1 when it declares none\n};\n\n"
        "// The table slot an Itanium pointer to a virtual member names: its first\n"
        "// word is 1 plus the slot's byte offset in the table.\n"
        "template <typename Member>\nint VirtualSlot(Member member) {\n"
        "  static_assert(sizeof(Member) == 2 * sizeof(uintptr_t));\n  uintptr_t word;\n"
        "  std::memcpy(&word, &member, sizeof word);\n"
        "  return (word & 1) ? int((word - 1) / sizeof(void*)) : -1;\n}\n\n",
    ]
    rows = []
    for interface in interfaces:
        owner = "CCallbackBase" if interface.version == "-" else interface.name
        for slot in interface.slots:
            fn = "%s_%d" % (interface.name, slot.index)
            member = function_type(slot.result, slot.parameters, "runner", "C")
            out.append(
                "template <typename C>\nint %s() {\n  using Member = %s;\n"
                "  if constexpr (requires { static_cast<Member>(&C::%s); }) {\n"
                "    return VirtualSlot(static_cast<Member>(&C::%s));\n"
                "  } else {\n    return -1;\n  }\n}\n" % (fn, member, slot.name, slot.name)
            )
            rows.append(
                '      {"%s", %d, "%s", "%s", %s<%s>()},\n'
                % (interface.name, slot.index, slot.name, slot.signature, fn, owner)
            )
    out.append(
        "\n// Every published slot of the tables the runner binds.\n"
        "inline std::vector<PublishedSlot> PublishedSlots() {\n  return {\n"
    )
    out.extend(rows)
    out.append("  };\n}\n\n}  // namespace steam_abi_check\n")
    return "".join(out)


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(argv):
    if len(argv) != 3:
        print("usage: generate_steam_abi.py SHEET OUTPUT_FOLDER", file=sys.stderr)
        return 2
    try:
        interfaces, records = read_sheet(argv[1])
    except (OSError, SheetError, ValueError) as error:
        print("generate_steam_abi.py: %s" % error, file=sys.stderr)
        return 1
    os.makedirs(argv[2], exist_ok=True)
    write(os.path.join(argv[2], "steam_abi_records.h"), records_header(records))
    write(os.path.join(argv[2], "steam_abi_tables.h"), tables_header(interfaces))
    write(os.path.join(argv[2], "steam_abi_layout_check.cpp"), layout_check(records))
    write(os.path.join(argv[2], "steam_abi_slot_check.h"), slot_check(interfaces))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
