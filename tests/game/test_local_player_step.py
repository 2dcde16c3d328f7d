"""The local player's frame in the whole client, logged in to the world: the
keys that walk, crouch, jump, dash and mount, and their reports to the
server (decoded with struct); the move against terrain, walls and the
dash's length; gravity and balloons; the combo attacks with their energy
and the DO_ATTACK message; the points that offer a CTRL action; the zones;
the dash cooldown; deaths; and the end of an attack's animation.

Most cases stand the character in open sky far from the map's terrain (the
spot is checked first), with the blocks they need placed around it."""
import struct
import unittest

from fixtures import GameCase, Placing, clear_sent, definition, row

PLAYER = "obj_player"
SEND_KEY, SEND_DEATH, DO_ATTACK, SAVE_SPAWN, SAVE_STATE, NONEVENT_KNOCK = 6, 39, 18, 31, 44, 189
SEND_ACTION, SEND_PVPHEAL = 67, 141
POSSESSED = 94
MERCHANT_AT = 144
GP_PADU = 32781
MARK = 67  # SEND_ACTION, sent by the test after each case as an end mark
LEFT, RIGHT, DOWN, SHIFT, CTRL = 37, 39, 40, 16, 17
SKY = (5000, 2000)  # open sky in the grassland


def key_reports(messages):
    """(key, state, x, y, extra, facing) of each SEND_KEY."""
    reports = []
    for m in messages:
        if m and m[0] == SEND_KEY:
            key, state, x, y, extra = struct.unpack_from("<HBIHB", m, 1)
            facing = m[11:-1].decode()
            reports.append((key, state, x, y, extra, facing))
    return reports


def merged(a, b, amount):
    """The runner's colour blend of a and b by `amount`, a single-precision
    fraction, each channel rounded to the nearest (ties to even)."""
    f32 = lambda v: struct.unpack("<f", struct.pack("<f", v))[0]
    a, b, amount = int(a), int(b), f32(amount)
    keep = f32(1.0 - amount)
    out = 0
    for shift in (0, 8, 16):
        value = ((a >> shift) & 255) * keep + ((b >> shift) & 255) * amount
        out |= (round(value) & 255) << shift
    return out


def texts(payload, start):
    """The NUL-terminated texts of a payload from `start`, and where each ends."""
    out = []
    while start < len(payload):
        end = payload.index(b"\x00", start)
        out.append(payload[start:end].decode())
        start = end + 1
    return out


