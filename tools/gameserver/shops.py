"""The shop keepers' stock, purchases and sales.

The shop text has one record per shop keeper of the world, its name and
then item and price, and one each for the two merchants players set up
("Rovev", "Rezaz"), whose stock the client keeps for them. A bought item
goes straight into the inventory: the client takes a drop in at once only
from a source it always takes in (Zudir, Rezaz, Ruzer, a loot box), since
its shop table keeps the shop names alone and finds no purchase there, so
an item bought of any other seller is handed over under Zudir's name.

A purchase is paid in gold (in credits at Zudir's). The store window lowers
the player's money itself as it asks, so the server takes the price without
a word. A sale (SOLD_ITEM) takes the item from its slot and pays the item's
sell price; ITEM_SOLD tells the client, which adds the same price.
"""
import logging

from . import character, drops, merchants

log = logging.getLogger("gameserver")

CREDITS_SHOP = "Zudir"
MERCHANT_RECORDS = ("Rovev", "Rezaz")


def stock(server, shop):
    rows = merchants.ruzer_stock(server) if shop == merchants.RUZER else server.rules["shops"].get(shop, [])
    return [(key, price) for key, price in rows if key in server.items]


def shop_text(server):
    """One record per shop keeper of the world and per player merchant:
    its name, then item and price."""
    out = []
    for shop in list(server.world.shops) + list(MERCHANT_RECORDS):
        fields = [shop] + ["%s:%d" % (key, price) for key, price in stock(server, shop)]
        out.append(":".join(fields) + ";")
    return "".join(out)


def sells_here(server, p, shop):
    """A shop keeper or merchant of that name stands in the player's room
    (the client buys from what stands within reach)."""
    if shop in server.world.shops:
        return p.room == "rm_world"
    return merchants.stands(server, shop, p.room)


def on_purchase(server, session, values):
    p = session.player
    shop, key = values
    if p is None or not p.in_world:
        return
    price = dict(stock(server, shop)).get(key)
    if price is None or not sells_here(server, p, shop):
        log.info("%s asked %s for %s, which it does not sell", p.name, shop, key)
        return
    purse = "credits" if shop == CREDITS_SHOP else "gold"
    if p.c[purse] < price:
        log.info("%s cannot afford %s at %s", p.name, key, shop)
        return p.send("NOTICE", "You cannot afford that.")
    tab = character.TAB_OF_CLASS.get(server.items.item_class(key))
    if tab is not None and character.free_slot(p.c, tab) is None:
        return p.send("NOTICE", "Your inventory is full.")
    p.c[purse] -= price
    server.store.touch(p.name)
    drops.grant(server, p, key, 1, shop if drops.handed_over(shop) else CREDITS_SHOP)


def on_sold(server, session, values):
    p = session.player
    key, slot, _shop = values  # the client sends no shop's name here
    if p is None:
        return
    tab = character.TAB_OF_CLASS.get(server.items.item_class(key))
    entry = character.find_entry(p.c, tab, key=key, slot=slot) if tab else None
    if entry is None:
        log.info("%s sold %s from slot %d, which it does not hold there", p.name, key, slot)
        return
    if server.items.get(key, "trades") == "0" and server.items.number(key, "sells") <= 0:
        return
    if key in (p.c["weapon"], p.c["hat"]) and not any(e["key"] == key and e is not entry for e in p.c["tabs"][tab]):
        p.send("NOTICE", "Take it off before you sell it.")
        return
    character.take_one(p.c, tab, entry)
    p.c["gold"] += int(server.items.number(key, "sells"))
    server.store.touch(p.name)
    p.send("ITEM_SOLD", key, slot & 0xFF)


def install(server):
    server.on("PURCHASE_ITEM", on_purchase)
    server.on("SOLD_ITEM", on_sold)
