"""The areas of the game the server speaks, installed in this order: each
registers the requests it answers and what it does every tick."""
from . import chat, circles, combat, drops, events, items, login, monsters, progress, shops, world

AREAS = (login, world, chat, progress, monsters, combat, drops, items, shops, circles, events)


def install(server):
    for area in AREAS:
        area.install(server)
