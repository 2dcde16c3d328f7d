"""The items that do something once used: warps, spawn tokens, stat resets,
inventory and level tokens, drop rate boosts, morphs, credit vouchers,
Trihard+, possessions, the longeye, emotes learned, and the secrets the
client finds. Each request names the item; the server takes it from the
character as the client takes it from its slot (some only on the server's
answer), and answers as the client's handler of that answer expects.
"""
import logging

from . import character, progress

log = logging.getLogger("gameserver")

ROOM = "rm_world"
TRIHARD = "spr_trihard_1"
INVENTORY_TOKEN = "spr_invtoken"
# The secrets FOSE reports that the client has a name for, and how many the
# client's secrets text has room for.
SECRETS = (1, 2, 4, 6)
SECRET_PLACES = 10


def rules(server):
    return server.rules["tokens"]


def take_key(p, key):
    return character.take(p.c, key, tabs=("consumables",))


def take_unique(p, unique):
    tab, entry = character.find_held(p.c, unique=unique, tabs=("consumables",))
    if entry is None:
        return None
    character.take_one(p.c, tab, entry)
    return entry["key"]


def refuse(p, what):
    log.info("%s used %s, which it may not", p.name, what)


# ---------------------------------------------------------------------------
# Big Death

REPLAY = "spr_replay_1"
# What the client's own answer to REPLAY_LEVEL sets the stats to.
REPLAY_STATS = {"str": 1, "agi": 1, "vit": 1, "int": 1, "def": 0, "dart": 1, "statpoints": 10}


def on_replay(server, session, values):
    """Big Death, at the top level only: the character starts again at
    level 1 at the first spawn flag, its replay level one higher, and the
    item is used up. Everybody in the world hears of it (REPLAY_LEVEL), the
    player's client resetting itself as it hears."""
    p = session.player
    if p is None or not p.in_world or p.c["level"] != server.rules["levels"]["most"] or not take_key(p, REPLAY):
        return refuse(p, REPLAY) if p else None
    c = p.c
    c["replay"] = min(0xFFFFFFFF, c.get("replay", 0) + 1)
    c["level"], c["xp"], c["spawn_flag"] = 1, 0, 1
    c["stats"].update(REPLAY_STATS)
    p.refresh_maxima()
    p.hp, p.nrg = min(p.hp, p.hpmax), min(p.nrg, p.nrgmax)
    server.store.touch(p.name)
    server.send_all("REPLAY_LEVEL", p.name, c["replay"])
    progress.send_all_numbers(p)


# ---------------------------------------------------------------------------
# Places and monsters

# The place a warp names: the third word of its key ("mountain" of
# "spr_warp_mountain"), which is what the client sends; the game masters'
# respawn point sends "grassland" with no item.
STAFF_WARP = "grassland"


def pay_for_warp(p, place):
    """A warp crystal of the place (`_cc`) lasts, a plain warp is used up;
    staff need none to go back down to the map."""
    if character.count_held(p.c, "spr_warp_%s_cc" % place):
        return True
    if take_key(p, "spr_warp_%s" % place):
        return True
    return place == STAFF_WARP and p.staff


def on_warp(server, session, values):
    p = session.player
    place_name = values[0]
    place = rules(server)["warps"].get(place_name)
    if p is None or not p.in_world or p.room != ROOM or place is None or not pay_for_warp(p, place_name):
        return refuse(p, place_name) if p else None
    server.store.touch(p.name)
    p.x, p.y = place
    server.send_room(ROOM, "WARP_PLAYER", p.name, "%s-%d-%d" % (ROOM, place[0], place[1]))


def spawn_around(server, p, kinds):
    field = server.monsters
    blocks = server.world.ground_near(p.x - 400, p.x + 400, 60) or [(int(p.x) - 100, int(p.x) + 100, int(p.y))]
    for n in range(rules(server)["spawned_monsters"]):
        kind = kinds[n % len(kinds)]
        if kind in server.rules["monsters"]["kinds"]:
            field.spawn_on(kind, min(blocks, key=lambda b: abs((b[0] + b[1]) / 2 - p.x)), announce=True)


