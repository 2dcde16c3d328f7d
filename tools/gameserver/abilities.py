"""Abilities: learning them from ability items (ABILITY_UPGRADE), using them
from the hotbar (ABILITY_ACTIVATE) and boosting a hybrid's sides
(BOOST_HYBRID).

The abilities text holds one entry per ability in the client's order: a
level 0 to 3 for the six single abilities and the big hit, two side values
joined by ":" for a hybrid ("0:0" until learned, "50:50" when learned).
An ability in use strikes the monsters about the player as it starts and
makes the player's blows stronger while it lasts; the room sees it start
(ABILITY_USED 1) and end (0). Its cooldown is the one the client counts.
"""
import logging

from . import character, monsters

log = logging.getLogger("gameserver")

SINGLES = ("agi", "aspd", "cd", "def", "jump", "str")
# fmt: off
HYBRIDS = ("agiaspd", "agicd", "agidef", "agijump", "agistr", "aspdcd", "aspddef", "aspdjump", "aspdstr", "cddef",
           "cdjump", "cdstr", "defjump", "defstr", "jumpstr")
# fmt: on
BIG_HIT = "bigh"
NAMES = SINGLES + HYBRIDS + (BIG_HIT,)
# A hybrid's two single abilities.
PARTS = {h: next((a, b) for a in SINGLES for b in SINGLES if a + b == h) for h in HYBRIDS}
LEARNED_HYBRID = "50:50"
STARTED, ENDED, REFUSED = 1, 0, 2


def entry(c, name):
    return c["abilities"][NAMES.index(name)]


def level(c, name):
    """The level the client counts: a learned hybrid is level 1."""
    text = entry(c, name)
    if name in HYBRIDS:
        return 1 if sum(side_values(text)) > 0 else 0
    try:
        return int(float(text))
    except ValueError:
        return 0


def side_values(text):
    try:
        left, right = text.split(":")
        return int(float(left)), int(float(right))
    except ValueError:
        return 0, 0


def cooldown_ticks(server, name, at_level):
    """The client's own cooldown, in steps (30 a second, as the ticks)."""
    factor = server.rules["session"]["iabcd"] / 100
    if name in HYBRIDS:
        return int(5400 * factor)
    if name == BIG_HIT:
        return int(9000 * factor)
    return int((9000 - (3600 if at_level == 3 else 0)) * factor)


# ---------------------------------------------------------------------------
# Learning


def item_keys(name, at_level):
    key = "spr_ability_%s_%d" % (name, at_level)
    return (key, key + "_icon")


def may_learn(c, name, at_level):
    """The client's own rule: a single ability climbs (level 3 only from
    2); a hybrid is learned once, when both its parts stand at 3."""
    if name in HYBRIDS:
        first, second = PARTS[name]
        return level(c, name) == 0 and level(c, first) == 3 and level(c, second) == 3
    current = level(c, name)
    return current == 2 if at_level == 3 else current < at_level


def on_upgrade(server, session, values):
    """An ability item used: the client has taken the item and shows the
    ability; the server takes the item too and records the level."""
    p = session.player
    name, at_level = values
    if p is None or name not in NAMES:
        return
    c = p.c
    held = next((k for k in item_keys(name, at_level) if character.count_held(c, k) > 0), None)
    if held is None or not may_learn(c, name, at_level):
        log.info("%s learned %s %d, which it may not", p.name, name, at_level)
        return
    character.take(c, held)
    c["abilities"][NAMES.index(name)] = LEARNED_HYBRID if name in HYBRIDS else str(at_level)
    server.store.touch(p.name)


# ---------------------------------------------------------------------------
# Using


def on_activate(server, session, values):
    p = session.player
    name = values[0]
    if p is None or not p.in_world or p.dead:
        return
    if name not in NAMES or level(p.c, name) < 1:
        log.info("%s used %s, which it has not learned", p.name, name)
        return p.send("ABILITY_USED", REFUSED, p.name, name, "0", "")
    at_level = level(p.c, name)
    if server.tick_count < p.cooldowns.get(name, 0) or p.ability is not None:
        return p.send("ABILITY_USED", REFUSED, p.name, name, str(at_level), "")
    rules = server.rules["abilities"]
    p.cooldowns[name] = server.tick_count + cooldown_ticks(server, name, at_level)
    p.ability = (name, at_level)
    shown = entry(p.c, name) if name in HYBRIDS else str(at_level)
    server.send_room(p.room, "ABILITY_USED", STARTED, p.name, name, shown, "You used %s (level %d)." % (name, at_level))
    blast(server, p, at_level)
    server.later(server.seconds(rules["seconds"]), lambda: end(server, p, name))


def blast(server, p, at_level):
    """The ability's strike on every monster about the player."""
    if p.room != monsters.ROOM:
        return
    rules = server.rules["abilities"]
    damage = rules["blast_base"] + rules["blast_per_level"] * at_level
    for m in server.monsters.alive():
        if abs(m.x - p.x) <= rules["reach"] and abs(m.y - p.y) <= rules["height"]:
            monsters.hit(server, p, m, max(1, int(damage - m.number("defence"))))


def end(server, p, name):
    if p.ability is None or p.ability[0] != name:
        return
    p.ability = None
    if p.in_world:
        server.send_room(p.room, "ABILITY_USED", ENDED, p.name, name, "0", "")


def power(server, p):
    """What an ability in use adds to the player's blows."""
    if p.ability is None:
        return 0
    return server.rules["abilities"]["power_per_level"] * p.ability[1]


# ---------------------------------------------------------------------------
# Hybrid boosts


def on_boost(server, session, values):
    """One side of a learned hybrid raised by a booster; the answer is 0
    and the new text, or 1 for a refusal."""
    p = session.player
    name, side = values
    if p is None:
        return
    rules = server.rules["abilities"]
    c = p.c
    if (
        name not in HYBRIDS
        or side not in (0, 1)
        or level(c, name) < 1
        or character.count_held(c, rules["booster"], ("consumables",)) < 1
    ):
        return p.send("HYBRID_BOOST_RESULT", 1, "")
    sides = list(side_values(entry(c, name)))
    if sides[side] >= rules["boost_most"]:
        return p.send("HYBRID_BOOST_RESULT", 1, "")
    sides[side] = min(rules["boost_most"], sides[side] + rules["boost_step"])
    character.take(c, rules["booster"], tabs=("consumables",))
    text = "%d:%d" % tuple(sides)
    c["abilities"][NAMES.index(name)] = text
    server.store.touch(p.name)
    p.send("ITEM_REMOVED", rules["booster"])
    p.send("HYBRID_BOOST_RESULT", 0, text)
    if all(v >= rules["boost_most"] for v in sides):
        server.send_all("HYBRID_MAXED", p.name, name)


def install(server):
    server.on("ABILITY_ACTIVATE", on_activate)
    server.on("ABILITY_UPGRADE", on_upgrade)
    server.on("BOOST_HYBRID", on_boost)
