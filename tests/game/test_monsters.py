"""Monsters (obj_monster) in the whole client: the monster table the server
sends and its lookups, a monster's record from creation to destruction, its
behaviour step, its movement against the world's blocks, its drawing with
the hats and its animation end. Every monster comes as the server's
MONSTER_SPAWN brings it; a case then sets what the later messages (a hit,
a removal) would set."""
import math
import unittest

from fixtures import GameCase, action, definition, monster_spawn, row

CLIENT = "obj_client"
SERVER_EVENT = 14

# A quiet strip high in the world, thousands of pixels from the map's blocks
# (a spawn message carries no height above the room's top): each case builds
# its own ground there.
FIELD_X, FIELD_Y = 2000, 600


TABLE = [
    row("spr_bleep", speed=3, hp=10, atkspeed=0.5),
    row("spr_wanderer", speed=2, hp=10, type="wander"),
    row("spr_forestbird_1", speed=2, hp=10),
    row("spr_pirateghost", hp=10),
    row("spr_flowa", speed=6, hp=10),
    row("spr_soccerball", hp=10, type="interactive", damage=0.5, jumpwait=2, atkspeed=100, flees=8),
    row("spr_vcg", speed=0.0001, hp=10, name="Vanguard Castle Guard"),
    row("spr_dd", hp=10),
    row("spr_dr", hp=10, name="Old Castle Hand"),
    row("spr_captain", hp=10, speed=1),
    row("spr_shipcannon", hp=10),
    row("spr_mg", hp=10),
    row("spr_mordwick", hp=10),
    row("spr_cs", hp=10),
    row("spr_pirate_1", hp=10),
    row("spr_scg", hp=10, name="Shield Castle Guard"),
    row("spr_elderspirit", hp=10),
    row("spr_tidalwave", hp=10, speed=2),
    row("spr_beachball", hp=10, type="interactive", atkspeed=50, knocky=0.25, flees=8),
]

# A castle monster's hat through its attacks: (weapon, image_index, facing,
# hat x and y from the origin, hat x scale). Its hat is spr_soldiercap, one
# pixel forward of the plain anchor.
CASTLE_ATTACKS = [
    ("guardsreach", 12, 1, 4, -58, -1),
    ("guardsreach", 11.9, 1, 3, -58, -1),
    ("rapier", 1, -1, -4, -42, -1),
    ("cannon", 16, 1, 1, -62, 1),
    ("axe", 5, 1, 15, -53, 1),
]

# Hat poses of the other wearers, drawn from the pose a step leaves: (kind,
# pose, frame, facing, sprite shown, hat, hat x and y from the origin).
# The offsets are the hat tables' own, worked out by hand: x + facing *
# (base x + pose x), y - base y - pose y - 62.
HAT_POSES = [
    ("spr_desperado", "walk", 4, 1, None, "spr_dshade", 2, -59),
    ("spr_desperado", "walk", 6, -1, None, "spr_dshade", 0, -60),
    ("spr_desperado", "attack", 6, 1, "spr_desperado_attack", "spr_dshade", -7, -53),
    ("spr_de", "attack", 2, -1, "spr_de_attack", "spr_dragonhelm", -17, -52),
    ("spr_de", "attack", 6, 1, "spr_de_attack", "spr_dragonhelm", 0, -62),
    ("spr_dd", "attack", 3, 1, "spr_dr_attack", "spr_strawhat", -8, -60),  # the table of the sprite shown
    ("spr_dd", "attack", 3, 1, "spr_dd_jump", "spr_strawhat", 0, -61),
    ("spr_dd", "air", 3, 1, "spr_dd_attack", "spr_strawhat", 0, -61),
    ("spr_wg", "walk", 5, 1, None, "spr_wisesentryhelmet", 2, -58),
    ("spr_mg", "attack", 9, 1, None, "spr_mightykeeperhelmet", -13, -50),
    ("spr_mg", "attack", 10, -1, None, "spr_mightykeeperhelmet", -23, -47),
    ("spr_mg", "attack", 17, 1, None, "spr_mightykeeperhelmet", 0, -59),
    ("spr_pirate_3", "attack", 2, 1, None, "spr_greenpirate", 5, -61),
    ("spr_pirate_3", "walk", 4, -1, None, "spr_greenpirate", 1, -60),
    ("spr_captain", "stand", 1, 1, "spr_bb_shield", "spr_captainscover", 1, -53),
    ("spr_captain", "stand", 4, 1, "spr_bb_shield", "spr_captainscover", 1, -62),
    ("spr_captain", "stand", 0, -1, "spr_bb_opposite", "spr_captainscover", 16, -18),
    ("spr_captain", "walk", 4, 1, None, "spr_captainscover", 3, -61),
]

# Every attack table of the hat wearers, frame by frame, as the monster
# drawing's tables give them: {frame: (x, y)} or (x, y, turn), x towards the
# facing and y upwards, a frame not listed adding nothing; turn -1 draws the
# hat against the body's facing.
CASTLE_SWORD = {0: (0, 0), 1: (0, -1), 2: (0, -1), 3: (1, -2), 4: (13, -8), 5: (14, -9)}
CASTLE_BOW = {0: (0, 0), 1: (-2, -1), 2: (-5, -2), 3: (-6, -2), 4: (-9, -2), 5: (-3, -1)}
CASTLE_RAPIER = {0: (3, -19), 1: (3, -20), 2: (3, -19), 3: (2, 2), 4: (2, 2), 5: (2, 1), 6: (2, 0)}
# fmt: off
CASTLE_CANNON = {0: (6, -3), 1: (6, -3), 2: (0, 0), 3: (0, 0), 4: (-5, 1), 5: (-6, 1), 6: (-6, 1), 7: (-6, 1),
                 8: (-3, 0), **{frame: (10, -4) for frame in range(9, 15)}, 15: (6, -3)}
CASTLE_GUARDSREACH = {0: (7, -6), 1: (4, -8), 2: (1, -9), 3: (0, -9), 4: (15, -11), 5: (14, -10), 6: (12, -8),
                      7: (8, -7), 8: (6, -6), 9: (1, -6), 10: (0, -5), 11: (2, -4, -1), 12: (3, -4, -1),
                      13: (3, -4, -1), 14: (2, -4), 15: (1, -4), 16: (1, -4), 17: (1, -4), 18: (-1, -4), 19: (0, -4),
                      20: (3, -7), 21: (2, -7)}
