"""Chat, pings and the operators' commands.

A chat line goes to the players it is for: the world channel (and the party
channel, as there are no parties here) to everybody in the world, the
circle channel to the sender's circle. The sender hears its own line back,
which is how its client shows it. The client forwards every slash line
(SEND_COMMAND): the circle and friend commands are any player's; from a
staff account, as typed into the server's terminal, a line is an operator
command (`COMMANDS`); the rest are the client's own business.
"""
import logging

from . import character, circles, claims, creatures, events, staff

log = logging.getLogger("gameserver")

WORLD, PARTY, CIRCLE, WHISPER = 0, 1, 2, 3
MOST_LINE = 200


def on_chat(server, session, values):
    p = session.player
    _sender, channel, text = values
    if p is None or not p.in_world:
        return
    text = "".join(c for c in text if c >= " ")[:MOST_LINE]
    if not text.strip():
        return
    say(server, p, channel, text)


def say(server, p, channel, text):
    if channel == CIRCLE:
        if not p.circle:
            p.send("NOTICE", "You are in no circle.")
            return
        for other in server.everyone():
            if other.circle == p.circle:
                other.send("CHAT_MESSAGE", p.name, CIRCLE, text)
    elif channel in (WORLD, PARTY):
        server.send_all("CHAT_MESSAGE", p.name, channel, text)
    elif channel == WHISPER:
        # "<name> <text>": the named player and the sender hear it.
        target_name, _, rest = text.partition(" ")
        target = server.player(target_name)
        if target is None or not target.in_world or not rest:
            p.send("NOTICE", "Nobody called %s is online." % character.clean(target_name))
            return
        for listener in {target, p}:
            listener.send("CHAT_MESSAGE", p.name, WHISPER, rest)


# The friend and block lists the client forwards; this server keeps none.
FRIEND_COMMANDS = ("/add", "/remove", "/friend", "/friendsize", "/block")


def on_command(server, session, values):
    """A slash line: a player's circle or friend command, or from a staff
    account an operator command; the client's own commands are its own."""
    p = session.player
    line = values[0]
    words = line.split()
    if p is None or not words:
        return
    if circles.player_command(server, p, words):
        return
    if words[0].lower() in FRIEND_COMMANDS:
        p.send("NOTICE", "Friend and block lists are not kept on this server.")
        return
    if not p.staff:
        return
    answer = run_command(server, line.lstrip("/"), by=p.name)
    if answer:
        p.send("NOTICE", answer)


def on_ping(server, session, values):
    session.send("PONG")


def on_auto_ping(server, session, values):
    session.send("AUTO_PONG")


def on_online(server, session, values):
    session.send("ONLINE_COUNT", min(0xFFFF, len(server.everyone())))


# ---------------------------------------------------------------------------
# Operator commands


def announce(server, words, by):
    text = character.clean(" ".join(words), MOST_LINE)
    server.send_all("NOTICE", text)
    return "announced"


def list_players(server, words, by):
    return ", ".join(sorted(p.name for p in server.everyone())) or "nobody is online"


def give(server, words, by):
    """give <name> <item key> [count]: the item dropped at the player's feet."""
    from . import drops

    if len(words) < 2:
        return "give <name> <item> [count]"
    target = server.player(words[0])
    key = words[1]
    if target is None or key not in server.items:
        return "no such player or item"
    count = int(words[2]) if len(words) > 2 and words[2].isdigit() else 1
    drops.offer(server, target, key, max(1, min(count, 1000)), target.x, target.y, "Vesk")
    return "gave %s to %s" % (key, target.name)


COMMANDS = {
    "announce": announce,
    "players": list_players,
    "kick": staff.kick,
    "ban": staff.ban,
    "unban": staff.unban,
    "give": give,
    "claim": claims.command_claim,
    "boss": creatures.command_boss,
    "event": events.command_event,
    "fireworks": events.command_fireworks,
    "host": events.command_host,
}


def run_command(server, line, by="operator"):
    """One operator command; the answer to show, or None for a line that
    names no command."""
    words = line.split()
    if not words or words[0].lower() not in COMMANDS:
        return None
    log.info("%s: /%s", by, line)
    return COMMANDS[words[0].lower()](server, words[1:], by)


def install(server):
    server.on("SEND_CHAT", on_chat)
    server.on("SEND_COMMAND", on_command)
    server.on("PING_REQUEST", on_ping)
    server.on("AUTO_PING", on_auto_ping)
    server.on("ONLINE_REQUEST", on_online)
    server.ignore("SEND_GUILOCK", "a report of the client's window lock; nothing answers it")
