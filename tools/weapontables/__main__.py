"""Writes the players' weapon tables, game/weapons/data/weapon_keyframes.h and
game/weapons/data/weapon_points.h, from the tables in tables/ (rows as the game's
designers wrote them down), and checks them.

The keyframes (tables/keyframes.md) place the trail of the petal weapon
skins on the blade, frame by frame, for 18 weapons: one table serves the
local and the remote players, who differ only in code (the mirror for a
player facing left is code too).

The attack points (tables/weapon_points.md) are where weapon effects may
spark, for 28 weapons: the table gives each weapon's frames and the number
of points in each frame, and states the points of three weapons. The tool
authors the points of the others, always the same ones: a weapon's blade
is a line from the hand, 6 pixels forwards and 34 up from the feet, of a
length drawn from 44 to 104 pixels; over the animation it swings from 150
degrees (raised behind the player) in the first frame to -15 degrees
(lowered in front) in the last, each frame turned by up to 8 degrees more
or less; a frame's points lie evenly along the blade from 0.3 of its
length to its tip, each moved by up to 2 pixels on each axis, rounded to
whole pixels. The draws come from a generator seeded with the weapon's
name, so a weapon's points never change when another weapon's do.

The check (--check, and before every write) holds the tables to what the
game relies on: every weapon has one keyframe and one point frame for each
frame of its attack sprite (the manifest's "<weapon>_attack"; an attack
that the item tool lengthened so that it reaches its shot has them for the
frames it was drawn with, and none past them), the 28
weapons have 226 frames and 1,044 points, 1 to 12 a frame, every point is
whole with x in -130..158 and y in -30..161 but the two plain ones of
"spr_hstone" (frames 3 and 4, at (0, -2000)), and "spr_oak2x4" has the
points of "spr_maple2x4".

    python3 tools/weapontables             # rewrites the two headers
    python3 tools/weapontables --check     # fails when they are out of date
"""
import json
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "itemdocument"))
import item_sprites  # noqa: E402
from tabletools import TableError, header_opening, ints, markdown_sections, wrapped, write_or_check  # noqa: E402

TABLES = os.path.join(HERE, "tables")
KEYFRAMES_H = os.path.join(ROOT, "game", "weapons", "data", "weapon_keyframes.h")
POINTS_H = os.path.join(ROOT, "game", "weapons", "data", "weapon_points.h")
SPRITES = os.path.join(ROOT, "game", "assets", "sprites.json")
ITEMS = os.path.join(ROOT, "game", "items", "data", "items.json")

TICKED = re.compile(r"`(\w+)`")
POINT = re.compile(r"(plain )?\((-?\d+), (-?\d+)\)")

# What the game relies on of the attack points.
POINT_WEAPONS, POINT_FRAMES, POINT_COUNT = 28, 226, 1044
MOST_POINTS = 12
X_RANGE, Y_RANGE = (-130, 158), (-30, 161)
OUT_OF_VIEW = (0, -2000)

# How the authored points are drawn (see the description above).
HAND = (6, 34)
BLADE_LENGTHS = (44, 104)
SWING = (150.0, -15.0)
SWING_JITTER = 8.0
BLADE_START = 0.3
POINT_JITTER = 2


def ticked(cell):
    names = TICKED.findall(cell)
    if len(names) != 1:
        raise TableError("a cell should name one weapon: " + cell)
    return names[0]


# --- keyframes -------------------------------------------------------------

STYLES = {
    "point": ("kPoint", ("d", "dx", "dy")),
    "segment": ("kLine", ("d", "xmin", "xmax", "ymin", "ymax")),
    "petals": ("kPetals", ("dx", "dy")),
}


