"""Numbers the server writes into its texts that no world can use: a
movement setting, a place ("room-x-y", a tombstone's "x:y"), a facing, a
dash's, a potion's and a soak's numbers, a monster's pushes, the monster
table's moving columns and a merchant's place in the merchant list that is
not finite or lies outside its range (docs/GAME_CODE.md), and a player's
own speed, jump, gravity or attack speed, or a knock it takes, that is not
finite, is refused as a malformed message is: one debug line naming the
message and the number, nothing of the message applied, and the frames go
on; the ends of each range, a player's own numbers at the ends its items
give them (a gravity of -12.01, -10, 50, 100), and a text an action does
not read as a number, are taken. Three hostile sessions come byte for
byte over the real connection: a merchant, then a gravity of -1e308 (its
merchant's fall would never end the frame); a respawn at x = 1e20 (the
player's next step found no nearest instance that far, a fatal error); a
respawn beyond single precision, where the player's balloon anchor failed
the physics world's check every frame. Then what holds whatever a number
holds: the player's step wherever it stands, a session start whose status
and circle ranks lie past every integer, an animation's frame at any
speed, and the pixel and stepping loops the server's speeds drive, which
make at most 1000 passes a step and move at most 1000 pixels a pass."""
import unittest

from net.peer.local_server import character_record
from fixtures import GameCase, World, action, definition, hold_timed_traffic, message, monster_spawn, player_spawn, row

MOVEMENT = ("settings_agi_base", "settings_agi", "settings_jump", "settings_leap", "settings_gravity")
PLAYERS_ONLINE_INFO, PLAYER_RESPAWN, PLAYER_DIED, WARP_PLAYER, MERCHANT_AT = 16, 28, 32, 49, 144
PLAYER_ATTACK, PLAYER_HURT, PVP_HIT, PLAYER_HIT_BY_MONSTER, PLAYER_KNOCKED = 18, 27, 30, 54, 95
DECOY_SPAWN, DECOY_MOVE = 232, 233
PLAYER_KEY, PLAYER_LOGGED_IN, MONSTER_ACTION, MONSTER_DEFINITION, EFFECTIVE_STATS, PLAYER_MOVED = 6, 8, 11, 19, 23, 70
MERCHANT_SPAWN, PLAYER_STATUS_FX, DOT_EFFECT, POTION_SETTINGS, REMOTE_POSITION, DART_SETTINGS = (
    62,
    73,
    154,
    162,
    222,
    243,
)
# Another player, a monster and a decoy far from the local player (which
# stands at home): once landed, nothing of them moves by itself there.
OTHER, MONSTER, DECOY, NEWCOMER = "Other", "m7", "d7", "Newcomer"
CLIENT = "obj_client"
OTHER_MOTION = ("hspd", "vspd", "realbspeed", "realgrav", "sd", "image_xscale", "weapon")
LOCAL_MOTION = ("realbspeed", "realjump", "realgrav", "realaspeed", "soaked_value", "dot_mnv")
SETTINGS = ("s_dart_length", "s_dart_speed", "potions_speed", "potions_jump")
FAR = (8000, 9000)
KINDS = [row("spr_bleep", speed=3, hp=10, atkspeed=0.5), row("spr_flowa", hp=30, jump=8, speed=6)]
DIED = "s s u16 u16 s s u16"
OUTSIDE = (-50000, 5000)  # left of the world room: nothing there to meet
OPEN = (200000, 5000)  # right of it, where a server can place a player


def settings(agi_base="4", agi="0.2", jump="11", leap="6", gravity="0.6", motd="hello"):
    return message(PLAYERS_ONLINE_INFO, "6*s u16", agi_base, agi, jump, leap, gravity, motd, 1)


def respawn(place):
    return message(PLAYER_RESPAWN, "s u16 u16", place, 77, 33)


def died(spawn="rm_world-1312-9400", tomb="1400:9000:ok"):
    return message(PLAYER_DIED, DIED, "Tester", spawn, 77, 33, tomb, "no_skin", 0)


def dropped(message_id, name, problem):
    return "Server message %d (%s) dropped: its %s" % (message_id, name, problem)


def key(hspd="4", vspd="0", gravity="0.6", facing="1"):
    return message(PLAYER_KEY, "s u8 u8 u32 u16 4*s", OTHER, 37, 1, FAR[0], FAR[1], hspd, vspd, gravity, facing)


def newcomer(**fields):
    return player_spawn(character=NEWCOMER, x=FAR[0], y=FAR[1], state="standing", mounted=0, possession="0", **fields)


def logged_in(gravity):
    layout = "s u32 u16 s16 s16 u8 s s s s s u8 8*s u8 s u32"
    skins = ["no_skin"] * 8
    return message(
        PLAYER_LOGGED_IN, layout, NEWCOMER, FAR[0], FAR[1], 0, 0, 1, "", "", "", "", "", 0, *skins, 0, gravity, 0
    )


def position(hspd="0", vspd="0"):
    return message(REMOTE_POSITION, "s u32 u32 3*s", OTHER, FAR[0], FAR[1], hspd, vspd, "0")


