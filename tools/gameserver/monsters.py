"""Monsters: the kinds of the server's rules (each a monster sprite of the
game), living on the world's ground between the x of their group.

The client moves a monster itself from what the server says it does
(MONSTER_ACTION: walk towards a side, chase a player, stand, attack); the
server moves its own copy the same way and puts the client's right every
few seconds (MONSTER_SYNC). A monster wanders on its block of ground, chases
a player it sees, and strikes one within reach. A player's blow on one
(`hit`) makes it turn on the player, or kills it.

The client's copy of a monster with a target walks in its facing at all
times but while it plays an attack: it stands from the attack ("a") to its
attack animation's end, then walks on. The server's copy does the same, so
the two keep together between syncs.
"""
import logging
import math

from . import combat, drops, gamedata, progress, tokens
from .player import clamp_u16

log = logging.getLogger("gameserver")

ROOM = "rm_world"
NOBODY = "no"
# fmt: off
WANDER = "fb"     # any target but "no" makes the client's monster walk on
EDGE = 24         # how close to its block's ends a monster turns back
TABLE_COLUMNS = ["name", "sprite", "speed", "xp", "damage", "atkspeed", "drops", "gold", "knockx", "knocky", "hp",
                 "defence", "knockresist", "flees", "sight", "jump", "type", "jumpwait"]
# fmt: on
DECIDE_TICKS = 15


class Monster:
    def __init__(self, mid, kind, stats, ground, x):
        self.mid = mid
        self.kind = kind
        self.stats = stats
        self.ground = ground  # (x from, x to, top)
        self.x = float(x)
        self.y = ground[2]
        self.hpmax = int(float(stats["hp"]))
        self.hp = self.hpmax
        self.facing = 1
        self.target = NOBODY
        self.walking = False
        self.decide_at = 0
        self.attack_at = 0
        self.attack_ends = None  # the tick the client's copy ends its attack
        self.alive = True
        self.hit_by = set()

    @property
    def speed(self):
        return float(self.stats["speed"])

    def number(self, field):
        try:
            return float(self.stats.get(field, 0))
        except ValueError:
            return 0.0


class Monsters:
    def __init__(self, server):
        self.server = server
        self.rules = server.rules["monsters"]
        self.by_id = {}
        self.count = 0
        self.frames = gamedata.sprite_frames()

    def spawn(self, kind, ground, x, announce):
        self.count += 1
        m = Monster("m%d" % self.count, kind, self.rules["kinds"][kind], ground, x)
        m.decide_at = self.server.tick_count + self.server.random.randrange(DECIDE_TICKS)
        self.by_id[m.mid] = m
        if announce:
            self.server.send_room(ROOM, "MONSTER_SPAWN", m.kind, m.mid, int(m.x), clamp_u16(m.y), 0, 0, "")
        return m

    def populate(self):
        """Every group's monsters on its ground, spread over its blocks."""
        world = self.server.world
        for group in self.rules["groups"]:
            blocks = world.ground_near(group["x_from"], group["x_to"], self.rules["least_ground_width"])
            if not blocks or group["kind"] not in self.rules["kinds"]:
                log.warning("no ground for the %s between %d and %d", group["kind"], group["x_from"], group["x_to"])
                continue
            for n in range(group["count"]):
                self.spawn_on(group["kind"], blocks[n % len(blocks)], announce=False)

    def spawn_on(self, kind, block, announce):
        x = self.server.random.uniform(block[0] + EDGE * 2, block[1] - EDGE * 2)
        return self.spawn(kind, block, x, announce)

    def alive(self):
        return [m for m in self.by_id.values() if m.alive]


def table_rows(server):
    """MONSTER_DEFINITION's rows: one per kind of the rules."""
    rows = []
    for kind, stats in server.rules["monsters"]["kinds"].items():
        values = dict(stats, sprite=kind, drops="")
        rows.append([str(values.get(column, "0")) for column in TABLE_COLUMNS])
    return rows


def show_room(server, p):
    """A player arriving sees the room's monsters as they are: those its
    client kept from before it went away move to where they are now, those
    that died meanwhile go, and the others come."""
    if p.room != ROOM:
        return
    kept = p.kept_by_client.pop("monsters", set())
    alive = server.monsters.alive()
    for mid in sorted(kept - {m.mid for m in alive}):
        p.send("MONSTER_REMOVED", mid)
    for m in alive:
        if m.mid in kept:
            p.send("MONSTER_SYNC", m.mid, int(m.x), clamp_u16(m.y))
        else:
            # fmt: off
            p.send("MONSTER_EXISTING", m.kind, m.mid, max(0, m.hp), int(m.x), clamp_u16(m.y),
                   0 if m.facing > 0 else 180, 0, 0, 0, "")
            # fmt: on


def leave_room(server, p):
    if p.room == ROOM:
        p.kept_by_client["monsters"] = {m.mid for m in server.monsters.alive()}


def act(server, m, action):
    """MONSTER_ACTION: the action (a target, "no" or "a") and the facing."""
    server.send_room(ROOM, "MONSTER_ACTION", m.mid, int(m.x), clamp_u16(m.y), action, "%d" % m.facing)


