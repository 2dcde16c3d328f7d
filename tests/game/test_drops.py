"""Drops in the world, in the whole client: gold from ITEM_DROP as a shower
of coins that fly to the player (kinematic bodies of the world room's
physics world, moving themselves in a room without one), an item that pops
up, falls, glows and is picked up on the ground under the player (in the
world room, a physics room, whose frame has no collision pass: the item's
own step makes the touch), credits, and other players' drops as shapes.
One client, logged in to a local session, stands in the world; its item
table is the one the client carries ("/reloaditems")."""
import struct
import unittest

from fixtures import InPlayCase, message, sent_so_far

PICKUP_TO_SERVER = 46
RIGHT = 39
DROP = "s u32 u16 u32 s s"


class DropCase(InPlayCase):
    def setUp(self):
        super().setUp()
        for name in ("obj_coin", "obj_credit", "obj_item", "obj_item_others"):
            for inst in self.instances(name):
                self.game.call(inst, "instance_destroy")
        self.game.step()

    def asset(self, name):
        return int(self.game.call("none", "asset_get_index", name))

    def instances(self, name):
        index = self.asset(name)
        return [
            str(self.game.call("none", "instance_find", index, n))
            for n in range(int(self.game.call("none", "instance_number", index)))
        ]

    def at_player(self):
        return int(self.game.get(self.player, "x")), int(self.game.get(self.player, "y"))

    def drop(self, key, amount, x=None, y=None, source="Blig", unique="u1"):
        px, py = self.at_player()
        self.game.inject(message(15, DROP, key, px if x is None else x, py if y is None else y, amount, source, unique))


