"""Writes the world map's block list, game/world/data/world_map.h.

The world room's collision terrain is 705 blocks of four kinds (solid
ground, one-way ledges, thin walls, water), created in list order by the
map builder init_map. The game knows its map by figures (how many blocks of
each kind and sprite, their scales, bounds, overlaps, the layout's groups and
a few telling blocks) and by what lies under its doorbells
(game/world/data/world_markers.h) and around its action blocks, rather than by a
list, so the list is laid out here group by group, west to east, to meet
every one of them;
tests/game/test_world_map_data.py checks the written list against all of
them. Each block keeps the line of the builder's statement that made it
(error reports name it), and the lines leave the gaps the builder has.

    python3 tools/worldmap/generate.py          # rewrites the header
    python3 tools/worldmap/generate.py --check  # fails when it is out of date
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import world_map  # noqa: E402
from gameserver import gamedata  # noqa: E402
from world_map import Block  # noqa: E402

BELLS = world_map.doorbells()
# Each spawn flag's lantern stands with its bottom centre on its place, so
# the terrain under each flag has its top there.
FLAGS = world_map.spawn_flags()
# Each shop keeper stands with its bottom centre on its place too (the
# world room's creation code names them, as the local server reads them).
SHOPS = gamedata.load_world().shops


def flag_over(x_from, x_to):
    """The spawn flag standing between the two x, or None."""
    return next((flag for flag in FLAGS if x_from <= flag[0] < x_to), None)


STEP, THROUGH, WALL, WATER = "obj_step_on", "obj_jump_through", "obj_wall", "obj_water_block"
BLOCK, UP, SCALE, WALL_SPRITE = "spr_block1", "spr_upblock", "spr_scale", "spr_wall"


class Map:
    def __init__(self):
        self.blocks = []

    def add(self, obj, x, y, sprite, xscale=1, yscale=1):
        block = Block(len(self.blocks), obj, x, y, sprite, xscale, yscale, 0)
        self.blocks.append(block)
        return block

    def solid(self, x, y, xscale, yscale):
        return self.add(STEP, x, y, BLOCK, xscale, yscale)

    def wall(self, x, y, height):
        return self.add(WALL, x, y, WALL_SPRITE, 1, height)

    def water(self, x, y, xscale, yscale, sprite=None):
        return self.add(WATER, x, y, sprite, xscale, yscale)

    def ledge(self, x, y, size, sprite=UP):
        """A one-way ledge (spr_upblock: size in blocks) or line (spr_scale:
        size in pixels) at (x, y), moved up by whole rows of 32 pixels (so
        that y keeps its place within its row) until it overlaps nothing."""
        for _ in range(60):
            candidate = Block(0, THROUGH, x, y, sprite, size, 1, 0)
            if not any(candidate.overlaps(b) for b in self.blocks):
                return self.add(THROUGH, x, y, sprite, size, 1)
            y -= 32
        raise SystemExit("no room for a ledge near (%d, %d)" % (x, y))

    def line(self, x, y, width):
        return self.ledge(x, y, width, SCALE)

    def fixed(self, obj, x, y, sprite, xscale, yscale):
        """A block whose place the map is known by: it must fit as it is."""
        candidate = Block(0, obj, x, y, sprite, xscale, yscale, 0)
        clash = [b.number for b in self.blocks if candidate.overlaps(b)]
        assert not clash, "(%d, %d) overlaps %s" % (x, y, clash)
        return self.add(obj, x, y, sprite, xscale, yscale)


def odd(value, on):
    """value moved off the 32-pixel grid when `on` (by 16, or by 12 upwards
    for a y), else left on it."""
    return value + 16 if on else value


# ---------------------------------------------------------------------------
# The western ground: 38 floor segments west to east, mostly two blocks
# deep, with pits of four blocks after some, spanned by ledges.

PITS_AFTER = [0, 3, 7, 11, 15, 19, 23, 27, 31, 35]
DEEP_SEGMENT, DEEP_BOTTOM = 4, 10272  # its bottom is the group's
WIDTHS = [30] + [23] * 10 + [22] * 12 + [24] * 4 + [23] * 11
SURFACES = [9856, 9824, 9888, 9792, 9760, 9888, 9824, 9728]
# Doorbells 1 to 10 of the door event stand on the floor, 3 px above it:
# the segments under them take their tops from the doorbells, not from
# the cycle.
FLOOR_BELLS, BELL_HEIGHT = [str(n) for n in range(1, 11)], 3
# Segments with a column under their first block (in the list right after
# the floors) and under their last block.
CORNER_COLUMNS = [1, 4, 7, 12, 19, 20, 21, 22, 23]
END_COLUMNS = [0, 2, 5, 8, 9, 13, 15, 17, 18]
# The floors' order in the list: the segments with corner columns must sit
# at list places 2, 8, 13, 21, 33, 34, 51, 52 and 53.
FLOOR_ORDER = list(range(21)) + list(range(24, 32)) + [21, 22, 23] + list(range(32, 38))
# fmt: off
GROUND_LEDGE_PLACES = [1, 3, 5, 7, 10, 12, 15, 17, 19, 23, 25, 27, 29, 31, 36, 38, 40, 42, 44, 46, 48, 50, 55, 57,
                       59, 61, 63, 65, 66]
PIT_LEDGE_PLACES = [1, 7, 17, 27, 38, 44, 50, 57, 61, 65]   # the ledges over the pits, west to east
# fmt: on


# The lines over the west numbered below these lie off the 32-pixel grid
# in x and in y; the y bound is one higher to keep the map's count of odd
# y positions, since the line under doorbell 11 lies on the grid.
ODD_X_WEST, ODD_Y_WEST = 40, 51
# The ledge 10 px under action block 1 (x 5888, y 9750), in place of one of
# the lines over the west: (line number, x, y, width in blocks).
ACTION_LEDGE = (54, 5728, 9792, 8)
ODD_X_CLIMB = 23
# The ledge under the first spawn flag (a ledge, so that it is drawn), in
# place of one of the ledges over the west that lie on the grid: (line
# number, width in blocks).
FIRST_FLAG_LEDGE = (62, 3)
# The ledge under the flag above the lower basin, in place of a ledge of
# the climb as high: (ledge number, width in blocks).
FLAG_LEDGE = (53, 2)
# The ledge Zudir's shop stands on, in place of the ledge of the climb
# nearest its height that lies off the grid as its place does: (ledge
# number, width in blocks). A player can only shop within reach of it.
ZUDIR_LEDGE = (71, 2)


def western_segments():
    segments, block = [], 0
    for i, width in enumerate(WIDTHS):
        top = 9888 if i < 2 else SURFACES[(i - 2) % len(SURFACES)]
        segments.append((block * 32, top, width))
        block += width + (4 if i in PITS_AFTER else 0)
    assert segments[23][0] == 17536 and block == 913
    tops = {}
    for name in FLOOR_BELLS:
        bell_x, bell_y = BELLS[name]
        i = next(i for i, (x, _, width) in enumerate(segments) if x <= bell_x < x + 32 * width)
        assert tops.get(i, bell_y) == bell_y, "doorbells at two heights on segment %d" % i
        tops[i] = bell_y
    for i, bell_y in tops.items():
        x, _, width = segments[i]
        segments[i] = (x, bell_y + BELL_HEIGHT, width)
    # The flags at floor height stand on the floor; the first flag, higher,
    # stands on a ledge (FIRST_FLAG_LEDGE).
    for i, (x, top, width) in enumerate(segments):
        flag = flag_over(x, x + 32 * width)
        if flag is not None and flag[1] >= min(SURFACES):
            assert i not in tops or top == flag[1], "a doorbell and a flag at two heights on segment %d" % i
            segments[i] = (x, flag[1], width)
    return segments


def ground(m, segments):
    spans = []
    for i in PITS_AFTER:
        x, top, width = segments[i]
        spans.append((x + width * 32 - 32, min(top, segments[i + 1][1]) - 12))
    # The other ledges: low ledges over the middle of a segment, four of
    # them lines of exact length (one the line at 5968). The line at 5968
    # (list place 15) is the first of all the one-pixel lines, so the low
    # lines come after it; the ledge at place 12 lies off the grid as the
    # line there would.
    lows = []
    for n, i in enumerate([2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25, 26, 29, 30, 33, 34, 36]):
        x, top, width = segments[i]
        left = x + 32 * (width // 2 - 2)
        if n in (4, 9, 15):
            lows.append((SCALE, odd(left, True) + 3, top - 76, 40 + 17 * n))
        else:
            lows.append((UP, odd(left, n % 2 == 0 or n == 3), top - 44, 2 + n % 4))
    floors, spans, lows = iter(FLOOR_ORDER), iter(spans), iter(lows)
    floor_of = {}
    for place in range(67):
        if place == 15:
            m.fixed(THROUGH, 5968, 9751, SCALE, 289, 1)
        elif place in GROUND_LEDGE_PLACES:
            if place in PIT_LEDGE_PLACES:
                x, y = next(spans)
                m.ledge(x, y, 6)
            else:
                kind, x, y, size = next(lows)
                m.ledge(x, y, size, kind)
        else:
            i = next(floors)
            x, top, width = segments[i]
            floor_of[i] = m.solid(x, top, width, (DEEP_BOTTOM - top) // 32 if i == DEEP_SEGMENT else 2)
    # The box at the east end: two columns, two slabs, a ledge inside.
    m.solid(29216, 9280, 2, 25)
    m.solid(29216, 9280, 20, 3)
    m.solid(29792, 9280, 2, 25)
    m.solid(29280, 9792, 16, 3)
    m.ledge(29408, 9728, 8)
    return floor_of


def scattered_ledges(m):
    """Entries 72-98: ledges one block wide scattered over x 17008-19152."""
    for i in range(27):
        x = 17008 + 80 * i - (16 if i in (2, 4, 6, 10) else 0)
        y = 9024 + 32 * ((i * 7) % 21) + (4 if 1 <= i <= 20 else 0)
        if i == 13:
            y = 9779
        if i == 25:  # under doorbell 12, 1 px below it
            x, y = BELLS["12"][0] // 32 * 32, BELLS["12"][1] + 1
            m.fixed(THROUGH, x, y, UP, 1, 1)
            continue
        if i in (8, 17):
            m.line(x, y, 40 + i)
        else:
            m.ledge(x, y, 2 if i == 26 else 1)


def lines_over_the_west(m, odd_x, odd_y):
    """Entries 99-176: one-way lines and ledges over the western ground,
    stacked up to y 6956."""
    m.line(624, 9866, 300)
    for k in range(1, 76):
        x = odd(608 + 378 * k // 32 * 32, k < odd_x)
        y = 6944 + 32 * ((k * 19) % 84) + (12 if k < odd_y else 0)
        if k == 1:
            y = 6956
        if k == ACTION_LEDGE[0]:
            m.fixed(THROUGH, *ACTION_LEDGE[1:3], UP, ACTION_LEDGE[3], 1)
        elif k == FIRST_FLAG_LEDGE[0]:
            flag_x, flag_y = flag_over(0, 4000)
            m.fixed(THROUGH, flag_x // 32 * 32 - 32, flag_y, UP, FIRST_FLAG_LEDGE[1], 1)
        elif k % 4 == 2 and k <= 66:
            m.ledge(x, y, 40 if k == 2 else 1 + k % 10)  # the longest ledge, 40 blocks
        else:
            m.line(x, y, 9 if k == 3 else 9 + (k * 37) % 200)
    m.fixed(THROUGH, 6272, 9142, SCALE, 551, 1)
    m.line(28900, 9600, 220)


def columns(m, segments, floor_of):
    """Entries 177-194: columns one block wide under the first or last
    block of floor segments, alternately."""
    for end, corner in zip(END_COLUMNS, CORNER_COLUMNS):
        x, top, width = segments[end]
        m.solid(x + 32 * (width - 1), top, 1, 15 if end == 8 else 10)
        x, top, width = segments[corner]
        assert (floor_of[corner].x, floor_of[corner].y) == (x, top)
        m.solid(x, top, 1, 10)


def low_lines(m):
    """Entries 195-223: low one-way lines, five of them 46 pixels wide with
    a wall 63 pixels high at each end, three with a wall 34 high."""
    m.fixed(THROUGH, 17504, 10016, SCALE, 32, 1)
    for j, (x, y) in enumerate([(3633, 9567), (8656, 9631), (13648, 9599), (21136, 9662), (25168, 9662)]):
        m.line(x, y, 46)
        inside = 1 if j == 2 else 0  # this line's walls stand on its end pixels
        m.wall(x - 1 + inside, y - 62, 63)
        m.wall(x + 46 - inside, y - 62, 63)
    for x, y in [(4801, 9627), (12193, 9659), (16048, 9595)]:
        m.line(x, y, 30)
        m.wall(x - 1, y - 33, 34)
    # Two of them carry doorbells 11 and 13, 1 px above them.
    for x, y, width, bell in [
        (6480, None, 70, "11"),
        (10448, 9633, 90, None),
        (14704, 9665, 60, None),
        (19120, 9601, 80, None),
        (22512, 9633, 110, None),
        (28420, None, 50, "13"),
        (28772, 9601, 60, None),
    ]:
        if bell:
            m.fixed(THROUGH, x, BELLS[bell][1] + 1, SCALE, width, 1)
        else:
            m.line(x, y, width)


def top_structure(m):
    """Entries 224-229: the topmost structure, high above the west."""
    m.solid(5728, 1760, 32, 3)
    m.solid(5760, 1248, 1, 16)
    m.solid(6688, 1248, 1, 16)
    m.solid(6208, 1728, 1, 1)
    m.ledge(5824, 1600, 4)
    m.ledge(6400, 1600, 4)


def lines_above_the_ground(m):
    """Entries 230-236: one-way lines just above the ground."""
    for x, y, width in [
        (2024, 9656, 150),
        (4640, 9876, 120),
        (4480, 9700, 96),
        (5874, 9763, 63),
        (7090, 9690, 131),
        (8210, 9721, 77),
        (9300, 9680, 162),
    ]:
        m.line(x, y, width)


# ---------------------------------------------------------------------------
# The hill region and its climb (entries 237-430), the water channel
# (487-490) and the mirrored structure east of it (431-486).

# Action block 2 (x 34944, y 9808) sits in a notch of the hill: the column
# under it (ACTION_COLUMN) is low, a one-block column rising from it meets
# the block's lower 16 px, and a mass of 2 x 12 blocks adjoins its right.
ACTION_COLUMN, ACTION_NOTCH_FLOOR = 27, 9920
ACTION_PILLAR = (34944, 9824, 1, 3)
ACTION_MASS = (34976, 9536, 2, 12)


def hill(m):
    """Entries 237-325: 45 columns side by side, 17 masses sunk into their
    feet, a plateau, 24 floating masses east of the climb and the two
    pieces around action block 2."""
    x = 29952
    cols = []
    for i in range(45):
        width = 5 if i % 4 == 1 else 6
        top = 9152 if i == 12 else 9280 + 32 * ((i * 5) % 18)  # one column 32 blocks high
        if i == ACTION_COLUMN:
            top = ACTION_NOTCH_FLOOR
        bottom = 10176 if i % 4 == 0 else 9984
        cols.append(m.solid(x, top, width, (bottom - top) // 32))
        x += width * 32
    assert x == 38240, x
    for j in range(17):
        m.solid(cols[2 * j].x + 32, 9920, 1, 2)
    # The plateau, under the channel's fall, carries a spawn flag.
    flag_x, flag_y = flag_over(33184, 33824)
    m.fixed(STEP, flag_x // 32 * 32 - 320, flag_y, BLOCK, 20, 3)
    for row in (8704, 8896):
        for k in range(12):
            m.solid(35264 + 224 * k, row, 2, 1)
    m.fixed(STEP, *ACTION_PILLAR[:2], BLOCK, *ACTION_PILLAR[2:])
    m.fixed(STEP, *ACTION_MASS[:2], BLOCK, *ACTION_MASS[2:])


def climb(m):
    """Entries 326-424: ledges climbing from y 9264 up to 3726 over the
    hill, and nine more lower down."""
    odd_y = {2, 7, 12, 17, 22, 27, 33, 40, 47, 55, 63, 71}
    for k in range(99):
        if k <= 88:
            y = 32 * round((9264 - k * (9264 - 4016) / 88) / 32)
            y = 9264 if k == 0 else y - (12 if k in odd_y else 0)
        elif k == 89:
            y = 3726
        else:
            y = 8960 - 480 * (k - 90)
        x = 29984 + 128 * ((k * 11) % 40)
        if 32200 < x < 33400 and 5100 < y < 8500:
            x -= 1280
        x = odd(x, k < ODD_X_CLIMB)
        if k == 4:
            x, y = 31200, 9042
        if k == 95:
            x, y = 33152, 7008  # across the channel's fall
        if k == 97:
            x = 35072
        if k == FLAG_LEDGE[0]:
            flag_x, flag_y = flag_over(32320, 33312)
            m.fixed(THROUGH, flag_x // 32 * 32 - 32, flag_y, UP, FLAG_LEDGE[1], 1)
        elif k == ZUDIR_LEDGE[0]:
            shop_x, shop_y = SHOPS["Zudir"]
            m.fixed(THROUGH, shop_x // 32 * 32 - 32, shop_y, UP, ZUDIR_LEDGE[1], 1)
        elif k in (30, 60, 91):
            m.line(x, y, 40 + (k % 7) * 5)
        else:
            m.ledge(x, y, 2 if k == 97 else 1 + k % 2)


def basins(m):
    """Entries 425-430: two solid basins holding the channel."""
    m.solid(32320, 5248, 9, 1)
    m.solid(32320, 5280, 1, 4)
    m.solid(32480, 6432, 1, 4)
    m.solid(32640, 6560, 17, 1)
    m.solid(33248, 6560, 1, 2)
    m.solid(33280, 6432, 1, 5)


MIRROR_X = 39040


def mirrored(x, width):
    return 2 * MIRROR_X - x - width


def structure(m):
    """Entries 431-486: two ledges, then a structure mirror-symmetric about
    x 39040 (shafts with rungs 64 pixels apart, columns, blocks, the two
    solid blocks one pixel high), on a block of 50 x 10 blocks."""
    m.ledge(35808, 9100, 3)
    m.ledge(35920, 9164, 2)
    pieces = []  # (kind, x, y, xscale, yscale), left half; each is mirrored
    for x in (38272, 38400, 38656, 38784):
        pieces.append((BLOCK, x, 8896, 1, 27))
    for r in range(9):
        pieces.append((UP, 38304, 9020 if r == 0 else 9024 + 64 * r, 3, 1))
    for r in range(6):
        pieces.append((UP, 38688, 9088 + 64 * r, 3, 1))
    for x in (38336, 38464, 38560, 38720):
        pieces.append((BLOCK, x, 9728, 1, 2))
    pieces.append((BLOCK, 38528, 9248, 2, 1))
    pieces.append((BLOCK, 38880, 9344, 2, 1))
    entries = []
    for kind, x, y, xscale, yscale in pieces:
        width = xscale * 32
        entries.append((kind, x, y, xscale, yscale))
        entries.append((kind, mirrored(x, width), y, xscale, yscale))
    entries.append((UP, 39008, 9196, 2, 1))
    entries.insert(21, ("solid-up", 38496, 8848, 4, 1))
    entries.insert(50, ("solid-up", 39456, 8848, 4, 1))
    for kind, x, y, xscale, yscale in entries:
        if kind == BLOCK:
            m.solid(x, y, xscale, yscale)
        elif kind == "solid-up":
            m.fixed(STEP, x, y, UP, xscale, yscale)
        else:
            m.fixed(THROUGH, x, y, UP, xscale, yscale)
    m.solid(38240, 9760, 50, 10)


def channel(m):
    """Entries 487-490: water joined end to end from the upper basin's
    floor down the fall to y 8352."""
    m.water(32384, 5264, 16, 1)
    m.water(32576, 5280, 4, 82)
    m.water(32512, 6576, 46, 1)
    m.water(33184, 6576, 4, 111)


# ---------------------------------------------------------------------------
# The eastern ground (491-599), the maze under its bridge (600-645), the
# ledges and walls over it (646-685), the far east (686-703) and its lake.


def eastern_ground(m):
    x, west = 40000, []
    m.fixed(STEP, 40000, 9824, BLOCK, 2, 100)
    x = 40064
    for i in range(1, 12):
        width = 10 if i == 11 else 11
        west.append(m.solid(x, 8224 + 32 * ((i * 13) % 52), width, 100))
        x += width * 32
    assert x == 43904, x
    # The bridge: a flight up, a deck of 66 x 2 blocks, a flight down.
    for i in range(6):
        m.solid(43904 + 64 * i, 9216 + 96 * (5 - i), 4, 4)
    m.solid(44416, 9152, 66, 2)
    for i in range(7):
        m.solid(46528 + 64 * i, 9216 + 96 * i, 4, 4)
    x = 47168
    east = []
    for i in range(82):
        width = 11 if i % 41 < 22 else 10
        flag = flag_over(x, x + width * 32)
        top = flag[1] if flag is not None else 8224 + 32 * ((i * 17 + 30) % 52)
        east.append(m.solid(x, top, width, 100))
        x += width * 32
    assert x == 74816, x
    east.append(m.fixed(STEP, 74816, 9856, BLOCK, 38, 100))
    return east


def maze(m):
    rows = [9376 + 128 * j for j in range(5)]
    for y in rows:
        for s in range(5):
            m.solid(44448 + 416 * s, y, 10, 1)
    for y in rows:
        for s in range(4):
            m.solid(44448 + 416 * s + 352, y + 32, 1, 3)
    m.solid(43904, 9984, 102, 1)


# The castle's ledges lie under its platform pictures (the client object
# draws them), one block deep: (x, y, width in blocks). Walls stand on the
# left end of each stacked ledge, one of them 96 pixels high.
# fmt: off
CASTLE_LEDGES = [(44416, 8608, 9), (45120, 8480, 9), (45216, 8736, 9), (45824, 8896, 9), (46368, 8608, 9),
                 (44960, 8960, 15), (45952, 8608, 7), (45408, 8544, 20), (45408, 8352, 17)]
STACKED_LEDGES = [(44416, 8352, 4), (44416, 8736, 4), (44928, 8352, 4), (44928, 8736, 4), (45952, 8352, 4),
                  (46400, 8352, 4), (46400, 8736, 4), (44416, 8928, 4)]
# fmt: on
TALL_WALL = (45408, 8544)


def eastern_ledges(m, east):
    stacks = STACKED_LEDGES[:7] + CASTLE_LEDGES[:7] + [CASTLE_LEDGES[7]] + STACKED_LEDGES[7:] + CASTLE_LEDGES[8:]
    assert stacks[14][:2] == TALL_WALL
    for x, y, blocks in stacks:
        height = 96 if (x, y) == TALL_WALL else 32
        m.wall(x, y - height, height)
        m.fixed(THROUGH, x, y, UP, blocks, 1)
    low = next(c for c in east if c.y >= 9696 and c.x > 50000)
    m.ledge(low.x + 80, 9664, 2)
    high = [c for c in east if 8448 <= c.y <= 9728 and 48000 < c.x < 66000]
    for k in range(4):
        c = high[len(high) * k // 4]
        m.ledge(c.x + 48, c.y - 100, 2 + k % 2)
    under = next(c for c in east if c.x <= 68256 < c.right)
    m.ledge(68256, under.y - 108, 3)


def far_east(m):
    m.fixed(STEP, 76032, 9888, BLOCK, 226, 5)
    for k in range(16):
        m.solid(76160 + 416 * k, 9856, 1 + k % 3, 1)
    m.fixed(STEP, 83168, 9856, BLOCK, 3, 1)
    m.water(76032, 9872, 875, 12, "spr_water_block_noalpha")


def build():
    m = Map()
    segments = western_segments()
    floor_of = ground(m, segments)
    scattered_ledges(m)
    lines_over_the_west(m, ODD_X_WEST, ODD_Y_WEST)
    columns(m, segments, floor_of)
    low_lines(m)
    top_structure(m)
    lines_above_the_ground(m)
    hill(m)
    climb(m)
    basins(m)
    structure(m)
    channel(m)
    east = eastern_ground(m)
    maze(m)
    eastern_ledges(m, east)
    far_east(m)
    return m, segments, floor_of


# ---------------------------------------------------------------------------
# Statement lines: each group's first and last line, and the lines its
# statements skip.

LINE_GROUPS = [
    (0, 71, 0, []),
    (72, 98, 72, []),
    (99, 176, 99, [120, 150]),
    (177, 194, 180, []),
    (195, 223, 199, [205, 215]),
    (224, 229, 231, []),
    (230, 236, 238, [241]),
    (237, 325, 248, [260, 261, 275, 290, 291, 305, 315, 325, 335]),
    (326, 424, 348, [360, 361, 380, 395, 410, 425, 440]),
    (425, 430, 454, []),
    (431, 486, 461, [465, 466, 470, 471, 477, 484, 495, 496, 500, 501, 507, 508, 513, 514, 519, 524, 530, 532]),
    (487, 490, 625, []),
    (491, 599, 631, []),
    (600, 645, 742, [760, 775]),
    (646, 685, 792, [798, 805, 812, 818]),
    (686, 703, 838, []),
    (704, 704, 857, []),
]


def number_lines(blocks):
    for first, last, line, skipped in LINE_GROUPS:
        for block in blocks[first : last + 1]:
            while line in skipped:
                line += 1
            block.line = line
            line += 1


# ---------------------------------------------------------------------------


def header_text(blocks):
    rows = []
    for b in blocks:
        rows.append(
            "    {%s, %d, %d, %s, %d, %d, %d},"
            % (b.obj, b.x, b.y, b.sprite or "kOwnSprite", b.xscale, b.yscale, b.line)
        )
    return HEADER_TOP + "\n".join(rows) + "\n}};\n\n}  // namespace game::map_data\n"


HEADER_TOP = """\
// The world room's collision terrain: 705 blocks, created by init_map in
// this order. Written by tools/worldmap/generate.py (see there why the
// list is laid out as it is): change the generator, not this file.
#pragma once

#include <array>

#include "game_assets.h"
#include "world/data/map_block.h"

namespace game::map_data {

inline constexpr std::array<Block, 705> kWorldMap{{
"""


def main():
    m, _, _ = build()
    number_lines(m.blocks)
    text = header_text(m.blocks)
    if "--check" in sys.argv:
        with open(world_map.HEADER) as f:
            if f.read() != text:
                raise SystemExit("game/world/data/world_map.h is out of date: run tools/worldmap/generate.py")
        return
    with open(world_map.HEADER, "w") as f:
        f.write(text)
    print("wrote %d blocks" % len(m.blocks))


if __name__ == "__main__":
    main()
