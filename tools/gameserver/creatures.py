"""The special creatures: decoys (monster look-alikes that staff set down and
players beat on), fools (pranksters staff set on a player) and the boss
battle an operator starts.

    SPAWN_DECOY  -> DECOY_SPAWN; it walks (DECOY_MOVE), takes blows (DECOY_HP)
                    and goes (DECOY_REMOVED) when beaten or after a while
    SPAWN_FOOL   -> FOOL_SPAWN 1, later FOOL_SPAWN 0
    /boss        -> BOSS_POS and BOSS_PHASE 1; blows move it to steps 2 and 3,
                    its fall closes the battle with steps 10 to 13, then 0

Players' blows reach them through `struck`, which a player's attack calls
every time.
"""
import logging

from . import codec, combat, drops, progress
from .player import clamp_u16

log = logging.getLogger("gameserver")

ROOM = "rm_world"
DECOY_LEVEL, FOOL_LEVEL = 96, 99
CLOSING_STEPS = (10, 11, 12, 13)
DECOY_WALK_TICKS = 90


class Creatures:
    def __init__(self):
        self.decoys = {}  # id -> {"kind", "x", "y", "hp", "leaves", "walk_at"}
        self.fools = {}  # unique -> {"sprite", "target", "x", "y", "leaves"}
        self.boss = None  # {"x", "y", "hp", "step", "hit_by"}
        self.count = 0


def next_id(field):
    field.count += 1
    return str(field.count)


# ---------------------------------------------------------------------------
# Decoys and fools


def on_spawn_decoy(server, session, values):
    p = session.player
    kind, x, y = values
    field = server.creatures
    if p is None or p.room != ROOM or p.c["status"] < DECOY_LEVEL or kind not in server.rules["monsters"]["kinds"]:
        return
    spawn_decoy(server, kind, x, y)


def spawn_decoy(server, kind, x, y):
    rules = server.rules["creatures"]
    ident = next_id(server.creatures)
    server.creatures.decoys[ident] = {
        "kind": kind,
        "x": x,
        "y": y,
        "hp": rules["decoy_hp"],
        "leaves": server.tick_count + server.seconds(rules["decoy_seconds"]),
        "walk_at": server.tick_count + DECOY_WALK_TICKS,
    }
    server.send_room(ROOM, "DECOY_SPAWN", kind, ident, x, clamp_u16(y))
    return ident


def on_spawn_fool(server, session, values):
    p = session.player
    sprite, x, y = values
    x, y = codec.signed32(x), codec.signed32(y)
    field = server.creatures
    if p is None or p.c["status"] < FOOL_LEVEL or sprite not in server.items:
        return
    # It goes after the player nearest the place it was set down.
    players = server.in_room(p.room)
    target = min(players, key=lambda o: abs(o.x - x)).name if players else p.name
    unique = next_id(field)
    # fmt: off
    field.fools[unique] = {"sprite": sprite, "target": target, "x": x, "y": y, "room": p.room,
                           "leaves": server.tick_count + server.seconds(server.rules["creatures"]["fool_seconds"])}
    # fmt: on
    server.send_room(p.room, "FOOL_SPAWN", 1, *fool_values(unique, field.fools[unique]))


def fool_values(unique, f):
    return unique, f["sprite"], f["target"], f["x"], f["y"]


def remove_decoy(server, ident):
    if server.creatures.decoys.pop(ident, None) is not None:
        server.send_room(ROOM, "DECOY_REMOVED", ident)


def tick(server):
    field = server.creatures
    now = server.tick_count
    for ident, d in list(field.decoys.items()):
        if now >= d["leaves"]:
            remove_decoy(server, ident)
        elif now >= d["walk_at"]:
            d["walk_at"] = now + DECOY_WALK_TICKS
            towards = int(d["x"] + server.random.choice((-1, 1)) * server.random.randint(40, 160))
            facing = 1 if towards >= d["x"] else -1
            d["x"] = max(0, towards)
            server.send_room(ROOM, "DECOY_MOVE", ident, d["x"], clamp_u16(d["y"]), "w", "%d" % facing)
    for unique, f in list(field.fools.items()):
        if now >= f["leaves"]:
            del field.fools[unique]
            server.send_room(f["room"], "FOOL_SPAWN", 0, *fool_values(unique, f))


# ---------------------------------------------------------------------------
# The boss battle


def command_boss(server, words, by):
    """boss start|stop: the boss battle in the world room."""
    field = server.creatures
    if words[:1] == ["stop"]:
        if field.boss is None:
            return "no battle is on"
        end_battle(server)
        return "the battle is over"
    if words[:1] != ["start"]:
        return "boss start|stop"
    if field.boss is not None:
        return "a battle is on already"
    rules = server.rules["creatures"]
    x, y = rules["boss_at"]
    field.boss = {"x": x, "y": y, "hp": rules["boss_hp"], "step": 1, "hit_by": set()}
    server.send_room(ROOM, "BOSS_POS", x, y, 1)
    send_step(server)
    server.send_room(ROOM, "BOSS_MESSAGE", 1, "The Pirate Captain has come ashore!")
    return "the boss is at %d, %d" % (x, y)


