"""Reads the asset manifest (one JSON file per resource kind) and turns it
into a description for the container writer.

Each entry of a resource list carries its container index as "index"; the
rest of the entry is in the writer's JSON form. Resources refer to each
other by name (an object's sprite, a room's backgrounds and followed
objects); names are turned into indices here. Code is named by unit: a room
or instance creation code that names a unit the game does not define yet is
left out, so the container never names code that does not exist. An
object's events and the game's scripts are not listed: they follow from the
units' names (qel_Object_<object>_<event>_<number>, qel_Script_<script>).
"""

from __future__ import annotations

import glob
import json
import os
import re

from containerwriter.description import TOP_KEYS

from .art import Atlas, stored_size
from .fonts import lay_out
from .pictures import Studio, background_picture, sprite_picture

TILE_ID_BASE = 10000000  # the runner's tile ids start after this
# Fonts of this size and smaller are rendered crisp (see Manifest.fonts).
CRISP_POINTS = 7
KINDS = ("objects", "rooms", "sprites", "backgrounds", "fonts", "sounds", "paths", "timelines", "shaders")


def filled(width: int, height: int, rgba: list, row_alpha: list | None) -> bytes:
    """A picture of one colour where the game states a sprite's colours
    ("fill": red, green, blue, alpha), its alpha row by row where it fades
    ("row_alpha": one alpha per row)."""
    rows = []
    for row in range(height):
        alpha = row_alpha[row] if row_alpha else rgba[3]
        rows.append(bytes(rgba[:3] + [alpha]) * width)
    return b"".join(rows)


def drawn(width: int, height: int, art: dict) -> bytes:
    """A picture where the game's drawing depends on a sprite's shape
    ("frame_art", one a frame): "rows" of characters, "#" in the colour
    "fill" (red, green, blue, alpha), anything else clear; rows and columns
    past those given are clear."""
    clear, colour = bytes(4), bytes(art["fill"])
    rows = art.get("rows", [])
    out = []
    for row in range(height):
        text = rows[row] if row < len(rows) else ""
        out.append(b"".join(colour if col < len(text) and text[col] == "#" else clear for col in range(width)))
    return b"".join(out)


class ManifestError(Exception):
    pass


