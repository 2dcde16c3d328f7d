"""The item sprites of the asset manifest: every item key of the item
document names a sprite the game draws (in the inventory, the storage,
the shops, on the ground), and a dropped item takes its collision mask from
it, so a key without a sprite is an item that cannot be seen and falls
through the ground.

Keys that the manifest already holds keep their entries, whoever wrote
them. Every other key gets an item-sized placeholder: 40 x 40 with
its origin at the centre, as the item slots draw items about the middle of
their 40 x 40 cells. These entries are generated and live in their own band
of sprite indexes, PLACES, at the end of game/assets/sprites.json: a key
keeps its place as long as it is an item, a new key takes the first free
place, and a key that left the document (or whose sprite the manifest now
holds elsewhere) gives its place up.

The game also composes sprite names from some keys, and those get
placeholders too where the manifest has none, shaped as the game's own
example of each (VARIANTS): a plain weapon's attack animation
("<key>_attack", a weapon's base being its key), and a mount's riding
poses ("spr_mount_<stem>_run", "_idle", "_jump", the stem being the key's
third "_"-field).

A projectile weapon lets its shot go at one frame of its attack (the
player's missile table, MISSILES, read from the game's code: the first kind
whose letter the item's "extras" holds once, after one "p"). An attack with
no more frames than that never reaches it, so the weapon would never fire:
such an attack, generated or stated, gets the frames up to its shot's.
"""

import json
import os
import re

PLACES = range(7400, 9400)
MISSILES = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "players", "obj_player", "weapon_shots.cpp"
)
ITEM_SIZE = (40, 40)
ITEM_ORIGIN = (20, 20)


class SpriteError(Exception):
    pass


# (item type, does the key compose it, the composed names, the manifest's
# sprite each is shaped as).
VARIANTS = (
    ("Weapon", lambda key: key.count("_") == 1, lambda key: [key + "_attack"], lambda name: "spr_punch_attack"),
    (
        "Mount",
        lambda key: len(key.split("_")) >= 3,
        lambda key: ["spr_mount_%s_%s" % (key.split("_")[2], pose) for pose in ("run", "idle", "jump")],
        lambda name: "spr_mount_bligrider_" + name.rsplit("_", 1)[1],
    ),
)


def items_of(document_text):
    """The (key, type, extras) of every item of the document, in its order."""
    return [(item["sprite"], item["type"], item["extras"]) for item in json.loads(document_text).values()]


def item_keys(document_text):
    """The item keys of the document, each once, in the document's order."""
    return list(dict.fromkeys(key for key, _, _ in items_of(document_text)))


def missile_frames(path=MISSILES):
    """The player's missiles as (letter, the attack frame that fires), in
    the order the game tries them, from its table kMissiles."""
    with open(path, encoding="utf-8") as f:
        table = re.search(r"kMissiles\[\] = \{(.*?)\n\};", f.read(), re.S)
    rows = re.findall(r'\{"([^"]+)", "\w+", (\d+),', table.group(1)) if table else []
    if not rows:
        raise SpriteError("no missile table in " + path)
    return [(letter, int(frame)) for letter, frame in rows]


def attack_of(key):
    """The attack sprite a weapon swings: its base's ("spr_" and the key's
    second field), but a candy cane swings its own."""
    return key + "_attack" if "candy" in key else "spr_%s_attack" % key.split("_")[1]


def shot_frames(items, missiles):
    """The attacks that let a shot go, by name: the fewest frames that reach it."""
    out = {}
    for key, kind, extras in items:
        if kind != "Weapon" or extras.count("p") != 1 or key.count("_") < 1:
            continue
        frame = next((frame for letter, frame in missiles if extras.count(letter) == 1), None)
        if frame is not None:
            out[attack_of(key)] = max(out.get(attack_of(key), 0), frame + 1)
    return out


def reaching_its_shot(entry, frames):
    """The entry, with at least `frames` frames."""
    return dict(entry, frame_count=frames) if entry.get("frame_count", 1) < frames else entry


def shape(entry):
    return {
        "width": entry.get("width", 32),
        "height": entry.get("height", 32),
        "origin": list(entry.get("origin", [0, 0])),
        "frame_count": entry.get("frame_count", 1),
    }


ITEM_SHAPE = {"width": ITEM_SIZE[0], "height": ITEM_SIZE[1], "origin": list(ITEM_ORIGIN), "frame_count": 1}


