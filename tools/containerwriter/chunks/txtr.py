"""TXTR: texture page images.

Body: u32 count T, T positions of texture entries, the entries, then the
image data blocks (each starting on a 4-byte boundary).

Entry: u32 flags (bit 0: the texture's option bit), then in second
generation projects u32 extra value, then u32 position of the image data.
The data is a PNG file or a raw block (see `images.py`).
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class Texture:
    data: bytes
    flags: int = 0
    extra: int = 0  # second generation projects only


@dataclass
class Textures:
    textures: list = field(default_factory=list)
    tag: str = "TXTR"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.textures))
        entry_slots = [w.slot() for _ in self.textures]
        data_slots = []
        for i, (t, slot) in enumerate(zip(self.textures, entry_slots)):
            slot.here()
            w.label(f"entry:{i}")
            w.u32(t.flags)
            if ctx.second_gen:
                w.u32(t.extra)
            data_slots.append(w.slot())
        for i, (t, slot) in enumerate(zip(self.textures, data_slots)):
            w.align(4)
            slot.here()
            w.label(f"data:{i}")
            w.raw(t.data)
        return w
