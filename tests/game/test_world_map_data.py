"""The world map's block list (game/world/data/world_map.h, written by
tools/worldmap/generate.py), checked against every figure the game's map
is known by: counts and scales per sprite, bounds, multiples of 32, the
room's edges, shared corners and overlaps, the groups of the layout, the
statement lines and the telling entries. No client is needed."""
import collections
import itertools
import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "worldmap"))
import world_map  # noqa: E402
from gameassets.art import stored_size  # noqa: E402
from gameassets.pictures import Studio, background_picture  # noqa: E402

ROOM_WIDTH, ROOM_HEIGHT = 90000, 10000
STEP, THROUGH, WALL, WATER = "obj_step_on", "obj_jump_through", "obj_wall", "obj_water_block"
SQUARED_MAP = os.path.join(world_map.ROOT, "game", "world", "data", "squared_map.h")


class WorldMapData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.blocks = world_map.read()

    def of(self, obj, sprite="any"):
        return [b for b in self.blocks if b.obj == obj and (sprite == "any" or b.sprite == sprite)]

    def test_counts_and_scales_per_sprite(self):
        self.assertEqual(len(self.blocks), 705)
        # (object, sprite, entries, xscale range, yscale range)
        table = [
            (STEP, "spr_block1", 353, (1, 226), (1, 100)),
            (STEP, "spr_upblock", 2, (4, 4), (1, 1)),
            (THROUGH, "spr_upblock", 222, (1, 40), (1, 1)),
            (THROUGH, "spr_scale", 93, (9, 551), (1, 1)),
            (WALL, "spr_wall", 30, (1, 1), (32, 96)),
            (WATER, None, 4, (4, 46), (1, 111)),
            (WATER, "spr_water_block_noalpha", 1, (875, 875), (12, 12)),
        ]
        for obj, sprite, entries, xscales, yscales in table:
            with self.subTest(obj=obj, sprite=sprite):
                group = self.of(obj, sprite)
                self.assertEqual(len(group), entries)
                self.assertEqual((min(b.xscale for b in group), max(b.xscale for b in group)), xscales)
                self.assertEqual((min(b.yscale for b in group), max(b.yscale for b in group)), yscales)
        self.assertEqual(sum(1 for b in self.blocks if (b.obj, b.sprite) not in {(t[0], t[1]) for t in table}), 0)
        self.assertEqual(collections.Counter(b.obj for b in self.blocks), {STEP: 355, THROUGH: 315, WALL: 30, WATER: 5})
        self.assertEqual(collections.Counter(b.yscale for b in self.of(WALL)), {32: 16, 63: 10, 34: 3, 96: 1})
        solid_yscales = sorted((b.yscale for b in self.of(STEP, "spr_block1")), reverse=True)
        self.assertEqual(solid_yscales.count(100), 95)
        self.assertEqual(solid_yscales[95], 32)
        self.assertEqual([b.number for b in self.of(WATER, None)], [487, 488, 489, 490])

    def test_positions_and_multiples_of_32(self):
        self.assertEqual((min(b.x for b in self.blocks), max(b.x for b in self.blocks)), (0, 83168))
        self.assertEqual((min(b.y for b in self.blocks), max(b.y for b in self.blocks)), (1248, 10016))
        odd_x = collections.Counter(b.obj for b in self.blocks if b.x % 32)
        odd_y = collections.Counter(b.obj for b in self.blocks if b.y % 32)
        self.assertEqual(705 - sum(odd_x.values()), 582)
        self.assertEqual(odd_x, {THROUGH: 112, WALL: 11})
        self.assertEqual(705 - sum(odd_y.values()), 543)
        self.assertEqual(odd_y, {THROUGH: 147, WALL: 9, WATER: 4, STEP: 2})
        self.assertEqual({b.number for b in self.blocks if b.obj == STEP and b.y % 32}, {454, 483})

    def test_reach_and_the_room_edges(self):
        self.assertEqual(max(b.right for b in self.blocks), 90032)
        self.assertEqual(max(b.bottom for b in self.blocks), 13056)
        self.assertEqual([b.number for b in self.blocks if b.x >= ROOM_WIDTH or b.y >= ROOM_HEIGHT], [195])
        below = [b for b in self.blocks if b.bottom > ROOM_HEIGHT]
        self.assertEqual(len(below), 137)
        deep = [b for b in self.blocks if b.yscale == 100 and b.obj == STEP]
        self.assertTrue(all(b in below for b in deep))
        self.assertEqual([b.number for b in self.blocks if b.right > ROOM_WIDTH], [704])
        self.assertEqual([b.number for b in self.blocks if b.y < 4000], [224, 225, 226, 227, 228, 229, 415])
        self.assertEqual(min(b.y for b in self.blocks), 1248)

    def test_repeats_shared_corners_and_overlaps(self):
        tuples = [b.as_tuple() for b in self.blocks]
        self.assertEqual(len(set(tuples)), 705)
        corners = collections.defaultdict(list)
        for b in self.blocks:
            corners[(b.x, b.y)].append(b.number)
        shared = sorted(tuple(n) for n in corners.values() if len(n) > 1)
        self.assertEqual(
            shared,
            [(2, 178), (8, 180), (13, 182), (21, 184), (33, 186), (34, 188), (51, 190), (52, 192), (53, 194), (67, 68)],
        )
        self.assertTrue(all(self.blocks[a].obj == STEP and self.blocks[b].obj == STEP for a, b in shared))
        overlaps = collections.Counter()
        for a, b in itertools.combinations(self.blocks, 2):
            if a.overlaps(b):
                overlaps[tuple(sorted((a.obj, b.obj)))] += 1
        self.assertEqual(
            overlaps, {(STEP, STEP): 60, (STEP, WATER): 20, (WATER, WATER): 2, (THROUGH, WALL): 2, (THROUGH, WATER): 1}
        )

    def test_groups_of_the_layout(self):
        # (first, last entry, first, last line, kinds, x extent, y extent)
        groups = [
            (0, 71, 0, 71, {STEP: 42, THROUGH: 30}, (0, 29856), (9280, 10272)),
            (72, 98, 72, 98, {THROUGH: 27}, (17008, 19152), (9024, 9780)),
            (99, 176, 99, 178, {THROUGH: 78}, (624, 29120), (6956, 9867)),
            (177, 194, 180, 197, {STEP: 18}, (928, 17568), (9728, 10304)),
            (195, 223, 199, 229, {THROUGH: 16, WALL: 13}, (3632, 28832), (9505, 10017)),
            (224, 229, 231, 236, {STEP: 4, THROUGH: 2}, (5728, 6752), (1248, 1856)),
            (230, 236, 238, 245, {THROUGH: 7}, (2024, 9462), (9656, 9877)),
            (237, 325, 248, 345, {STEP: 89}, (29952, 38240), (8352, 10176)),
            (326, 424, 348, 453, {THROUGH: 99}, (29984, 35136), (3726, 9265)),
            (425, 430, 454, 459, {STEP: 6}, (32320, 33312), (5248, 6624)),
            (431, 486, 461, 534, {STEP: 23, THROUGH: 33}, (35808, 39840), (8848, 10080)),
            (487, 490, 625, 628, {WATER: 4}, (32384, 33248), (5264, 8352)),
            (491, 599, 631, 739, {STEP: 109}, (40000, 76032), (8224, 13056)),
            (600, 645, 742, 789, {STEP: 46}, (43904, 47168), (9376, 10016)),
            (646, 685, 792, 835, {THROUGH: 23, WALL: 17}, (44416, 68352), (8320, 9665)),
            (686, 703, 838, 855, {STEP: 18}, (76032, 83264), (9856, 10048)),
            (704, 704, 857, 857, {WATER: 1}, (76032, 90032), (9872, 10064)),
        ]
        for first, last, first_line, last_line, kinds, xs, ys in groups:
            with self.subTest(entries=(first, last)):
                group = self.blocks[first : last + 1]
                self.assertEqual((group[0].line, group[-1].line), (first_line, last_line))
                self.assertEqual(dict(collections.Counter(b.obj for b in group)), kinds)
                self.assertEqual((min(b.x for b in group), max(b.right for b in group)), xs)
                self.assertEqual((min(b.y for b in group), max(b.bottom for b in group)), ys)
        self.assertEqual(sum(1 for b in self.blocks[99:177] if b.sprite == "spr_scale"), 61)
        self.assertEqual(sum(1 for b in self.blocks[326:425] if b.sprite == "spr_scale"), 3)
        self.assertEqual(sum(1 for b in self.blocks[72:99] if b.sprite == "spr_upblock" and b.xscale == 1), 24)
        self.assertTrue(all(b.sprite == "spr_scale" for b in self.blocks[195:224] if b.obj == THROUGH))
        self.assertTrue(all(b.sprite == "spr_scale" for b in self.blocks[230:237]))
        self.assertEqual(sum(1 for b in self.blocks[491:600] if b.yscale == 100), 95)

    def test_statement_lines(self):
        lines = [b.line for b in self.blocks]
        self.assertTrue(all(a < b for a, b in zip(lines, lines[1:])))
        self.assertEqual((lines[0], lines[-1]), (0, 857))
        missing = sorted(set(range(858)) - set(lines))
        self.assertEqual(len(missing), 153)
        gaps = []
        for n in missing:
            if gaps and gaps[-1][1] == n - 1:
                gaps[-1][1] = n
            else:
                gaps.append([n, n])
        self.assertEqual(len(gaps), 49)
        self.assertEqual(max(gaps, key=lambda g: g[1] - g[0]), [535, 624])

    def test_a_piece_of_ground_under_every_castle_platform(self):
        # The client object's castle platforms (x, y, picture width and
        # height): a ledge, or for the two small ones a solid block, lies
        # under each, as wide as its picture.
        # fmt: off
        platforms = [(44416, 8544, 288, 64), (45120, 8416, 288, 64), (45216, 8672, 288, 64), (45824, 8832, 288, 64),
                     (46368, 8544, 288, 64), (44960, 8896, 480, 64), (45952, 8544, 224, 64),
                     (45408, 8480, 640, 64), (45408, 8288, 544, 64), (38496, 8816, 128, 32), (39456, 8816, 128, 32)]
        # fmt: on
        for x, y, width, height in platforms:
            with self.subTest(platform=(x, y)):
                under = [b for b in self.blocks if (b.x, b.y) == (x, y + height)]
                self.assertEqual(len(under), 1)
                self.assertEqual(under[0].obj, STEP if height == 32 else THROUGH)
                self.assertEqual(under[0].width, width)

    def test_every_doorbell_stands_just_above_a_block(self):
        # doorbell: (x, y, the first block straight under it, its top's
        # distance below the doorbell)
        # fmt: off
        table = {
            "1": (3658, 9853, STEP, 3), "2": (4874, 9885, STEP, 3), "3": (5274, 9885, STEP, 3),
            "4": (7994, 9885, STEP, 3), "5": (9994, 9885, STEP, 3), "6": (10986, 9885, STEP, 3),
            "7": (12906, 9853, STEP, 3), "8": (13226, 9853, STEP, 3), "9": (13754, 9853, STEP, 3),
            "10": (14122, 9853, STEP, 3), "11": (6547, 9599, THROUGH, 1), "12": (19052, 9151, THROUGH, 1),
            "13": (28435, 9585, THROUGH, 1), "14": (31212, 9042, THROUGH, 0),
        }
        # fmt: on
        self.assertEqual(world_map.doorbells(), {name: row[:2] for name, row in table.items()})
        for name, (x, y, obj, gap) in table.items():
            with self.subTest(doorbell=name):
                # A block the doorbell stood inside would come out with a
                # negative gap.
                under = [b for b in self.blocks if b.obj in (STEP, THROUGH) and b.x <= x < b.right and y < b.bottom]
                self.assertTrue(under, "nothing under the doorbell")
                first = min(under, key=lambda b: b.y)
                self.assertEqual((first.obj, first.y - y), (obj, gap))

    def test_every_spawn_flag_stands_on_the_terrain(self):
        # A lantern stands with its bottom centre on its flag's place: the
        # first block straight under that point has its top there.
        # fmt: off
        flags = [(1312, 9504), (10384, 9792), (5536, 9888), (20851, 9792), (29441, 9280), (33504, 8352),
                 (33248, 6112), (39040, 9760), (60928, 8576)]
        # fmt: on
        self.assertEqual(world_map.spawn_flags(), flags)
        for x, y in flags:
            with self.subTest(flag=(x, y)):
                under = [b for b in self.blocks if b.obj in (STEP, THROUGH) and b.x <= x < b.right and y < b.bottom]
                self.assertTrue(under, "nothing under the flag")
                self.assertEqual(min(b.y for b in under), y)

    def test_every_shop_keeper_stands_within_a_players_reach_of_the_terrain(self):
        # A player standing on the first block under a shop keeper's place
        # is within the 80 pixels the shop's offer needs.
        sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
        from gameserver import gamedata

        shops = gamedata.load_world().shops
        self.assertEqual(sorted(shops), ["First Stop Shop", "Willy", "Zudir"])
        for name, (x, y) in shops.items():
            with self.subTest(shop=name):
                under = [b for b in self.blocks if b.obj in (STEP, THROUGH) and b.x <= x < b.right and y <= b.y]
                self.assertTrue(under, "nothing under the shop")
                self.assertLess(min(b.y for b in under) - y, 80)

    def test_the_terrain_around_each_action_block(self):
        # block: (its corner, the blocks it meets, the first block of a kind
        # under it with the gap between them, the blocks touching its right
        # side); a block of the map is (object, x, y, width, height), None
        # where the game does not say.
        table = {
            1: ((5888, 9750), [(THROUGH, 5874, 9763, 63, 1)], (THROUGH, 5728, 9792, 256, 1), 10, []),
            2: ((34944, 9808), [(STEP, 34944, 9824, 32, None)], None, None, [(STEP, 34976, 9536, 64, 384)]),
            3: ((50000, 0), [], None, None, []),
            4: ((29440, 9704), [(THROUGH, 29408, 9728, 256, 1)], (STEP, None, 9792, None, None), 56, []),
        }

        def matches(block, expected):
            got = (block.obj, block.x, block.y, block.width, block.height)
            return all(e is None or g == e for g, e in zip(got, expected))

        for number, ((x, y), meets, below, gap, right) in table.items():
            with self.subTest(action_block=number):
                zone = world_map.Block(0, STEP, x, y, "spr_block1", 1, 1, 0)
                met = [b for b in self.blocks if zone.overlaps(b)]
                self.assertEqual(len(met), len(meets))
                self.assertTrue(all(any(matches(b, e) for b in met) for e in meets), [b.as_tuple() for b in met])
                if below:
                    under = [
                        b
                        for b in self.blocks
                        if b.obj == below[0] and b.x < zone.right and zone.x < b.right and b.y >= zone.bottom
                    ]
                    first = min(under, key=lambda b: b.y)
                    self.assertTrue(matches(first, below), first.as_tuple())
                    self.assertEqual(first.y - zone.bottom, gap)
                beside = [b for b in self.blocks if b.x == zone.right and b.y < zone.bottom and zone.y < b.bottom]
                self.assertEqual(len(beside), len(right))
                self.assertTrue(all(any(matches(b, e) for b in beside) for e in right), [b.as_tuple() for b in beside])
        # Block 3 has no terrain within 128 px.
        around = world_map.Block(0, STEP, 50000 - 128, 0 - 128, "spr_scale", 32 + 256, 32 + 256, 0)
        self.assertEqual([b.number for b in self.blocks if around.overlaps(b)], [])

    def test_the_header_is_what_the_generator_writes(self):
        generator = os.path.join(world_map.ROOT, "tools", "worldmap", "generate.py")
        result = subprocess.run([sys.executable, generator, "--check"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_telling_entries(self):
        # entry: (line, object, x, y, sprite, xscale, yscale)
        table = {
            0: (0, STEP, 0, 9888, "spr_block1", 30, 2),
            1: (1, THROUGH, 928, 9876, "spr_upblock", 6, 1),
            15: (15, THROUGH, 5968, 9751, "spr_scale", 289, 1),
            67: (67, STEP, 29216, 9280, "spr_block1", 2, 25),
            68: (68, STEP, 29216, 9280, "spr_block1", 20, 3),
            175: (177, THROUGH, 6272, 9142, "spr_scale", 551, 1),
            195: (199, THROUGH, 17504, 10016, "spr_scale", 32, 1),
            225: (232, STEP, 5760, 1248, "spr_block1", 1, 16),
            226: (233, STEP, 6688, 1248, "spr_block1", 1, 16),
            454: (490, STEP, 38496, 8848, "spr_upblock", 4, 1),
            483: (529, STEP, 39456, 8848, "spr_upblock", 4, 1),
            487: (625, WATER, 32384, 5264, None, 16, 1),
            491: (631, STEP, 40000, 9824, "spr_block1", 2, 100),
            599: (739, STEP, 74816, 9856, "spr_block1", 38, 100),
            674: (824, WALL, 45408, 8448, "spr_wall", 1, 96),
            686: (838, STEP, 76032, 9888, "spr_block1", 226, 5),
            703: (855, STEP, 83168, 9856, "spr_block1", 3, 1),
            704: (857, WATER, 76032, 9872, "spr_water_block_noalpha", 875, 12),
        }
        for number, expected in table.items():
            with self.subTest(entry=number):
                b = self.blocks[number]
                self.assertEqual((b.line, b.obj, b.x, b.y, b.sprite, b.xscale, b.yscale), expected)
        self.assertEqual(max(b.xscale for b in self.of(THROUGH, "spr_scale")), self.blocks[175].xscale)
        # The entries that come first of their kind.
        firsts = [
            (15, lambda b: b.sprite == "spr_scale"),
            (487, lambda b: b.obj == WATER and b.sprite is None),
            (491, lambda b: b.obj == STEP and b.yscale == 100),
        ]
        for number, kind in firsts:
            self.assertEqual(next(b.number for b in self.blocks if kind(b)), number)
        self.assertEqual(max(self.blocks, key=lambda b: b.bottom).bottom, self.blocks[599].bottom)
        self.assertEqual(max(b.width for b in self.of(STEP)), self.blocks[686].width)
        self.assertEqual(max(b.height for b in self.of(WALL)), self.blocks[674].height)


class TilePictures:
    """The backgrounds' pictures as the build paints them, read by pixel
    of the background's own size."""

    def __init__(self, backgrounds):
        self.backgrounds, self.studio, self.painted = backgrounds, Studio(), {}

    def alpha(self, name, x, y):
        if name not in self.painted:
            entry = self.backgrounds[name]
            size = entry.get("width", 32), entry.get("height", 32)
            stored = stored_size(*size)
            self.painted[name] = (background_picture(self.studio, entry, stored), stored[0] / size[0])
        picture, scale = self.painted[name]
        return picture.getpixel((int(x * scale), int(y * scale)))[3]


class TileColumns:
    """A room's tiles, found by the 32-pixel column they cross, and the
    pictures they are cut from."""

    def __init__(self, tiles, pictures):
        self.pictures = pictures
        self.by_column = collections.defaultdict(list)
        for t in tiles:
            for column in range(t[1] // 32, (t[1] + t[5] - 1) // 32 + 1):
                self.by_column[column].append(t)

    def opaque_at(self, x, y):
        """Whether a tile shows an opaque pixel at (x, y) of the room."""
        return any(
            tx <= x < tx + w and ty <= y < ty + h and self.pictures.alpha(name, left + x - tx, top + y - ty) == 255
            for name, tx, ty, left, top, w, h, *_ in self.by_column[x // 32]
        )


class RoomTiles(unittest.TestCase):
    """The map rooms' background tiles (game/assets/tiles.json, written by
    tools/worldmap/tiles.py): each room's stated counts, layer by layer,
    and every block a player can stand on drawn by them."""

    @classmethod
    def setUpClass(cls):
        root = os.path.join(os.path.dirname(__file__), "..", "..")
        with open(os.path.join(root, "game", "assets", "tiles.json")) as f:
            cls.rooms = json.load(f)
        with open(os.path.join(root, "game", "assets", "backgrounds.json")) as f:
            cls.backgrounds = {b["name"]: b for b in json.load(f)}
        with open(os.path.join(root, "game", "assets", "rooms.json")) as f:
            cls.sizes = {r["name"]: (r["width"], r["height"]) for r in json.load(f)}

    def test_the_file_is_what_the_generator_writes(self):
        generator = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "worldmap", "tiles.py")
        result = subprocess.run([sys.executable, generator, "--check"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_second_map_rooms_four_layers(self):
        layers = collections.Counter((t[7], t[0], t[5], t[6]) for t in self.rooms["rm_squared_1"])
        self.assertEqual(
            layers,
            {
                (1000000, "bg_tiles3", 32, 32): 1058,
                (1000001, "spr_water_16", 16, 16): 154,
                (1000002, "bg_elements1", 16, 16): 20,
                (-999999, "bg_elements1", 16, 16): 24,
                (-999999, "spr_water_16", 16, 16): 58,
                (-999999, "bg_tree1", 161, 195): 3,
                (-999999, "bg_tree2", 161, 195): 2,
                (-999999, "fgbush1", 64, 28): 6,
            },
        )

    def test_every_block_a_player_can_stand_on_is_drawn(self):
        """Each column of the top edge of a solid block or a one-way
        platform, inside the room and not under solid ground, shows an
        opaque pixel of a tile's picture (as the build paints it)."""
        pictures = TilePictures(self.backgrounds)
        for room, path in (("rm_world", world_map.HEADER), ("rm_squared_1", SQUARED_MAP)):
            with self.subTest(room=room):
                width, height = self.sizes[room]
                blocks = world_map.read(path)
                solid = [b for b in blocks if b.obj == STEP]
                tiles = TileColumns(self.rooms[room], pictures)
                undrawn = {}
                for b in blocks:
                    if b.obj not in (STEP, THROUGH) or not 0 <= b.y < height:
                        continue
                    # Where solid ground fills the row above the edge, no one stands.
                    covered = [(s.x, s.right) for s in solid if s.y < b.y <= s.bottom]
                    columns = [
                        x
                        for x in range(max(0, b.x), min(width, b.right))
                        if not any(left <= x < right for left, right in covered) and not tiles.opaque_at(x, b.y)
                    ]
                    if columns:
                        undrawn[(b.number, b.obj, b.sprite, b.x, b.y)] = len(columns)
                self.assertEqual(undrawn, {}, "blocks with undrawn columns of their top edge")

    def test_the_world_rooms_count_and_every_tile_in_its_room_and_picture(self):
        self.assertEqual(len(self.rooms["rm_world"]), 7977)
        self.assertEqual(set(self.rooms), {"rm_world", "rm_squared_1"})
        for room, tiles in self.rooms.items():
            width, height = self.sizes[room]
            for background, x, y, left, top, w, h, depth, *_ in tiles:
                picture = self.backgrounds[background]
                self.assertTrue(0 <= x and x + w <= width and 0 <= y and y + h <= height, (room, x, y))
                self.assertLessEqual((left + w, top + h), (picture.get("width", 32), picture.get("height", 32)))


if __name__ == "__main__":
    unittest.main()