def attack(speed):
    return message(PLAYER_ATTACK, "s s u32 u16 s s", OTHER, "spr_rapier", FAR[0], FAR[1], speed, "")


def status_fx(speed="0", gravity="0.6", mode="1"):
    return message(PLAYER_STATUS_FX, "4*s", OTHER, speed, gravity, mode)


def stats(speed="4", jump="11", gravity="0.6", attack_speed="0.3", most_health=100, most_energy=100):
    layout = "6*u8 s u16 u16 4*s u16 u8 s"
    return message(
        EFFECTIVE_STATS,
        layout,
        *(1, 1, 1, 1, 0, 1, speed, most_health, most_energy, jump, gravity, attack_speed, "0", 1, 1, "0"),
    )


def dash(length="130", cooldown="1", speed="5"):
    return message(DART_SETTINGS, "3*s", length, cooldown, speed)


def potions(text):
    return message(POTION_SETTINGS, "s", text)


def effect(letter, extra, on=1):
    return message(DOT_EFFECT, "s s u8 s u8", "Tester", letter, on, extra, 1)


def decoy_move(what, facing):
    return message(DECOY_MOVE, "s u32 u16 s s", DECOY, FAR[0], 0, what, facing)


def merchants(*records):
    """MERCHANT_SPAWN: (name, place, info, id) records."""
    values = [field for record in records for field in record]
    return message(MERCHANT_SPAWN, "u8[3*s u32]", len(records), *values)


