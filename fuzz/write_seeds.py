"""Writes the seed corpora of the reader fuzz targets, one folder per target.

Seeds of the text and binary targets start with the byte that picks the
reader (see each target's switch). Usage: python3 fuzz/write_seeds.py <folder>
"""

import base64
import csv
import io
import json
import os
import re
import struct
import sys
import zlib

import media_seeds

REAL, STRING, ARRAY, INT32, INT64 = 0, 1, 2, 7, 10


def json_depth_limit():
    """How deep the runner's JSON readers nest (kJsonDepthLimit)."""
    header = os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "files", "include", "files", "json.h"
    )
    with open(header) as f:
        return int(re.search(r"kJsonDepthLimit = (\d+);", f.read()).group(1))


def deep_json(levels):
    """Arrays and objects taking turns, `levels` deep with the innermost value."""
    text = "0"
    for level in range(levels - 1):
        text = '{"a": %s, "b": -0}' % text if level % 2 else "[%s, 1]" % text
    return text.encode()


def value(kind, payload):
    """A value of the data-structure text layout: kind, then its payload."""
    if kind == REAL:
        return struct.pack("<id", REAL, payload)
    if kind == STRING:
        data = payload.encode()
        return struct.pack("<ii", STRING, len(data)) + data
    if kind == INT32:
        return struct.pack("<ii", INT32, payload)
    if kind == INT64:
        return struct.pack("<iq", INT64, payload)
    if kind == ARRAY:
        out = struct.pack("<ii", ARRAY, len(payload))
        for row in payload:
            out += struct.pack("<i", len(row)) + b"".join(value(*v) for v in row)
        return out
    raise ValueError(kind)


def ds_texts():
    values = [(REAL, 1.5), (STRING, "text"), (INT32, -7), (INT64, 1 << 40), (ARRAY, [[(REAL, 2.0)], []])]
    body = b"".join(value(*v) for v in values)
    listed = struct.pack("<ii", 302, len(values)) + body
    mapped = struct.pack("<ii", 402, 2) + value(STRING, "k") + value(REAL, 1.0) + value(REAL, 2.0) + value(STRING, "v")
    grid = struct.pack("<iii", 602, 2, 2) + b"".join(value(REAL, float(i)) for i in range(4))
    queue = struct.pack("<iii", 202, 0, 2) + value(REAL, 1.0) + value(STRING, "q")
    stack = struct.pack("<ii", 102, 1) + value(STRING, "s")
    priority = struct.pack("<ii", 502, 1) + value(REAL, 3.0) + value(STRING, "p")
    legacy = struct.pack("<ii", 302, 1) + struct.pack("<id", REAL, 4.5) + struct.pack("<i", 0)
    texts = [t.hex().upper() for t in (listed, mapped, grid, queue, stack, priority, legacy)]
    texts.append("0:3FF0000000000000:4000000000000000,3:61:62")  # the old map form
    return texts


def csv_text():
    out = io.StringIO()
    writer = csv.writer(out)
    writer.writerows([["name", "score", "note"], ["ann", "10", 'says "hi"'], ["bo", "", "a,b"], []])
    return out.getvalue()


def serialised():
    def s32(n):
        return struct.pack("<i", n)

    array = s32(ARRAY) + s32(2) + s32(1) + s32(REAL) + struct.pack("<d", 2.5) + s32(0)
    # fmt: off
    return (s32(REAL) + struct.pack("<d", 1.25) + s32(STRING) + b"hi\0" + s32(INT32) + s32(-3) +
            s32(INT64) + struct.pack("<q", 1 << 40) + array)
    # fmt: on


# Code entries for the interpreter's target: arithmetic and conversions, a
# loop, a with-block, strings and a builtin call (operands as the assembler
# leaves them: nothing resolves them in that target).
BYTECODE = {
    "arith": "push.d 1.5\npush.i 2\nmul.i.d\nconv.d.i\npush.l 7\nadd.l.i\nconv.l.v\nret.v\n",
    "loop": "push.d 0\nloop:\npush.d 1\nadd.d.d\ndup.d\npush.d 30\nset.d.d cmp=lt\nbt loop\nconv.d.v\nret.v\n",
    "with": "push.i -1\npushenv e\nb:\npush.d 1\npop.v.d self.hp\ne:\npopenv b\nexit.i\n",
    "strings": 'push.s "text"\npush.s ""\nadd.s.s\nconv.s.v\ncall.i string_upper argc=1\nret.v\n',
}


def bytecode_seeds(folder):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "containerwriter"))
    from assembler import assemble

    for name, text in BYTECODE.items():
        code = assemble(text, []).bytecode
        write(folder, name, b"\0" + code)
        write(folder, name + "14", b"\1" + code)


