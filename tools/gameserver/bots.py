"""Server-driven players (`--bots N`): they walk the ground near the start,
jump, chat, change hats, wave, and now and then log out and come back, so
a lone player sees a world with people in it. A bot is a Player without a
session; its character is made up and never saved.

A client moves the others between their reports by its own physics, and
takes their heights only from position reports: a bot walks and jumps
at the pace a client's own player does (a tick is a frame) and reports
where it is as often and in the same values as a client does, so that
what a client shows of it comes back to where the server has it."""
import logging

from . import character, world

log = logging.getLogger("gameserver")


class Bot:
    def __init__(self, server, name, ground):
        self.server = server
        rules = server.rules["new_character"]
        c = character.new_character(name, server.rules, lambda: "bot")
        c["x"], c["y"], c["room"] = int((ground[0] + ground[1]) / 2), ground[2], rules["room"]
        self.player = world_player(server, c)
        self.ground = ground
        self.act_at = 0
        self.report_at = 0
        self.say_at = 0
        self.leave_at = 0
        self.back_at = None


def world_player(server, c):
    from .player import Player

    return Player(server, c)


class Bots:
    def __init__(self, server, count):
        self.server = server
        self.rules = server.rules["bots"]
        names = list(self.rules["names"])
        blocks = server.world.ground_near(self.rules["x_from"], self.rules["x_to"], 300)
        self.bots = []
        for n in range(count):
            name = bot_name(names, n)
            bot = Bot(server, name, blocks[n % len(blocks)])
            self.bots.append(bot)
            self.schedule(bot)
            if server.player(name) is None:
                world.enter(server, bot.player)

    def between(self, pair):
        return self.server.seconds(self.server.random.uniform(*pair))

    def schedule(self, bot):
        now = self.server.tick_count
        bot.act_at = now + self.between(self.rules["act_seconds"])
        bot.report_at = now + self.between(self.rules["report_seconds"])
        bot.say_at = now + self.between(self.rules["say_seconds"])
        bot.leave_at = now + self.between(self.rules["stay_seconds"])

    def tick(self, server):
        now = server.tick_count
        for bot in self.bots:
            p = bot.player
            if bot.back_at is not None:
                if now >= bot.back_at and server.player(p.name) is None:
                    bot.back_at = None
                    p.x = server.random.uniform(bot.ground[0] + 20, bot.ground[1] - 20)
                    world.enter(server, p)
                    self.schedule(bot)
                continue
            if not p.in_world:
                continue
            if p.hspd:
                walk(server, bot)
            fall(server, bot)
            if now >= bot.act_at:
                bot.act_at = now + self.between(self.rules["act_seconds"])
                act(server, bot)
            if now >= bot.report_at:
                bot.report_at = now + self.between(self.rules["report_seconds"])
                world.report_position(server, p, position_report(p))
            if now >= bot.say_at:
                bot.say_at = now + self.between(self.rules["say_seconds"])
                server.send_all("CHAT_MESSAGE", p.name, 0, server.random.choice(self.rules["lines"]))
            if now >= bot.leave_at:
                world.remove(server, p)
                bot.back_at = now + self.between(self.rules["act_seconds"]) * 10


def bot_name(names, n):
    """The nth bot's name: the names of the rules in turn, numbered from
    their second round on."""
    return names[n % len(names)] + ("" if n < len(names) else str(n // len(names) + 1))


def walk(server, bot):
    p = bot.player
    p.x += stepped(p.hspd)
    if not bot.ground[0] + 10 <= p.x <= bot.ground[1] - 10:
        p.x = min(max(p.x, bot.ground[0] + 10), bot.ground[1] - 10)
        world.move(server, p, world.LEFT if p.hspd < 0 else world.RIGHT, 0, int(p.x), int(p.y), p.facing)


def stepped(speed):
    """How far a player walking at `speed` goes in a frame: the game steps
    it by the speed, then by one less, and so on while that is above 0."""
    size, way = abs(speed), 1 if speed > 0 else -1
    distance = 0.0
    while size > 0:
        distance += size
        size -= 1
    return way * distance


def fall(server, bot):
    """A jump's rise and fall back onto the bot's ground, by the session's
    gravity a tick."""
    p = bot.player
    if not p.vspd and p.y >= bot.ground[2]:
        return
    p.vspd += float(server.rules["session"]["movement"]["gravity"])
    p.y += p.vspd
    if p.y >= bot.ground[2]:
        p.y, p.vspd = bot.ground[2], 0.0


def jump(server, bot):
    p = bot.player
    if not p.vspd:
        world.move(server, p, world.JUMP, 1, int(p.x), int(p.y), p.facing)
        p.vspd = -float(server.rules["session"]["movement"]["jump"])


def position_report(p):
    """SEND_UDP_POS's values as a client sends them for its own player:
    name, place, speeds, knock-back, facing and seated flag, the numbers
    after the place as the game's `string` writes them."""
    # fmt: off
    return [p.name, int(p.x), int(p.y), world.fmt(p.hspd), world.fmt(p.vspd), "0", world.fmt(p.facing),
            world.fmt(p.sitting)]
    # fmt: on


def act(server, bot):
    """One thing a bot does: walk, stop, jump, change hats or wave."""
    p = bot.player
    rules = server.rules["bots"]
    choice = server.random.random()
    if choice < 0.35:
        side = server.random.choice((world.LEFT, world.RIGHT))
        p.facing = -1 if side == world.LEFT else 1
        world.move(server, p, side, 1, int(p.x), int(p.y), p.facing)
    elif choice < 0.6:
        if p.hspd:
            world.move(server, p, world.LEFT if p.hspd < 0 else world.RIGHT, 0, int(p.x), int(p.y), p.facing)
    elif choice < 0.8:
        jump(server, bot)
    elif choice < 0.9:
        old = p.c["hat"]
        hat = server.random.choice(rules["hats"])
        if old:
            server.send_room(p.room, "HAT_STATE", p.name, 0, old, but=p)
        p.c["hat"] = hat
        if hat:
            server.send_room(p.room, "HAT_STATE", p.name, 1, hat, but=p)
    else:
        server.send_room(p.room, "EMOTE", p.name, server.random.choice(rules["emotes"]), but=p)


def install(server, count):
    if count <= 0:
        return
    server.bots = Bots(server, count)
    server.every_tick(server.bots.tick)
