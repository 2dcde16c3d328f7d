"""What fights do to a player: a blow hurts it, at no health it dies and
stands again at its spawn flag, whole; a heal point heals it. And the
reach of a blow, which the blows on monsters and creatures share.

One death per life: the client reports a fall below the world (SEND_DEATH)
in every step until it has moved its player to where the death put it, so
the reports that cross the death on the wire belong to the life that ended.
A player that died is dead until its client answers the probe sent after
the death, which it does once it has handled the death; until then it
takes no blows, deals none and dies no more.
"""
import logging

from . import progress, world
from .player import clamp_u16

log = logging.getLogger("gameserver")


def in_reach(dx, dy, facing, reach, height):
    """A target that far from a blow lies within it (a little behind the
    striker counts)."""
    return -20 <= dx * facing <= reach and abs(dy) <= height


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
    """The player falls and stands again at its spawn flag, whole; its new
    life starts once its client has put it there. The room it fell in sees
    the death (the tombstone stands there), the player too; a death in
    another room then takes it to the world room."""
    room, x, y = spawn_point(server, p)
    tomb = "%d:%d" % (int(p.x), int(p.y))
    p.hp, p.nrg = p.hpmax, p.nrgmax
    p.dead = True
    server.send_room(
        p.room, "PLAYER_DIED", p.name, "%s-%d-%d" % (room, x, y), clamp_u16(p.hp), clamp_u16(p.nrg), tomb, "no_skin", 0
    )
    if room != p.room:
        world.change_room(server, p, room, x, y)
    p.x, p.y = x, y
    p.remember_place()
    world.probe(server, p, lambda: live_again(p))


def live_again(p):
    p.dead = False


def on_death(server, session, values):
    """The client says its player fell out of the world or into a death zone."""
    p = session.player
    if p is not None and p.in_world and not p.dead:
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
    server.store.touch(p.name)
    p.send("SPAWN_SAVED", flag)


def on_heal_full(server, session, values):
    p = session.player
    if p is not None:
        p.hp, p.nrg = p.hpmax, p.nrgmax
        progress.send_vitals(p)


def install(server):
    server.on("SEND_DEATH", on_death)
    server.on("SAVE_SPAWN", on_save_spawn)
    server.on("HEALNPC_FULL", on_heal_full)
    server.on("SEND_PVPHEAL", on_heal_full)