# fmt: on
DR_ATTACK = {0: (-3, 0), 1: (-4, 0), 2: (-7, 0), 3: (-8, -1), 4: (5, -5), 5: (9, -5), 6: (3, -2)}
DE_ATTACK = {0: (0, 0), 1: (1, 0), 2: (17, -10), 3: (14, -8), 4: (10, -7), 5: (8, -6)}
DD_ATTACK = {0: (-1, -1), 1: (3, -1), 2: (7, -3), 3: (14, -6), 4: (15, -6), 5: (12, -5)}
DESPERADO_ATTACK = {0: (1, -7), 1: (5, -5), 2: (7, -1), 3: (-4, -2), 4: (-9, -4), 5: (-9, -6), 6: (-7, -7)}
# fmt: off
KEEPER_ATTACK = {0: (0, 0), 1: (-1, 0), 2: (-2, 0), 3: (-4, 0), 4: (-8, -1), 5: (-11, -3), 6: (-13, -6),
                 7: (-14, -7), 8: (-14, -8), 9: (-13, -9), 10: (23, -12), 11: (19, -9), 12: (16, -8), 13: (13, -7),
                 14: (10, -6), 15: (6, -2), 16: (3, -1)}
MORDWICK_ATTACK = {0: (2, -2), 1: (2, -2), 2: (2, -3), 3: (3, -4), 4: (5, -5), 5: (4, -5), 6: (-8, -5),
                   7: (-12, -5), 8: (-15, -5), 9: (-17, -7, -1), 10: (-16, -9, -1), 11: (8, -17), 12: (-14, -12),
                   13: (-17, -12), 14: (-17, -13), 15: (-16, -14), 16: (-16, -15)}
# fmt: on
PIRATE_ATTACK = {0: (0, 0), 1: (1, 0), 2: (8, 0), 3: (6, 0), 4: (2, 0), 5: (0, 0)}
# fmt: off
CAPTAIN_ATTACK = {0: (0, 0), 1: (0, -1), 2: (1, -3), 3: (5, -5), 4: (4, -5), 5: (4, -5), 6: (7, -6), 7: (8, -5),
                  8: (8, -6), 9: (11, -2), 10: (13, -2), 11: (12, -3)}
# fmt: on
# (kind, castle weapon or None, attack sprite shown, hat, its base x and y,
# the table). The castle monster's table follows its weapon (any other
# swings the sword); the dd, dr, de and desperado tables follow the attack
# sprite shown, the others the frame alone.
ATTACK_TABLES = [
    ("spr_vcg", "classicsword", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_SWORD),
    ("spr_vcg", "a_classicsword", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_SWORD),
    ("spr_vcg", "axe", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_SWORD),
    ("spr_vcg", "recurvebow", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_BOW),
    ("spr_vcg", "rapier", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_RAPIER),
    ("spr_vcg", "cannon", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_CANNON),
    ("spr_vcg", "guardsreach", "spr_vcg_attack", "spr_soldiercap", 1, 0, CASTLE_GUARDSREACH),
    ("spr_dd", None, "spr_dr_attack", "spr_strawhat", 0, -1, DR_ATTACK),
    ("spr_de", None, "spr_de_attack", "spr_dragonhelm", 0, 0, DE_ATTACK),
    ("spr_dd", None, "spr_dd_attack", "spr_strawhat", 0, -1, DD_ATTACK),
    ("spr_desperado", None, "spr_desperado_attack", "spr_dshade", 0, -2, DESPERADO_ATTACK),
    ("spr_mg", None, "spr_mg_attack", "spr_mightykeeperhelmet", 0, -3, KEEPER_ATTACK),
    ("spr_mordwick", None, "spr_mordwick_attack", "spr_pellorgm", -1, -3, MORDWICK_ATTACK),
    ("spr_pirate_1", None, "spr_pirate_1_attack", "spr_redpirate", -3, -1, PIRATE_ATTACK),
    ("spr_captain", None, "spr_captain_attack", "spr_captainscover", 1, 0, CAPTAIN_ATTACK),
]

# Standing hat wearers: (kind, facing, hat, hat x and y from the origin).
STANDING_HATS = [
    ("spr_dd", 1, "spr_strawhat", 0, -61),
    ("spr_mg", 1, "spr_mightykeeperhelmet", 0, -59),
    ("spr_mordwick", 1, "spr_pellorgm", -1, -59),
    ("spr_mordwick", -1, "spr_pellorgm", 1, -59),
    ("spr_cs", -1, "spr_sorceresshat", -3, -50),
    ("spr_pirate_1", 1, "spr_redpirate", -3, -61),
    ("spr_scg", 1, "spr_guardsdefense", 0, -59),
]


