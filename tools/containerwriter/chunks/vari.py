"""VARI: names of the variables that code uses.

Bytecode version 15 and later: u32 global count, u32 instance count, u32
locals count, then one 20-byte record per variable {name position, i32
instance kind, i32 variable id, u32 occurrence count, first occurrence
position}.

Before version 15: 12-byte records {name position, occurrence count, first
occurrence position} fill the whole body.

The operand word of each occurrence keeps its top bits (4 from version 15,
3 before) and holds the distance to the next occurrence in the rest.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer
from .occurrences import chain_hook, first_label


@dataclass
class Variable:
    name: str
    kind: int = -1
    id: int = 0
    occurrences: list = field(default_factory=list)  # (code entry, byte offset)


@dataclass
class Variables:
    variables: list = field(default_factory=list)
    globals: int = 0
    instances: int = 0
    locals: int = 0
    tag: str = "VARI"

    def build(self, ctx) -> Writer:
        w = Writer()
        if ctx.new_bytecode:
            w.u32(self.globals)
            w.u32(self.instances)
            w.u32(self.locals)
        keep = 0xF0000000 if ctx.new_bytecode else 0xE0000000
        for i, v in enumerate(self.variables):
            w.label(f"entry:{i}")
            w.string(v.name)
            if ctx.new_bytecode:
                w.i32(v.kind)
                w.i32(v.id)
            w.u32(len(v.occurrences))
            w.ref(*first_label(ctx, v.occurrences))
            if v.occurrences:
                w.hook(chain_hook(ctx, v.occurrences, keep_mask=keep))
        return w
