"""Balloons and the many-mini toy in the whole client: a balloon tied from a
consumable or an equipment slot (and the account's limit), its rope over
600 steps against the same scene built in Box2D alone, the time-out report
after ten minutes, the server's releases, owners that go, the stand, the
toy typed as a chat command, the collision groups of the owners, and the
messages that tie and release other players' and the merchant's balloons.
Sent bytes are decoded with Python's struct. One client logs in to a local
session and stands in the world, with the item table the server sends."""
import math
import os
import struct
import subprocess
import unittest

# fmt: off
from fixtures import (ARRAYS, GameCase, MONSTER_DEFINITION, TABLE, cell, clear_sent, died, in_play, message,
                      monster_spawn, player_spawn, send_item_document, sent_so_far, what_the_world_sets)
# fmt: on

LOCAL = "Tester"
USE_BALLOON, SEND_BALLOON_TIMEOUT = 53, 59
ENTER = 13
ORACLE = os.environ.get("VESK_ROPE_ORACLE", "")
LINEAR_SLOP = 0.005  # metres: Box2D's b2_linearSlop
PIXELS_PER_METRE = 10  # the world room's 0.1 metres per pixel
# fmt: off
BALLOON_OBJECTS = ("obj_balloon", "obj_balloon_small", "obj_balloon_anchor", "obj_manymini",
                   "obj_manymini_fixture", "obj_balloon_stand")
# fmt: on
STAND_NAMES = {"Basic %s Balloon" % c for c in ("Red", "Blue", "Yellow", "Green", "Pink", "Sky", "Purple", "Orange")}