class Coins(DropCase):
    """A piece arrives when the square round it meets the player's box at
    the point 35 above the player's origin, which is at its feet."""

    def test_a_gold_drop_flies_to_the_player(self):
        game = self.game
        gold, csg = game.get(self.player, "gold"), game.get(self.player, "csg")
        self.drop("spr_gold", 1687)
        coins = self.instances("obj_coin")
        self.assertEqual([game.get(c, "amount") for c in coins], [1000, 500, 100, 50, 10, 10, 10, 5, 1, 1])
        self.assertEqual(
            [game.get(c, "sprite_index") for c in coins],
            [self.asset("spr_gold%d" % a) for a in (1000, 500, 100, 50, 10, 10, 10, 5, 1, 1)],
        )
        self.assertEqual([game.get("obj_client", n) for n in ("dia", "c1", "c10")], [2, 2, 3])
        # Each coin is a body of the world's physics world.
        self.assertIsNotNone(game.get(coins[0], "phy_position_x"))
        game.step(29)
        self.assertEqual(len(self.instances("obj_coin")), 10)  # none arrives before its 30th step
        game.step_until(lambda: not self.instances("obj_coin"), limit=120)
        self.assertEqual([game.get(self.player, "gold") - gold, game.get(self.player, "csg") - csg], [1687, 1687])
        self.assertEqual(self.server.received(), [])  # the gold goes with the next save

    def test_a_coin_is_picked_up_by_walking_into_it(self):
        """The player walks on the ground below the spawn towards a coin
        dropped ahead of it at the height of its chest."""
        game = self.game
        ready = game.get(self.player, "ready")
        for name, value in (
            ("x", 1312),
            ("y", GroundItems.GROUND),
            ("hspd", 0),
            ("vspd", 0),
            ("knock", 0),
            ("realbspeed", 3),
            ("pot_speed", 0),
            ("ready", 1),
        ):
            game.set(self.player, name, value)
        try:
            game.step(3)
            # It stands with its feet on the ground.
            self.assertEqual([game.get(self.player, n) for n in ("y", "inair")], [GroundItems.GROUND, 0])
            gold = game.get(self.player, "gold")
            self.drop("spr_gold", 1, 1312 + 150, GroundItems.GROUND - 35)
            coin = self.instances("obj_coin")[0]
            game.command("keydown %d" % RIGHT)
            touched = None
            for _ in range(120):
                left, top, right, bottom = (
                    game.get(self.player, n) for n in ("bbox_left", "bbox_top", "bbox_right", "bbox_bottom")
                )
                cx, cy = game.get(coin, "x"), game.get(coin, "y")
                game.step()
                if not self.instances("obj_coin"):
                    touched = (cx, cy, left, top, right, bottom)
                    break
            self.assertIsNotNone(touched, "the coin never reached the player")
            cx, cy, left, top, right, bottom = touched
            # The square round the coin met the body, between the feet and the head.
            self.assertTrue(left - 10 <= cx <= right + 10 and top - 10 <= cy <= bottom + 10, touched)
            self.assertEqual(game.get(self.player, "gold") - gold, 1)
            self.assertGreater(game.get(self.player, "x"), 1312 + 20)  # it walked
            self.assertEqual(game.get(self.player, "y"), GroundItems.GROUND)
        finally:
            game.command("keyup %d" % RIGHT)
            game.set(self.player, "ready", ready)
            game.step()

    def test_the_coins_of_a_drop_are_capped_with_the_total_kept(self):
        game = self.game
        px, py = self.at_player()
        for amount, coins, last in (
            (4000000000, 200, 4000000000 - 199000),
            (199999, 200, 0),
            (1234, 10, 1),
            (999, 15, 1),
            (0, 0, None),
            (4, 4, 1),
        ):
            with self.subTest(amount=amount):
                self.drop("spr_gold", amount, px + 400, py - 2000)
                made = self.instances("obj_coin")
                self.assertEqual(len(made), coins)
                self.assertEqual(sum(game.get(c, "amount") for c in made), amount)
                if last is not None and amount > 199999:
                    self.assertEqual(game.get(made[-1], "amount"), last)
                for c in made:
                    game.call(c, "instance_destroy")

    def test_a_coin_carried_to_the_second_map_goes_on(self):
        game = self.game
        gold = game.get(self.player, "gold")
        # Dropped where the player will stand, then the server moves the player.
        self.drop("spr_gold", 6, 300, 700)
        game.inject(message(160, "s u32 u32", "rm_squared_1", 300, 1700))
        game.step_until(lambda: game.room() == "rm_squared_1", limit=30)
        coins = self.instances("obj_coin")
        self.assertEqual(len(coins), 2)  # persistent: they came along
        self.assertIsNone(game.get(coins[0], "phy_position_x"))  # no world here: it moves itself
        errors = self.debug_lines("physics")
        game.step_until(lambda: not self.instances("obj_coin"), limit=150)
        self.assertEqual(game.get(self.player, "gold") - gold, 6)
        self.assertEqual(self.debug_lines("physics"), errors)
        px, py = self.at_player()
        self.drop("spr_gold", 1, px, py)
        game.inject(message(160, "s u32 u32", "rm_world", 1312, 9400))
        game.step_until(lambda: game.room() == "rm_world", limit=30)
        # Back in the world room the coin is a body of its world again.
        self.assertIsNotNone(game.get(self.instances("obj_coin")[0], "phy_position_x"))
        game.step(2)

    def test_credits_show_what_the_server_gave(self):
        game = self.game
        credits = game.get(self.player, "credits")
        px, py = self.at_player()
        game.inject(message(61, "3*u32", 0, px, py))
        self.assertEqual(len(self.instances("obj_credit")), 5)
        game.step_until(lambda: not self.instances("obj_credit"), limit=150)
        self.assertEqual(game.get(self.player, "credits"), credits)

    def test_with_no_player_a_coin_waits(self):
        game = self.game
        self.drop("spr_gold", 1, 500, 500)
        coin = self.instances("obj_coin")[0]
        # The player away (and the client, whose step needs the player).
        for name in ("obj_player", "obj_client"):
            game.call(coin, "instance_deactivate_object", self.asset(name))
        game.step(3)
        self.assertEqual([game.get(coin, "x"), game.get(coin, "y"), game.get(coin, "life")], [500, 470, 3])
        for name in ("obj_player", "obj_client"):
            game.call(coin, "instance_activate_object", self.asset(name))
        game.step()
        self.assertNotEqual(game.get(coin, "x"), 500)


