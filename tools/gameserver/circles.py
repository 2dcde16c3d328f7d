"""Circles, the players' guilds: founding one (alone, or with the player the
founder picked on the interaction wheel, who is asked first), inviting,
answering, kicking, promoting, demoting and leaving. Ranks are 3 royal,
2 elite, 1 trainee. A member's circle shows to its room (CIRCLE_SET) and
the members get the new roster (CIRCLE_ROSTER)."""
import logging
import re

from . import character

log = logging.getLogger("gameserver")

ROYAL, ELITE, TRAINEE = 3, 2, 1
NAME = re.compile(r"[A-Za-z0-9 ]{3,20}$")


def roster_text(server, name):
    circle = server.store.circles.get(name)
    if circle is None:
        return ""
    return "".join("%s:%d;" % (member, rank) for member, rank in sorted(circle["members"].items()))


def circle_of(server, p):
    return server.store.circles.get(p.circle) if p.circle else None


def rank_of(server, p):
    circle = circle_of(server, p)
    return circle["members"].get(p.name, 0) if circle else 0


def show(server, name):
    """The members' roster to every member online."""
    text = roster_text(server, name)
    for p in server.everyone():
        if p.circle == name:
            p.send("CIRCLE_ROSTER", text)


def join(server, p, name, rank):
    circle = server.store.circles[name]
    circle["members"][p.name] = rank
    p.c["circle"] = name
    server.store.touch(p.name)
    server.store.touch_circle(name)
    server.send_room(p.room, "CIRCLE_SET", p.name, "%s:%d" % (name, rank))
    show(server, name)


def part(server, name, member):
    circle = server.store.circles.get(name)
    if circle is None or member not in circle["members"]:
        return
    del circle["members"][member]
    p = server.player(member)
    if p is not None and p.c.get("circle") == name:
        p.c["circle"] = ""
        if p.in_world:
            server.send_room(p.room, "CIRCLE_SET", p.name, "--")
    if not circle["members"]:
        del server.store.circles[name]
    server.store.touch(member)
    server.store.touch_circle(name)
    show(server, name)


def error(p, code):
    p.send("CIRCLE_ERROR", code)


def on_action(server, session, values):
    p = session.player
    action, second, third = values
    if p is None or not p.in_world:
        return
    if action == "create":
        create(server, p, second.strip(), third)
    elif action == "invite":
        invite(server, p, third)
    elif action in ("kick", "promote", "demote"):
        manage(server, p, action, third)
    elif action == "leave" and p.circle:
        part(server, p.circle, p.name)


def create(server, p, name, partner_name):
    if p.circle:
        return error(p, "AlreadyInCircle")
    if not NAME.match(name) or name in server.store.circles:
        return error(p, "NameTaken" if name in server.store.circles else "BadName")
    partner = server.player(partner_name) if partner_name else None
    if partner is not None and partner.in_world and not partner.is_bot and not partner.circle:
        partner.session.pending_circle = ("create", name, p.name)
        partner.send("CIRCLE_INVITE", "create", p.name, name)
        p.session.founding = name
        return
    found(server, p, name)


def found(server, p, name):
    server.store.circles[name] = {"leader": p.name, "members": {}, "funds": server.rules["circles"]["funds"]}
    join(server, p, name, ROYAL)
    p.send("NOTICE", "You founded the circle %s." % character.clean(name))
    log.info("%s founded the circle %s", p.name, name)


def invite(server, p, target_name):
    circle = circle_of(server, p)
    target = server.player(target_name)
    if circle is None or rank_of(server, p) < ELITE:
        return error(p, "NoRights")
    if target is None or not target.in_world or target.is_bot:
        return error(p, "NotOnline")
    if target.circle:
        return error(p, "AlreadyInCircle")
    if len(circle["members"]) >= server.rules["circles"]["most_members"]:
        return error(p, "CircleFull")
    target.session.pending_circle = ("invite", p.circle, p.name)
    target.send("CIRCLE_INVITE", "invite", p.name, p.circle)
    p.send("NOTICE", "You asked %s to join %s." % (target.name, character.clean(p.circle)))


def manage(server, p, action, member):
    circle = circle_of(server, p)
    if (
        circle is None
        or member not in circle["members"]
        or member == p.name
        or rank_of(server, p) <= circle["members"][member]
    ):
        return error(p, "NoRights")
    if action == "kick":
        return part(server, p.circle, member)
    rank = circle["members"][member] + (1 if action == "promote" else -1)
    if not TRAINEE <= rank < ROYAL:
        return
    circle["members"][member] = rank
    server.store.touch_circle(p.circle)
    target = server.player(member)
    if target is not None and target.in_world:
        server.send_room(target.room, "CIRCLE_SET", member, "%s:%d" % (p.circle, rank))
    show(server, p.circle)


