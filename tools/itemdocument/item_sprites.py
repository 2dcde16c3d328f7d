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
"""

import json

PLACES = range(7400, 9400)
ITEM_SIZE = (40, 40)
ITEM_ORIGIN = (20, 20)


class SpriteError(Exception):
    pass


# (item type, does the key compose it, the composed names, the manifest's
# sprite each is shaped as).
VARIANTS = (
    ("Weapon", lambda key: key.count("_") == 1, lambda key: [key + "_attack"], lambda name: "spr_punch_attack"),
    ("Mount", lambda key: len(key.split("_")) >= 3,
     lambda key: ["spr_mount_%s_%s" % (key.split("_")[2], pose) for pose in ("run", "idle", "jump")],
     lambda name: "spr_mount_bligrider_" + name.rsplit("_", 1)[1]),
)


def items_of(document_text):
    """The (key, type) of every item of the document, in its order."""
    return [(item["sprite"], item["type"]) for item in json.loads(document_text).values()]


def item_keys(document_text):
    """The item keys of the document, each once, in the document's order."""
    return list(dict.fromkeys(key for key, _ in items_of(document_text)))


def shape(entry):
    return {"width": entry.get("width", 32), "height": entry.get("height", 32),
            "origin": list(entry.get("origin", [0, 0])), "frame_count": entry.get("frame_count", 1)}


ITEM_SHAPE = {"width": ITEM_SIZE[0], "height": ITEM_SIZE[1], "origin": list(ITEM_ORIGIN), "frame_count": 1}


def wanted(items, entries):
    """Every sprite the items need, by name: its shape."""
    by_name = {e["name"]: e for e in entries}
    out = {key: ITEM_SHAPE for key, _ in items}
    for key, kind in items:
        for of_kind, composes, names, example in VARIANTS:
            if kind != of_kind or not composes(key):
                continue
            for name in names(key):
                if example(name) not in by_name:
                    raise SpriteError("%s is shaped as %s, which the manifest lacks" % (name, example(name)))
                out.setdefault(name, shape(by_name[example(name)]))
    return out


def placeholder(name, index, form):
    return dict({"index": index, "name": name}, **form)


def generated(entries):
    return [e for e in entries if e.get("index") in PLACES]


def planned(items, entries):
    """The band's entries for the items: those kept at their places, then
    the new sprites at the first free places, in name order."""
    stated = {e["name"] for e in entries if e.get("index") not in PLACES}
    needed = {name: form for name, form in wanted(items, entries).items() if name not in stated}
    kept = [e for e in generated(entries)
            if e["name"] in needed and e == placeholder(e["name"], e["index"], needed[e["name"]])]
    taken = {e["index"] for e in kept} | {e.get("index") for e in entries if e.get("index") not in PLACES}
    new = sorted(set(needed) - {e["name"] for e in kept})
    free = [i for i in PLACES if i not in taken]
    if len(new) > len(free):
        raise SpriteError("%d item sprites do not fit in places %d to %d" % (len(new), PLACES[0], PLACES[-1]))
    return sorted(kept + [placeholder(name, index, needed[name]) for name, index in zip(new, free)],
                  key=lambda e: e["index"])


def faults(items, entries):
    """What keeps the manifest out of step with the document."""
    names = {e["name"] for e in entries}
    missing = [name for name in wanted(items, entries) if name not in names]
    out = []
    if missing:
        shown = ", ".join(missing[:8]) + (" ..." if len(missing) > 8 else "")
        out.append("%d item sprites are missing: %s" % (len(missing), shown))
    if planned(items, entries) != sorted(generated(entries), key=lambda e: e["index"]):
        out.append("item sprites in places %d to %d are not the generated ones (run python3 tools/itemdocument "
                   "--sprites)" % (PLACES[0], PLACES[-1]))
    return out


def entry_lines(text):
    """The manifest's entries, one a line as the manifest keeps them."""
    lines = text.split("\n")
    if lines[0] != "[" or "]" not in lines:
        raise SpriteError("the sprite manifest is not a list of one entry a line")
    return [line for line in lines[1:lines.index("]")] if line.strip()]


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_manifest(path, items):
    """Rewrites the band's lines of the manifest; every other line stays
    as it was, in its place."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = entry_lines(text)
    entries = [json.loads(line.strip().rstrip(",")) for line in lines]
    kept = [line.strip().rstrip(",") for line, e in zip(lines, entries) if e.get("index") not in PLACES]
    band = [json.dumps(e) for e in planned(items, entries)]
    body = ",\n".join("  " + line for line in kept + band)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("[\n" + body + "\n]\n")
