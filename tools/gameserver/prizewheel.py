"""The prize wheel: a spin (SPIN_PRIZEWHEEL) uses up one wheel and draws a
prize by weight (PRIZEWHEEL_RESULT, after which the client gives up the
wheel); a rare prize is announced to everybody (PRIZEWHEEL_BROADCAST). The
prize drops at the player's feet."""
import logging

from . import character, drops

log = logging.getLogger("gameserver")

SOURCE = "Prize Wheel"


def draw(server):
    prizes = [
        prize for prize in server.rules["prize_wheel"]["prizes"] if prize[0] == drops.GOLD or prize[0] in server.items
    ]
    roll = server.random.uniform(0, sum(prize[1] for prize in prizes))
    for prize in prizes:
        roll -= prize[1]
        if roll < 0:
            return prize
    return prizes[-1]


def on_spin(server, session, values):
    p = session.player
    wheel = values[0]
    if (
        p is None
        or not p.in_world
        or server.items.kind(wheel) != "pwheel"
        or not character.take(p.c, wheel, tabs=("consumables",))
    ):
        log.info("%s spun %s, which it does not hold", p.name if p else "?", wheel)
        return
    server.store.touch(p.name)
    key, _weight, amount, text, rare = draw(server)
    p.send("PRIZEWHEEL_RESULT", wheel, text)
    drops.offer(server, p, key, amount, p.x, p.y, SOURCE)
    if rare:
        server.send_all("PRIZEWHEEL_BROADCAST", p.name, wheel, text)


def install(server):
    server.on("SPIN_PRIZEWHEEL", on_spin)
