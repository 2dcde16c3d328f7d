"""Writes the map rooms' background tiles, game/assets/tiles.json.

Both play rooms draw their terrain with background tiles that carry no
collision: the collision comes from the blocks the map builders lay
(game/world/data/world_map.h, game/world/data/squared_map.h). The game knows the tiles
by their counts only (rm_world: 7,977; rm_squared_1: 1,325 in four depth
layers, each layer's count and pieces stated), so the tiles are laid here
over the blocks, by rules that follow the terrain:

- ground: a 32 x 32 tile of bg_tiles3 on every exposed top cell of a solid
  block, the cell under it, and every 32-pixel step of a ledge;
- planks: the one-pixel lines of the world (one-way platforms of any
  width, which no ledge step fits) lie on planks cut from bg_tiles3's row
  of planks, the line's width in pieces as wide as the row;
- water: 16 x 16 tiles of spr_water_16 over the water blocks;
- decoration: 16 x 16 pieces of bg_elements1 standing on the ground,
  spread evenly along it; trees and bushes on chosen column tops.

Where a layer's count is stated, its candidates are taken in order until
the count is reached. A tile that reaches past the room's edge is cut to
it, so that a block whose top lies in the room shows there.
tests/game/test_world_map_data.py checks the written file against every
stated count, and that every block a player can stand on is drawn.

    python3 tools/worldmap/tiles.py          # rewrites the file
    python3 tools/worldmap/tiles.py --check  # fails when it is out of date
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import world_map  # noqa: E402

TILES = os.path.join(world_map.ROOT, "game", "assets", "tiles.json")
SQUARED = os.path.join(world_map.ROOT, "game", "world", "data", "squared_map.h")
BACKGROUNDS = os.path.join(world_map.ROOT, "game", "assets", "backgrounds.json")

GROUND, BEHIND_GROUND, DECORATION, FRONT = 1000000, 1000001, 1000002, -999999
WORLD_DECORATION = 999999  # just in front of the world's ground
WORLD_TILES = 7977
WORLD_WIDTH, WORLD_HEIGHT = 90000, 10000
GROUND_TILE, SMALL = 32, 16
SQUARED_WIDTH = 3072
PIT = (1024, 1504)  # the second room's pit, under the waterfall
DISTANT = 0xFF808080  # the blend of ground far behind the terrain


class Layout:
    def __init__(self, blocks):
        self.blocks = blocks
        self.solid = [b for b in blocks if b.drawn_sprite == "spr_block1"]
        self.ledges = [b for b in blocks if b.drawn_sprite == "spr_upblock"]
        self.lines = [b for b in blocks if b.drawn_sprite == "spr_scale"]
        self.water = [b for b in blocks if b.obj == "obj_water_block"]

    def solid_at(self, px, py, skip=None):
        return any(s is not skip and s.x <= px < s.right and s.y <= py < s.bottom for s in self.solid)

    def exposed_tops(self):
        """The top cells of solid blocks with open air above, in list order."""
        cells = []
        for s in self.solid:
            for i in range(s.xscale):
                x = s.x + GROUND_TILE * i
                if not self.solid_at(x + GROUND_TILE // 2, s.y - GROUND_TILE // 2, s):
                    cells.append((x, s.y, s))
        return cells

    def ledge_cells(self):
        return [(b.x + GROUND_TILE * i, b.y) for b in self.ledges for i in range(b.xscale)]

    def plank_pieces(self, width):
        """(x, y, width) of the planks under the one-pixel lines: each line
        from its left end in pieces as wide as the row of planks."""
        return [(b.x + off, b.y, min(width, b.width - off)) for b in self.lines for off in range(0, b.width, width)]

    def water_cells(self, block):
        """The block's 16-pixel cells, row by row from the top."""
        return [
            (block.x + SMALL * c, block.y + SMALL * r)
            for r in range(block.height // SMALL)
            for c in range(block.width // SMALL)
        ]

    def top_at(self, x):
        """The y of the highest solid surface over column x."""
        return min(s.y for s in self.solid if s.x <= x < s.right)


def tile_sheet():
    """The size of bg_tiles3: its ground cell is the GROUND_TILE square at
    the corner, its row of planks the rows under that, as wide as the
    sheet."""
    with open(BACKGROUNDS) as f:
        sheet = next(b for b in json.load(f) if b["name"] == "bg_tiles3")
    return sheet["width"], sheet["height"]


def tile(background, x, y, depth, width=GROUND_TILE, height=GROUND_TILE, left=0, top=0, colour=None):
    row = [background, x, y, left, top, width, height, depth]
    return row if colour is None else row + [colour]


def spread(cells, count):
    """`count` of `cells`, spread evenly from the first on."""
    if count > len(cells):
        raise SystemExit("only %d places for %d tiles" % (len(cells), count))
    return [cells[i * len(cells) // count] for i in range(count)]


def first(cells, count):
    if count > len(cells):
        raise SystemExit("only %d places for %d tiles" % (len(cells), count))
    return cells[:count]


def squared_tiles(layout):
    out = []
    # Ground, 1,058: every solid cell and every ledge step, then a darker
    # ridge in the distance, row by row over the surface, clear of the pit.
    solid_cells = [
        (s.x + GROUND_TILE * c, s.y + GROUND_TILE * r)
        for s in layout.solid
        for r in range(s.yscale)
        for c in range(s.xscale)
    ]
    out += [tile("bg_tiles3", x, y, GROUND) for x, y in solid_cells + layout.ledge_cells()]
    columns = [x for x in range(0, SQUARED_WIDTH, GROUND_TILE) if not PIT[0] <= x < PIT[1]]
    ridge = [(x, layout.top_at(x) - GROUND_TILE * row) for row in (1, 2, 3) for x in columns]
    out += [tile("bg_tiles3", x, y, GROUND, colour=DISTANT) for x, y in first(ridge, 1058 - len(out))]
    # Water behind, 154: the waterfall whole, then the pool from its top.
    waterfall, pool = sorted(layout.water, key=lambda b: b.width)
    behind = layout.water_cells(waterfall) + layout.water_cells(pool)
    out += [tile("spr_water_16", x, y, BEHIND_GROUND, SMALL, SMALL) for x, y in first(behind, 154)]
    tops = [(x, y) for x, y, _ in layout.exposed_tops()]
    # Decorations behind, 20, and in front, 24, standing on the ground.
    out += [tile("bg_elements1", x, y - SMALL, DECORATION, SMALL, SMALL) for x, y in spread(tops, 20)]
    front = [(x + SMALL, y) for x, y in tops]
    out += [tile("bg_elements1", x, y - SMALL, FRONT, SMALL, SMALL) for x, y in spread(front, 24)]
    # Water in front, 58: the pool's surface, then the waterfall from its foot.
    pool_top = [(x, y) for x, y in layout.water_cells(pool) if y == pool.y]
    falling = list(reversed(layout.water_cells(waterfall)))
    out += [tile("spr_water_16", x, y, FRONT, SMALL, SMALL) for x, y in first(pool_top + falling, 58)]
    # Three and two trees, six bushes, on column tops clear of the pit.
    for x in (64, 1600, 2240):
        out.append(tile("bg_tree1", x, layout.top_at(x) - 195, FRONT, 161, 195))
    for x in (800, 2800):
        out.append(tile("bg_tree2", x, layout.top_at(x) - 195, FRONT, 161, 195))
    for x in (300, 540, 1700, 2000, 2500, 2900):
        out.append(tile("fgbush1", x, layout.top_at(x) - 28, FRONT, 64, 28))
    return out


def world_tiles(layout):
    out = []
    tops = layout.exposed_tops()
    out += [tile("bg_tiles3", x, y, GROUND) for x, y, _ in tops]
    out += [tile("bg_tiles3", x, y + GROUND_TILE, GROUND) for x, y, s in tops if s.yscale >= 2]
    out += [tile("bg_tiles3", x, y, GROUND, GROUND_TILE, SMALL) for x, y in layout.ledge_cells()]
    sheet_width, sheet_height = tile_sheet()
    plank = sheet_height - GROUND_TILE
    pieces = layout.plank_pieces(sheet_width)
    out += [tile("bg_tiles3", x, y, GROUND, w, plank, top=GROUND_TILE) for x, y, w in pieces]
    surfaces = [(x, y) for b in layout.water for x, y in layout.water_cells(b)[: b.width // SMALL]]
    out += [tile("spr_water_16", x, y, BEHIND_GROUND, SMALL, SMALL) for x, y in surfaces]
    decorations = [tile("bg_elements1", x, y - SMALL, WORLD_DECORATION, SMALL, SMALL) for x, y, _ in tops]
    # Blocks and the lake reach past the room's edges: their tiles are cut
    # to the room, and those wholly outside it, which would never show, left
    # out.
    out = [c for c in (cut_to_world(t) for t in out) if c is not None]
    return out + spread([t for t in decorations if cut_to_world(t) == t], WORLD_TILES - len(out))


def cut_to_world(t):
    """The part of the tile inside the world room (its piece cut from the
    right and the bottom), or None when no part is."""
    background, x, y, left, top, w, h, *rest = t
    w, h = min(w, WORLD_WIDTH - x), min(h, WORLD_HEIGHT - y)
    if x < 0 or y < 0 or w <= 0 or h <= 0:
        return None
    return [background, x, y, left, top, w, h, *rest]


def build():
    return {
        "rm_world": world_tiles(Layout(world_map.read())),
        "rm_squared_1": squared_tiles(Layout(world_map.read(SQUARED))),
    }


def file_text(rooms):
    """One tile a line: [background, x, y, left, top, width, height, depth]
    and, where it is not white, the blend colour."""
    lines = ["{"]
    for r, (room, tiles) in enumerate(rooms.items()):
        lines.append('  "%s": [' % room)
        lines += ["    %s%s" % (json.dumps(t), "," if i + 1 < len(tiles) else "") for i, t in enumerate(tiles)]
        lines.append("  ]%s" % ("," if r + 1 < len(rooms) else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    text = file_text(build())
    if "--check" in sys.argv:
        with open(TILES) as f:
            if f.read() != text:
                raise SystemExit("game/assets/tiles.json is out of date: run tools/worldmap/tiles.py")
        return
    with open(TILES, "w") as f:
        f.write(text)
    print("wrote the tiles of %d rooms" % 2)


if __name__ == "__main__":
    main()
