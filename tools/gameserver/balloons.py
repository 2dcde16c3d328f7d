"""Balloons: a player ties one on (USE_BALLOON; the room sees it,
BALLOON_USED) and it floats away when its time is up
(SEND_BALLOON_TIMEOUT; everyone in the room, the owner too, sees it go,
BALLOON_RELEASED_F). The client names a balloon by its item's name and
gives up the item itself; the server takes it too."""
import logging

from . import character

log = logging.getLogger("gameserver")

MOST_HELD = 10


def on_use(server, session, values):
    p = session.player
    name, sprite = values
    if p is None or not p.in_world:
        return
    held = [e["key"] for e in p.c["tabs"]["consumables"] if server.items.kind(e["key"]) == "balloon"]
    key = server.items.key_named(name, held)
    if key is None or len(p.balloons) >= MOST_HELD:
        log.info("%s tied on %r, a balloon it does not hold", p.name, name)
        return
    character.take(p.c, key, tabs=("consumables",))
    server.store.touch(p.name)
    p.balloons.append(character.clean(sprite, 80))
    server.send_room(p.room, "BALLOON_USED", p.name, name, but=p)


def on_timeout(server, session, values):
    p = session.player
    sprite = values[0]
    if p is None or not p.in_world or sprite not in p.balloons:
        return
    p.balloons.remove(sprite)
    server.send_room(p.room, "BALLOON_RELEASED_F", p.name, sprite)


def install(server):
    server.on("USE_BALLOON", on_use)
    server.on("SEND_BALLOON_TIMEOUT", on_timeout)