def single(value):
    """A number as an instance keeps a position: in single precision."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def use_request(item, sprite):
    return struct.pack("<B", USE_BALLOON) + item.encode() + b"\0" + sprite.encode() + b"\0"


def timeout_report(sprite):
    return struct.pack("<B", SEND_BALLOON_TIMEOUT) + sprite.encode() + b"\0"


class Balloons(GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        game = cls.game
        what_the_world_sets(game)
        send_item_document(game, cls.server)
        game.set("obj_player", "character", LOCAL)
        cls.player = int(game.get("obj_player", "id"))

    def setUp(self):
        game = self.game
        in_play(game)
        self.clear()
        game.set("global", "status", 1)
        game.set("obj_inventory", "visible", 0)
        clear_sent(self.game, self.server)
        self.made = []

    def tearDown(self):
        for instance in self.made:
            if self.game.call("none", "instance_exists", instance):
                self.game.call(str(instance), "instance_destroy")
        self.clear()

    # --- helpers ----------------------------------------------------------
    def clear(self):
        """No balloon, anchor, toy or stand left, and the player holds none."""
        game = self.game
        for name in BALLOON_OBJECTS:
            game.call("none", "instance_destroy", self.index(name))
        game.call("none", "ds_map_clear", game.get("obj_player", "balloons"))
        game.step()

    def get(self, place, name):
        return self.game.get(str(place), name)

    def all_of(self, object_name):
        """The live instances of an object, oldest first."""
        index = self.index(object_name)
        return [
            int(self.game.call("none", "instance_find", index, n))
            for n in range(self.game.count("instances:" + object_name))
        ]

    def held(self, owner):
        """The balloons in an owner's map, in map order."""
        game = self.game
        balloons = game.get(str(owner), "balloons")
        key, out = game.call("none", "ds_map_find_first", balloons), []
        for _ in range(int(game.call("none", "ds_map_size", balloons))):
            out.append(int(game.call("none", "ds_map_find_value", balloons, key)))
            key = game.call("none", "ds_map_find_next", balloons, key)
        return out

    def remote(self, name, x=0, y=0):
        """A remote player, as the arrival messages make one."""
        instance = self.game.instance("obj_player_dummy", x, y)
        self.game.set(str(instance), "character", name)
        self.made.append(instance)
        return instance

    def tie(self, item, owner):
        """use_balloon from the client object; the new balloon."""
        before = set(self.all_of("obj_balloon") + self.all_of("obj_balloon_small"))
        self.game.call("obj_client", "use_balloon", item, owner)
        [made] = [b for b in self.all_of("obj_balloon") + self.all_of("obj_balloon_small") if b not in before]
        return made

    def sent(self, *ids):
        """The messages with these ids the client sent since the server's
        record was last cleared."""
        return [m for m in sent_so_far(self.game, self.server) if m and m[0] in ids]

    def counts(self):
        game = self.game
        # fmt: off
        return {what: game.count(what) for what in
                ["instances:" + n for n in BALLOON_OBJECTS] +
                ["physics_joints", "physics_bodies", "physics_body_fixtures", "fixtures", "particle_systems",
                 "particle_types", "emitters", "ds_map"]}
        # fmt: on

    def player_at(self):
        return self.game.get("obj_player", "x"), self.game.get("obj_player", "y")

    # --- tying ------------------------------------------------------------
    def right_click(self, kind, n):
        game = self.game
        game.set("obj_inventory", "tab", {"equip": 1, "consume": 2}[kind])
        slot = self.slot(kind, n)
        game.set(slot, "delay", 0)
        x, y = cell(n)
        game.command("mouse %d %d" % (x + 10, y + 10))
        game.step()
        game.command("press 2")
        game.step()
        game.command("release 2")
        game.step()

    def slot(self, kind, n):
        return str(self.game.get("obj_inventory", ARRAYS[kind])[n])

    def fill(self, kind, n, key, count):
        slot = self.slot(kind, n)
        name = self.game.call("obj_client", "get_item_info", key, "name")
        for var, value in (("name", name), ("sprite", key), ("count", count), ("unique", "u%d" % n)):
            self.game.set(slot, var, value)
        return slot

    def test_a_slot_ties_a_balloon_above_the_player_and_reports_it(self):
        game = self.game
        game.set("obj_inventory", "x", 600)
        game.set("obj_inventory", "y", 100)
        game.set("obj_inventory", "visible", 1)
        game.set("obj_client", "storage", 0)
        game.set("obj_player", "shopping", 0)
        game.command("mouse 5 5")
        game.step(2)
        px, py = self.player_at()
        slot = self.fill("consume", 1, "spr_balloon_basic_red", 2)
        clear_sent(self.game, self.server)
        self.right_click("consume", 1)
        game.step()
        self.assertEqual(self.sent(USE_BALLOON), [use_request("Basic Red Balloon", "spr_balloon_basic_red")])
        [anchor], [balloon] = self.all_of("obj_balloon_anchor"), self.all_of("obj_balloon")
        self.assertEqual([self.get(anchor, "x"), self.get(anchor, "y")], [px, py - 40])
        self.assertEqual([self.get(balloon, "xstart"), self.get(balloon, "ystart")], [px, py - 140])
        self.assertEqual([self.get(anchor, "owner"), self.get(anchor, "merchant")], [self.player, 0])
        self.assertEqual(
            [self.get(balloon, v) for v in ("anchor", "type", "color", "sprite", "stand", "owner")],
            [anchor, "Basic", "red", "spr_balloon_basic_red", 0, self.player],
        )
        self.assertEqual(game.count("physics_joints"), 2)
        self.assertEqual(self.held(self.player), [balloon])
        self.assertEqual([self.get(slot, "count"), self.get(slot, "balloon_used")], [1, 0])
        # The account's limit refuses the next: nothing sent, nothing taken.
        game.set("global", "status", 0)
        clear_sent(self.game, self.server)
        self.right_click("consume", 1)
        self.assertEqual(self.sent(USE_BALLOON), [])
        self.assertEqual([self.get(slot, "count"), len(self.all_of("obj_balloon"))], [1, 1])
        # The equipment slot ties one too, and takes it.
        game.set("global", "status", 1)
        slot = self.fill("equip", 1, "spr_balloon_square_blue", 1)
        clear_sent(self.game, self.server)
        self.right_click("equip", 1)
        self.assertEqual(self.sent(USE_BALLOON), [use_request("Square Blue Balloon", "spr_balloon_square_blue")])
        self.assertEqual(self.get(slot, "name"), "open")
        self.assertEqual(len(self.held(self.player)), 2)

    def test_the_account_status_sets_how_many_balloons(self):
        game = self.game
        owner = self.remote("Counted")
        balloons = game.get(str(owner), "balloons")
        # fmt: off
        cases = [(1, 0, 1), (1, 1, 1), (1, 2, 1), (1, 3, 0), (10, 2, 1), (10, 3, 0), (95, 4, 1), (95, 5, 0),
                 (99, 999, 1), (99, 1000, 0), (0, 0, 0), (2, 0, 0), (90, 0, 0), (100, 0, 0), ("95", 4, 1),
                 (1.9, 2, 1)]
        # fmt: on
        for status, held, allowed in cases:
            with self.subTest(status=status, held=held):
                game.call("none", "ds_map_clear", balloons)
                for n in range(held):
                    game.call("none", "ds_map_add", balloons, n, n)
                game.set("global", "status", status)
                self.assertEqual(game.call("obj_client", "can_use_balloon", owner), allowed)
        game.call("none", "ds_map_clear", balloons)

    def test_names_give_sprites_objects_and_tie_points(self):
        game = self.game
        owner = self.remote("Namer", 1000, 5000)
        small, big = self.index("obj_balloon_small"), self.index("obj_balloon")
        # (name, sprite, object, type, colour) for use_balloon; then what the
        # toy's script makes of the same name.
        # fmt: off
        cases = [
            ("Basic Red Clear Balloon", "spr_balloon_basic_red_clear", big, "Basic", "red", "spr_balloon_basic_red_clear"),
            ("Small Red Tiny Balloon", "spr_balloon_small_red", small, "Small", "red", "spr_balloon_small_red"),
            ("[Event] Spooky Halloween Balloon", "spr_balloon_halloween_spooky", big, "[Event]", "spooky",
             "spr_balloon_halloween_spooky"),
            ("[Event] Clear Lime Pi2k Balloon", "spr_balloon_pi2k_lime_clear", big, "[Event]", "clear", ""),
            ("[Event] Clear Ship Birthday Balloon", "spr_balloon_ruzer_ship_clear_sheet", big, "[Event]", "clear", ""),
            ("[Event] Ship Birthday Balloon", "spr_balloon_ruzer_ship", big, "[Event]", "ship", ""),
            ("[Event] Clear Bleep Birthday Balloon", "spr_balloon_ruzer_bleep_clear", big, "[Event]", "clear",
             "spr_balloon_ruzer_bleep_clear"),
            ("[Event] Odd Birthday Balloon", "", big, "[Event]", "odd", ""),
            ("[Special] Grey Winged Balloon", "spr_balloon_special_winged", big, "[Special]", "grey",
             "spr_balloon_special_winged"),
            ("[Special] Grey Unknown Balloon", "", big, "[Special]", "grey", ""),
            ("Nr.1 Sky Balloon", "spr_balloon_one_sky", big, "Nr.1", "sky", "spr_balloon_one_sky"),
            ("Gold Bar", "", big, "Gold", "bar", ""),
        ]
        # fmt: on
        for name, sprite, kind, word, colour, toy_sprite in cases:
            with self.subTest(name=name):
                balloon = self.tie(name, owner)
                # fmt: off
                self.assertEqual([self.get(balloon, "object_index"), self.get(balloon, "sprite"), self.get(balloon, "type"), self.get(balloon, "color")],
                                 [kind, sprite, word, colour])
                # fmt: on
                self.assertEqual(self.get(balloon, "sprite_index"), self.index(sprite) if sprite else -1)
                words = name.split(" ")
                self.assertEqual(self.get("obj_client", "bic"), words[2] if len(words) > 2 else 0)
                game.call("obj_client", "add_manymini", name, owner)
                toy = int(self.get(self.get("obj_client", "manyminifix"), "owner"))
                self.assertEqual(self.get(toy, "sprite"), toy_sprite)
        # Nothing is sent for another player's balloons; a tie point by name.
        self.assertEqual(self.sent(USE_BALLOON), [])
        for owner_name, tie, stand in (("Ruzer", (1013, 4962), 0), ("stand", (1000, 4960), 1)):
            with self.subTest(owner=owner_name):
                game.set(str(owner), "name", owner_name)
                balloon = self.tie("Basic Pink Balloon", owner)
                anchor = self.get(balloon, "anchor")
                self.assertEqual((self.get(anchor, "xstart"), self.get(anchor, "ystart")), tie)
                self.assertEqual((self.get(balloon, "xstart"), self.get(balloon, "ystart")), (tie[0], tie[1] - 100))
                self.assertEqual(
                    [self.get(anchor, "merchant"), self.get(balloon, "stand")],
                    [1 if owner_name == "Ruzer" else 0, stand],
                )
        # An owner that does not exist gets nothing.
        before = self.counts()
        game.call("obj_client", "use_balloon", "Basic Red Balloon", 99999999)
        self.assertEqual(self.counts(), before)

    # --- the rope -----------------------------------------------------------
    def test_the_rope_holds_the_balloon_as_box2d_alone_does(self):
        game = self.game
        rope = 104  # drawn by irandom_range(85, 115); set here to know it
        game.stub("irandom_range", rope)
        balloon = self.tie("Basic Green Balloon", self.player)
        game.unstub("irandom_range")
        anchor = self.get(balloon, "anchor")
        x0, y0 = self.player_at()
        owners, balloons, stretch = [], [], []
        for step in range(600):
            # The player is carried about (up to 2.5 pixels a step across,
            # and up and down); its own end step may let it fall back, after
            # its balloons have seen where it stood.
            owner = (
                single(x0 + 80 * math.sin(2 * math.pi * step / 200)),
                single(y0 - 20 * (1 - math.cos(2 * math.pi * step / 120))),
            )
            game.set("obj_player", "x", owner[0])
            game.set("obj_player", "y", owner[1])
            game.step()
            a = (self.get(anchor, "x"), self.get(anchor, "y"))
            b = (self.get(balloon, "phy_position_x"), self.get(balloon, "phy_position_y"))
            self.assertLess(math.dist(a, (owner[0], owner[1] - 40)), 1e-2)
            owners.append(owner)
            balloons.append(b)
            stretch.append(math.dist(a, b) / PIXELS_PER_METRE - rope / PIXELS_PER_METRE)
        self.assertLessEqual(max(stretch), LINEAR_SLOP)
        self.assertGreater(max(stretch), -LINEAR_SLOP)  # taut at times, not floating free
        self.assertGreater(max(o[0] for o in owners) - min(o[0] for o in owners), 150)
        # The same scene in Box2D alone: the same positions within 1e-4 m.
        lines = ["%r %r %r" % (float(rope), x0, y0)] + ["%r %r" % o for o in owners]
        run = subprocess.run([ORACLE], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
        expected = [tuple(float.fromhex(v) for v in line.split()) for line in run.stdout.split("\n") if line]
        self.assertEqual(len(expected), 600)
        worst = max(math.dist(e, b) / PIXELS_PER_METRE for e, b in zip(expected, balloons))
        self.assertLess(worst, 1e-4)

    # --- time-out and release ---------------------------------------------
    def release(self, message_id, who, sprite):
        self.game.inject(message(message_id, "s s", who, sprite))

    def test_ten_minutes_out_reports_once_and_the_server_lets_go(self):
        game = self.game
        big = self.tie("Basic Red Balloon", self.player)
        small = self.tie("Small Red Tiny Balloon", self.player)
        theirs = self.tie("Basic Blue Balloon", self.remote("Far", 3000, 9000))
        game.step()
        self.assertEqual([self.get(b, "life") for b in (big, small, theirs)], [1, 1, 1])
        # The steps up to ten minutes are counted as each step counts them.
        for b in (big, small, theirs):
            game.set(str(b), "life", 17999)
        clear_sent(self.game, self.server)
        game.step()  # step 18,000: not yet
        self.assertEqual(self.sent(SEND_BALLOON_TIMEOUT), [])
        game.step(10)  # 18,001 and on: once each, the local player's only
        self.assertEqual(
            sorted(self.sent(SEND_BALLOON_TIMEOUT)),
            sorted([timeout_report("spr_balloon_basic_red"), timeout_report("spr_balloon_small_red")]),
        )
        self.assertEqual([self.get(b, "sent") for b in (big, small, theirs)], [1, 1, 0])
        # A reported balloon floats away on the server's word; an unreported
        # one of the local player's stays; one floating can still be popped.
        fresh = self.tie("Basic Sky Balloon", self.player)
        self.release(59, LOCAL, "spr_balloon_basic_sky")
        self.assertEqual(self.get(fresh, "float"), 0)
        for balloon, sprite in ((big, "spr_balloon_basic_red"), (small, "spr_balloon_small_red")):
            anchor = self.get(balloon, "anchor")
            self.release(59, LOCAL, sprite)
            self.assertEqual([self.get(balloon, "float"), self.get(balloon, "removeds")], [1, 1])
            self.assertFalse(game.call("none", "instance_exists", anchor))
        self.release(60, LOCAL, "spr_balloon_basic_red")
        self.assertEqual(self.get(big, "pop"), 1)
        game.step()  # the burst shows for one frame; the small one leaves the map
        self.assertIn(self.get(big, "sprite_index"), [self.index("spr_balloon_pop%d" % n) for n in (1, 2, 3)])
        game.step()
        self.assertFalse(game.call("none", "instance_exists", big))
        self.assertEqual(self.held(self.player), [fresh])
        # Any form but 1 lets go of every balloon, whatever the sprite.
        game.call("obj_client", "release_balloons", self.player, 2, "f", "spr_none")
        self.assertEqual(self.get(fresh, "float"), 1)
        # A remote player's balloon of that name, two of them: one at a time.
        joe = self.remote("Joe", 500, 9000)
        self.tie("Basic Red Balloon", joe), self.tie("Basic Red Balloon", joe)
        first, second = self.held(joe)  # in map order
        self.release(59, "JOE", "spr_balloon_basic_red")
        self.assertEqual([self.get(first, "float"), self.get(second, "float")], [1, 0])
        self.release(59, "joe", "spr_balloon_basic_red")
        self.assertEqual(self.get(second, "float"), 1)
        self.release(60, "Nobody", "spr_balloon_basic_red")  # nobody: nothing, no error

    # --- owners that go ---------------------------------------------------
    def test_an_owner_that_goes_takes_its_balloons_and_toy_along(self):
        game = self.game
        baseline = self.counts()
        owner = self.remote("Leaver", 2000, 9000)
        for item in (
            "Basic Red Balloon",
            "Star Pink Balloon",
            "Small Red Tiny Balloon",
            "Basic Red Clear Balloon",
            "Square Sky Balloon",
        ):
            self.tie(item, owner)
        game.call("obj_client", "add_manymini", "Basic Sky Clear Balloon", owner)
        game.step(2)
        self.assertEqual(len(self.held(owner)), 6)
        minis = self.all_of("obj_manymini")
        game.call(str(owner), "instance_destroy")
        game.step(2)
        left = self.counts()
        self.assertEqual(left.pop("instances:obj_manymini"), len(minis))
        # Each mini is a body with one fixture.
        expected = dict(baseline)
        del expected["instances:obj_manymini"]
        for what in ("physics_bodies", "physics_body_fixtures"):
            expected[what] += len(minis)
        self.assertEqual(left, expected)
        # Free of their cage, the minis rise; out of the room, they go.
        for mini in minis:
            game.set(str(mini), "phy_position_y", -10)
        game.step(2)
        self.assertEqual(self.counts(), baseline)

    def test_a_kicked_player_lets_its_balloons_float_away_as_it_goes(self):
        game = self.game
        owner = self.remote("Kicked", 2400, 9000)
        balloons = [self.tie(item, owner) for item in ("Basic Red Balloon", "Small Red Tiny Balloon")]
        game.step()
        game.set(str(owner), "kicked", 1)  # as the server's kick leaves it
        game.step()
        self.assertFalse(game.call("none", "instance_exists", owner))
        self.assertEqual([self.get(b, "float") for b in balloons], [1, 1])
        game.step(2)
        self.assertEqual([self.get(b, "tildeath") > 0 for b in balloons], [True] * 2)  # floating, not gone

    # --- the many-mini toy ------------------------------------------------
    def submit(self, line):
        """Enter opens the chat input, the line is typed, Enter sends it."""
        game = self.game
        for _ in range(2):
            game.command("keydown %d" % ENTER)
            game.step()
            game.command("keyup %d" % ENTER)
            game.step()
            if _ == 0:
                game.command("type " + line)
                game.step()

    def test_the_many_mini_command_ties_a_toy_to_the_player(self):
        game = self.game
        px, py = self.player_at()
        clear_sent(self.game, self.server)
        self.submit("/manyminiballoons")
        [anchor], [balloon], [cage] = (
            self.all_of(n) for n in ("obj_balloon_anchor", "obj_balloon", "obj_manymini_fixture")
        )
        self.assertEqual((self.get(anchor, "xstart"), self.get(anchor, "ystart")), (px, py - 40))
        self.assertEqual((self.get(balloon, "xstart"), self.get(balloon, "ystart")), (px, py - 140))
        self.assertEqual(self.get(balloon, "sprite"), "spr_balloon_basic_sky_clear")
        self.assertEqual(
            self.sent(USE_BALLOON), [use_request("Basic Sky Clear Balloon", "spr_balloon_basic_sky_clear")]
        )
        self.assertEqual([self.get(cage, "owner"), self.get("obj_client", "manyminifix")], [balloon, cage])
        minis = self.all_of("obj_manymini")
        self.assertIn(len(minis), range(1, 6))
        for mini in minis:
            self.assertEqual((self.get(mini, "xstart"), self.get(mini, "ystart")), (px, py - 140))
        self.assertEqual(game.count("physics_joints"), 1)  # the rope alone
        # The cage stands where its balloon stood in the step (x, then y).
        game.step()
        self.assertEqual(
            (self.get(cage, "x"), self.get(cage, "y")), (self.get(balloon, "xprevious"), self.get(balloon, "yprevious"))
        )
        # The minis are drawn as their red outlines, never as their sprite.
        game.trace("draw_set_colour", "physics_draw_debug", "draw_self")
        game.traced()
        game.step()
        drawn = [c[:2] for c in game.traced()]
        outlines = [i for i, c in enumerate(drawn) if c == ["physics_draw_debug"]]
        self.assertEqual(len(outlines), len(minis))
        self.assertTrue(all(drawn[i - 1] == ["draw_set_colour", 255] for i in outlines))
        # A name the toy's table does not know: no look, an empty sprite name.
        clear_sent(self.game, self.server)
        game.call("obj_client", "add_manymini", "[Event] Ship Birthday Balloon", self.player)
        self.assertEqual(self.sent(USE_BALLOON), [use_request("[Event] Ship Birthday Balloon", "")])
        # Two minis in one place never push each other apart.
        free = [game.instance("obj_manymini", px + 400, py - 400) for _ in range(2)]
        game.step(5)
        self.assertNotEqual(self.get(free[0], "y"), py - 400)  # they rise
        self.assertEqual([self.get(free[0], v) for v in ("x", "y")], [self.get(free[1], v) for v in ("x", "y")])

    # --- the stand ----------------------------------------------------------
    def test_a_stand_ties_five_basic_balloons_to_itself(self):
        game = self.game
        clear_sent(self.game, self.server)
        stand = game.instance("obj_balloon_stand", 3000, 9000)
        held = self.held(stand)
        self.assertEqual(len(held), 5)
        for balloon in held:
            self.assertEqual(
                [self.get(balloon, v) for v in ("object_index", "stand", "type")],
                [self.index("obj_balloon"), 1, "Basic"],
            )
            self.assertIn(self.get(balloon, "name"), STAND_NAMES)
            anchor = self.get(balloon, "anchor")
            self.assertEqual([self.get(anchor, v) for v in ("owner", "x", "y")], [stand, 3000, 8960])
        game.step()
        for balloon in held:
            anchor = self.get(balloon, "anchor")
            self.assertEqual([self.get(anchor, "x"), self.get(anchor, "y")], [3000, 9000])
        self.assertEqual(self.sent(USE_BALLOON), [])
        # Its balloons' strings run down to the stand.
        game.trace("draw_line")
        game.traced()
        game.step()
        ends = {(c[3], c[4]) for c in game.traced() if c[0] == "draw_line"}
        self.assertEqual(ends, {(3000, 9040)})

    # --- collision groups ---------------------------------------------------
    def stand_drawing(self, number):
        """A stand whose owner's group is drawn as `number`."""
        game = self.game
        game.stub_by_first_argument("irandom_range", {1: number}, 100)
        stand = game.instance("obj_balloon_stand", 3000 + 200 * len(self.made), 9000)
        game.unstub("irandom_range")
        self.made.append(stand)
        return stand

    def groups(self, instance):
        return self.game.command("fixture_groups %d" % instance)

    def test_owners_groups_meet_as_their_numbers_say(self):
        # Numbers that share their low 16 bits, or whose low 16 bits read as
        # 0 or as negative, still give one positive group per number.
        numbers = [1, 65537, 65536, 98304, 999999, 1]
        stands = [self.stand_drawing(n) for n in numbers]
        groups = []
        for stand, number in zip(stands, numbers):
            self.assertEqual(self.get(stand, "ballcg"), number)
            mine = {tuple(self.groups(b)) for b in self.held(stand)}
            mine |= {tuple(self.groups(self.get(b, "anchor"))) for b in self.held(stand)}
            # Each body: its object's fixture (group 0), then the owner's.
            [(balloon_group, owner_group)] = {g for g in mine if len(g) == 2} or [(None, None)]
            self.assertEqual(balloon_group, 0)
            self.assertGreater(owner_group, 0)
            self.assertEqual(len(mine), 1)
            groups.append(owner_group)
        self.assertEqual(groups[0], groups[5])  # the same number: the same group
        self.assertEqual(len(set(groups[:5])), 5)

    # --- what the server says of others' balloons ---------------------------
    def clients(self, name):
        found = self.game.call("none", "ds_map_find_value", self.game.get("obj_client", "clients"), name)
        return int(found)

    def test_other_players_and_the_merchant_come_with_their_balloons(self):
        game = self.game
        clear_sent(self.game, self.server)
        # An arrival ties its balloons: a rainbow one found by its icon, a
        # key of five characters or fewer none.
        # fmt: off
        game.inject(player_spawn(character="Bob", x=4000, y=9000, state="standing", emoting="0", possession="0:0:0",
                                 balloons="spr_balloon_basic_red:abcde:spr_balloon_star_rainbow:"))
        # fmt: on
        bob = self.clients("Bob")
        self.made.append(bob)
        self.assertEqual(
            sorted(self.get(b, "sprite") for b in self.held(bob)), ["spr_balloon_basic_red", "spr_balloon_star_rainbow"]
        )
        # Another player uses one; the local player's own use is not told again.
        game.inject(message(53, "s s", "bob", "Nr.1 Pink Balloon"))
        game.inject(message(53, "s s", LOCAL, "Nr.1 Pink Balloon"))
        self.assertEqual(len(self.held(bob)), 3)
        self.assertEqual(self.held(self.player), [])
        self.assertEqual(self.sent(USE_BALLOON), [])
        # Leaving lets every balloon float away.
        balloons = self.held(bob)
        game.inject(message(41, "s", "Bob"))
        self.assertEqual([self.get(b, "float") for b in balloons], [1, 1, 1])
        game.step(2)
        self.assertEqual([self.get(b, "tildeath") > 0 for b in balloons], [True] * 3)  # floating, not gone
        # So does a kick.
        # fmt: off
        game.inject(player_spawn(character="Cy", x=4200, y=9000, state="standing", emoting="0", possession="0:0:0",
                                 balloons="spr_balloon_basic_red:"))
        # fmt: on
        cy = self.clients("Cy")
        [balloon] = self.held(cy)
        game.inject(message(51, "s", "Cy"))
        self.assertEqual(self.get(balloon, "float"), 1)
        # The balloon merchant carries one of each balloon he sells; when he
        # closes they float away.
        # fmt: off
        game.inject(message(57, "s s u32 s u32 u8", "Ruzer", "", 5000,
                            "spr_balloon_basic_red:100;spr_lootbox_balloon_1:50;spr_balloon_basic_sky:9", 7, 0))
        # fmt: on
        [merchant] = [m for m in self.all_of("obj_merchant") if self.get(m, "name") == "Ruzer"]
        self.made.append(merchant)
        [balloon] = self.held(merchant)
        anchor = self.get(balloon, "anchor")
        # fmt: off
        self.assertEqual([self.get(balloon, "sprite"), self.get(anchor, "merchant"), self.get(anchor, "xstart"),
                          self.get(anchor, "ystart")], ["spr_balloon_basic_red", 1, 5013, 962])
        # fmt: on
        game.inject(message(58))
        game.step()
        self.assertEqual(self.get(balloon, "float"), 1)

    # --- drawing ------------------------------------------------------------
    def drawn(self, *builtins):
        game = self.game
        game.trace(*builtins)
        game.traced()
        game.step()
        return game.traced()

    def stamps(self):
        """The skin stamps drawn in the next frame."""
        looks = {
            self.index(n)
            for n in ("spr_starstamped_redyellow", "spr_jackostamp_sheet", "spr_balloonskin_cherryblossom_sheet")
        }
        return [c for c in self.drawn("draw_sprite_ext") if c[0] == "draw_sprite_ext" and c[1] in looks]

    def test_strings_looks_and_skin_stamps(self):
        game = self.game
        owner = self.remote("Dresser", 6000, 9000)
        game.set(str(owner), "equipped_balloonskin", "spr_balloonskin_starstamp_redyellow_icon")
        basic = self.tie("Basic Red Balloon", owner)
        star = self.tie("Star Red Balloon", owner)
        special = self.tie("[Special] Grey Winged Balloon", owner)
        small = self.tie("Small Red Tiny Balloon", owner)
        unknown = self.tie("Gold Bar", owner)
        game.step()
        stamps = self.stamps()
        at = {(c[3], c[4]): c for c in stamps}
        for balloon in (basic, star):
            x, y = self.get(balloon, "x"), self.get(balloon, "y")
            c = at[(x, y)]
            self.assertEqual(
                [c[1], c[2], c[5], c[6], c[8], c[9]], [self.index("spr_starstamped_redyellow"), 0, 1, 1, 16777215, 1]
            )
            self.assertAlmostEqual(c[7], game.call("none", "point_direction", x, y, 6000, 9000) + 90, places=3)
        self.assertEqual(len(stamps), 2)  # no stamp on a special balloon
        # The jack-o'-lantern sits 3 pixels lower on a star; the cherry
        # blossom turns two degrees a draw.
        game.set(str(owner), "equipped_balloonskin", "spr_balloonskin_jackostamp_icon")
        jacko = {(c[3], c[4]) for c in self.stamps()}
        self.assertIn((self.get(star, "x"), self.get(star, "y") + 3), jacko)
        self.assertIn((self.get(basic, "x"), self.get(basic, "y")), jacko)
        frames = []
        for _ in range(9):
            frames.append(self.get(basic, "jacko_frame"))
            game.step()
        changes = [(b - a) % 4 for a, b in zip(frames, frames[1:]) if a != b]
        self.assertEqual(changes, [1, 1])  # a frame on every fourth step, wrapping after 3
        game.set(str(owner), "equipped_balloonskin", "spr_balloonskin_cherryblossom_icon")
        first, second = [c[7] for c in self.stamps()], [c[7] for c in self.stamps()]
        self.assertEqual([b - a for a, b in zip(first, second)], [2, 2])
        # The windmill's fans turn a degree a draw, at half opacity.
        windmill = self.tie("[Event] Clear Windmill Birthday Balloon", owner)
        fans = self.index("spr_balloon_ruzer_windmill_fans")
        turns = [[c[7], c[9]] for _ in range(2) for c in self.drawn("draw_sprite_ext") if c[1] == fans]
        self.assertEqual(turns, [[turns[0][0], 0.5], [turns[0][0] + 1, 0.5]])
        self.assertEqual(self.get(windmill, "image_speed"), 0.5)
        game.call(str(self.get(windmill, "anchor")), "instance_destroy")
        game.call(str(windmill), "instance_destroy")
        game.call("none", "ds_map_delete", game.get(str(owner), "balloons"), windmill)
        game.step()
        # Strings: from a small red balloon's knot 4 pixels down, from a big
        # one's origin; a balloon of no known look draws nothing at all.
        lines = {(c[1], c[2]): (c[3], c[4]) for c in self.drawn("draw_line") if c[0] == "draw_line"}
        for balloon, knot in ((small, 4), (basic, 0)):
            anchor = self.get(balloon, "anchor")
            self.assertEqual(
                lines[(self.get(balloon, "x"), self.get(balloon, "y") + knot)],
                (self.get(anchor, "x"), self.get(anchor, "y")),
            )
        self.assertNotIn((self.get(unknown, "x"), self.get(unknown, "y")), lines)
        self.assertEqual(len(lines), 4)
        self.assertNotIn("non-existing sprite", game.log())
        # The fireproof skin trails eight flames a step from every balloon
        # of its owner, while particles are shown.
        game.set(str(owner), "equipped_balloonskin", "spr_balloonskin_fireproof_icon")
        systems = {self.get(b, "onfire_sys"): b for b in (basic, star, special, unknown)}
        bursts = [c for c in self.drawn("part_emitter_burst") if c[0] == "part_emitter_burst" and c[1] in systems]
        self.assertEqual(
            sorted((c[1], c[3]) for c in bursts if c[4] == 8),
            sorted((s, self.get(b, "onfire_part")) for s, b in systems.items()),
        )
        game.set("global", "particles", 0)
        self.assertEqual(
            [c for c in self.drawn("part_emitter_burst") if c[0] == "part_emitter_burst" and c[1] in systems], []
        )
        game.set("global", "particles", 1)

    def test_the_server_ties_no_more_than_a_hundred_to_one_owner(self):
        game = self.game
        # fmt: off
        game.inject(player_spawn(character="Many", x=4000, y=9000, state="standing", emoting="0", possession="0:0:0",
                                 balloons="spr_balloon_basic_red:" * 101))
        # fmt: on
        many = self.clients("Many")
        self.made.append(many)
        self.assertEqual(len(self.held(many)), 100)
        game.inject(message(53, "s s", "Many", "Basic Red Balloon"))
        self.assertEqual(len(self.held(many)), 100)
        self.assertEqual(game.log().count("Balloon not tied: 100 balloons its owner holds already"), 2)

    def test_a_mini_boss_ties_its_balloon_before_it_is_announced(self):
        game = self.game
        game.inject(
            struct.pack("<BH", MONSTER_DEFINITION, len(TABLE)) + b"".join(t.encode() + b"\0" for r in TABLE for t in r)
        )
        game.set("obj_player", "sub", 1)
        game.set("obj_client", "show_miniboss_notifications", 1)
        game.inject(monster_spawn("spr_mg", "boss", x=5000, y=9000, balloon="spr_balloon_basic_red"))
        game.set("obj_player", "sub", 0)
        [monster] = [m for m in self.all_of("obj_monster") if self.get(m, "mid") == "boss"]
        [notice] = self.all_of("obj_mn")
        self.made.extend([monster, notice])
        [balloon] = self.held(monster)
        self.assertEqual(self.get(notice, "inst"), monster)
        self.assertLess(int(balloon), int(notice))  # made first

    def test_monsters_carry_balloons_and_deaths_let_balloons_go(self):
        game = self.game
        game.inject(
            struct.pack("<BH", MONSTER_DEFINITION, len(TABLE)) + b"".join(t.encode() + b"\0" for r in TABLE for t in r)
        )
        game.inject(monster_spawn("spr_bleep", "b1", x=5000, y=9000, balloon="spr_balloon_basic_red"))
        game.inject(monster_spawn("spr_bleep", "b2", x=5200, y=9000, balloon="short"))  # five characters: none
        monsters = {self.get(m, "mid"): m for m in self.all_of("obj_monster")}
        self.made.extend(monsters.values())
        [balloon] = self.held(monsters["b1"])
        self.assertEqual(self.held(monsters["b2"]), [])
        self.assertEqual(self.get(balloon, "sprite"), "spr_balloon_basic_red")
        # Its string ends a third of the monster's height below the anchor
        # (at most 30 pixels).
        game.step()
        anchor = self.get(balloon, "anchor")
        height = game.call("none", "sprite_get_height", self.index("spr_bleep"))
        ends = {(c[1], c[2]): (c[3], c[4]) for c in self.drawn("draw_line") if c[0] == "draw_line"}
        self.assertEqual(
            ends[(self.get(balloon, "x"), self.get(balloon, "y"))],
            (self.get(anchor, "x"), self.get(anchor, "y") + min(height / 3, 30)),
        )
        game.inject(message(25, "s", "b1"))  # the server takes the monster away
        self.assertEqual(self.get(balloon, "float"), 1)
        # A death lets a player's balloons float away, the local player's too.
        mine = self.tie("Basic Red Balloon", self.player)
        x, y = self.player_at()
        game.inject(died(LOCAL))
        self.assertEqual(self.get(mine, "float"), 1)
        game.set("obj_player", "x", x)  # back where it stood, for the cases after
        game.set("obj_player", "y", y)
        dee = self.remote("Dee", 5400, 9000)
        game.call("none", "ds_map_add", game.get("obj_client", "clients"), "Dee", dee)
        theirs = self.tie("Basic Red Balloon", dee)
        game.inject(died("Dee"))
        self.assertEqual(self.get(theirs, "float"), 1)
        game.call("none", "ds_map_delete", game.get("obj_client", "clients"), "Dee")
        game.set("obj_player", "hp", 80)

    # Last of the cases (they run in name order): the trip leaves the world
    # room's views and the player's fall as the room change leaves them.
    def test_when_the_player_changes_room_its_balloons_float_away(self):
        game = self.game
        x, y = self.player_at()
        big = self.tie("Basic Red Balloon", self.player)
        small = self.tie("Small Red Tiny Balloon", self.player)
        game.step(2)
        try:
            game.inject(message(160, "s u32 u32", "rm_squared_1", 500, 1500))
            game.step_until(lambda: game.room() == "rm_squared_1", limit=10)
            game.step(3)
            # The ropes stay behind: the balloons float away as if released.
            self.assertEqual([self.get(b, "float") for b in (big, small)], [1, 1])
            self.assertEqual(self.all_of("obj_balloon_anchor"), [])
            self.assertEqual(self.held(self.player), [big])  # the small one leaves at once, the big one later
            # A balloon tied where there is no physics world hangs nowhere,
            # and ends nothing.
            joe = self.remote("Joe", 600, 400)
            game.inject(message(53, "s s", "Joe", "Basic Blue Balloon"))
            game.step(3)
            self.assertEqual(len(self.held(joe)), 1)
        finally:
            game.inject(message(160, "s u32 u32", "rm_world", int(x), int(y)))
            game.step_until(lambda: game.room() == "rm_world", limit=10)
            game.step(2)
