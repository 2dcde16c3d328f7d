"""FUNC: names of the builtins and scripts that code calls.

Bytecode version 15 and later: i32 count F, F records {name position, u32
occurrence count, first occurrence position}, then the locals table: u32
count C, then per code entry {u32 local count n, code entry name position}
followed by n pairs {u32 local index, local name position}.

Before version 15: the records only, filling the whole body.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer
from .occurrences import chain_hook, first_label


@dataclass
class Function:
    name: str
    occurrences: list = field(default_factory=list)  # (code entry, byte offset)


@dataclass
class CodeLocals:
    code: str  # code entry name
    locals: list = field(default_factory=list)  # local names, or (index, name) pairs


@dataclass
class Functions:
    functions: list = field(default_factory=list)  # Function records
    locals: list = field(default_factory=list)  # CodeLocals records
    tag: str = "FUNC"

    def build(self, ctx) -> Writer:
        w = Writer()
        if ctx.new_bytecode:
            w.i32(len(self.functions))
        elif self.locals:
            raise ValueError("a locals table needs bytecode version 15 or later")
        for i, f in enumerate(self.functions):
            w.label(f"entry:{i}")
            w.string(f.name)
            w.u32(len(f.occurrences))
            w.ref(*first_label(ctx, f.occurrences))
            if f.occurrences:
                w.hook(chain_hook(ctx, f.occurrences, keep_mask=0))
        if ctx.new_bytecode:
            w.u32(len(self.locals))
            for entry in self.locals:
                w.u32(len(entry.locals))
                w.string(entry.code)
                for k, local in enumerate(entry.locals):
                    index, name = local if isinstance(local, (tuple, list)) else (k, local)
                    w.u32(index)
                    w.string(name)
        return w
