"""Command line: python3 tools/monstersprites [--check] [MANIFEST]

The monsters' sprites of the asset manifest. A monster kind is the name of
its base sprite, and the monster code composes the names of the kind's
other sprites from it: "<kind>_walk" while it walks, "<kind>_attack" while
it attacks ("<kind>_attack_<weapon>" for the castle guards, which attack
with a weapon the server names), "<kind>_jump" in the air or knocked back,
and "<kind>_mask", its collision mask. A kind missing its walk shows no body
and, with no mask either, falls through the ground.

Every body stands on its feet like the players' (BODY): 40 x 62 with its
origin at the middle of its bottom edge, as the hat tables put the head 62
pixels above the origin. The entries the manifest already holds for the
kinds, their companions and the body poses the code names in full (POSES)
keep their index and frame count and take that shape, unless they hold a
shape of their own (anything but the 32 x 32 placeholder from (0, 0)); an
attack whose shot leaves at a frame it does not reach (FIRING_FRAMES) takes
the kind's attack frames, so that the shot is fired. The
companions the manifest lacks are generated in their own band of places,
PLACES, one entry a line at the end of the manifest, in name order.

Without --check, rewrites the manifest (default game/assets/sprites.json);
with it, reports what is out of step and exits 1.
"""

import json
import os
import sys

PLACES = range(9400, 10000)
PLACEHOLDER = {"width": 32, "height": 32, "origin": [0, 0]}
BODY = {"width": 40, "height": 62, "origin": [20, 62]}

# The kinds the game names: the kinds the monster code and its hat tables
# single out, the mini-bosses of the notices and the monsters of the
# collection book.
# fmt: off
KINDS = (
    "spr_arcticfox", "spr_bagoftreats", "spr_bbp3d", "spr_bbp3e", "spr_beachball", "spr_bleep", "spr_blig",
    "spr_captain", "spr_cs", "spr_curchin", "spr_dcg", "spr_dd", "spr_de", "spr_desperado", "spr_dr", "spr_ecg",
    "spr_elderspirit", "spr_fguard", "spr_fguardghost", "spr_flowa", "spr_forestbird_1", "spr_forestbird_2",
    "spr_forestbirdegg", "spr_fspirit", "spr_inconmush", "spr_mg", "spr_mordwick", "spr_ncg", "spr_ninja",
    "spr_pirate_1", "spr_pirate_2", "spr_pirate_3", "spr_pirate_4", "spr_pirate_5", "spr_pirate_6",
    "spr_pirateghost", "spr_rareforestbirdegg", "spr_rcg", "spr_rizard", "spr_scg", "spr_ship", "spr_shipcannon",
    "spr_skiddishpumpkin", "spr_soccerball", "spr_spiritminion", "spr_spoiledegg", "spr_tcg", "spr_tidalwave",
    "spr_truffle", "spr_v_ah", "spr_vcg", "spr_wg",
)
# fmt: on

# Body poses the monster code names in full: the flower's enraging and
# enraged idle, the captain's standing poses behind its shield.
POSES = ("spr_flowa_enrage", "spr_flowa_enrage_idle", "spr_bb_shield", "spr_bb_opposite")

# Kinds that show their base sprite while they move.
WALK_AS_THEMSELVES = {
    "spr_forestbirdegg",
    "spr_forestbird_1",
    "spr_forestbird_2",
    "spr_rareforestbirdegg",
    "spr_spoiledegg",
}

# The castle guards and the weapons their attacks name (the hat tables'
# weapons); each attack has as many frames as the players' attack with it.
CASTLE_GUARDS = {"spr_scg", "spr_dcg", "spr_ncg", "spr_ecg", "spr_rcg"}
# fmt: off
CASTLE_WEAPONS = {"classicsword": "classicsword", "a_classicsword": "classicsword", "recurvebow": "recurvebow",
                  "rapier": "rapier", "cannon": "cannon", "guardsreach": "guardsreach"}
# fmt: on

# Frames of a kind's walk (the hat tables' walk) and, by kind, of its
# attack where its hat table gives them; other attacks have the bleep's six.
WALK_FRAMES = 6
# fmt: off
ATTACK_FRAMES = {"spr_dd": 6, "spr_de": 6, "spr_dr": 7, "spr_desperado": 7, "spr_mg": 17, "spr_wg": 17,
                 "spr_mordwick": 17, "spr_captain": 12, "spr_pirate_1": 6, "spr_pirate_2": 6, "spr_pirate_3": 6,
                 "spr_pirate_4": 6, "spr_pirate_5": 6, "spr_pirate_6": 6}