def on_spawn_token(server, session, values):
    """spr_stokenm_<monster>: monsters of that kind about the player."""
    p = session.player
    key = values[0]
    kind = "spr_" + (key.split("_") + ["", ""])[2]
    if p is None or p.room != ROOM or kind not in server.rules["monsters"]["kinds"] or not take_key(p, key):
        return refuse(p, key) if p else None
    server.store.touch(p.name)
    spawn_around(server, p, [kind])


def on_spawn_tier(server, session, values):
    """spr_stoken_<tier>: monsters of the tier's kinds."""
    p = session.player
    key = values[0]
    kinds = rules(server)["tiers"].get((key.split("_") + ["", ""])[2])
    if p is None or p.room != ROOM or not kinds or not take_key(p, key):
        return refuse(p, key) if p else None
    server.store.touch(p.name)
    spawn_around(server, p, kinds)


# ---------------------------------------------------------------------------
# The character's numbers


def on_stat_reset(server, session, values):
    p = session.player
    if p is None or take_unique(p, values[0]) is None:
        return refuse(p, "a stat reset") if p else None
    s = p.c["stats"]
    spent = sum(max(0, s[k] - 1) for k in ("str", "agi", "vit", "int", "dart"))
    for k in ("str", "agi", "vit", "int", "dart"):
        s[k] = 1
    s["statpoints"] += spent
    p.refresh_maxima()
    server.store.touch(p.name)
    p.send("STATS_RESET", 1, min(0xFF, s["statpoints"]))
    progress.send_effective_stats(p)


def on_inventory_token(server, session, values):
    """A row more of slots; the client empties the token's slot whole, so
    the server takes the whole stack too."""
    p = session.player
    r = rules(server)
    tab, entry = character.find_held(p.c, unique=values[0], tabs=("consumables",)) if p else (None, None)
    if entry is None or entry["key"] != INVENTORY_TOKEN or p.c["slots"] + r["row_slots"] > r["most_slots"]:
        return refuse(p, "an inventory token") if p else None
    p.c["tabs"][tab].remove(entry)
    p.c["slots"] += r["row_slots"]
    server.store.touch(p.name)
    p.send("INVENTORY_ROW_ADDED", 1)


def on_level_token(server, session, values):
    p = session.player
    to = values[0]
    key = "spr_ltoken_%d" % to
    levels = server.rules["levels"]
    if p is None or not p.c["level"] < to <= levels["most"] or not take_key(p, key):
        return refuse(p, key) if p else None
    c = p.c
    c["stats"]["statpoints"] += levels["stat_points_per_level"] * (to - c["level"])
    c["level"], c["xp"] = to, 0
    p.refresh_maxima()
    p.hp, p.nrg = p.hpmax, p.nrgmax
    server.store.touch(p.name)
    p.send("LEVEL_SET", to, min(0xFF, c["stats"]["statpoints"]))
    progress.send_vitals(p)
    progress.send_effective_stats(p)


def on_trihard(server, session, values):
    """Trihard+ raises the player's Trihard level by one, at most once a
    cooldown; the client gives up the item on the rise."""
    p = session.player
    if p is None:
        return
    if server.tick_count < p.trihard_at:
        return p.send("TRIHARD_RESULT", "ON COOLDOWN", 0)
    if not take_key(p, TRIHARD):
        return refuse(p, TRIHARD)
    p.trihard_at = server.tick_count + server.seconds(rules(server)["trihard_cooldown_seconds"])
    p.c["trihard"] = min(0xFFFF, p.c.get("trihard", 0) + 1)
    server.store.touch(p.name)
    server.send_all("TRIHARD_RESULT", p.name, p.c["trihard"])


def on_drop_boost(server, session, values):
    p = session.player
    key = values[0]
    if p is None or server.items.kind(key) != "bdr" or not take_key(p, key):
        return refuse(p, key) if p else None
    server.store.touch(p.name)
    r = rules(server)
    p.drop_boost_until = server.tick_count + server.seconds(r["drop_boost_seconds"])
    server.send_all("DROPRATE_BOOST", p.name, r["drop_boost"])


def drop_boost(server, p):
    return rules(server)["drop_boost"] if server.tick_count < p.drop_boost_until else 1