def keyframes():
    """[(weapon, header, [row])] in the table's order; a header is a dict of
    its settings, a row a dict of its values (swoosh None or (min, max))."""
    sections = markdown_sections(os.path.join(TABLES, "keyframes.md"))
    headers = []
    for cells in sections[0][1][1:]:
        weapon, style, life, size, stream, updates, also = cells
        if style not in STYLES:
            raise TableError("no style %r for %s" % (style, weapon))
        counts = ints(updates)
        # fmt: off
        header = {"style": style, "life": ints(life) if life != "-" else None,
                  "size": float(size) if size != "-" else None, "stream": int(stream),
                  "updates": counts[-1], "first_updates": counts[0] if "frame 0" in updates else counts[-1],
                  "ellipse": (0, 0), "spread": 0, "remote_gaussian": "gaussian" in also}
        # fmt: on
        if also.startswith("ellipse"):
            header["ellipse"] = tuple(ints(also))
        elif also.startswith("directions"):
            header["spread"] = ints(also)[-1]
        headers.append((ticked(weapon), header))
    tables = {ticked(heading): rows[1:] for heading, rows in sections[1:]}
    weapons = []
    for weapon, header in headers:
        columns = STYLES[header["style"]][1]
        frames = []
        for cells in tables[weapon]:
            if int(cells[0]) != len(frames):
                raise TableError("%s: frame %s out of order" % (weapon, cells[0]))
            values = dict(zip(columns, (int(c) for c in cells[1 : 1 + len(columns)])))
            rest = cells[1 + len(columns) :]
            values["turn"] = int(rest[0]) if header["style"] != "petals" else 0
            swoosh = ints(rest[-1])
            values["swoosh"] = tuple(swoosh) if swoosh else None
            frames.append(values)
        weapons.append((weapon, header, frames))
    return weapons


def keyframe_entry(row):
    swoosh = row["swoosh"] or (0, 0)
    # fmt: off
    return "{%d, %d, %d, %d, %d, %d, %d, %d, %s, %d, %d}" % (
        row.get("d", 0), row.get("dx", 0), row.get("dy", 0), row.get("xmin", 0), row.get("xmax", 0),
        row.get("ymin", 0), row.get("ymax", 0), row["turn"], "true" if row["swoosh"] else "false", *swoosh)
    # fmt: on


def identifier(weapon):
    return "k" + "".join(word.capitalize() for word in weapon.removeprefix("spr_").split("_"))


def write_keyframes(weapons):
    out = header_opening(
        "weapontables",
        [
            "Where the petal weapon skins' trail leaves the blade, for every frame of",
            "each weapon's attack animation, as a player facing right sees it (a",
            "player facing left mirrors it: x values and the turn change sign, a",
            "direction d becomes 180 - d). Offsets are pixels from the player's feet,",
            "y negative upwards; directions degrees, 0 right and 90 up.",
        ],
    )
    out += [
        "// A point moves the trail's point by (dx, dy); a line runs from",
        "// (xmin, ymin) to (xmax, ymax) around the player; the petals sit together",
        "// at a point moved by (dx, dy).",
        "enum class TrailStyle : uint8_t { kPoint, kLine, kPetals };",
        "",
        "// One frame: the trail's direction `d` and its change per update `turn`,",
        "// the point's move or the line's ends, and the swoosh particle's",
        "// directions when the frame sets them.",
        "struct TrailKeyframe {",
        "  int16_t d, dx, dy, xmin, xmax, ymin, ymax;",
        "  int8_t turn;",
        "  bool swoosh;",
        "  int16_t swoosh_min, swoosh_max;",
        "};",
        "",
        "// A weapon: the trail particle's life and size (where the weapon sets",
        "// them), its particles per update, the updates that lay a frame's streak",
        "// down (`first_updates` in frame 0), an ellipse of half sizes",
        "// (ellipse_x, ellipse_y) around the point in place of the point itself,",
        "// directions spread over d - spread .. d + spread, and whether a remote",
        "// player's line gathers its particles by the gaussian distribution.",
        "struct WeaponTrail {",
        "  std::string_view weapon;",
        "  TrailStyle style;",
        "  bool sets_life;",
        "  int16_t life_min, life_max;",
        "  bool sets_size;",
        "  double size;",
        "  int8_t stream;",
        "  int16_t updates, first_updates;",
        "  int8_t ellipse_x, ellipse_y;",
        "  int16_t spread;",
        "  bool remote_gaussian;",
        "  std::span<const TrailKeyframe> frames;",
        "};",
        "",
    ]
    for weapon, _, frames in weapons:
        out.append("inline constexpr TrailKeyframe %sTrail[] = {" % identifier(weapon))
        out += ["    %s," % keyframe_entry(row) for row in frames]
        out.append("};")
    out += ["", "inline constexpr WeaponTrail kWeaponTrails[] = {"]
    for weapon, h, _ in weapons:
        life = h["life"] or (0, 0)
        # fmt: off
        out.append('    {"%s", TrailStyle::%s, %s, %d, %d, %s, %s,\n     %d, %d, %d, %d, %d, %d, %s, %sTrail},' % (
            weapon, STYLES[h["style"]][0], "true" if h["life"] else "false", life[0], life[-1],
            "true" if h["size"] is not None else "false", repr(h["size"] or 0.0), h["stream"], h["updates"],
            h["first_updates"], h["ellipse"][0], h["ellipse"][1], h["spread"],
            "true" if h["remote_gaussian"] else "false", identifier(weapon)))
        # fmt: on
    out += ["};", "", "}  // namespace game", ""]
    return "\n".join(out)