# (what, the message, the debug line's text): none of these is applied.
# fmt: off
REFUSED = [
    ("a gravity that lifts", settings(gravity="-1e308"),
     dropped(16, "PLAYERS_ONLINE_INFO", "gravity (-1e+308) lies outside 0 to 100")),
    ("a gravity below 0", settings(gravity="-0.5"), dropped(16, "PLAYERS_ONLINE_INFO", "gravity (-0.5)")),
    ("a gravity above 100", settings(gravity="100.5"), dropped(16, "PLAYERS_ONLINE_INFO", "gravity (100.5)")),
    ("a gravity of no number", settings(gravity="nan"), dropped(16, "PLAYERS_ONLINE_INFO", "gravity (nan)")),
    ("an endless speed", settings(agi_base="inf"), dropped(16, "PLAYERS_ONLINE_INFO", "agi_base (inf)")),
    ("a speed below -1000", settings(agi="-1001"),
     dropped(16, "PLAYERS_ONLINE_INFO", "agi (-1001) lies outside -1000 to 1000")),
    ("a jump of a billion", settings(jump="1e9"), dropped(16, "PLAYERS_ONLINE_INFO", "jump (1e+09)")),
    ("a leap past 1000", settings(leap="1000.5"), dropped(16, "PLAYERS_ONLINE_INFO", "leap (1000.5)")),
    ("a respawn at x = 1e20", respawn("99999999999999999999"),
     dropped(28, "PLAYER_RESPAWN", "place's x (1e+20) lies outside -4294967296 to 4294967296")),
    ("a respawn past 2^32", respawn("rm_world-4294967297-9400"),
     dropped(28, "PLAYER_RESPAWN", "place's x (4294967297)")),
    ("a respawn beyond single precision", respawn("rm_world-1312-1e39"),
     dropped(28, "PLAYER_RESPAWN", "place's y (1e+39)")),
    ("a death's spawn of no number", died(spawn="rm_world-nan-9400"), dropped(32, "PLAYER_DIED", "place's x (nan)")),
    ("a tombstone far below", died(tomb="1400:1e20:ok"), dropped(32, "PLAYER_DIED", "tombstone's y (1e+20)")),
    ("a warp to infinity", message(WARP_PLAYER, "s s", "Tester", "rm_world-inf-9400"),
     dropped(49, "WARP_PLAYER", "place's x (inf)")),
    # A knock pushes the player by its amounts, and hits add up: any finite one.
    ("a hit's knock of no number", message(PVP_HIT, "s u16 s u8 s s u8 s", "Tester", 100, "nan:2", 1, "", "", 5,
                                           "0"), dropped(30, "PVP_HIT", "knock's x (nan) is not finite")),
    ("a monster's knock upwards without end", message(PLAYER_HIT_BY_MONSTER, "3*s", "Tester", "0", "4:inf"),
     dropped(54, "PLAYER_HIT_BY_MONSTER", "knock's y (inf)")),
    # Another player's motion, which its items add to: any finite number;
    # its facing is the scale it is drawn and measured at.
    ("a key's fall of no number", key(vspd="nan"), dropped(6, "PLAYER_KEY", "vertical speed (nan)")),
    ("a key's speed without end", key(hspd="-inf"), dropped(6, "PLAYER_KEY", "speed (-inf)")),
    ("a key's facing of two", key(facing="2"), dropped(6, "PLAYER_KEY", "facing (2) lies outside -1 to 1")),
    ("an arrival as wide as the world", newcomer(facing="-1e9"), dropped(7, "PLAYER_SPAWN", "facing (-1e+09)")),
    ("an arrival's endless gravity", newcomer(gravity="inf"), dropped(7, "PLAYER_SPAWN", "gravity (inf)")),
    ("a login's gravity of no number", logged_in("nan"), dropped(8, "PLAYER_LOGGED_IN", "gravity (nan) is not finite")),
    ("a reported fall without end", position(vspd="inf"), dropped(222, "REMOTE_POSITION", "vertical speed (inf)")),
    ("an attack of no speed", attack("nan"), dropped(18, "PLAYER_ATTACK", "attack speed (nan)")),
    ("a status effect's endless gravity", status_fx(gravity="-inf"), dropped(73, "PLAYER_STATUS_FX", "gravity (-inf)")),
    # The local player's.
    ("an effective speed without end", stats(speed="inf"), dropped(23, "EFFECTIVE_STATS", "speed (inf)")),
    ("an effective jump without end", stats(jump="-inf"), dropped(23, "EFFECTIVE_STATS", "jump (-inf)")),
    ("an effective gravity of no number", stats(gravity="nan"), dropped(23, "EFFECTIVE_STATS", "gravity (nan)")),
    ("a dash's length of no number", dash(length="nan"), dropped(243, "DART_SETTINGS", "dash length (nan)")),
    ("a dash's speed", dash(speed="5000"), dropped(243, "DART_SETTINGS", "dash speed (5000)")),
    ("a potion's speed", potions("600:90:1e9:3:50"), dropped(162, "POTION_SETTINGS", "potion's speed (1e+09)")),
    ("a potion's jump", potions("600:90:2:inf:50"), dropped(162, "POTION_SETTINGS", "potion's jump (inf)")),
    ("a soak past a hundredfold", effect("j", "101"),
     dropped(154, "DOT_EFFECT", "soak (101) lies outside -100 to 100")),
    # Creatures: facings, pushes, a seed's throw.
    ("a decoy's facing", decoy_move("w", "3"), dropped(233, "DECOY_MOVE", "facing (3)")),
    ("a monster's facing", action(MONSTER, "a", "1e30"), dropped(11, "MONSTER_ACTION", "facing (1e+30)")),
    ("a monster's target and facing", action(MONSTER, "h", "-2"), dropped(11, "MONSTER_ACTION", "facing (-2)")),
    ("a monster's push upwards", action(MONSTER, "i", "5:1e9"), dropped(11, "MONSTER_ACTION", "push's y (1e+09)")),
    ("a monster's knock of no number", action(MONSTER, "k", "nan:1"), dropped(11, "MONSTER_ACTION", "push's x (nan)")),
    ("a seed thrown past the world", action(MONSTER, "seed", "1e300"),
     dropped(11, "MONSTER_ACTION", "seed's speed (1e+300)")),
    # The rows of tables: the monster table's moving columns, the merchants.
    ("a monster kind walking past 1000", definition([row("spr_zed", speed=200000)]),
     dropped(19, "MONSTER_DEFINITION", "speed in row 1 (2e+05) lies outside -1000 to 1000")),
    ("a second kind jumping without end", definition([KINDS[0], row("spr_zed", jump="inf")]),
     dropped(19, "MONSTER_DEFINITION", "jump in row 2 (inf)")),
    ("a kind's attack of no number", definition([row("spr_zed", atkspeed="nan")]),
     dropped(19, "MONSTER_DEFINITION", "atkspeed in row 1 (nan)")),
    ("a ball's top speed", definition([row("spr_zed", flees="-1e9", type="interactive")]),
     dropped(19, "MONSTER_DEFINITION", "flees in row 1 (-1e+09)")),
    ("a merchant beyond single precision", merchants(("spr_merchant_public", "1e39:9000", "", 5)),
     dropped(62, "MERCHANT_SPAWN", "merchant's x in row 1 (1e+39)")),
    ("a second merchant's height", merchants(("Ruzer", "2000", "", 4), ("spr_merchant_private", "3000:nan", "", 6)),
     dropped(62, "MERCHANT_SPAWN", "merchant's y in row 2 (nan)")),
]
# fmt: on


