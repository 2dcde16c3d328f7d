"""Seasonal events and fireworks: an operator starts or ends an event
(SERVER_EVENT, which every client announces), or sets off a show of
fireworks over every player in the world; a player's own firework item
goes up over it for its room to see."""
import logging

from . import character

log = logging.getLogger("gameserver")

SEASONS = ("halloween", "christmas", "anniversary", "valentines", "darkness", "patricks", "henrybd", "ham")
FIREWORK_KINDS = ["spr_firework_%d_%s" % (n, style) for style in ("random", "colorful") for n in range(1, 11)]
SHOW_ROCKETS = 24
SHOW_SPACING_TICKS = 10


def command_event(server, words, by):
    """event <season> on|off"""
    if len(words) != 2 or words[0] not in SEASONS or words[1] not in ("on", "off"):
        return "event <%s> on|off" % "|".join(SEASONS)
    state = "1" if words[1] == "on" else "0"
    # Players who log in later get the flags their session start carries.
    flags = server.rules["session"]["event_flags"]
    if words[0] in flags:
        flags[words[0]] = int(state)
    server.send_all("SERVER_EVENT", words[0], state)
    return "%s %s" % (words[0], words[1])


def command_fireworks(server, words, by):
    """fireworks: a show over every player of the world, a rocket at a time."""
    watchers = [p for p in server.everyone()]
    if not watchers:
        return "nobody to watch"
    for n in range(SHOW_ROCKETS):
        kind = FIREWORK_KINDS[server.random.randrange(len(FIREWORK_KINDS))]
        over = watchers[n % len(watchers)]
        server.later(
            1 + n * SHOW_SPACING_TICKS,
            lambda over=over, kind=kind: over.in_world and server.send_room(over.room, "FIREWORK", over.name, kind),
        )
    return "fireworks over %d players" % len(watchers)


def on_use_firework(server, session, values):
    p = session.player
    key = values[0]
    if p is None or not p.in_world:
        return
    entry = character.find_entry(p.c, "consumables", key=key)
    if entry is None or not key.startswith("spr_firework_"):
        return
    character.take_one(p.c, "consumables", entry)
    server.store.touch(p.name)
    server.send_room(p.room, "FIREWORK", p.name, key)


# ---------------------------------------------------------------------------
# Doorbells: during Halloween a knock is answered with a trick (1) or a
# treat (2); out of season, and at the world's other doors, nobody is home.

NOBODY_HOME, TRICK, TREAT = 0, 1, 2


def on_doorbell(server, session, values):
    p = session.player
    if p is None:
        return
    halloween = server.rules["session"]["event_flags"].get("halloween", 0)
    p.send("DOORBELL_RESPONSE", server.random.choice((TRICK, TREAT)) if halloween else NOBODY_HOME)


def on_other_door(server, session, values):
    if session.player is not None:
        session.player.send("DOORBELL_RESPONSE", NOBODY_HOME)


# ---------------------------------------------------------------------------
# Unofficial hosts: players an operator lets run the fight countdown for
# the players about them.


def command_host(server, words, by):
    """host <name> on|off"""
    if len(words) != 2 or words[1] not in ("on", "off"):
        return "host <name> on|off"
    target = server.player(words[0])
    if target is None or target.is_bot:
        return "nobody called %s is online" % words[0]
    target.c["unofficial_host"] = words[1] == "on"
    server.store.touch(target.name)
    target.send("UNOFFICIAL_HOST", target.name, "1" if words[1] == "on" else "0", "set")
    return "%s is %s an unofficial host" % (target.name, "now" if words[1] == "on" else "no longer")


def on_host_send(server, session, values):
    p = session.player
    command = character.clean(values[0], 60)
    if (
        p is None
        or not p.in_world
        or not (p.staff or p.c.get("unofficial_host"))
        or command.split(" ")[0] != "countdown1"
    ):
        return
    server.send_room(p.room, "UNOFFICIAL_HOST", p.name, "1", command)


def install(server):
    server.on("USE_FIREWORK", on_use_firework)
    server.on("EVENT_DOORBELL_KNOCK", on_doorbell)
    server.on("NONEVENT_KNOCK", on_other_door)
    server.on("UNOFFICIAL_HOST_SEND", on_host_send)
