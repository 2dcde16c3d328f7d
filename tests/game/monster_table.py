"""The monster table as the server's MONSTER_DEFINITION (19) brings it: one
row of 18 texts per kind, keyed by its sprite name."""
import struct

MONSTER_DEFINITION = 19
FIELDS = ["name", "sprite", "speed", "xp", "damage", "atkspeed", "drops", "gold", "knockx", "knocky", "hp",
          "defence", "knockresist", "flees", "sight", "jump", "type", "jumpwait"]


def row(sprite, **fields):
    """A table row: the kind's fields as texts, the rest "0"."""
    values = {name: "0" for name in FIELDS}
    values.update({"name": sprite, "sprite": sprite})
    values.update({k: str(v) for k, v in fields.items()})
    return [values[name] for name in FIELDS]


def definition(rows):
    out = bytearray(struct.pack("<BH", MONSTER_DEFINITION, len(rows)))
    for r in rows:
        for text in r:
            out.extend(text.encode() + b"\0")
    return bytes(out)