def send_step(server, to=None):
    b = server.creatures.boss
    values = (b["step"], b["x"], b["y"], 1 if b["step"] >= 3 else 0, 0)
    if to is not None:
        return to.send("BOSS_PHASE", *values)
    server.send_room(ROOM, "BOSS_PHASE", *values)


def hit_boss(server, p, damage):
    b = server.creatures.boss
    rules = server.rules["creatures"]
    b["hp"] = max(0, b["hp"] - damage)
    b["hit_by"].add(p.name)
    share = b["hp"] / rules["boss_hp"]
    step = 1 if share > 2 / 3 else 2 if share > 1 / 3 else 3
    if b["hp"] <= 0:
        return fall(server)
    if step > b["step"]:
        b["step"] = step
        send_step(server)
        server.send_room(ROOM, "BOSS_TEXT", "The Pirate Captain grows angry!")


def fall(server):
    """The boss falls: its hitters are paid, the closing steps follow."""
    b = server.creatures.boss
    rules = server.rules["creatures"]
    for name in b["hit_by"]:
        p = server.player(name)
        if p is not None and p.in_world and not p.is_bot:
            progress.gain_xp(server, p, rules["boss_xp"])
            drops.offer(server, p, drops.GOLD, rules["boss_gold"], b["x"], b["y"], "boss")
    b["hit_by"] = set()
    server.send_room(ROOM, "BOSS_MESSAGE", 2, "The Pirate Captain is beaten!")
    for n, step in enumerate(CLOSING_STEPS):
        server.later(1 + n * server.seconds(rules["step_seconds"]), lambda step=step: close_step(server, step))
    server.later(1 + len(CLOSING_STEPS) * server.seconds(rules["step_seconds"]), lambda: end_battle(server))


def close_step(server, step):
    if server.creatures.boss is not None:
        server.creatures.boss["step"] = step
        send_step(server)


def end_battle(server):
    b = server.creatures.boss
    if b is None:
        return
    server.creatures.boss = None
    server.send_room(ROOM, "BOSS_PHASE", 0, b["x"], b["y"], 0, 0)


# ---------------------------------------------------------------------------
# Blows


def struck(server, p, x, y, facing, power, reach, height):
    """A player's blow at (x, y) towards `facing` reaches the decoys and the
    boss there."""
    if p.room != ROOM:
        return
    field = server.creatures
    for ident, d in list(field.decoys.items()):
        if combat.in_reach(d["x"] - x, d["y"] - y, facing, reach, height):
            d["hp"] = max(0, d["hp"] - int(power))
            server.send_room(ROOM, "DECOY_HP", ident, round(100 * d["hp"] / server.rules["creatures"]["decoy_hp"]))
            if d["hp"] <= 0:
                remove_decoy(server, ident)
    b = field.boss
    if (
        b is not None
        and b["step"] < CLOSING_STEPS[0]
        and combat.in_reach(b["x"] - x, b["y"] - y, facing, server.rules["creatures"]["boss_reach"], height * 2)
    ):
        hit_boss(server, p, int(power))


def show_room(server, p):
    """The decoys and the boss of the world room. A client coming back
    kept those there when it left: the decoys gone meanwhile go, the others
    walk to where they are now and only the new ones come; a boss it holds
    takes the battle's step, a battle over meanwhile ends; the fools gone
    meanwhile go."""
    field = server.creatures
    if p.room != ROOM:
        return
    kept_decoys, kept_boss, kept_fools = p.kept_by_client.pop("creatures", (set(), None, {}))
    for ident in sorted(kept_decoys - set(field.decoys)):
        p.send("DECOY_REMOVED", ident)
    for unique, f in kept_fools.items():
        if unique not in field.fools:
            p.send("FOOL_SPAWN", 0, *fool_values(unique, f))
    for ident, d in field.decoys.items():
        if ident in kept_decoys:
            p.send("DECOY_MOVE", ident, d["x"], clamp_u16(d["y"]), "w", "1")
        else:
            p.send("DECOY_SPAWN", d["kind"], ident, d["x"], clamp_u16(d["y"]))
    if kept_boss is not None and kept_boss is not field.boss:
        p.send("BOSS_PHASE", 0, kept_boss["x"], kept_boss["y"], 0, 0)
    if field.boss is not None:
        if kept_boss is not field.boss:
            p.send("BOSS_POS", field.boss["x"], field.boss["y"], 1)
        send_step(server, p)


def leave_room(server, p):
    if p.room == ROOM:
        field = server.creatures
        p.kept_by_client["creatures"] = (
            set(field.decoys),
            field.boss,
            {u: f for u, f in field.fools.items() if f["room"] == ROOM},
        )


def install(server):
    server.creatures = Creatures()
    server.on("SPAWN_DECOY", on_spawn_decoy)
    server.on("SPAWN_FOOL", on_spawn_fool)
    server.every_tick(tick)
    server.when_arriving(show_room)
    server.when_changing_room(leave_room)
