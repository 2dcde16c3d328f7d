"""Vector sprite data blocks (sprite kind 1, and ".zrs" files).

A block holds an item table (shapes made of pre-tessellated meshes, and
bitmaps) and a frame table (display lists placing items). Positions are in
twentieths of a pixel. Words are little-endian; a 16-bit index sits in the
low half of its own 32-bit word; byte runs are padded to 4.

    block = VectorBlock(items=[Shape(1, [Subshape(fills=[solid(255, 0, 0)],
                                                   meshes=[Mesh(0, fill_vertices=[...],
                                                                fill_triangles=[(0, 1, 2)])])])],
                        frames=[Frame([PlacedObject(item=0, depth=1)])],
                        bounds=(0, 640, 0, 640)).to_bytes()

`rect_mesh(x0, y0, x1, y1)` gives a two-triangle rectangle mesh and
`run_length_mask(bits)` packs a 0/1 pixel list into mask bytes.
"""

from __future__ import annotations

import struct
from dataclasses import dataclass, field
from typing import Optional


def _pad(data: bytes) -> bytes:
    return data + bytes(-len(data) % 4)


def _rgba(colour) -> bytes:
    r, g, b, a = colour
    return bytes([r, g, b, a])


@dataclass
class Fill:
    """type 1 solid (colour), 2 gradient (kind, matrix, stops), 3 bitmap (kind, bitmap_id, matrix)."""

    type: int
    colour: tuple = (0, 0, 0, 255)
    kind: int = 0
    page_entry: int = -1
    matrix: tuple = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)  # a, c, tx, b, d, ty
    stops: list = field(default_factory=list)  # (ratio, (r, g, b, a))
    bitmap_id: int = 0

    def to_bytes(self, version: int) -> bytes:
        out = struct.pack("<I", self.type & 0xFFFFFFFF)
        if self.type == 1:
            out += _rgba(self.colour)
        elif self.type == 2:
            out += struct.pack("<i", self.kind)
            if version >= 8:
                out += struct.pack("<i", self.page_entry)
            out += struct.pack("<6f3I", *self.matrix, 0, 0, 0)
            out += struct.pack("<I", len(self.stops))
            for ratio, colour in self.stops:
                out += struct.pack("<I", ratio) + _rgba(colour)
        elif self.type == 3:
            out += struct.pack("<ii", self.kind, self.bitmap_id)
            out += struct.pack("<6f3I", *self.matrix, 0, 0, 0)
        return out


def solid(r, g, b, a=255) -> Fill:
    return Fill(1, colour=(r, g, b, a))


@dataclass
class Mesh:
    fill_style: int = -1
    line_style: int = -1
    fill_vertices: list = field(default_factory=list)  # (x, y)
    pairs: list = field(default_factory=list)  # (u16, u16)
    fill_triangles: list = field(default_factory=list)  # (i, j, k)
    stroke_vertices: list = field(default_factory=list)
    stroke_triangles: list = field(default_factory=list)
    fill_fringe_edges: list = field(default_factory=list)  # (i, j)
    fill_fringe_offsets: list = field(default_factory=list)  # (dx, dy) per fill vertex
    stroke_fringe_edges: list = field(default_factory=list)
    stroke_fringe_offsets: list = field(default_factory=list)
    # Counts written in place of the real ones (for damaged blocks).
    counts: Optional[list] = None

    def to_bytes(self, version: int) -> bytes:
        counts = [
            len(self.fill_vertices),
            len(self.pairs),
            len(self.fill_triangles),
            len(self.stroke_vertices),
            len(self.stroke_triangles),
        ]
        if version >= 5:
            counts += [len(self.fill_fringe_edges), len(self.fill_fringe_offsets)]
        if version >= 6:
            counts += [len(self.stroke_fringe_edges), len(self.stroke_fringe_offsets)]
        if self.counts is not None:
            counts = list(self.counts)
        out = struct.pack("<Iii", 0, self.fill_style, self.line_style)
        out += struct.pack(f"<{len(counts)}I", *counts)

        def points(ps):
            return b"".join(struct.pack("<ff", x, y) for x, y in ps)

        def indices(groups):
            return b"".join(struct.pack("<I", i & 0xFFFF) for g in groups for i in g)

        out += points(self.fill_vertices) + indices(self.pairs) + indices(self.fill_triangles)
        out += points(self.stroke_vertices) + indices(self.stroke_triangles)
        if version >= 5:
            out += indices(self.fill_fringe_edges) + points(self.fill_fringe_offsets)
        if version >= 6:
            out += indices(self.stroke_fringe_edges) + points(self.stroke_fringe_offsets)
        return out