# (what, the message, where it lands, the variables and the values it
# leaves there): the ends of each range, and the texts an action does not
# read as a number, are taken. Each is delivered into the networking event
# and read at once, before a step could move anything.
# fmt: off
ACCEPTED = [
    ("a key at the ends", key(hspd="-1000", vspd="1000", gravity="100", facing="-1"),
     "other", ("hspd", "realbspeed", "realgrav", "sd"), [-1000, -1000, 100, -1]),
    # A player's own motion, which its items add to, takes any finite number.
    ("a key's speed past 1000", key(hspd="1000.5"), "other", ("hspd", "realbspeed"), [1000.5, 1000.5]),
    ("a key's gravity that lifts", key(gravity="100.5"), "other", ("realgrav",), [100.5]),
    ("a reported speed past the world", position(hspd="-1e20"), "other", ("hspd",), [-1e20]),
    ("an attack past any animation", attack("2147483648"), "other", ("image_speed",), [2147483648]),
    ("a status effect's speed", status_fx(speed="1e300"), "other", ("hspd",), [1e300]),
    ("a status effect's gravity", status_fx(gravity="-0.5"), "other", ("realgrav",), [-0.5]),
    ("an effective speed of a billion", stats(speed="1e9"), "player", ("realbspeed",), [1e9]),
    ("an effective attack speed", stats(attack_speed="-1001"), "player", ("realaspeed",), [-1001]),
    # Knocks add up.
    ("a knock-back of a billion", message(PLAYER_KNOCKED, "s u32 u16 s s", "Tester", 1312, 9400, "x", "-1e9:0"),
     "player", ("knock", "kxamt"), [1, -1e9]),
    ("a hurt's knock past the world", message(PLAYER_HURT, "u16 s", 100, "1e20:0"), "player", ("kxamt",),
     [-1e9 + 1e20]),
    ("a key at the other ends", key(hspd="1000", gravity="0", facing="1"),
     "other", ("hspd", "realgrav", "sd"), [1000, 0, 1]),
    ("an arrival at the ends", newcomer(facing="1", gravity="100"), "newcomer", ("sd", "realgrav"), [1, 100]),
    ("a login at the least gravity", logged_in("0"), "newcomer", ("realgrav",), [0]),
    ("a report at the ends", position(hspd="1000", vspd="-1000"), "other", ("hspd", "vspd"), [1000, -1000]),
    ("an attack at the least speed", attack("-1000"), "other", ("image_speed",), [-1000]),
    ("a status effect at the ends", status_fx(speed="-1000", gravity="100"), "other", ("hspd", "realgrav"),
     [-1000, 100]),
    ("effective stats at the ends", stats(speed="1000", jump="-1000", gravity="0", attack_speed="1000"),
     "player", ("realbspeed", "realjump", "realgrav", "realaspeed"), [1000, -1000, 0, 1000]),
    ("a dash at the ends", dash(length="4294967296", speed="-1000"), "client", ("s_dart_length", "s_dart_speed"),
     [4294967296, -1000]),
    ("potions at the ends", potions("600:90:-1000:1000:50"), "client", ("potions_speed", "potions_jump"),
     [-1000, 1000]),
    ("a soak at the least", effect("j", "-100"), "player", ("dot_mnv", "soaked_value"), ["j", -100]),
    ("a stun, its extra unread", effect("t", "1e9"), "player", ("dot_mnv",), ["t"]),
    ("a decoy's walk facing left", decoy_move("w", "-1"), "decoy", ("sd", "chasing"), ["-1", 1]),
    ("a decoy's stop, its facing unread", decoy_move("0", "nan"), "decoy", ("chasing",), [0]),
    ("a decoy's jump, its facing unread", decoy_move("j", "7"), "decoy", ("jumping",), [1]),
    ("a monster's target, facing left", action(MONSTER, "Tester", "-1"), "monster", ("target", "sd", "image_xscale"),
     ["Tester", -1, -1]),
    ("a monster's push at the ends", action(MONSTER, "i", "1000:-1000"), "monster", ("hspd", "vspd"), [1000, 1000]),
    ("a monster's knock, its facing kept", action(MONSTER, "k", "-1000:1000"), "monster", ("kd", "sd"), [-1, -1]),
    ("a monster's lost target, its data unread", action(MONSTER, "no", "1e300"), "monster", ("target",), ["no"]),
    ("a seed at the least speed", action(MONSTER, "seed", "-1000"), "projectile", ("hspd",), [-1000]),
    ("a kind at the ends of its moving columns",
     definition([KINDS[0], row("spr_zed", speed=-1000, atkspeed=1000, knockx=1000, knocky=-1000, knockresist=1000,
                               flees=-1000, jump=1000)]),
     "table", ("speed", "atkspeed", "knockx", "knocky", "knockresist", "flees", "jump"),
     ["-1000", "1000", "1000", "-1000", "1000", "-1000", "1000"]),
    ("merchants at the ends", merchants(("spr_merchant_public", "4294967296:-4294967296", "", 8)), "merchant",
     ("x", "y"), [4294967296, -4294967296]),
]
# fmt: on


# A leap at the most agility a u16 carries, with no jump of its items or
# potions: -(realjump + the jump setting + 2 + pot_jump + realagi * 1.3 / 10).
LEAP = -(0 + 11 + 2 + 0 + 65535 * 1.3 / 10)

