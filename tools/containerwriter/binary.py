"""Little-endian byte builder with deferred references.

A chunk body is written into its own `Writer` before anyone knows where the
body will sit in the finished file. Anything that must hold an absolute file
position is written as a zero placeholder plus a fixup:

- `string(text)`  the position of a text in the string table;
- `ref(label)`    the position of a label defined by any chunk;
- `local(offset)` a position inside this same body.

`Container` lays the bodies out, then resolves every fixup. Positions count
from the first byte of the file ("FORM"); 0 means "none".
"""

from __future__ import annotations

import struct
from dataclasses import dataclass
from typing import Callable, Optional


@dataclass
class Fixup:
    pos: int  # where the u32 placeholder sits in the body
    kind: str  # "string", "label" or "local"
    target: object  # text, label name or local body offset
    addend: int = 0


class Slot:
    """A reserved u32 that will later point somewhere inside the same body."""

    def __init__(self, writer: "Writer", pos: int):
        self._writer = writer
        self.pos = pos

    def here(self) -> None:
        """Point the slot at the writer's current position."""
        self._writer._add_fixup(Fixup(self.pos, "local", self._writer.tell()))

    def at(self, local_offset: int) -> None:
        self._writer._add_fixup(Fixup(self.pos, "local", local_offset))


# A hook runs after the whole file is laid out. It receives the finished
# file (mutable) and a function mapping a label name to its file position.
PostHook = Callable[[bytearray, Callable[[str], int]], None]


class Writer:
    def __init__(self) -> None:
        self.buf = bytearray()
        self.fixups: list[Fixup] = []
        self.labels: dict[str, int] = {}
        self.hooks: list[PostHook] = []

    # --- plain values -----------------------------------------------------

    def tell(self) -> int:
        return len(self.buf)

    def raw(self, data: bytes) -> None:
        self.buf += data

    def u8(self, v: int) -> None:
        self.buf += struct.pack("<B", v & 0xFF)

    def u16(self, v: int) -> None:
        self.buf += struct.pack("<H", v & 0xFFFF)

    def i16(self, v: int) -> None:
        self.buf += struct.pack("<h", v)

    def u32(self, v: int) -> None:
        # Accepts negative numbers too: they are stored as two's complement.
        self.buf += struct.pack("<I", v & 0xFFFFFFFF)

    def i32(self, v: int) -> None:
        self.buf += struct.pack("<i", v)

    def u64(self, v: int) -> None:
        self.buf += struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF)

    def f32(self, v: float) -> None:
        self.buf += struct.pack("<f", v)

    def bool32(self, v: bool) -> None:
        self.u32(1 if v else 0)

    def zeros(self, n: int) -> None:
        self.buf += bytes(n)

    def align(self, n: int) -> None:
        pad = (-len(self.buf)) % n
        self.buf += bytes(pad)

    def patch_u32(self, pos: int, v: int) -> None:
        struct.pack_into("<I", self.buf, pos, v & 0xFFFFFFFF)

    # --- deferred positions ----------------------------------------------

    def _add_fixup(self, f: Fixup) -> None:
        self.fixups.append(f)

    def string(self, text: Optional[str]) -> None:
        """Position of `text` in the string table; None writes 0."""
        if text is None:
            self.u32(0)
            return
        self._add_fixup(Fixup(self.tell(), "string", text))
        self.u32(0)

    def ref(self, label: Optional[str], addend: int = 0) -> None:
        """Position of a label (any chunk) plus `addend`; None writes 0."""
        if label is None:
            self.u32(0)
            return
        self._add_fixup(Fixup(self.tell(), "label", label, addend))
        self.u32(0)

    def slot(self) -> Slot:
        s = Slot(self, self.tell())
        self.u32(0)
        return s

    def label(self, name: str) -> None:
        if name in self.labels:
            raise ValueError(f"label defined twice: {name}")
        self.labels[name] = self.tell()

    def hook(self, fn: PostHook) -> None:
        self.hooks.append(fn)


def pack_u32(v: int) -> bytes:
    return struct.pack("<I", v & 0xFFFFFFFF)
