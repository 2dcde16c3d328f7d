"""SCPT: scripts.

Body: u32 count N, N positions of script records (0 where an index has no
script). Record: u32 name position, u32 code index.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional, Union

from ..binary import Writer


@dataclass
class Script:
    name: str
    code: Union[int, str, None] = None  # code entry index or name


@dataclass
class Scripts:
    scripts: list = field(default_factory=list)  # Script or None (a hole)
    tag: str = "SCPT"

    def names(self) -> list:
        return [s.name if s else None for s in self.scripts]

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.scripts))
        slots = [w.slot() for _ in self.scripts]
        for i, (s, slot) in enumerate(zip(self.scripts, slots)):
            if s is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(s.name)
            w.u32(ctx.code_index(s.code))
        return w