# (what, the message, where it lands, the variables and the values it
# leaves there): a player's own gravity, speeds and attack speed at the
# ends its items and stats give them (the heavy foot's -10, -12 and -12.01,
# the broom's 50, a gravity not felt at all, five light feet of 21 each),
# and what the same message carries besides, taken with them.
# fmt: off
PLAYERS_OWN = [
    ("an arrival of an ultra heavy foot", newcomer(gravity="-12"), "newcomer", ("character", "realgrav"),
     [NEWCOMER, -12]),
    ("a login of an extreme heavy foot", logged_in("-10"), "newcomer", ("character", "realgrav"), [NEWCOMER, -10]),
    ("a login of a basic heavy foot", logged_in("-1"), "newcomer", ("character", "realgrav"), [NEWCOMER, -1]),
    ("a key of a hyper heavy foot", key(hspd="3", gravity="-12.01"), "other", ("hspd", "realgrav"), [3, -12.01]),
    ("a status effect of the broom", status_fx(speed="2", gravity="50"), "other", ("hspd", "realgrav"), [2, 50]),
    ("a key of no gravity felt", key(gravity="100"), "other", ("realgrav",), [100]),
    ("a key of five hyper light feet", key(gravity="105"), "other", ("realgrav",), [105]),
    ("a report of a leap at the most agility", position(hspd="5", vspd=repr(LEAP)), "other", ("hspd", "vspd"),
     [5, LEAP]),
    ("effective stats of an extreme heavy foot",
     stats(speed="4.5", jump="12", gravity="-10", attack_speed="0.35", most_health=321, most_energy=123), "player",
     ("realgrav", "realhpmax", "realnrgmax", "realbspeed", "realjump", "realaspeed"), [-10, 321, 123, 4.5, 12, 0.35]),
]
# fmt: on


