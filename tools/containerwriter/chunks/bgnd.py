"""BGND: backgrounds.

Body: u32 count N, N positions of background entries (0 where an index has
no background). Entry: u32 name position, u32 transparent, smooth, preload,
u32 position of a TPAG entry (0 none). In new-style files (major version 2
and later) a u32 tile-set version follows; at 2 or more the tile set: u32
tile width, tile height, border x, border y, columns, frames per tile, tile
count, one unused word, s64 frame length in microseconds, then tile count x
frames per tile u32 image tiles.

Label "entry:<i>" is background i.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer


@dataclass
class BackgroundEntry:
    name: str
    transparent: bool = False
    smooth: bool = False
    preload: bool = False
    page: Optional[int] = None  # TPAG entry index
    tile_set_version: int = 0
    tile_width: int = 0
    tile_height: int = 0
    border_x: int = 0
    border_y: int = 0
    columns: int = 0
    frames_per_tile: int = 0
    tile_count: int = 0
    frame_length: int = 0
    tiles: list = field(default_factory=list)


@dataclass
class Backgrounds:
    backgrounds: list = field(default_factory=list)  # BackgroundEntry or None (a hole)
    tag: str = "BGND"

    def names(self) -> list:
        return [b.name if b else None for b in self.backgrounds]

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.backgrounds))
        slots = [w.slot() for _ in self.backgrounds]
        for i, (b, slot) in enumerate(zip(self.backgrounds, slots)):
            if b is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(b.name)
            w.bool32(b.transparent)
            w.bool32(b.smooth)
            w.bool32(b.preload)
            w.ref(None if b.page is None else f"TPAG:entry:{b.page}")
            if not ctx.second_gen:
                continue
            w.u32(b.tile_set_version)
            if b.tile_set_version < 2:
                continue
            for v in (
                b.tile_width,
                b.tile_height,
                b.border_x,
                b.border_y,
                b.columns,
                b.frames_per_tile,
                b.tile_count,
                0,
            ):
                w.u32(v)
            w.u64(b.frame_length)
            for t in b.tiles:
                w.u32(t)
        return w