class GroundItems(DropCase):
    """The player stands on the ground below the spawn (held there: it is
    not yet `ready`)."""

    GROUND = 9888  # the top of the terrain block under the spawn

    def setUp(self):
        super().setUp()
        self.game.set(self.player, "x", 1312)
        self.game.set(self.player, "y", self.GROUND)  # on its feet

    def test_an_item_falls_and_is_picked_up_on_the_ground_in_the_world_room(self):
        game = self.game
        self.assertEqual(game.room(), "rm_world")
        px, py = self.at_player()
        self.drop("spr_newspaper", 3, px, py, "Blig", "u77")
        item = self.instances("obj_item")[0]
        self.assertEqual(
            [game.get(item, n) for n in ("y", "sprite", "amount", "from", "unique", "inair")],
            [py - 30, "spr_newspaper", 3, "Blig", "u77", 1],
        )
        self.assertLess(game.get(item, "vspd"), -2)
        game.step_until(lambda: not self.instances("obj_item") or game.get(item, "inair") == 0, limit=200)
        # Landed beside the player: the player steps onto it.
        if self.instances("obj_item"):
            game.set(self.player, "x", game.get(item, "x"))
            game.step_until(lambda: not self.instances("obj_item"), limit=30)
        game.step(3)
        report = [m for m in sent_so_far(game, self.server) if m[0] == PICKUP_TO_SERVER]
        self.assertEqual(len(report), 1)
        fields = report[0][1:].split(b"\0", 3)
        self.assertEqual(
            [f.decode() for f in fields[:3]] + list(struct.unpack("<I", fields[3])), ["spr_newspaper", "Blig", "u77", 3]
        )
        self.assertIn("spr_newspaper", [game.get(s, "sprite") for s in self.tab("iarray")])

    def test_no_room_keeps_an_item_on_the_ground_and_a_held_stack_takes_it(self):
        game = self.game
        for s in self.tab("iarray"):
            game.set(s, "name", "Punch")
            game.set(s, "sprite", "spr_punch")
        px, py = self.at_player()
        self.drop("spr_newspaper", 1, px, py)
        item = self.instances("obj_item")[0]
        game.step_until(lambda: game.get(item, "inair") == 0, limit=200)
        game.set(self.player, "x", game.get(item, "x"))
        game.step(5)
        self.assertEqual(self.instances("obj_item"), [item])
        # A stacking item already held needs no free slot.
        token = self.tab("iarray2")[0]
        game.set(token, "name", "Inventory Expansion Token")
        game.set(token, "sprite", "spr_invtoken")
        game.set(token, "count", 1)
        game.set(item, "sprite", "spr_invtoken")
        game.step(2)
        self.assertEqual(self.instances("obj_item"), [])
        self.assertEqual(game.get(token, "count"), 2)

    def test_the_glow_the_rocking_and_the_timers(self):
        game = self.game
        px, py = self.at_player()
        # Out of the player's reach, which would pick them up.
        self.drop("spr_newspaper", 1, px + 200, py, source="OnlineTimeReward")
        self.drop("spr_nothing", 1, px + 200, py)
        reward, unknown = self.instances("obj_item")
        game.set("global", "ie_type", 9)  # no glow of that number: the first one stays
        game.step()
        self.assertEqual([game.get(unknown, n) for n in ("eft", "ec")], [8, 16777215])  # a white flare
        self.assertEqual(game.get(reward, "ec"), game.call("none", "make_colour_rgb", 137, 137, 144))
        game.set("global", "ie_type", 1)
        game.set("global", "ie2_display", 1)
        game.trace("effect_create_below")
        game.set("global", "ie_display", 1)
        game.step(4)
        game.set("global", "ie_display", 0)
        self.assertEqual(len([c for c in game.traced() if c[0] == "effect_create_below"]), 8)
        self.assertEqual(game.get(reward, "eft"), 7)
        self.assertEqual(game.get(reward, "d_angle"), 2)  # a degree every second step
        game.set("global", "ie2_display", 0)
        game.set("global", "ie_type", 3)
        # Ten minutes end only an online-time reward.
        for item in (reward, unknown):
            game.set(item, "alarm", 1, 0)
        game.step(2)
        self.assertEqual(self.instances("obj_item"), [unknown])

    def test_items_of_every_kind_land_on_the_ground_and_stay(self):
        """Made-up items of the document that the server drops (their
        sprites are the manifest's item placeholders, 40 x 40 about their
        middle) rest with their mask on the ground; the player walks off
        first, so nothing picks them up."""
        game = self.game
        # fmt: off
        keys = ("spr_rapier_swift", "spr_zestyhelm", "spr_fused_vh_bow", "spr_consumable_amber",
                "spr_weaponskin_amber", "spr_mount_amber", "spr_lootbox_amber")
        # fmt: on
        step_on = self.asset("obj_step_on")
        px, py = self.at_player()
        for n, key in enumerate(keys):  # through the game's own connection
            self.server.send(message(15, DROP, key, px, py, 1, "Blig", "u%d" % n))
        game.set(self.player, "x", px + 600)
        game.step_until(lambda: len(self.instances("obj_item")) == len(keys), limit=60)
        items = self.instances("obj_item")
        self.assertEqual([game.get(i, "sprite") for i in items], list(keys))
        for item in items:
            self.assertEqual(game.call("none", "sprite_get_height", game.get(item, "sprite_index")), 40)
        game.step_until(lambda: all(game.get(i, "inair") == 0 for i in items), limit=200)
        landed = [(game.get(i, "x"), game.get(i, "y")) for i in items]
        game.step(45)
        for key, item, (x, y) in zip(keys, items, landed):
            with self.subTest(key=key):
                self.assertEqual([game.get(item, "x"), game.get(item, "y"), game.get(item, "inair")], [x, y, 0])
                self.assertEqual(y, self.GROUND - 20)
                self.assertTrue(game.call(item, "place_meeting", x, y + 1, step_on))
                self.assertFalse(game.call(item, "place_meeting", x, y, step_on))

    def test_an_item_far_from_the_player_goes(self):
        px, py = self.at_player()
        self.drop("spr_newspaper", 1, px + 2500, py)
        self.game.step()
        self.assertEqual(self.instances("obj_item"), [])