def rect_mesh(x0, y0, x1, y1, fill_style=0) -> Mesh:
    """A filled rectangle in stored units (twentieths of a pixel)."""
    return Mesh(
        fill_style=fill_style,
        fill_vertices=[(x0, y0), (x1, y0), (x1, y1), (x0, y1)],
        fill_triangles=[(0, 1, 2), (0, 2, 3)],
    )


@dataclass
class Subshape:
    fills: list = field(default_factory=list)
    line_colours: list = field(default_factory=list)  # (r, g, b, a)
    meshes: list = field(default_factory=list)

    def to_bytes(self, version: int) -> bytes:
        out = struct.pack("<3I", len(self.fills), len(self.line_colours), len(self.meshes))
        out += b"".join(f.to_bytes(version) for f in self.fills)
        out += b"".join(_rgba(c) for c in self.line_colours)
        out += b"".join(m.to_bytes(version) for m in self.meshes)
        return out


@dataclass
class Shape:
    id: int
    subshapes: list = field(default_factory=list)
    carried: tuple = (0.0, 0.0, 0.0, 0.0)

    def to_bytes(self, version: int) -> bytes:
        out = struct.pack("<Ii4f", 1, self.id, *self.carried)
        out += struct.pack("<I", len(self.subshapes))
        return out + b"".join(s.to_bytes(version) for s in self.subshapes)


@dataclass
class Bitmap:
    """Bitmap types: 3 PNG bytes, 6 raw R, G, B, A bytes, 5 indexed (palette R, G, B, A)."""

    id: int
    type: int
    width: int
    height: int
    data: bytes = b""
    alpha: bytes = b""
    palette: bytes = b""
    page_entry: int = -1

    def to_bytes(self, version: int) -> bytes:
        out = struct.pack("<Iii2i", 2, self.id, self.type, self.width, self.height)
        if version >= 8:
            return out + struct.pack("<i", self.page_entry)
        out += struct.pack("<3I", len(self.data), len(self.alpha), len(self.palette))
        return out + _pad(self.data + self.alpha + self.palette)


@dataclass
class PlacedObject:
    item: int
    depth: int = 1
    clip_depth: int = 0
    has_item: bool = True
    multiply: tuple = (256, 256, 256, 256)
    add: tuple = (0, 0, 0, 0)
    bounds: tuple = (0.0, 0.0, 0.0, 0.0)
    matrix: tuple = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)  # a, c, tx, b, d, ty

    def to_bytes(self) -> bytes:
        # fmt: off
        return struct.pack("<Iiii4i4i4f6f3I", 1 if self.has_item else 0, self.item, self.depth,
                           self.clip_depth, *self.multiply, *self.add, *self.bounds, *self.matrix,
                           0, 0, 0)
        # fmt: on


@dataclass
class Frame:
    objects: list = field(default_factory=list)
    bounds: tuple = (0.0, 0.0, 0.0, 0.0)  # left, right, top, bottom (stored units)

    def to_bytes(self) -> bytes:
        out = struct.pack("<I4f", len(self.objects), *self.bounds)
        return out + b"".join(o.to_bytes() for o in self.objects)


def run_length_mask(bits: list) -> bytes:
    """Packs 0/1 pixels into run-length bytes: (b & 0x7F) + 1 pixels of value b >> 7."""
    out = bytearray()
    i = 0
    while i < len(bits):
        value = 1 if bits[i] else 0
        run = 1
        while i + run < len(bits) and run < 128 and (1 if bits[i + run] else 0) == value:
            run += 1
        out.append((value << 7) | (run - 1))
        i += run
    return bytes(out)


