"""TPAG: texture-page entries, the places of image frames on texture pages.

Body: u32 count, count positions of entries, then the entries packed, 22
bytes each: eleven i16 (source x, y, width, height, offset x, y, target
width, height, bounding width, height, texture page index).

Label "entry:<i>" is entry i, for chunks that point at entries.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class PageEntry:
    x: int = 0
    y: int = 0
    width: int = 0
    height: int = 0
    offset_x: int = 0
    offset_y: int = 0
    target_width: int = 0
    target_height: int = 0
    bound_width: int = 0
    bound_height: int = 0
    page: int = 0

    def fields(self) -> tuple:
        # fmt: off
        return (self.x, self.y, self.width, self.height, self.offset_x, self.offset_y,
                self.target_width, self.target_height, self.bound_width,
                self.bound_height, self.page)
        # fmt: on


@dataclass
class TexturePages:
    entries: list = field(default_factory=list)
    tag: str = "TPAG"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.entries))
        slots = [w.slot() for _ in self.entries]
        for i, (e, slot) in enumerate(zip(self.entries, slots)):
            slot.here()
            w.label(f"entry:{i}")
            for v in e.fields():
                w.i16(v)
        return w
