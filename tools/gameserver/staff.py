"""What staff do: the client's staff tools on the function keys (spawning a
monster, moving a player or to one, kicking, banning) and the operators'
kick and ban commands. A staff account is one the data folder lists
(staff.txt); its character's status opens the tools: 95 moves, kicks and
bans, 96 spawns monsters and decoys, 99 everything."""
import logging

log = logging.getLogger("gameserver")

MODERATOR, SPAWNER = 95, 96
STAFF_STATUS = 99


def may(p, level):
    return p is not None and p.staff and p.c["status"] >= level


def on_spawn_monster(server, session, values):
    p = session.player
    kind, x, y = values
    if not may(p, SPAWNER) or p.room != "rm_world" or kind not in server.rules["monsters"]["kinds"]:
        return
    blocks = server.world.ground_near(x - 200, x + 200, 60)
    if blocks:
        server.monsters.spawn_on(kind, min(blocks, key=lambda b: abs((b[0] + b[1]) / 2 - x)), announce=True)


def on_move_player(server, session, values):
    p = session.player
    name, x, y = values
    target = server.player(name)
    if not may(p, MODERATOR) or target is None or not target.in_world or target.room != p.room:
        return
    target.x, target.y = x, y
    server.send_room(p.room, "PLAYER_MOVED", target.name, x, y)


def on_move_to_player(server, session, values):
    p = session.player
    target = server.player(values[0])
    if not may(p, MODERATOR) or target is None or not target.in_world or target.room != p.room:
        return
    p.x, p.y = target.x, target.y
    server.send_room(p.room, "PLAYER_MOVED", p.name, max(0, int(p.x)), max(0, min(0xFFFF, int(p.y))))


def on_kick(server, session, values):
    if may(session.player, MODERATOR):
        kick(server, [values[0]], session.player.name)


def on_ban(server, session, values):
    if may(session.player, MODERATOR):
        ban(server, [values[0]], session.player.name)


def kick(server, words, by):
    if not words:
        return "kick <name>"
    target = server.player(words[0])
    if target is None or target.is_bot:
        return "nobody called %s is online" % words[0]
    target.send("PLAYER_KICKED", target.name)
    server.send_room(target.room, "PLAYER_KICKED", target.name, but=target)
    server.later(5, target.session.connection.close)
    log.info("%s kicked %s", by, target.name)
    return "kicked %s" % target.name


def ban(server, words, by):
    """ban <name>: the account may not log in again (unban lifts it)."""
    if not words or server.store.account(words[0]) is None:
        return "ban <name>"
    server.store.account(words[0])["banned"] = True
    server.store.touch(words[0])
    log.info("%s banned %s", by, words[0])
    kick(server, words[:1], by)
    return "banned %s" % words[0]


def unban(server, words, by):
    if not words or server.store.account(words[0]) is None:
        return "unban <name>"
    server.store.account(words[0]).pop("banned", None)
    server.store.touch(words[0])
    return "unbanned %s" % words[0]


def install(server):
    server.on("SPAWN_MONSTER", on_spawn_monster)
    server.on("MOVEPLAYER", on_move_player)
    server.on("MOVETOPLAYER", on_move_to_player)
    server.on("KICKPLAYER", on_kick)
    server.on("BANPLAYER", on_ban)
    server.ignore(
        "SERVER_DEBUG_REQUEST",
        "the HUD offers it only while the server's rates say debugging, " "which they never do here",
    )
