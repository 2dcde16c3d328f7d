"""The local player's numbers as the server counts them: health and energy,
base and effective stats, experience and levels."""
from .player import clamp_u16
from .world import fmt


def send_vitals(p):
    p.send("PLAYER_VITALS", clamp_u16(p.hp), clamp_u16(p.nrg), clamp_u16(p.hpmax), clamp_u16(p.nrgmax))


def send_stats(p):
    s = p.c["stats"]
    # fmt: off
    p.send("STATS_UPDATE", s["str"] & 0xFF, s["agi"] & 0xFF, s["vit"] & 0xFF, s["int"] & 0xFF, s["dart"] & 0xFF,
           clamp_u16(p.hpmax), clamp_u16(p.nrgmax), s["statpoints"] & 0xFF)
    # fmt: on


def send_effective_stats(p):
    """What the player object moves and fights with: speed, jump, gravity,
    attack speed and cooldown reduction, worked out here."""
    s = p.c["stats"]
    movement = p.server.rules["session"]["movement"]
    agi = min(s["agi"], 0xFF)
    # fmt: off
    p.send("EFFECTIVE_STATS", agi, min(s["str"], 0xFF), min(s["vit"], 0xFF), min(s["int"], 0xFF),
           min(s["def"], 0xFF), min(s["dart"], 0xFF), fmt(p.speed), clamp_u16(p.hpmax), clamp_u16(p.nrgmax),
           movement["jump"], movement["gravity"], fmt(0.3 + 0.01 * (s["agi"] - 1)), "0", clamp_u16(agi), 0, "0")
    # fmt: on


def send_level(p):
    """The level and experience the record holds, at the start of play: the
    login's record gives the client neither (its level lives only in what
    the level messages set), so they come as a level reached, which sets
    experience at 1, and the experience beyond it."""
    # fmt: off
    p.send("LEVEL_UP", p.c["level"] & 0xFF, clamp_u16(p.hpmax), clamp_u16(p.nrgmax), p.xp_needed(),
           p.c["stats"]["statpoints"] & 0xFF)
    # fmt: on
    if p.c["xp"] > 1:
        p.send("XP_UPDATE", min(p.c["xp"] - 1, 0xFFFFFFFF))


def send_all_numbers(p):
    # The effective maxima before the health: the client's player holds its
    # health to its effective maximum every step, so health that came first
    # could be cut to the maximum it had before (0 at the start of play).
    send_effective_stats(p)
    send_vitals(p)
    send_stats(p)


def gain_xp(server, p, amount):
    """Experience for the player; a level reached is announced with its new
    maxima and stat points."""
    levels = server.rules["levels"]
    if amount <= 0 or p.c["level"] >= levels["most"]:
        return
    p.c["xp"] += amount
    p.send("XP_UPDATE", min(amount, 0xFFFFFFFF))
    while p.c["level"] < levels["most"] and p.c["xp"] >= p.xp_needed():
        p.c["xp"] -= p.xp_needed()
        p.c["level"] += 1
        p.c["stats"]["statpoints"] += levels["stat_points_per_level"]
        p.refresh_maxima()
        p.hp, p.nrg = p.hpmax, p.nrgmax
        # fmt: off
        p.send("LEVEL_UP", p.c["level"] & 0xFF, clamp_u16(p.hpmax), clamp_u16(p.nrgmax), p.xp_needed(),
               p.c["stats"]["statpoints"] & 0xFF)
        # fmt: on
        send_effective_stats(p)
        send_vitals(p)
    server.store.touch(p.name)


def on_add_stat(server, session, values):
    """A stat point spent on one of the four stats."""
    p = session.player
    stat = values[0]
    if p is None or stat not in ("str", "agi", "vit", "int") or p.c["stats"]["statpoints"] < 1:
        return
    p.c["stats"][stat] += 1
    p.c["stats"]["statpoints"] -= 1
    p.refresh_maxima()
    server.store.touch(p.name)
    send_stats(p)
    send_effective_stats(p)


def install(server):
    server.on("ADD_STAT", on_add_stat)
