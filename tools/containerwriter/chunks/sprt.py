"""SPRT: sprites.

Body: u32 count N, N positions of sprite entries (0 where an index has no
sprite). Entry: u32 name position, i32 width, height, bbox left, right,
bottom, top, u32 transparent, smooth, preload, i32 bbox mode, collision kind
(1 precise, 2 rotated rectangle), x origin, y origin, frame count F.
F = -1 selects the extended layout: u32 layout version, u32 kind, and in
new-style files (major version 2 and later) f32 playback speed and u32 speed
type. Bitmap frame data: in new-style files with no frames yet, a u32 frame
count; one u32 position of a TPAG entry per frame (0 none); u32 mask count M;
M masks of `height` rows of (width + 7) / 8 bytes, first pixel in the top bit.

Vector entries (kind 1, extended): i32 format version, when it is 8 or more
a u32 count and that many TPAG positions, then the vector data block
(`vector.VectorBlock`). Skeleton entries (kind 2, extended): u32 layout
word, u32 JSON length, atlas length, page length, page width, page height,
then the JSON text and the atlas text (each scrambled with
`scramble(text)`, which the runner undoes) and the page image bytes.

Label "entry:<i>" is sprite i, "masks:<i>" its mask block, "vector:<i>" its
vector block and "skeleton:<i>" its JSON text.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer

# The seed of the skeleton texts' scrambling; the runner uses the same value.
SKELETON_SCRAMBLE_SEED = 0x4B


def scramble(text: bytes, seed: int = SKELETON_SCRAMBLE_SEED) -> bytes:
    """Adds a running key to each byte; the key k goes to k * (k + 1) mod 256."""
    out = bytearray()
    key = seed
    for b in text:
        out.append((b + key) & 0xFF)
        key = (key * (key + 1)) & 0xFF
    return bytes(out)


def pack_mask(width: int, height: int, rows: list) -> bytes:
    """Packs rows of 0/1 values (or strings of '0'/'1', '.'/'#') into mask bytes."""
    out = bytearray()
    for y in range(height):
        row = rows[y] if y < len(rows) else []
        bits = [1 if str(c) in ("1", "#") else 0 for c in row]
        for start in range(0, width, 8):
            byte = 0
            for k in range(8):
                x = start + k
                if x < width and x < len(bits) and bits[x]:
                    byte |= 0x80 >> k
            out.append(byte)
    return bytes(out)


@dataclass
class Sprite:
    name: str
    width: int = 1
    height: int = 1
    bbox: tuple = (0, 0, 0, 0)  # left, top, right, bottom
    transparent: bool = True
    smooth: bool = False
    preload: bool = True
    bbox_mode: int = 0
    collision_kind: int = 1
    origin: tuple = (0, 0)
    frames: list = field(default_factory=list)  # TPAG entry indices, None for none
    masks: list = field(default_factory=list)  # per mask: rows (see pack_mask) or bytes
    extended: bool = False
    layout_version: int = 1
    kind: int = 0
    playback_speed: float = 30.0
    playback_speed_type: int = 0
    frame_count: Optional[int] = None  # overrides the written frame count word
    # Kind 1: the vector data block (bytes or a vector.VectorBlock), its
    # format version word and its TPAG entries (version 8 and later).
    vector: object = None
    vector_version: int = 6
    vector_pages: list = field(default_factory=list)
    # Kind 2: (JSON text, atlas text, page image bytes, page width, page height).
    skeleton: Optional[tuple] = None

    def mask_bytes(self) -> bytes:
        out = b""
        for m in self.masks:
            out += bytes(m) if isinstance(m, (bytes, bytearray)) else pack_mask(self.width, self.height, m)
        return out


@dataclass
class Sprites:
    sprites: list = field(default_factory=list)  # Sprite or None (a hole)
    tag: str = "SPRT"

    def names(self) -> list:
        return [s.name if s else None for s in self.sprites]

    @staticmethod
    def _extended_header(w: Writer, s: Sprite, ctx) -> None:
        w.i32(-1)
        w.u32(s.layout_version)
        w.u32(s.kind)
        if ctx.second_gen:
            w.f32(s.playback_speed)
            w.u32(s.playback_speed_type)

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.sprites))
        slots = [w.slot() for _ in self.sprites]
        for i, (s, slot) in enumerate(zip(self.sprites, slots)):
            if s is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(s.name)
            left, top, right, bottom = s.bbox
            for v in (s.width, s.height, left, right, bottom, top):
                w.i32(v)
            w.bool32(s.transparent)
            w.bool32(s.smooth)
            w.bool32(s.preload)
            w.i32(s.bbox_mode)
            w.i32(s.collision_kind)
            w.i32(s.origin[0])
            w.i32(s.origin[1])
            count = len(s.frames)
            if s.extended and s.kind in (1, 2):
                self._extended_header(w, s, ctx)
                if s.kind == 1:
                    w.i32(s.vector_version)
                    if s.vector_version >= 8:
                        w.u32(len(s.vector_pages))
                        for entry in s.vector_pages:
                            w.ref(f"TPAG:entry:{entry}")
                    w.label(f"vector:{i}")
                    block = s.vector if s.vector is not None else b""
                    w.raw(block if isinstance(block, (bytes, bytearray)) else block.to_bytes())
                else:
                    json_text, atlas_text, page, page_w, page_h = s.skeleton
                    json_bytes = json_text.encode() if isinstance(json_text, str) else json_text
                    atlas_bytes = atlas_text.encode() if isinstance(atlas_text, str) else atlas_text
                    for v in (0, len(json_bytes), len(atlas_bytes), len(page), page_w, page_h):
                        w.u32(v)
                    w.label(f"skeleton:{i}")
                    w.raw(scramble(json_bytes) + scramble(atlas_bytes) + bytes(page))
                continue
            if s.extended:
                self._extended_header(w, s, ctx)
                if ctx.second_gen:
                    w.u32(count if s.frame_count is None else s.frame_count)
            else:
                w.i32(count if s.frame_count is None else s.frame_count)
                if ctx.second_gen and s.frame_count == 0:
                    w.u32(count)
            # An extended entry of an older file reads no frames.
            frames = s.frames if (ctx.second_gen or not s.extended) else []
            for frame in frames:
                w.ref(None if frame is None else f"TPAG:entry:{frame}")
            w.u32(len(s.masks))
            w.label(f"masks:{i}")
            w.raw(s.mask_bytes())
        return w
