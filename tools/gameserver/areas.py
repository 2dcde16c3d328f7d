"""The areas of the game the server speaks, installed in this order: each
registers the requests it answers and what it does every tick."""
# fmt: off
from . import (abilities, attacks, balloons, chat, circles, claims, combat, creatures, drops, events, fusion, items,
               login, lootboxes, merchants, monsters, placed, prizewheel, progress, saves, shops, staff, tokens, world)

AREAS = (login, world, chat, staff, progress, monsters, creatures, combat, attacks, abilities, drops, items, saves,
         lootboxes, fusion, claims, shops, merchants, placed, prizewheel, balloons, tokens, circles, events)
# fmt: on


def install(server):
    for area in AREAS:
        area.install(server)
