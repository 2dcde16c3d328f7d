"""The world players share: arrivals and departures, rooms, movement, looks,
emotes. A client sees the other players of its room: those there when it
arrives (PLAYER_SPAWN), those who log in (PLAYER_LOGGED_IN) or come from
another room later, and loses them when they leave (PLAYER_LOGGED_OUT).
Movement reports are relayed to the room as the client's messages read
them."""
import logging

from . import character, codec
from .player import clamp_u32

log = logging.getLogger("gameserver")

ROOMS = ("rm_world", "rm_squared_1")
# The square room is counted 1000 lower on the wire than the client places it.
SQUARE_OFFSET = 1000
SQUARE_ENTRY = (200, 600)

# Key codes of the key reports.
LEFT, RIGHT, JUMP = 37, 39, 203


def fmt(number):
    """A number as the client's `string` writes it: whole numbers bare,
    others with two decimals."""
    number = float(number)
    return "%d" % number if number == int(number) else "%.2f" % number


# ---------------------------------------------------------------------------
# What others see of a player


def spawn_values(p):
    """PLAYER_SPAWN's fields: the player with its whole current state."""
    # fmt: off
    return [p.name, clamp_u32(p.x), clamp_y(p.y), 0, 0, "sitting" if p.sitting else "standing", 0, p.c["status"],
            "", p.hat, p.skin("sit"), p.skin("mount"), 0,
            p.skin("weapon"), p.skin("hat"), p.skin("trail"), p.skin("air"), p.skin("hit"), p.skin("balloon"),
            p.skin("platform"), p.skin("weaponeffect"),
            fmt(p.facing), "0", "", p.c.get("title", ""), p.circle, "", "", "0", "0::0",
            0, 0, p.server.rules["session"]["movement"]["gravity"], 0, p.c.get("replay", 0)]
    # fmt: on


def logged_in_values(p):
    # fmt: off
    return [p.name, clamp_u32(p.x), clamp_y(p.y), 0, 0, p.c["status"], p.hat, p.c.get("title", ""), p.circle,
            p.skin("sit"), p.skin("mount"), 0,
            p.skin("weapon"), p.skin("hat"), p.skin("trail"), p.skin("air"), p.skin("hit"), p.skin("balloon"),
            p.skin("platform"), p.skin("weaponeffect"), 0, p.server.rules["session"]["movement"]["gravity"],
            p.c.get("replay", 0)]
    # fmt: on


def clamp_y(y):
    return max(0, min(0xFFFF, int(y)))


def wire_y(room, y):
    return int(y) + (SQUARE_OFFSET if room == "rm_squared_1" else 0)


# ---------------------------------------------------------------------------
# Arriving, leaving, changing rooms


def enter(server, p, announce=True):
    """The player stands in its room: it sees who is there, they see it."""
    server.players[p.name.lower()] = p
    p.in_world = True
    for other in server.in_room(p.room, but=p):
        p.send("PLAYER_SPAWN", *spawn_values(other))
        if announce:
            other.send("PLAYER_LOGGED_IN", *logged_in_values(p))
        else:
            other.send("PLAYER_SPAWN", *spawn_values(p))
    if not p.is_bot:
        for hook in server.arrival_hooks:
            server.run_guarded(hook, server, p)


def leave(server, session):
    """A client's session ended: its player leaves the world, saved by the
    store's writer thread while the world goes on."""
    p = session.player
    if p is None:
        return
    session.player = None
    remove(server, p)
    server.store.touch(p.name)  # all of it, whatever the session touched
    server.store.save_soon()


def remove(server, p):
    if server.players.get(p.name.lower()) is p:
        del server.players[p.name.lower()]
    if p.in_world:
        p.in_world = False
        p.remember_place()
        server.send_room(p.room, "PLAYER_LOGGED_OUT", p.name)
        log.info("%s left the world", p.name)


def change_room(server, p, room, x, y):
    if not p.is_bot:
        for hook in server.room_exit_hooks:
            server.run_guarded(hook, server, p)
    for other in server.in_room(p.room, but=p):
        other.send("PLAYER_LOGGED_OUT", p.name)
        p.send("PLAYER_LOGGED_OUT", other.name)
    p.room, p.x, p.y = room, x, y
    p.remember_place()
    p.send("ROOM_CHANGE", room, clamp_u32(x), wire_y(room, y))
    if p.is_bot:
        enter(server, p, announce=False)
        return
    # The client switches rooms only once it has handled the messages it has
    # read with this one, so what the new room holds would land in the old
    # room (the square room cannot hold monsters): the player enters its new
    # room, and sees what is there, once the client has handled the change.
    p.in_world = False
    probe(server, p, lambda: enter(server, p, announce=False))