def on_prompt_response(server, session, values):
    """A yes (1) or no (0) to a circle question the server asked."""
    p = session.player
    question, answer = values
    pending = getattr(session, "pending_circle", None)
    if p is None or pending is None or pending[0] != question:
        return
    session.pending_circle = None
    kind, name, asker_name = pending
    asker = server.player(asker_name)
    if answer.strip() != "1":
        if asker is not None:
            asker.send("NOTICE", "%s said no." % p.name)
        return
    if kind == "create":
        if asker is None or asker.circle or name in server.store.circles:
            return
        found(server, asker, name)
        join(server, p, name, TRAINEE)
    elif kind == "invite" and name in server.store.circles and not p.circle:
        join(server, p, name, TRAINEE)
        if asker is not None:
            asker.send("NOTICE", "%s joined %s." % (p.name, character.clean(name)))


# ---------------------------------------------------------------------------
# The players' slash commands of circles (the client forwards the whole
# line): /gstart <name>, /ginvite <player>, /gkick <player>, /gquit,
# /gdisband, /glist.


def player_command(server, p, words):
    """True when the line was a circle command."""
    name, rest = words[0].lower(), words[1:]
    if name == "/gstart":
        create(server, p, " ".join(rest).strip(), "")
    elif name == "/ginvite" and rest:
        invite(server, p, rest[0])
    elif name == "/gkick" and rest:
        manage(server, p, "kick", rest[0])
    elif name == "/gquit":
        if p.circle:
            part(server, p.circle, p.name)
    elif name == "/gdisband":
        if rank_of(server, p) < ROYAL:
            error(p, "NoRights")
        else:
            for member in list(circle_of(server, p)["members"]):
                part(server, p.circle, member)
    elif name == "/glist":
        circle = circle_of(server, p)
        p.send("NOTICE", ", ".join(sorted(circle["members"])) if circle else "You are in no circle.")
    else:
        return False
    return True


# ---------------------------------------------------------------------------
# The circle shop: buffs for the server (1) or the circle (2) and
# unlockables (3), paid from the circle's funds by its royals.

SHOP_TARGETS = (1, 2, 3)


def on_shop_purchase(server, session, values):
    p = session.player
    target, item, price = values
    circle = circle_of(server, p) if p else None
    if circle is None or target not in SHOP_TARGETS or rank_of(server, p) < ROYAL:
        if p is not None:
            error(p, "NoRights")
            p.send("WAIT_CLEAR")
        return
    if circle["funds"] < price or price <= 0:
        error(p, "NotEnoughFunds")
        return p.send("WAIT_CLEAR")
    circle["funds"] -= price
    minutes = server.rules["circles"]["buff_minutes"]
    buffs = server.circle_buffs
    # fmt: off
    buffs.append({"target": target, "circle": p.circle, "item": character.clean(item),
                  "ends": server.tick_count + server.seconds(60 * minutes)})
    # fmt: on
    server.store.touch_circle(p.circle)
    for member in server.everyone():
        if member.circle == p.circle:
            member.send("CIRCLE_FUNDS", -price)
    listeners = server.everyone() if target == 1 else [m for m in server.everyone() if m.circle == p.circle]
    for member in listeners:
        member.send("CIRCLE_BUFF", target, p.circle, character.clean(item), 1, min(0xFFFF, minutes))


def on_buff_times(server, session, values):
    """The running buffs, one message each, after a clean slate."""
    p = session.player
    if p is None:
        return
    p.send("CIRCLE_BUFF_TIMES", "cleared")
    for buff in server.circle_buffs:
        if buff["ends"] > server.tick_count and (buff["target"] == 1 or buff["circle"] == p.circle):
            left = (buff["ends"] - server.tick_count) // server.rules["tick_rate"]
            p.send("CIRCLE_BUFF_TIMES", "%d:%s:%d" % (1 if buff["target"] == 1 else 2, buff["item"], left))


def on_competition(server, session, values):
    """No circle competition runs on this server: its table is empty."""
    if session.player is not None:
        session.player.send("CIRCLE_COMP_DATA", "")


def install(server):
    server.circle_buffs = []
    server.on("CIRCLE_ACTION", on_action)
    server.on("PROMPT_RESPONSE", on_prompt_response)
    server.on("CIRCLE_SHOP_PURCHASE", on_shop_purchase)
    server.on("REQUEST_CIRCLE_BUFF_TIMES", on_buff_times)
    server.on("REQUEST_CIRCLE_COMP_DATA", on_competition)