class NumbersNoWorldCanUse(GameCase):
    world = World(frames=2, then=(hold_timed_traffic,), scope="module")

    def setUp(self):
        game = self.game
        game.set("global", "connected", 1)
        game.set("obj_player", "character", "Tester")
        for name, value in zip(MOVEMENT, (4, 0.2, 11, 6, 0.6)):
            game.set("global", name, value)
        self.home = (1312, 9400)
        for name, value in zip(("x", "y"), self.home):
            game.set("obj_player", name, value)
        self.others_far_away()

    def others_far_away(self):
        """Another player, a monster and a decoy, far from the local player
        and landed: their steps then leave them as they are."""
        game = self.game
        game.inject(definition(KINDS))
        if game.call(CLIENT, "get_instance_from_character", OTHER) == "--":
            game.inject(player_spawn(character=OTHER, x=FAR[0], y=FAR[1], state="standing", mounted=0, possession="0"))
        if game.call(CLIENT, "get_monster_instance_from_mid", MONSTER) == "--":
            game.inject(monster_spawn("spr_bleep", MONSTER, x=FAR[0], y=FAR[1]))
        if game.call(CLIENT, "get_decoy_instance_from_mid", DECOY) == "--":
            game.inject(message(DECOY_SPAWN, "s s u32 u16", "spr_flowa", DECOY, FAR[0], FAR[1]))
        for creature in (self.other(), self.monster()):
            game.set(creature, "first_touch", 1)

    def other(self):
        return int(self.game.call(CLIENT, "get_instance_from_character", OTHER))

    def monster(self):
        return int(self.game.call(CLIENT, "get_monster_instance_from_mid", MONSTER))

    def decoy(self):
        return int(self.game.call(CLIENT, "get_decoy_instance_from_mid", DECOY))

    def state(self):
        """What the messages would change: the settings, where the player
        stands, the fields the handlers keep, the tombstones, the chat; the
        other player's, the monster's, the decoy's and the local player's
        motion, the dash's and the potions' settings, the monster table,
        the players and merchants shown."""
        game = self.game
        table = [game.call(CLIENT, "get_monster_info", kind, "speed") for kind in ("spr_bleep", "spr_zed")]
        return (
            [game.get("global", name) for name in MOVEMENT]
            + [game.get("obj_player", n) for n in ("x", "y", "kxamt")]
            + [game.get("obj_client", n) for n in ("dspn", "dchar", "wploc", "mkb", "kinfo", "pond")]
            + [game.count("instances:obj_tombstone"), len(game.chat())]
            + [game.get(self.other(), n) for n in OTHER_MOTION]
            + [game.get(self.monster(), n) for n in ("hspd", "vspd", "kspd", "sd", "image_xscale", "target", "hidden")]
            + [game.get(self.decoy(), n) for n in ("sd", "chasing", "targetx", "jumping")]
            + [game.get("obj_player", n) for n in LOCAL_MOTION]
            + [game.get(CLIENT, n) for n in SETTINGS]
            + table
            + [game.count("instances:" + n) for n in ("obj_player_dummy", "obj_merchant", "obj_projectile")]
        )

    def deliver(self, payloads, line, taken=lambda: False):
        """The payloads over the connection, then frames until the client has
        written the line once more than before (or, had it taken the
        message, `taken` holds), and a few more."""
        before = self.debug_lines(line)
        for payload in payloads:
            self.server.send(payload)
        self.game.step_until(lambda: self.debug_lines(line) > before or taken(), limit=100)
        self.game.step(3)  # the frames after it run too
        self.assertEqual(self.debug_lines(line), before + 1)

    def test_each_is_dropped_with_one_line_and_nothing_of_it_is_applied(self):
        game = self.game
        for what, payload, line in REFUSED:
            with self.subTest(what):
                before = self.state()
                self.deliver([payload], line)
                self.assertEqual(self.state(), before)

    def test_a_merchant_then_a_gravity_of_minus_1e308_leaves_the_frames_running(self):
        """Byte for byte, one message a frame: 144 MERCHANT_AT
        ("someone", "x", 3000, 5000), then 16 with the gravity "-1e308"."""
        game = self.game
        merchants = game.count("instances:obj_merchant")
        self.server.send(bytes.fromhex("90 736f6d656f6e6500 7800 b80b0000 88130000".replace(" ", "")))
        game.step_until(lambda: game.count("instances:obj_merchant") > merchants, limit=100)
        self.deliver(
            [bytes.fromhex("10 3100 3100 3100 3100 2d3165333038 00 68656c6c6f00 0100".replace(" ", ""))],
            dropped(16, "PLAYERS_ONLINE_INFO", "gravity (-1e+308)"),
            taken=lambda: game.get("global", "settings_gravity") != 0.6,
        )
        self.assertEqual(game.get("global", "settings_gravity"), 0.6)
        self.assertNotIn("hello", game.chat_texts(0))
        game.call("none", "instance_destroy", self.index("obj_merchant"))

    def test_a_respawn_at_1e20_is_refused_and_the_player_steps_on(self):
        """Byte for byte: 28 ("99999999999999999999", 32768, 1)."""
        game = self.game
        self.deliver(
            [bytes.fromhex("1c 3939393939393939393939393939393939393939 00 0080 0100".replace(" ", ""))],
            dropped(28, "PLAYER_RESPAWN", "place's x (1e+20)"),
            taken=lambda: game.get("obj_player", "x") != self.home[0],
        )
        game.step(5)  # the player's steps measure distances from where it stands
        self.assertEqual(game.get("obj_player", "x"), self.home[0])

    def test_a_holder_sent_beyond_single_precision_keeps_its_balloon_anchor_in_the_physics_world(self):
        """A place past the largest single-precision number (1e39) made the
        local player's x infinite, and the anchor of each balloon it held
        copied it into its body every step."""
        game = self.game
        player = int(game.get("obj_player", "id"))
        anchors = game.count("instances:obj_balloon_anchor")
        game.call("obj_client", "use_balloon", "Basic Red Balloon", player)
        self.addCleanup(game.call, "obj_client", "release_balloons", player, 0, "f", "all")
        self.assertEqual(game.count("instances:obj_balloon_anchor"), anchors + 1)
        checks = self.debug_lines("b2IsValid")
        for place in ("rm_world-1e39-9400", "rm_world-1312-1e39"):
            with self.subTest(place):
                self.server.send(respawn(place))
                self.game.step_until(
                    lambda: self.debug_lines(dropped(28, "PLAYER_RESPAWN", "place's")) > 0
                    or game.get("obj_player", "x") != self.home[0]
                    or game.get("obj_player", "y") != self.home[1],
                    limit=100,
                )
                game.step(5)
                self.assertEqual(self.debug_lines("b2IsValid"), checks)
                self.assertEqual([game.get("obj_player", "x"), game.get("obj_player", "y")], list(self.home))

    def test_a_player_standing_beyond_the_nearest_instance_query_steps_on(self):
        """Where the squared distance to every point of the world is beyond
        single precision, the nearest point is found nowhere: none is in
        reach, and the player's step goes on."""
        game = self.game
        game.set("obj_player", "x", 1e20)
        self.addCleanup(game.set, "obj_player", "x", self.home[0])
        game.step(3)
        self.assertGreater(game.get("obj_player", "x"), 1e19)

    def test_the_ends_of_each_range_and_the_texts_no_number_binds_are_taken(self):
        game = self.game
        self.addCleanup(self.others_leave)
        refused = self.debug_lines("dropped")
        for what, payload, where, names, values in ACCEPTED:
            with self.subTest(what):
                game.inject(payload)
                self.assertEqual([self.read(where, name) for name in names], values)
        self.assertEqual(self.debug_lines("dropped"), refused)

    def read(self, where, name):
        """A variable of what an accepted message changed."""
        game = self.game
        if where == "table":
            return game.call(CLIENT, "get_monster_info", "spr_zed", name)
        places = {
            "other": self.other,
            "monster": self.monster,
            "decoy": self.decoy,
            "newcomer": lambda: game.call(CLIENT, "get_instance_from_character", NEWCOMER),
            "projectile": lambda: game.call("none", "instance_find", self.index("obj_projectile"), 0),
            "merchant": lambda: game.call("none", "instance_find", self.index("obj_merchant"), 0),
            "player": lambda: "obj_player",
            "client": lambda: CLIENT,
        }
        return game.get(places[where](), name)

    def others_leave(self):
        """What the accepted messages made or changed goes again: the
        local player's effects, knocks and stats, the dash and potion settings,
        the newcomer, the seed, the merchant, and the creatures (made anew
        far away for the next case)."""
        game = self.game
        game.inject(effect("t", "0", on=0))
        game.inject(effect("j", "0", on=0))
        game.inject(message(PLAYER_MOVED, "s u32 u16", "Tester", *self.home))  # knocks and speeds cleared
        game.inject(stats())
        game.inject(dash())
        game.inject(potions("600:90:2:3:50"))
        game.inject(message(41, "s", NEWCOMER))
        game.inject(message(41, "s", OTHER))
        game.inject(message(25, "s", MONSTER))
        game.inject(message(235, "s", DECOY))
        for name in ("obj_projectile", "obj_merchant"):
            while game.count("instances:" + name) > 0:
                game.call("none", "instance_destroy", game.call("none", "instance_find", self.index(name), 0))
        game.step(3)

    def test_a_players_own_numbers_are_taken_at_the_ends_its_items_give(self):
        """Over the connection, as the server sends them: the other player
        appears, and the local player keeps its maximum health and energy
        and its speeds (a gravity below 0 dropped them all)."""
        game = self.game
        self.addCleanup(self.others_leave)
        refused = self.debug_lines("dropped")
        for what, payload, where, names, values in PLAYERS_OWN:
            with self.subTest(what):
                self.server.send(payload)
                game.step_until(lambda: self.landed(where, names) == values, limit=100)
                if where == "newcomer":
                    game.inject(message(41, "s", NEWCOMER))
        self.assertEqual(self.debug_lines("dropped"), refused)

    def landed(self, where, names):
        """The variables of what a message changed, or None while it is not there."""
        if where == "newcomer" and self.game.call(CLIENT, "get_instance_from_character", NEWCOMER) == "--":
            return None
        return [self.read(where, name) for name in names]

    def test_the_ends_of_each_range_are_taken(self):
        game = self.game
        refused = self.debug_lines("dropped: its")
        self.server.send(settings("-1000", "1000", "-1000", "1000", "100", motd="edges"))
        game.step_until(lambda: game.get("global", "settings_gravity") == 100, limit=100)
        self.assertEqual([game.get("global", name) for name in MOVEMENT], [-1000, 1000, -1000, 1000, 100])
        self.server.send(settings(gravity="0", motd="still"))
        game.step_until(lambda: game.get("global", "settings_gravity") == 0, limit=100)
        self.server.send(respawn("rm_world-4294967296-0"))
        game.step_until(lambda: game.get("obj_player", "x") == 4294967296, limit=100)
        self.assertEqual(self.debug_lines("dropped: its"), refused)


