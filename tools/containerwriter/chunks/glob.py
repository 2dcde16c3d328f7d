"""GLOB: global initialisers, run once before the first room.

Body: u32 count, then that many u32 code indices.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class GlobalInit:
    code: list = field(default_factory=list)  # code entry indices or names
    tag: str = "GLOB"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.code))
        for c in self.code:
            w.i32(ctx.code_index(c))
        return w
