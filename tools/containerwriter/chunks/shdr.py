"""SHDR: shaders.

Body: u32 count N, N positions of entries (0 where an index has no shader).
Entry: u32 name position; u32 type word (bit 31 set for the extended
layout, bits 0-30 the type); eight u32 text positions (0 where absent), in
the order GLSL ES vertex, GLSL ES fragment, GLSL vertex, GLSL fragment,
HLSL 9 vertex, HLSL 9 pixel, a seventh and an eighth text; u32 attribute
count n and n u32 attribute-name positions. The extended layout goes on
with an i32 version v; v > 0 adds four (u32 blob position, u32 blob size)
pairs and v >= 2 two more. This writer writes no blobs: their pairs are 0.

Texts are positions into the string table (NUL-terminated there).
Label "entry:<i>" is shader i.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer

SOURCE_KEYS = ["es_vertex", "es_fragment", "vertex", "fragment", "hlsl_vertex", "hlsl_pixel", "extra1", "extra2"]
DEFAULT_ATTRIBUTES = ["in_Position", "in_Colour", "in_TextureCoord"]


@dataclass
class Shader:
    name: str
    vertex: Optional[str] = None  # the GLSL pair, what the client compiles
    fragment: Optional[str] = None
    es_vertex: Optional[str] = None
    es_fragment: Optional[str] = None
    hlsl_vertex: Optional[str] = None
    hlsl_pixel: Optional[str] = None
    extra1: Optional[str] = None
    extra2: Optional[str] = None
    type: int = 1
    extended: bool = True
    version: int = 2
    attributes: list = field(default_factory=lambda: list(DEFAULT_ATTRIBUTES))


@dataclass
class Shaders:
    shaders: list = field(default_factory=list)  # Shader or None (a hole)
    tag: str = "SHDR"

    def names(self) -> list:
        return [s.name if s else None for s in self.shaders]

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.shaders))
        slots = [w.slot() for _ in self.shaders]
        for i, (s, slot) in enumerate(zip(self.shaders, slots)):
            if s is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(s.name)
            w.u32((0x80000000 if s.extended else 0) | (s.type & 0x7FFFFFFF))
            for key in SOURCE_KEYS:
                w.string(getattr(s, key))
            w.u32(len(s.attributes))
            for a in s.attributes:
                w.string(a)
            if s.extended:
                w.i32(s.version)
                pairs = (4 if s.version > 0 else 0) + (2 if s.version >= 2 else 0)
                w.zeros(8 * pairs)
        return w