class Monsters(GameCase):
    """One client in the world; the table sent once, monsters made per case."""

    spawned = 0  # monsters spawned so far, for their ids

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        g.set(CLIENT, "__dit_active", 0)  # every monster stays visible
        g.set("global", "connected", 1)  # the world's messages are taken
        g.set("obj_player", "vspd", 0)  # as the player's step keeps it, for the client's position reports
        cls.before_table = g.call("obj_player", "get_monster_info", "spr_bleep", "speed")
        g.inject(definition(TABLE))
        cls.block = g.call("none", "asset_get_index", "spr_block1")
        cls.made = []

    def tearDown(self):
        for monster in self.made:
            if self.game.call("none", "instance_exists", monster):
                self.game.call(monster, "instance_destroy")
        self.made = []

    # --- helpers ------------------------------------------------------------

    def sprite(self, name):
        return self.game.call("none", "asset_get_index", name)

    def spawn(self, kind, x, y, mid=None, hp=None):
        """A monster the server spawns at (x, y), whole pixels; `hp` as a
        later hit would leave it."""
        g = self.game
        Monsters.spawned += 1
        mid = mid or "m%d" % Monsters.spawned
        g.inject(monster_spawn(kind, mid, x=int(x), y=int(y)))
        monster = int(g.call("none", "get_monster_instance_from_mid", mid))
        if hp is not None:
            g.set(monster, "hp", hp)
        self.made.append(monster)
        return monster

    def ground(self, x, y, width=20, obj="obj_step_on"):
        """A block of `width` x 1 blocks of 32 pixels at (x, y)."""
        block = self.game.instance(obj, x, y)
        self.game.set(block, "sprite_index", self.block)
        self.game.set(block, "image_xscale", width)
        self.made.append(block)
        return block

    def get(self, monster, *names):
        return tuple(self.game.get(monster, n) for n in names)

    def drawn(self, *builtins):
        self.game.trace(*builtins)
        self.game.traced()
        self.game.step()
        return self.game.traced()

    # --- the table ----------------------------------------------------------

    def test_table_lookups(self):
        g = self.game
        self.assertEqual(self.before_table, 0)
        info = lambda kind, field: g.call("none", "get_monster_info", kind, field)  # noqa: E731
        self.assertEqual(info("spr_bleep", "speed"), "3")  # a text, as sent
        self.assertEqual(info("SPR_BLEEP", "speed"), 0)
        self.assertEqual(info("spr_nothing", "hp"), 0)
        self.assertEqual(info("spr_bleep", "colour"), 0)
        # 40 rows, then 30: rows 30 to 39 still answer; a key twice: the later row.
        self.addCleanup(g.inject, definition(TABLE))
        big = [row("spr_k%d" % n, hp=n) for n in range(40)]
        g.inject(definition(big))
        g.inject(definition([row("spr_k%d" % n, hp=100 + n) for n in range(29)] + [row("spr_k0", hp=999)]))
        self.assertEqual([info("spr_k%d" % n, "hp") for n in (0, 5, 29, 30, 39)], ["999", "105", 0, "30", "39"])

    def test_monster_by_mid(self):
        g = self.game
        a = self.spawn("spr_bleep", FIELD_X, FIELD_Y, mid="alpha")
        b = self.spawn("spr_bleep", FIELD_X + 100, FIELD_Y, mid="beta")
        self.assertEqual(g.call("none", "get_monster_instance_from_mid", "beta"), b)
        self.assertEqual(g.call("none", "get_monster_instance_from_mid", "alpha"), a)
        self.assertEqual(g.call("none", "get_monster_instance_from_mid", "gamma"), "--")
        self.assertEqual(self.get(a, "info_speed", "info_aspeed", "info_name", "info_type"), (3, 0.5, "spr_bleep", "0"))

    def test_decoys(self):
        g = self.game
        g.call("none", "spawned_decoy", "spr_bleep", "12", FIELD_X, FIELD_Y)
        decoys = g.get(CLIENT, "decoys")
        decoy = g.call("none", "get_decoy_instance_from_mid", 12)  # the number finds the text
        self.addCleanup(g.call, "none", "ds_map_delete", decoys, decoy)
        self.made.append(decoy)
        self.assertEqual(
            self.get(decoy, "mid", "sprite", "sprite_index", "percent", "movement_speed", "image_speed"),
            ("12", "spr_bleep", self.sprite("spr_bleep"), 100, 3, 1),
        )
        self.assertEqual(g.call("none", "get_decoy_instance_from_mid", "13"), "--")
        monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y, mid="12")
        self.assertEqual(g.call("none", "get_monster_instance_from_mid", 12), "--")
        self.assertEqual(g.call("none", "get_monster_instance_from_mid", "12"), monster)

    # --- life and death -----------------------------------------------------

    def test_death_by_hit_points_takes_32_steps(self):
        g = self.game
        monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y, hp=0)  # as MONSTER_HIT leaves it
        live = g.get(CLIENT, "livemonsters")
        g.step()  # step n
        self.assertEqual(self.get(monster, "remove", "death_effect"), (1, 0))
        g.step()  # n + 1: the death starts (its sprite is chosen again in the same step)
        self.assertEqual((g.get(monster, "death_effect"), g.get(monster, "alarm", 1)), (1, 1))
        g.step()  # n + 2: alarm 1
        self.assertEqual(g.get(monster, "alarm", 0), 30)
        g.step(29)  # n + 31
        self.assertTrue(g.call("none", "instance_exists", monster))
        g.step()  # n + 32
        self.assertFalse(g.call("none", "instance_exists", monster))
        self.assertFalse(g.call("none", "ds_map_exists", live, monster))

    def test_removal_before_the_step_takes_31_steps(self):
        g = self.game
        monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
        g.set(monster, "hp", 0)  # hit points 0 and a removal start one death
        g.set(monster, "remove", 1)  # as MONSTER_REMOVED leaves it
        g.call("none", "ds_map_delete", g.get(CLIENT, "livemonsters"), monster)
        g.step()  # n
        self.assertEqual(self.get(monster, "death_effect"), (1,))
        g.step()  # n + 1: alarm 1
        self.assertEqual(g.get(monster, "alarm", 0), 30)
        g.step(29)
        self.assertTrue(g.call("none", "instance_exists", monster))
        g.step()  # n + 31
        self.assertFalse(g.call("none", "instance_exists", monster))

    def test_spawns_and_deaths_give_everything_back(self):
        g = self.game
        # fmt: off
        held = ["instances:obj_monster", "ds_map", "fixtures", "audio_emitters", "particle_systems", "emitters",
                "particle_types"]
        # fmt: on
        before = {what: g.count(what) for what in held}
        monsters = [self.spawn("spr_bleep", FIELD_X + 10 * n, FIELD_Y) for n in range(100)]
        for monster in monsters[:50]:
            g.set(monster, "hp", 0)
        g.step(40)
        for monster in monsters[50:]:
            g.call(monster, "instance_destroy")  # a mass removal
        self.assertEqual({what: g.count(what) for what in held}, before)

    def server_event(self, key, value):
        self.game.inject(bytes([SERVER_EVENT]) + key.encode() + b"\0" + value.encode() + b"\0")

    def test_mass_removals(self):
        g = self.game
        live = g.get(CLIENT, "livemonsters")
        kinds = ["spr_bleep", "spr_pirate", "spr_pirate_1", "spr_pirate_3", "spr_flowa"]
        monsters = {kind: self.spawn(kind, FIELD_X + 100 * n, FIELD_Y) for n, kind in enumerate(kinds)}
        self.server_event("remove", "spr_flowa")
        self.server_event("remove", "spr_pirate")  # takes every "pirate_" kind along
        left = {kind for kind, m in monsters.items() if g.call("none", "instance_exists", m)}
        self.assertEqual(left, {"spr_bleep"})
        self.assertEqual([g.call("none", "ds_map_exists", live, m) for m in monsters.values()], [1, 0, 0, 0, 0])
        for key, value in (("reset", ""), ("pve", "Off")):
            with self.subTest(key=key):
                kept = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
                g.call("none", "ds_map_add", live, 99999999, 99999999)  # an entry whose instance has gone
                self.server_event(key, value)
                self.assertEqual(g.count("instances:obj_monster"), 0)
                self.assertEqual(g.call("none", "ds_map_size", live), 0)
                self.assertFalse(g.call("none", "instance_exists", kept))

    # --- behaviour ----------------------------------------------------------

    def test_wanderer_chases_again_the_step_after_a_knock(self):
        g = self.game
        monster = self.spawn("spr_wanderer", FIELD_X, FIELD_Y)
        g.set(monster, "target", "no")  # a knock's doing
        g.set(monster, "chasing", 0)
        g.step()
        self.assertEqual(self.get(monster, "chasing", "target"), (1, "fb"))

    def test_hit_clears_on_the_30th_step_and_a_second_hit_restarts_it(self):
        g = self.game
        one = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
        two = self.spawn("spr_bleep", FIELD_X + 200, FIELD_Y)
        for monster in (one, two):
            g.set(monster, "hit", 1)
            g.set(monster, "hittime", 30)
        g.step(10)
        g.set(two, "hittime", 30)  # the second hit
        g.step(19)
        self.assertEqual((g.get(one, "hit"), g.get(two, "hit")), (1, 1))
        g.step()  # the 30th
        self.assertEqual((g.get(one, "hit"), g.get(two, "hit")), (0, 1))
        g.step(9)
        self.assertEqual(g.get(two, "hit"), 1)
        g.step()  # the 40th
        self.assertEqual(g.get(two, "hit"), 0)

    def test_knocked_forest_bird_still_flies(self):
        g = self.game
        bird = self.spawn("spr_forestbird_1", FIELD_X, FIELD_Y)
        g.set(bird, "sd", -1)
        g.set(bird, "knock", 1)
        g.step()
        self.assertEqual(g.get(bird, "hspd"), -2)

    def test_pirate_ghost_fades_with_distance(self):
        g = self.game
        player = g.call("none", "asset_get_index", "obj_player")
        for gap, alpha in ((50, 0.51), (100, 0)):
            with self.subTest(gap=gap):
                ghost = self.spawn("spr_pirateghost", g.get("obj_player", "x") - 300, g.get("obj_player", "y"))
                # Level with the player (the bottoms of the boxes on one row),
                # then `gap` pixels between the boxes.
                g.set(ghost, "y", g.get(ghost, "y") + g.get("obj_player", "bbox_bottom") - g.get(ghost, "bbox_bottom"))
                g.set(ghost, "x", g.get(ghost, "x") + g.call(ghost, "distance_to_object", player) - gap)
                g.step()
                self.assertAlmostEqual(g.call(ghost, "distance_to_object", player), gap)
                self.assertAlmostEqual(g.get(ghost, "image_alpha"), alpha)
                g.call(ghost, "instance_destroy")

    def test_flower_plain_enraging_enraged(self):
        g = self.game
        flower = self.on_ground("spr_flowa", FIELD_X, FIELD_Y)
        self.assertEqual(g.get(flower, "sprite_index"), self.sprite("spr_flowa"))
        g.set(flower, "enraging", 1)  # the server's enrage action
        g.set(flower, "sprite_index", self.sprite("spr_flowa_enrage"))
        g.set(flower, "image_index", 0)
        g.step()
        self.assertEqual(g.get(flower, "sprite_index"), self.sprite("spr_flowa_enrage"))
        g.step_until(lambda: g.get(flower, "enraged") == 1, limit=20)  # the animation's end
        g.step()
        self.assertEqual(self.get(flower, "enraging", "sprite_index"), (0, self.sprite("spr_flowa_enrage_idle")))

    # --- movement -----------------------------------------------------------

    def test_walking_moves_by_the_stepping_loop(self):
        g = self.game
        for speed, moved in ((3, 6), (1, 1), (0.4, 0.4)):
            with self.subTest(speed=speed):
                monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
                g.set(monster, "info_speed", speed)
                g.set(monster, "target", "p1")  # chasing: hspd = sd * info_speed
                g.step()
                self.assertAlmostEqual(g.get(monster, "x") - FIELD_X, moved, places=3)  # x is single precision

    def test_vertical_passes(self):
        g = self.game
        for vspd, moved in ((0.9, 0), (3.9, 3)):
            with self.subTest(vspd=vspd):
                monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
                g.set(monster, "vspd", vspd)
                g.step()
                self.assertEqual(g.get(monster, "y") - FIELD_Y, moved)

    def test_knockback_into_a_wall_stops_until_landing(self):
        g = self.game
        monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
        wall = g.instance("obj_wall", FIELD_X + 28, FIELD_Y - 32)  # 8 pixels ahead of the body
        g.set(wall, "sprite_index", self.block)
        self.made.append(wall)
        g.set(monster, "knock", 1)
        g.set(monster, "kspd", 12)
        g.step()
        self.assertEqual(self.get(monster, "kspd", "knock"), (0, 1))
        self.ground(FIELD_X - 100, FIELD_Y + 32)
        g.step_until(lambda: g.get(monster, "knock") == 0, limit=60)
        self.assertEqual(self.get(monster, "kspd", "hspd", "chasing", "target"), (0, 0, 0, "no"))

    def test_far_monster_stands_still_after_its_first_landing(self):
        g = self.game
        monster = self.spawn("spr_bleep", FIELD_X + 60000, FIELD_Y)
        g.set(monster, "first_touch", 1)
        g.set(monster, "target", "p1")
        g.set(monster, "vspd", 5)
        g.set("obj_player", "status", 94)
        g.step()
        self.assertEqual(self.get(monster, "x", "y", "vspd"), (FIELD_X + 60000, FIELD_Y, 5))

    def test_soccer_ball_rebounds(self):
        g = self.game
        ball = self.spawn("spr_soccerball", FIELD_X, FIELD_Y)
        self.ground(FIELD_X - 100, FIELD_Y)  # just under the ball's feet
        g.set(ball, "vspd", 6)
        g.step()
        # Lands in the first pass, rises in the five others; its own gravity
        # is all felt away (atkspeed 100).
        self.assertEqual(self.get(ball, "vspd", "y"), (-3, FIELD_Y - 5))

    def test_absurd_server_speeds_end_the_frame(self):
        g = self.game
        knocked = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
        g.set(knocked, "knock", 1)
        g.set(knocked, "kspd", 1e9)
        falling = self.spawn("spr_bleep", FIELD_X + 300, FIELD_Y)
        g.set(falling, "vspd", 1e9)
        g.step()
        self.assertLess(g.get(knocked, "x") - FIELD_X, 1000 * 1e9)
        self.assertLessEqual(g.get(falling, "y") - FIELD_Y, 1000)

    def test_speeds_that_are_no_number_move_nothing(self):
        """The server's MONSTER_ACTION "i" sets both speeds and "k" knocks by
        two numbers; a text that gives no finite number is refused with the
        whole message, so the monster keeps its speeds and still falls once
        it walks off its ground (a speed of no number would never make a
        number again)."""
        g = self.game
        monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y, mid="nanny")
        self.ground(FIELD_X - 200, FIELD_Y)
        g.step_until(lambda: g.get(monster, "inair") == 0, limit=30)
        x, y = self.get(monster, "x", "y")
        for kind, data in (("i", "nan:nan"), ("i", "inf:-inf"), ("k", "nan:inf")):
            speeds = self.get(monster, "hspd", "vspd", "kspd")
            refused = g.debug_lines("(MONSTER_ACTION) dropped: its push's")
            g.inject(action("nanny", kind, data))
            self.assertEqual(g.debug_lines("(MONSTER_ACTION) dropped: its push's"), refused + 1, (kind, data))
            self.assertEqual(self.get(monster, "hspd", "vspd", "kspd"), speeds, (kind, data))
            self.assertFalse(math.isnan(g.get(monster, "kspd")), (kind, data))
        g.step(3)
        self.assertEqual(self.get(monster, "x", "y"), (x, y))
        self.assertNotIn("ERROR", g.log())

    # --- drawing ------------------------------------------------------------

    def on_ground(self, kind, x, y):
        """A monster that has fallen onto a block and stands."""
        monster = self.spawn(kind, x, y)
        self.ground(x - 200, y)
        g = self.game
        g.step_until(lambda: g.get(monster, "first_touch") == 1 and g.get(monster, "inair") == 0, limit=30)
        return monster

    def test_castle_hat_while_walking(self):
        g = self.game
        guard = self.on_ground("spr_vcg", FIELD_X, FIELD_Y)
        g.set(guard, "target", "p1")
        g.step()
        g.set(guard, "image_index", 4.5)
        calls = self.drawn("draw_sprite_ext")
        x, y = g.get(guard, "x"), g.get(guard, "y")
        hats = [c for c in calls if c[1] == self.sprite("spr_soldiercap")]
        self.assertEqual(len(hats), 1)
        self.assertEqual(hats[0][3:6], [x + 3, y - 61, 1])

    def test_castle_hat_through_the_attacks(self):
        g = self.game
        guard = self.on_ground("spr_vcg", FIELD_X, FIELD_Y)
        g.set(guard, "target", "p1")
        g.set(guard, "attacking", 1)
        g.set(guard, "sprite_index", self.sprite("spr_vcg_attack"))
        for weapon, frame, facing, dx, dy, xscale in CASTLE_ATTACKS:
            with self.subTest(weapon=weapon, frame=frame, facing=facing):
                g.set(guard, "cga", weapon)
                g.set(guard, "sd", facing)
                g.set(guard, "image_index", frame)
                calls = self.drawn("draw_sprite_ext")
                x, y = g.get(guard, "x"), g.get(guard, "y")
                hats = [c[3:6] for c in calls if len(c) > 5 and c[1] == self.sprite("spr_soldiercap")]
                self.assertEqual(hats, [[x + dx, y + dy, xscale]])

    def test_castle_name_wins_over_the_sprite(self):
        g = self.game
        hand = self.on_ground("spr_dr", FIELD_X, FIELD_Y)
        calls = self.drawn("draw_sprite_ext")
        x, y = g.get(hand, "x"), g.get(hand, "y")
        self.assertIn([self.sprite("spr_royalguard"), 0, x, y - 66], [c[1:5] for c in calls])

    def test_removed_draws_nothing_and_hit_draws_half(self):
        g = self.game
        monster = self.on_ground("spr_vcg", FIELD_X, FIELD_Y)
        g.set(monster, "hit", 1)
        g.set(monster, "hittime", 30)
        calls = self.drawn("draw_sprite_ext", "draw_self")
        self.assertEqual(g.get(monster, "image_alpha"), 0.5)
        hat = [c for c in calls if c[0] == "draw_sprite_ext" and c[1] == self.sprite("spr_soldiercap")]
        self.assertEqual(hat[0][-1], 1)
        g.set(monster, "remove", 1)
        g.set(monster, "death_effect", 1)
        mine = [c for c in self.drawn("draw_sprite_ext") if len(c) > 3 and c[3] == g.get(monster, "hatx")]
        self.assertEqual(mine, [])

    def test_standing_hats(self):
        g = self.game
        wearers = []
        for n, (kind, facing, hat, dx, dy) in enumerate(STANDING_HATS):
            monster = self.spawn(kind, FIELD_X + 100 * n, FIELD_Y)
            g.set(monster, "sd", facing)
            wearers.append(monster)
        cannon = self.spawn("spr_shipcannon", FIELD_X - 200, FIELD_Y)
        self.ground(FIELD_X - 300, FIELD_Y, width=40)
        g.step_until(lambda: all(g.get(m, "inair") == 0 for m in wearers), limit=30)
        calls = self.drawn("draw_sprite_ext", "draw_text")
        for monster, (kind, facing, hat, dx, dy) in zip(wearers, STANDING_HATS):
            with self.subTest(kind=kind, facing=facing):
                x, y = g.get(monster, "x"), g.get(monster, "y")
                self.assertIn(
                    [self.sprite(hat), 0, x + dx, y + dy, facing, 1, 0, 0xFFFFFF, 1],
                    [c[1:] for c in calls if c[0] == "draw_sprite_ext"],
                )
        self.assertEqual(g.get(cannon, "image_xscale"), -1)
        # Mordwick's name tag: the last of the nine outline draws is the text.
        tags = [c for c in calls if c[0] == "draw_text" and c[3] == "Mordwick"]
        self.assertEqual(len(tags), 18)
        # Hidden, nothing of it shows, its tag neither.
        g.set(wearers[2], "hidden", 1)
        calls = self.drawn("draw_sprite_ext", "draw_text")
        self.assertEqual(len([c for c in calls if c[0] == "draw_text" and c[3] == "Mordwick"]), 9)

    def drawn_alone(self, monster):
        """The draw event of `monster` alone, run on its state as it stands."""
        g = self.game
        g.trace("draw_sprite_ext")
        g.traced()
        g.call(monster, "event_perform", 8, 0)
        return g.traced()

    def test_hat_poses_of_the_other_wearers(self):
        g = self.game
        for kind, pose, frame, facing, shown, hat, dx, dy in HAT_POSES:
            with self.subTest(kind=kind, pose=pose, frame=frame, facing=facing, shown=shown):
                monster = self.spawn(kind, FIELD_X, FIELD_Y, hp=10)
                # The sprite first: a new sprite takes a frame past its own back to 0.
                state = {} if shown is None else {"sprite_index": self.sprite(shown)}
                state.update(
                    inair=1 if pose == "air" else 0,
                    attacking=1 if pose == "attack" else 0,
                    hspd=0.5 * facing if pose == "walk" else 0,
                    sd=facing,
                    image_index=frame + 0.5,
                )
                for name, value in state.items():
                    g.set(monster, name, value)
                calls = self.drawn_alone(monster)
                x, y = g.get(monster, "x"), g.get(monster, "y")
                hats = [c[2:6] for c in calls if len(c) > 5 and c[1] == self.sprite(hat)]
                self.assertEqual(hats, [[frame, x + dx, y + dy, facing]])
                g.call(monster, "instance_destroy")

    def test_every_attack_table_frame_by_frame(self):
        """Each frame of each table, and the first frame past its end, facing
        right on even frames and left on odd ones: the hat at x + facing *
        (base x + pose x), y - base y - pose y - 62, x scale facing * turn."""
        g = self.game
        for kind, weapon, shown, hat, base_x, base_y, table in ATTACK_TABLES:
            monster = self.spawn(kind, FIELD_X, FIELD_Y, hp=10)
            # The sprite first: a new sprite takes a frame past its own back to 0.
            state = {"sprite_index": self.sprite(shown), "inair": 0, "attacking": 1, "hspd": 0, "hidden": 0}
            if weapon is not None:
                state["cga"] = weapon
            for name, value in state.items():
                g.set(monster, name, value)
            x, y = g.get(monster, "x"), g.get(monster, "y")
            hat_sprite = self.sprite(hat)
            for frame in range(max(table) + 2):
                facing = 1 if frame % 2 == 0 else -1
                dx, dy, turn = (table[frame] + (1,))[:3] if frame in table else (0, 0, 1)
                with self.subTest(kind=kind, weapon=weapon, shown=shown, frame=frame):
                    g.set(monster, "sd", facing)
                    g.set(monster, "image_index", frame + 0.5)
                    hats = [c[2:6] for c in self.drawn_alone(monster) if len(c) > 5 and c[1] == hat_sprite]
                    self.assertEqual(hats, [[frame, x + facing * (base_x + dx), y - base_y - dy - 62, facing * turn]])
            g.call(monster, "instance_destroy")

    def test_a_pirate_kind_outside_the_six_starts_with_no_hat_and_keeps_the_one_it_has(self):
        g = self.game
        monster = self.spawn("spr_pirate_x", FIELD_X, FIELD_Y, hp=10)
        g.set(monster, "inair", 1)
        g.set(monster, "sd", 1)
        # Its first draw: it has worn no hat, so none shows (and the game goes on).
        self.assertEqual(self.drawn_alone(monster), [])
        g.set(monster, "hat", self.sprite("spr_bluepirate"))
        x, y = g.get(monster, "x"), g.get(monster, "y")
        hats = [[c[1], c[3], c[4]] for c in self.drawn_alone(monster)]
        self.assertEqual(hats, [[self.sprite("spr_bluepirate"), x - 3, y - 61]])

    def test_the_boss_battle_s_shield_poses_the_captain(self):
        g = self.game
        captain = self.on_ground("spr_captain", FIELD_X, FIELD_Y)
        boss = g.instance("obj_bb", FIELD_X - 3000, FIELD_Y)
        self.made.append(boss)
        g.set(captain, "target", "p1")  # walking, until the shield stops it
        for shield, shown in ((1, "spr_bb_shield"), (2, "spr_bb_opposite"), (0, "spr_captain_walk")):
            with self.subTest(shield=shield):
                g.set(boss, "p3_shield", shield)
                g.step()
                self.assertEqual(g.get(captain, "sprite_index"), self.sprite(shown))
                self.assertEqual(g.get(captain, "hspd") == 0, shield > 0)

    def test_the_attacking_captain_holds_its_weapon_at_a_tenth(self):
        g = self.game
        captain = self.spawn("spr_captain", FIELD_X, FIELD_Y, hp=10)
        noark = self.sprite("spr_noark_10x")
        # (frame, facing, where the shown surface's corner goes from the origin, its turn).
        for frame, facing, dx, dy, angle in ((5, 1, 34, -65, -50), (5, -1, -34, -65, 50), (7, -1, 27, -15, 235)):
            with self.subTest(frame=frame, facing=facing):
                for name, value in (("inair", 0), ("attacking", 1), ("sd", facing), ("image_index", frame + 0.5)):
                    g.set(captain, name, value)
                g.trace("surface_create", "draw_sprite_ext", "draw_surface_ext", "surface_free")
                g.traced()
                g.call(captain, "event_perform", 8, 0)
                calls = g.traced()
                made = [c for c in calls if c[0] == "surface_create"]
                self.assertEqual([c[1:] for c in made], [[400, 400]])
                drawn = [c[1:] for c in calls if c[0] == "draw_sprite_ext" and c[1] == noark]
                self.assertEqual(drawn, [[noark, 0, 200, 200, 1, 1, 0, 16777215, 1]])
                x, y = g.get(captain, "x"), g.get(captain, "y")
                shown = [c[2:] for c in calls if c[0] == "draw_surface_ext"]
                self.assertEqual(shown, [[x + dx, y + dy, 0.1 * facing, 0.1, angle, 16777215, 1]])
                self.assertEqual(len([c for c in calls if c[0] == "surface_free"]), 1)

    def test_rolling_bodies_turn_with_their_speed(self):
        g = self.game
        ball = self.spawn("spr_soccerball", FIELD_X, FIELD_Y)
        # (facing, speed, angle before, after): against the facing, kept
        # within a turn with the sign it has.
        for facing, speed, before, after in (
            (1, 2, 10, 4),
            (1, 2, 2, -4),
            (-1, 1, 359, 2),
            (-1, -2, 0, -6),
            (0, 5, 400, 40),
        ):
            with self.subTest(facing=facing, speed=speed, before=before):
                for name, value in (("sd", facing), ("hspd", speed), ("ia", before), ("y", FIELD_Y), ("vspd", 0)):
                    g.set(ball, name, value)
                g.step()
                self.assertEqual(g.get(ball, "ia"), after)

    def test_ghost_sizes_and_the_guard_ghost_s_fade(self):
        g = self.game
        for kind, facing, scales in (
            ("spr_skiddishpumpkin", -1, (0.5, 0.5)),
            ("spr_spiritminion", -1, (-0.5, 0.5)),
            ("spr_elderspirit", 1, (1.5, 1.5)),
            ("spr_elderspirit", -1, (-1.5, 1.5)),
        ):
            with self.subTest(kind=kind, facing=facing):
                ghost = self.spawn(kind, FIELD_X, FIELD_Y, hp=10)
                g.set(ghost, "sd", facing)
                g.step()
                self.assertEqual(self.get(ghost, "image_xscale", "image_yscale"), scales)
                g.call(ghost, "instance_destroy")
        player = g.call("none", "asset_get_index", "obj_player")
        # Whole up to 100 pixels, then fading to nothing at 300; a hit does not halve it.
        for gap, alpha in ((50, 1), (100, 1), (200, 0.5), (299, 0.005), (300, 0)):
            with self.subTest(gap=gap):
                ghost = self.spawn("spr_fguardghost", g.get("obj_player", "x") - 600, g.get("obj_player", "y"), hp=10)
                # Level with the player (the bottoms of the boxes on one row).
                g.set(ghost, "y", g.get(ghost, "y") + g.get("obj_player", "bbox_bottom") - g.get(ghost, "bbox_bottom"))
                g.set(ghost, "hit", 1)
                g.set(ghost, "hittime", 30)
                g.set(ghost, "x", g.get(ghost, "x") + g.call(ghost, "distance_to_object", player) - gap)
                g.step()
                self.assertAlmostEqual(g.call(ghost, "distance_to_object", player), gap)
                self.assertAlmostEqual(g.get(ghost, "image_alpha"), alpha)
                g.call(ghost, "instance_destroy")

    def test_the_beach_ball_floats_and_the_boss_s_ball_falls_through_everything(self):
        g = self.game
        gravity = g.call("none", "game_setting", "gravity")
        ball = self.spawn("spr_beachball", FIELD_X, FIELD_Y)
        g.set(ball, "vspd", 0)
        g.step()
        # Half its gravity felt (atkspeed 50), less its lift: the soccer ball adds it.
        self.assertAlmostEqual(g.get(ball, "vspd"), gravity * 0.5 - 0.25)
        self.assertEqual(g.get(ball, "y"), FIELD_Y)
        pull = gravity - gravity * gravity / 100
        for before, after in ((25.9, 25.9 + pull), (26, 26)):
            with self.subTest(vspd=before):
                falling = self.spawn("spr_bbp3e", FIELD_X + 300, FIELD_Y, hp=10)
                self.ground(FIELD_X + 200, FIELD_Y - 20, width=8)
                g.set(falling, "vspd", before)
                g.step()
                self.assertAlmostEqual(g.get(falling, "vspd"), after)
                self.assertEqual(g.get(falling, "y"), FIELD_Y + int(after))  # a whole pixel a pass, no block in the way
                g.call(falling, "instance_destroy")

    def test_interactive_body_turns_under_its_shadow(self):
        g = self.game
        ball = self.spawn("spr_soccerball", FIELD_X, FIELD_Y)
        g.set(ball, "ia", 45)
        calls = [c for c in self.drawn("draw_sprite_ext") if c[0] == "draw_sprite_ext"]
        x, y = g.get(ball, "x"), g.get(ball, "y")
        body = [c for c in calls if c[1] == self.sprite("spr_soccerball")]
        shadow = [c for c in calls if c[1] == self.sprite("spr_soccerball_shadow")]
        self.assertEqual(body[0][7], g.get(ball, "ia"))
        self.assertEqual(shadow[0][2:], [0, x, y, 1, 1, 0, 0xFFFFFF, 0.25])

    def test_attacking_captain_holds_its_weapon(self):
        g = self.game
        captain = self.on_ground("spr_captain", FIELD_X, FIELD_Y)
        g.set(captain, "target", "p1")
        g.set(captain, "attacking", 1)
        g.set(captain, "shot", 1)
        g.set(captain, "sd", -1)
        g.set(captain, "sprite_index", self.sprite("spr_captain_attack"))  # the server's attack
        g.set(captain, "image_speed", 0)
        g.set(captain, "image_index", 7)
        g.step()
        g.set(captain, "image_index", 7)
        calls = self.drawn("draw_surface_ext")
        x, y = g.get(captain, "x"), g.get(captain, "y")
        weapon = [c for c in calls if c[0] == "draw_surface_ext"]
        self.assertEqual(weapon[0][2:8], [x + 27, y - 15, -0.1, 0.1, 235, 0xFFFFFF])
        surfaces = g.count("surfaces")
        g.step(1000)
        self.assertEqual(g.count("surfaces"), surfaces)

    # --- shots --------------------------------------------------------------

    def shot(self, shooter, kind_of_attack, sprite, frame, **state):
        """The projectile that `shooter` fires in one step of its attack at
        `frame`; the attack as the server's attack code leaves it."""
        g = self.game
        g.set(shooter, "target", "p1")
        g.set(shooter, "attacking", 1)
        g.set(shooter, "shot", 0)
        g.set(shooter, "cga", kind_of_attack)
        for name, value in state.items():
            g.set(shooter, name, value)
        g.set(shooter, "sprite_index", self.sprite(sprite))
        g.set(shooter, "image_speed", 0)
        g.set(shooter, "image_index", frame)
        before = g.count("instances:obj_projectile")
        g.step()
        self.assertEqual(g.count("instances:obj_projectile"), before + 1)
        self.assertEqual(g.get(shooter, "shot"), 1)
        projectile = g.call("none", "instance_find", g.call("none", "asset_get_index", "obj_projectile"), before)
        self.addCleanup(g.call, projectile, "instance_destroy")
        return projectile

    def test_castle_bow_and_captain_fire_once_at_their_frames(self):
        g = self.game
        guard = self.on_ground("spr_vcg", FIELD_X, FIELD_Y)
        arrow = self.shot(guard, "recurvebow", "spr_vcg_attack", 4, atkdir="1")
        x, y = g.get(guard, "x"), g.get(guard, "y")
        # The arrow has flown its first end step: where it was made is its
        # first sample (px, py), and gravity has taken one step off its rise.
        gravity = g.call("none", "game_setting", "gravity")
        self.assertEqual(
            [
                g.get(arrow, v)
                for v in ("px", "py", "type", "direction", "hspd", "image_angle", "owner", "sprite_index")
            ],
            [x + 14, y - 52, "arrow", 0, 12, 40, "spr_vcg", self.sprite("spr_arrow1")],
        )
        self.assertAlmostEqual(g.get(arrow, "vspd"), -10 + gravity)
        before = g.count("instances:obj_projectile")
        g.step()  # still at frame 4: no second shot
        self.assertEqual(g.count("instances:obj_projectile"), before)
        captain = self.on_ground("spr_captain", FIELD_X + 400, FIELD_Y)
        noark = self.shot(captain, "a_noark", "spr_captain_attack", 10, sd=-1)
        x, y = g.get(captain, "x"), g.get(captain, "y")
        self.assertEqual(
            [g.get(noark, v) for v in ("px", "py", "type", "image_angle", "image_xscale", "hspd", "sd", "owner")],
            [x - 35, y - 45, "noark", 30, -1, -15, -1, "spr_captain"],
        )

    def test_ship_cannon_fires_at_frame_2_and_flat_out_at_sea(self):
        g = self.game
        for x, y, kind in (
            (FIELD_X, FIELD_Y, "shipcannon"),
            (80000, 9801, "shipcannon"),
            (80001, 9801, "shipcannonFlat"),
        ):
            with self.subTest(x=x, y=y):
                cannon = self.spawn("spr_shipcannon", x, y)
                for name, value in (("attacking", 1), ("shot", 0), ("image_index", 2)):
                    g.set(cannon, name, value)
                before = g.count("instances:obj_projectile")
                g.call(cannon, "event_perform", 3, 0)  # its step alone
                self.assertEqual(g.count("instances:obj_projectile"), before + 1)
                ball = g.call("none", "instance_find", g.call("none", "asset_get_index", "obj_projectile"), before)
                self.addCleanup(g.call, ball, "instance_destroy")
                self.assertEqual(
                    [g.get(ball, v) for v in ("x", "y", "type", "hspd", "owner")], [x - 35, y - 23, kind, -30, cannon]
                )
                self.assertEqual(g.get(cannon, "shot"), 1)

    def test_levitation_tidal_wave_and_elder_spirit(self):
        g = self.game
        lifted = self.spawn("spr_bleep", FIELD_X, FIELD_Y)
        g.set(lifted, "gg_stage", 1)
        g.set(lifted, "gg_timer", 17)
        wave = self.spawn("spr_tidalwave", FIELD_X + 500, FIELD_Y)
        spirit = self.spawn("spr_elderspirit", FIELD_X + 1000, FIELD_Y)
        g.step()
        gravity = 0.6  # the local session's
        self.assertAlmostEqual(g.get(lifted, "gg_timer"), 16)
        self.assertAlmostEqual(g.get(lifted, "vspd"), 0.8 - (gravity - gravity * gravity / 100), places=5)
        self.assertEqual((g.get(wave, "hspd"), g.get(wave, "x")), (-2, FIELD_X + 500 - 3))
        g.set(spirit, "sprite_index", self.sprite("spr_elderspirit_jump"))
        g.set(spirit, "hspd", 0)
        g.call(spirit, "event_perform", 3, 2)  # its end step alone
        self.assertEqual(g.get(spirit, "sprite_index"), self.sprite("spr_elderspirit"))

    # --- animation end ------------------------------------------------------

    def animation_end(self, monster):
        self.game.call(monster, "event_perform", 7, 7)  # ev_other, ev_animation_end

    def test_attack_end_walks_on_after_a_target(self):
        g = self.game
        monster = self.spawn("spr_bleep", FIELD_X, FIELD_Y)  # database speed 3
        for target, hspd in (("p1", -3), ("no", 1.5)):
            with self.subTest(target=target):
                g.set(monster, "target", target)
                g.set(monster, "sd", -1)
                g.set(monster, "hspd", 1.5)
                g.set(monster, "attacking", 1)
                self.animation_end(monster)
                self.assertEqual(self.get(monster, "attacking", "hspd", "image_speed"), (0, hspd, 3))

    def test_enrage_completes_only_from_a_whole_flag(self):
        g = self.game
        monster = self.spawn("spr_flowa", FIELD_X, FIELD_Y)
        for enraging, enraged, after in ((0.5, 0, (0.5, 0)), (1, 1, (1, 1)), (1, 0, (0, 1))):
            with self.subTest(enraging=enraging, enraged=enraged):
                g.set(monster, "enraging", enraging)
                g.set(monster, "enraged", enraged)
                self.animation_end(monster)
                self.assertEqual(self.get(monster, "enraging", "enraged"), after)

    def test_ship_cannon_resets_and_half_enraging_does_not_complete(self):
        g = self.game
        cannon = self.spawn("spr_shipcannon", FIELD_X, FIELD_Y)
        g.set(cannon, "attacking", 1)
        g.set(cannon, "shot", 1)
        attack = self.sprite("spr_shipcannon_attack")
        g.set(cannon, "sprite_index", attack)
        g.set(cannon, "image_speed", 1)
        g.set(cannon, "image_index", g.call("none", "sprite_get_number", attack) - 1)  # its last frame
        g.set(cannon, "enraging", 0.5)
        g.step()
        self.assertEqual(
            self.get(cannon, "attacking", "image_speed", "image_index", "sprite_index", "enraged"),
            (0, 0, 0, self.sprite("spr_shipcannon"), 0),
        )


if __name__ == "__main__":
    unittest.main()
