"""Reading the world map's block list (game/world/data/world_map.h) back into
Python: one tuple per block, in list order, and the rectangles they cover."""
import json
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
HEADER = os.path.join(ROOT, "game", "world", "data", "world_map.h")
MARKERS = os.path.join(ROOT, "game", "world", "data", "world_markers.h")
ROOMS = os.path.join(ROOT, "game", "assets", "rooms.json")

# fmt: off
SPRITE_SIZES = {"spr_block1": (32, 32), "spr_upblock": (32, 1), "spr_scale": (1, 1), "spr_wall": (1, 1),
                "spr_water_block": (16, 16), "spr_water_block_noalpha": (16, 16)}
# fmt: on
# What an instance of each object draws and collides with before its
# creator gives it a sprite.
OWN_SPRITE = {"obj_step_on": None, "obj_jump_through": None, "obj_wall": None, "obj_water_block": "spr_water_block"}

DOORBELL = re.compile(r'\{"(\d+)", (\d+), (\d+)\}')
ENTRY = re.compile(r"\{(obj_\w+), (\d+), (\d+), (spr_\w+|kOwnSprite), (\d+), (\d+), (\d+)\}")


class Block:
    def __init__(self, number, obj, x, y, sprite, xscale, yscale, line):
        self.number, self.obj, self.x, self.y = number, obj, x, y
        self.sprite, self.xscale, self.yscale, self.line = sprite, xscale, yscale, line

    @property
    def drawn_sprite(self):
        return self.sprite or OWN_SPRITE[self.obj]

    @property
    def width(self):
        return SPRITE_SIZES[self.drawn_sprite][0] * self.xscale

    @property
    def height(self):
        return SPRITE_SIZES[self.drawn_sprite][1] * self.yscale

    @property
    def right(self):  # the far edge, x + width
        return self.x + self.width

    @property
    def bottom(self):  # the far edge, y + height
        return self.y + self.height

    def overlaps(self, other):
        return self.x < other.right and other.x < self.right and self.y < other.bottom and other.y < self.bottom

    def as_tuple(self):
        return (self.obj, self.x, self.y, self.sprite, self.xscale, self.yscale)


def read(path=HEADER):
    blocks = []
    with open(path) as f:
        for match in ENTRY.finditer(f.read()):
            obj, x, y, sprite, xscale, yscale, line = match.groups()
            # fmt: off
            blocks.append(Block(len(blocks), obj, int(x), int(y), None if sprite == "kOwnSprite" else sprite,
                                int(xscale), int(yscale), int(line)))
            # fmt: on
    return blocks


def doorbells(path=MARKERS):
    """The door event's doorbells, {name: (x, y)}, as the game places them."""
    with open(path) as f:
        return {name: (int(x), int(y)) for name, x, y in DOORBELL.findall(f.read())}


def spawn_flags(path=ROOMS):
    """The world room's spawn flags in the room's order, [(x, y)]: each
    lantern stands with its bottom centre on its place."""
    with open(path) as f:
        world = next(room for room in json.load(f) if room["name"] == "rm_world")
    return [(i["x"], i["y"]) for i in world["instances"] if i["object"] == "obj_flag"]
