"""Projectiles in the whole client, logged in to the world: the particle
sets each one owns, its flight against the world's blocks and its kind's
lifetime, the snowball's puffs, the sailor splash of a fused sailor hat and
its drops, the local player's missiles of every kind and a remote player's
launch, and the room change that ends every projectile.

Until the server's messages create remote players, the tests create them
as those handlers will."""
import struct
import unittest

from fixtures import GameCase, Placing

PLAYER, CLIENT = "obj_player", "obj_client"
FIELD = (2000, -3000)  # a quiet strip far above the map's blocks
SKY = (5000, 2000)  # open sky in the grassland
SETS, TYPES = 8, 11
PLAYER_KEY = 6

# Weapons of each kind of missile, added to the item table: (key, extras).
# fmt: off
WEAPONS = {"c": "xpc", "s": "xps", "f": "xpf", "h": "xph", "l": "xpl", "m": "xpm", "z": "xpz", "^": "xp^",
           "pp": "xppa", "a": "xpa"}
# fmt: on

# The local player's missiles: letter -> (type, frame, dx, dy, speed, rise,
# sprite, flight fields (realgrav) or None).
LOCAL_KINDS = {
    "c": ("cannon", 10, 46, -43, 30, -10, "spr_cannonball1", None),
    "s": ("stone", 3, 5, -5, 3, -10, "spr_hstone1", None),
    "f": ("firework", 4, 31, -47, 33, -5, "spr_candle1", 0.05),
    "h": ("spiritforce", 4, 10, 0, 5, 0, "spr_force1", 0),
    "l": ("snowball", 3, 35, -45, 18, 0, "spr_snowball1", 0),
    "m": ("noark", 10, 35, -45, 15, 0, "spr_noark", 0),
    "z": ("gravityglitch", 3, 35, -45, 9, 0, "spr_gravityglitch1", 0),
    "^": ("pie", 3, 15, -45, 10, -3, "spr_pieforyou1", None),
}

# A remote player's missiles, as its copy launches them: letter -> (type,
# frame, dx, dy, speed, sprite, flight fields (realgrav) or None). Its
# snowball is slower than the local player's.
REMOTE_KINDS = {
    "a": ("arrow", 4, 14, -52, 12, "spr_arrow1", None),
    "c": ("cannon", 10, 46, -43, 30, "spr_cannonball1", None),
    "s": ("stone", 3, 5, -5, 3, "spr_hstone1", None),
    "f": ("firework", 4, 31, -47, 33, "spr_candle1", 0.05),
    "h": ("spiritforce", 4, 10, 0, 5, "spr_force1", 0),
    "l": ("snowball", 3, 35, -45, 15, "spr_snowball1", 0),
    "m": ("noark", 10, 35, -45, 15, "spr_noark", 0),
    "z": ("gravityglitch", 3, 35, -45, 9, "spr_gravityglitch1", 0),
    "^": ("pie", 3, 15, -45, 10, "spr_pieforyou1", None),
}


def weapon(letter):
    return "spr_testweapon_" + {"^": "pie", "pp": "doubled"}.get(letter, letter)