def _load(path: str, default):
    if not os.path.exists(path):
        return default
    with open(path, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            raise ManifestError(f"{path}: {e}") from e


def place_by_index(entries: list, kind: str) -> list:
    """The entries as a list whose position i holds the entry of index i
    (None where no entry has that index)."""
    slots: list = []
    seen: dict = {}
    for e in entries:
        i, name = e.get("index"), e.get("name")
        if not isinstance(i, int) or i < 0:
            raise ManifestError(f"{kind}: {name!r} has no valid index")
        if i in seen:
            raise ManifestError(f"{kind}: index {i} given to both {seen[i]!r} and {name!r}")
        seen[i] = name
        slots.extend([None] * (i + 1 - len(slots)))
        slots[i] = {k: v for k, v in e.items() if k != "index"}
    names = [s["name"] for s in slots if s is not None]
    if len(names) != len(set(names)):
        dup = sorted({n for n in names if names.count(n) > 1})
        raise ManifestError(f"{kind}: names given twice: {dup}")
    return slots


# The unit macros (core/game_api.h) and the names they give their units.
_UNIT_MACROS = [
    (re.compile(rb"\bGAME_EVENT\(\s*(\w+)\s*\)"), "{0}"),
    (re.compile(rb"\bGAME_EVENT\(\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\)"), "qel_Object_{0}_{1}_{2}"),
    (re.compile(rb"\bGAME_SCRIPT\(\s*(\w+)\s*\)"), "qel_Script_{0}"),
    (re.compile(rb"\bGAME_ROOM_CODE\(\s*(\w+)\s*\)"), "qel_Room_{0}_Create"),
    (re.compile(rb"\bGAME_INSTANCE_CODE\(\s*(\w+)\s*,\s*(\w+)\s*\)"), "qel_RoomCC_{0}_{1}_Create"),
]

# Event names in unit names, and their event types.
# fmt: off
EVENT_TYPES = {"Create": 0, "Destroy": 1, "Alarm": 2, "Step": 3, "Collision": 4, "Keyboard": 5, "Mouse": 6,
               "Other": 7, "Draw": 8, "KeyPress": 9, "KeyRelease": 10, "CleanUp": 12, "Gesture": 13,
               "PreCreate": 14}
# fmt: on
_EVENT_UNIT = re.compile(r"^qel_Object_(\w+)_(" + "|".join(EVENT_TYPES) + r")_(\d+)$")


def game_units(units_dir: str) -> list[str]:
    """The names of the game's units, in code index order: bytewise by name."""
    names = set()
    for path in glob.glob(os.path.join(units_dir, "**", "*.cpp"), recursive=True):
        with open(path, "rb") as f:
            text = f.read()
        for pattern, form in _UNIT_MACROS:
            names.update(form.format(*(g.decode() for g in m.groups())) for m in pattern.finditer(text))
    return sorted(names, key=lambda n: n.encode())


def item_records(assets_dir: str) -> dict:
    """The item document's records by sprite key (the items' data folder of
    the game beside the manifest's), or none when there is no document."""
    document = _load(os.path.join(assets_dir, "..", "items", "data", "items.json"), {})
    return {r["sprite"]: r for r in document.values() if isinstance(r, dict) and "sprite" in r}


def monster_kinds() -> tuple:
    from monstersprites.__main__ import KINDS

    return KINDS


class Manifest:
    def __init__(self, assets_dir: str, units: list[str], rasteriser=None, font_dir: str | None = None):
        self.dir = assets_dir
        self.rasteriser = rasteriser  # fonts are left out without one
        # What the placeholder pictures are drawn by: the items they stand
        # for, the monster kinds, and the faces their labels are set in (the
        # rasteriser's, else `font_dir`, else the system's DejaVu folder).
        faces = rasteriser.font_dir if rasteriser else font_dir
        self.studio = Studio(faces, item_records(assets_dir), monster_kinds())
        self.header = _load(os.path.join(assets_dir, "header.json"), {})
        self.lists = {k: place_by_index(_load(os.path.join(assets_dir, k + ".json"), []), k) for k in KINDS}
        # Extension packages are kept in the manifest's order.
        self.extensions = _load(os.path.join(assets_dir, "extensions.json"), [])
        # The rooms' background tiles, by room name (tools/worldmap/tiles.py).
        self.tiles = _load(os.path.join(assets_dir, "tiles.json"), {})
        self.units = units
        self._unit_index = {n: i for i, n in enumerate(units)}
        self._index = {k: {s["name"]: i for i, s in enumerate(v) if s is not None} for k, v in self.lists.items()}
        self._events_by_object = self._object_events()

    def index_of(self, kind: str, ref, where: str) -> int:
        """The index of a resource named by `ref` (a name, an index, or None
        for none: -1)."""
        if ref is None:
            return -1
        if isinstance(ref, int):
            return ref
        try:
            return self._index[kind][ref]
        except KeyError:
            raise ManifestError(f"{where}: no {kind[:-1]} named {ref!r}") from None

    def unit(self, name):
        """The code index of a unit, or None when the game has no such unit."""
        return None if name is None else self._unit_index.get(name)

    def objects(self) -> list:
        out = []
        for i, o in enumerate(self.lists["objects"]):
            if o is None:
                out.append(None)
                continue
            where = f"objects[{i}] {o['name']}"
            o = dict(o)
            o["sprite"] = self.index_of("sprites", o.get("sprite"), where)
            o["mask"] = self.index_of("sprites", o.get("mask"), where)
            o["parent"] = None if o.get("parent") is None else self.index_of("objects", o["parent"], where)
            o["events"] = self._events_by_object.get(o["name"], [])
            out.append(o)
        return out

    def _object_events(self) -> dict:
        """Each object's events, from the units named after them."""
        events: dict = {}
        for code, name in enumerate(self.units):
            m = _EVENT_UNIT.match(name)
            if not m and name.startswith("qel_Object_"):
                raise ManifestError(f"unit {name}: not an object event name")
            if not m:
                continue
            obj, event, subtype = m.groups()
            if obj not in self._index["objects"]:
                raise ManifestError(f"unit {name}: no object named {obj!r}")
            events.setdefault(obj, []).append({"type": EVENT_TYPES[event], "subtype": int(subtype), "code": code})
        return events

    def scripts(self) -> list:
        """The game's scripts, one per script unit, in the units' order."""
        return [
            {"name": n[len("qel_Script_") :], "code": code}
            for code, n in enumerate(self.units)
            if n.startswith("qel_Script_")
        ]

    def rooms(self) -> list:
        out = []
        for i, r in enumerate(self.lists["rooms"]):
            if r is None:
                out.append(None)
                continue
            where = f"rooms[{i}] {r['name']}"
            r = dict(r)
            r["creation_code"] = self.unit(r.pop("creation_code_unit", None))
            r["backgrounds"] = [
                dict(b, index=self.index_of("backgrounds", b.get("index"), where)) for b in r.get("backgrounds", [])
            ]
            r["views"] = [dict(v, follow=self.index_of("objects", v.get("follow"), where)) for v in r.get("views", [])]
            instances = []
            for inst in r.get("instances", []):
                inst = dict(inst)
                inst["object"] = self.index_of("objects", inst["object"], where)
                inst["creation_code"] = self.unit(inst.pop("creation_code_unit", None))
                instances.append(inst)
            r["instances"] = instances
            r["tiles"] = self._room_tiles(r["name"], where)
            out.append(r)
        return out

    def _room_tiles(self, room: str, where: str) -> list:
        """A room's tiles in the writer's form (a tile's row may end in its
        blend colour; white without). Tile ids count on from the
        runner's first, across the rooms in the manifest's order."""
        first = TILE_ID_BASE + 1 + sum(len(t) for name, t in self._tiles_before(room))
        # fmt: off
        return [{"background": self.index_of("backgrounds", bg, where), "x": x, "y": y, "left": left, "top": top,
                 "width": w, "height": h, "depth": depth, "id": first + n, "colour": blend[0] if blend else 0xFFFFFFFF}
                for n, (bg, x, y, left, top, w, h, depth, *blend) in enumerate(self.tiles.get(room, []))]
        # fmt: on

    def _tiles_before(self, room: str):
        for r in self.lists["rooms"]:
            if r is not None and r["name"] == room:
                return
            if r is not None:
                yield r["name"], self.tiles.get(r["name"], [])

    def last_tile_id(self) -> int:
        return TILE_ID_BASE + sum(len(t) for t in self.tiles.values())

    def sprites(self, atlas: Atlas) -> list:
        """Sprites in the writer's form, each frame a placeholder picture
        (gameassets.pictures).
        Defaults: 32 x 32, one frame, origin (0, 0), a rectangle mask that
        covers the whole picture; a precise sprite (collision kind 1) gets one
        full mask."""
        out = []
        for s in self.lists["sprites"]:
            if s is None:
                out.append(None)
                continue
            s = dict(s)
            w, h = s.setdefault("width", 32), s.setdefault("height", 32)
            count = s.pop("frame_count", 1)
            fill, row_alpha = s.pop("fill", None), s.pop("row_alpha", None)
            art = s.pop("frame_art", None)
            if art is not None:
                if len(art) != count:
                    raise ManifestError(f"sprites: {s['name']!r} has {count} frames but art for {len(art)}")
                s["frames"] = [atlas.add_picture(w, h, drawn(w, h, frame)) for frame in art]
            elif fill is not None:
                s["frames"] = [atlas.add_picture(w, h, filled(w, h, fill, row_alpha)) for _ in range(count)]
            else:
                entry = dict(s, frame_count=count)
                size = stored_size(w, h)
                s["frames"] = [atlas.add_image(sprite_picture(self.studio, entry, f, size), w, h) for f in range(count)]
            s.setdefault("bbox", [0, 0, w - 1, h - 1])
            s.setdefault("collision_kind", 0)
            if s["collision_kind"] == 1:
                s["masks"] = [["#" * w] * h]
            out.append(s)
        return out

    def backgrounds(self, atlas: Atlas) -> list:
        """Backgrounds in the writer's form, each a placeholder picture of its
        size (default 32 x 32)."""
        out = []
        for b in self.lists["backgrounds"]:
            if b is None:
                out.append(None)
                continue
            w, h = b.get("width", 32), b.get("height", 32)
            picture = background_picture(self.studio, b, stored_size(w, h))
            out.append({"name": b["name"], "page": atlas.add_image(picture, w, h)})
        return out

    def sounds(self) -> tuple[list, list]:
        """Sounds and their sample data: each a short tone of its own pitch,
        kept in memory as a WAVE image."""
        sounds, audio = [], []
        for i, s in enumerate(self.lists["sounds"]):
            if s is None:
                sounds.append(None)
                continue
            sounds.append({"name": s["name"], "flags": 101, "type": ".wav", "audio": len(audio)})
            # fmt: off
            tone = {"frequency": round(220 * 2 ** (i / 12), 2), "rate": 22050, "seconds": 0.25,
                    "amplitude": 0.4, "channels": 1, "bits": 16}
            # fmt: on
            audio.append({"sine": tone})
        return sounds, audio

    def fonts(self, atlas: Atlas, rasteriser) -> list:
        """Fonts in the writer's form, each with its glyphs rendered from
        DejaVu at its size (default 12 points, characters 32 to 127); the
        typeface name stays the one the game states. Glyphs are rendered
        without anti-aliasing where the font has none, and at the smallest
        sizes, whose grey edges would blur into the outlines the game draws
        around its small texts (the tool tips' item names)."""
        out = []
        for f in self.lists["fonts"]:
            if f is None:
                out.append(None)
                continue
            f = dict(f)
            f.setdefault("size", 12)
            f.setdefault("first", 32)
            f.setdefault("last", 127)
            mono = f.get("antialias", 1) == 0 or f["size"] <= CRISP_POINTS
            rendered = rasteriser.glyphs(f["size"], f.get("bold"), f.get("italic"), f["first"], f["last"], mono)
            # Characters beyond the range, each rendered alone; the glyphs
            # stay in character order.
            for character in f.pop("extra", []):
                rendered["glyphs"] += rasteriser.glyphs(
                    f["size"], f.get("bold"), f.get("italic"), character, character, mono
                )["glyphs"]
            w, h, pixels, f["glyphs"] = lay_out(rendered)
            f["page"] = atlas.add_picture(w, h, pixels)
            out.append(f)
        return out

    def description(self) -> dict:
        """The writer's JSON description of the game's container."""
        d = dict(self.header)
        if self.tiles:
            d["header"] = dict(d.get("header", {}), last_tile_id=self.last_tile_id())
        atlas = Atlas()
        d["code"] = [{"name": n} for n in self.units]
        d["scripts"] = self.scripts()
        d["objects"] = self.objects()
        d["rooms"] = self.rooms()
        d["sprites"] = self.sprites(atlas)
        # Kinds the writer may not write yet are left out until it does.
        if "background_images" in TOP_KEYS:
            d["background_images"] = self.backgrounds(atlas)
        if self.rasteriser is not None and any(self.lists["fonts"]):
            d["fonts"] = self.fonts(atlas, self.rasteriser)
        if any(self.lists["sounds"]):
            d["sounds"], d["audio"] = self.sounds()
        if self.extensions:
            d["extensions"] = self.extensions
        d["texture_pages"] = atlas.entries
        d["textures"] = atlas.textures()
        return d
