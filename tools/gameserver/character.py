"""A character as the server keeps it, and the texts the client reads it
from: the character record, the inventory tabs, the hotbar, abilities,
combo bar, skins and potions. Kept as plain JSON values in the account store.

The texts use the client's separators: a list puts ";" after every entry,
an entry's fields are joined by ":", the record's fields by ">". A text the
server builds never holds a separator inside a field: names and keys are
checked where they come in.
"""
# The inventory tabs, in the order of SAVE_STATE's and SESSION_START's lists.
TABS = ("equipment", "consumables", "cosmetics", "storage")
# The tab of an item class of the item document.
TAB_OF_CLASS = {"1": "equipment", "2": "consumables", "3": "cosmetics"}
# fmt: off
SKINS = ("sit", "mount", "weapon", "hat", "trail", "air", "hit", "gui", "balloon", "platform", "weaponeffect",
         "finisher")
# fmt: on
# The potion dial's slots and the fields of the potion state text.
POTION_FIELDS = ("health", "stamina", "strength", "impatience", "launch", "speed")
ABILITY_COUNT = 22  # six abilities, fifteen hybrids, the big hit
HYBRIDS = range(6, 21)
# A new character's abilities (the six singles, the hybrids' sides, the big
# hit), unless the rules start it with others.
NO_ABILITIES = ["0"] * 6 + ["0:0"] * len(HYBRIDS) + ["0"]
HOTBAR_SLOTS = 10
SEPARATORS = ":;>\0"


def clean(text, most=40):
    """A text from a client made safe for the server's own texts: no
    separator, no zero byte, no line break, at most `most` characters."""
    return "".join(c for c in str(text) if c not in SEPARATORS and c >= " ")[:most]


def new_character(name, rules, next_unique):
    start = rules["new_character"]
    # fmt: off
    c = {
        "name": name, "status": 0, "level": start["level"], "xp": 0, "credits": start["credits"],
        "gold": start["gold"], "weapon": start["weapon"], "hat": start["hat"], "room": start["room"],
        "x": start["spawn"][0], "y": start["spawn"][1], "spawn_flag": start["spawn_flag"],
        "slots": start["inventory_slots"], "tabs": {tab: [] for tab in TABS}, "hotbar": [],
        "abilities": list(start.get("abilities", NO_ABILITIES)),
        "stats": dict(start["stats"]), "potions": dict(start["potions"]), "active_potion": 1,
        "combo_bar": list(start["combo_bar"]), "combo_keys": start["combo_keys"], "settings": start["settings"],
        "skins": {skin: "no_skin" for skin in SKINS}, "circle": "", "emotes": "", "title": "",
    }
    # fmt: on
    # An equipment entry is a key, or [key, count]: a stack of an item that
    # does not stack, as characters of long standing hold.
    for entry in start["equipment"]:
        key, count = (entry, 1) if isinstance(entry, str) else entry
        add_item(c, "equipment", key, count, next_unique())
    for key, count in start["consumables"]:
        if count > 0:
            add_item(c, "consumables", key, count, next_unique())
    return c


def upgrade(c):
    """A character stored by an older server gets what it lacks (in place)."""
    c.setdefault("tabs", {}).update({tab: c["tabs"].get(tab, []) for tab in TABS})
    c.setdefault("skins", {skin: "no_skin" for skin in SKINS})
    return c


# ---------------------------------------------------------------------------
# Inventory


def free_slot(c, tab):
    used = {e["slot"] for e in c["tabs"][tab]}
    for slot in range(1, c["slots"] + 1):
        if slot not in used:
            return slot
    return None


def add_item(c, tab, key, count, unique):
    """Adds to the stack of the key in a tab where the item stacks, else to
    the first free slot; the entry, or None when the tab is full."""
    slot = free_slot(c, tab)
    if slot is None:
        return None
    entry = {"key": key, "count": count, "slot": slot, "unique": unique, "locked": 0}
    c["tabs"][tab].append(entry)
    return entry


def find_entry(c, tab, key=None, unique=None, slot=None):
    for e in c["tabs"][tab]:
        if (
            (key is None or e["key"] == key)
            and (unique is None or e["unique"] == unique)
            and (slot is None or e["slot"] == slot)
        ):
            return e
    return None


