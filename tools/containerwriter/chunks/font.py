"""FONT: fonts whose glyphs are rectangles of one texture-page picture.

Body: u32 count N, N positions of font entries (0 where an index has no
font). Entry: u32 name position, u32 typeface position, i32 size, u32 bold,
u32 italic, u32 first character (bits 0-15) with the character set in bits
16-23 and the anti-aliasing level plus 1 in bits 24-31, i32 last character,
u32 position of a TPAG entry (0 none), f32 x scale, f32 y scale, u32 glyph
count G, G glyph positions, then the G glyph records: u16 character, i16 x,
y, width, height (the glyph's rectangle in the font's picture), i16 shift
(advance), i16 offset (from the pen), u16 kerning count K, K pairs of i16
(preceding character, amount).

Label "entry:<i>" is font i.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer


@dataclass
class Glyph:
    code: int
    x: int = 0
    y: int = 0
    width: int = 0
    height: int = 0
    shift: int = 0
    offset: int = 0
    kerning: list = field(default_factory=list)  # (preceding character, amount) pairs


@dataclass
class Font:
    name: str
    typeface: str = "Arial"
    size: int = 12
    bold: bool = False
    italic: bool = False
    first: int = 32
    charset: int = 0
    antialias: int = 1
    last: int = 127
    page: Optional[int] = None  # TPAG entry index
    xscale: float = 1.0
    yscale: float = 1.0
    glyphs: list = field(default_factory=list)


@dataclass
class Fonts:
    fonts: list = field(default_factory=list)  # Font or None (a hole)
    tag: str = "FONT"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.fonts))
        slots = [w.slot() for _ in self.fonts]
        for i, (f, slot) in enumerate(zip(self.fonts, slots)):
            if f is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(f.name)
            w.string(f.typeface)
            w.i32(f.size)
            w.bool32(f.bold)
            w.bool32(f.italic)
            w.u32((f.first & 0xFFFF) | (f.charset & 0xFF) << 16 | ((f.antialias + 1) & 0xFF) << 24)
            w.i32(f.last)
            w.ref(None if f.page is None else f"TPAG:entry:{f.page}")
            w.f32(f.xscale)
            w.f32(f.yscale)
            w.u32(len(f.glyphs))
            glyph_slots = [w.slot() for _ in f.glyphs]
            for g, gslot in zip(f.glyphs, glyph_slots):
                gslot.here()
                w.u16(g.code)
                for v in (g.x, g.y, g.width, g.height, g.shift, g.offset):
                    w.i16(v)
                w.u16(len(g.kerning))
                for before, amount in g.kerning:
                    w.i16(before)
                    w.i16(amount)
        return w