class Projectiles(Placing, GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        g.call(CLIENT, "save_items_to_array_json_hardcoded")  # the item table, as the server's document fills it
        height = len(g.get("global", "items"))
        for k, (letter, extras) in enumerate(WEAPONS.items()):
            for column, value in ((1, weapon(letter)), (4, "Weapon"), (24, "3"), (26, extras)):
                g.set("global", "items", value, (height + k) * 32000 + column)
        g.set("global", "grey", 0)
        cls.gravity = g.call("none", "game_setting", "gravity")
        for spot in (FIELD, SKY):
            # fmt: off
            found = g.call(PLAYER, "collision_rectangle", spot[0] - 600, spot[1] - 600, spot[0] + 600, spot[1] + 1600,
                           cls.index_of("obj_step_on"), False, True)
            # fmt: on
            assert found == -4, "the quiet spot meets the map"

    @classmethod
    def index_of(cls, name):
        return int(cls.game.call("none", "asset_get_index", name))

    # --- helpers ------------------------------------------------------------

    def shot(self, kind, x=FIELD[0], y=FIELD[1], sprite="spr_arrow1", **variables):
        """A projectile as its creators make it."""
        return self.make("obj_projectile", x, y, type=kind, sprite_index=self.index_of(sprite), **variables)

    def block(self, x, y, width=1, height=1, obj="obj_step_on"):
        return self.make(obj, x, y, sprite_index=self.index_of("spr_block1"), image_xscale=width, image_yscale=height)

    def exists(self, one):
        return bool(self.game.call("none", "instance_exists", one))

    def counts(self):
        return [self.game.count(w) for w in ("particle_systems", "emitters", "particle_types")]

    def count(self, object_name):
        return self.game.count("instances:" + object_name)

    def stand_in_sky(self, x=SKY[0], y=SKY[1]):
        """The local player free at (x, y), as the local player's tests place it."""
        for name, value in {
            "x": x,
            "y": y,
            "vspd": 0,
            "hspd": 0,
            "knock": 0,
            "darting": 0,
            "attacking": 0,
            "mounted": 0,
            "inroom": "rm_world",
            "gg_stage": 0,
            "dot_mnv": 0,
            "ready": 1,
        }.items():
            self.game.set(PLAYER, name, value)

    def newest(self, object_name, before):
        return self.game.call("none", "instance_find", self.index_of(object_name), before)

    # --- particles ------------------------------------------------------------

    def test_each_projectile_owns_its_particle_sets(self):
        g = self.game
        before = self.counts()
        one = self.shot("arrow")
        self.assertEqual(self.counts(), [before[0] + SETS, before[1] + SETS, before[2] + TYPES])
        flare = (g.get(one, "candle_c1"), g.get(one, "candle_c2"))
        self.assertIn(
            flare, [(65280, 32768), (255, 8388736), (16776960, 8421376), (65535, 4235519), (16711935, 8388736)]
        )
        self.assertIn(g.get(one, "rot"), [0, 1])
        self.assertEqual(
            [
                g.get(one, v)
                for v in ("alive", "f", "depth", "inair", "ax", "owner", "spirit_alpha", "image_speed", "px", "py")
            ],
            [0, 0.5, -999999, 1, 10, "", 0.65, 0.25, FIELD[0], FIELD[1]],
        )
        g.call(one, "instance_destroy")
        self.assertEqual(self.counts(), before)

    def test_each_particle_type_takes_its_look(self):
        # Of each type: its life, its size and its colours, as the create
        # event sets them (the colour call is the runner's colour1 or colour3).
        white, orange, yellow, red, purple, dkgray = 16777215, 4235519, 65535, 255, 8388736, 4210752
        looks = {
            "candle_spark_part": ([7, 10], [0.7, 0.7, 0, 0], [white, orange, yellow]),
            "candle_flare_part": ([60, 60], [0.3, 0.3, 0, 0.03], [white, red, purple]),
            "iticipf_part": ([30, 40], [0.3, 0.4, 0.01, 0], [dkgray]),
            "iticipi_part": ([30, 40], [0.3, 0.4, 0.01, 0], [white]),
            "wee_part1": ([6, 8], [1, 1, 0, 0], [white]),
            "we_bubbles_part": ([15, 20], [0.13, 0.15, 0, 0], [white]),
            "we_bubbles_part_pop": ([10, 10], [0.5, 0.5, 0, 0], [white]),
            "we_cherryblossoms_part": ([20, 35], [1, 1, 0, 0], None),
            "we_shootingstar_part": ([10, 17], [0.75, 1.15, 0, 0], None),
            "we_shootingstar_part_trail": ([6, 10], [0.35, 0.4, 0, 0], [white]),
            "we_stellar_part": ([10, 17], [0.65, 1.15, 0, 0], None),
        }
        self.assertEqual(len(looks), TYPES)
        g = self.game
        g.trace("part_type_life", "part_type_size", "part_type_color1", "part_type_color3")
        g.traced()
        one = self.shot("arrow")
        calls = g.traced()
        for variable, (life, size, colours) in looks.items():
            with self.subTest(type=variable):
                own = [c for c in calls if c[1] == g.get(one, variable)]
                self.assertEqual([c[2:] for c in own if c[0] == "part_type_life"], [life])
                self.assertEqual([c[2:] for c in own if c[0] == "part_type_size"], [size])
                self.assertEqual(
                    [c[2:] for c in own if c[0].startswith("part_type_color")], [colours] if colours else []
                )
        g.call(one, "instance_destroy")

    def test_the_owner_s_weapon_effect_and_the_petal_smoke(self):
        g = self.game
        kept = g.get(PLAYER, "equipped_weaponeffect")
        self.addCleanup(g.set, PLAYER, "equipped_weaponeffect", kept)
        me = g.get(PLAYER, "id")
        particles = lambda one, system: g.call("none", "part_particles_count", g.get(one, system))  # noqa: E731
        g.set(PLAYER, "equipped_weaponeffect", "spr_weaponeffect_bubbles_icon")
        bubbly = self.shot("seed", owner=me, skin="iticipf")
        plain = self.shot("seed", FIELD[0] + 200, owner="spr_vcg", skin="")  # a kind name: no owner
        counts = []
        for _ in range(4):
            g.step()
            # fmt: off
            counts.append([particles(bubbly, "we_bubbles_sys"), particles(bubbly, "iticipf_sys"),
                           particles(plain, "we_bubbles_sys"), particles(plain, "iticipf_sys")])
            # fmt: on
        # The first bubble in the 4th step; a puff of smoke every step.
        self.assertEqual(counts, [[0, 1, 0, 0], [0, 2, 0, 0], [0, 3, 0, 0], [1, 4, 0, 0]])
        # The electric effect counts its arcs by drawn frames, whatever the particles.
        g.set(PLAYER, "equipped_weaponeffect", "spr_weaponeffect_electric_icon")
        arcing = self.shot("seed", FIELD[0] + 400, owner=me)
        seen = []
        for _ in range(5):
            g.step()
            seen.append(g.get(arcing, "_we_count"))
        self.assertEqual(seen, [1, 2, 3, 1, 2])

    def test_an_electric_owner_s_shot_arcs_every_third_drawn_frame(self):
        """The arc about the shot, with the particle setting off: on the 4th
        drawn frame and every 3rd after, a jagged line of at most three
        segments (each wide and faint under narrow and bright) within reach
        of the shot, its sparks in the shot's own system; nothing in the
        frames between, nor for another owner's effect."""
        g = self.game
        kept = (g.get(PLAYER, "equipped_weaponeffect"), g.get("global", "particles"))
        self.addCleanup(g.set, PLAYER, "equipped_weaponeffect", kept[0])
        self.addCleanup(g.set, "global", "particles", kept[1])
        self.addCleanup(g.traced)
        g.set(PLAYER, "equipped_weaponeffect", "spr_weaponeffect_electric_icon")
        g.set("global", "particles", 0)
        me = g.get(PLAYER, "id")
        arcing = self.shot("seed", FIELD[0] + 400, owner=me)
        plain = self.shot("seed", FIELD[0] + 800, owner="spr_vcg")
        g.trace("draw_line_width", "part_emitter_burst")
        g.traced()
        drawn = []
        for _ in range(7):
            g.step()
            calls = g.traced()
            lines = [c for c in calls if c[0] == "draw_line_width"]
            at = (g.get(arcing, "x"), g.get(arcing, "y"))
            drawn.append(len(lines) > 0)
            if not lines:
                continue
            self.assertTrue(2 <= len(lines) <= 6)
            self.assertEqual([c[5] for c in lines], [3.7, 1.3] * (len(lines) // 2))
            for c in lines:
                for px, py in ((c[1], c[2]), (c[3], c[4])):
                    self.assertLessEqual(abs(px - at[0]) + abs(py - at[1]), 2 * 16)
            sparks = [c for c in calls if c[0] == "part_emitter_burst" and c[1] == g.get(arcing, "wee_sys")]
            self.assertGreaterEqual(len(sparks), 1)
            self.assertEqual(g.get(arcing, "_wee_draw")[:2], [lines[0][1], lines[0][2]])
        self.assertEqual(drawn, [False, False, False, True, False, False, True])
        self.assertEqual(g.get(plain, "_we_count"), 0)

    # --- lifetimes and flight -------------------------------------------------

    def test_lifetimes(self):
        g = self.game
        for kind, last, variables in (
            ("cannon", 55, {}),
            ("firework", 70, {"init": 1, "realgrav": 0.05}),
            ("shipcannon", 110, {}),
            ("spiritforce", 27, {"init": 1, "sd": 1}),
        ):
            with self.subTest(kind=kind):
                one = self.shot(kind, sprite="spr_cannonball1", **variables)
                g.step(last)
                self.assertTrue(self.exists(one))
                self.assertEqual(g.get(one, "alive"), last)
                g.step()
                self.assertFalse(self.exists(one))
        # The firework launched its one flare; the spirit force glided 16 steps.
        flare = self.shot("firework", init=1, realgrav=0.05, direction=180)
        force = self.shot("spiritforce", FIELD[0] + 300, init=1, sd=-1)
        g.step()
        self.assertEqual([g.get(flare, "shot"), g.get(flare, "fd"), g.get(flare, "visible")], [1, 174, 0])
        self.assertGreaterEqual(g.call("none", "part_particles_count", g.get(flare, "candle_sys")), 1)
        g.step(20)
        self.assertAlmostEqual(
            g.get(force, "x"), FIELD[0] + 300 - sum(max(2.5 - 0.15 * k, 0) for k in range(1, 22)), places=3
        )

    def test_contact_by_kind(self):
        g = self.game
        x, y = FIELD
        self.block(x + 20, y - 100, height=8)  # a wall just ahead
        arrow = self.shot("arrow", x - 40, hspd=24)
        cannon = self.shot("cannon", x - 40, y - 60, hspd=30, sprite="spr_cannonball1")  # 28 pixels to go
        force = self.shot("spiritforce", y=y - 30, init=1, sd=1)
        g.step()
        self.assertTrue(self.exists(arrow))
        self.assertAlmostEqual(g.get(cannon, "hspd"), -30 * 0.8 + 0.5, places=6)  # bounced, then friction
        self.assertEqual(g.get(cannon, "x"), x - 40 + 28)  # its 28th pass met the wall: that ended its passes
        g.step()
        self.assertFalse(self.exists(arrow))  # at the wall
        self.assertTrue(self.exists(force))  # walls do not stop it
        # A slow cannon comes to rest in one step; a flat ship ball never falls.
        slow = self.shot("cannon", x - 500, hspd=0.4, sprite="spr_cannonball1")
        flat = self.shot("shipcannonFlat", x - 700, hspd=-2)
        g.step()
        self.assertEqual([g.get(slow, "hspd"), g.get(flat, "vspd"), g.get(flat, "y")], [0, 0, y])
        # Onto a floor: a stone stays and ends, a cannon bounces, a seed passes.
        floor_y = y + 40
        self.block(x - 1200, floor_y, width=20)
        stone = self.shot("stone", x - 1100, sprite="spr_hstone1", vspd=6)
        bouncer = self.shot("cannon", x - 1000, sprite="spr_cannonball1", vspd=6)
        seed = self.shot("seed", x - 900, sprite="spr_flowa_seed", vspd=6)
        g.step_until(lambda: not self.exists(stone), limit=30)
        self.assertLess(g.get(bouncer, "vspd"), 0)
        g.step(20)
        self.assertGreater(g.get(seed, "y"), floor_y + 32)
        # A pie's gravity is 0.8 less: below 0.8 it rises ever faster.
        pie = self.shot("pie", x - 1500, sprite="spr_pieforyou1", vspd=-3)
        g.step()
        self.assertAlmostEqual(g.get(pie, "vspd"), -3 + self.gravity - 0.8, places=6)
        # Below the room it ends, whatever its kind.
        low = self.shot("shipcannonFlat", x, g.get(PLAYER, "room_height") + 301)
        g.step()
        self.assertFalse(self.exists(low))

    def test_a_waiting_arrow_feels_its_ground_come_and_go(self):
        """Without gravity an arrow hangs where it is, asking every step
        whether anything holds it up; a block over it holds it, and whatever
        takes the block away, the next step finds it in the air again."""
        g = self.game
        x, y = FIELD
        g.set("global", "settings_gravity", 0)
        self.addCleanup(g.set, "global", "settings_gravity", self.gravity)
        goes = {
            "destroyed": lambda block: g.call(block, "instance_destroy"),
            "moved away": lambda block: g.set(block, "x", x - 9000),
            "deactivated": lambda block: g.call("none", "instance_deactivate_object", block),
        }
        for k, (how, take_away) in enumerate(goes.items()):
            with self.subTest(how):
                at = x - 3000 - 400 * k
                arrow = self.shot("arrow", at, y)
                g.step(2)
                self.assertEqual(g.get(arrow, "inair"), 1)
                block = self.block(at - 64, y - 64, width=4, height=4)  # over the whole arrow
                g.step()
                self.assertEqual(g.get(arrow, "inair"), 0)
                g.step(2)
                take_away(block)
                g.step()
                self.assertEqual(g.get(arrow, "inair"), 1)
                self.assertEqual([g.get(arrow, "x"), g.get(arrow, "y")], [at, y])
                if how == "deactivated":
                    g.call("none", "instance_activate_object", block)
                    g.step()
                    self.assertEqual(g.get(arrow, "inair"), 0)

    def test_seeds_spin_both_ways(self):
        g = self.game
        up = self.shot("seed", rot=1)
        down = self.shot("seed", FIELD[0] + 100, rot=0)
        angles = []
        for _ in range(28):
            g.step()
            angles.append((g.get(up, "image_angle"), g.get(down, "image_angle")))
        self.assertEqual([a[0] for a in angles[:3]] + [angles[26][0], angles[27][0]], [100, 110, 120, 0, 10])
        self.assertEqual([a[1] for a in angles[:3]] + [angles[8][1], angles[9][1]], [80, 70, 60, 360, 350])

    def test_a_snowball_flies_level_then_falls_and_bursts_into_puffs(self):
        g = self.game
        x, y = FIELD
        self.block(x - 100, y + 200, width=20)
        ball = self.shot("snowball", sprite="spr_snowball1", hspd=1, init=1, sd=1)
        g.step(15)
        self.assertEqual([g.get(ball, "y"), g.get(ball, "_sb_init")], [y, 0])
        g.step()
        self.assertEqual(
            [g.get(ball, "_sb_init"), g.get(ball, "realgrav"), g.get(ball, "vspd")],
            [1, 0.01, 0 + self.gravity * (1 - 0.01 / 100)],
        )
        before = self.count("obj_snowball_poof")
        g.step_until(lambda: not self.exists(ball), limit=100)
        puffs = [self.newest("obj_snowball_poof", before + k) for k in range(20)]
        self.assertEqual(self.count("obj_snowball_poof") - before, 20)
        for puff in puffs:
            self.assertEqual(g.get(puff, "sprite_index"), self.index_of("spr_snowball_poof_1"))
            self.assertIn(g.get(puff, "image_index"), range(6))
        alphas = []
        for _ in range(15):
            g.step()
            alphas.append(round(g.get(puffs[0], "image_alpha"), 6))
        self.assertEqual(alphas, [1] * 8 + [0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3])
        g.step()
        self.assertEqual(self.count("obj_snowball_poof"), before)

    def test_tossed_pieces_move_whole_pixels(self):
        g = self.game
        for hspd, vspd, moved, fell, speed_after in (
            (2.3, 0, 3, 0, self.gravity),
            (-2, 0, -2, 0, self.gravity),
            (0, 14, 0, 14, 14),
            (0, -3.5, 0, -4, -3.5 + self.gravity),
        ):
            with self.subTest(hspd=hspd, vspd=vspd):
                # A drop nobody set up keeps its create values: it falls as any piece does.
                piece = self.make("obj_fuseeffect", FIELD[0], FIELD[1], hspd=hspd, vspd=vspd)
                g.step()
                self.assertEqual([g.get(piece, "x") - FIELD[0], g.get(piece, "y") - FIELD[1]], [moved, fell])
                self.assertAlmostEqual(g.get(piece, "vspd"), speed_after, places=6)

    # --- sailor splashes ------------------------------------------------------

    def drops(self, before):
        return [self.newest("obj_fuseeffect", k) for k in range(before, self.count("obj_fuseeffect"))]

    def test_a_sailor_splash_needs_the_hat_and_the_setting(self):
        g = self.game
        kept = g.get(PLAYER, "equipped_hat")
        self.addCleanup(g.set, PLAYER, "equipped_hat", kept)
        for hat, setting, made in (
            ("spr_fused_sail_bh", 1, True),
            ("spr_sailorhat", 1, False),
            ("spr_fused_bh_sail", 1, False),
            ("spr_fused_sail_bh", 0.9, False),
            ("spr_fused_sail_bh", 2, True),
            ("spr_hat_sail_x_sail_", 1, True),
        ):
            with self.subTest(hat=hat, setting=setting):
                g.set(PLAYER, "equipped_hat", hat)
                g.set(CLIENT, "sailor_fuse_effect", setting)
                g.set(PLAYER, "sailor_effect", 0)
                before = self.count("obj_fuseeffect")
                g.call(PLAYER, "do_sailor_splash", 100, 200)
                drops = self.drops(before)
                self.made.extend(drops)
                self.assertEqual(made, 15 <= len(drops) <= 25)
                self.assertEqual(len(drops) > 0, made)
                self.assertEqual(g.get(PLAYER, "sailor_effect"), 1 if made else 0)
                for drop in drops:
                    self.assertEqual(
                        [g.get(drop, v) for v in ("x", "y", "type", "init", "me", "owner")],
                        [100, 200, "sailorsplash", 0, 1, -1],
                    )
                for drop in drops:
                    g.call(drop, "instance_destroy")
        g.set(CLIENT, "sailor_fuse_effect", 1)
        # Without a client object the setting reads as off.
        g.set(PLAYER, "equipped_hat", "spr_fused_sail_bh")
        g.call("none", "instance_deactivate_object", self.index_of("obj_client"))
        before = self.count("obj_fuseeffect")
        g.call(PLAYER, "do_sailor_splash", 100, 200)
        made = self.count("obj_fuseeffect") - before
        g.call("none", "instance_activate_object", self.index_of("obj_client"))
        self.assertEqual(made, 0)

    def test_a_splash_s_drops_live_and_lower_their_player_s_flag(self):
        g = self.game
        kept = g.get(PLAYER, "equipped_hat")
        self.addCleanup(g.set, PLAYER, "equipped_hat", kept)
        g.set(PLAYER, "equipped_hat", "spr_fused_sail_bh")
        # Standing still: a fall of its own would lower the flag every pixel.
        self.block(SKY[0] - 100, SKY[1], width=8)
        self.stand_in_sky()
        g.step(3)
        g.set(PLAYER, "sailor_effect", 0)
        before = self.count("obj_fuseeffect")
        g.call(PLAYER, "do_sailor_splash", FIELD[0], FIELD[1])
        drops = self.drops(before)
        g.step()
        self.assertEqual({g.get(d, "sprite_index") for d in drops}, {self.index_of("spr_fuse_effect_sailor_1")})
        lives = [g.get(d, "timetolive") for d in drops]
        self.assertTrue(all(5 <= t <= 10 for t in lives))
        self.assertTrue(all(0 <= g.get(d, "image_index") <= 7 for d in drops))
        first_end = min(lives) + 1
        g.step(first_end - 2)
        self.assertEqual(g.get(PLAYER, "sailor_effect"), 1)
        g.step()
        self.assertEqual(g.get(PLAYER, "sailor_effect"), 0)
        g.step(10)
        self.assertEqual(self.count("obj_fuseeffect"), before)
        # A remote player's: at its place, its own flag, and none once it has gone.
        remote = self.make("obj_player_dummy", SKY[0], SKY[1], hat="spr_fused_sail_bh", sailor_effect=0)
        g.set(PLAYER, "sailor_effect", 0)
        g.call(PLAYER, "do_sailor_splash_dummy", remote)
        drops = self.drops(before)
        self.assertTrue(15 <= len(drops) <= 25)
        self.assertEqual(
            {(g.get(d, "x"), g.get(d, "y"), g.get(d, "me"), g.get(d, "owner")) for d in drops},
            {(SKY[0], SKY[1], 0, remote)},
        )
        self.assertEqual([g.get(remote, "sailor_effect"), g.get(PLAYER, "sailor_effect")], [1, 0])
        g.call(remote, "instance_destroy")
        g.step(12)
        self.assertEqual(self.count("obj_fuseeffect"), before)
        self.assertNotIn("ERROR", g.log())
        self.assertEqual(g.call(PLAYER, "do_sailor_splash_dummy", remote), 0)
        self.assertEqual(self.count("obj_fuseeffect"), before)

    def test_landings_and_a_remote_dash_splash(self):
        g = self.game
        kept = g.get(PLAYER, "equipped_hat")
        self.addCleanup(g.set, PLAYER, "equipped_hat", kept)
        g.set(PLAYER, "equipped_hat", "spr_fused_sail_bh")
        # Falling fast 5 pixels above a block: a pass of the fall meets it.
        self.block(SKY[0] - 100, SKY[1] + 5, width=8)
        self.stand_in_sky()
        g.set(PLAYER, "vspd", 8)
        before = self.count("obj_fuseeffect")
        g.step()
        self.assertEqual(g.get(PLAYER, "y"), SKY[1] + 5)
        # The landing splashed; the fall's passes after it, on solid ground,
        # lowered the flag again.
        self.assertTrue(15 <= self.count("obj_fuseeffect") - before <= 25)
        g.step(12)
        # Another player's dash (its key 210), reported by the server.
        remote = self.make(
            "obj_player_dummy", SKY[0] + 400, SKY[1] - 200, hat="spr_fused_sail_bh", character="Bob", sailor_effect=0
        )
        g.call("none", "ds_map_add", g.get(CLIENT, "clients"), "Bob", remote)
        self.addCleanup(g.call, "none", "ds_map_delete", g.get(CLIENT, "clients"), "Bob")
        before = self.count("obj_fuseeffect")
        message = struct.pack("<B", PLAYER_KEY) + b"Bob\x00" + struct.pack("<BBIH", 210, 1, SKY[0] + 400, SKY[1] - 200)
        g.inject(message + b"0\x000\x000\x001\x00")
        self.assertTrue(15 <= self.count("obj_fuseeffect") - before <= 25)
        self.assertEqual(g.get(remote, "sailor_effect"), 1)
        g.inject(message + b"0\x000\x000\x001\x00")  # a second dash while the flag is up: none
        self.assertTrue(15 <= self.count("obj_fuseeffect") - before <= 25)

    # --- the players' missiles ------------------------------------------------

    def test_the_local_player_s_missiles_of_every_kind(self):
        g = self.game
        self.block(SKY[0] - 50, SKY[1], width=5)  # attacks start on the ground
        self.stand_in_sky()
        g.step(3)
        me = g.get(PLAYER, "id")
        for letter, (kind, frame, dx, dy, speed, rise, sprite, flight) in LOCAL_KINDS.items():
            for sd in (1, -1):
                with self.subTest(kind=kind, sd=sd):
                    g.set(PLAYER, "cwep", weapon(letter))
                    g.set(PLAYER, "weapon", weapon(letter))
                    g.set(PLAYER, "sd", sd)
                    g.set(PLAYER, "image_xscale", sd)
                    g.set(PLAYER, "direction", 0 if sd == 1 else 180)
                    g.set(PLAYER, "shot", 0)
                    g.set(PLAYER, "attacking", 1)
                    g.set(PLAYER, "sprite_index", self.index_of("spr_cannon_attack"))  # 16 frames
                    g.set(PLAYER, "image_speed", 0)
                    g.set(PLAYER, "image_index", frame)
                    x, y = g.get(PLAYER, "x"), g.get(PLAYER, "y")
                    before = self.count("obj_projectile")
                    g.step()
                    self.assertEqual(self.count("obj_projectile") - before, 1)
                    p = self.newest("obj_projectile", before)
                    self.made.append(p)
                    # A cannon's friction has had its first step.
                    speed_now = speed - 0.5 if kind == "cannon" else speed
                    self.assertEqual(
                        [g.get(p, v) for v in ("type", "px", "py", "hspd", "sprite_index", "owner")],
                        [kind, x + dx * sd, y + dy, speed_now * sd, self.index_of(sprite), me],
                    )
                    if flight is not None:
                        self.assertEqual([g.get(p, v) for v in ("realgrav", "init", "sd")], [flight, 1, sd])
                    if kind == "spiritforce":
                        self.assertEqual(g.get(p, "numcanhit"), 3)
                    if kind in ("stone", "pie"):
                        self.assertEqual(g.get(p, "image_xscale"), sd)
                    if kind == "noark":
                        self.assertEqual([g.get(p, "image_xscale"), g.get(p, "image_yscale")], [sd, 1])
                    g.set(PLAYER, "attacking", 0)
                    g.call(p, "instance_destroy")

    def remote_attack(self, remote, letter, frame, **state):
        g = self.game
        for name, value in {**dict(weapon=weapon(letter), attacking=1, shot=0, possessed=0), **state}.items():
            g.set(remote, name, value)
        g.set(remote, "sprite_index", self.index_of("spr_cannon_attack"))  # 16 frames
        g.set(remote, "image_speed", 0)
        g.set(remote, "image_index", frame)
        self.at = (g.get(remote, "x"), g.get(remote, "y"))  # where it attacks from, before its end step moves it
        before = self.count("obj_projectile")
        g.step()
        made = [self.newest("obj_projectile", k) for k in range(before, self.count("obj_projectile"))]
        self.made.extend(made)
        return made

    def remote_on_the_ground(self):
        """A remote player standing in the quiet strip, facing right."""
        x, y = FIELD
        self.block(x - 50, y, width=5)  # in the air a remote player's attack is cut short
        remote = self.make("obj_player_dummy", x, y, equipped_weaponskin="no_skin", hat="", direction=0, sd=1)
        self.game.step(2)
        return remote

    def test_a_remote_player_launches_at_its_weapon_s_frame(self):
        g = self.game
        remote = self.remote_on_the_ground()
        self.assertEqual(self.remote_attack(remote, "a", 3), [])
        arrows = self.remote_attack(remote, "a", 4)
        self.assertEqual(len(arrows), 1)
        self.assertEqual(g.get(remote, "shot"), 1)
        self.assertEqual(self.remote_attack(remote, "a", 4, shot=1), [])  # one per attack
        arrow = self.remote_attack(remote, "a", 4, direction=180)[0]
        rx, ry = self.at
        self.assertEqual(
            [g.get(arrow, v) for v in ("type", "px", "py", "hspd", "image_angle", "owner", "shot")],
            ["arrow", rx - 14, ry - 52, -12, 140, remote, 1],
        )
        self.assertEqual(self.remote_attack(remote, "pp", 4), [])  # "p" twice: no projectile weapon
        stone = self.remote_attack(remote, "s", 3, direction=180)[0]  # facing left from its direction
        self.assertEqual([g.get(stone, v) for v in ("px", "image_xscale", "hspd")], [self.at[0] - 5, -1, -3])
        kept = g.get(PLAYER, "status")
        self.addCleanup(g.set, PLAYER, "status", kept)
        for letter, frame, status, visible in (("a", 4, 89, 0), ("a", 4, 90, 1), ("l", 3, 0, 1)):
            with self.subTest(letter=letter, status=status):
                g.set(PLAYER, "status", status)
                missile = self.remote_attack(remote, letter, frame, hat="spr_blind", sd=1, direction=0)[0]
                self.assertEqual(g.get(missile, "visible"), visible)

    def test_a_remote_player_s_missiles_of_every_kind(self):
        g = self.game
        remote = self.remote_on_the_ground()
        for letter, (kind, frame, dx, dy, speed, sprite, flight) in REMOTE_KINDS.items():
            for sd in (1, -1):
                with self.subTest(kind=kind, sd=sd):
                    made = self.remote_attack(remote, letter, frame, sd=sd, direction=0 if sd == 1 else 180)
                    self.assertEqual(len(made), 1)
                    p = made[0]
                    rx, ry = self.at
                    # A cannon's friction has had its first step.
                    speed_now = speed - 0.5 if kind == "cannon" else speed
                    self.assertEqual(
                        [g.get(p, v) for v in ("type", "px", "py", "hspd", "sprite_index")],
                        [kind, rx + dx * sd, ry + dy, speed_now * sd, self.index_of(sprite)],
                    )
                    if kind != "firework":  # a remote firework has no owner
                        self.assertEqual(g.get(p, "owner"), remote)
                    if flight is not None:
                        self.assertEqual([g.get(p, v) for v in ("realgrav", "init", "sd")], [flight, 1, sd])
                    g.call(p, "instance_destroy")

    # --- the end of the room --------------------------------------------------

    def test_z_counts_come_back_after_a_hundred_shots_and_a_room_change(self):
        g = self.game
        before = self.counts()
        # fmt: off
        kinds = ["arrow", "cannon", "stone", "firework", "spiritforce", "snowball", "noark", "gravityglitch", "pie",
                 "shipcannon"]
        # fmt: on
        depth = g.get(PLAYER, "room_height") + 400
        for k in range(100):
            self.shot(kinds[k % len(kinds)], FIELD[0] + 3 * k, depth, init=1)
        self.assertEqual(self.counts()[0], before[0] + 100 * SETS)
        g.step()
        g.step(20)  # the snowballs' puffs go too
        self.assertEqual(self.count("obj_projectile"), 0)
        self.assertEqual(self.counts(), before)
        carried = self.shot("arrow", SKY[0], SKY[1])
        g.call("none", "room_goto", self.index_of("rm_squared_1"))
        g.step_until(lambda: g.room() == "rm_squared_1")
        self.assertFalse(self.exists(carried))
        self.assertEqual(self.counts(), before)


if __name__ == "__main__":
    unittest.main()
