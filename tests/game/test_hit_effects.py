"""What a hit leaves on a monster in the whole client: the particles of each
hit skin, the hit images the skins throw (obj_hitimage) with their lives,
bounces and drawing, the crumbs and sparks that hit images make, the auras
of rare monsters and the puff of a death. A hit comes as the server's
MONSTER_HIT naming its hit skin, which sets the skin's flag on the monster
(check_hitskin)."""
import collections
import unittest

from fixtures import GameCase, message

CLIENT = "obj_client"
MONSTER_HIT, MONSTER_SPAWN, MONSTER_DEFINITION = 24, 9, 19
# A quiet strip of the world far from the map's blocks: each case builds its
# own ground there.
FIELD_X, FIELD_Y = 2000, -3000
PARTICLES_ON = 1
# The hit skin that sets each flag.
# fmt: off
SKINS = {"comical_hit": "comical1", "confetti_hit": "confetti", "hbats_hit": "hbats", "cherryb_hit": "cherryblossoms",
         "snowfall_hit": "snowfall", "snowflake_hit": "snowflake", "fireworkhit_hit": "firework", "bim_hit": "bim",
         "bubbles_hit": "bubbles", "starbounce_hit": "starbounce", "redi_hit": "redi", "vpr_hit": "rhp",
         "vbr_hit": "rhb", "vpp_hit": "php", "vbp_hit": "phb", "vbu_hit": "uhb", "lhs_hit": "leafy",
         "alhs_hit": "autumnleafy", "stings_hit": "stings", "candy_hit": "candy", "dya_hit": "dya",
         "throwinacorns_hit": "throwinacorns", "magician_hit": "magician", "fk_hit": "fk", "bah_hit": "bah",
         "ornaments_hit": "ornaments", "knockedout_hit": "knockedout", "coins_hit": "coins", "cupcake_hit": "cupcake",
         "popcorn_hit": "popcorn", "firestarter_hit": "firestarter", "icebound_hit": "icebound",
         "twinkle_hit": "twinkle", "genericred_hit": "genericred", "pi_hit": "pi"}
# fmt: on