class ASessionStartPastTheIntegers(GameCase):
    """The session start's character record gives the player a status of
    1e308, and its roster ranks of 1e308, -1e10 and no number: the player
    is drawn frame after frame with no badge, and none of those ranks fills
    a list (an integer of either was undefined, and ended the sanitised
    client)."""

    world = World(
        {
            "texts": {
                "data_one": character_record(status="1e308", name="Ann", circle="Oaks:1e308:5"),
                "data_twelve": "Ann:1e308;bob:-1e10;carl:nan;Dan:2;",
            }
        },
        name="Ann",
        then=(hold_timed_traffic,),
    )

    def test_the_player_is_drawn_and_the_ranks_fill_no_list(self):
        game = self.game
        game.step(5)
        self.assertEqual([game.get("obj_player", n) for n in ("status", "circle_rank")], [1e308, 1e308])
        lists = [game.get("obj_mycircle", n) for n in ("royal", "elite", "trainee")]
        sizes = [game.call("none", "ds_list_size", n) for n in lists]
        self.assertEqual(sizes, [0, 1, 0])
        self.assertEqual(game.call("none", "ds_list_find_value", lists[1], 0), "Dan")


class AnimationsAtSpeedsNoSpriteHas(GameCase):
    """A remote player's attack at a speed of 2^31 frames a step, or at
    minus infinity: its frame number, stepped and drawn, is past every
    integer, and the frames go on (an integer of it was undefined)."""

    world = World(frames=2, then=(hold_timed_traffic,), scope="module")

    def test_an_attack_far_faster_than_any_animation(self):
        game = self.game
        game.set("global", "connected", 1)
        game.inject(player_spawn(character="Quick", x=1400, y=9400, state="standing", mounted=0, possession="0"))
        self.addCleanup(game.inject, message(41, "s", "Quick"))
        for speed in ("2147483648", "-inf"):
            with self.subTest(speed):
                game.inject(message(PLAYER_ATTACK, "s s u32 u16 s s", "Quick", "spr_rapier", 1400, 9400, speed, ""))
                game.step(3)
                self.assertEqual(game.get("obj_player_dummy", "character"), "Quick")


