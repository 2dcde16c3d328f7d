"""STRG: the string table.

Body: u32 count, count u32 positions, then the texts. Each text is stored as
a u32 byte length, the UTF-8 bytes and a zero byte, padded to 4 bytes so
the next length word stays aligned. Every position, both in this table and
wherever another chunk names a text, points at the first byte of the text
(the length word sits just before it).

Table order: the texts given explicitly first (their index is what the
bytecode's string operands use), then every other referenced text in the
order the chunks first named it. A text appears once unless it is listed
explicitly more than once.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class Strings:
    texts: list[str] = field(default_factory=list)
    tag: str = "STRG"

    def build(self, ctx) -> Writer:
        return self.build_pool(ctx, [])[0]

    def build_pool(self, ctx, referenced: list[str]) -> tuple[Writer, dict[str, int]]:
        entries = list(self.texts)
        seen = set(entries)
        for t in referenced:
            if t not in seen:
                seen.add(t)
                entries.append(t)

        w = Writer()
        w.u32(len(entries))
        slots = [w.slot() for _ in entries]
        first: dict[str, int] = {}
        for i, (text, slot) in enumerate(zip(entries, slots)):
            data = text.encode("utf-8")
            w.label(f"entry:{i}")
            w.u32(len(data))
            first.setdefault(text, w.tell())
            slot.here()
            w.raw(data + b"\0")
            w.align(4)
        return w, first