def saved_game(with_room=True):
    """A saved game for the fuzz target's small game: two globals, one camera,
    a room with a tile, a layer holding one element of each saved kind and an
    instance with its two variables, an empty virtual-key table."""
    s32 = lambda *ns: b"".join(struct.pack("<i", n) for n in ns)
    f32 = lambda *fs: b"".join(struct.pack("<f", f) for f in fs)
    text = lambda t: t.encode() + b"\0"
    real = lambda x: struct.pack("<id", REAL, x)
    unset = s32(0x00FFFFFF)
    out = s32(851, 0, 0, -1, 0, 10, 1, 0) + text("") + s32(3, 0) + text("") + struct.pack("<d", 100.0)
    out += s32(0) + text("Health: ") + s32(-1, 42, 1)
    out += s32(2) + real(1.5) + unset + s32(2, 1, 0)
    out += s32(1, 1, 0) + f32(*([0.0] * 96)) + f32(0, 0, 640, 480, -1, -1, 32, 32, 0) + s32(-1, -1, -1, -1, 1, 0)
    out += s32(2, 100001, 10000001, 1 if with_room else 0)
    if with_room:
        out += text("caption") + s32(640, 480, 30, 1) + struct.pack("<I", 0xC0C0C0) + s32(1) + text("")
        for _ in range(8):
            out += s32(0, 0, -1) + f32(0, 0) + s32(1, 1) + f32(0, 0, 1, 1) + s32(0xFFFFFF) + f32(1)
        out += s32(1)
        for _ in range(8):
            out += s32(1, 0, 0, 640, 480, 0, 0, 640, 480) + f32(0) + s32(32, 32, -1, -1, -1, -1, 0)
        out += s32(1) + f32(8, 8) + s32(0, 0, 0, 16, 16) + f32(10) + s32(10000001) + f32(1, 1) + s32(0xFFFFFF)
        out += f32(1) + s32(1)
        out += s32(1, 7) + text("Back") + s32(100) + f32(0, 0, 1, 0) + s32(1, 0, -1, -1, -1)
        out += s32(1, 1, 0, 0, 1, 1) + f32(1, 1) + s32(0, 0xFFFFFF) + f32(1, 0, 1) + s32(0)
        out += s32(1, 0) + text("map") + f32(0, 0) + s32(2, 2) + f32(0) + struct.pack("<5I", 1, 2, 3, 4, 0x7FFFFFFF)
        out += s32(1, 0) + f32(1, 0, 1, 1, 0) + struct.pack("<I", 0xFFFFFF) + f32(1, 4, 4)
        out += s32(1, 1, 0) + f32(4, 4) + s32(16, 16) + f32(1, 1, 0) + struct.pack("<I", 0xFFFFFF) + f32(1)
        out += s32(0, 0)
        instance = s32(100001, 0, 0, -1) + f32(0, 1, 1, 1, 0, 1) + struct.pack("<I", 0xFFFFFF) + s32(-1)
        instance += f32(0) + s32(0) + f32(*([0.0] * 13)) + s32(0, 0, 0, 0, 1, 0, 0) + s32(*([-1] * 12))
        instance += s32(0, -1) + f32(0, 0, 0, 1, 0) + s32(0) + f32(0, 0) + s32(-1) + f32(0, 0, 1)
        instance += s32(0, 0, 0, 7) + s32(2) + real(3.0) + struct.pack("<ii", STRING, 0)[:4] + text("saved")
        out += s32(1) + instance + s32(0)
    return out + s32(0) + s32(851, 0)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def main(root):
    texts = os.path.join(root, "fuzz_text_readers")
    write(texts, "json", b"\0" + json.dumps({"a": [1, 2.5, {"b": None}], "c": "d\u00e9", "e": True}).encode())
    for i, text in enumerate(ds_texts()):
        write(texts, "ds%d" % i, b"\1" + text.encode())
    write(texts, "csv", b"\2" + csv_text().encode())

    script_json = os.path.join(root, "fuzz_script_json")
    write(
        script_json,
        "document",
        json.dumps({"a": [1, -2.5e-3, {"b": None}], "c": "d\u00e9\ud83d\ude00", "e": [True, False], "": {}}).encode(),
    )
    write(script_json, "numbers", b"[0, -0, 1E+2, 18446744073709551616, -1" + b"0" * 30 + b", 1e400]")
    write(script_json, "faults", b'{"a": [1,], "b": -01, "c": NaN, "d": "x\ty", "e": 1.}')
    # At the readers' depth limit and one past it.
    write(script_json, "deep", deep_json(json_depth_limit()))
    write(script_json, "too_deep", deep_json(json_depth_limit() + 1))
    write(texts, "json_deep", b"\0" + b'{"v": ' + deep_json(json_depth_limit() - 1) + b"}")

    ini = os.path.join(root, "fuzz_ini")
    write(ini, "plain", "[game]\nname=\"Vesk\"\nlevel=3 ; comment\n# note\n[keys]\nup='w'\n")
    write(ini, "quotes", "[s]\r\nk=a\"b'c\r\nj = ' spaced '\r\n[empty]\r\n")

    binary = os.path.join(root, "fuzz_binary_readers")
    write(binary, "values", b"\0" + serialised())
    write(binary, "base64", b"\1" + base64.b64encode(b"any bytes \0\1\2 at all"))
    write(binary, "zlib", b"\2" + zlib.compress(b"compressed " * 40))
    secure = base64.b64encode(json.dumps({"name": "hero", "items": [1, {"k": "v"}]}).encode() + b"\0")
    write(binary, "secure", b"\3" + secure)
    write(binary, "file", b"\4" + serialised())

    bytecode_seeds(os.path.join(root, "fuzz_bytecode"))

    saves = os.path.join(root, "fuzz_saved_games")
    write(saves, "room", saved_game())
    write(saves, "no_room", saved_game(False))

    for name, data in media_seeds.seeds().items():
        write(os.path.join(root, "fuzz_media"), name, data)


if __name__ == "__main__":
    main(sys.argv[1])
