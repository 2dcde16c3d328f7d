"""What players set down in the world for a while: platforms to stand on
(USE_PLATFORM -> PLATFORM_PLACED 1, later 0) and the beach umbrella and
warding totem (USE_DOTRESIST -> DEPLOYABLE_PLACED, later
DEPLOYABLE_REMOVED). The owner's client gives up the item when the server
places it; players arriving see what stands, and a client coming back to
the world room, which kept what stood there, sees only what changed.
"""
import logging

from . import character, codec
from .world import ROOMS

log = logging.getLogger("gameserver")

PLACED, REMOVED = 1, 0
DEPLOYABLES = {"spr_bumbrella": "umbrella", "spr_wardingtotem": "wardingtotem"}


class Placed:
    def __init__(self):
        self.platforms = {}  # unique -> {"owner", "type", "x", "y", "room", "leaves"}
        self.deployables = {}  # id -> {"owner", "type", "x", "y", "room", "leaves"}


def on_use_platform(server, session, values):
    """One platform a player at a time, made from a platform item held."""
    p = session.player
    kind, x, y = values
    x, y = codec.signed32(x), codec.signed32(y)
    field = server.placed
    if (
        p is None
        or not p.in_world
        or server.items.kind(kind) != "platform"
        or any(f["owner"] == p.name for f in field.platforms.values())
        or not character.take(p.c, kind, tabs=("consumables",))
    ):
        log.info("%s placed a platform of %s, which it may not", p.name if p else "?", kind)
        return
    server.store.touch(p.name)
    place_platform(server, p.name, kind, x, y, p.room)


def place_platform(server, owner, kind, x, y, room):
    unique = server.store.next_unique()
    # fmt: off
    f = {"owner": owner, "type": kind, "x": x, "y": y, "room": room,
         "leaves": server.tick_count + server.seconds(server.rules["placed"]["platform_seconds"])}
    # fmt: on
    server.placed.platforms[unique] = f
    server.send_room(room, "PLATFORM_PLACED", *platform_values(unique, f), PLACED)
    return unique


def platform_values(unique, f):
    return f["owner"], f["type"], unique, f["x"], f["y"]


def on_use_dotresist(server, session, values):
    p = session.player
    key = values[0]
    kind = DEPLOYABLES.get(key)
    if p is None or not p.in_world or kind is None or not character.take(p.c, key, tabs=("consumables",)):
        return
    server.store.touch(p.name)
    place_deployable(server, p.name, kind, max(0, int(p.x)), max(0, int(p.y)), p.room)


def place_deployable(server, owner, kind, x, y, room):
    ident = server.store.next_unique()
    # fmt: off
    d = {"owner": owner, "type": kind, "x": x, "y": y, "room": room,
         "leaves": server.tick_count + server.seconds(server.rules["placed"]["deployable_seconds"])}
    # fmt: on
    server.placed.deployables[ident] = d
    server.send_room(room, "DEPLOYABLE_PLACED", *deployable_values(ident, d))
    return ident


def deployable_values(ident, d):
    return ident, d["type"], d["x"], d["y"], d["owner"]


def tick(server):
    field = server.placed
    now = server.tick_count
    for unique, f in list(field.platforms.items()):
        if now >= f["leaves"]:
            del field.platforms[unique]
            server.send_room(f["room"], "PLATFORM_PLACED", *platform_values(unique, f), REMOVED)
    for ident, d in list(field.deployables.items()):
        if now >= d["leaves"]:
            del field.deployables[ident]
            server.send_room(d["room"], "DEPLOYABLE_REMOVED", ident)


def show_room(server, p):
    """What stands in the room the player arrives in. Back in the world room
    its client still holds what stood there when it left: those gone
    meanwhile go, the others stay, and only the new ones come."""
    field = server.placed
    kept_platforms, kept_deployables = (
        ({}, set()) if p.room != ROOMS[0] else p.kept_by_client.pop("placed", ({}, set()))
    )
    for unique, f in kept_platforms.items():
        if unique not in field.platforms:
            p.send("PLATFORM_PLACED", *platform_values(unique, f), REMOVED)
    for ident in sorted(kept_deployables - set(field.deployables)):
        p.send("DEPLOYABLE_REMOVED", ident)
    for unique, f in field.platforms.items():
        if f["room"] == p.room and unique not in kept_platforms:
            p.send("PLATFORM_PLACED", *platform_values(unique, f), PLACED)
    # The owner's client would give up another item for its own.
    for ident, d in field.deployables.items():
        if d["room"] == p.room and d["owner"] != p.name and ident not in kept_deployables:
            p.send("DEPLOYABLE_PLACED", *deployable_values(ident, d))


def leave_room(server, p):
    """The world room is kept by the client while it is away (the square
    room is not): what stands there now."""
    if p.room != ROOMS[0]:
        return
    field = server.placed
    p.kept_by_client["placed"] = (
        {u: f for u, f in field.platforms.items() if f["room"] == p.room},
        {i for i, d in field.deployables.items() if d["room"] == p.room},
    )


def install(server):
    server.placed = Placed()
    server.on("USE_PLATFORM", on_use_platform)
    server.on("USE_DOTRESIST", on_use_dotresist)
    server.every_tick(tick)
    server.when_arriving(show_room)
    server.when_changing_room(leave_room)