def wanted(items, entries, missiles):
    """Every sprite the items need, by name: its shape."""
    by_name = {e["name"]: e for e in entries}
    shots = shot_frames(items, missiles)
    out = {key: ITEM_SHAPE for key, _, _ in items}
    for key, kind, _ in items:
        for of_kind, composes, names, example in VARIANTS:
            if kind != of_kind or not composes(key):
                continue
            for name in names(key):
                if example(name) not in by_name:
                    raise SpriteError("%s is shaped as %s, which the manifest lacks" % (name, example(name)))
                out.setdefault(name, reaching_its_shot(shape(by_name[example(name)]), shots.get(name, 0)))
    return out


def placeholder(name, index, form):
    return dict({"index": index, "name": name}, **form)


def generated(entries):
    return [e for e in entries if e.get("index") in PLACES]


def planned(items, entries, missiles):
    """The band's entries for the items: those kept at their places, then
    the new sprites at the first free places, in name order."""
    stated = {e["name"] for e in entries if e.get("index") not in PLACES}
    needed = {name: form for name, form in wanted(items, entries, missiles).items() if name not in stated}
    kept = [
        e
        for e in generated(entries)
        if e["name"] in needed and e == placeholder(e["name"], e["index"], needed[e["name"]])
    ]
    taken = {e["index"] for e in kept} | {e.get("index") for e in entries if e.get("index") not in PLACES}
    new = sorted(set(needed) - {e["name"] for e in kept})
    free = [i for i in PLACES if i not in taken]
    if len(new) > len(free):
        raise SpriteError("%d item sprites do not fit in places %d to %d" % (len(new), PLACES[0], PLACES[-1]))
    return sorted(
        kept + [placeholder(name, index, needed[name]) for name, index in zip(new, free)], key=lambda e: e["index"]
    )


def stated_short(items, entries, missiles):
    """The entries outside the band, each with the frames its shot needs,
    where it lacks them."""
    shots = shot_frames(items, missiles)
    stated = [e for e in entries if e.get("index") not in PLACES]
    return [
        reaching_its_shot(e, shots[e["name"]])
        for e in stated
        if e["name"] in shots and reaching_its_shot(e, shots[e["name"]]) != e
    ]


def faults(items, entries, missiles=None):
    """What keeps the manifest out of step with the document."""
    missiles = missile_frames() if missiles is None else missiles
    names = {e["name"] for e in entries}
    missing = [name for name in wanted(items, entries, missiles) if name not in names]
    out = []
    if missing:
        shown = ", ".join(missing[:8]) + (" ..." if len(missing) > 8 else "")
        out.append("%d item sprites are missing: %s" % (len(missing), shown))
    for e in stated_short(items, entries, missiles):
        out.append(
            "%s ends before its shot, which needs %d frames (run python3 tools/itemdocument --sprites)"
            % (e["name"], e["frame_count"])
        )
    if planned(items, entries, missiles) != sorted(generated(entries), key=lambda e: e["index"]):
        out.append(
            "item sprites in places %d to %d are not the generated ones (run python3 tools/itemdocument "
            "--sprites)" % (PLACES[0], PLACES[-1])
        )
    return out


def entry_lines(text):
    """The manifest's entries, one a line as the manifest keeps them."""
    lines = text.split("\n")
    if lines[0] != "[" or "]" not in lines:
        raise SpriteError("the sprite manifest is not a list of one entry a line")
    return [line for line in lines[1 : lines.index("]")] if line.strip()]


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_manifest(path, items, missiles=None):
    """Rewrites the band's lines of the manifest and the attacks too short
    for their shots; every other line stays as it was, in its place (the
    band's entries between those below its places and those above)."""
    missiles = missile_frames() if missiles is None else missiles
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = entry_lines(text)
    entries = [json.loads(line.strip().rstrip(",")) for line in lines]
    lengthened = {e["name"]: json.dumps(e) for e in stated_short(items, entries, missiles)}
    kept = [
        (e.get("index", 0), lengthened.get(e["name"], line.strip().rstrip(",")))
        for line, e in zip(lines, entries)
        if e.get("index") not in PLACES
    ]
    band = [json.dumps(e) for e in planned(items, entries, missiles)]
    # The band keeps its place among the entries: after those below it.
    below = [line for index, line in kept if index < PLACES[0]]
    above = [line for index, line in kept if index >= PLACES[0]]
    body = ",\n".join("  " + line for line in below + band + above)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("[\n" + body + "\n]\n")