def on_voucher(server, session, values):
    p = session.player
    key = values[0]
    credits = rules(server)["vouchers"].get(key)
    if p is None or credits is None or not take_key(p, key):
        return refuse(p, key) if p else None
    p.c["credits"] += credits
    server.store.touch(p.name)
    p.send("CREDITS_AT", credits, max(0, int(p.x)), max(0, int(p.y)))


# ---------------------------------------------------------------------------
# Looks that last a while


def timed_look(server, p, name, start, stop, seconds):
    server.send_room(p.room, name, p.name, *start)
    server.later(server.seconds(seconds), lambda: p.in_world and server.send_room(p.room, stop[0], p.name, *stop[1:]))


def on_morph(server, session, values):
    """spr_morph_shrink makes the player small (1), spr_morph_grow large
    (2); the client gives up the item on the answer."""
    p = session.player
    size = {"spr_morph_shrink": 1, "spr_morph_grow": 2}.get(values[0])
    if p is None or size is None or not take_key(p, values[0]):
        return refuse(p, values[0]) if p else None
    server.store.touch(p.name)
    timed_look(server, p, "MORPH", (size,), ("MORPH", 0), rules(server)["morph_seconds"])


def on_possession(server, session, values):
    """A possession item turns the player into a monster for a while."""
    p = session.player
    monster, rare = values
    key = monster + ("_rare" if rare else "")
    if p is None or server.items.kind(key) != "possession" or not take_key(p, key):
        return refuse(p, key) if p else None
    server.store.touch(p.name)
    timed_look(
        server, p, "POSSESSED", (monster, 1 if rare else 0), ("POSSESSION_END",), rules(server)["possession_seconds"]
    )


def on_islot_action(server, session, values):
    """The longeye used: the client has given it up and looks afar."""
    p = session.player
    if p is not None and take_unique(p, values[0]) is not None:
        server.store.touch(p.name)


# ---------------------------------------------------------------------------
# Emotes and secrets


def on_learn_emote(server, session, values):
    """An emote item used: the client shows the emote and gives up the item;
    the character keeps the emote."""
    p = session.player
    item = values[0]
    if p is None or not item.endswith("_icon") or server.items.kind(item) != "emote" or not take_key(p, item):
        return refuse(p, item) if p else None
    owned = p.c.setdefault("owned_emotes", [])
    if item[: -len("_icon")] not in owned:
        owned.append(item[: -len("_icon")])
    server.store.touch(p.name)


def on_secret(server, session, values):
    """A key sequence the client watches for: a secret found, the first
    time (1), or again (0)."""
    p = session.player
    code = values[0]
    if p is None:
        return
    if code not in SECRETS:
        return p.send("SECRET_FOUND", code, 0)
    found = p.c.setdefault("secrets", [])
    first = code not in found
    if first:
        found.append(code)
        server.store.touch(p.name)
    p.send("SECRET_FOUND", code, 1 if first else 0)


def secrets_text(c):
    """One character a secret, "1" where found."""
    found = c.get("secrets", [])
    return "".join("1" if n in found else "0" for n in range(1, SECRET_PLACES + 1))


def install(server):
    server.on("USE_WARP", on_warp)
    server.on("USE_STOKEN", on_spawn_token)
    server.on("USE_STOKEN_TIER", on_spawn_tier)
    server.on("USE_STATRESET", on_stat_reset)
    server.on("USE_INVTOKEN", on_inventory_token)
    server.on("USE_LEVELTOKEN", on_level_token)
    server.on("TRIHARD_PLUS", on_trihard)
    server.on("USE_BDR", on_drop_boost)
    server.on("USE_VOUCHER", on_voucher)
    server.on("USE_MORPH", on_morph)
    server.on("USE_POSSESSION", on_possession)
    server.on("ISLOT_ACTION", on_islot_action)
    server.on("LEARN_EMOTE", on_learn_emote)
    server.on("FOSE", on_secret)
    server.on("SEND_REPLAY", on_replay)
    server.ignore("USE_REMIX", "no item of the game's item document is a remix token")
    server.ignore("USE_ATOKEN", "no item of the item document uses it, and the client reads no answer to it")