@dataclass
class VectorBlock:
    items: list = field(default_factory=list)
    frames: list = field(default_factory=list)
    bounds: tuple = (0.0, 0.0, 0.0, 0.0)  # left, right, top, bottom (stored units)
    version: int = 6
    jpeg_tables: bytes = b""
    masks: list = field(default_factory=list)  # run-length bytes per mask
    mask_size: tuple = (0, 0)
    header_word: int = 0

    def to_bytes(self) -> bytes:
        if self.version == 4:
            out = struct.pack("<i", len(self.jpeg_tables))
        else:
            out = struct.pack("<II", 0x80000000 | len(self.jpeg_tables), self.version)
        out += _pad(self.jpeg_tables)
        out += struct.pack("<I", len(self.items))
        out += b"".join(i.to_bytes(self.version) for i in self.items)
        out += struct.pack(
            "<II4f3I", self.header_word, len(self.frames), *self.bounds, len(self.masks), *self.mask_size
        )
        out += b"".join(f.to_bytes() for f in self.frames)
        for m in self.masks:
            out += struct.pack("<I", len(m)) + _pad(bytes(m))
        return out


def _tuples(d: dict, keys) -> dict:
    out = dict(d)
    for k in keys:
        if k in out and isinstance(out[k], list):
            out[k] = [tuple(v) if isinstance(v, list) else v for v in out[k]]
    return out


def block_from_json(d: dict) -> VectorBlock:
    """A block from its JSON description (the dataclasses' fields by name).

    Items are {"shape": {...}} or {"bitmap": {...}}; a mesh may be given as
    {"rect": [x0, y0, x1, y1], "fill_style": 0}; a mask as a list of 0/1
    pixels (packed with run_length_mask) or a hex string of run bytes.
    """
    # fmt: off
    mesh_lists = ("fill_vertices", "pairs", "fill_triangles", "stroke_vertices", "stroke_triangles",
                  "fill_fringe_edges", "fill_fringe_offsets", "stroke_fringe_edges", "stroke_fringe_offsets")
    # fmt: on

    def mesh(m: dict) -> Mesh:
        if "rect" in m:
            r = rect_mesh(*m["rect"], fill_style=m.get("fill_style", 0))
            r.line_style = m.get("line_style", -1)
            return r
        return Mesh(**_tuples(m, mesh_lists))

    def fill(f: dict) -> Fill:
        f = dict(f)
        for k in ("colour", "matrix"):
            if k in f:
                f[k] = tuple(f[k])
        if "stops" in f:
            f["stops"] = [(r, tuple(c)) for r, c in f["stops"]]
        return Fill(**f)

    def subshape(s: dict) -> Subshape:
        return Subshape(
            fills=[fill(f) for f in s.get("fills", [])],
            line_colours=[tuple(c) for c in s.get("line_colours", [])],
            meshes=[mesh(m) for m in s.get("meshes", [])],
        )

    items = []
    for it in d.get("items", []):
        if "shape" in it:
            s = it["shape"]
            items.append(
                Shape(
                    s["id"],
                    [subshape(x) for x in s.get("subshapes", [])],
                    tuple(s.get("carried", (0.0, 0.0, 0.0, 0.0))),
                )
            )
        elif "bitmap" in it:
            b = dict(it["bitmap"])
            for k in ("data", "alpha", "palette"):
                if k in b:
                    b[k] = bytes.fromhex(b[k])
            items.append(Bitmap(**b))
        else:
            raise ValueError("vector item: give shape or bitmap")
    frames = []
    for f in d.get("frames", []):
        objects = []
        for o in f.get("objects", []):
            o = dict(o)
            for k in ("multiply", "add", "bounds", "matrix"):
                if k in o:
                    o[k] = tuple(o[k])
            objects.append(PlacedObject(**o))
        frames.append(Frame(objects, tuple(f.get("bounds", (0.0, 0.0, 0.0, 0.0)))))
    masks = [bytes.fromhex(m) if isinstance(m, str) else run_length_mask(m) for m in d.get("masks", [])]
    # fmt: off
    return VectorBlock(items=items, frames=frames, bounds=tuple(d.get("bounds", (0.0, 0.0, 0.0, 0.0))),
                       version=d.get("version", 6), masks=masks, mask_size=tuple(d.get("mask_size", (0, 0))))
    # fmt: on
