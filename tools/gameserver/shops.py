"""The shop keepers' stock, purchases and sales.

A purchase is paid in gold (in credits at Zudir's) and the item is dropped
at the player's feet, where the client picks it up as any drop; the price
leaves the purse with CURRENCY_REMOVED. A sale (SOLD_ITEM) takes the item
from its slot and pays the item's sell price; ITEM_SOLD tells the client,
which adds the same price to the gold it shows.
"""
import logging

from . import character, drops

log = logging.getLogger("gameserver")

CREDITS_SHOP = "Zudir"


def stock(server, shop):
    return [(key, price) for key, price in server.rules["shops"].get(shop, []) if key in server.items]


def shop_text(server):
    """One record per shop keeper of the world: its name, then item and price."""
    out = []
    for shop in server.world.shops:
        fields = [shop] + ["%s:%d" % (key, price) for key, price in stock(server, shop)]
        out.append(":".join(fields) + ";")
    return "".join(out)


def on_purchase(server, session, values):
    p = session.player
    shop, key = values
    if p is None or not p.in_world:
        return
    price = dict(stock(server, shop)).get(key)
    if price is None:
        log.info("%s asked %s for %s, which it does not sell", p.name, shop, key)
        return
    purse = "credits" if shop == CREDITS_SHOP else "gold"
    if p.c[purse] < price:
        p.send("NOTICE", "You cannot afford that.")
        return
    tab = character.TAB_OF_CLASS.get(server.items.item_class(key))
    if tab is not None and character.free_slot(p.c, tab) is None:
        p.send("NOTICE", "Your inventory is full.")
        return
    p.c[purse] -= price
    server.store.touch()
    if price > 0:
        p.send("CURRENCY_REMOVED", purse, price)
    drops.offer(server, p, key, 1, p.x, p.y, shop)


def on_sold(server, session, values):
    p = session.player
    key, slot, unique = values
    if p is None:
        return
    tab = character.TAB_OF_CLASS.get(server.items.item_class(key))
    entry = character.find_entry(p.c, tab, key=key, slot=slot) if tab else None
    if entry is None or (unique and entry["unique"] != unique):
        log.info("%s sold %s from slot %d, which it does not hold there", p.name, key, slot)
        return
    if server.items.get(key, "trades") == "0" and server.items.number(key, "sells") <= 0:
        return
    if key in (p.c["weapon"], p.c["hat"]) and not any(e["key"] == key and e is not entry
                                                      for e in p.c["tabs"][tab]):
        p.send("NOTICE", "Take it off before you sell it.")
        return
    character.take_one(p.c, tab, entry)
    p.c["gold"] += int(server.items.number(key, "sells"))
    server.store.touch()
    p.send("ITEM_SOLD", key, slot & 0xFF)


def install(server):
    server.on("PURCHASE_ITEM", on_purchase)
    server.on("SOLD_ITEM", on_sold)