# --- attack points ---------------------------------------------------------


def authored(weapon, counts):
    """The points of a weapon whose rows the table does not state."""
    rng = random.Random(weapon)
    length = rng.randint(*BLADE_LENGTHS)
    frames = []
    for frame, count in enumerate(counts):
        share = frame / (len(counts) - 1) if len(counts) > 1 else 0
        angle = math.radians(SWING[0] + (SWING[1] - SWING[0]) * share + rng.uniform(-SWING_JITTER, SWING_JITTER))
        points = []
        for i in range(count):
            along = length * (BLADE_START + (1 - BLADE_START) * (i / (count - 1) if count > 1 else 1))
            x = HAND[0] + along * math.cos(angle) + rng.randint(-POINT_JITTER, POINT_JITTER)
            y = HAND[1] + along * math.sin(angle) + rng.randint(-POINT_JITTER, POINT_JITTER)
            points.append(
                (min(max(round(x), X_RANGE[0]), X_RANGE[1]), min(max(round(y), Y_RANGE[0]), Y_RANGE[1]), False)
            )
        frames.append(points)
    return frames


def attack_points():
    """[(weapon, [[(x, y, plain)] a frame])] in the table's order."""
    sections = markdown_sections(os.path.join(TABLES, "weapon_points.md"))
    stated = {}
    for heading, rows in sections[1:]:
        frames = []
        for cells in rows[1:]:
            if int(cells[0]) != len(frames):
                raise TableError("%s: frame %s out of order" % (heading, cells[0]))
            frames.append([(int(x), int(y), bool(plain)) for plain, x, y in POINT.findall(cells[1])])
        stated[ticked(heading)] = frames
    weapons, by_name = [], {}
    for cells in sections[0][1][1:]:
        weapon, frame_count, per_frame = ticked(cells[0]), int(cells[1]), cells[2]
        if per_frame.startswith("the points of"):
            frames = by_name[ticked(per_frame)]
        else:
            counts = ints(per_frame)
            frames = stated.get(weapon) or authored(weapon, counts)
            if [len(f) for f in frames] != counts:
                raise TableError("%s: the points do not match the counts %s" % (weapon, per_frame))
        if len(frames) != frame_count:
            raise TableError("%s: %d frames of points for %d" % (weapon, len(frames), frame_count))
        by_name[weapon] = frames
        weapons.append((weapon, frames))
    return weapons


