"""Merchants: Ruzer, the balloon merchant, who comes to the world room now
and then and sells balloons, and the merchants players set up with a
merchant token (USE_MERCHANT), the public "Rovev" and the private "Rezaz".

    Ruzer comes       BALLOON_MERCHANT to the room (he greets who is there)
    Ruzer goes        MERCHANT_GONE
    a player arrives  MERCHANT_SPAWN with Ruzer, MERCHANT_AT per player merchant
    a merchant set up MERCHANT_AT (the owner's client then gives up its token)
    it goes           MERCHANT_TO (the owner)
"""
import logging

from . import character

log = logging.getLogger("gameserver")

ROOM = "rm_world"
RUZER = "Ruzer"
RUZER_LOOK = "spr_balloonmerchant"
# A player's merchant by its token, and the name it bears.
TOKENS = {"spr_merchant_public": "Rovev", "spr_merchant_private": "Rezaz"}


class Merchants:
    def __init__(self, server):
        self.server = server
        self.rules = server.rules["merchants"]
        self.ruzer = None  # {"x", "id", "leaves"} while he is here
        self.ruzer_comes = server.seconds(self.rules["ruzer"]["first_seconds"])
        self.players = {}  # owner name -> {"token", "x", "y", "leaves"}
        self.count = 0


def ruzer_stock(server):
    return server.rules["merchants"]["ruzer"]["stock"]


def stock_text(server):
    return "".join("%s:%d;" % (key, price) for key, price in ruzer_stock(server) if key in server.items)


def stands(server, name, room):
    """A merchant of that name is in the room."""
    field = server.merchants
    if name == RUZER:
        return field.ruzer is not None and room == ROOM
    return room == ROOM and any(TOKENS[m["token"]] == name for m in field.players.values())


def tick(server):
    field = server.merchants
    now = server.tick_count
    rules = field.rules["ruzer"]
    if field.ruzer is None and now >= field.ruzer_comes:
        field.count += 1
        field.ruzer = {"x": rules["x"], "id": field.count, "leaves": now + server.seconds(rules["stay_seconds"])}
        server.send_room(ROOM, "BALLOON_MERCHANT", RUZER, RUZER_LOOK, rules["x"], stock_text(server), field.count, 1)
    elif field.ruzer is not None and now >= field.ruzer["leaves"]:
        field.ruzer = None
        field.ruzer_comes = now + server.seconds(rules["every_seconds"])
        server.send_room(ROOM, "MERCHANT_GONE")
    for owner, m in list(field.players.items()):
        if now >= m["leaves"]:
            take_down(server, owner)


def show_room(server, p):
    """A player arriving in the world room sees the merchants there; those
    its client kept from before it went away stay, those gone meanwhile go."""
    field = server.merchants
    if p.room != ROOM:
        return
    kept_ruzer, kept_owners = p.kept_by_client.pop("merchants", (None, set()))
    ruzer = field.ruzer["id"] if field.ruzer is not None else None
    if kept_ruzer is not None and kept_ruzer != ruzer:
        p.send("MERCHANT_GONE")
    if ruzer is not None and ruzer != kept_ruzer:
        p.send("MERCHANT_SPAWN", [[RUZER, str(field.ruzer["x"]), stock_text(server), ruzer]])
    for owner in sorted(kept_owners - set(field.players)):
        p.send("MERCHANT_TO", owner)
    for owner, m in field.players.items():
        if owner not in kept_owners:
            p.send("MERCHANT_AT", owner, m["token"], m["x"], m["y"])


def leave_room(server, p):
    field = server.merchants
    if p.room == ROOM:
        p.kept_by_client["merchants"] = (field.ruzer["id"] if field.ruzer is not None else None, set(field.players))


def on_use_merchant(server, session, values):
    """A merchant token used: the merchant stands where the player does, one
    a player; the token goes when it is set up."""
    p = session.player
    token = values[0]
    field = server.merchants
    if (
        p is None
        or not p.in_world
        or p.room != ROOM
        or token not in TOKENS
        or p.name in field.players
        or not character.take(p.c, token, tabs=("consumables",))
    ):
        log.info("%s set up a merchant with %s, which it may not", p.name if p else "?", token)
        return
    server.store.touch(p.name)
    x, y = max(0, int(p.x)), max(0, int(p.y))
    field.players[p.name] = {
        "token": token,
        "x": x,
        "y": y,
        "leaves": server.tick_count + server.seconds(field.rules["player_stay_seconds"]),
    }
    server.send_room(ROOM, "MERCHANT_AT", p.name, token, x, y)


def take_down(server, owner):
    if server.merchants.players.pop(owner, None) is not None:
        server.send_room(ROOM, "MERCHANT_TO", owner)


def install(server):
    server.merchants = Merchants(server)
    server.on("USE_MERCHANT", on_use_merchant)
    server.every_tick(tick)
    server.when_arriving(show_room)
    server.when_changing_room(leave_room)
