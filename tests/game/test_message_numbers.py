"""Numbers the server writes into its texts that no world can use: a
movement setting, a place ("room-x-y", a tombstone's "x:y") or a knock
("x:y") that is not finite or lies outside its range (docs/GAME_CODE.md)
is refused as a malformed message is: one debug line naming the message
and the number, nothing of the message applied, and the frames go on.
Three hostile sessions come byte for byte over the real connection: a
merchant, then a gravity of -1e308 (its merchant's fall would never end
the frame); a respawn at x = 1e20 (the player's next step found no
nearest instance that far, a fatal error); a respawn beyond single
precision, where the player's balloon anchor failed the physics world's
check every frame. Then what holds whatever a number holds: the player's
step wherever it stands, an animation's frame at any speed, and the pixel
loops the server's speeds drive, which make at most 1000 passes a step."""
import unittest

from fixtures import GameCase, World, hold_timed_traffic, message, player_spawn
from fixtures.monsters import definition, row

MOVEMENT = ("settings_agi_base", "settings_agi", "settings_jump", "settings_leap", "settings_gravity")
PLAYERS_ONLINE_INFO, PLAYER_RESPAWN, PLAYER_DIED, WARP_PLAYER, MERCHANT_AT = 16, 28, 32, 49, 144
PLAYER_ATTACK, PLAYER_HURT, PVP_HIT, PLAYER_HIT_BY_MONSTER, PLAYER_KNOCKED = 18, 27, 30, 54, 95
DECOY_SPAWN, DECOY_MOVE = 232, 233
DIED = "s s u16 u16 s s u16"
OUTSIDE = (-50000, 5000)  # left of the world room: nothing there to meet


def settings(agi_base="4", agi="0.2", jump="11", leap="6", gravity="0.6", motd="hello"):
    return message(PLAYERS_ONLINE_INFO, "6*s u16", agi_base, agi, jump, leap, gravity, motd, 1)


def respawn(place):
    return message(PLAYER_RESPAWN, "s u16 u16", place, 77, 33)


def died(spawn="rm_world-1312-9400", tomb="1400:9000:ok"):
    return message(PLAYER_DIED, DIED, "Tester", spawn, 77, 33, tomb, "no_skin", 0)


def dropped(message_id, name, problem):
    return "Server message %d (%s) dropped: its %s" % (message_id, name, problem)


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
     dropped(28, "PLAYER_RESPAWN", "place's x (1e+20) lies outside -16777216 to 16777216")),
    ("a respawn past 2^24", respawn("rm_world-16777217-9400"), dropped(28, "PLAYER_RESPAWN", "place's x (16777217)")),
    ("a respawn beyond single precision", respawn("rm_world-1312-1e39"),
     dropped(28, "PLAYER_RESPAWN", "place's y (1e+39)")),
    ("a death's spawn of no number", died(spawn="rm_world-nan-9400"), dropped(32, "PLAYER_DIED", "place's x (nan)")),
    ("a tombstone far below", died(tomb="1400:1e20:ok"), dropped(32, "PLAYER_DIED", "tombstone's y (1e+20)")),
    ("a warp to infinity", message(WARP_PLAYER, "s s", "Tester", "rm_world-inf-9400"),
     dropped(49, "WARP_PLAYER", "place's x (inf)")),
    # A knock pushes the player by its amounts, the first pass the whole of it.
    ("a hurt's knock past the world", message(PLAYER_HURT, "u16 s", 100, "1e20:0"),
     dropped(27, "PLAYER_HURT", "knock's x (1e+20) lies outside -1000 to 1000")),
    ("a hit's knock of no number", message(PVP_HIT, "s u16 s u8 s s u8 s", "Tester", 100, "nan:2", 1, "", "", 5,
                                           "0"), dropped(30, "PVP_HIT", "knock's x (nan)")),
    ("a monster's knock upwards without end", message(PLAYER_HIT_BY_MONSTER, "3*s", "Tester", "0", "4:inf"),
     dropped(54, "PLAYER_HIT_BY_MONSTER", "knock's y (inf)")),
    ("a knock-back of a billion", message(PLAYER_KNOCKED, "s u32 u16 s s", "Tester", 1312, 9400, "x", "-1e9:0"),
     dropped(95, "PLAYER_KNOCKED", "knock's x (-1e+09)")),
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

    def state(self):
        """What the messages would change: the settings, where the player
        stands, the fields the handlers keep, the tombstones, the chat."""
        game = self.game
        return (
            [game.get("global", name) for name in MOVEMENT]
            + [game.get("obj_player", n) for n in ("x", "y", "kxamt")]
            + [game.get("obj_client", n) for n in ("dspn", "dchar", "wploc", "mkb", "kinfo", "pond")]
            + [game.count("instances:obj_tombstone"), len(game.chat())]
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

    def test_the_ends_of_each_range_are_taken(self):
        game = self.game
        refused = self.debug_lines("dropped: its")
        self.server.send(settings("-1000", "1000", "-1000", "1000", "100", motd="edges"))
        game.step_until(lambda: game.get("global", "settings_gravity") == 100, limit=100)
        self.assertEqual([game.get("global", name) for name in MOVEMENT], [-1000, 1000, -1000, 1000, 100])
        self.server.send(settings(gravity="0", motd="still"))
        game.step_until(lambda: game.get("global", "settings_gravity") == 0, limit=100)
        self.server.send(respawn("rm_world-16777216-0"))
        game.step_until(lambda: game.get("obj_player", "x") == 16777216, limit=100)
        self.assertEqual(self.debug_lines("dropped: its"), refused)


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
    nothing, with a speed the server drove (a decoy's jump and walk from the
    monster table) or a gravity setting no world has: it moves at most 1000
    pixels, or makes at most 1000 passes, in one step."""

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

    def test_a_decoy_jumping_and_walking_as_its_table_row_says(self):
        game = self.game
        game.inject(definition([row("spr_flowa", hp=30, jump=200000, speed=200000)]))
        game.inject(message(DECOY_SPAWN, "s s u32 u16", "spr_flowa", "far", 0, OUTSIDE[1]))
        decoy = int(game.call("obj_client", "get_decoy_instance_from_mid", "far"))
        self.addCleanup(game.inject, message(235, "s", "far"))
        game.set(decoy, "x", OUTSIDE[0])
        game.set(decoy, "jumping", 0)
        game.inject(message(DECOY_MOVE, "s u32 u16 s s", "far", 0, 0, "j", "1"))
        self.assertEqual(game.get(decoy, "vspd"), -200000)
        self.assertLessEqual(self.rise_in_one_step(decoy), 1000)
        game.set(decoy, "vspd", 0)
        game.set("global", "settings_gravity", 0)
        game.inject(message(DECOY_MOVE, "s u32 u16 s s", "far", 0, 0, "w", "1"))
        self.assertEqual(game.get(decoy, "hspd"), 200000)
        game.trace("instance_place")
        game.traced()
        game.step()
        passes = [call for call in game.traced() if call[0] == "instance_place"]
        game.untrace("instance_place")
        self.assertLessEqual(len(passes), 1000)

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
