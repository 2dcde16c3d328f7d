"""Ways to spoil a finished container, for tests of the reader's defences.

Each function takes the file bytes (and, where it needs to find things, the
`Layout` that `Container.build()` returned) and gives new bytes. Positions
can be numbers or names understood by `Layout.resolve`: "chunk:TAG" (the
chunk's tag), "body:TAG" (its body) and the chunk labels such as
"SCPT:entry:0" or "ROOM:instances:0".
"""

from __future__ import annotations

import struct
from typing import Union

from .container import Layout

Where = Union[int, str]


def _at(layout: Layout, where: Where) -> int:
    return layout.resolve(where) if layout is not None else int(where)


def poke_u32(data: bytes, pos: int, value: int) -> bytes:
    out = bytearray(data)
    struct.pack_into("<I", out, pos, value & 0xFFFFFFFF)
    return bytes(out)


def read_u32(data: bytes, pos: int) -> int:
    return struct.unpack_from("<I", data, pos)[0]


def set_form_length(data: bytes, value: int) -> bytes:
    return poke_u32(data, 4, value)


def form_length_delta(data: bytes, delta: int) -> bytes:
    """Make the FORM length disagree with the file size (-1: one byte short)."""
    return set_form_length(data, read_u32(data, 4) + delta)


def set_word(data: bytes, layout: Layout, where: Where, value: int, add: int = 0) -> bytes:
    """Overwrite the u32 at a position (plus `add` bytes)."""
    return poke_u32(data, _at(layout, where) + add, value)


def pointer_past_end(data: bytes, layout: Layout, where: Where, add: int = 0, beyond: int = 0) -> bytes:
    """Make the position stored at `where` point `beyond` bytes past the file's end."""
    return poke_u32(data, _at(layout, where) + add, len(data) + beyond)


def set_chunk_length(data: bytes, layout: Layout, tag: str, value: int) -> bytes:
    """Change the length a chunk header declares (the bytes stay where they are)."""
    return poke_u32(data, layout.chunk(tag).header + 4, value)


def truncate(data: bytes, size: int, fix_form: bool = True) -> bytes:
    """Cut the file to `size` bytes; the FORM length follows unless told not to."""
    out = data[:size]
    if fix_form and size >= 8:
        out = set_form_length(out, size - 8)
    return out


def truncate_chunk(data: bytes, layout: Layout, tag: str, keep: int) -> bytes:
    """End the file `keep` bytes into a chunk's body (the chunk still claims its
    full length), FORM length matching the shorter file."""
    return truncate(data, layout.chunk(tag).body + keep)


def append_chunk(data: bytes, tag: bytes, body: bytes, declared_length: int = None) -> bytes:
    """Add a chunk at the end (any four tag bytes); the FORM length follows."""
    if len(tag) != 4:
        raise ValueError("a chunk tag has four bytes")
    length = len(body) if declared_length is None else declared_length
    out = data + tag + struct.pack("<I", length & 0xFFFFFFFF) + body
    return set_form_length(out, len(out) - 8)


# Named operations for the JSON form: {"op": name, ...arguments}.
def apply(data: bytes, layout: Layout, op: dict) -> bytes:
    kind = op["op"]
    if kind == "form_length":
        if "value" in op:
            return set_form_length(data, op["value"])
        return form_length_delta(data, op.get("delta", 0))
    if kind == "set_u32":
        # "value_of": the position of another place, as a pointer to it would hold.
        value = _at(layout, op["value_of"]) if "value_of" in op else op["value"]
        return set_word(data, layout, op["at"], value, op.get("add", 0))
    if kind == "pointer_past_end":
        return pointer_past_end(data, layout, op["at"], op.get("add", 0), op.get("beyond", 0))
    if kind == "chunk_length":
        place = layout.chunk(op["tag"])
        value = op["value"] if "value" in op else place.length + op.get("delta", 0)
        return set_chunk_length(data, layout, op["tag"], value)
    if kind == "truncate":
        if "tag" in op:
            return truncate_chunk(data, layout, op["tag"], op.get("keep", 0))
        size = op["size"] if "size" in op else len(data) - op.get("drop", 0)
        return truncate(data, size, op.get("fix_form", True))
    if kind == "append_chunk":
        body = bytes.fromhex(op.get("hex", ""))
        return append_chunk(data, op["tag"].encode("latin-1"), body, op.get("length"))
    raise ValueError(f"unknown hostile operation: {kind!r}")
