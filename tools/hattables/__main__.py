"""Writes the hat anchor and head-position tables of the players,
game/players/data/hat_anchor.h and game/players/data/head_positions.h, from the tables in
tables/ (rows as the game's designers wrote them down).

The hat anchor tables say where a worn hat sits for every hat, fused style,
seat, pose, emote, mount and attack frame; the head-position tables say
where the head is for head-borne cosmetics. The local player and the remote
players read the same tables; the few places where the remote player's
drawing differs are stated once, as overrides (REMOTE_OVERRIDES below).

    python3 tools/hattables             # rewrites the two headers
    python3 tools/hattables --check     # fails when they are out of date
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.dirname(HERE))
from tabletools import TableError, header_opening, ints, markdown_rows, wrapped, write_or_check  # noqa: E402

TABLES = os.path.join(HERE, "tables")
# Ours, not the designers': the names the game leaves to us (kept apart from
# tables/, which holds the designers' rows as they wrote them).
STAFF_HATS = os.path.join(HERE, "staff_hats.md")
STAFF_ROW = "the four further staff hats"
HAT_ANCHOR = os.path.join(ROOT, "game", "players", "data", "hat_anchor.h")
HEAD_POSITIONS = os.path.join(ROOT, "game", "players", "data", "head_positions.h")
SPRITES = os.path.join(ROOT, "game", "assets", "sprites.json")

# Where the remote player's hat differs from the local player's: its attack
# rows of one weapon sit one pixel lower, and its tiki seat does not follow
# the facing.
REMOTE_OVERRIDES = {"attack_dy_key": "spr_blazingedge", "attack_dy_shift": 1, "unmirrored_seat": "spr_sit_tiki_1_icon"}

QUOTED = re.compile(r'"([^"]*)"')
TICKED = re.compile(r"`(\w+)`")


def rows(name):
    """The cells of every row of tables/<name>.md."""
    return markdown_rows(os.path.join(TABLES, name + ".md"))


def lines(name):
    with open(os.path.join(TABLES, name + ".md"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def frames_of(text):
    """'0, 2', '1 to 15', '4, 5', '7 to 11' -> the frame numbers."""
    frames = []
    for part in text.split(","):
        numbers = ints(part)
        if " to " in part:
            frames.extend(range(numbers[0], numbers[1] + 1))
        else:
            frames.extend(numbers)
    return frames


def four(text):
    """A correction cell: a single 0 stands for all four frames."""
    values = ints(text)
    if values == [0]:
        return [0, 0, 0, 0]
    if len(values) != 4:
        raise TableError("a correction cell needs one 0 or four values: " + text)
    return values


# --- hat styles ------------------------------------------------------------


def staff_hats():
    names = [QUOTED.findall(cells[0])[0] for cells in markdown_rows(STAFF_HATS)]
    if len(names) != 4:
        raise TableError("staff_hats.md names %d staff hats, not 4" % len(names))
    return names


def hat_styles(name):
    styles = []
    for cells in rows(name):
        keys = QUOTED.findall(cells[0])
        if STAFF_ROW in cells[0]:
            keys += staff_hats()
        values = (int(cells[1]), int(cells[2]), four(cells[3]), four(cells[4]))
        styles.extend((key,) + values for key in keys)
    return styles


def seats():
    table = []
    for cells in rows("seats"):
        quoted = QUOTED.findall(cells[0])
        key = quoted[0] if quoted else "spr_sit_" + cells[0] + "_1_icon"
        table.append((key, int(cells[1]), int(cells[2])))
    return table


def resting_poses():
    return {cells[0]: (ints(cells[1])[0], ints(cells[2])[0]) for cells in rows("resting_poses")}


# --- frame tables ----------------------------------------------------------


def simple_frames(name):
    """Rows of (frames, dx, dy) -> a list from frame 0 to the last listed."""
    listed = {}
    for cells in rows(name):
        for frame in frames_of(cells[0]):
            listed[frame] = (int(cells[1]), int(cells[2]))
    return [listed.get(frame, (0, 0)) for frame in range(max(listed) + 1)]


DEFEATED_X = re.compile(r"`defeated_frame_(\d)` \+ (\d+)")
DEFEATED_Y = re.compile(r"-\(?`defeated_yframe_(\d)`(?: \+ (\d+))?\)?")


def emote_frames():
    """{emote: [(dx, dy, defeated column or 0, tilt, mirrors)] from frame 0}."""
    emotes, current = {}, None
    for cells in rows("emote_frames"):
        quoted = QUOTED.findall(cells[0])
        if quoted:
            current = quoted[0]
            emotes[current] = {}
        column, tilt, mirrors = 0, 0, False
        x_formula, y_formula = DEFEATED_X.fullmatch(cells[2]), DEFEATED_Y.fullmatch(cells[3])
        if x_formula:
            column, dx = int(x_formula.group(1)), int(x_formula.group(2))
            if not y_formula or int(y_formula.group(1)) != column:
                raise TableError("a defeated row reads one column on both axes: " + " | ".join(cells))
            dy = -int(y_formula.group(2) or 0)
        else:
            dx, dy = int(cells[2]), int(cells[3])
        also = cells[4] if len(cells) > 4 else ""
        if "`ht`" in also:
            tilt = ints(also)[0]
        if "`hsd` = -1" in also:
            mirrors = True
        for frame in frames_of(cells[1]):
            emotes[current][frame] = (dx, dy, column, tilt, mirrors)
    return {
        emote: [listed.get(frame, (0, 0, 0, 0, False)) for frame in range(max(listed) + 1)]
        for emote, listed in emotes.items()
    }


def mount_frames():
    """[(mount, [(sprite, [(dx, dy)])], offset on any other sprite or None)]."""
    mounts, sprite = [], None
    for cells in rows("mount_frames"):
        quoted = QUOTED.findall(cells[0])
        if quoted:
            mounts.append((quoted[0], {}, []))
        _, sprites, other = mounts[-1]
        if cells[1]:
            named = TICKED.findall(cells[1])
            sprite = named[0] if named else None  # "any other sprite"
        offset = (int(cells[3]), int(cells[4]))
        if sprite is None:
            other.append(offset)
            continue
        for frame in frames_of(cells[2]):
            sprites.setdefault(sprite, {})[frame] = offset
    # fmt: off
    return [(key, [(name, [frames.get(f, (0, 0)) for f in range(max(frames) + 1)]) for name, frames in sprites.items()],
             other[0] if other else None) for key, sprites, other in mounts]
    # fmt: on


def attack_frames():
    """[(key, [(dx, dy, mirrors)])], in lookup order."""
    table = []
    for cells in rows("attack_frames"):
        keys = TICKED.findall(cells[0])
        first, last = ints(cells[1].replace("-", " "))
        xs, ys = ints(cells[2]), ints(cells[3])
        mirrored = set(ints(cells[4])) if len(cells) > 4 else set()
        if not (len(xs) == len(ys) == last - first + 1 == last + 1):
            raise TableError("frames %s of %s do not match their offsets" % (cells[1], keys))
        frames = [(xs[f], ys[f], f in mirrored) for f in range(last + 1)]
        table.extend((key, frames) for key in keys)
    return table


# --- head positions --------------------------------------------------------

PAIR = re.compile(r"\((-?\d+), (-?\d+)\)(?: ×(\d+))?")
COMPUTED = re.compile(
    r"frames? (\d+)(?: to (\d+))?: " r"\(`defeated_frame_(\d)` \+ (\d+), `defeated_yframe_(\d)`(?: \+ (\d+))?\)"
)
SPRITE = re.compile(r"`(spr_\w+)` \((\d+)\)")


def pairs(text):
    """'(2, 0) ×4 (2, 1)' -> [(dx, dy, defeated column or 0, facing)]."""
    result = []
    for dx, dy, times in PAIR.findall(text):
        result.extend([(int(dx), int(dy), 0, False)] * int(times or 1))
    return result


def head_body():
    """[(sprite, index, entries, every_frame)] in table order."""
    table = []
    for line in lines("head_body"):
        line = line[2:]
        single = re.match(r"\((-?\d+), (-?\d+)\): (.*)", line)
        if single:
            entry = [(int(single.group(1)), int(single.group(2)), 0, False)]
            table.extend((name, int(index), entry, True) for name, index in SPRITE.findall(single.group(3)))
            continue
        names, rest = line.split("): ", 1)
        sprites = SPRITE.findall(names + ")")
        if rest.startswith("computed on every frame: dx = sign(`sd`), dy = 0"):
            entries, every = [(0, 0, 0, True)], True
        elif rest.startswith("("):
            entries, every = pairs(rest), True
        else:
            count = int(rest.split(" frames:")[0])
            listed, _, computed = rest.split(" frames:", 1)[1].partition("computed:")
            entries = pairs(listed)
            for first, last, x_column, dx, y_column, dy in COMPUTED.findall(computed):
                if x_column != y_column:
                    raise TableError("a computed entry reads one column on both axes: " + line)
                for _ in range(int(first), int(last or first) + 1):
                    entries.append((int(dx), int(dy or 0), int(x_column), False))
            if len(entries) != count:
                raise TableError("%d frames listed for %d: %s" % (len(entries), count, line))
            every = False
        table.extend((name, int(index), entries, every) for name, index in sprites)
    return table


def head_weapons():
    table, by_key = [], {}
    for line in lines("head_weapons"):
        key = QUOTED.findall(line)[0]
        count = int(re.search(r"(\d+) frames", line).group(1))
        same = re.search(r'the same \d+ frames as "(\w+)"', line)
        entries = by_key[same.group(1)] if same else pairs(line.split("frames:", 1)[1])
        if len(entries) != count:
            raise TableError("%d frames listed for %d: %s" % (len(entries), count, line))
        by_key[key] = entries
        table.append((key, entries))
    return table


# --- writing ---------------------------------------------------------------


def identifier(key):
    return "k" + "".join(word.capitalize() for word in key.removeprefix("spr_").split("_"))


def corrections(values):
    return "{%s}" % ", ".join(str(v) for v in values)


def opening(description):
    """The first lines of a written header: what it holds, then the includes."""
    return header_opening("hattables", description, ("<cstdint>", "<span>", "<string_view>", "", '"game_assets.h"'))


def write_hat_anchor():
    out = opening(
        [
            "Where a worn hat sits on a player's head: the base offsets of every hat",
            "and fused style, the head of every seat and resting pose, and the head's",
            "movement through the frames of the ability start, the emotes, the wave,",
            "the mounts, walking and every weapon's attack. The local and the remote",
            "player read the same tables; the remote player's differences are the",
            "overrides at the end. x offsets count forwards along the facing, y offsets",
            "upwards.",
        ]
    )
    out += [
        "// A hat's base offset and its corrections for frames 4 to 7 of the",
        "// defeated pose (x added, y subtracted by the emote rows that read them).",
        "struct HatStyle {",
        "  std::string_view key;",
        "  int8_t hatox, hatoy;",
        "  int8_t defeated_x[4], defeated_y[4];",
        "};",
        "",
        '// Worn hats by sprite name; the four staff hats after "spr_gmhelm"',
        "// share its row.",
        "inline constexpr HatStyle kWornHats[] = {",
    ]
    for key, hatox, hatoy, xs, ys in hat_styles("worn_hats"):
        out.append('    {"%s", %d, %d, %s, %s},' % (key, hatox, hatoy, corrections(xs), corrections(ys)))
    out += ["};", "", "// Fused hats by style code.", "inline constexpr HatStyle kFusedHatStyles[] = {"]
    for key, hatox, hatoy, xs, ys in hat_styles("fused_styles"):
        out.append('    {"%s", %d, %d, %s, %s},' % (key, hatox, hatoy, corrections(xs), corrections(ys)))
    out += [
        "};",
        "",
        "// Where the head is in a pose that holds still: `shift` forwards, `lift`",
        "// pixels above the feet (not scaled with the character).",
        "struct PoseHead {",
        "  std::string_view key;",
        "  int8_t shift, lift;",
        "};",
        "",
        "// Seated, by the sit skin's sprite name.",
        "inline constexpr PoseHead kSeatHeads[] = {",
    ]
    for key, shift, lift in seats():
        out.append('    {"%s", %d, %d},' % (key, shift, lift))
    poses = resting_poses()
    out.append("};")
    out.append("")
    for name, label in (
        ("darting", "Darting"),
        ("crouching", "Crouching"),
        ("in the air", "InAir"),
        ("standing still", "Standing"),
    ):
        shift, lift = poses[name]
        out.append('inline constexpr PoseHead k%sHead = {"%s", %d, %d};' % (label, name, shift, lift))
    out += [
        "",
        "// The head's movement on one frame of an animation.",
        "struct FrameOffset {",
        "  int16_t dx, dy;",
        "};",
        "",
        "inline constexpr FrameOffset kAbilityStartFrames[] = {",
    ]
    out += wrapped("{%d, %d}" % f for f in simple_frames("ability_frames"))
    out += ["};", "inline constexpr FrameOffset kWaveFrames[] = {"]
    out += wrapped("{%d, %d}" % f for f in simple_frames("wave_frames"))
    out += ["};", "inline constexpr FrameOffset kWalkingFrames[] = {"]
    out += wrapped("{%d, %d}" % f for f in simple_frames("walking_frames"))
    out += [
        "};",
        "",
        "// An emote frame: its offset, plus the hat's defeated-pose correction of",
        "// frame `defeated` (4 to 7; 0 for none), the hat's tilt in degrees, and",
        "// whether the head shows turned the other way.",
        "struct EmoteFrame {",
        "  int8_t dx, dy;",
        "  int8_t defeated;",
        "  int8_t tilt;",
        "  bool mirrors;",
        "};",
        "",
        "struct EmoteMoves {",
        "  std::string_view emote;",
        "  std::span<const EmoteFrame> frames;",
        "};",
        "",
    ]
    emotes = emote_frames()
    for emote, frames in emotes.items():
        out.append("inline constexpr EmoteFrame %sFrames[] = {" % identifier(emote))
        out += wrapped(
            "{%d, %d, %d, %d, %s}" % (dx, dy, column, tilt, "true" if mirrors else "false")
            for dx, dy, column, tilt, mirrors in frames
        )
        out.append("};")
    out.append("inline constexpr EmoteMoves kEmoteMoves[] = {")
    for emote in emotes:
        out.append('    {"%s", %sFrames},' % (emote, identifier(emote)))
    out += [
        "};",
        "",
        "// A mount's frames: by the body sprite it shows, and for a broom, on any",
        "// other sprite.",
        "struct MountSpriteMoves {",
        "  int32_t sprite;",
        "  std::span<const FrameOffset> frames;",
        "};",
        "",
        "struct MountMoves {",
        "  std::string_view mount;",
        "  std::span<const MountSpriteMoves> sprites;",
        "  bool has_other;",
        "  FrameOffset other;",
        "};",
        "",
    ]
    mounts = mount_frames()
    for key, sprites, _ in mounts:
        for sprite, frames in sprites:
            out.append("inline constexpr FrameOffset %sFrames[] = {" % identifier(sprite))
            out += wrapped("{%d, %d}" % f for f in frames)
            out.append("};")
        out.append("inline constexpr MountSpriteMoves %sSprites[] = {" % identifier(key))
        for sprite, _ in sprites:
            out.append("    {%s, %sFrames}," % (sprite, identifier(sprite)))
        out.append("};")
    out.append("inline constexpr MountMoves kMountMoves[] = {")
    for key, _, other in mounts:
        other_text = "true, {%d, %d}" % other if other else "false, {0, 0}"
        out.append('    {"%s", %sSprites, %s},' % (key, identifier(key), other_text))
    out += [
        "};",
        "",
        "// An attack frame: the head's offset, and whether the head shows turned the",
        '// other way. Every key has one row per frame of its sprite key + "_attack".',
        "struct AttackFrame {",
        "  int16_t dx, dy;",
        "  bool mirrors;",
        "};",
        "",
        "struct AttackMoves {",
        "  std::string_view weapon;",
        "  std::span<const AttackFrame> frames;",
        "};",
        "",
    ]
    attacks = attack_frames()
    written = {}
    for key, frames in attacks:
        name = written.get(tuple(frames))
        if name is None:
            name = written[tuple(frames)] = identifier(key) + "Attack"
            out.append("inline constexpr AttackFrame %s[] = {" % name)
            out += wrapped("{%d, %d, %s}" % (dx, dy, "true" if m else "false") for dx, dy, m in frames)
            out.append("};")
    out.append("inline constexpr AttackMoves kAttackMoves[] = {")
    for key, frames in attacks:
        out.append('    {"%s", %s},' % (key, written[tuple(frames)]))
    out += [
        "};",
        "",
        "// The remote player's drawing differs in two places: the attack rows of",
        "// one weapon sit lower, and one seat does not follow the facing.",
        'inline constexpr std::string_view kRemoteLoweredAttack = "%s";' % REMOTE_OVERRIDES["attack_dy_key"],
        "inline constexpr int kRemoteAttackLowering = %d;" % REMOTE_OVERRIDES["attack_dy_shift"],
        'inline constexpr std::string_view kRemoteUnmirroredSeat = "%s";' % REMOTE_OVERRIDES["unmirrored_seat"],
        "",
        "}  // namespace game",
        "",
    ]
    return "\n".join(out)


def head_entry(entry):
    dx, dy, column, facing = entry
    return "{%d, %d, %d, %s}" % (dx, dy, column, "true" if facing else "false")


def head_entries(written, name, entries):
    """The array of `entries`, named after `name`, unless an earlier key's
    identical entries were written (`written`: entries -> array name)."""
    if tuple(entries) in written:
        return []
    written[tuple(entries)] = identifier(name) + "Head"
    return (
        ["inline constexpr HeadEntry %s[] = {" % written[tuple(entries)]]
        + wrapped(head_entry(e) for e in entries)
        + ["};"]
    )


def write_head_positions(sprite_indexes):
    out = opening(
        [
            "Where a player's head is, for head-borne cosmetics: by the body sprite it",
            "shows, or while it attacks, by the weapon it swings. An entry is (dx, dy)",
            "from the point 62 pixels above the feet, dx forwards along the facing and",
            "dy downwards.",
        ]
    )
    out += [
        "// `defeated` (4 to 7) adds the hat's defeated-pose corrections of that",
        "// frame on both axes; `facing` makes dx the sign of the facing.",
        "struct HeadEntry {",
        "  int16_t dx, dy;",
        "  int8_t defeated;",
        "  bool facing;",
        "};",
        "",
        "// A body sprite's entries by frame, or one entry for every frame.",
        "struct BodyHead {",
        "  int32_t sprite;",
        "  std::span<const HeadEntry> frames;",
        "  bool every_frame;",
        "};",
        "",
        "struct WeaponHead {",
        "  std::string_view weapon;",
        "  std::span<const HeadEntry> frames;",
        "};",
        "",
    ]
    body = head_body()
    written = {}
    for name, index, entries, _ in body:
        if sprite_indexes.get(name) != index:
            raise TableError(
                "%s is sprite %s in the manifest, %d in the table" % (name, sprite_indexes.get(name), index)
            )
        out += head_entries(written, name, entries)
    out.append("inline constexpr BodyHead kBodyHeads[] = {")
    for name, _, entries, every in body:
        out.append("    {%s, %s, %s}," % (name, written[tuple(entries)], "true" if every else "false"))
    out.append("};")
    out.append("")
    weapons = head_weapons()
    for key, entries in weapons:
        out += head_entries(written, key, entries)
    out.append("inline constexpr WeaponHead kWeaponHeads[] = {")
    for key, entries in weapons:
        out.append('    {"%s", %s},' % (key, written[tuple(entries)]))
    out += ["};", "", "}  // namespace game", ""]
    return "\n".join(out)


def main(argv):
    with open(SPRITES, encoding="utf-8") as f:
        sprite_indexes = {s["name"]: s["index"] for s in json.load(f)}
    outputs = {HAT_ANCHOR: write_hat_anchor(), HEAD_POSITIONS: write_head_positions(sprite_indexes)}
    return write_or_check("hattables", ROOT, outputs, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