class PlayerStep(Placing, GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.block = cls.index_of("spr_block1")
        # Nothing of the map within 400 pixels of the spot.
        # fmt: off
        found = g.call(PLAYER, "collision_rectangle", SKY[0] - 400, SKY[1] - 400, SKY[0] + 400, SKY[1] + 400,
                       cls.index_of("obj_step_on"), False, True)
        # fmt: on
        assert found == -4, "the open-sky spot meets the map"
        # What the item, emote and potion owners set up: the item table, the
        # emote menu closed and the potion dial's slot (which the state save
        # reads). The combo bar's five slots are the client's own.
        g.call("obj_client", "save_items_to_array_json_hardcoded")
        g.set("obj_emotes", "visible", 0)
        g.set("obj_potions", "active_slot", 0)
        cls.bar = g.get("obj_combo", "carray")
        for slot in cls.bar[1:]:
            g.set(str(slot), "sprite", "spr_punch")
            g.set(str(slot), "cooldown", 0)
        # The stats the server's messages give.
        g.set(PLAYER, "realnrgmax", 1000)
        g.set(PLAYER, "realhpmax", 100)
        g.set(PLAYER, "hp", 100)
        g.set(PLAYER, "hpmax", 100)

    @classmethod
    def index_of(cls, name):
        return int(cls.game.call("none", "asset_get_index", name))

    def setUp(self):
        super().setUp()
        self.placed = self.made
        self.stand_in_sky()

    def tearDown(self):
        super().tearDown()
        self.game.step()

    # --- helpers ----------------------------------------------------------
    def destroy(self, one):
        self.game.call(str(one), "instance_destroy")

    def stand_in_sky(self, x=SKY[0], y=SKY[1]):
        g = self.game
        for name, value in {
            "x": x,
            "y": y,
            "vspd": 0,
            "hspd": 0,
            "knock": 0,
            "kxamt": 0,
            "darting": 0,
            "dart_cd": 0,
            "movement_pressed": 0,
            "attacking": 0,
            "mounted": 0,
            "sitting": 0,
            "crouching": 0,
            "emoting": 0,
            "possessed": 0,
            "realbspeed": 0,
            "pot_speed": 0,
            "direction": 0,
            "inroom": "rm_world",
            "gg_stage": 0,
            "dot_mnv": 0,
            "canattack": 1,
            "shot": 0,
            "mount": "no_skin",
            "mount_timer": 0,
            "size": 0,
            "ready": 1,
        }.items():
            g.set(PLAYER, name, value)
        g.set("global", "grey", 0)

    def place(self, object_name, x, y, sprite=None, **variables):
        return self.make(object_name, x, y, **({} if sprite is None else {"sprite_index": sprite}), **variables)

    def get(self, name):
        return self.game.get(PLAYER, name)

    def set(self, name, value):
        self.game.set(PLAYER, name, value)

    # --- the body ---------------------------------------------------------
    def test_the_body_scale_follows_the_size_class_and_the_facing(self):
        g = self.game
        # (size, facing, x scale, y scale, body scale); another class keeps the last.
        # fmt: off
        cases = [(0, 1, 1, 1, 1), (1, -1, -0.65, 0.65, 0.65), (2, 1, 1.5, 1.5, 1.5), (1.9, 1, 0.65, 0.65, 0.65),
                 (3, -1, 0.65, 0.65, 0.65), (0, -1, -1, 1, 1)]
        # fmt: on
        for size, facing, xscale, yscale, scale in cases:
            with self.subTest(size=size, facing=facing):
                self.set("size", size)
                self.set("sd", facing)
                self.set("direction", 0 if facing == 1 else 180)
                g.step()
                got = [self.get(v) for v in ("image_xscale", "image_yscale", "m_scale")]
                for value, wanted in zip(got, (xscale, yscale, scale)):
                    self.assertAlmostEqual(value, wanted, places=6)
        self.set("size", 0)
        self.set("sd", 1)

    def test_a_dash_leaves_one_streak_particle_a_frame_behind_the_body(self):
        g = self.game
        part, system = self.get("zoomin_trail_part"), self.get("zoomin_trail_sys")
        g.set("global", "particles", 1)
        g.trace("part_type_direction", "part_emitter_region", "part_emitter_burst")
        for facing, away in ((1, 180), (-1, 0)):
            with self.subTest(facing=facing):
                self.stand_in_sky()
                self.set("sd", facing)
                self.set("direction", 0 if facing == 1 else 180)
                self.set("darting", 1)
                self.set("dart_init", 1)
                g.traced()
                g.step()
                calls = g.traced()
                self.assertEqual(self.get("dart_init"), 0)
                self.assertIn(["part_type_direction", part, away, away, 0, 0], calls)
                regions = [c for c in calls if c[0] == "part_emitter_region" and c[1] == system]
                self.assertEqual(len(regions), 1)
                left, right, top, bottom = regions[0][3:7]
                self.assertEqual((right - left, bottom - top), (4, 30))
                # fmt: off
                self.assertEqual(sum(1 for c in calls if c[0] == "part_emitter_burst" and c[1] == system
                                     and c[3] == part and c[4] == 1), 1)
                # fmt: on
        self.set("darting", 0)
        g.step()

    # --- movement ---------------------------------------------------------
    def test_walking_moves_by_every_free_step_of_the_speed(self):
        # A speed of 3 moves 3 + 2 + 1 pixels, 2.5 moves 2.5 + 1.5 + 0.5.
        for speed, moved in ((3, 6), (2.5, 4.5)):
            with self.subTest(speed=speed):
                self.stand_in_sky()
                self.set("realbspeed", speed)
                self.key_down(RIGHT)
                self.game.step()
                start = self.get("x")
                self.game.step()
                self.assertAlmostEqual(self.get("x") - start, moved)
                self.key_up(RIGHT)
                self.game.step()

    def test_a_wall_stops_no_one_in_the_air_but_solid_terrain_does(self):
        for terrain, stops in (("obj_wall", False), ("obj_step_on", True)):
            with self.subTest(terrain=terrain):
                self.stand_in_sky()
                block = self.place(terrain, SKY[0] + 40, SKY[1] - 100, self.block, image_yscale=10)
                self.set("realbspeed", 3)
                self.key_down(RIGHT)
                self.game.step(12)
                self.key_up(RIGHT)
                self.assertEqual(self.get("inair"), 1)
                if stops:
                    self.assertLess(self.get("bbox_right"), SKY[0] + 40)
                else:
                    self.assertGreater(self.get("x"), SKY[0] + 40)
                self.destroy(block)
                self.placed.remove(block)

    def test_walking_left_stops_a_pixel_further_from_a_block_than_walking_right(self):
        gaps = {}
        self.place("obj_step_on", SKY[0] - 200, SKY[1], self.block, image_xscale=14)
        for side, key in ((-1, LEFT), (1, RIGHT)):
            self.stand_in_sky()
            block_x = SKY[0] - 100 if side < 0 else SKY[0] + 100
            block = self.place("obj_step_on", block_x, SKY[1] - 100, self.block, image_yscale=10)
            self.set("realbspeed", 1)
            self.key_down(key)
            self.game.step(120)
            self.key_up(key)
            # Pixels between the boxes (a mirrored mask turns about the origin).
            if side < 0:
                gaps[side] = self.get("bbox_left") - self.game.get(str(block), "bbox_right") - 1
            else:
                gaps[side] = self.game.get(str(block), "bbox_left") - self.get("bbox_right") - 1
            self.destroy(block)
            self.placed.remove(block)
        self.assertEqual(gaps, {-1: 1, 1: 0})

    def test_the_fall_moves_whole_pixels_of_the_speed(self):
        for vspd, moved in ((0.9, 0), (4.5, 4)):
            with self.subTest(vspd=vspd):
                self.stand_in_sky()
                self.set("vspd", vspd)
                self.game.step()
                self.assertEqual(self.get("y") - SKY[1], moved)

    def test_a_dash_ends_at_its_length_and_takes_up_the_held_keys_once(self):
        length = self.game.get("obj_client", "s_dart_length")

        def dash():
            self.key_down(SHIFT)
            self.game.step()
            self.key_up(SHIFT)
            self.assertEqual(self.get("darting"), 1)
            self.assertEqual(self.get("dart_start"), SKY[0])
            self.key_down(DOWN)  # taken up when the dash ends
            for _ in range(200):
                self.game.step()
                if not self.get("darting"):
                    break

        messages = self.sent_by(dash)
        self.assertGreaterEqual(self.get("x"), SKY[0] + length)
        self.assertEqual(self.get("hspd"), 0)
        self.assertEqual(self.get("crouching"), 1)
        sent = key_reports(messages)
        self.assertEqual([r[:2] for r in sent], [(210, 1), (DOWN, 1)])
        self.assertGreater(self.get("dart_cd"), 0)

    # --- key reports ------------------------------------------------------
    def test_a_walk_to_the_left_reports_its_key_position_and_facing(self):
        self.stand_in_sky(1000, 500)

        def walk():
            self.key_down(LEFT)
            self.game.step()

        messages = self.sent_by(walk)
        self.assertIn(bytes.fromhex("06250001E8030000F401002D3100"), messages)
        self.assertEqual(key_reports(messages), [(LEFT, 1, 1000, 500, 0, "-1")])

    def test_left_and_right_together_walk_left_and_a_release_hands_over(self):
        def both():
            self.key_down(LEFT)
            self.key_down(RIGHT)
            self.game.step()

        self.assertEqual([r[:2] for r in key_reports(self.sent_by(both))], [(LEFT, 1)])
        self.assertEqual(self.get("direction"), 180)

        def release_left_then_right():
            self.key_up(LEFT)  # right still held: walks right, reported again
            self.game.step()

        self.assertEqual([r[:2] + r[5:] for r in key_reports(self.sent_by(release_left_then_right))], [(RIGHT, 1, "1")])
        self.key_down(LEFT)
        self.game.step()

        def release_right():
            self.key_up(RIGHT)
            self.game.step()

        self.assertEqual([r[:2] + r[5:] for r in key_reports(self.sent_by(release_right))], [(LEFT, 1, "-1")])

    def test_nothing_is_reported_while_grey(self):
        def walk_grey():
            self.game.set("global", "grey", 1)
            self.key_down(LEFT)
            self.game.step()

        self.assertEqual(key_reports(self.sent_by(walk_grey)), [])
        self.game.set("global", "grey", 0)

    def test_mounting_reports_once_and_puffs_twenty_particles(self):
        self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        self.set("mount", "spr_mount_bligrider_icon")
        self.game.step(2)  # lands on the block
        self.assertEqual(self.get("inair"), 0)
        system = self.get("mount_part_sys")
        before = self.game.call("none", "part_particles_count", system)
        at = self.get("x")

        def mount():
            self.key_down(ord("M"))
            self.game.step()
            self.key_up(ord("M"))

        # Each random draw of the frame answers a number of its own: the
        # puff's left end takes the first of its two, the right end the next.
        g = self.game
        g.trace("part_emitter_region")
        g.traced()
        g.stub_in_turn("irandom_range", range(1001, 1501), 0)
        try:
            sent = key_reports(self.sent_by(mount))
        finally:
            g.unstub("irandom_range")
            g.untrace("irandom_range", "part_emitter_region")
        calls = g.traced()
        puff = next(n for n, c in enumerate(calls) if c[:2] == ["part_emitter_region", system])
        draws = sum(1 for c in calls[:puff] if c[0] == "irandom_range")  # the k-th answered 1000 + k
        self.assertEqual(calls[puff][3:5], [at - (1000 + draws - 1), at + (1000 + draws)])
        self.assertEqual([r[:2] for r in sent], [(77, 1)])
        self.assertEqual(self.game.call("none", "part_particles_count", system) - before, 20)
        self.assertEqual(self.get("mounted"), 1)
        self.assertEqual(self.get("mount_timer"), 149)  # 150, counted down once
        self.assertEqual(self.get("sprite_index"), self.index_of("spr_mount_bligrider_idle"))
        # An unknown mount's stem names no sprite: no sprite, no error.
        self.set("mount", "spr_mount_nosuchthing_icon")
        self.game.step()
        self.assertEqual(self.get("sprite_index"), -1)
        self.set("mounted", 0)

    def test_a_possessing_monster_lends_its_jump_pace_and_sprites(self):
        g = self.game
        g.inject(definition([row("spr_bleep", speed=4, jump=9)]))
        # The monster's mask stands on its origin, as the character's does:
        # the block lies under the feet.
        self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        mask = self.get("mask_index")
        self.addCleanup(self.set, "mask_index", mask)
        self.addCleanup(self.set, "possessed_by", "")
        self.set("possessed", 1)
        self.set("possessed_by", "spr_bleep")
        g.step(3)  # on the block
        self.assertEqual(self.get("inair"), 0)
        self.assertEqual(
            [self.get(v) for v in ("sprite_index", "mask_index", "hspd")],
            [self.index_of("spr_bleep"), self.index_of("spr_bleep_mask"), 0],
        )
        # Its walk at the character's speed, animated at a sixth of the monster's.
        self.set("realbspeed", 2)
        self.key_down(RIGHT)
        g.step()
        self.assertEqual(self.get("sprite_index"), self.index_of("spr_bleep_walk"))
        self.assertAlmostEqual(self.get("image_speed"), 4 / 6)
        self.key_up(RIGHT)
        g.step()
        self.assertEqual((self.get("hspd"), self.get("sprite_index")), (0, self.index_of("spr_bleep")))
        # Its jump: the table's height, reported as a plain jump.
        y = self.get("y")

        def jump():
            self.key_down(ord("A"))
            g.step()
            self.key_up(ord("A"))

        self.assertEqual([r[:2] for r in key_reports(self.sent_by(jump))], [(203, 0)])
        self.assertEqual(self.get("y"), y - 9)
        g.step()
        self.assertEqual(self.get("sprite_index"), self.index_of("spr_bleep_jump"))
        g.step(60)  # back on the block
        self.assertEqual(self.get("y"), y)
        # An attack's end with no walking key held takes up the monster's body.
        self.set("attacking", 1)
        self.set("sprite_index", self.index_of("spr_bleep_attack"))
        frames = g.call("none", "sprite_get_number", self.index_of("spr_bleep_attack"))
        self.set("image_index", frames - 0.5)
        self.set("image_speed", 1)
        self.assertEqual(key_reports(self.sent_by(g.step)), [])
        self.assertEqual(
            [self.get(v) for v in ("attacking", "sprite_index", "hspd")], [0, self.index_of("spr_bleep"), 0]
        )
        # A kind without sprites stands as no sprite and keeps the mask it had.
        self.set("possessed_by", "spr_nosuchkind")
        g.step()
        self.assertEqual([self.get(v) for v in ("sprite_index", "mask_index")], [-1, self.index_of("spr_bleep_mask")])
        self.set("possessed", 0)
        g.step()

    def test_a_possession_that_starts_on_the_ground_stands_on_it(self):
        """The server's POSSESSED lifts the player 5 pixels into the form of a
        walking monster kind; the kind's mask stands on the feet as the
        character's does, so the player lands back where it stood."""
        g = self.game
        g.inject(definition([row("spr_dd", speed=2, jump=6)]))
        self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        g.step(2)
        self.assertEqual([self.get(v) for v in ("y", "inair", "bbox_bottom")], [SKY[1], 0, SKY[1] - 1])
        mask = self.get("mask_index")
        self.addCleanup(self.set, "mask_index", mask)
        self.addCleanup(self.set, "possessed_by", "")
        self.addCleanup(self.set, "possessed", 0)
        name = g.get(PLAYER, "character")
        g.inject(bytes([POSSESSED]) + name.encode() + b"\0spr_dd\0\0")
        self.assertEqual([self.get(v) for v in ("possessed", "possessed_by", "y")], [1, "spr_dd", SKY[1] - 5])
        g.step(30)
        self.assertEqual(
            [self.get(v) for v in ("y", "inair", "mask_index", "bbox_bottom", "sprite_index")],
            [SKY[1], 0, self.index_of("spr_dd_mask"), SKY[1] - 1, self.index_of("spr_dd")],
        )
        # Its walk keeps it on the block, in the kind's walking body.
        self.set("realbspeed", 2)
        self.key_down(RIGHT)
        g.step(5)
        self.assertEqual(
            [self.get(v) for v in ("y", "inair", "sprite_index")], [SKY[1], 0, self.index_of("spr_dd_walk")]
        )
        self.key_up(RIGHT)
        g.step()

    def test_a_fused_sailor_hat_splashes_at_a_leap_a_dash_and_a_head_bump(self):
        g = self.game
        hat = self.get("equipped_hat")
        self.addCleanup(self.set, "equipped_hat", hat)
        self.set("equipped_hat", "spr_fused_sail_bh")
        g.set("obj_client", "sailor_fuse_effect", 1)
        for name in ("realjump", "pot_jump", "realagi"):
            self.set(name, 0)
        splashes = lambda: int(g.count("instances:obj_fuseeffect"))

        def splashed_by(action, at_sky=False):
            g.step(12)  # the splashes before have dried
            if at_sky:
                at_sky()
            self.set("sailor_effect", 0)
            before = splashes()
            action()
            return splashes() - before

        ground = self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        g.step(2)

        def leap():
            self.key_down(DOWN)
            g.step()
            self.key_down(ord("A"))
            g.step()
            self.key_up(ord("A"))
            self.key_up(DOWN)

        def dash():
            self.key_down(SHIFT)
            g.step()
            self.key_up(SHIFT)

        self.assertTrue(15 <= splashed_by(leap) <= 25)
        self.assertLess(self.get("y"), SKY[1])
        self.destroy(ground)
        self.placed.remove(ground)
        self.assertTrue(15 <= splashed_by(dash, self.stand_in_sky) <= 25)
        self.set("darting", 0)
        # Rising 6 a frame into a ceiling 3 pixels above the head, and the
        # same rise in open sky.
        for ceiling, splashing in ((True, True), (False, False)):
            with self.subTest(ceiling=ceiling):
                placed = []

                def under_the_ceiling():
                    self.stand_in_sky()
                    if ceiling:
                        placed.append(
                            self.place(
                                "obj_step_on", SKY[0] - 50, self.get("bbox_top") - 3 - 32, self.block, image_xscale=5
                            )
                        )

                def rise():
                    self.set("vspd", -6)
                    g.step()

                made = splashed_by(rise, under_the_ceiling)
                self.assertEqual(15 <= made <= 25, splashing)
                self.assertEqual(made > 0, splashing)
                for block in placed:
                    self.destroy(block)
                    self.placed.remove(block)
        self.set("dart_cd", 0)

    # --- attacks ----------------------------------------------------------
    def attack_message(self, payload):
        """(character, weapon, x, y, facing, slot, fuse id or None)."""
        character, weapon = texts(payload[: payload.index(b"\x00", payload.index(b"\x00", 1) + 1) + 1], 1)
        at = 1 + len(character) + 1 + len(weapon) + 1
        x, y, facing, slot = struct.unpack_from("<IHbB", payload, at)
        rest = payload[at + 8 :]
        fuse = texts(rest, 0)[0] if rest else None
        return character, weapon, x, y, facing, slot, fuse

    def combo_bar(self, *weapons):
        """The first slots of the bar hold these weapons, the rest punches."""
        for n in range(5):
            self.game.set(str(self.bar[n + 1]), "sprite", weapons[n] if n < len(weapons) else "spr_punch")
            self.game.set(str(self.bar[n + 1]), "cooldown", 0)
        return self.bar[1:]

    def test_do_attack_sends_the_plain_form_and_combo_the_slot_and_fuse_id(self):
        self.stand_in_sky(1000, 500)
        self.set("equipped_weapon", "spr_classicsword")
        self.set("sd", -1)
        self.combo_bar("spr_classicsword_mighty", "spr_candycane_peppermint")
        plain = [m for m in self.sent_by(lambda: self.game.call(PLAYER, "do_attack")) if m[0] == DO_ATTACK]
        me = self.get("character")
        self.assertEqual([self.attack_message(m) for m in plain], [(me, "spr_classicsword", 1000, 500, -1, 0, None)])
        for slot, weapon, fuse in ((1, "spr_classicsword", "mighty"), (2, "spr_candycane_peppermint", "0")):
            with self.subTest(slot=slot):
                sent = [
                    m
                    for m in self.sent_by(lambda: self.game.call(PLAYER, "do_attack_combo", slot))
                    if m[0] == DO_ATTACK
                ]
                self.assertEqual([self.attack_message(m) for m in sent], [(me, weapon, 1000, 500, -1, slot, fuse)])

    def test_a_combo_key_attacks_only_with_the_energy_the_cooldown_and_the_sprite(self):
        ground = self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        self.assertTrue(ground)
        cost = float(self.game.call("none", "get_item_info", "spr_classicsword", "atk1energy"))
        self.assertGreater(cost, 0)
        slots = self.combo_bar("spr_classicsword", "spr_nosuchweapon")
        key = ord(self.game.get("obj_client", "combo_key1")[0])
        cases = (
            ("short of energy", cost - 1, 0, False),
            ("cooling down", cost, 5, False),
            ("exactly the cost", cost, 0, True),
        )
        for name, energy, cooldown, starts in cases:
            with self.subTest(case=name):
                self.game.step(2)
                self.set("attacking", 0)
                self.set("nrg", energy)
                self.game.set(str(slots[0]), "cooldown", cooldown)

                def press():
                    self.key_down(key)
                    self.game.step()
                    self.key_up(key)

                sent = [m for m in self.sent_by(press) if m[0] == DO_ATTACK]
                self.assertEqual(len(sent), 1 if starts else 0)
                self.assertEqual(self.get("attacking"), 1 if starts else 0)
                if starts:
                    # The move's cooldown, already a step into its count.
                    full = self.game.call(PLAYER, "combo_cd_mod", "spr_classicsword")
                    self.assertEqual(self.game.get(str(slots[0]), "cooldown"), full - 1)
                self.assertEqual(self.get("nrg"), 0 if starts else energy)
        # A weapon without an attack sprite does nothing.
        self.set("attacking", 0)
        self.set("nrg", 100)
        key2 = ord(self.game.get("obj_client", "combo_key2")[0])

        def press2():
            self.key_down(key2)
            self.game.step()
            self.key_up(key2)

        self.assertEqual([m for m in self.sent_by(press2) if m[0] == DO_ATTACK], [])
        self.assertEqual(self.get("nrg"), 100)
        self.set("attacking", 0)

    def test_the_end_of_an_attack_takes_up_the_keys(self):
        punch = self.index_of("spr_punch_attack")
        last = 4  # spr_punch_attack has five frames

        def swing(weapon):
            self.set("attacking", 1)
            self.set("equipped_weapon", weapon)
            self.set("sprite_index", punch)
            self.set("image_index", 0)
            self.set("image_speed", 0)

        def last_frame():
            self.set("image_index", last + 0.5)
            self.set("image_speed", 1)
            self.game.step()

        swing("spr_kick")
        self.assertEqual(key_reports(self.sent_by(last_frame)), [])
        self.assertEqual(self.get("attacking"), 0)
        self.assertEqual(self.get("equipped_weapon"), "spr_punch")
        self.assertEqual(self.get("hspd"), 0)
        # Right goes down during the swing (a swing takes no walking keys).
        swing("spr_punch")
        self.key_down(RIGHT)
        self.game.step()
        sent = key_reports(self.sent_by(last_frame))
        self.assertEqual([r[:2] + r[5:] for r in sent], [(RIGHT, 1, "1")])
        self.assertEqual(self.get("image_xscale"), 1)

    def test_a_bow_fires_one_arrow_at_its_frame(self):
        # The kodachi's letters "xpa": a projectile weapon ("p") firing arrows.
        g = self.game
        self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)  # attacks start on the ground
        self.set("cwep", "spr_kodachi")
        self.set("sd", 1)
        g.step()
        arrows = int(g.count("instances:obj_projectile"))
        for frame, fired in ((3, 0), (4, 1), (4, 1)):
            with self.subTest(frame=frame):  # one swing: the second frame 4 fires nothing more
                self.set("attacking", 1)
                self.set("sprite_index", self.index_of("spr_punch_attack"))
                self.set("image_speed", 0)
                self.set("image_index", frame)
                g.step()
                self.assertEqual(int(g.count("instances:obj_projectile")) - arrows, fired)
        arrow = int(g.call("none", "instance_find", self.index_of("obj_projectile"), arrows))
        self.placed.append(arrow)
        # It has flown since: where it was made is its first sample (px, py).
        self.assertEqual(
            [g.get(str(arrow), v) for v in ("type", "px", "py", "hspd")], ["arrow", SKY[0] + 14, SKY[1] - 52, 12]
        )
        self.assertEqual(g.get(str(arrow), "sprite_index"), self.index_of("spr_arrow1"))
        self.assertEqual(self.get("shot"), 1)
        self.set("attacking", 0)

    def test_the_jump_and_pvp_keys_report_once(self):
        self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        self.game.step(2)
        self.assertEqual(self.get("inair"), 0)
        self.set("pvptimer", 0)
        self.set("pvp", 0)

        def press(key):
            def pressing():
                self.key_down(key)
                self.game.step()
                self.key_up(key)

            return pressing

        sent = key_reports(self.sent_by(press(ord("A"))))
        self.assertEqual([r[:2] for r in sent], [(203, 0)])
        self.assertLess(self.get("y"), SKY[1])
        self.game.step(60)  # back on the block
        sent = key_reports(self.sent_by(press(ord("P"))))
        self.assertEqual([r[:2] for r in sent], [(80, 1)])
        self.assertEqual(key_reports(self.sent_by(press(ord("P")))), [])  # within 300 frames
        self.set("pvp", 0)

    def test_crouch_sit_and_stop_report_their_keys(self):
        self.place("obj_step_on", SKY[0] - 50, SKY[1], self.block, image_xscale=5)
        self.set("equipped_sit", "spr_character_sit")
        self.game.step(2)

        def step_with(down=(), up=()):
            def stepping():
                for key in down:
                    self.key_down(key)
                for key in up:
                    self.key_up(key)
                self.game.step()

            return stepping

        cases = (
            ("crouch", step_with(down=[DOWN]), [(DOWN, 1)], "spr_character_crouch"),
            ("stand up", step_with(up=[DOWN]), [(DOWN, 0)], "spr_character_idle"),
            ("sit", step_with(down=[ord("X")]), [(88, 1)], "spr_character_sit"),
            ("walk", step_with(down=[RIGHT], up=[ord("X")]), [(RIGHT, 1)], "spr_character_run"),
            ("stop", step_with(up=[RIGHT]), [(200, 1)], "spr_character_idle"),
        )
        for name, action, reports, sprite in cases:
            with self.subTest(case=name):
                self.assertEqual([r[:2] for r in key_reports(self.sent_by(action))], reports)
                self.assertEqual(self.get("sprite_index"), self.index_of(sprite))

    def test_a_knock_back_landing_takes_up_the_held_walking_key(self):
        self.place("obj_step_on", SKY[0] - 200, SKY[1], self.block, image_xscale=14)
        self.set("realbspeed", 2)
        self.set("y", SKY[1] - 3)
        self.set("knock", 1)
        self.set("kxamt", 3)
        self.set("vspd", 4)

        def land():
            self.key_down(LEFT)
            self.game.step()

        # The walking key's press is not taken during the knock-back; the
        # landing takes it up and reports it.
        sent = key_reports(self.sent_by(land))
        self.assertEqual([r[:2] for r in sent], [(LEFT, 1)])
        self.assertEqual((self.get("knock"), self.get("direction"), self.get("hspd")), (0, 180, -2))
        self.assertEqual(self.get("x"), SKY[0] + 6)  # knocked 3 + 2 + 1 before it landed

    def test_the_event_grants_the_double_jump_and_ground_pound_to_the_hatless(self):
        g = self.game
        g.set("obj_client", "event_im", 1)

        def press(key):
            def pressing():
                self.key_down(key)
                g.step()
                self.key_up(key)

            return pressing

        def falling(hat):
            self.stand_in_sky()
            for name, value in {"equipped_hat": hat, "inair": 1, "vspd": 1, "dblj": 1, "plant": 1}.items():
                self.set(name, value)

        # A hat without the traits gets neither move from the event.
        falling("spr_newspaperhat")
        self.assertEqual(key_reports(self.sent_by(press(ord("A")))), [])
        self.assertEqual(key_reports(self.sent_by(press(DOWN))), [])
        falling("")
        self.assertEqual([r[:2] for r in key_reports(self.sent_by(press(ord("A"))))], [(203, 0)])
        self.assertEqual(self.get("dblj"), 0)
        self.assertEqual(key_reports(self.sent_by(press(ord("A")))), [])  # one per airtime
        falling("")
        y = self.get("y")
        self.assertEqual([r[:2] for r in key_reports(self.sent_by(press(DOWN)))], [(203, 2)])
        self.assertEqual((self.get("plant"), self.get("planting"), self.get("y") - y), (0, 1, 20))
        g.set("obj_client", "event_im", 0)
        self.set("equipped_hat", "nohat")

    def test_the_settings_attack_speed_and_level_table(self):
        g = self.game
        for name, value in (("jump", 11), ("gravity", 0.6), ("Gravity", 0), ("", 0)):
            with self.subTest(setting=name):
                self.assertAlmostEqual(g.call(PLAYER, "game_setting", name), value)
        for level, xp in ((1, 175), (5, 888), ("7", 1242), (10, 1800), (98, 21805), (99, 180000), (0, 0)):
            with self.subTest(level=level):
                self.assertEqual(g.call(PLAYER, "get_level_info", level, "xp"), xp)
        self.assertEqual(g.call(PLAYER, "get_level_info", 10, "hp"), 123)
        g.set("obj_client", "server_attack_speed", 200)
        self.assertAlmostEqual(g.call(PLAYER, "get_attackspeed", "spr_classicsword", "self"), 0.4)
        g.set("obj_client", "server_attack_speed", 100)

    # --- gravity and balloons ---------------------------------------------
    def test_balloons_lighten_the_fall_up_to_a_quarter(self):
        balloons = self.get("balloons")
        for count, relief in ((3, 0.15), (6, 0.25)):
            with self.subTest(balloons=count):
                self.game.call("none", "ds_map_clear", balloons)
                for n in range(count):
                    self.game.call("none", "ds_map_add", balloons, "b%d" % n, n)
                self.game.step()
                self.assertAlmostEqual(self.get("balmod"), relief)
        self.game.call("none", "ds_map_clear", balloons)

    # --- interactions -----------------------------------------------------
    def test_the_nearest_point_offers_its_ctrl_action(self):
        g = self.game
        g.set("global", "ctrltext", "")
        flag = self.place("obj_flag", SKY[0] + 40, SKY[1], None, name=3)
        shop = self.place("obj_shop", SKY[0] + 20, SKY[1], None, name="Dorin")
        self.set("level", 10)
        self.set("vspd", 0)
        g.step()
        self.assertEqual(g.get("global", "ctrltext"), "CTRL to save spawn.")

        def ctrl():
            self.set("y", SKY[1])
            self.set("vspd", 0)
            self.key_down(CTRL)
            g.step()
            self.key_up(CTRL)

        # The spawn save, then the state save with the windows' slots, the
        # gold collected since the last save (then back to 0), the credits
        # and the combo bar.
        self.set("csg", 25)
        self.set("credits", 7)
        saves = [m for m in self.sent_by(ctrl) if m[0] in (SAVE_SPAWN, SAVE_STATE)]
        self.assertEqual([m[0] for m in saves], [SAVE_SPAWN, SAVE_STATE])
        self.assertEqual(saves[0], struct.pack("<BB", SAVE_SPAWN, 3))
        state = saves[1]
        equipment_end = state.index(b"\0", 1)
        self.assertTrue(state[1:equipment_end].endswith(b"__eo"))
        gold, credits, _, _ = struct.unpack_from("<IIBB", state, equipment_end + 1)
        fields = texts(state, equipment_end + 11)
        self.assertEqual((gold, credits, self.get("csg")), (25, 7, 0))
        self.assertEqual(len(fields), 7)  # hotbar, consumables, settings, cosmetics, bar, keys, end
        bar = [g.get(str(slot), "sprite") for slot in self.bar[1:]]
        keys = [g.get("obj_client", "combo_key%d" % n) for n in range(1, 6)]
        self.assertEqual(fields[3].split(":")[0], self.get("mount"))
        self.assertEqual(fields[4], ":".join(bar))
        self.assertEqual(fields[5].split(":")[:5], keys)
        self.assertEqual(fields[6], "_eop")
        self.destroy(flag)
        self.placed.remove(flag)
        # The Zudir shop serves level 100 only; below it the last hint stays.
        g.set(str(shop), "name", "Zudir")
        g.set("global", "ctrltext", "before")
        self.stand_in_sky()
        g.step()
        self.assertEqual(g.get("global", "ctrltext"), "before")
        self.set("level", 100)
        self.stand_in_sky()
        g.step()
        self.assertEqual(g.get("global", "ctrltext"), "CTRL to shop.")
        self.destroy(shop)
        self.placed.remove(shop)

    def test_the_dojo_merchant_action_block_and_heal_point(self):
        g = self.game
        self.stand_in_sky()
        g.step()
        # Points level with the box's bottom row, beyond its right edge.
        right, bottom = self.get("bbox_right"), self.get("bbox_bottom")
        hint = lambda: g.get("global", "ctrltext")

        def ctrl(pad=False):
            def pressing():
                self.stand_in_sky()
                if pad:
                    g.stub_by_second_argument("gamepad_button_check_pressed", {GP_PADU: 1}, 0)
                else:
                    self.key_down(CTRL)
                g.step()
                if pad:
                    g.unstub("gamepad_button_check_pressed")
                else:
                    self.key_up(CTRL)

            return pressing

        def frame():
            self.stand_in_sky()
            g.step()

        def gone(one):
            self.destroy(one)
            self.placed.remove(one)

        # The dojo serves level 100 only; below it a shop behind it is offered.
        dojo = self.place("obj_dojo", right + 80, bottom)
        shop = self.place("obj_shop", right + 60, bottom, None, name="Dorin")
        self.set("level", 99)
        frame()
        self.assertEqual(hint(), "CTRL to shop.")
        self.set("level", 100)
        frame()
        self.assertEqual(hint(), "CTRL to boost Hybrid Abilities.")
        shown = g.get("obj_hybrid", "visible")
        self.sent_by(ctrl())
        self.assertEqual(g.get("obj_hybrid", "visible"), 0 if shown else 1)
        self.sent_by(ctrl())
        self.assertEqual(g.get("obj_hybrid", "visible"), 1 if shown else 0)
        self.assertEqual(self.get("shopping"), 0)  # the dojo leaves the shop alone
        gone(dojo)
        gone(shop)
        # A merchant that can be used toggles the shop; one that cannot keeps the hint.
        # A player's merchant placed beside the character, as the server places it.
        g.inject(
            struct.pack("<B", MERCHANT_AT)
            + b"tester\0spr_merchant_public\0"
            + struct.pack("<II", int(right) + 70, int(bottom))
        )
        merchant = g.get("obj_client", "mti")
        self.placed.append(merchant)
        self.assertEqual(g.get(str(merchant), "name"), "Rovev")
        for canuse, expected_hint, shopping in ((1, "CTRL to shop.", 1), (0, "before", 1)):
            with self.subTest(merchant_canuse=canuse):
                g.set(str(merchant), "canuse", canuse)
                g.set("global", "ctrltext", "before")
                self.sent_by(ctrl())
                self.assertEqual(hint(), expected_hint)
                self.assertEqual(self.get("shopping"), shopping)
        gone(merchant)
        frame()  # nothing near: the shop closes
        self.assertEqual((hint(), self.get("shopping"), self.get("shopid")), ("", 0, 0))
        # A merchant of a kind the client does not know has no name and no
        # stock: its store opens empty and nameless.
        g.inject(
            struct.pack("<B", MERCHANT_AT) + b"tester\0spr_odd\0" + struct.pack("<II", int(right) + 70, int(bottom))
        )
        odd = g.get("obj_client", "mti")
        self.placed.append(odd)
        self.sent_by(ctrl())
        g.step(2)  # the store draws
        self.assertEqual((self.get("shopping"), g.get(str(odd), "name")), (1, ""))
        gone(odd)
        frame()
        # An action block under the character answers the keyboard's CTRL
        # only, and only for the action it asks for.
        left, top = self.get("bbox_left"), self.get("bbox_top")
        block = self.place("obj_action_block", left, top, None, trigger=8)
        g.set("global", "ctrltext", "before")
        cases = ((8, False, [bytes([SEND_ACTION, 8])]), (8, True, []), (3, False, []), (7, False, []), (9, False, []))
        for trigger, pad, sent in cases:
            with self.subTest(action_trigger=trigger, pad=pad):
                g.set(str(block), "trigger", trigger)
                actions = [m for m in self.sent_by(ctrl(pad)) if m[0] == SEND_ACTION]
                self.assertEqual(actions, sent)
                self.assertEqual((self.get("actions"), self.get("actions_block"), hint()), (1, block, ""))
        gone(block)
        frame()
        self.assertEqual((self.get("actions"), self.get("actions_block")), (0, -1))
        # The PvP heal point, by either CTRL.
        heal = self.place("obj_pvpheal", left, top)
        for pad in (False, True):
            with self.subTest(heal_pad=pad):
                heals = [m for m in self.sent_by(ctrl(pad)) if m[0] == SEND_PVPHEAL]
                self.assertEqual(heals, [bytes([SEND_PVPHEAL])])
                self.assertEqual(hint(), "CTRL to heal. PvE disabled for 5 minutes.")
        gone(heal)
        frame()
        self.assertEqual(hint(), "")

    def test_the_respawn_point_and_the_doorbell_want_to_be_close(self):
        g = self.game
        # Distances from the character's box: points level with its bottom
        # row, beyond its right edge.
        self.stand_in_sky()
        right, bottom = self.get("bbox_right"), self.get("bbox_bottom")
        respawn = self.place("obj_gmrespawn", right + 79, bottom)
        for status, hint in ((90, ""), (91, "CTRL to spawn back down to map.")):
            with self.subTest(status=status):
                self.stand_in_sky()
                self.set("status", status)
                g.step()
                self.assertEqual(g.get("global", "ctrltext"), hint)
        self.destroy(respawn)
        self.placed.remove(respawn)
        g.set("global", "event_halloween", 1)
        for distance, hint in ((20, ""), (19, "CTRL to knock.")):
            with self.subTest(doorbell=distance):
                bell = self.place("obj_doorbell", right + distance, bottom)
                self.stand_in_sky()
                g.step()
                self.assertEqual(g.get("global", "ctrltext"), hint)
                self.destroy(bell)
                self.placed.remove(bell)
        g.set("global", "event_halloween", 0)
        self.set("status", 0)
        # Outside the event, CTRL knocks at a bell only while the elder
        # spirit lives.
        bell = self.place("obj_doorbell", right + 10, bottom)
        elder = str(g.instance("obj_monster", SKY[0] - 500, SKY[1]))
        g.set(elder, "sprite", "spr_elderspirit")

        def ctrl():
            self.stand_in_sky()
            self.key_down(CTRL)
            g.step()
            self.key_up(CTRL)

        for alive, knocks in ((True, [bytes([NONEVENT_KNOCK])]), (False, [])):
            with self.subTest(elder_alive=alive):
                if not alive:
                    g.set(elder, "sprite", "spr_bleep")
                self.assertEqual([m for m in self.sent_by(ctrl) if m[0] == NONEVENT_KNOCK], knocks)
        g.call(elder, "instance_destroy")
        self.destroy(bell)
        self.placed.remove(bell)

    # --- zones --------------------------------------------------------------
    def test_the_zone_follows_x_and_a_change_fades_over_a_hundred_frames(self):
        # fmt: off
        cases = ((18299.5, "grassland"), (18300, "forest"), (29888, "forest"), (29888.5, "unknown"),
                 (29889, "mountain"), (90000, "beach"), (90000.5, "unknown"), (-1, "unknown"))
        # fmt: on
        for x, zone in cases:
            with self.subTest(x=x):
                self.stand_in_sky(x, SKY[1])
                self.game.step()
                self.assertEqual(self.get("area"), zone)
        self.stand_in_sky(SKY[0], SKY[1])
        self.game.step()
        self.assertEqual((self.get("area"), self.get("area_fade")), ("grassland", 1))
        frames = 1
        while self.get("area_fade"):
            self.stand_in_sky(SKY[0], SKY[1])
            self.game.step()
            frames += 1
        self.assertEqual(frames, 100)
        self.assertEqual(self.get("background_color"), self.get("color_grassland"))

    def test_the_halloween_tint_breathes_between_three_quarters_and_all_of_the_zone(self):
        g = self.game
        g.step()  # the zone of the spot, faded in long ago
        self.assertEqual(self.get("area_fade"), 0)
        g.set("global", "event_halloween", 1)
        self.addCleanup(g.set, "global", "event_halloween", 0)
        self.set("halloween_fval", 0.99)
        self.set("hfv", 1)
        halloween, zone = self.get("color_halloween"), self.get("area_newcol")
        self.assertEqual(zone, self.get("color_grassland"))
        self.assertNotEqual(halloween, zone)
        seen = []
        for _ in range(250):  # about one whole breath
            self.stand_in_sky()
            g.step()
            fval = self.get("halloween_fval")
            seen.append(fval)
            self.assertEqual(self.get("background_color"), merged(halloween, zone, fval))
        # From 0.99 it rises once past the top, falls to about 0.75, and turns.
        self.assertAlmostEqual(seen[0], 0.992)
        self.assertAlmostEqual(seen[1], 0.990)
        turn = seen.index(min(seen))
        self.assertTrue(0.748 - 1e-9 <= seen[turn] < 0.75, seen[turn])
        self.assertGreater(seen[turn + 1], seen[turn])
        self.assertTrue(0.99 < max(seen[turn:]) <= 0.992 + 1e-9)
        # A zone change fades without the tint; the frame that ends the fade
        # restarts the tint at 0.99, here falling.
        self.set("hfv", -1)
        self.stand_in_sky(20000, SKY[1])
        g.step()
        self.assertEqual(self.get("area_fade"), 1)
        self.assertEqual(self.get("halloween_fval"), seen[-1])
        for _ in range(99):
            self.stand_in_sky(20000, SKY[1])
            g.step()
        self.assertEqual(self.get("area_fade"), 0)
        self.assertAlmostEqual(self.get("halloween_fval"), 0.988)
        self.assertEqual(
            self.get("background_color"), merged(halloween, self.get("color_forest"), self.get("halloween_fval"))
        )
        self.stand_in_sky()

    # --- dash cooldown ------------------------------------------------------
    def test_the_dash_cooldown_by_level_and_trihard_level(self):
        g = self.game
        g.set("obj_client", "s_dart_cd", 1)
        # fmt: off
        cases = ((0, 0, 300), (10, 0, 220), (29, 0, 68), (30, 0, 30), (37, 0, 5), (30, 25, 24.3), (10, 9, 220),
                 (10, 1e18, 5))
        # fmt: on
        for dart, trihard, cooldown in cases:
            with self.subTest(dart=dart, trihard=trihard):
                self.set("dart", dart)
                self.set("trihard_level", trihard)
                self.assertAlmostEqual(g.call(PLAYER, "get_dart_cd"), cooldown)
        self.set("dart", 0)
        self.set("trihard_level", 0)

    # --- deaths -------------------------------------------------------------
    def test_a_fall_below_the_world_and_each_death_zone_report_a_death(self):
        for y, deaths in ((10200, 0), (10200.001, 1)):
            with self.subTest(y=y):

                def frame():
                    self.stand_in_sky(SKY[0], y)
                    self.game.step()

                self.assertEqual([m[0] for m in self.sent_by(frame)].count(SEND_DEATH), deaths)
        # A death zone's touch reports the death each time it runs.
        touch = lambda: self.game.call(PLAYER, "event_perform", 4, self.index_of("obj_death"))
        self.assertEqual([m[0] for m in self.sent_by(touch)].count(SEND_DEATH), 1)

    def test_the_frames_raise_no_error(self):
        # (Named to run after every case of the world room.)
        self.game.step(5)
        self.assertNotIn("not set before reading", self.game.log())
        self.assertNotIn("ERROR", self.game.log())


