"""Fusion: two hats into one (FUSE_HATS), three weapons of one kind into a
fused weapon (FUSE_WEAPONS).

The window opened with a fusion voucher, which the client keeps until the
server takes it. A fusion takes the voucher and the items fused (each
ITEM_REMOVED, as the client removes nothing itself) and drops the result at
the player's feet, where the client picks it up as any drop.
"""
import logging

from . import character, drops

log = logging.getLogger("gameserver")

SOURCE = "Fusion"


def fusable_hat(server, key):
    return (
        server.items.get(key, "type") == "Hat"
        and server.items.get(key, "fuses") == "1"
        and server.items.get(key, "fuseid") != ""
    )


def on_fuse_hats(server, session, values):
    """The second hat comes first on the wire; the result names the first
    hat's fuse id first, as the client's preview does."""
    p = session.player
    second, first = values
    if p is None or not p.in_world:
        return
    rules = server.rules["fusion"]
    result = "spr_fused_%s_%s" % (server.items.get(first, "fuseid"), server.items.get(second, "fuseid"))
    if (
        first == second
        or not fusable_hat(server, first)
        or not fusable_hat(server, second)
        or result not in server.items
        or p.hat in (first, second)
    ):
        log.info("%s fused %s and %s, which do not fuse", p.name, first, second)
        return p.send("NOTICE", "Those hats do not fuse.")
    fuse(server, p, [first, second], rules["hat_voucher"], result)


def on_fuse_weapons(server, session, values):
    p = session.player
    weapons = values[0].split(":")
    if p is None or not p.in_world:
        return
    rules = server.rules["fusion"]
    kinds = {w.split("_")[1] if w.count("_") == 1 else None for w in weapons}
    kind = kinds.pop() if len(kinds) == 1 else None
    choices = ["spr_%s_%s" % (kind, f) for f in rules["weapon_fusions"] if "spr_%s_%s" % (kind, f) in server.items]
    if (
        len(weapons) != 3
        or kind is None
        or not choices
        or any(server.items.get(w, "type") != "Weapon" or server.items.get(w, "fuses") != "1" for w in weapons)
    ):
        log.info("%s fused %s, which do not fuse", p.name, values[0])
        return p.send("NOTICE", "Those weapons do not fuse.")
    fuse(server, p, weapons, rules["weapon_voucher"], server.random.choice(choices))


def fuse(server, p, parts, voucher, result):
    """Takes the voucher and the parts (all or nothing), then gives the
    result."""
    c = p.c
    needed = {key: parts.count(key) for key in parts}
    worn = [k for k in (p.weapon,) if k in needed and character.count_held(c, k, ("equipment",)) <= needed[k]]
    if (
        worn
        or character.count_held(c, voucher, ("consumables",)) < 1
        or any(character.count_held(c, key, ("equipment",)) < n for key, n in needed.items())
    ):
        return p.send("NOTICE", "You need a fusion voucher and the items to fuse, not worn.")
    character.take(c, voucher, tabs=("consumables",))
    p.send("ITEM_REMOVED", voucher)
    for key in parts:
        character.take(c, key, tabs=("equipment",))
        p.send("ITEM_REMOVED", key)
    server.store.touch(p.name)
    drops.offer(server, p, result, 1, p.x, p.y, SOURCE)
    log.info("%s fused %s into %s", p.name, " and ".join(parts), result)


def install(server):
    server.on("FUSE_HATS", on_fuse_hats)
    server.on("FUSE_WEAPONS", on_fuse_weapons)
