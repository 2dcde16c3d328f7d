"""A player's attack (DO_ATTACK): it hits the monsters in front of it, and
the decoys and the boss there.

Only the server decides a hit: the attack names the attacker's place and
facing, and the server finds the monsters within reach there, as its own
copy of the world has them.
"""
import logging

from . import abilities, combat, creatures, monsters
from .player import clamp_u16, clamp_u32

log = logging.getLogger("gameserver")

DEFAULT_WEAPONS = ("spr_punch", "spr_kick")
# A player attacks at most this often (ticks): the client's own cooldowns
# are longer, so only a forged stream is held back.
LEAST_ATTACK_TICKS = 6


def wields(p, weapon):
    c = p.c
    return (
        weapon in DEFAULT_WEAPONS
        or weapon == c["weapon"]
        or weapon in c["combo_bar"]
        or any(e["key"] == weapon for e in c["tabs"]["equipment"])
    )


def on_attack(server, session, values):
    p = session.player
    if p is None or not p.in_world or p.dead:
        return
    _name, weapon, x, y, facing, _slot = values[:6]
    if not wields(p, weapon):
        log.info("%s attacked with %s, which it does not hold", p.name, weapon)
        return
    if server.tick_count - p.last_hit_at < LEAST_ATTACK_TICKS:
        return
    p.last_hit_at = server.tick_count
    p.x, p.y = x, y
    p.facing = -1 if facing < 0 else 1
    server.send_room(p.room, "PLAYER_ATTACK", p.name, weapon, clamp_u32(x), clamp_u16(y), "%d" % p.facing, "0", but=p)
    if p.room != monsters.ROOM:
        return
    rules = server.rules["combat"]
    power = (
        server.items.number(weapon, "atk1power", 1)
        + rules["strength_bonus"] * (p.c["stats"]["str"] - 1)
        + abilities.power(server, p)
    )
    for m in server.monsters.alive():
        if combat.in_reach(m.x - x, m.y - y, p.facing, rules["reach"], rules["height"]):
            monsters.hit(server, p, m, max(1, int(power - m.number("defence"))))
    creatures.struck(server, p, x, y, p.facing, power, rules["reach"], rules["height"])


def install(server):
    server.on("DO_ATTACK", on_attack)
    server.ignore("HIT_MONSTER", "no unit of the client sends it; blows are judged from DO_ATTACK")
