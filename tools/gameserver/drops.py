"""Items and gold dropped for a player, and their pick-up.

A drop is offered to one player (ITEM_DROP, with a unique id; the others
of the room see its shape, DROP_AT). The client picks it up on touch and
reports it (PICKUP_TO_SERVER); only then does the item join the
character, and only an item that was offered, once. Gold is picked up
without a report: the next save says how much was collected (`csg`), and
no more than was offered is taken.

A grant is a gift the client puts straight into the purse or inventory
(a loot box's content, a merchant's sale, a claim): it names a source the
client hands over at once, and what the client takes without a report
(gold, credits, potions) is the character's at once.
"""
import logging

from . import character
from .player import clamp_u16

log = logging.getLogger("gameserver")

GOLD = "spr_gold"
# The potion dial's items and the character's count each goes into.
POTION_OF_ITEM = {
    "spr_potion_health_1": "health",
    "spr_potion_stamina_1": "stamina",
    "spr_vial_strength_1": "strength",
    "spr_vial_impatience_1": "impatience",
    "spr_vial_launch_1": "launch",
    "spr_vial_speed_1": "speed",
}
# Offers a client never picks up are forgotten, oldest first, past this.
MOST_OFFERS = 200


CREDITS = "spr_credit"
# Sources whose drops the client puts straight into the purse or inventory
# (besides a loot box's key), as it names them in lower case.
HANDED_OVER = ("ruzer", "zudir", "rezaz")


def handed_over(source):
    return source.lower() in HANDED_OVER or (source.split("_") + [""])[1] == "lootbox"


def offer(server, p, key, amount, x, y, source):
    """A drop lying in the world for the player; the others see its shape.
    Its gold flies to the player as coins, which the next save counts."""
    unique = promise(server, p, key, amount, coins=True)
    x, y = send_drop(p, key, x, y, amount, source, unique)
    if key != GOLD:
        server.send_room(p.room, "DROP_AT", key, x, y, but=p)
    return unique


def grant(server, p, key, amount, source):
    """A gift the client takes straight in (`source` must be one it hands
    over at once: a loot box's key, a merchant's name)."""
    unique = promise(server, p, key, amount, coins=False)
    send_drop(p, key, p.x, p.y, amount, source, unique)
    return unique


def promise(server, p, key, amount, coins):
    """The unique id a drop carries. Credits and potions are picked up
    without a report and never named in a save, so they are the
    character's as they are given; so is gold handed over at once."""
    if key == GOLD and coins:
        p.gold_offered += amount
        return server.store.next_unique()
    if taken_unreported(key):
        credit(server, p, key, amount)
        return ""
    return expect(server, p, key, amount)


def send_drop(p, key, x, y, amount, source, unique):
    x, y = max(0, int(x)), clamp_u16(y)
    p.send("ITEM_DROP", key, x, y, amount, source, unique)
    return x, y


def expect(server, p, key, amount):
    """A unique id for an item the client will report picking up."""
    unique = server.store.next_unique()
    p.offered[unique] = (key, amount)
    while len(p.offered) > MOST_OFFERS:
        p.offered.pop(next(iter(p.offered)))
    return unique


def taken_unreported(key):
    """What the client's pick-up adds without telling the server."""
    return key in (GOLD, CREDITS) or key in POTION_OF_ITEM


def credit(server, p, key, amount):
    """Money or potions the client has taken (or will take) unreported."""
    c = p.c
    if key == GOLD:
        c["gold"] += amount
    elif key == CREDITS:
        c["credits"] += amount
    else:
        c["potions"][POTION_OF_ITEM[key]] = c["potions"].get(POTION_OF_ITEM[key], 0) + amount
    server.store.touch(p.name)


def on_pickup(server, session, values):
    p = session.player
    key, _source, unique, amount = values
    if p is None:
        return
    offered = p.offered.pop(unique, None)
    if offered != (key, amount):
        if offered is not None:
            p.offered[unique] = offered
        log.info("%s picked up %s x%d (%s), which was not offered to it", p.name, key, amount, unique)
        return
    receive(server, p, key, amount, unique)


def receive(server, p, key, amount, unique):
    """The item joins the character: the potion dial, a stack, or a slot."""
    c = p.c
    server.store.touch(p.name)
    tab = character.TAB_OF_CLASS.get(server.items.item_class(key))
    if tab is None:
        return
    if server.items.get(key, "stacks") == "1":
        stack = character.find_entry(c, tab, key=key)
        if stack is not None:
            stack["count"] += amount
            return
        if character.add_item(c, tab, key, amount, unique) is None:
            log.info("%s has no room for %s", p.name, key)
        return
    if character.add_item(c, tab, key, 1, unique) is None:
        log.info("%s has no room for %s", p.name, key)


def collected_gold(server, p, amount):
    """The gold a save says the player collected, up to what was offered."""
    taken = max(0, min(amount, p.gold_offered))
    if taken != amount:
        log.info("%s says it collected %d gold; %d was offered", p.name, amount, p.gold_offered)
    p.gold_offered -= taken
    p.c["gold"] += taken
    if taken:
        server.store.touch(p.name)


def install(server):
    server.on("PICKUP_TO_SERVER", on_pickup)