class ServerNames(DropCase):
    def test_a_drop_lowers_its_source_once_and_its_item_only_for_a_shop(self):
        # The source's lower case serves both the shops and the merchants;
        # the item's is needed only in the row of a shop of that name.
        game = self.game
        for source in ("Far_Land_Of_Blig", "RuZeR"):
            with self.subTest(source=source):
                game.trace("string_lower")
                game.traced()
                self.drop("spr_newspaper", 1, source=source)
                lowered = [c[1] for c in game.traced() if c[0] == "string_lower"]
                self.assertEqual(lowered.count(source), 1, lowered)
                self.assertEqual(lowered.count("spr_newspaper"), 0, lowered)


class OtherPlayersDrops(DropCase):
    def test_a_shape_falls_lies_a_minute_and_goes(self):
        game = self.game
        px, py = self.at_player()
        game.inject(message(129, "s u32 u16", "spr_newspaper", px + 60, py))
        shape = self.instances("obj_item_others")[0]
        self.assertEqual([game.get(shape, n) for n in ("y", "sprite")], [py - 10, "spr_newspaper"])
        self.assertEqual(game.get(shape, "alarm", 0), 1800)
        game.step_until(lambda: game.get(shape, "inair") == 0, limit=200)
        self.assertEqual([game.get(shape, "vspd"), game.get(shape, "hspd")], [0, 0])
        game.set(shape, "alarm", 1, 0)
        game.step(2)
        self.assertEqual(self.instances("obj_item_others"), [])


