"""CODE: code entries.

Body: u32 count, count positions of code records.

Bytecode version below 15: record = name position, u32 bytecode length,
the bytecode itself (padded to 4 bytes).

Version 15 and later: record = name position, u32 bytecode length, u32
locals count, i32 distance from this word (record + 12) to the bytecode,
u32 shares flag (1 when the entry uses another entry's bytecode). The
records come first, then every bytecode block (each padded to 4 bytes).

A game compiled to native code has entries with empty bytecode: only the
names matter there, and the code index (position in this list) is what
scripts, events and rooms refer to.

Labels: "entry:<i>" is record i, "bytecode:<i>" the first byte of its
bytecode (for occurrence chains of FUNC and VARI).
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer


@dataclass
class CodeEntry:
    name: str
    bytecode: bytes = b""
    locals: int = 0  # version 15 and later
    shares: Optional[str] = None  # name of the entry whose bytecode this one uses


@dataclass
class Code:
    entries: list = field(default_factory=list)  # CodeEntry records
    tag: str = "CODE"

    def names(self) -> list:
        return [e.name for e in self.entries]

    def _source(self, e: CodeEntry) -> int:
        """Index of the entry whose bytecode `e` uses."""
        if e.shares is None:
            return self.entries.index(e)
        names = self.names()
        if e.shares not in names:
            raise ValueError(f"code entry {e.name!r} shares unknown entry {e.shares!r}")
        target = names.index(e.shares)
        if self.entries[target].shares is not None:
            raise ValueError(f"code entry {e.name!r} shares an entry that shares in turn")
        return target

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.entries))
        slots = [w.slot() for _ in self.entries]
        if ctx.new_bytecode:
            self._build_new(w, slots)
        else:
            self._build_old(w, slots)
        return w

    def _build_old(self, w: Writer, slots) -> None:
        for i, (e, slot) in enumerate(zip(self.entries, slots)):
            if e.shares is not None:
                raise ValueError("only bytecode version 15 and later can share bytecode")
            slot.here()
            w.label(f"entry:{i}")
            w.string(e.name)
            w.u32(len(e.bytecode))
            w.label(f"bytecode:{i}")
            w.raw(e.bytecode)
            w.align(4)

    def _build_new(self, w: Writer, slots) -> None:
        distance_at = []
        for i, (e, slot) in enumerate(zip(self.entries, slots)):
            slot.here()
            w.label(f"entry:{i}")
            w.string(e.name)
            w.u32(len(self.entries[self._source(e)].bytecode))
            w.u32(e.locals)
            distance_at.append(w.tell())
            w.u32(0)
            w.u32(0 if e.shares is None else 1)
        blob_at = {}
        for i, e in enumerate(self.entries):
            if e.shares is None:
                blob_at[i] = w.tell()
                w.raw(e.bytecode)
                w.align(4)
        for i, e in enumerate(self.entries):
            start = blob_at[self._source(e)]
            w.labels[f"bytecode:{i}"] = start
            w.patch_u32(distance_at[i], start - distance_at[i])