def write_points(weapons):
    out = header_opening(
        "weapontables",
        [
            "Where weapon effects may spark on a weapon, for every frame of each",
            "weapon's attack animation: (x, y) from the player's feet for a player",
            "facing right, x forwards and y upwards. A plain point keeps its x",
            "whatever the facing.",
        ],
    )
    out += [
        "struct AttackPoint {",
        "  int16_t x, y;",
        "  bool plain;",
        "};",
        "",
        "// A frame's points: kAttackPoints[first] onwards.",
        "struct AttackPointFrame {",
        "  uint16_t first;",
        "  uint8_t count;",
        "};",
        "",
        "// A weapon's frames: kAttackPointFrames[first_frame] onwards.",
        "struct WeaponAttackPoints {",
        "  std::string_view weapon;",
        "  uint16_t first_frame, frame_count;",
        "};",
        "",
        "inline constexpr AttackPoint kAttackPoints[] = {",
    ]
    points, frames, tables = [], [], []
    for weapon, weapon_frames in weapons:
        tables.append((weapon, len(frames), len(weapon_frames)))
        for frame in weapon_frames:
            frames.append((len(points), len(frame)))
            points.extend(frame)
    out += wrapped("{%d, %d, %s}" % (x, y, "true" if plain else "false") for x, y, plain in points)
    out += ["};", "", "inline constexpr AttackPointFrame kAttackPointFrames[] = {"]
    out += wrapped("{%d, %d}" % frame for frame in frames)
    out += ["};", "", "inline constexpr WeaponAttackPoints kWeaponAttackPoints[] = {"]
    out += ['    {"%s", %d, %d},' % table for table in tables]
    out += ["};", "", "}  // namespace game", ""]
    return "\n".join(out)


# --- the check -------------------------------------------------------------


def check(trails, points, frame_counts, shots):
    """`shots`: the attacks lengthened to reach their shots, by name, and
    the frames they were given."""
    problems = []

    def covers(weapon, rows):
        """Whether the rows are one a frame of the weapon's attack as drawn."""
        frames = frame_counts.get(weapon + "_attack")
        return rows == frames or (frames is not None and rows < frames and frames == shots.get(weapon + "_attack"))

    def attack_frames(weapon):
        return frame_counts.get(weapon + "_attack")

    for weapon, _, frames in trails:
        if not covers(weapon, len(frames)):
            problems.append(
                "%s: %d keyframes, its attack sprite %s frames" % (weapon, len(frames), attack_frames(weapon))
            )
    all_frames = [frame for _, frames in points for frame in frames]
    all_points = [point for frame in all_frames for point in frame]
    if (len(points), len(all_frames), len(all_points)) != (POINT_WEAPONS, POINT_FRAMES, POINT_COUNT):
        problems.append("%d weapons, %d frames, %d points" % (len(points), len(all_frames), len(all_points)))
    by_name = dict(points)
    for weapon, frames in points:
        if not covers(weapon, len(frames)):
            problems.append(
                "%s: %d frames of points, its attack sprite %s" % (weapon, len(frames), attack_frames(weapon))
            )
        for frame, frame_points in enumerate(frames):
            if not 1 <= len(frame_points) <= MOST_POINTS:
                problems.append("%s frame %d: %d points" % (weapon, frame, len(frame_points)))
            for x, y, plain in frame_points:
                out_of_view = plain and (x, y) == OUT_OF_VIEW
                if out_of_view != (weapon == "spr_hstone" and frame >= 3):
                    problems.append("%s frame %d: (%d, %d) plain %s" % (weapon, frame, x, y, plain))
                elif not out_of_view and not (X_RANGE[0] <= x <= X_RANGE[1] and Y_RANGE[0] <= y <= Y_RANGE[1]):
                    problems.append("%s frame %d: (%d, %d) out of bounds" % (weapon, frame, x, y))
    if by_name.get("spr_oak2x4") != by_name.get("spr_maple2x4"):
        problems.append("spr_oak2x4 and spr_maple2x4 differ")
    return problems


def main(argv):
    with open(SPRITES, encoding="utf-8") as f:
        frame_counts = {s["name"]: s.get("frame_count", 1) for s in json.load(f)}
    with open(ITEMS, encoding="utf-8") as f:
        shots = item_sprites.shot_frames(item_sprites.items_of(f.read()), item_sprites.missile_frames())
    trails, points = keyframes(), attack_points()
    problems = check(trails, points, frame_counts, shots)
    if problems:
        print("the weapon tables do not hold:\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    outputs = {KEYFRAMES_H: write_keyframes(trails), POINTS_H: write_points(points)}
    return write_or_check("weapontables", ROOT, outputs, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