def take_one(c, tab, entry):
    if entry["count"] > 1:
        entry["count"] -= 1
    else:
        c["tabs"][tab].remove(entry)


def holds(c, key):
    return any(e["key"] == key for tab in TABS for e in c["tabs"][tab])


def find_held(c, key=None, unique=None, tabs=TABS):
    """(tab, entry) of the first entry that matches, else (None, None)."""
    for tab in tabs:
        entry = find_entry(c, tab, key=key, unique=unique)
        if entry is not None:
            return tab, entry
    return None, None


def count_held(c, key, tabs=TABS):
    return sum(e["count"] for tab in tabs for e in c["tabs"][tab] if e["key"] == key)


def take(c, key, count=1, tabs=TABS):
    """Takes `count` units of the item from the tabs, first entries first;
    False (and nothing taken) when they hold fewer."""
    if count_held(c, key, tabs) < count:
        return False
    for tab in tabs:
        for e in sorted([e for e in c["tabs"][tab] if e["key"] == key], key=lambda e: e["slot"]):
            units = min(count, e["count"])
            e["count"] -= units
            count -= units
            if e["count"] == 0:
                c["tabs"][tab] = [other for other in c["tabs"][tab] if other is not e]
            if count == 0:
                return True
    return True


# ---------------------------------------------------------------------------
# The texts of the login


def tab_text(c, tab):
    with_lock = tab == "equipment"
    out = []
    for e in sorted(c["tabs"][tab], key=lambda e: e["slot"]):
        fields = [e["key"], str(e["count"]), str(e["slot"]), e["unique"]] + ([str(e["locked"])] if with_lock else [])
        out.append(":".join(fields) + ";")
    return "".join(out)


def hotbar_text(c):
    return "".join(
        "%s:%d:%d;" % (e["key"], e["count"], e["slot"]) for e in sorted(c["hotbar"], key=lambda e: e["slot"])
    )


def abilities_text(c):
    return "".join(a + ";" for a in c["abilities"])


def potions_text(c):
    p = c["potions"]
    return ":".join([str(c["active_potion"])] + [str(p.get(f, 0)) for f in POTION_FIELDS])


def skins_text(c):
    return ":".join(c["skins"].get(skin, "no_skin") for skin in SKINS)


def circle_field(c, circles):
    circle = circles.get(c["circle"]) if c["circle"] else None
    if circle is None:
        return "--"
    return "%s:%d:%d" % (c["circle"], circle["members"].get(c["name"], 1), circle["funds"])


def record(c, circles):
    """The character record: fields joined by ">"."""
    fields = [""] * 17
    fields[0] = str(c["status"])
    fields[1] = str(c["level"])
    fields[2] = "%s-%d-%d" % (c["room"], c["x"], c["y"])
    fields[3] = str(c["xp"])
    fields[4] = c["weapon"]
    fields[5] = c["hat"]
    fields[6] = str(c["gold"])
    fields[7] = str(c["slots"])
    fields[8] = str(c["credits"])
    fields[9] = c["name"]
    fields[11] = c["settings"]
    fields[13] = circle_field(c, circles)
    fields[16] = str(c.get("replay", 0))
    return ">".join(fields)


# ---------------------------------------------------------------------------
# The client's saves


def parse_list(text, with_lock):
    """Entries of a tab list ("key:count:slot:unique[:locked];"); malformed
    entries are left out."""
    out = []
    for entry in text.split(";")[:-1]:
        f = entry.split(":")
        if len(f) < (5 if with_lock else 4):
            continue
        try:
            # fmt: off
            out.append({"key": f[0], "count": int(float(f[1])), "slot": int(float(f[2])), "unique": f[3],
                        "locked": int(float(f[4])) if with_lock else 0})
            # fmt: on
        except ValueError:
            continue
    return out