def tick(server):
    field = server.monsters
    now = server.tick_count
    sync = now % server.seconds(field.rules["sync_seconds"]) == 0
    players = [p for p in server.in_room(ROOM) if not p.is_bot and not p.dead]
    for m in list(field.by_id.values()):
        if not m.alive:
            continue
        if m.attack_ends is not None and now >= m.attack_ends:
            m.attack_ends = None
            m.walking = m.target != NOBODY
        if m.walking:
            step(server, m)
        if now >= m.decide_at and m.attack_ends is None:
            m.decide_at = now + DECIDE_TICKS
            decide(server, m, players)
        if sync:
            server.send_room(ROOM, "MONSTER_SYNC", m.mid, int(m.x), clamp_u16(m.y))


def step(server, m):
    low, high = m.ground[0] + EDGE, m.ground[1] - EDGE
    m.x += m.facing * m.speed
    if m.x <= low or m.x >= high:
        m.x = min(max(m.x, low), high)
        m.facing = -m.facing
        act(server, m, m.target if m.target != NOBODY else WANDER)


def decide(server, m, players):
    rules = server.rules["combat"]
    sight = min(m.number("sight") or rules["sight"], rules["sight"])
    seen = [p for p in players if abs(p.x - m.x) < sight and abs(p.y - m.y) < 150]
    if seen:
        p = min(seen, key=lambda p: abs(p.x - m.x))
        facing = 1 if p.x >= m.x else -1
        if abs(p.x - m.x) <= rules["monster_reach"]:
            if m.target != p.name or m.facing != facing:
                # The client's copy plays an attack only while it has a
                # target: one that stood would hold its blow on its idle
                # pose, and stand still, until told whom it fights. Told
                # again when it turns, it walks the way it faces.
                m.target, m.facing = p.name, facing
                act(server, m, p.name)
            m.walking = True
            if server.tick_count >= m.attack_at:
                m.attack_at = server.tick_count + server.seconds(rules["monster_attack_every_seconds"])
                act(server, m, "a")
                attack(server, m)
                strike(server, m, p)
            return
        m.facing = facing
        m.walking, m.target = True, p.name
        act(server, m, p.name)
        return
    # Nobody in sight: stand a while or walk a while.
    if server.random.random() < 0.1:
        m.walking = not m.walking
        if m.walking:
            m.facing = server.random.choice((-1, 1))
            m.target = WANDER
        else:
            m.target = NOBODY
        low, high = field_seconds(server)
        m.decide_at = server.tick_count + server.seconds(server.random.uniform(low, high))
        act(server, m, m.target)


def attack(server, m):
    """The monster stands while the client's copy plays its attack: the
    kind's attack sprite, its frames at the kind's attack speed a tick."""
    speed = m.number("atkspeed")
    frames = server.monsters.frames.get(m.kind + "_attack", 1)
    m.walking = False
    m.attack_ends = server.tick_count + math.ceil(frames / speed) if speed > 0 else math.inf


def field_seconds(server):
    return server.rules["monsters"]["wander_seconds"]


def strike(server, m, p):
    """The monster's blow: its damage less the player's defence, a push away.
    A player struck is spared every blow for a while after (the client shows
    the hit that long), however many monsters swing at it together."""
    grace = server.seconds(server.rules["combat"]["monster_blow_grace_seconds"])
    if server.tick_count - p.struck_at < grace:
        return
    p.struck_at = server.tick_count
    damage = max(1, int(m.number("damage")) - p.c["stats"].get("def", 0))
    knock = "%d:%d" % (m.facing * int(m.number("knockx")), int(m.number("knocky")))
    combat.hurt(server, p, damage, knock)


def hit(server, p, m, damage):
    """A player's blow lands on the monster: at no health it dies, else it
    turns on whoever hit it."""
    m.hp = max(0, m.hp - damage)
    m.hit_by.add(p.name)
    server.send_room(ROOM, "MONSTER_HIT", m.mid, m.hp, p.skin("hit"), "%d" % p.facing)
    if m.hp <= 0:
        kill(server, m, p)
    elif m.target != p.name:
        m.target, m.walking = p.name, True
        m.facing = 1 if p.x >= m.x else -1
        act(server, m, p.name)


def kill(server, m, killer):
    """The monster dies: it leaves the room, its killers get its experience,
    the killer its gold and perhaps an item; it comes back later."""
    m.alive = False
    del server.monsters.by_id[m.mid]
    server.send_room(ROOM, "MONSTER_REMOVED", m.mid)
    for name in m.hit_by:
        p = server.player(name)
        if p is not None and p.in_world and not p.is_bot:
            progress.gain_xp(server, p, int(m.number("xp")))
    gold = int(m.number("gold"))
    if gold > 0:
        amount = max(1, int(gold * server.random.uniform(0.5, 1.5)))
        drops.offer(server, killer, "spr_gold", amount, m.x, m.y, m.kind)
    scale = server.rules["monsters"]["drop_chance_scale"] * tokens.drop_boost(server, killer)
    for key, chance in m.stats.get("drops", []):
        if key in server.items and server.random.random() < chance * scale:
            drops.offer(server, killer, key, 1, m.x + server.random.randint(-20, 20), m.y, m.kind)
            break
    server.later(
        server.seconds(server.rules["monsters"]["respawn_seconds"]),
        lambda: server.monsters.spawn_on(m.kind, m.ground, announce=True),
    )


def install(server):
    server.monsters = Monsters(server)
    server.monsters.populate()
    server.every_tick(tick)
    server.when_arriving(show_room)
    server.when_changing_room(leave_room)