class PixelLoopsEndWithinTheStep(GameCase):
    """Each mover out in the open, left of the world room, where it meets
    nothing, with a speed far past any world's (a decoy's jump and walk,
    which the server's DECOY_MOVE starts) or a gravity setting no world has:
    it moves at most 1000 pixels, or makes at most 1000 passes, in one
    step."""

    world = World(frames=2, then=(hold_timed_traffic,), scope="module")

    def setUp(self):
        self.game.set("global", "connected", 1)
        self.gravity = self.game.get("global", "settings_gravity")

    def tearDown(self):
        self.game.set("global", "settings_gravity", self.gravity)

    def rise_in_one_step(self, instance):
        before = self.game.get(instance, "y")
        self.game.step()
        return before - self.game.get(instance, "y")

    def test_a_decoy_jumping_and_walking_as_its_variables_say(self):
        """The monster table's speeds are checked as they arrive; a decoy
        that holds speeds far past them anyway still ends the step."""
        game = self.game
        game.inject(definition([row("spr_flowa", hp=30, jump=8, speed=6)]))
        game.inject(message(DECOY_SPAWN, "s s u32 u16", "spr_flowa", "far", 0, OUTSIDE[1]))
        decoy = int(game.call("obj_client", "get_decoy_instance_from_mid", "far"))
        self.addCleanup(game.inject, message(235, "s", "far"))
        game.set(decoy, "x", OUTSIDE[0])
        game.set(decoy, "jumping", 0)
        game.set(decoy, "jump", 200000)
        game.set(decoy, "movement_speed", 200000)
        game.inject(message(DECOY_MOVE, "s u32 u16 s s", "far", 0, 0, "j", "1"))
        self.assertEqual(game.get(decoy, "vspd"), -200000)
        self.assertLessEqual(self.rise_in_one_step(decoy), 1000)
        game.set(decoy, "vspd", 0)
        game.set("global", "settings_gravity", 0)
        game.inject(message(DECOY_MOVE, "s u32 u16 s s", "far", 0, 0, "w", "1"))
        self.assertEqual(game.get(decoy, "hspd"), 200000)
        game.trace("instance_place")
        game.traced()
        before = game.get(decoy, "x")
        game.step()
        passes = [call for call in game.traced() if call[0] == "instance_place"]
        game.untrace("instance_place")
        self.assertLessEqual(len(passes), 1000)
        # Each pass moves it at most 1000 pixels.
        self.assertLessEqual(abs(game.get(decoy, "x") - before), 500500)

    def test_players_at_the_speeds_and_gravities_items_could_sum_to(self):
        """Right of the world room, where nothing is met: the other player
        walks at 1e300 pixels a step under a gravity of -1e308, and the
        local player is knocked by 1e300 under a gravity of 1e308, then
        walks at 1e300, as the server may send a player's own numbers. In
        one step each moves at
        most 1000 pixels a pass in at most 1000 passes sideways (500,500 in
        all), and 1000 up or down: its place stays a number of the world."""
        game = self.game
        game.set("obj_player", "character", "Tester")
        game.set("obj_player", "ready", 1)  # as the session's data done leaves it: it moves
        self.addCleanup(game.set, "obj_player", "ready", 0)
        self.addCleanup(game.inject, message(41, "s", "Quick"))
        self.addCleanup(game.inject, stats())
        game.inject(player_spawn(character="Quick", x=OPEN[0], y=OPEN[1], state="standing", mounted=0, possession="0"))
        other = int(game.call("obj_client", "get_instance_from_character", "Quick"))
        game.inject(message(PLAYER_KNOCKED, "s u32 u16 s s", "Tester", *OPEN, "x", "1e300:0"))
        game.inject(stats(gravity="1e308"))
        game.inject(message(PLAYER_KEY, "s u8 u8 u32 u16 4*s", "Quick", 203, 1, *OPEN, "1e300", "0", "-1e308", "1"))
        self.assertEqual([game.get(other, n) for n in ("hspd", "realgrav")], [1e300, -1e308])
        self.assertEqual([game.get("obj_player", n) for n in ("kxamt", "realgrav")], [1e300, 1e308])
        for mover in (other, "obj_player"):
            with self.subTest(mover=mover):
                game.set(mover, "x", OPEN[0])
                game.set(mover, "y", OPEN[1])
        game.step()
        for mover in (other, "obj_player"):
            with self.subTest(mover=mover):
                moved = [game.get(mover, "x") - OPEN[0], game.get(mover, "y") - OPEN[1]]
                self.assertGreater(abs(moved[0]), 0)
                self.assertLessEqual(abs(moved[0]), 500500)
                self.assertLessEqual(abs(moved[1]), 1000)
        # Then it walks right at the speed of its stats, 1e300.
        game.inject(message(PLAYER_MOVED, "s u32 u16", "Tester", *OPEN))
        game.inject(stats(speed="1e300"))
        game.command("keydown 39")
        self.addCleanup(game.command, "keyup 39")
        game.step()
        self.assertEqual(game.get("obj_player", "hspd"), 1e300)
        self.assertGreater(game.get("obj_player", "x") - OPEN[0], 0)
        self.assertLessEqual(game.get("obj_player", "x") - OPEN[0], 500500)
        game.inject(message(PLAYER_MOVED, "s u32 u16", "Tester", *OPEN))

    def test_a_merchant_a_tombstone_and_a_fool_under_a_gravity_that_lifts(self):
        game = self.game
        game.set("global", "settings_gravity", -5000)
        for name, setting in (
            ("obj_merchant", {}),
            ("obj_tombstone", {}),
            ("obj_fool", {"sprite_index": self.index("spr_flowa")}),
        ):
            with self.subTest(name):
                mover = game.instance(name, *OUTSIDE)
                self.addCleanup(game.call, "none", "instance_destroy", mover)
                for variable, value in setting.items():
                    game.set(mover, variable, value)
                self.assertLessEqual(self.rise_in_one_step(mover), 1000)


if __name__ == "__main__":
    unittest.main()
