"""Debug side files (".zrdebug"): the FORM beside a game file that carries the
code entries' line tables ("DBGI"), their source texts ("SCPT") and instance
names ("INST").

DBGI and SCPT each hold a u32 count of code entries, then one u32 per code
index: an offset from the file's start, 0 for none. A line table is a u32 byte
size, then {i32 code offset, i32 source position} pairs; a source text ends
with a zero byte. INST holds a u32 count, then one offset per name.
"""

from __future__ import annotations

import struct


def _form(chunks: list) -> bytes:
    body = b"".join(tag.encode("ascii") + struct.pack("<I", len(data)) + data for tag, data in chunks)
    return b"FORM" + struct.pack("<I", len(body)) + body


def _offset_list(start: int, items: list) -> bytes:
    """A chunk body at file offset `start`: count, offsets, then the items
    (None for none), each padded to four bytes."""
    head = 4 + 4 * len(items)
    offsets, data = [], b""
    for item in items:
        if item is None:
            offsets.append(0)
            continue
        offsets.append(start + head + len(data))
        data += item + b"\0" * (-len(item) % 4)
    return struct.pack("<I", len(items)) + struct.pack(f"<{len(items)}I", *offsets) + data


def side_file(code_count: int, entries: dict, instances: list) -> bytes:
    """`entries` maps a code index to {"lines": [[offset, position], ...],
    "source": text}; `instances` are the instance names."""
    tables, sources = [None] * code_count, [None] * code_count
    for index, entry in entries.items():
        if "lines" in entry:
            pairs = b"".join(struct.pack("<ii", o, p) for o, p in entry["lines"])
            tables[index] = struct.pack("<I", len(pairs)) + pairs
        if "source" in entry:
            sources[index] = entry["source"].encode("utf-8") + b"\0"
    dbgi = _offset_list(16, tables)
    scpt = _offset_list(16 + len(dbgi) + 8, sources)
    inst = _offset_list(16 + len(dbgi) + 8 + len(scpt) + 8, [n.encode("utf-8") + b"\0" for n in instances])
    return _form([("DBGI", dbgi), ("SCPT", scpt), ("INST", inst)])
