"""What the player does with its items: equipping hats and weapons, the
combo bar, potions."""
import logging

from . import character, drops, progress

log = logging.getLogger("gameserver")

# A worn cosmetic's type: the character's skin it is kept as, and the
# message that shows it to the room (a GUI skin, and a finisher, the others
# do not see).
# fmt: off
COSMETICS = {"Sit": ("sit", "SIT_STATE"), "Mount": ("mount", "MOUNT_STATE"),
             "Weapon Skin": ("weapon", "WEAPONSKIN_STATE"), "Hat Skin": ("hat", "HATSKIN_STATE"),
             "Hit Skin": ("hit", "HITSKIN_STATE"), "Trail Skin": ("trail", "TRAILSKIN_STATE"),
             "Balloon Skin": ("balloon", "BALLOONSKIN_STATE"), "Platform Skin": ("platform", "PLATFORMSKIN_STATE"),
             "Weapon Effect": ("weaponeffect", "WEAPONEFFECT_STATE"), "Finisher": ("finisher", None)}
# fmt: on


def on_equip(server, session, values):
    """A hat, a weapon or a cosmetic put on (1) or taken off (0); the room
    sees hats and cosmetics."""
    p = session.player
    key, on = values
    if p is None:
        return
    kind = server.items.get(key, "type")
    if on == 1 and not character.holds(p.c, key) and key not in p.c["combo_bar"]:
        log.info("%s put on %s, which it does not hold", p.name, key)
        return
    if kind == "Hat":
        p.c["hat"] = key if on == 1 else ""
        server.send_room(p.room, "HAT_STATE", p.name, on & 0xFF, key, but=p)
    elif kind == "Weapon":
        p.c["weapon"] = key if on == 1 else "spr_punch"
    elif kind in COSMETICS:
        skin, shown = COSMETICS[kind]
        p.c["skins"][skin] = key if on == 1 else "no_skin"
        if shown is not None:
            server.send_room(p.room, shown, p.name, on & 0xFF, key, but=p)
    server.store.touch(p.name)


def on_combo_equip(server, session, values):
    """A weapon moved onto combo slot n (1) or back into the inventory (0)."""
    p = session.player
    slot, key, on = values
    if p is None or not 1 <= slot <= 5:
        return
    c = p.c
    bar = c["combo_bar"]
    uniques = c.setdefault("combo_uniques", [""] * 5)
    if on == 1:
        entry = character.find_entry(c, "equipment", key=key)
        if entry is None or server.items.get(key, "type") != "Weapon":
            log.info("%s put %s on its combo bar, which it does not hold", p.name, key)
            return
        c["tabs"]["equipment"].remove(entry)
        bar[slot - 1] = key
        uniques[slot - 1] = entry["unique"]
    else:
        if bar[slot - 1] != key or key in ("spr_punch", "spr_kick"):
            return
        character.add_item(c, "equipment", key, 1, uniques[slot - 1] or server.store.next_unique())
        bar[slot - 1] = "spr_kick" if slot == 5 else "spr_punch"
        uniques[slot - 1] = ""
    server.store.touch(p.name)


def on_use_potion(server, session, values):
    """A drink from the potion dial's slot: health or energy back, or a
    vial's effect for a while; the room sees it drunk."""
    p = session.player
    slot = values[0]
    rules = server.rules["potions"]
    if p is None or not 0 <= slot < len(rules["slots"]):
        return
    item = rules["slots"][slot]
    field = drops.POTION_OF_ITEM[item]
    if p.c["potions"].get(field, 0) < 1:
        return
    p.c["potions"][field] -= 1
    server.store.touch(p.name)
    if field == "health":
        p.hp = min(p.hpmax, p.hp + rules["health"])
        progress.send_vitals(p)
    elif field == "stamina":
        p.nrg = min(p.nrgmax, p.nrg + rules["stamina"])
        progress.send_vitals(p)
    else:
        server.later(
            server.seconds(rules["vial_seconds"]),
            lambda: p.in_world and server.send_room(p.room, "POTION_USED", p.name, 0, item),
        )
    server.send_room(p.room, "POTION_USED", p.name, 1, item)


def install(server):
    server.on("PLAYER_EQUIP", on_equip)
    server.on("SEND_COMBO_EQUIP", on_combo_equip)
    server.on("USE_POTION", on_use_potion)
