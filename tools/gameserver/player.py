"""A player in the world: a client's character, or a bot's. What the world
shows of it (room, place, speeds, facing, looks) and its fight numbers
(health, energy, maxima) live here; what is saved lives in `c`, the
character of the account store."""
import collections

from . import character


class Player:
    def __init__(self, server, c, session=None):
        self.server = server
        self.c = c
        self.session = session  # None for a bot
        self.name = c["name"]
        self.room = c["room"]
        self.x, self.y = c["x"], c["y"]
        self.hspd = 0.0
        self.vspd = 0.0
        self.facing = 1
        self.sitting = 0
        self.in_world = False  # the others see it
        self.loaded = False  # its client has built its world (221)
        self.probes = collections.deque()  # what waits for its client's answer to each probe, in order
        self.kept_by_client = {}  # area -> what its client's world room still holds, while away
        self.dead = False  # died; its client has yet to put it where it lives again
        self.last_hit_at = -(10**9)
        self.struck_at = -(10**9)  # the tick a monster's blow last landed on it
        self.gold_offered = 0  # gold dropped for it and not yet saved as collected
        self.offered = {}  # unique id -> (item key, amount) dropped for it
        self.staff = False
        self.ability = None  # (name, level) of the ability in use
        self.cooldowns = {}  # ability name -> the tick it may be used again
        self.balloons = []  # the sprites of the balloons it holds
        self.trihard_at = 0  # the tick Trihard+ may be used again
        self.drop_boost_until = 0  # the tick a drop rate boost ends
        self.refresh_maxima()
        self.hp, self.nrg = self.hpmax, self.nrgmax

    @property
    def is_bot(self):
        return self.session is None

    def send(self, name, *values):
        if self.session is not None:
            self.session.send(name, *values)

    # --- numbers -----------------------------------------------------------
    def refresh_maxima(self):
        levels = self.server.rules["levels"]
        level = self.c["level"]
        vit = self.c["stats"].get("vit", 1)
        self.hpmax = levels["hp_base"] + levels["hp_per_level"] * level + 5 * (vit - 1)
        self.nrgmax = levels["nrg_base"] + levels["nrg_per_level"] * level

    def xp_needed(self):
        return xp_for_level(self.server.rules["levels"], self.c["level"])

    @property
    def speed(self):
        movement = self.server.rules["session"]["movement"]
        return float(movement["agi_base"]) + float(movement["agi"]) * self.c["stats"].get("agi", 1)

    @property
    def weapon(self):
        return self.c["weapon"]

    @property
    def hat(self):
        return self.c["hat"]

    @property
    def circle(self):
        return self.c.get("circle", "")

    def skin(self, name):
        return self.c["skins"].get(name, "no_skin")

    def remember_place(self):
        self.c["x"], self.c["y"], self.c["room"] = int(self.x), int(self.y), self.room
        self.server.store.touch(self.name)


def xp_for_level(levels, level):
    """The experience a level needs, as the client's own level table counts
    it: half-way values go to the even neighbour (Python's round)."""
    if level >= levels["cap_level"]:
        return levels["cap_xp"]
    return int(round((levels["base"] + level // 5) * (level * levels["factor"])))


def clamp_u16(value):
    return max(0, min(0xFFFF, int(value)))


def clamp_u32(value):
    """A place for a u32 field: the client reads it unsigned, so a place left
    of or above the room's origin goes as its edge, 0."""
    return max(0, min(0xFFFFFFFF, int(value)))


__all__ = ["Player", "xp_for_level", "clamp_u16", "clamp_u32", "character"]
