"""What players set down in the world for a while: platforms to stand on
(USE_PLATFORM -> PLATFORM_PLACED 1, later 0) and the beach umbrella and
warding totem (USE_DOTRESIST -> DEPLOYABLE_PLACED, later
DEPLOYABLE_REMOVED). The owner's client gives up the item when the server
places it; players arriving see what stands.
"""
import logging

from . import character

log = logging.getLogger("gameserver")

PLACED, REMOVED = 1, 0
DEPLOYABLES = {"spr_bumbrella": "umbrella", "spr_wardingtotem": "wardingtotem"}


class Placed:
    def __init__(self):
        self.platforms = {}       # unique -> {"owner", "type", "x", "y", "room", "leaves"}
        self.deployables = {}     # id -> {"owner", "type", "x", "y", "room", "leaves"}


def on_use_platform(server, session, values):
    """One platform a player at a time, made from a platform item held."""
    p = session.player
    kind, x, y = values
    field = server.placed
    if p is None or not p.in_world or server.items.kind(kind) != "platform" or \
            any(f["owner"] == p.name for f in field.platforms.values()) or \
            not character.take(p.c, kind, tabs=("consumables",)):
        log.info("%s placed a platform of %s, which it may not", p.name if p else "?", kind)
        return
    server.store.touch()
    unique = server.store.next_unique()
    field.platforms[unique] = {"owner": p.name, "type": kind, "x": x, "y": y, "room": p.room,
                               "leaves": server.tick_count + server.seconds(server.rules["placed"]["platform_seconds"])}
    server.send_room(p.room, "PLATFORM_PLACED", p.name, kind, unique, x, y, PLACED)


def on_use_dotresist(server, session, values):
    p = session.player
    key = values[0]
    field = server.placed
    kind = DEPLOYABLES.get(key)
    if p is None or not p.in_world or kind is None or not character.take(p.c, key, tabs=("consumables",)):
        return
    server.store.touch()
    ident = server.store.next_unique()
    x, y = max(0, int(p.x)), max(0, int(p.y))
    field.deployables[ident] = {"owner": p.name, "type": kind, "x": x, "y": y, "room": p.room,
                                "leaves": server.tick_count + server.seconds(server.rules["placed"]["deployable_seconds"])}
    server.send_room(p.room, "DEPLOYABLE_PLACED", ident, kind, x, y, p.name)


def tick(server):
    field = server.placed
    now = server.tick_count
    for unique, f in list(field.platforms.items()):
        if now >= f["leaves"]:
            del field.platforms[unique]
            server.send_room(f["room"], "PLATFORM_PLACED", f["owner"], f["type"], unique, f["x"], f["y"], REMOVED)
    for ident, d in list(field.deployables.items()):
        if now >= d["leaves"]:
            del field.deployables[ident]
            server.send_room(d["room"], "DEPLOYABLE_REMOVED", ident)


def show_room(server, p):
    field = server.placed
    for unique, f in field.platforms.items():
        if f["room"] == p.room:
            p.send("PLATFORM_PLACED", f["owner"], f["type"], unique, f["x"], f["y"], PLACED)
    # The owner's client would give up another item for its own.
    for ident, d in field.deployables.items():
        if d["room"] == p.room and d["owner"] != p.name:
            p.send("DEPLOYABLE_PLACED", ident, d["type"], d["x"], d["y"], d["owner"])


def install(server):
    server.placed = Placed()
    server.on("USE_PLATFORM", on_use_platform)
    server.on("USE_DOTRESIST", on_use_dotresist)
    server.every_tick(tick)
    server.when_arriving(show_room)
