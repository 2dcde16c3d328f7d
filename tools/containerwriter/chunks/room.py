"""ROOM: rooms with their backgrounds, views, instances and tiles.

Body: u32 count, count positions of room entries (0: no room there).

Room entry (92 bytes): name, caption, width, height, speed, persistent,
background colour, show colour, creation code index (-1: none), u16 flags
(bit 0 views enabled, bit 1 clear the window, bit 2 do not clear the
display buffer), i16 room format version, four list positions
(backgrounds, views, instances, tiles), physics enabled, four zero words
(not read by the runner), gravity x and y (f32), pixel-to-metre scale
(f32), layer-data position.

A list is a u32 count followed by that many entry positions; the entries
follow the list. Background entry: ten u32. View entry: fourteen u32.
Instance entry: 40 bytes. Tile entry: 48 bytes.

Room layers (room format version 2 and above; a room given layers is
written at version 2 unless it names a higher one): the layer-data
position points at a list of layer records. Layer record: name position,
id, type (1 background, 2 instances, 3 assets, 4 tilemap), depth, x, y,
hspeed, vspeed (f32), visible, then the data of its type:
- background: visible, foreground, sprite, htiled, vtiled, stretch, colour
  (u32: bytes 0-2 blue, green, red; byte 3 alpha), image index, image speed
  (f32), speed type;
- instances: a count and that many instance ids;
- assets: a list position of tile records (48 bytes, as room tiles, the
  background word naming a sprite) and one of sprite records (44 bytes:
  name position, sprite, x, y, xscale, yscale, colour, image speed, speed
  type, image index, rotation);
- tilemap: tile set, width, height, then width x height u32 tile words.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Union

from ..binary import Writer

Ref = Union[int, str, None]


@dataclass
class Background:
    visible: bool = False
    foreground: bool = False
    index: int = -1
    x: int = 0
    y: int = 0
    tile_x: bool = True
    tile_y: bool = True
    hspeed: int = 0
    vspeed: int = 0
    stretch: bool = False


@dataclass
class View:
    visible: bool = False
    view_x: int = 0
    view_y: int = 0
    view_w: int = 640
    view_h: int = 480
    port_x: int = 0
    port_y: int = 0
    port_w: int = 640
    port_h: int = 480
    border_h: int = 32
    border_v: int = 32
    hspeed: int = -1
    vspeed: int = -1
    follow: Ref = -1  # object index or name


@dataclass
class Instance:
    x: int
    y: int
    object: Ref  # object index or name
    id: Union[int, None] = None  # None: numbered after the highest given id
    creation_code: Ref = None  # code entry index or name; None writes -1
    xscale: float = 1.0
    yscale: float = 1.0
    colour: int = 0xFFFFFFFF  # 0xAARRGGBB
    rotation: float = 0.0
    pre_create_code: Ref = None


@dataclass
class Tile:
    x: int = 0
    y: int = 0
    background: int = 0
    left: int = 0
    top: int = 0
    width: int = 16
    height: int = 16
    depth: int = 1000000
    id: int = 10000001
    xscale: float = 1.0
    yscale: float = 1.0
    colour: int = 0xFFFFFFFF


@dataclass
class LayerSprite:
    name: Union[str, None] = None
    sprite: int = 0
    x: int = 0
    y: int = 0
    xscale: float = 1.0
    yscale: float = 1.0
    colour: int = 0xFFFFFFFF  # 0xAARRGGBB
    image_speed: float = 1.0
    speed_type: int = 0
    image_index: float = 0.0
    rotation: float = 0.0


LAYER_TYPES = {"background": 1, "instances": 2, "assets": 3, "tilemap": 4}


@dataclass
class Layer:
    id: int
    type: Union[str, int] = "instances"  # a name of LAYER_TYPES or a number
    name: Union[str, None] = None
    depth: int = 0
    x: float = 0.0
    y: float = 0.0
    hspeed: float = 0.0
    vspeed: float = 0.0
    visible: bool = True
    # background
    bg_visible: bool = True
    foreground: bool = False
    sprite: int = -1
    htiled: bool = False
    vtiled: bool = False
    stretch: bool = False
    colour: int = 0xFFFFFFFF  # 0xAABBGGRR: red in the low byte
    image_index: float = 0.0
    image_speed: float = 1.0
    speed_type: int = 0
    # instances: ids (or None for the instances of this room in order)
    instances: list = field(default_factory=list)
    # assets
    tiles: list = field(default_factory=list)  # Tile
    sprites: list = field(default_factory=list)  # LayerSprite
    # tilemap
    tile_set: int = 0
    width: int = 0
    height: int = 0
    cells: list = field(default_factory=list)  # width x height tile words

    def type_number(self) -> int:
        return LAYER_TYPES.get(self.type, 0) if isinstance(self.type, str) else int(self.type)


@dataclass
class Room:
    name: str
    caption: str = ""
    width: int = 640
    height: int = 480
    speed: int = 30
    persistent: bool = False
    colour: int = 0xC0C0C0
    show_colour: bool = True
    creation_code: Ref = None
    views_enabled: bool = False
    clear_window: bool = False
    clear_display_buffer: bool = True
    format_version: int = 0
    backgrounds: list = field(default_factory=list)
    views: list = field(default_factory=list)
    instances: list = field(default_factory=list)
    tiles: list = field(default_factory=list)
    physics: bool = False
    gravity_x: float = 0.0
    gravity_y: float = 10.0
    pixel_to_metre: float = 0.1
    layers: list = field(default_factory=list)  # Layer

    def flags(self) -> int:
        return (
            (1 if self.views_enabled else 0) | (2 if self.clear_window else 0) | (0 if self.clear_display_buffer else 4)
        )


FIRST_INSTANCE_ID = 100000


@dataclass
class Rooms:
    rooms: list = field(default_factory=list)  # Room or None (a hole)
    tag: str = "ROOM"

    def names(self) -> list:
        return [r.name if r else None for r in self.rooms]

    def _instances(self):
        for r in self.rooms:
            if r is not None:
                yield from r.instances

    def highest_instance_id(self) -> int:
        """The last instance id in use once missing ids have been handed out."""
        given = [i.id for i in self._instances() if i.id is not None]
        missing = sum(1 for i in self._instances() if i.id is None)
        return max([FIRST_INSTANCE_ID] + given) + missing

    def build(self, ctx) -> Writer:
        next_id = max([FIRST_INSTANCE_ID] + [i.id for i in self._instances() if i.id is not None]) + 1
        w = Writer()
        w.u32(len(self.rooms))
        slots = [w.slot() for _ in self.rooms]
        for i, (r, slot) in enumerate(zip(self.rooms, slots)):
            if r is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            next_id = self._entry(w, ctx, r, i, next_id)
        return w

    def _entry(self, w: Writer, ctx, r: Room, index: int, next_id: int) -> int:
        w.string(r.name)
        w.string(r.caption)
        w.i32(r.width)
        w.i32(r.height)
        w.i32(r.speed)
        w.bool32(r.persistent)
        w.u32(r.colour)
        w.bool32(r.show_colour)
        w.i32(ctx.code_index(r.creation_code))
        w.u16(r.flags())
        w.i16(max(r.format_version, 2) if r.layers else r.format_version)
        lists = [w.slot() for _ in range(4)]
        w.bool32(r.physics)
        w.zeros(16)  # not read by the runner
        w.f32(r.gravity_x)
        w.f32(r.gravity_y)
        w.f32(r.pixel_to_metre)
        layer_list = w.slot() if r.layers else None
        if layer_list is None:
            w.u32(0)  # no layer data

        def entries(slot, items, label, write_one):
            slot.here()
            w.label(f"{label}:{index}")
            w.u32(len(items))
            item_slots = [w.slot() for _ in items]
            for item, s in zip(items, item_slots):
                s.here()
                write_one(item)

        def background(b: Background):
            for v in (b.visible, b.foreground, b.index, b.x, b.y, b.tile_x, b.tile_y, b.hspeed, b.vspeed, b.stretch):
                w.i32(int(v))

        def view(v: View):
            for x in (
                v.visible,
                v.view_x,
                v.view_y,
                v.view_w,
                v.view_h,
                v.port_x,
                v.port_y,
                v.port_w,
                v.port_h,
                v.border_h,
                v.border_v,
                v.hspeed,
                v.vspeed,
            ):
                w.i32(int(x))
            w.i32(ctx.object_index(v.follow))

        ids = []

        def instance(inst: Instance):
            nonlocal next_id
            if inst.id is None:
                ids.append(next_id)
                next_id += 1
            else:
                ids.append(inst.id)
            w.i32(int(inst.x))
            w.i32(int(inst.y))
            w.i32(ctx.object_index(inst.object))
            w.i32(ids[-1])
            w.i32(ctx.code_index(inst.creation_code))
            w.f32(inst.xscale)
            w.f32(inst.yscale)
            w.u32(inst.colour)
            w.f32(inst.rotation)
            w.i32(ctx.code_index(inst.pre_create_code))

        def tile(t: Tile):
            for v in (t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id):
                w.i32(int(v))
            w.f32(t.xscale)
            w.f32(t.yscale)
            w.u32(t.colour)

        entries(lists[0], r.backgrounds, "backgrounds", background)
        entries(lists[1], r.views, "views", view)
        entries(lists[2], r.instances, "instances", instance)
        entries(lists[3], r.tiles, "tiles", tile)

        def sprite(s: LayerSprite):
            w.string(s.name)
            for v in (s.sprite, s.x, s.y):
                w.i32(int(v))
            w.f32(s.xscale)
            w.f32(s.yscale)
            w.u32(s.colour)
            w.f32(s.image_speed)
            w.i32(s.speed_type)
            w.f32(s.image_index)
            w.f32(s.rotation)

        def layer(l: Layer):
            w.string(l.name)
            w.i32(l.id)
            w.i32(l.type_number())
            w.i32(l.depth)
            for v in (l.x, l.y, l.hspeed, l.vspeed):
                w.f32(v)
            w.bool32(l.visible)
            kind = l.type_number()
            if kind == 1:
                for v in (l.bg_visible, l.foreground, l.sprite, l.htiled, l.vtiled, l.stretch):
                    w.i32(int(v))
                w.u32(l.colour)
                w.f32(l.image_index)
                w.f32(l.image_speed)
                w.i32(l.speed_type)
            elif kind == 2:
                w.u32(len(l.instances))
                for i in l.instances:
                    w.i32(int(i))
            elif kind == 3:
                tiles, sprites = w.slot(), w.slot()
                entries(tiles, l.tiles, f"layer{l.id}_tiles", tile)
                entries(sprites, l.sprites, f"layer{l.id}_sprites", sprite)
            elif kind == 4:
                w.i32(l.tile_set)
                w.i32(l.width)
                w.i32(l.height)
                for c in l.cells:
                    w.u32(int(c))

        if layer_list is not None:
            entries(layer_list, r.layers, "layers", layer)
        return next_id