class SecondMapRoom(GameCase):
    """The second map room: no flag, dojo, shop, respawn point or doorbell
    stands there, and, not being a physics room, it runs the collision
    events."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        g.call("none", "room_goto", int(g.call("none", "asset_get_index", "rm_squared_1")))
        g.step_until(lambda: g.room() == "rm_squared_1")
        for name, value in {"inroom": "rm_world", "ready": 1, "x": 400, "y": 300, "vspd": 0}.items():
            g.set(PLAYER, name, value)  # the nearby points' chain runs as in the open world
        g.set("global", "event_halloween", 1)

    def test_the_nearby_points_find_nothing_and_raise_no_error(self):
        self.game.set("global", "ctrltext", "before")
        self.game.step(3)
        self.assertEqual(self.game.get("global", "ctrltext"), "")
        self.assertNotIn("FATAL", self.game.log())

    def test_each_death_zone_reports_the_death(self):
        g = self.game
        block = int(g.call("none", "asset_get_index", "spr_block1"))
        zones = []
        for _ in range(2):
            zone = g.instance("obj_death", 200, 100)
            g.set(str(zone), "sprite_index", block)
            g.set(str(zone), "image_xscale", 20)
            g.set(str(zone), "image_yscale", 20)
            zones.append(zone)
        clear_sent(self.game, self.server)
        g.set(PLAYER, "x", 300)
        g.set(PLAYER, "y", 300)
        g.set(PLAYER, "vspd", 0)
        g.step()
        g.call(PLAYER, "send_action", 250)
        mark = struct.pack("<BB", MARK, 250)
        messages = self.server.wait_for(lambda ms: mark in ms)
        self.assertEqual(messages[: messages.index(mark)].count(bytes([SEND_DEATH])), 2)
        for zone in zones:
            g.call(str(zone), "instance_destroy")


if __name__ == "__main__":
    unittest.main()