def reconcile(c, saved, items, whole=True):
    """Takes a save's arrangement of the tabs it names (tab -> entries of
    `parse_list`). A save may move the units of an item between slots and
    between the tabs its class may lie in, split and join its stacks, and,
    when it names every tab (`whole`), use up units of what the client uses
    up on its own; it never makes units, and it never names a unique id the
    server did not give for that item. An item whose entries break a rule, or claim a slot another item
    took, stays as the server holds it (moved to a free slot when its own
    is taken). The number of items refused is returned."""
    tabs = [t for t in TABS if t in saved]
    ours = {}
    for tab in tabs:
        for e in c["tabs"][tab]:
            ours.setdefault(e["key"], []).append((tab, e))
    theirs = {}
    for tab in tabs:
        for e in saved[tab]:
            theirs.setdefault(e["key"], []).append((tab, e))
    taken = {tab: set() for tab in tabs}
    accepted, refused = {}, 0
    # Where two items claim one slot, the one the save names first has it.
    for key in list(theirs) + [k for k in ours if k not in theirs]:
        mine, claimed = ours.get(key, []), theirs.get(key, [])
        if key in theirs and not _fits(c, key, mine, claimed, items, taken):
            refused += 1
            continue
        have, given = sum(e["count"] for _, e in mine), sum(e["count"] for _, e in claimed)
        if given == have or (whole and given < have and items.get(key, "type") in USED_UP_ON_CLIENT):
            accepted[key] = claimed
            for tab, e in claimed:
                taken[tab].add(e["slot"])
        elif key in theirs:
            refused += 1
    for tab in tabs:
        kept = [e for e in c["tabs"][tab] if e["key"] not in accepted]
        # fmt: off
        placed = [{"key": e["key"], "count": e["count"], "slot": e["slot"], "unique": e["unique"],
                   "locked": 1 if e["locked"] and tab == "equipment" else 0}
                  for key, entries in accepted.items() for t, e in entries if t == tab]
        # fmt: on
        for e in kept:
            if e["slot"] in taken[tab]:
                free = next((n for n in range(1, c["slots"] + 1) if n not in taken[tab]), None)
                e["slot"] = free if free is not None else e["slot"]
            taken[tab].add(e["slot"])
        c["tabs"][tab] = sorted(kept + placed, key=lambda e: e["slot"])
    return refused


# Item types the client uses up without a word to the server (a storage
# key, the plain consumables): a save may hold fewer of them.
USED_UP_ON_CLIENT = ("Consumable", "GM Consumable", "Cosmetic")
# The tabs an item class may lie in.
TABS_OF_CLASS = {"1": ("equipment", "storage"), "2": ("consumables", "storage"), "3": ("cosmetics",)}


def _fits(c, key, mine, claimed, items, taken):
    """The save's entries of one item name only its own unique ids, once
    each, in tabs and free slots its class may take, whole units for an
    item that does not stack."""
    uniques = {e["unique"] for _, e in mine}
    allowed = TABS_OF_CLASS.get(items.item_class(key), ())
    seen_uniques, seen_slots = set(), set()
    for tab, e in claimed:
        if (
            e["unique"] not in uniques
            or e["unique"] in seen_uniques
            or tab not in allowed
            or not 1 <= e["slot"] <= c["slots"]
            or e["slot"] in taken[tab]
            or (tab, e["slot"]) in seen_slots
            or e["count"] < 1
            or (e["count"] != 1 and not items.stacks(key))
        ):
            return False
        seen_uniques.add(e["unique"])
        seen_slots.add((tab, e["slot"]))
    return True


def apply_hotbar(c, text, items):
    """The hotbar holds abilities and items the player has; a save places
    them (at most one entry a slot)."""
    bar = []
    used = set()
    for entry in text.split(";")[:-1]:
        f = entry.split(":")
        if len(f) < 3:
            continue
        try:
            slot = int(float(f[2]))
        except ValueError:
            continue
        if not 1 <= slot <= HOTBAR_SLOTS or slot in used or f[0] not in items:
            continue
        used.add(slot)
        bar.append({"key": f[0], "count": 1, "slot": slot})
    c["hotbar"] = bar


def apply_settings(c, text):
    """The interface settings text, kept when it has its six fields."""
    f = text.split(":")
    if len(f) == 6 and all(clean(v, 200) == v for v in f):
        c["settings"] = text


def apply_combo(c, bar_text, keys_text, items):
    moves = bar_text.split(":")
    if len(moves) == 5 and all(m in items or m == "open" for m in moves):
        c["combo_bar"] = moves
    keys = keys_text.split(":")
    if len(keys) == 8 and all(clean(k, 20) == k for k in keys):
        c["combo_keys"] = keys_text