# fmt: on
DEFAULT_ATTACK_FRAMES = 6
# The attacks that let their shot go at a frame of their own (the ship
# cannon's ball at 2, the captain's at 10). One held with no more frames
# than that never reaches it: it takes the kind's attack frames.
FIRING_FRAMES = {"spr_shipcannon_attack": 2, "spr_captain_attack": 10}


class SpriteError(Exception):
    pass


def companions(kind, by_name):
    """The sprites the monster code composes from a kind: name -> frames."""
    out = {}
    if kind not in WALK_AS_THEMSELVES:
        out[kind + "_walk"] = WALK_FRAMES
    if kind in CASTLE_GUARDS:
        for weapon, like in CASTLE_WEAPONS.items():
            players = by_name.get("spr_%s_attack" % like)
            if players is None:
                raise SpriteError(
                    "the castle attack with %s is shaped as spr_%s_attack, which the manifest lacks" % (weapon, like)
                )
            out["%s_attack_%s" % (kind, weapon)] = players.get("frame_count", 1)
    else:
        out[kind + "_attack"] = ATTACK_FRAMES.get(kind, DEFAULT_ATTACK_FRAMES)
    out[kind + "_jump"] = 1
    out[kind + "_mask"] = 1
    return out


def reaching_its_shot(entry):
    """The entry, with the frames its shot needs where it lacks them."""
    frame = FIRING_FRAMES.get(entry["name"])
    if frame is None or entry.get("frame_count", 1) > frame:
        return entry
    kind = entry["name"][: -len("_attack")]
    return dict(entry, frame_count=ATTACK_FRAMES.get(kind, DEFAULT_ATTACK_FRAMES))


def is_placeholder(entry):
    return all(entry.get(key, PLACEHOLDER[key]) == value for key, value in PLACEHOLDER.items())


def planned(entries):
    """The manifest's entries as they should be, in their order, with the
    generated band at the end."""
    outside = [e for e in entries if e.get("index") not in PLACES]
    by_name = {e["name"]: e for e in outside}
    bodies = set(KINDS) | set(POSES)
    wanted = {}
    for kind in KINDS:
        if kind not in by_name:
            raise SpriteError("the monster kind %s has no sprite in the manifest" % kind)
        for name, frames in companions(kind, by_name).items():
            bodies.add(name)
            if name not in by_name:
                wanted[name] = frames
    kept = [reaching_its_shot(dict(e, **BODY) if e["name"] in bodies and is_placeholder(e) else e) for e in outside]
    taken = {e["index"] for e in outside}
    free = [i for i in PLACES if i not in taken]
    if len(wanted) > len(free):
        raise SpriteError("%d monster sprites do not fit in places %d to %d" % (len(wanted), PLACES[0], PLACES[-1]))
    band = [
        dict({"index": index, "name": name}, **BODY, frame_count=wanted[name])
        for name, index in zip(sorted(wanted), free)
    ]
    return kept + band


def entry_lines(text):
    lines = text.split("\n")
    if lines[0] != "[" or "]" not in lines:
        raise SpriteError("the sprite manifest is not a list of one entry a line")
    return [line.strip().rstrip(",") for line in lines[1 : lines.index("]")] if line.strip()]


def rewritten(text):
    """The manifest's text with the monsters' entries in step: an entry
    that does not change keeps its line as it stood."""
    lines = entry_lines(text)
    entries = [json.loads(line) for line in lines]
    original = {json.dumps(e, sort_keys=True): line for e, line in zip(entries, lines)}
    out = [original.get(json.dumps(e, sort_keys=True)) or json.dumps(e) for e in planned(entries)]
    return "[\n" + ",\n".join("  " + line for line in out) + "\n]\n"


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    if any(a.startswith("-") for a in rest) or len(rest) > 1:
        print("usage: monstersprites [--check] [MANIFEST]", file=sys.stderr)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = rest[0] if rest else os.path.join(root, "game", "assets", "sprites.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        new = rewritten(text)
    except SpriteError as e:
        print("monstersprites: %s" % e, file=sys.stderr)
        return 1
    if check:
        if new != text:
            print(
                "monstersprites: the monsters' sprites are not the generated ones (run python3 tools/monstersprites)",
                file=sys.stderr,
            )
            return 1
        return 0
    if new != text:
        with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
            f.write(new)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