class MonsterEffects(GameCase):
    """One client in the world; monsters, ground and images made per case."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        g.set("global", "connected", 1)  # as the end of the server's initial data sets it
        g.set(CLIENT, "__dit_active", 0)  # every monster stays visible
        g.set("obj_player", "vspd", 0)
        cls.block = g.call("none", "asset_get_index", "spr_block1")
        cls.made = []
        # The monster table: a bleep with hit points, the rest of its row 0.
        fields = ["spr_bleep", "spr_bleep", "0", "0", "0", "0", "0", "0", "0", "0", "10"] + ["0"] * 7
        g.inject(message(MONSTER_DEFINITION, "u16" + " s" * len(fields), 1, *fields))

    def tearDown(self):
        g = self.game
        g.set("global", "particles", PARTICLES_ON)
        for made in self.made:
            if g.call("none", "instance_exists", made):
                g.call(made, "instance_destroy")
        self.made = []
        g.step()

    # --- helpers ------------------------------------------------------------

    def sprite(self, name):
        return self.game.call("none", "asset_get_index", name)

    def ground(self, x, y, width=20, obj="obj_step_on"):
        block = self.game.instance(obj, x, y)
        self.game.set(block, "sprite_index", self.block)
        self.game.set(block, "image_xscale", width)
        self.made.append(block)
        return block

    def monster(self, kind="spr_bleep", x=FIELD_X, y=FIELD_Y):
        """A monster as MONSTER_SPAWN makes it, standing on a block."""
        g = self.game
        monster = g.instance("obj_monster", x, y)
        g.call("none", "ds_map_add", g.get(CLIENT, "livemonsters"), monster, monster)
        g.set(monster, "sprite", kind)
        g.set(monster, "mask_index", self.sprite(kind + "_mask"))
        g.set(monster, "sprite_index", self.sprite(kind))
        g.set(monster, "mid", "m%d" % monster)
        g.set(monster, "hp", 10)
        self.made.append(monster)
        self.ground(x - 200, y)  # under its feet
        g.step_until(lambda: g.get(monster, "inair") == 0, limit=30)
        return monster

    def hit(self, monster, *flags, side=1):
        """Hits on the monster from the server, one with the skin of each
        flag (one without a skin for none), leaving its hit points."""
        g = self.game
        hp = int(g.get(monster, "hp"))
        for flag in flags or (None,):
            skin = "spr_hitskin_%s_icon" % SKINS[flag] if flag else ""
            g.inject(message(MONSTER_HIT, "s u32 s s", g.get(monster, "mid"), hp, skin, str(side)))
            if flag:
                self.assertEqual(g.get(monster, flag), 1, flag)

    def particles(self, monster, system):
        return self.game.particles(int(self.game.get(monster, system)))

    def types(self, monster, system):
        return collections.Counter(int(p["type"]) for p in self.particles(monster, system))

    def where(self, monster):
        return self.game.get(monster, "x"), self.game.get(monster, "y")

    def images(self, kind=None):
        """The hit images in the room (those of one kind), by id."""
        g = self.game
        obj = self.index("obj_hitimage")
        count = int(g.call("none", "instance_number", obj))
        found = [int(g.call("none", "instance_find", obj, n)) for n in range(count)]
        return [i for i in found if kind is None or g.get(i, "type") == kind]

    def image(self, kind, x=FIELD_X, y=FIELD_Y - 400, **values):
        """A hit image as its creator makes it: the kind and values (speeds 0
        unless given, as every creator sets them), `init` last."""
        g = self.game
        image = g.instance("obj_hitimage", x, y)
        self.made.append(image)
        for name, value in dict({"hspd": 0, "vspd": 0}, **values).items():
            g.set(image, name, value)
        g.set(image, "type", kind)
        g.set(image, "init", 1)
        return image

    def draws(self, *builtins):
        """How many calls of these builtins the next frame makes."""
        g = self.game
        g.trace(*builtins)
        g.traced()
        g.step()
        return len([c for c in g.traced() if c[0] in builtins])

    def alive(self, instance):
        return bool(self.game.call("none", "instance_exists", instance))

    # --- the first group ----------------------------------------------------

    def test_comical_makes_one_particle_over_the_monster(self):
        g = self.game
        monster = self.monster()
        x, y = self.where(monster)
        self.hit(monster, "comical_hit")
        g.step()
        [particle] = self.particles(monster, "comical_hit_sys")
        self.assertAlmostEqual(particle["x"], x, places=3)
        self.assertAlmostEqual(particle["y"], y - 10 - 0.5, places=3)  # one update at 0.5 a step, up
        self.assertEqual(g.get(monster, "comical_hit"), 0)

    def test_firework_bursts_one_colour(self):
        g = self.game
        monster = self.monster()
        self.hit(monster, "fireworkhit_hit")
        g.step()
        counts = self.types(monster, "fireworkhit_sys")
        self.assertEqual(counts[int(g.get(monster, "fireworkhit_part_exp"))], 3)
        self.assertEqual(counts[int(g.get(monster, "fireworkhit_part_flare"))], 1)
        colours = [int(g.get(monster, "fireworkhit_part_" + c)) for c in ("red", "blue", "yellow", "purple", "green")]
        shown = [c for c in colours if counts[c]]
        self.assertEqual(len(shown), 1, "one colour for the whole firework")
        self.assertTrue(35 <= counts[shown[0]] <= 45)

    def test_flags_and_hit_are_cut_to_whole_numbers(self):
        g = self.game
        monster = self.monster()
        for flag, hit, fires in ((0.9, 1, False), (1, 0.9, False), (2, 1, True), (1, 1.5, True)):
            with self.subTest(flag=flag, hit=hit):
                g.set(monster, "comical_hit", flag)
                g.set(monster, "hit", hit)
                g.set(monster, "hittime", 30)
                before = len(self.particles(monster, "comical_hit_sys"))
                g.step()
                made = len(self.particles(monster, "comical_hit_sys")) - before
                self.assertEqual(made, 1 if fires else 0)
                self.assertEqual(g.get(monster, "comical_hit"), 0 if fires else flag)
                g.set(monster, "comical_hit", 0)

    # --- the second group ---------------------------------------------------

    def test_bloody_impact_sprays_to_the_side_of_the_hit(self):
        g = self.game
        monster = self.monster()
        g.trace("part_type_direction")
        spray = int(g.get(monster, "bim_hit_part"))
        for side, directions in ((1, [[spray, 0, 50, 0, 0]]), (-1, [[spray, 130, 180, 0, 0]]), (0, [])):
            with self.subTest(side=side):
                g.traced()
                self.hit(monster, "bim_hit", side=side)
                g.step()
                self.assertEqual(
                    [c[1:] for c in g.traced() if c[0] == "part_type_direction" and c[1] == spray], directions
                )
                self.assertTrue(40 <= self.types(monster, "bim_hit_sys")[spray] <= 60)
                g.call("none", "part_particles_clear", g.get(monster, "bim_hit_sys"))

    def test_particles_off_clears_most_flags_and_leaves_the_pulses_pending(self):
        g = self.game
        monster = self.monster()
        g.set("global", "particles", 0)
        pulses = ("redi_hit", "vpr_hit", "vpp_hit")
        cleared = ("bim_hit", "bubbles_hit", "lhs_hit", "comical_hit", "vbr_hit")
        self.hit(monster, *pulses, *cleared)
        before = len(self.images("vb"))
        g.step()
        self.assertEqual([g.get(monster, f) for f in pulses + cleared], [1, 1, 1, 0, 0, 0, 0, 0])
        self.assertEqual(sum(len(self.particles(monster, f.replace("_hit", "_hit_sys"))) for f in cleared), 0)
        self.assertEqual(len(self.images("vb")) - before, 4, "the heart pieces are thrown all the same")
        # The drops and the marks ignore the switch.
        dyas = len(self.images("dya"))
        self.hit(monster, "dya_hit")
        g.step()
        self.assertEqual(len(self.images("dya")) - dyas, 1)
        # 0.7 shows the usual effects but keeps the pulses waiting.
        g.set("global", "particles", 0.7)
        self.hit(monster, "comical_hit")
        g.step()
        self.assertEqual([g.get(monster, f) for f in pulses + ("comical_hit",)], [1, 1, 1, 0])
        # The next hit with particles on shows them, whatever its skin.
        g.set("global", "particles", PARTICLES_ON)
        g.set(monster, "hit", 0)  # the first hit has been shown out
        g.step()
        self.assertEqual([g.get(monster, f) for f in pulses], [1, 1, 1])
        self.hit(monster, "confetti_hit")
        g.step()
        self.assertEqual([g.get(monster, f) for f in pulses], [0, 0, 0])
        for flag in pulses:
            self.assertEqual(len(self.particles(monster, flag.replace("_hit", "_hit_sys"))), 1)

    def test_thrown_images(self):
        g = self.game
        monster = self.monster()
        depth = g.get(monster, "depth")
        # The block lowered: images thrown from 5 pixels above the feet would
        # start inside it (a cupcake that meets it breaks at once).
        block = g.call("none", "instance_position", FIELD_X, FIELD_Y + 1, self.index("obj_step_on"))
        g.set(block, "y", FIELD_Y + 64)
        # (flag, kind, fewest and most images, their depth)
        for flag, kind, counts, at in (
            ("starbounce_hit", "starbounce", (4, 7), depth - 1),
            ("coins_hit", "coins", (4, 7), depth - 1),
            ("dya_hit", "dya", (1, 1), depth - 1),
            ("throwinacorns_hit", "acorn", (1, 3), depth - 1),
            ("ornaments_hit", "ho", (3, 5), depth - 1),
            ("cupcake_hit", "cupcake", (2, 3), depth - 1),
            ("firestarter_hit", "firestarter", (3, 3), 0),
            ("vbu_hit", "vb", (4, 4), depth - 1),
        ):
            with self.subTest(kind=kind):
                before = set(self.images(kind))
                g.set(monster, "y", FIELD_Y)  # held where it stood, over the lowered block
                g.set(monster, "vspd", 0)
                self.hit(monster, flag)
                g.step()
                made = [i for i in self.images(kind) if i not in before]
                self.made.extend(made)
                self.assertTrue(counts[0] <= len(made) <= counts[1], len(made))
                self.assertEqual({g.get(i, "depth") for i in made}, {at})
                self.assertEqual(g.get(monster, flag), 0)
                if kind == "coins":
                    self.assertEqual({g.get(i, "image_speed") for i in made}, {0.25})
                if kind == "cupcake":
                    self.assertTrue(all(0.5 <= g.get(i, "scale") < 1 for i in made))
                if kind == "vb":
                    self.assertEqual({g.get(i, "time") for i in made}, {0})

    def test_the_mark_and_the_red_flash_sit_on_the_monster(self):
        g = self.game
        monster = self.monster()
        x, y = self.where(monster)
        height = g.call("none", "sprite_get_height", self.sprite("spr_bleep"))
        g.set(CLIENT, "online", 95)  # 3 steps of depth in front of the monster
        self.hit(monster, "fk_hit", "genericred_hit")
        g.step()
        [mark] = self.images("fk")
        [flash] = self.images("genericred")
        self.made.extend([mark, flash])
        depth = g.get(monster, "depth")
        self.assertEqual(
            [g.get(mark, v) for v in ("owner", "fk_origy", "image_speed", "depth")], [monster, height, 0, depth - 3]
        )
        self.assertIn(g.get(mark, "image_index"), (0, 1, 2, 3))
        self.assertEqual(
            [g.get(flash, v) for v in ("genericred_origx", "genericred_origy", "depth")], [x, y - height / 2, depth - 3]
        )
        self.assertAlmostEqual(g.get(flash, "image_speed"), 0.55, places=6)

    # --- the third group and the special skins ------------------------------

    def test_knocked_out_stars_fly_six_ways(self):
        g = self.game
        monster = self.monster()
        self.hit(monster, "knockedout_hit")
        g.step()
        directions = sorted(round(p["direction"]) for p in self.particles(monster, "knockedout_hit_sys"))
        self.assertEqual(directions, [0, 15, 165, 180, 195, 345])

    def test_magician_throws_one_card_to_one_side(self):
        g = self.game
        monster = self.monster()
        sides = set()
        for _ in range(12):
            self.hit(monster, "magician_hit")
            g.call("none", "part_particles_clear", g.get(monster, "magician_hit_sys"))
            g.step()
            [card] = self.particles(monster, "magician_hit_sys")
            sides.add(int(card["type"]))
        self.assertEqual(
            sides, {int(g.get(monster, "magician_hit_part_left")), int(g.get(monster, "magician_hit_part_right"))}
        )

    def test_icebound_shards_stand_on_a_line(self):
        g = self.game
        monster = self.monster()
        x, y = self.where(monster)
        reach = g.get(monster, "sprite_width") / 2 + 25
        g.set("global", "particles", 0)  # icebound shows whatever the switch
        for _ in range(5):
            self.hit(monster, "icebound_hit")
            g.call("none", "part_particles_clear", g.get(monster, "icebound_sys"))
            g.step()
            shards = self.particles(monster, "icebound_sys")
            self.assertTrue(5 <= len(shards) <= 8)
            self.assertTrue(all(x - reach <= p["x"] <= x + reach and p["y"] == y for p in shards))
            self.assertLessEqual(max(collections.Counter(p["type"] for p in shards).values()), 2)
        self.assertEqual(g.call("none", "ds_exists", g.get(monster, "ib_ds"), 2), 0)  # the list is gone

    def test_twinkle_and_pi(self):
        g = self.game
        monster = self.monster()
        self.hit(monster, "twinkle_hit", "pi_hit")
        g.step()
        self.assertEqual(len(self.particles(monster, "twinkle_sys")), 4)
        ring = self.particles(monster, "pi_sys")
        self.assertEqual(sorted(round(p["direction"]) % 360 for p in ring), [0, 0] + list(range(30, 360, 30)))
        self.assertEqual(g.get(monster, "_pa"), 390)
        palette = {255, 16777215, 16711680, 8421376, 16776960, 8388736, 16711935, 65535, 65280}
        self.assertTrue({int(p["colour"]) for p in ring} <= palette)

    # --- auras and the death ------------------------------------------------

    def test_rare_sparkles(self):
        g = self.game
        rare = self.monster()
        g.set("global", "particles", 0)  # sparkles show whatever the switch
        g.set(rare, "israre", 1)
        g.step()
        self.assertEqual(len(self.particles(rare, "israre_sys")), 2)
        g.step()
        self.assertEqual(len(self.particles(rare, "israre_sys")), 4)
        self.assertEqual(len(self.particles(rare, "issuper_sys")), 0)
        # A super monster (rare byte 2) shows only its own.
        g.set(rare, "israre", 0)
        g.set(rare, "issuper", 1)
        g.step()
        self.assertEqual((len(self.particles(rare, "israre_sys")), len(self.particles(rare, "issuper_sys"))), (4, 2))
        # The spawn's rare byte: 1 rare, 2 super-rare alone.
        for byte, systems in ((1, (2, 0)), (2, (0, 2))):
            mid = "rare%d" % byte
            g.inject(message(MONSTER_SPAWN, "s s u32 u16 u8 u8 s", "spr_bleep", mid, FIELD_X + 300, 2000, byte, 0, ""))
            spawned = g.call("none", "get_monster_instance_from_mid", mid)
            self.made.append(spawned)
            g.step()
            self.assertEqual(
                (len(self.particles(spawned, "israre_sys")), len(self.particles(spawned, "issuper_sys"))), systems
            )
        # A rare flower sparkles only while it does not show spr_flowa.
        flower = self.monster("spr_flowa", FIELD_X + 600)
        g.set(flower, "israre", 1)
        g.step()
        self.assertEqual(g.get(flower, "sprite_index"), self.sprite("spr_flowa"))
        self.assertEqual(len(self.particles(flower, "israre_sys")), 0)

    def test_kind_auras(self):
        g = self.game
        g.trace("part_emitter_region", "part_emitter_burst")
        # (kind, facing, [(emitter, region)], [(emitter, burst count)]) with w, h the sprite's size:
        # 32 x 32 pictures, but a monster kind's own body (spr_v_ah) is bw x bh
        w, h = 32, 32
        bw, bh = (g.call("none", f, self.sprite("spr_v_ah")) for f in ("sprite_get_width", "sprite_get_height"))
        for kind, facing, regions, bursts in (
            (
                "spr_present_anniversary",
                1,
                [("anniversary_emit", (-w / 3, w / 3, -3, 3, 0))],
                [("anniversary_emit", -2)],
            ),
            (
                "spr_chubbysnowman",
                1,
                [("snowman_emitter", (-w / 2 - 10, w / 2 + 10, -h - 20, -h - 10, 0))],
                [("snowman_emitter", -15)],
            ),
            (
                "spr_cs",
                -1,
                [("csfire1_emit", (15, 9, -30, -30, 1)), ("csfire2_emit", (-17, -23, -29, -29, 1))],
                [("csfire1_emit", 8), ("csfire1_emit", -7), ("csfire2_emit", 8), ("csfire2_emit", -7)],
            ),
            ("spr_v_fh", 1, [("vfh_mob_emit", (-w / 2, w / 2, 0, 0, 0))], [("vfh_mob_emit", -6)]),
            (
                "spr_v_ah",
                1,
                [("vah_mob_emit", (-bw - 10, bw / 2, -bh - 15, -bh + 20, 0))],
                [("vah_mob_emit", -1), ("vah_mob_emit", -2)],
            ),
        ):
            with self.subTest(kind=kind):
                monster = self.monster(kind)
                g.set(monster, "sd", facing)
                x, y = self.where(monster)
                emitters = {int(g.get(monster, e)): e for e, _ in regions}
                # fmt: off
                system = int(g.get(monster, {"anniversary_emit": "anniversary_sys", "snowman_emitter": "snowman_sys",
                                             "csfire1_emit": "csfire_sys", "vfh_mob_emit": "vfh_mob_sys",
                                             "vah_mob_emit": "vah_mob_sys"}[regions[0][0]]))
                # fmt: on
                for particles, shows in ((0.7, False), (1, True)):
                    g.set("global", "particles", particles)
                    g.traced()
                    g.step()
                    calls = [c for c in g.traced() if len(c) > 2 and c[1] == system]
                    seen_regions = [(emitters[c[2]], tuple(c[3:8])) for c in calls if c[0] == "part_emitter_region"]
                    seen_bursts = [(emitters[c[2]], c[4]) for c in calls if c[0] == "part_emitter_burst"]
                    if not shows:
                        self.assertEqual(calls, [])
                        continue
                    self.assertEqual(
                        seen_regions, [(e, (x + a, x + b, y + c, y + d, shape)) for e, (a, b, c, d, shape) in regions]
                    )
                    self.assertEqual(seen_bursts, bursts)
                g.call(monster, "instance_destroy")

    def test_the_dark_kind_splashes_blood_when_its_aura_runs(self):
        g = self.game
        monster = self.monster("spr_v_ah")
        g.set("global", "particles", 0)
        g.set(monster, "vrh_bs_hit", 1)  # MONSTER_HIT on this kind, whatever the skin
        g.step()
        self.assertEqual(g.get(monster, "vrh_bs_hit"), 1, "waits while the aura does not run")
        g.set("global", "particles", 1)
        g.trace("part_emitter_region", "part_emitter_burst")
        g.traced()
        g.step()
        calls = g.traced()
        self.assertEqual(g.get(monster, "vrh_bs_hit"), 0)
        counts = self.types(monster, "vrh_bs_sys")
        sprays = counts[int(g.get(monster, "vrh_bs_part"))] + counts[int(g.get(monster, "vrh_bs_part3"))]
        self.assertTrue(80 <= sprays <= 120, sprays)
        # Each spray from its own fixed point above the monster's origin.
        x, y = self.where(monster)
        system = g.get(monster, "vrh_bs_sys")
        regions = [c[2:7] for c in calls if c[0] == "part_emitter_region" and c[1] == system]
        self.assertEqual(
            regions,
            [
                [g.get(monster, "vrh_bs_emit"), x + 15, x + 15, y - 30, y - 30],
                [g.get(monster, "vrh_bs_emit2"), x - 5, x - 5, y - 42, y - 42],
            ],
        )
        bursts = [c[2:4] for c in calls if c[0] == "part_emitter_burst" and c[1] == system]
        self.assertEqual(
            bursts,
            [
                [g.get(monster, "vrh_bs_emit"), g.get(monster, "vrh_bs_part")],
                [g.get(monster, "vrh_bs_emit2"), g.get(monster, "vrh_bs_part3")],
            ],
        )

    def test_death_burst(self):
        g = self.game
        monster = self.monster("spr_bagoftreats")  # keeps the blank sprite while dying
        x, y = self.where(monster)
        g.set(monster, "hp", 0)
        g.trace("part_emitter_region")
        g.traced()
        g.step(3)  # remove, the death's start, alarm 1
        death = int(g.get(monster, "death_sys"))
        regions = [c[1:] for c in g.traced() if c[0] == "part_emitter_region" and c[1] == death]
        self.assertEqual(regions, [[death, int(g.get(monster, "death_emit")), x - 10, x + 10, y - 3, y + 3, 0, 0]])
        self.assertEqual(g.get(monster, "sprite_index"), self.sprite("spr_character_blank"))
        self.assertEqual(len(self.particles(monster, "death_sys")), 20)

    def test_a_hundred_monsters_give_their_effects_back(self):
        g = self.game
        held = ["particle_systems", "emitters", "particle_types", "instances:obj_monster"]
        before = {what: g.count(what) for what in held}
        monsters = []
        for n in range(100):
            monster = g.instance("obj_monster", FIELD_X + 10 * n, FIELD_Y)
            g.set(monster, "sprite", "spr_bleep")
            monsters.append(monster)
        self.assertEqual(g.count("particle_systems") - before["particle_systems"], 100 * 35)
        self.assertEqual(g.count("emitters") - before["emitters"], 100 * 37)
        self.assertEqual(g.count("particle_types") - before["particle_types"], 100 * 69)
        for monster in monsters:
            g.call(monster, "instance_destroy")
        self.assertEqual({what: g.count(what) for what in held}, before)

    # --- hit images ---------------------------------------------------------

    def steps_to_go(self, image, limit=200):
        """The steps until the image is gone."""
        g = self.game
        return g.step_until(lambda: not self.alive(image), limit=limit)

    def test_each_kind_lives_its_time(self):
        g = self.game
        star = self.sprite("spr_hitskin_starbounce_star1")
        owner = self.monster()
        # (kind, further values, steps to its end)
        for kind, values, steps in (
            ("starbounce", {}, 60),
            ("stardrop", {}, 60),
            ("dya", {"hspd": 1}, 60),
            ("ho", {}, 60),
            ("acorn", {}, 60),
            ("coins", {}, 70),
            ("vb", {"time": 0}, 90),
            ("cc_crumb", {}, 46),
            ("fk", {"owner": owner}, 50),
            ("firestarter_2", {"fs_life": 20}, 20),
        ):
            with self.subTest(kind=kind):
                image = self.image(kind, sprite_index=star, **values)
                self.assertEqual(self.steps_to_go(image), steps)
        # A fire ball or a cupcake that falls below the world goes.
        for kind in ("firestarter", "cupcake"):
            with self.subTest(kind=kind):
                image = self.image(kind, FIELD_X, 9990, sprite_index=star, vspd=20)
                self.assertEqual(self.steps_to_go(image), 2)
        # A mark whose owner is gone, and a kind no creator sets, go at once.
        for kind, values in (("fk", {"owner": 123456789}), ("", {}), ("spinning", {})):
            with self.subTest(kind=kind):
                self.assertEqual(self.steps_to_go(self.image(kind, sprite_index=star, **values)), 1)

    def test_a_heart_piece_waits_30_steps_and_a_mark_fades(self):
        g = self.game
        star = self.sprite("spr_hitskin_starbounce_star1")
        piece = self.image("vb", sprite_index=star, time=0, hspd=1, vspd=-2)
        start = (g.get(piece, "x"), g.get(piece, "y"))
        g.step(28)
        hidden = self.draws("draw_self")
        self.assertEqual((g.get(piece, "x"), g.get(piece, "y"), g.get(piece, "time")), start + (0,))
        shown = self.draws("draw_self")
        self.assertEqual(g.get(piece, "time"), 1)
        self.assertEqual(shown - hidden, 1, "drawn from the step that set its time")
        owner = self.monster()
        mark = self.image("fk", sprite_index=star, owner=owner, fk_origy=32)
        g.step(30)
        x, y = self.where(owner)
        self.assertEqual((g.get(mark, "x"), g.get(mark, "image_alpha")), (x, 1))
        self.assertTrue(y - 32 - 30 <= g.get(mark, "y") <= y - 32 - 20)
        g.step()
        self.assertAlmostEqual(g.get(mark, "image_alpha"), 0.95)

    def test_the_red_flash_ends_with_its_animation(self):
        g = self.game
        flash = self.image(
            "genericred",
            sprite_index=self.sprite("spr_hitskin_genericred_sheet"),
            image_speed=0.55,
            genericred_origx=FIELD_X + 5,
            genericred_origy=FIELD_Y - 7,
        )
        g.trace("draw_sprite_ext")
        g.traced()
        g.step()
        sheet = self.sprite("spr_hitskin_genericred_sheet")
        drawn = [c for c in g.traced() if c[0] == "draw_sprite_ext" and c[1] == sheet]
        self.assertEqual([c[3:] for c in drawn], [[FIELD_X + 5, FIELD_Y - 7, 1, 1, 0, 255, 1]])
        self.assertLessEqual(self.steps_to_go(flash, limit=5), 3)
        # Another kind lets its animation run on.
        coin = self.image("coins", sprite_index=self.sprite("spr_hitskin_starbounce_star1"), image_speed=1)
        g.step(5)
        self.assertTrue(self.alive(coin))

    def test_an_image_without_a_sprite_draws_nothing(self):
        g = self.game
        before = self.draws("draw_self", "draw_sprite_ext")
        self.image("starbounce", sprite_index=-1)
        self.image("cupcake", sprite_index=-1)
        self.assertEqual(self.draws("draw_self", "draw_sprite_ext"), before)

    def test_starbounce_moves_by_the_shrinking_distance(self):
        g = self.game
        for speed, moved in ((2, 3), (-2, -3), (1.5, 2), (3, 6)):
            with self.subTest(speed=speed):
                star = self.image(
                    "starbounce", sprite_index=self.sprite("spr_hitskin_starbounce_star1"), hspd=speed, vspd=0
                )
                x = g.get(star, "x")
                g.step()
                self.assertAlmostEqual(g.get(star, "x") - x, moved, places=4)

    def test_a_cupcake_breaks_into_crumbs(self):
        g = self.game
        cake = self.sprite("spr_hitskin_cupcake_sheet")
        bx, by = FIELD_X + 1000, FIELD_Y
        self.ground(bx, by, width=1)
        wall = self.ground(bx - 96, by, width=1, obj="obj_wall")
        # (where it starts, its speeds, whether it is gone, the crumbs' rule)
        self.ground(bx + 200, by, width=1, obj="obj_wall")
        for start, speeds, gone, rule in (
            ((bx - 33, by), (2, 0), True, lambda h, v: h <= 0),
            ((bx + 200 - 33, by), (2, 0), True, lambda h, v: h <= 0),
            ((bx + 33, by), (-2, 0), True, lambda h, v: h >= 0),
            ((bx, by - 34), (0, 3), True, lambda h, v: v in (-1, 0)),
            ((bx, by + 40), (0, -12), True, lambda h, v: v == 0),
            ((bx - 63, by), (-2, 0), False, lambda h, v: h >= 0),
        ):
            with self.subTest(start=start, speeds=speeds):
                before = set(self.images("cc_crumb"))
                cupcake = self.image("cupcake", start[0], start[1], sprite_index=cake, hspd=speeds[0], vspd=speeds[1])
                g.step()
                crumbs = [c for c in self.images("cc_crumb") if c not in before]
                self.made.extend(crumbs)
                self.assertTrue(5 <= len(crumbs), len(crumbs))
                self.assertEqual(self.alive(cupcake), not gone)
                self.assertTrue(all(rule(g.get(c, "hspd"), g.get(c, "vspd")) for c in crumbs))
        self.assertTrue(self.alive(wall))

    def test_crumbs_scatter_away_from_the_obstacle(self):
        g = self.game
        caller = self.image("cc_crumb", sprite_index=-1)
        g.set(caller, "depth", -7)
        seen = collections.defaultdict(set)
        for away in ("left", "right", "up", "down", "Left", 3):
            for _ in range(12):
                before = set(self.images("cc_crumb"))
                self.assertEqual(g.call(caller, "create_cc_crumb", 100, 200, away), 0)
                crumbs = [c for c in self.images("cc_crumb") if c not in before]
                self.assertTrue(5 <= len(crumbs) <= 8)
                for crumb in crumbs:
                    self.assertTrue(abs(g.get(crumb, "x") - 100) <= 5 and abs(g.get(crumb, "y") - 200) <= 2)
                    self.assertEqual((g.get(crumb, "depth"), g.get(crumb, "init")), (-8, 1))
                    seen[away].add((g.get(crumb, "hspd"), g.get(crumb, "vspd")))
                    g.call(crumb, "instance_destroy")
        across = {away: {h for h, _ in pairs} for away, pairs in seen.items()}
        down = {away: {v for _, v in pairs} for away, pairs in seen.items()}
        self.assertEqual(across["left"], {-2, -1, 0})
        self.assertEqual(across["right"], {0, 1, 2})
        self.assertEqual(down["down"], {0})
        self.assertEqual(down["up"], {-1, 0})
        for word in ("Left", 3):
            self.assertEqual((across[word], down[word]), ({-2, -1, 0, 1, 2}, {-1, 0}))

    def test_a_fire_ball_lands_once_and_throws_two_sparks(self):
        g = self.game
        bx, by = FIELD_X + 1500, FIELD_Y
        self.ground(bx - 100, by, width=8)
        ball = self.image(
            "firestarter", bx, by - 40, sprite_index=self.sprite("spr_hitskin_firestarter_sheet"), hspd=0, vspd=0
        )
        g.set(ball, "depth", -3)
        g.step_until(lambda: self.images("firestarter_2"), limit=30)
        sparks = self.images("firestarter_2")
        self.made.extend(sparks)
        self.assertEqual(len(sparks), 2)
        self.assertEqual(g.get(ball, "alarm", 0), 15)  # set in this step's end step
        first, second = sorted(sparks, key=lambda s: g.get(s, "hspd"))
        self.assertTrue(-2.2 <= g.get(first, "hspd") < -1.8 and 1.8 <= g.get(second, "hspd") < 2.2)
        for spark in sparks:
            self.assertEqual(g.get(spark, "depth"), -4)
            self.assertTrue(20 <= g.get(spark, "fs_life") <= 30)
        g.step(14)
        self.assertTrue(self.alive(ball))
        g.step()
        self.assertFalse(self.alive(ball))
        self.assertEqual(len(self.images("firestarter_2")), 2, "no second pair at later landings")

    def test_the_second_stage_script(self):
        g = self.game
        caller = self.image("cc_crumb", sprite_index=-1)
        g.set(caller, "depth", -5)
        before = set(self.images("firestarter_2"))
        self.assertEqual(g.call(caller, "create_firestarter_2", 300.25, 400), 0)
        sparks = [s for s in self.images("firestarter_2") if s not in before]
        self.made.extend(sparks)
        self.assertEqual(len(sparks), 2)
        first, second = sparks
        self.assertTrue(-2.2 <= g.get(first, "hspd") < -1.8 and 1.8 <= g.get(second, "hspd") < 2.2)
        for spark in sparks:
            self.assertEqual([g.get(spark, v) for v in ("x", "depth", "init", "sprite_index")], [300.25, -6, 1, 2244])
            self.assertTrue(abs(g.get(spark, "y") - 400) <= 2 and -3 <= g.get(spark, "vspd") < -2.6)
            self.assertTrue(20 <= g.get(spark, "fs_life") <= 30)

    def test_every_image_frees_its_fire(self):
        g = self.game
        held = ["particle_systems", "emitters", "particle_types"]
        before = {what: g.count(what) for what in held}
        star = self.sprite("spr_hitskin_starbounce_star1")
        for kind in ("starbounce", "firestarter_2", "coins", "cc_crumb", ""):
            self.image(kind, sprite_index=star, fs_life=5)
        self.assertEqual(g.count("particle_systems") - before["particle_systems"], 5)
        g.step(80)
        self.assertEqual({what: g.count(what) for what in held}, before)


if __name__ == "__main__":
    unittest.main()
