"""Loot boxes: what each holds (LOOTBOXES_DATA, from the server's rules)
and their opening (OPEN_LOOTBOX).

The client takes the opened box from its slot itself; the server takes it
too, draws one entry by weight and hands it over with the box's key as the
source, which the client puts straight into the purse or inventory.
"""
import logging

from . import character, drops

log = logging.getLogger("gameserver")


def boxes(server):
    return {key: box for key, box in server.rules["lootboxes"].items() if key in server.items}


def lootbox_text(server):
    """One record per box: its key, the base weight, then key, weight and
    amount of every entry."""
    out = []
    for key, box in boxes(server).items():
        fields = [key, str(box["base"])]
        for item, weight, amount in box["entries"]:
            fields += [item, str(weight), str(amount)]
        out.append(":".join(fields) + ";")
    return "".join(out)


def resolve(server, c, text):
    """The box a request names: its key (the consumables send it), or its
    name (the equipment slots send the slot's name)."""
    known = boxes(server)
    if text in known:
        return text
    held = [e["key"] for tab in character.TABS for e in c["tabs"][tab] if e["key"] in known]
    return server.items.key_named(text, held)


def draw(server, box):
    entries = box["entries"]
    total = box["base"] + sum(weight for _, weight, _ in entries)
    roll = server.random.uniform(0, total)
    for item, weight, amount in entries:
        roll -= weight
        if roll < 0:
            return item, amount
    return None


def on_open(server, session, values):
    p = session.player
    if p is None or not p.in_world:
        return
    key = resolve(server, p.c, values[0])
    if key is None or not character.take(p.c, key):
        log.info("%s opened %r, a loot box it does not hold", p.name, values[0])
        return
    server.store.touch(p.name)
    won = draw(server, boxes(server)[key])
    if won is None:
        p.send("NOTICE", "The box was empty.")
        return
    item, amount = won
    drops.grant(server, p, item, amount, key)


def install(server):
    server.on("OPEN_LOOTBOX", on_open)
