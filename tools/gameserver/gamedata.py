"""The game's reference data as the server uses it, read from the game's own
files (`sources`): the item document, the world room's ground, spawn flags
and shop keepers, and the monster kinds the game draws."""
import ast
import json
import re

from . import sources

# The item table's 35 columns as ITEM_DEFINITION sends them: 31 texts, then
# (after the traits the client works out itself) the four weapon ranks.
# fmt: off
ITEM_COLUMNS = ["name", "sprite", "desc", "rarity", "type", "agi", "int", "str", "vit", "def", "trades", "sells",
                "atk1power", "atk1energy", "addedpower", "addedhealth", "addedenergy", "addeddefence", "addedspeed",
                "atk1cooldown", "addedjump", "addedgravity", "knockbackx", "knockbacky", "targets", "hitimage",
                "extras", "attackspeed", "stacks", "grade", "class", "power_rank", "energy_rank", "cd_rank",
                "aspeed_rank"]
# fmt: on


class Items:
    """The item document, keyed by item key (its sprite name), with the
    records the server's rules add; `text` is the document as the server
    sends it."""

    def __init__(self, document_text, extra=None, plain=None):
        document = json.loads(document_text)
        self.by_key = {}
        # Where the document holds a key twice, the client's lookup takes the
        # last record: so does the server's.
        for record in document.values():
            self.by_key[record.get("sprite", "")] = record
        self.added = False
        for key, fields in (extra or {}).items():
            if key in self.by_key:
                continue
            # The document's records are numbered from "0" on, without gaps.
            record = dict(plain or {}, sprite=key, **fields)
            document[str(len(document))] = record
            self.by_key[key] = record
            self.added = True
        self.document = document
        self.text = json.dumps(document, separators=(",", ":")) if self.added else document_text

    def __contains__(self, key):
        return key in self.by_key

    def get(self, key, field, default=""):
        return self.by_key.get(key, {}).get(field, default)

    def number(self, key, field, default=0.0):
        try:
            return float(self.get(key, field, default))
        except ValueError:
            return default

    def item_class(self, key):
        return self.get(key, "class")

    def rows(self):
        """Every record of the document as sent, in row order, as a row of
        ITEM_DEFINITION (a record has no ranks: they go empty)."""
        return [
            [str(self.document[str(n)].get(column, "")) for column in ITEM_COLUMNS] for n in range(len(self.document))
        ]

    def keys_of_type(self, item_type):
        return sorted(k for k, r in self.by_key.items() if r.get("type") == item_type)

    def stacks(self, key):
        return self.get(key, "stacks") == "1"

    def kind(self, key):
        """The second word of a key ("lootbox" of "spr_lootbox_weak_1")."""
        words = key.split("_")
        return words[1] if len(words) > 1 else ""

    def key_named(self, name, candidates):
        """The first of `candidates` (keys) whose item bears the name."""
        return next((k for k in candidates if self.get(k, "name") == name), None)


class World:
    """The world room: its ground blocks (x from, x to, the top's y), its spawn
    flags by number and its shop keepers by name."""

    def __init__(self, map_text, sprites, rooms, room_code):
        sizes = {s["name"]: (s["width"], s["height"]) for s in sprites}
        self.ground = []
        for obj, x, y, sprite, xscale, _yscale in re.findall(
            r"\{(obj_step_on), (-?\d+), (-?\d+), (spr_\w+), (-?[\d.]+), (-?[\d.]+), \d+\}", map_text
        ):
            width = sizes.get(sprite, (32, 32))[0] * float(xscale)
            self.ground.append((int(x), int(int(x) + width), int(y)))
        world = next(r for r in rooms if r["name"] == "rm_world")
        names = dict(re.findall(r'GAME_INSTANCE_CODE\(rm_world, (\d+)\) \{\s*me\[name\] = "?([^";]+)"?;', room_code))
        self.flags = {}
        self.shops = {}
        for instance in world["instances"]:
            unit = instance.get("creation_code_unit", "")
            number = unit.rsplit("_", 2)[-2] if unit.startswith("qel_RoomCC_rm_world_") else None
            name = names.get(number)
            if name is None:
                continue
            if instance["object"] == "obj_flag":
                self.flags[int(name)] = (instance["x"], instance["y"])
            elif instance["object"] == "obj_shop":
                self.shops[name] = (instance["x"], instance["y"])

    def ground_near(self, x_from, x_to, least_width):
        """Blocks whose top lies between the two x and is at least that wide."""
        return [g for g in self.ground if g[1] - g[0] >= least_width and g[0] < x_to and g[1] > x_from]


def monster_kinds():
    """The kinds the game draws (tools/monstersprites' KINDS)."""
    text = sources.read_text(sources.MONSTER_KINDS)
    start = text.index("KINDS = (")
    return ast.literal_eval(text[start + len("KINDS = ") : text.index(")", start) + 1])


def client_version():
    return re.search(r'kClientVersion\[\] = "([^"]+)"', sources.read_text(sources.CLIENT_VERSION)).group(1)


def load_items(rules=None):
    added = (rules or {}).get("items", {})
    return Items(sources.read_text(sources.ITEMS), added.get("extra"), added.get("plain"))


def sprite_frames():
    """Each sprite's frame count, by name."""
    with open(sources.SPRITES, encoding="utf-8") as f:
        return {s["name"]: s.get("frame_count", 1) for s in json.load(f)}


def load_world():
    with open(sources.SPRITES, encoding="utf-8") as f:
        sprites = json.load(f)
    with open(sources.ROOMS, encoding="utf-8") as f:
        rooms = json.load(f)
    return World(sources.read_text(sources.WORLD_MAP), sprites, rooms, sources.read_text(sources.WORLD_ROOM_CODE))
