"""The objects the server places in the world, in the whole client logged
in against the scripted game server: merchants and their stock, the shop
NPCs, placed platforms and their skins, tombstones, resist totems, the PvP
heal zones, seasonal decorations, the billboard and the weather. The
server-message handlers that make them are not part of these cases: each
case makes the object and sets what that handler sets."""
import struct
import unittest

from fixtures import GameCase, clear_sent

CLIENT = "obj_client"
# A clear stretch of the world for the merchant rules: no flag, shop or
# heal zone within reach.
CLEAR_X, CLEAR_Y = 20000, 5000


class WorldObjects(GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        g.set("obj_player", "sprite_index", int(g.call("none", "asset_get_index", "spr_character_mask")))
        g.set("obj_player", "character", "Tester")
        # The item table, as the server's item data would fill it.
        g.call(CLIENT, "save_items_to_array_json_hardcoded")
        # What the local player's step keeps, for the position reports.
        for name, value in [("hspd", 0), ("vspd", 0), ("kxamt", 0), ("sd", 1), ("sitting", 0)]:
            g.set("obj_player", name, value)

    def make(self, object_name, x=0, y=0, **variables):
        made = str(self.game.instance(object_name, x, y))
        for variable, value in variables.items():
            self.game.set(made, variable, value)
        return made

    def destroy(self, *instances):
        for one in instances:
            self.game.call(one, "instance_destroy")

    def destroy_all(self, object_name):
        for n in reversed(range(self.game.count("instances:" + object_name))):
            one = self.game.call("none", "instance_find", self.index(object_name), n)
            self.game.call(str(int(one)), "instance_destroy")

    def lists(self, owner, *names):
        g = self.game
        result = []
        for name in names:
            list_id = g.get(owner, name)
            result.append(
                [
                    g.call("none", "ds_list_find_value", list_id, k)
                    for k in range(int(g.call("none", "ds_list_size", list_id)))
                ]
            )
        return result

    def counts(self):
        return {
            what: self.game.count(what)
            for what in ("particle_systems", "particle_types", "emitters", "surfaces", "ds_list", "ds_map")
        }

    # --- merchants --------------------------------------------------------
    def player_at(self, x, y):
        g = self.game
        g.set("obj_player", "x", x)
        g.set("obj_player", "y", y)
        g.set("obj_player", "inair", 0)

    def distance(self, place, object_name):
        return self.game.call(place, "distance_to_object", self.index(object_name))

    def may_place(self):
        return self.game.call(CLIENT, "can_spawn_merchant")

    def test_merchant_placement_keeps_its_distances(self):
        g = self.game
        self.player_at(CLEAR_X, CLEAR_Y)
        self.assertEqual(self.may_place(), 1)
        self.assertEqual(g.get(CLIENT, "canspawnmerchant"), 1)

        def at_gap(instance, gap):
            # Moves `instance` right of the player until the boxes are `gap` apart.
            g.set(instance, "x", CLEAR_X + 500)
            g.set(instance, "y", CLEAR_Y)
            # Level with the player: the bottoms of the boxes on one row.
            g.set(instance, "y", CLEAR_Y + g.get("obj_player", "bbox_bottom") - g.get(instance, "bbox_bottom"))
            now = self.distance(instance, "obj_player")
            g.set(instance, "x", CLEAR_X + 500 + gap - now)
            self.assertEqual(self.distance(instance, "obj_player"), gap)

        merchant = self.make("obj_merchant", sprite_index=self.index("spr_merchant"), owner="Someone")
        for gap, allowed in [(314, 0), (315, 1), (600, 1)]:
            with self.subTest(merchant=gap):
                at_gap(merchant, gap)
                self.assertEqual(self.may_place(), allowed)
        g.set(merchant, "owner", "Tester")
        self.assertEqual(self.may_place(), 0, "one merchant per owner, wherever it stands")
        g.set(merchant, "owner", "tester")
        self.assertEqual(self.may_place(), 1, "owners compare with case")
        self.destroy(merchant)

        flag = self.make("obj_flag", sprite_index=self.index("spr_block1"))
        for gap, allowed in [(214, 0), (215, 1)]:
            with self.subTest(flag=gap):
                at_gap(flag, gap)
                self.assertEqual(self.may_place(), allowed)
        self.destroy(flag)
        for x, allowed in [(199, 0), (200, 1)]:
            with self.subTest(x=x):
                self.player_at(x, CLEAR_Y)
                near = [self.distance("obj_player", o) for o in ("obj_flag", "obj_shop", "obj_pvpheal")]
                if min(near) < 515:
                    self.skipTest("the world's left edge has a flag near it")
                self.assertEqual(self.may_place(), allowed)
        self.player_at(CLEAR_X, CLEAR_Y)
        g.set("obj_player", "inair", 1)
        self.assertEqual(g.call(CLIENT, "can_spawn_merchant"), 0, "not in the air")
        g.set("obj_player", "inair", 0)

    def test_merchant_stock_lists(self):
        g = self.game
        stock = "spr_newspaper:50:spr_balloon_basic_blue_clear:100"
        for text in (stock + ":", stock):
            with self.subTest(text=text):
                g.set("global", "public_merchant_items", text)
                merchant = self.make("obj_merchant", CLEAR_X, CLEAR_Y, name="Rovev")
                g.call(CLIENT, "init_merchant", int(merchant))
                items, col1, col2, col3 = self.lists(merchant, "items", "col1", "col2", "col3")
                self.assertEqual(items, ["spr_newspaper:50", "spr_balloon_basic_blue_clear:100"])
                self.assertEqual((col1, col2, col3), (["spr_newspaper:50"], ["spr_balloon_basic_blue_clear:100"], []))
                self.destroy(merchant)
        # Each kind reads its own stock; a name outside the three has none.
        g.set("global", "private_merchant_items", "spr_newspaper:7:")
        g.set("global", "ruzer", "unknown_key:3:")
        for kind, expected in [("Rezaz", ["spr_newspaper:7"]), ("Ruzer", ["unknown_key:3"]), ("Bob", [])]:
            with self.subTest(kind=kind):
                merchant = self.make("obj_merchant", CLEAR_X, CLEAR_Y, name=kind)
                g.call(CLIENT, "init_merchant", int(merchant))
                items, col1, col2, col3 = self.lists(merchant, "items", "col1", "col2", "col3")
                self.assertEqual(items, expected)
                self.assertEqual(col1 + col2 + col3, expected if kind == "Rezaz" else [])
                self.destroy(merchant)
        self.assertIn("a merchant named Bob has no stock", g.log())

    def test_use_merchant_asks_the_server(self):
        g = self.game
        clear_sent(self.game, self.server)
        g.set("global", "usedmerchant", 0)
        g.call(CLIENT, "use_merchant", "spr_merchant_public")
        g.step(2)
        sent = self.server.wait_for(lambda m: any(x[:1] == b"\x8f" for x in m))
        self.assertEqual([x for x in sent if x[:1] == b"\x8f"], [struct.pack("<B", 143) + b"spr_merchant_public\x00"])
        self.assertEqual(g.get("global", "usedmerchant"), 1)

    def test_the_balloon_merchant_falls_onto_the_ground_and_leaves(self):
        g = self.game
        before = self.counts()
        floor = self.make("obj_step_on", CLEAR_X - 100, 1100, sprite_index=self.index("spr_block1"), image_xscale=10)
        g.set("global", "ruzer", "spr_balloon_basic_blue_clear:100:")
        g.call(CLIENT, "spawn_balloon_merchant", "Ruzer", CLEAR_X, "spr_balloon_basic_blue_clear:100;", 7)
        found = [
            str(int(g.call("none", "instance_find", self.index("obj_merchant"), n)))
            for n in range(g.count("instances:obj_merchant"))
        ]
        merchant = [m for m in found if g.get(m, "name") == "Ruzer"][0]
        self.assertEqual(
            (g.get(merchant, "name"), g.get(merchant, "y"), g.get(merchant, "image_speed")), ("Ruzer", 1000, 0.5)
        )
        self.assertEqual(
            g.get(merchant, "shop_desc"), "I sell balloons. And boxes of balloons. Possibly even my hat..."
        )
        self.assertEqual(g.get(merchant, "sprite_index"), self.index("spr_balloonmerchant"))
        self.assertEqual(self.lists(merchant, "col2"), [["spr_balloon_basic_blue_clear:100"]])
        g.step_until(lambda: g.get(merchant, "inair") == 0, limit=200)
        self.assertEqual(g.get(merchant, "y"), 1100)
        self.assertEqual(g.get(merchant, "vspd"), 0)
        g.step(20)
        self.assertEqual(g.get(merchant, "y"), 1100, "it stands")
        self.assertEqual((g.get(merchant, "canuse"), g.get(merchant, "visible")), (1, 1))
        # Told to close, it rises and is gone on the fifth step after.
        g.set(merchant, "close", 1)
        g.step(5)
        self.assertEqual(g.call("none", "instance_exists", int(merchant)), 1)
        self.assertLess(g.get(merchant, "y"), 1100)
        g.step()
        self.assertEqual(g.call("none", "instance_exists", int(merchant)), 0)
        # The balloon he carried floats away, and is gone when its float ends.
        balloon = str(int(g.call("none", "instance_find", self.index("obj_balloon"), 0)))
        self.assertEqual((g.get(balloon, "sprite"), g.get(balloon, "float")), ("spr_balloon_basic_blue_clear", 1))
        g.set(balloon, "tildeath", 298)
        self.destroy(floor)
        g.step(3)
        self.assertEqual(self.counts(), before, "no list or map outlives it")

    def test_a_players_merchant_beside_a_flag_hides(self):
        g = self.game
        flag = self.make("obj_flag", CLEAR_X, CLEAR_Y)
        g.step()  # the lantern takes its sprite
        for gap, usable in [(179, 0), (180, 1)]:
            with self.subTest(gap=gap):
                # Level with the lantern, so that the boxes are apart only sideways.
                # fmt: off
                merchant = self.make("obj_merchant", CLEAR_X, CLEAR_Y - 60, sprite_index=self.index("spr_merchant"),
                                     name="Rovev", inair=0)
                # fmt: on
                g.set(merchant, "x", CLEAR_X + gap + 100)
                now = self.distance(merchant, "obj_flag")
                g.set(merchant, "x", CLEAR_X + 2 * gap + 100 - now)
                self.assertEqual(self.distance(merchant, "obj_flag"), gap)
                g.step()
                self.assertEqual((g.get(merchant, "canuse"), g.get(merchant, "visible")), (usable, usable))
                self.destroy(merchant)
        self.destroy(flag)
        g.step()

    def test_shop_npcs_take_their_sprites_from_their_names(self):
        g = self.game
        shops = [
            str(int(g.call("none", "instance_find", self.index("obj_shop"), n)))
            for n in range(g.count("instances:obj_shop"))
        ]
        names = sorted(g.get(s, "name") for s in shops)
        self.assertEqual(names, ["First Stop Shop", "Willy", "Zudir"])
        g.step()
        expected = {"First Stop Shop": "spr_shop", "Willy": "spr_tomes", "Zudir": "spr_100shop"}
        for shop in shops:
            self.assertEqual(g.get(shop, "sprite_index"), self.index(expected[g.get(shop, "name")]))
            self.assertEqual(g.get(shop, "depth"), 10000)
        shop = self.make("obj_shop", CLEAR_X, CLEAR_Y)
        self.assertEqual(self.lists(shop, "items", "col1", "col2", "col3"), [[], [], [], []])
        for name, sprite in [("willy", "spr_shop"), (5, "spr_shop"), ("Zudir", "spr_100shop")]:
            g.set(shop, "name", name)
            g.step()
            self.assertEqual(g.get(shop, "sprite_index"), self.index(sprite), name)
        self.destroy(shop)

    # --- platforms --------------------------------------------------------
    def place_platform(self, kind, owner, unique="u1", x=CLEAR_X, y=CLEAR_Y):
        """What the placement handler does: the platform and its companion."""
        g = self.game
        platform = self.make("obj_platform", x, y)
        g.set(platform, "owner", owner)
        g.set(platform, "type", kind)
        g.set(platform, "sprite_index", self.index(kind + "_1") if kind != "odd" else -1)
        g.set(platform, "unique", unique)
        if owner == g.get("obj_player", "character"):
            g.set(platform, "ownerinst", int(g.get("obj_player", "id")))
        companion = self.make("obj_jump_through" if kind == "spr_platform_personal" else "obj_step_on", x, y)
        g.set(platform, "cpi", int(companion))
        return platform, companion

    def test_platform_effects_per_platform_and_back_to_baseline(self):
        g = self.game
        before = self.counts()
        platform = self.make("obj_platform", CLEAR_X, CLEAR_Y)
        made = {k: self.counts()[k] - before[k] for k in before}
        self.assertEqual(
            made,
            {"particle_systems": 9, "particle_types": 23, "emitters": 11, "surfaces": 2, "ds_list": 0, "ds_map": 0},
        )
        self.assertEqual([g.get(platform, v) for v in ("type", "owner", "unique", "ownerinst")], ["", "", "", ""])
        self.assertEqual(g.get(platform, "sprite_index"), -1)
        self.destroy(platform)
        self.assertEqual(self.counts(), before)
        for n in range(1000):
            one = self.make("obj_platform", CLEAR_X, CLEAR_Y)
            self.destroy(one)
            if n % 250 == 0:
                g.step()
        g.step()
        self.assertEqual(self.counts(), before)

    def test_platform_alpha_and_mask(self):
        g = self.game
        cases = [
            ("spr_platform_personal", "Tester", 1, "spr_platform_personal"),
            ("spr_platform_personal", "tester", 0.5, "spr_platform_personal"),
            ("spr_platform_personal", "Other", 0.5, "spr_platform_personal"),
            ("spr_platform_public_grass", "Other", 1, "spr_platform_public_grass"),
            ("spr_platform_public_stone", "Tester", 1, "spr_platform_public_grass"),
            ("odd", "Tester", 1, "spr_platform_public_grass"),
        ]
        for kind, owner, alpha, mask in cases:
            with self.subTest(kind=kind, owner=owner):
                platform, companion = self.place_platform(kind, owner)
                g.step()
                self.assertEqual(g.get(platform, "image_alpha"), alpha)
                self.assertEqual(g.get(platform, "mask_index"), self.index(mask))
                self.destroy(platform, companion)
        g.step()

    def test_platform_skins(self):
        g = self.game
        player = "obj_player"
        platform, companion = self.place_platform("spr_platform_personal", "Tester")

        def shows(skin, particles=1):
            g.set(player, "equipped_platformskin", skin)
            g.set("global", "particles", particles)
            g.step()
            speed = round(g.get(platform, "image_speed"), 6)  # kept in single precision
            return (g.call("none", "sprite_get_name", g.get(platform, "sprite_index")), speed)

        self.assertEqual(shows("spr_platformskin_fishy_icon"), ("spr_platform_personal_fishy", 0.5))
        self.assertEqual(
            shows("spr_platformskin_autumnspirit_icon"),
            ("spr_platform_personal_autumnspirit", 0.5),
            "a row without a speed keeps the last one",
        )
        self.assertEqual(shows("spr_platformskin_planted_icon"), ("spr_platform_personal_planted", 0.2))
        self.assertEqual(shows("spr_platformskin_festiveoctober_icon"), ("spr_platform_personal_festiveoctober", 0.35))
        self.assertEqual(shows("no_skin"), ("spr_platform_personal_1", 0.35))
        self.assertEqual(shows("spr_platformskin_hotspot_icon", particles=0), ("spr_platform_personal_1", 0.35))
        system = g.get(platform, "onfire_sys")
        self.assertEqual(g.call("none", "part_particles_count", system), 0, "no fire while particles are off")
        shows("spr_platformskin_hotspot_icon", particles=1)
        self.assertGreaterEqual(g.call("none", "part_particles_count", system), 30)
        # The partystreamers effect runs whatever the particles option says.
        shows("spr_platformskin_partystreamers_icon", particles=0)
        g.step(60)
        self.assertGreater(g.call("none", "part_particles_count", g.get(platform, "partys_sys")), 0)
        # The stardrop skin drops one star every 10 steps below the platform.
        stars = g.count("instances:obj_hitimage")
        g.set(platform, "stardrop_count", 0)
        g.trace("instance_create")
        g.traced()
        shows("spr_platformskin_stardrop_icon")
        g.step(19)
        self.assertEqual(g.count("instances:obj_hitimage"), stars + 2)
        star = str(int(g.call("none", "instance_find", self.index("obj_hitimage"), stars)))
        self.assertEqual(g.get(star, "type"), "stardrop")
        self.assertEqual(g.get(star, "depth"), g.get(platform, "depth") - 1)
        # The skin keeps the sprite the last one gave.
        self.assertEqual(g.get(platform, "sprite_index"), self.index("spr_platform_personal_partystreamers"))
        height, width = g.get(platform, "sprite_height"), g.get(platform, "sprite_width")
        # Where it was made: it falls from there.
        made = [c[1:3] for c in g.traced() if c[0] == "instance_create" and c[3] == self.index("obj_hitimage")]
        self.assertEqual(len(made), 2)
        self.assertEqual(made[0][1], CLEAR_Y + height + 4)
        self.assertTrue(CLEAR_X <= made[0][0] <= CLEAR_X + width)
        self.assertGreater(g.get(star, "y"), CLEAR_Y + height + 4)
        self.destroy_all("obj_hitimage")
        g.set(player, "equipped_platformskin", "no_skin")
        self.destroy(platform, companion)
        g.step()

    def test_a_platform_whose_owner_is_away_shows_its_plain_sprite(self):
        g = self.game
        platform, companion = self.place_platform("spr_platform_public_stone", "Nobody")
        g.set(platform, "sprite_index", self.index("spr_platform_stone_fishy"))
        g.step()
        self.assertEqual(g.get(platform, "sprite_index"), self.index("spr_platform_public_stone_1"))
        self.assertEqual(g.get(platform, "ownerinst"), "--")
        # The fishy backdrop is drawn only while the owner is here.
        g.trace("draw_rectangle")
        g.traced()
        g.step()
        self.assertEqual(g.traced(), [])
        g.set(platform, "ownerinst", int(g.get("obj_player", "id")))
        g.set("obj_player", "equipped_platformskin", "spr_platformskin_fishy_icon")
        g.step()
        rectangles = [c[1:5] for c in g.traced() if c[0] == "draw_rectangle"]
        self.assertIn([CLEAR_X + 2, CLEAR_Y + 2, CLEAR_X + 93, CLEAR_Y + 26], rectangles)
        g.set("obj_player", "equipped_platformskin", "no_skin")
        self.destroy(platform, companion)
        g.step()

    # --- tombstones -------------------------------------------------------
    def test_a_tombstone_pops_up_through_a_ledge_and_lands_on_it(self):
        g = self.game
        jumps = set()
        for _ in range(40):
            stone = self.make("obj_tombstone", CLEAR_X, CLEAR_Y)
            jumps.add(g.get(stone, "vspd"))
            self.assertEqual((g.get(stone, "timer"), g.get(stone, "depth"), g.get(stone, "who")), (9000, 999995, ""))
            self.assertIn(g.get(stone, "topline"), ["R.I.P.", "Rest In Peace", "Here Lies"])
            self.destroy(stone)
        self.assertEqual(jumps, {-3, -4, -5, -6, -7})

        ledge = self.make(
            "obj_jump_through", CLEAR_X - 40, CLEAR_Y, sprite_index=self.index("spr_upblock"), image_xscale=3
        )
        stone = self.make("obj_tombstone", CLEAR_X, CLEAR_Y + 2, who="Tester")
        g.set(stone, "vspd", -7)
        g.step()
        self.assertLess(g.get(stone, "y"), CLEAR_Y, "it passes up through the ledge")
        g.step_until(lambda: g.get(stone, "inair") == 0, limit=100)
        self.assertEqual((g.get(stone, "y"), g.get(stone, "vspd")), (CLEAR_Y, 0))
        self.assertEqual(g.get(stone, "x"), CLEAR_X)

        # The epitaph, red with a black outline, while the mouse is over it.
        g.set(stone, "topline", "Rest In Peace")
        g.set(stone, "display", 1)
        g.trace("draw_text", "draw_set_colour", "draw_set_font")
        g.traced()
        g.step()
        drawn = g.traced()
        heading_width = g.call("none", "string_width", "Rest In Peace")
        name_width = g.call("none", "string_width", "Tester")
        # (The player's own name tag says "Tester" too, elsewhere.)
        texts = [
            (c[1], c[2], c[3])
            for c in drawn
            if c[0] == "draw_text"
            and c[3] in ("Rest In Peace", "Tester")
            and abs(c[1] - (CLEAR_X - (heading_width if c[3] == "Rest In Peace" else name_width) // 2)) <= 1
            and abs(c[2] - (CLEAR_Y - (64 if c[3] == "Rest In Peace" else 46))) <= 1
        ]
        self.assertIn((CLEAR_X - heading_width // 2, CLEAR_Y - 64, "Rest In Peace"), texts)
        self.assertIn((CLEAR_X - name_width // 2, CLEAR_Y - 46, "Tester"), texts)
        self.assertEqual(len(texts), 18, "eight outline passes and the text, for each line")
        self.assertIn(["draw_set_font", self.index("font_tombstone")], drawn)
        colours = [c[1] for c in drawn if c[0] == "draw_set_colour"]
        self.assertIn(255, colours)
        self.assertIn(0, colours)
        g.set(stone, "display", 0)

        # Its life: the last of its steps ends it; so does falling out of the world.
        g.set(stone, "timer", 3)
        g.step(2)
        self.assertEqual(g.count("instances:obj_tombstone"), 1)
        g.step()
        self.assertEqual(g.count("instances:obj_tombstone"), 0)
        self.destroy(ledge)
        stone = self.make("obj_tombstone", CLEAR_X, 10990)
        g.set(stone, "vspd", 0)
        g.step_until(lambda: g.count("instances:obj_tombstone") == 0, limit=60)
        self.assertEqual(g.count("instances:obj_tombstone"), 0)

    def test_the_pointer_over_a_tombstone_shows_its_epitaph(self):
        g = self.game
        # No gravity: the player, the view that follows it and the tombstone
        # stay put between the frames the checks read.
        gravity = g.get("global", "settings_gravity")
        g.set("global", "settings_gravity", 0)
        self.addCleanup(g.set, "global", "settings_gravity", gravity)
        g.command("mouse 640 360")
        g.step()
        mx, my = g.get(CLIENT, "mouse_x"), g.get(CLIENT, "mouse_y")
        ledge = self.make("obj_jump_through", mx - 40, my + 20, sprite_index=self.index("spr_upblock"), image_xscale=3)
        stone = self.make("obj_tombstone", mx, my + 20, who="Tester", topline="Rest In Peace")
        g.set(stone, "vspd", 0)
        self.addCleanup(self.destroy, ledge)
        self.addCleanup(self.destroy_all, "obj_tombstone")
        heading = (mx - g.call("none", "string_width", "Rest In Peace") // 2, my + 20 - 64, "Rest In Peace")
        name = (mx - g.call("none", "string_width", "Tester") // 2, my + 20 - 46, "Tester")

        def pointer_at(x, y):
            g.command("mouse %d %d" % (x, y))
            g.trace("draw_text", "draw_set_font")
            g.traced()
            g.step()
            drawn = g.traced()
            font = ["draw_set_font", self.index("font_tombstone")]
            texts = {tuple(c[1:4]) for c in drawn if c[0] == "draw_text"}
            return g.get(stone, "display"), heading in texts and name in texts and font in drawn

        self.assertEqual(pointer_at(5, 5), (0, False))
        self.assertEqual((g.get(stone, "inair"), g.get(stone, "y")), (0, my + 20), "it rests on the ledge")
        self.assertEqual(pointer_at(640, 360), (1, True))
        self.assertEqual(pointer_at(5, 5), (0, False), "the pointer gone, so is the epitaph")

    # --- resist totems, heal zones, decorations ----------------------------
    def test_resist_totems(self):
        g = self.game
        g.trace("draw_self")

        def drawn_selves():
            g.traced()
            g.step()
            return sum(1 for c in g.traced() if c[0] == "draw_self")

        cases = [
            ("umbrella", "spr_beachumbrella", True),
            ("wardingtotem", "spr_wardingtotem_anim", True),
            ("Umbrella", "spr_beachumbrella", True),
            ("", "spr_beachumbrella", False),
        ]
        for kind, sprite, drawn in cases:
            with self.subTest(kind=kind):
                without = drawn_selves()
                totem = self.make("obj_dotresist", CLEAR_X, CLEAR_Y)
                self.assertEqual(
                    (g.get(totem, "owner"), g.get(totem, "type"), g.get(totem, "image_speed")), ("", "", 0.5)
                )
                g.set(totem, "type", kind)
                g.set(totem, "owner", "7")
                self.assertEqual(drawn_selves() - without, 1 if drawn else 0)
                self.assertEqual(g.get(totem, "sprite_index"), self.index(sprite))
                self.destroy(totem)
        self.assertEqual(g.call("none", "sprite_get_number", self.index("spr_wardingtotem_anim")), 8)

    def test_the_heal_zones(self):
        g = self.game
        zones = [str(int(g.call("none", "instance_find", self.index("obj_pvpheal"), n))) for n in range(2)]
        self.assertEqual(g.count("instances:obj_pvpheal"), 2)
        places = sorted((g.get(z, "x"), g.get(z, "y")) for z in zones)
        self.assertEqual(places, [(38560, 8984), (39520, 8984)])
        # The room places them under their own ids.
        self.assertEqual(sorted((int(z), g.get(z, "x")) for z in zones), [(100031, 38560), (100032, 39520)])
        self.assertEqual(places[1][0] - places[0][0], 960)
        for zone in zones:
            self.assertEqual(g.get(zone, "image_speed"), 0.25)
            self.assertEqual(g.get(zone, "mask_index"), self.index("spr_block1"))

    def test_seasonal_decorations(self):
        g = self.game
        # fmt: off
        cases = [("halloween", 1, 0, 1), ("halloween", 0.5, 0, 0), ("halloween", 2, 0, 1), ("Halloween", 1, 1, 0),
                 ("christmas", 1, 0, 0), ("christmas", 0, 1, 1), ("", 1, 1, 0)]
        # fmt: on
        for kind, halloween, christmas, shown in cases:
            with self.subTest(kind=kind, halloween=halloween, christmas=christmas):
                deco = self.make("obj_deco", CLEAR_X, CLEAR_Y)
                self.assertEqual((g.get(deco, "type"), g.get(deco, "visible")), ("", 0))
                g.set(deco, "type", kind)
                g.set("global", "event_halloween", halloween)
                g.set("global", "event_christmas", christmas)
                g.step()
                self.assertEqual(g.get(deco, "visible"), shown)
                g.set("global", "event_halloween", 0)
                g.set("global", "event_christmas", 0)
                g.step()
                self.assertEqual(g.get(deco, "visible"), shown, "once shown, it stays")
                self.destroy(deco)

    # --- the billboard ----------------------------------------------------
    def test_the_billboard(self):
        g = self.game
        board = str(int(g.call("none", "instance_find", self.index("obj_billboard"), 0)))
        self.assertEqual((g.get(board, "x"), g.get(board, "y")), (7514, 9856))
        self.assertEqual(g.get(board, "display_type"), "image")
        self.assertEqual(g.get(board, "content"), g.get("global", "billboard"))
        g.set(board, "content", "spr_billboard_default_1")
        g.set("global", "event_halloween", 0)
        g.trace("draw_sprite", "draw_text_ext")
        g.traced()
        g.step()
        self.assertIn(["draw_sprite", self.index("spr_billboard_default_1"), 0, 7514 - 150, 9856 - 196], g.traced())
        g.set("global", "event_halloween", 1)
        g.step()
        self.assertIn(["draw_sprite", self.index("spr_billboard_halloween_1"), 0, 7364, 9660], g.traced())
        # While the elder spirit lives its picture stands in, Halloween's aside.
        elder = str(g.instance("obj_monster", 7514, 9000))
        g.set(elder, "sprite", "spr_elderspirit")
        g.step()
        self.assertIn(["draw_sprite", self.index("spr_billboard_halloween_1"), 0, 7364, 9660], g.traced())
        g.set("global", "event_halloween", 0)
        g.step()
        self.assertIn(["draw_sprite", self.index("spr_billboard_default_2"), 0, 7364, 9660], g.traced())
        g.call(elder, "instance_destroy")
        g.step()
        self.assertIn(["draw_sprite", self.index("spr_billboard_default_1"), 0, 7364, 9660], g.traced())
        g.set(board, "display_type", "text")
        g.call("none", "draw_set_font", self.index("font_smallfont_14"))
        for text in ["Hi", "x" * 200]:
            g.set(board, "content", text)
            g.step()
            width = g.call("none", "string_width", text)
            start = max(7514 - 145, (7514 * 2 - width) // 2)
            self.assertIn(["draw_text_ext", start, 9856 - 190, text, 15, 290], g.traced())
        g.set(board, "display_type", "nothing")
        g.step()
        on_the_board = [
            c
            for c in g.traced()
            if (c[0] == "draw_sprite" and 7300 < c[3] < 7700) or (c[0] == "draw_text_ext" and 7300 < c[1] < 7700)
        ]
        self.assertEqual(on_the_board, [])
        g.set(board, "display_type", "image")

    # --- weather and fog --------------------------------------------------
    def test_rain_starts_and_stops(self):
        g = self.game
        weather = "obj_weather"
        self.assertEqual(g.count("instances:obj_weather"), 1)
        before = g.count("particle_systems")
        g.set("global", "particles", 1)
        g.set(weather, "rain", 1)
        g.set(weather, "init", 1)
        g.step()
        self.assertEqual(g.count("particle_systems"), before + 1)
        system = g.get(weather, "partrain_sys")
        g.step(3)
        self.assertGreater(g.call("none", "part_particles_count", system), 0)
        # A stop with particles off waits for them.
        g.set("global", "particles", 0)
        g.set(weather, "rain", 0)
        g.set(weather, "rain_leave", 1)
        g.step()
        self.assertEqual(g.count("particle_systems"), before + 1)
        g.set("global", "particles", 1)
        g.step()
        self.assertEqual(g.count("particle_systems"), before)
        # A start while a stop still waits replaces the old shower.
        for _ in range(2):
            g.set(weather, "rain", 1)
            g.set(weather, "init", 1)
            g.step()
            g.set("global", "particles", 0)
            g.set(weather, "rain", 0)
            g.set(weather, "rain_leave", 1)
            g.step()
        g.set(weather, "rain", 1)
        g.set(weather, "init", 1)
        g.set("global", "particles", 1)
        g.step()
        self.assertEqual(g.count("particle_systems"), before + 1)
        g.set(weather, "rain", 0)
        g.set(weather, "rain_leave", 1)
        g.step()
        self.assertEqual(g.count("particle_systems"), before)

    def test_snow_during_christmas(self):
        g = self.game
        g.trace("effect_create_above")
        g.traced()
        for christmas, show, count, made in [(1, 1, 3, 3), (0, 1, 3, 0), (1, 0, 3, 0), (1, 1, 0, 0)]:
            g.set("global", "event_christmas", christmas)
            g.set("global", "showsnow", show)
            g.set("global", "snownum", count)
            g.step()
            calls = [c for c in g.traced() if c[0] == "effect_create_above"]
            self.assertEqual(len(calls), made)
            if made:
                self.assertEqual(calls[0][1:], [11, 0, 0, 1, 16777215])
        g.set("global", "event_christmas", 0)

    def test_mountain_fog(self):
        g = self.game
        fog = "obj_mountain_fog"
        g.set("global", "particles", 1)
        g.set(fog, "fog_countdown", 2)
        # The player's own step names its area from where it stands.
        at = g.get("obj_player", "x")
        g.set("obj_player", "x", 20000)
        g.step(5)
        self.assertEqual(g.get("obj_player", "area"), "forest")
        self.assertEqual(g.get(fog, "fog_countdown"), 2, "the countdown stands outside the mountain")
        g.set("obj_player", "x", 35000)
        g.set(fog, "fog_num", 25)
        g.trace("part_emitter_burst")
        g.traced()
        g.step(3)
        system = g.get(fog, "mountain_fog_sys")
        bursts = [c for c in g.traced() if c[0] == "part_emitter_burst" and c[1] == system]
        self.assertEqual(len(bursts), 1)
        self.assertEqual(bursts[0][4], 25)
        self.assertEqual(g.get(fog, "fog_countdown"), 900)
        g.set("obj_player", "x", at)

    # --- the events' requests ---------------------------------------------
    def sent(self, script, *arguments):
        clear_sent(self.game, self.server)
        self.game.call(CLIENT, script, *arguments)
        self.game.step(2)
        return self.server.wait_for(lambda m: any(x[:1] not in (b"\xde",) for x in m))

    def test_event_requests(self):
        g = self.game
        cases = [
            ("spin_prizewheel", ("spr_pwheel_2",), struct.pack("<B", 139) + b"spr_pwheel_2\x00"),
            (
                "spawn_fool",
                ("spr_newspaper", "640", 9000.7),
                struct.pack("<B", 248) + b"spr_newspaper\x00" + struct.pack("<II", 640, 9000),
            ),
            ("unofficial_host_send", ("countdown1 3 fight",), struct.pack("<B", 217) + b"countdown1 3 fight\x00"),
        ]
        for script, arguments, payload in cases:
            with self.subTest(script=script):
                sent = [m for m in self.sent(script, *arguments) if m[:1] != b"\xde"]
                self.assertEqual(sent, [payload])
        self.assertEqual(g.chat()[-1][2:], ["Prize Wheel", "Round and round it goes..."])

    def test_the_unofficial_host_countdown(self):
        g = self.game
        player = "obj_player"
        part = g.get(player, "uh_cd_part_ending")  # made with the player
        g.trace("part_type_sprite")
        for stage, start, sprite, number in [
            ("go", "10", "spr_countdown_1_go", 10),
            ("start", 4, "spr_countdown_1_start", 4),
            ("GO", "5", "spr_countdown_1_fight", 5),
            ("", "abc", "spr_countdown_1_fight", 0),
        ]:
            with self.subTest(stage=stage):
                g.set(player, "uh_cd_start", 0)
                g.traced()
                g.call(CLIENT, "unofficial_host_mech", "countdown1", start, stage)
                self.assertIn(["part_type_sprite", part, self.index(sprite), 0, 0, 0], g.traced())
                self.assertEqual((g.get(player, "uh_cd_starting_point"), g.get(player, "uh_cd_start")), (number, 1))
        g.set(player, "uh_cd_start", 0)
        g.call(CLIENT, "unofficial_host_mech", "countdown2", 7, "go")
        self.assertEqual(g.get(player, "uh_cd_start"), 0)
        self.assertEqual(g.traced(), [])
        # The server's announcement of the local player's own countdown starts it.
        self.inject(struct.pack("<B", 217) + b"Tester\0on\0countdown1 10 go\0")
        self.assertEqual((g.get(player, "uh_cd_starting_point"), g.get(player, "uh_cd_start")), (10, 1))
        self.assertIn(["part_type_sprite", part, self.index("spr_countdown_1_go"), 0, 0, 0], g.traced())
        # On screen: the player's next step starts one particle, which shows
        # 10 down to 1, then the closing word: 30 steps for the first
        # picture, 29 for each later one (a particle born of another's death
        # ages in the step of its birth), one particle at a time.
        system = g.get(player, "uh_cd_sys")
        g.step()
        self.assertEqual(g.call("none", "part_particles_count", system), 1)
        # Seen after the step of the burst and each later one until it ends.
        seen = g.step_until(lambda: g.call("none", "part_particles_count", system) != 1, limit=400)
        self.assertEqual(g.call("none", "part_particles_count", system), 0)
        self.assertEqual(seen, 30 + 10 * 29 - 1)

    def test_the_booshy_count_and_the_end_of_the_door_event(self):
        g = self.game
        if g.count("instances:obj_inventory") == 0:
            inventory = self.make("obj_inventory")
        else:
            inventory = "obj_inventory"
        stacks = [("spr_newspaper", 1), ("spr_booshy_1", 7), ("spr_x", 3), ("spr_booshy_1", 2)]
        made = []
        for n, (sprite, count) in enumerate(stacks):
            slot = self.make("obj_deco")  # a stand-in slot: it holds the two variables
            g.set(slot, "sprite", sprite)
            g.set(slot, "count", count)
            g.set(inventory, "iarray2", int(slot), n)
            made.append(slot)
        self.assertEqual(g.call(CLIENT, "booshy_count"), 7)
        g.set(made[1], "sprite", "spr_booshy_2")
        self.assertEqual(g.call(CLIENT, "booshy_count"), 2)
        for slot in made:
            g.set(slot, "sprite", "none")
        self.assertEqual(g.call(CLIENT, "booshy_count"), 0)
        self.destroy(*made)
        for _ in range(3):
            self.make("obj_doorbell")
        g.call(CLIENT, "end_halloween")
        self.assertEqual(g.count("instances:obj_doorbell"), 0)

    # --- through the server's messages -----------------------------------
    def inject(self, *payloads):
        """Delivers server messages as the connected client receives them
        (its drawing is left as this session has it: not connected)."""
        g = self.game
        was = g.get("global", "connected")
        g.set("global", "connected", 1)
        kept = [g.inject(payload) for payload in payloads]
        g.set("global", "connected", was)
        return kept

    def placement(self, who, kind, unique, x, y, in_out):
        return (
            struct.pack("<B", 118)
            + b"".join(t.encode() + b"\0" for t in (who, kind, unique))
            + struct.pack("<IIB", x, y, in_out)
        )

    def test_a_thousand_platforms_placed_and_removed_leave_nothing_behind(self):
        g = self.game
        before = self.counts()
        instances = [g.count("instances:" + o) for o in ("obj_platform", "obj_jump_through", "obj_step_on")]
        for n in range(1000):
            kind = "spr_platform_personal" if n % 2 else "spr_platform_public_grass"
            self.inject(self.placement("Other", kind, "p%d" % n, CLEAR_X, CLEAR_Y, 1))
            if n % 100 == 0:
                g.step()
            self.inject(self.placement("Other", kind, "p%d" % n, 0, 0, 0))
        g.step()
        self.assertEqual(self.counts(), before)
        self.assertEqual(
            [g.count("instances:" + o) for o in ("obj_platform", "obj_jump_through", "obj_step_on")], instances
        )

    def test_at_most_500_platforms_stand(self):
        g = self.game
        standing = g.count("instances:obj_platform")
        self.inject(
            *[
                self.placement("Other", "spr_platform_public_stone", "cap%d" % n, CLEAR_X, CLEAR_Y, 1)
                for n in range(505 - standing)
            ]
        )
        self.assertEqual(g.count("instances:obj_platform"), 500)
        self.assertIn("Platform not placed: 500 platforms stand", g.log())
        self.inject(
            *[self.placement("Other", "spr_platform_public_stone", "cap%d" % n, 0, 0, 0) for n in range(505 - standing)]
        )
        self.assertEqual(g.count("instances:obj_platform"), standing)
        g.step()

    def test_the_servers_firework_goes_up_at_most_100_at_a_time(self):
        g = self.game
        g.set("global", "fireworks", 1)
        g.set("global", "particles", 1)
        payload = struct.pack("<B", 52) + b"Tester\0Sparkler\0"
        self.inject(*[payload] * 103)
        self.assertEqual(g.count("instances:obj_firework"), 100)
        self.assertIn("100 rockets are in the air", g.log())
        rocket = str(int(g.call("none", "instance_find", self.index("obj_firework"), 0)))
        self.assertEqual(g.get(rocket, "fw"), "Sparkler")
        for n in reversed(range(g.count("instances:obj_firework"))):
            g.call(str(int(g.call("none", "instance_find", self.index("obj_firework"), n))), "instance_destroy")
        g.step()


if __name__ == "__main__":
    unittest.main()
