"""Fights: a player's attack (DO_ATTACK) hits the monsters in front of it,
monsters hurt players, a player dies and comes back at its spawn flag.

Only the server decides a hit: the attack names the attacker's place and
facing, and the server finds the monsters within reach there, as its own
copy of the world has them.
"""
import logging

from . import abilities, creatures, monsters, progress
from .player import clamp_u16

log = logging.getLogger("gameserver")

DEFAULT_WEAPONS = ("spr_punch", "spr_kick")
# A player attacks at most this often (ticks): the client's own cooldowns
# are longer, so only a forged stream is held back.
LEAST_ATTACK_TICKS = 6


def wields(p, weapon):
    c = p.c
    return weapon in DEFAULT_WEAPONS or weapon == c["weapon"] or weapon in c["combo_bar"] or \
        any(e["key"] == weapon for e in c["tabs"]["equipment"])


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
    server.send_room(p.room, "PLAYER_ATTACK", p.name, weapon, int(x), clamp_u16(y), "%d" % p.facing, "0", but=p)
    if p.room != monsters.ROOM:
        return
    rules = server.rules["combat"]
    power = server.items.number(weapon, "atk1power", 1) + rules["strength_bonus"] * (p.c["stats"]["str"] - 1) + \
        abilities.power(server, p)
    for m in server.monsters.alive():
        if in_reach(m.x - x, m.y - y, p.facing, rules["reach"], rules["height"]):
            hit(server, p, m, max(1, int(power - m.number("defence"))))
    creatures.struck(server, p, x, y, p.facing, power, rules["reach"], rules["height"])


def in_reach(dx, dy, facing, reach, height):
    """A target that far from a blow lies within it (a little behind the
    striker counts)."""
    return -20 <= dx * facing <= reach and abs(dy) <= height


def hit(server, p, m, damage):
    m.hp = max(0, m.hp - damage)
    m.hit_by.add(p.name)
    server.send_room(monsters.ROOM, "MONSTER_HIT", m.mid, m.hp, p.skin("hit"), "%d" % p.facing)
    if m.hp <= 0:
        monsters.kill(server, m, p)
    elif m.target != p.name:
        # It turns on whoever hit it.
        m.target, m.walking = p.name, True
        m.facing = 1 if p.x >= m.x else -1
        monsters.act(server, m, p.name)


def hurt(server, p, damage, knock="0"):
    """The player loses health; at none it dies."""
    if p.dead or p.is_bot:
        return
    p.hp = max(0, p.hp - damage)
    p.send("PLAYER_HURT", clamp_u16(p.hp), knock)
    server.send_room(p.room, "PLAYER_HIT_BY_MONSTER", p.name, "0", knock, but=p)
    if p.hp <= 0:
        die(server, p)


def spawn_point(server, p):
    flag = server.world.flags.get(p.c.get("spawn_flag", 1)) or server.world.flags[1]
    return "rm_world", flag[0], flag[1] - 100


def die(server, p):
    """The player falls and stands again at its spawn flag, whole."""
    room, x, y = spawn_point(server, p)
    tomb = "%d:%d" % (int(p.x), int(p.y))
    p.hp, p.nrg = p.hpmax, p.nrgmax
    if room != p.room:
        from . import world
        world.change_room(server, p, room, x, y)
    p.x, p.y = x, y
    p.dead = False
    server.send_room(p.room, "PLAYER_DIED", p.name, "%s-%d-%d" % (room, x, y), clamp_u16(p.hp), clamp_u16(p.nrg),
                     tomb, "no_skin", 0)
    p.remember_place()


def on_death(server, session, values):
    """The client says its player fell out of the world or into a death zone."""
    p = session.player
    if p is not None and p.in_world:
        die(server, p)


def on_save_spawn(server, session, values):
    p = session.player
    flag = values[0]
    if p is None or flag not in server.world.flags:
        return
    fx, _fy = server.world.flags[flag]
    if abs(p.x - fx) > 400:
        log.info("%s saved spawn flag %d from afar", p.name, flag)
        return
    p.c["spawn_flag"] = flag
    server.store.touch()
    p.send("SPAWN_SAVED", flag)


def on_heal_full(server, session, values):
    p = session.player
    if p is not None:
        p.hp, p.nrg = p.hpmax, p.nrgmax
        progress.send_vitals(p)


def install(server):
    server.on("DO_ATTACK", on_attack)
    server.on("SEND_DEATH", on_death)
    server.on("SAVE_SPAWN", on_save_spawn)
    server.on("HEALNPC_FULL", on_heal_full)
    server.on("SEND_PVPHEAL", on_heal_full)
    server.ignore("HIT_MONSTER", "no unit of the client sends it; blows are judged from DO_ATTACK")