def probe(server, p, then):
    """then() once the client has handled everything sent to it so far: it
    answers the probe at once, in the order it reads its messages."""
    p.probes.append(then)
    p.send("ECHO_REQUEST_190")


def on_probe_answered(server, session, values):
    p = session.player
    if p is not None and p.probes:
        p.probes.popleft()()


def on_change_rooms(server, session, values):
    """CHANGE_ROOMS: kind 1 enters the named room, 0 leaves it for the world."""
    p = session.player
    kind, room = values
    if p is None or room not in ROOMS:
        return
    if kind == 1 and room != p.room:
        change_room(server, p, room, *SQUARE_ENTRY)
    elif kind == 0 and p.room == room and room != "rm_world":
        change_room(server, p, "rm_world", *at_spawn_flag(server, p.c))


def at_spawn_flag(server, c):
    """The place in the world room where the character's spawn flag puts it."""
    flag = server.world.flags.get(c.get("spawn_flag", 1), server.world.flags[1])
    return flag[0], flag[1] - 100


def start_in_the_world(server, c):
    """A session starts in the world room: the client's network object lives
    there only, so a character that left from another room comes back at its
    spawn flag."""
    if c["room"] != "rm_world":
        c["room"] = "rm_world"
        c["x"], c["y"] = at_spawn_flag(server, c)
        server.store.touch(c["name"])


# ---------------------------------------------------------------------------
# Movement


def reports_its_place(p):
    """Whether a client's report of its player's place stands: one sent
    before it handled its player's death still names the place of the
    death."""
    return p is not None and p.in_world and not p.dead


def on_send_key(server, session, values):
    """A key report, relayed to the room as PLAYER_KEY."""
    p = session.player
    if not reports_its_place(p):
        return
    key, state, x, y, _extra, facing = values
    move(server, p, key, state, codec.signed32(x), y, facing)


def move(server, p, key, state, x, y, facing):
    p.x, p.y = x, y
    try:
        p.facing = -1 if float(facing) < 0 else 1
    except ValueError:
        pass
    vspd = 0.0
    if key in (LEFT, RIGHT):
        p.hspd = (p.speed if key == RIGHT else -p.speed) if state == 1 else 0.0
    elif key == JUMP and state == 1:
        vspd = -float(server.rules["session"]["movement"]["jump"])
    gravity = server.rules["session"]["movement"]["gravity"]
    # fmt: off
    server.send_room(p.room, "PLAYER_KEY", p.name, key & 0xFF, state & 0xFF, clamp_u32(p.x), clamp_y(p.y), fmt(p.hspd),
                     fmt(vspd), gravity, fmt(p.facing), but=p)
    # fmt: on


def on_udp_pos(server, session, values):
    p = session.player
    if reports_its_place(p):
        report_position(server, p, values)


def report_position(server, p, values):
    """A player's periodic position report, in SEND_UDP_POS's values,
    relayed to its room as REMOTE_POSITION (its fifth value, the seated
    flag, last)."""
    _name, x, y, hspd, vspd, _knock, _facing, sitting = values
    x, y = codec.signed32(x), codec.signed32(y)
    p.x, p.y = x, y
    p.sitting = 1 if sitting.strip() == "1" else 0
    # fmt: off
    server.send_room(p.room, "REMOTE_POSITION", p.name, clamp_u32(x), clamp_u32(y), character.clean(hspd, 12),
                     character.clean(vspd, 12), "1" if p.sitting else "0", but=p)
    # fmt: on


def on_server_sync(server, session, values):
    p = session.player
    if p is not None and not p.dead:
        p.x, p.y = (codec.signed32(v) for v in values)


def on_emote(server, session, values):
    p = session.player
    if p is None or not p.in_world:
        return
    server.send_room(p.room, "EMOTE", p.name, character.clean(values[0]), but=p)


def install(server):
    server.on("CHANGE_ROOMS", on_change_rooms)
    server.on("SEND_KEY", on_send_key)
    server.on("ECHO_REPLY_190", on_probe_answered)
    server.on("SEND_UDP_POS", on_udp_pos)
    server.on("SERVER_SYNC", on_server_sync)
    server.on("DO_EMOTE", on_emote)
    server.ignore("SEND_ACTION", "an action block's progress is the client's own")