class FallingMovement(DropCase):
    """The dropped items' fall, run by shapes (whose step does nothing else)
    against terrain blocks placed far from the map's own; every block and
    shape is 32 x 32 from its top left."""

    X, Y = 60000, 2000

    def setUp(self):
        super().setUp()
        self.made = []

    def tearDown(self):
        for inst in self.made:
            self.game.call(inst, "instance_destroy")

    def place(self, object_name, dx, dy, sprite="spr_block1"):
        inst = str(self.game.instance(object_name, self.X + dx, self.Y + dy))
        self.game.set(inst, "sprite_index", self.asset(sprite))
        self.made.append(inst)
        return inst

    def test_falls_landings_and_stops(self):
        game = self.game
        ground = [("obj_step_on", 0, 32), ("obj_step_on", 32, 32), ("obj_step_on", 64, 32)]
        # fmt: off
        cases = [  # (what, blocks, (hspd, vspd, inair), steps, (dx, dy, hspd, vspd, inair) after)
            ("resting", ground, (0, 0, 0), 3, (0, 0, 0, 0, 0)),
            ("onto the ground", [("obj_step_on", 32 * n, 200) for n in range(6)], (3, 0, 1), 40, (None, 168, 0, 0, 0)),
            ("onto a ledge", [("obj_jump_through", -32, 200, "spr_upblock"), ("obj_jump_through", 0, 200, "spr_upblock"),
                              ("obj_jump_through", 32, 200, "spr_upblock")], (1, 0, 1), 40, (None, 168, 0, 0, 0)),
            ("into a ceiling", [("obj_step_on", 0, -40)], (2, -12, 1), 1, (2, -8, 2, 0, 1)),
            ("against a wall", ground + [("obj_step_on", 34, 0)], (4, 0, 0), 1, (2, 0, 0, 0, 0)),
            ("a slow slide", ground, (0.3, 0, 0), 3, (3, 0, 0.3, 0, 0)),
            # Speeds the server's gravity can reach: a step still ends, after
            # a thousand pixels on each axis.
            ("an absurd speed", [], (1e9, 1e9, 1), 1, (1000, 1000, 1e9, 1e9, 1)),
        ]
        # fmt: on
        for what, blocks, (hspd, vspd, inair), steps, expected in cases:
            with self.subTest(what=what):
                for block in blocks:
                    self.place(*block)
                shape = self.place("obj_item_others", 0, 0)
                for name, value in (("hspd", hspd), ("vspd", vspd), ("inair", inair)):
                    game.set(shape, name, value)
                game.step(steps)
                # fmt: off
                got = (game.get(shape, "x") - self.X, game.get(shape, "y") - self.Y, game.get(shape, "hspd"),
                       game.get(shape, "vspd"), game.get(shape, "inair"))
                self.assertEqual([g for g, e in zip(got, expected) if e is not None],
                                 [e for e in expected if e is not None])
                # fmt: on
                self.tearDown()
                self.made = []
        # Rising through a ledge: it does not stop the shape.
        self.place("obj_jump_through", 0, -10, "spr_upblock")
        shape = self.place("obj_item_others", 0, 0)
        game.set(shape, "vspd", -12)
        game.step(2)
        self.assertLess(game.get(shape, "y"), self.Y - 10)


class Drawing(DropCase):
    def test_what_items_and_shapes_draw(self):
        game = self.game
        px, py = self.at_player()
        self.drop("spr_newspaper", 1, px + 200, py)  # out of the player's reach
        game.inject(message(129, "s u32 u16", "spr_newspaper", px, py))
        game.inject(message(129, "s u32 u16", "spr_nothing", px, py))
        item, shape = self.instances("obj_item")[0], self.instances("obj_item_others")[0]
        game.set(item, "d_angle", 15)
        game.step()
        game.trace("draw_sprite_ext")
        game.step()
        calls = game.traced()
        newspaper = self.asset("spr_newspaper")
        at = lambda inst: [game.get(inst, n) for n in ("image_index", "x", "y")]  # noqa: E731
        # The item at its rocking angle in white; the shape unturned, black, at 0.4; the key without a
        # sprite draws nothing.
        self.assertEqual(
            {tuple(c[1:]) for c in calls if c[0] == "draw_sprite_ext" and c[1] == newspaper},
            {(newspaper, *at(item), 1, 1, 15, 16777215, 1), (newspaper, *at(shape), 1, 1, 0, 0, 0.4)},
        )


if __name__ == "__main__":
    unittest.main()
