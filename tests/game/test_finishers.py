"""A death's kill animation in the whole client: the finisher of each skin
(obj_finisher) with its set-up, its steps, its drawing and its end, which
leaves the tombstone; the body parts it throws (obj_finisher_part), their
sprites, spin, blood and fall; and the trail images players leave
(obj_trailimage). The server's PLAYER_DIED makes a finisher; most cases make
theirs as that handler does, to run several side by side. Until the
players' steps make trail images, the tests make them as those will."""
import unittest

from fixtures import GameCase, message

FIELD_X, FIELD_Y = 3000, -3000
RATEDE, AATW, ERASED, FADEAWAY, CRISPY = (
    "spr_finisher_%s_icon" % s for s in ("ratede", "aatw", "erased", "fadeaway", "crispy")
)
GRAVITY = 0.6
PLAYER_DIED, DIED = 32, "s s u16 u16 s s u16"
LOCAL = "Tester"
c_white = 16777215


class Finishers(GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        g.set("global", "settings_gravity", GRAVITY)
        g.set("global", "connected", 1)  # as the end of the server's initial data sets it
        g.set("obj_player", "vspd", 0)
        cls.made = []

    def tearDown(self):
        g = self.game
        g.set("global", "particles", 1)
        for made in self.made:
            if self.alive(made):
                g.call(made, "instance_destroy")
        self.made = []
        g.step()

    # --- helpers ------------------------------------------------------------

    def sprite(self, name):
        return self.game.call("none", "asset_get_index", name)

    def alive(self, instance):
        return bool(self.game.call("none", "instance_exists", instance))

    def all_of(self, object_name):
        g = self.game
        obj = self.index(object_name)
        count = int(g.call("none", "instance_number", obj))
        return [int(g.call("none", "instance_find", obj, n)) for n in range(count)]

    def finisher(self, skin, x=FIELD_X, y=FIELD_Y, name="Fallen", hat="spr_strawhat", facing=1):
        """A finisher as PLAYER_DIED makes it for a dead player."""
        g = self.game
        finisher = g.instance("obj_finisher", x, y)
        self.made.append(finisher)
        for variable, value in (
            ("skin", skin),
            ("init", 1),
            ("tombstone", name),
            ("si", self.sprite("spr_character_idle")),
            ("ii", 0),
            ("sd", facing),
            ("_init_hat", hat),
        ):
            g.set(finisher, variable, value)
        return finisher

    def parts(self, before=()):
        made = [p for p in self.all_of("obj_finisher_part") if p not in before]
        self.made.extend(made)
        return made

    def ground(self, x, y, width=20):
        block = self.game.instance("obj_step_on", x, y)
        self.game.set(block, "sprite_index", self.sprite("spr_block1"))
        self.game.set(block, "image_xscale", width)
        self.made.append(block)
        return block

    # --- the finisher -------------------------------------------------------

    def test_each_skin_ends_and_leaves_its_tombstone(self):
        g = self.game
        g.trace("instance_create")
        # (skin, steps from the set-up to its end, parts thrown: at the set-up, in all)
        # fmt: off
        skins = ((RATEDE, 70, (7, 7)), (AATW, 31, (0, 7)), (ERASED, 61, (1, 1)), (FADEAWAY, 31, (1, 1)),
                 (CRISPY, 60, (1, 7)), ("spr_finisher_unknown_icon", 70, (0, 0)))
        # fmt: on
        before = self.all_of("obj_finisher_part")
        at = {skin: FIELD_X + 300 * n for n, (skin, _, _) in enumerate(skins)}
        finishers = {
            skin: self.finisher(skin, x=at[skin], name="Fallen %d" % n) for n, (skin, _, _) in enumerate(skins)
        }

        def thrown(skin):
            return len([p for p in self.parts(before) if g.get(p, "skin") == skin])

        g.traced()
        g.step()  # the set-ups
        for skin, _, (first, _) in skins:
            self.assertEqual(thrown(skin), first, skin)
            spot = (g.get(finishers[skin], "_init_x"), g.get(finishers[skin], "_init_y"))
            self.assertEqual(spot, (at[skin], FIELD_Y))
        ended = {}
        for n in range(1, 75):
            g.step()
            for skin, finisher in finishers.items():
                if skin not in ended and not self.alive(finisher):
                    ended[skin] = n
                    self.assertEqual(thrown(skin), dict((s, t[1]) for s, _, t in skins)[skin], skin)
            if len(ended) == len(skins):
                break
        self.assertEqual(ended, {skin: steps for skin, steps, _ in skins})
        tombstone = self.index("obj_tombstone")
        made = sorted(c[1:] for c in g.traced() if c[0] == "instance_create" and c[3] == tombstone)
        self.assertEqual(made, sorted([x, FIELD_Y - 20, tombstone] for x in at.values()))
        stones = [t for t in self.all_of("obj_tombstone") if str(g.get(t, "who")).startswith("Fallen ")]
        self.made.extend(stones)
        self.assertEqual(sorted(g.get(t, "who") for t in stones), ["Fallen %d" % n for n in range(len(skins))])

    def test_a_death_with_a_finisher_plays_it(self):
        g = self.game
        g.set("obj_player", "character", LOCAL)
        g.set("obj_player", "equipped_hat", "spr_strawhat")
        finishers, stones = set(self.all_of("obj_finisher")), set(self.all_of("obj_tombstone"))
        for skin, made in (("no_skin", 0), (FADEAWAY, 1)):
            g.set("obj_player", "x", FIELD_X)  # where it dies; the death moves it to its spawn
            g.set("obj_player", "y", FIELD_Y)
            g.inject(message(PLAYER_DIED, DIED, LOCAL, "rm_world-120-340", 80, 40, "100:200:ok", skin, 0))
            new = [f for f in self.all_of("obj_finisher") if f not in finishers]
            self.assertEqual(len(new), made, skin)
        [finisher] = new
        self.made.extend(t for t in self.all_of("obj_tombstone") if t not in stones)  # the no_skin death's own
        stones = set(self.all_of("obj_tombstone"))
        self.assertEqual(
            [g.get(finisher, v) for v in ("x", "y", "_init_hat", "tombstone")],
            [FIELD_X, FIELD_Y, "spr_strawhat", LOCAL],
        )
        g.trace("instance_create")
        g.traced()
        self.assertEqual(g.step_until(lambda: not self.alive(finisher), limit=40), 32)
        [stone] = [t for t in self.all_of("obj_tombstone") if t not in stones]
        self.made.append(stone)
        self.assertEqual(g.get(stone, "who"), LOCAL)
        tombstone = self.index("obj_tombstone")
        self.assertEqual(
            [c[1:] for c in g.traced() if c[0] == "instance_create" and c[3] == tombstone],
            [[FIELD_X, FIELD_Y - 20, tombstone]],
        )

    def test_a_death_past_the_most_finishers_leaves_its_tombstone(self):
        g = self.game
        g.set("obj_player", "character", LOCAL)
        stones = set(self.all_of("obj_tombstone"))
        playing = [g.instance("obj_finisher", FIELD_X, FIELD_Y) for _ in range(200 - len(self.all_of("obj_finisher")))]
        lines = sum(1 for line in g.log().splitlines() if "Finisher not shown" in line)
        g.inject(message(PLAYER_DIED, DIED, LOCAL, "rm_world-120-340", 80, 40, "100:200:ok", FADEAWAY, 0))
        self.assertEqual(len(self.all_of("obj_finisher")), 200)
        self.assertEqual(sum(1 for line in g.log().splitlines() if "Finisher not shown" in line), lines + 1)
        [stone] = [t for t in self.all_of("obj_tombstone") if t not in stones]
        self.assertEqual((g.get(stone, "x"), g.get(stone, "who")), (100, LOCAL))
        for finisher in playing:
            g.call(finisher, "instance_destroy")
        self.made.extend(t for t in self.all_of("obj_tombstone") if t not in stones)

    def test_no_tombstone_past_the_most_that_stand(self):
        g = self.game
        self.ground(FIELD_X - 100, FIELD_Y + 32, width=10)
        standing = len(self.all_of("obj_tombstone"))
        for n in range(200 - standing):  # kMostTombstones, resting on the ground
            stone = g.instance("obj_tombstone", FIELD_X + n, FIELD_Y)
            g.set(stone, "vspd", 0)
            self.made.append(stone)
        lines = sum(1 for line in g.log().splitlines() if "Tombstone not placed" in line)
        finisher = self.finisher(FADEAWAY)
        g.step_until(lambda: not self.alive(finisher), limit=40)
        self.assertEqual(len(self.all_of("obj_tombstone")), 200)
        self.assertEqual(sum(1 for line in g.log().splitlines() if "Tombstone not placed" in line), lines + 1)

    def test_the_set_up_takes_the_body_and_the_hat(self):
        g = self.game
        hat = self.sprite("spr_strawhat")
        for skin, takes_body in ((RATEDE, False), (AATW, True), (ERASED, True), (FADEAWAY, True), (CRISPY, True)):
            with self.subTest(skin=skin):
                finisher = self.finisher(skin, facing=-1)
                g.set(finisher, "ii", 3)
                g.step()
                body = self.sprite("spr_character_idle") if takes_body else self.sprite("spr_character_blank")
                self.assertEqual(
                    [g.get(finisher, v) for v in ("sprite_index", "_hat", "image_xscale", "init")], [body, hat, -1, 0]
                )
        # A hat that names no sprite is the blank one.
        finisher = self.finisher(ERASED, hat="spr_no_such_hat")
        g.step()
        self.assertEqual(g.get(finisher, "_hat"), self.sprite("spr_character_blank"))
        self.assertEqual(
            [g.get(finisher, v) for v in ("_erased_w", "_erased_h")],
            [
                g.call("none", "sprite_get_width", self.sprite("spr_character_idle")),
                g.call("none", "sprite_get_height", self.sprite("spr_character_idle")),
            ],
        )

    def test_aatw_flashes_red_orange_and_yellow(self):
        g = self.game
        finisher = self.finisher(AATW)
        g.step()  # the set-up
        colours = []
        for _ in range(8):
            g.step()
            colours.append(g.get(finisher, "_aatw_color1"))
        red, orange, yellow = 255, 4235519, 65535
        self.assertEqual(colours, [red, red, orange, orange, yellow, yellow, orange, orange])

    def test_the_drawing_of_each_skin(self):
        g = self.game
        g.trace("draw_sprite_ext", "d3d_set_fog", "draw_surface", "draw_line_width", "draw_set_blend_mode")
        idle = self.sprite("spr_character_idle")
        x, y = FIELD_X, FIELD_Y
        for skin, expected in (
            (
                AATW,
                [
                    ["d3d_set_fog", 1, 255, 0, 0],
                    ["draw_sprite_ext", idle, 0, x, y, 1, 1, 0, 255, 0.75],
                    ["d3d_set_fog", 0, 0, 0, 0],
                ],
            ),
            (FADEAWAY, [["draw_sprite_ext", idle, 0, x, y, 1, 1, 0, 16777215, 1.5]]),
            (
                CRISPY,
                [
                    ["draw_sprite_ext", idle, 0, x, y, 1, 1, 0, 16777215, 1],
                    ["draw_sprite_ext", idle, 0, x, y, 1, 1, 0, 0, 0],
                ],
            ),
        ):
            with self.subTest(skin=skin):
                finisher = self.finisher(skin)
                g.traced()
                g.step()  # the set-up and its first drawing
                ours = [c for c in g.traced() if c[0] == "d3d_set_fog" or (c[0] == "draw_sprite_ext" and c[1] == idle)]
                self.assertEqual(ours, expected)
                g.call(finisher, "instance_destroy")
        # Erased: the silhouette on its surface, a line wiped out each step.
        finisher = self.finisher(ERASED)
        g.traced()
        g.step()
        calls = g.traced()
        lines = [c for c in calls if c[0] == "draw_line_width"]
        self.assertEqual(len(lines), 1)
        height = g.get(finisher, "_erased_h")
        self.assertTrue(1 <= lines[0][2] <= height and 1 <= lines[0][4] <= height and lines[0][5] in (1, 2))
        # The surface's corner is the body's: the idle body (40 x 62) stands on its feet.
        self.assertIn(["draw_surface", g.get(finisher, "erased_surface"), x - 20, y - 62], calls)
        # Subtractive for the line and for the surface, then normal again.
        modes = [c[1] for c in calls if c[0] == "draw_set_blend_mode"]
        self.assertIn([3, 3, 0], [modes[i : i + 3] for i in range(len(modes))])
        self.assertEqual(g.get(finisher, "_erased_first"), 0)

    def test_crispy_burns_thinly_facing_left(self):
        g = self.game
        g.trace("part_emitter_burst")
        for facing in (1, -1):
            with self.subTest(facing=facing):
                finisher = self.finisher(CRISPY, facing=facing)
                g.step()
                g.traced()
                g.step()
                fire = int(g.get(finisher, "crispy_sys"))
                counts = [c[4] for c in g.traced() if c[0] == "part_emitter_burst" and c[1] == fire]
                width = g.call("none", "sprite_get_width", self.sprite("spr_character_idle"))
                self.assertEqual(counts, [width * facing])
        g.set("global", "particles", 0)
        finisher = self.finisher(CRISPY)
        g.step(2)
        self.assertEqual(g.call("none", "part_particles_count", g.get(finisher, "crispy_sys")), 0)

    def test_a_hundred_deaths_give_everything_back(self):
        g = self.game
        # fmt: off
        held = ["particle_systems", "emitters", "particle_types", "surfaces", "instances:obj_finisher",
                "instances:obj_finisher_part"]
        # fmt: on
        before = {what: g.count(what) for what in held}
        stones = set(self.all_of("obj_tombstone"))
        # The parts land soon on ground right below, under a strong gravity,
        # and lie still until their ends.
        self.ground(FIELD_X - 100, FIELD_Y + 20, width=70)
        g.set("global", "settings_gravity", 4)
        self.addCleanup(g.set, "global", "settings_gravity", GRAVITY)
        for n in range(100):
            self.finisher((RATEDE, AATW, ERASED, FADEAWAY, CRISPY)[n % 5], x=FIELD_X + 20 * n)
        g.step(125)
        self.assertEqual({what: g.count(what) for what in held}, before)
        self.made.extend(t for t in self.all_of("obj_tombstone") if t not in stones)
        self.assertEqual(len(self.all_of("obj_tombstone")) - len(stones), 100)

    # --- the body parts -----------------------------------------------------

    def test_parts_take_their_sprites_and_end_at_their_age(self):
        g = self.game
        hat = self.sprite("spr_strawhat")
        # (skin, the part variable, x)
        looks = (
            (RATEDE, "ratede_part", FIELD_X),
            (AATW, "aatw_part", FIELD_X + 400),
            (CRISPY, "crispy_part", FIELD_X + 800),
        )
        before = self.all_of("obj_finisher_part")
        for skin, _, x in looks:
            self.finisher(skin, x=x, facing=-1)
        g.step_until(lambda: len(self.parts(before)) >= 7 + 7 + 7, limit=40)  # the aatw and crispy bodies at 30
        g.step()  # the last parts' set-up
        for skin, variable, _ in looks:
            with self.subTest(skin=skin):
                for part in [p for p in self.parts(before) if g.get(p, "skin") == skin]:
                    name = g.get(part, variable)
                    sprite = hat if name == "hat" else self.sprite("spr_finisher_ratede_" + name)
                    self.assertEqual(g.get(part, "sprite_index"), sprite, name)
                    self.assertEqual(g.get(part, "image_xscale"), -1 if name == "hat" else 1, name)
        # The steps from each part's set-up to its end: its life when it goes,
        # less the life it started with (the crispy hat's is -30).
        parts = {p: (g.get(p, "skin"), g.get(p, "crispy_part")) for p in self.parts(before)}
        lives = {p: g.get(p, "life") for p in parts}
        ended = {}
        for n in range(1, 100):
            g.step()
            ended.update({p: lives[p] + n for p in parts if p not in ended and not self.alive(p)})
            if len(ended) == len(parts):
                break
        expected = {RATEDE: 71, AATW: 91, CRISPY: 31}
        for part, (skin, crispy_name) in parts.items():
            crispy_hat = skin == CRISPY and crispy_name == "hat"
            self.assertEqual(
                ended[part] + (30 if crispy_hat else 0), 61 if crispy_hat else expected[skin], (skin, crispy_name)
            )

    def test_the_crispy_head_and_a_worn_hat_are_black(self):
        g = self.game
        g.trace("draw_sprite_ext", "draw_self")
        for name, hat, black in (
            ("head", 22, True),
            ("hat", 22, False),
            ("leg1", 22, False),
            ("hat", self.sprite("spr_strawhat"), True),
        ):
            with self.subTest(name=name, hat=hat):
                part = self.game.instance("obj_finisher_part", FIELD_X, FIELD_Y - 500)
                self.made.append(part)
                for variable, value in (("skin", CRISPY), ("crispy_part", name), ("crispy_hat", hat), ("init", 1)):
                    g.set(part, variable, value)
                g.step()
                g.traced()
                g.step()
                sprite = g.get(part, "sprite_index")
                blacks = [c for c in g.traced() if c[0] == "draw_sprite_ext" and c[1] == sprite and c[8] == 0]
                self.assertEqual(len(blacks), 1 if black else 0)
                g.call(part, "instance_destroy")

    def test_blood_follows_the_turn(self):
        g = self.game
        part = self.game.instance("obj_finisher_part", FIELD_X, FIELD_Y - 500)
        self.made.append(part)
        # (sprite, angle, blood direction, count left as it was)
        for sprite, angle, direction, keeps_count in (
            ("spr_finisher_ratede_body", 30, -60, True),
            ("spr_finisher_ratede_body", 0, -90, True),
            ("spr_finisher_ratede_head", 75, 75, True),
            ("spr_finisher_ratede_leg1", 40, 40, False),
            ("spr_strawhat", 10, 10, False),
        ):
            with self.subTest(sprite=sprite, angle=angle):
                g.set(part, "sprite_index", self.sprite(sprite))
                g.set(part, "image_angle", angle)
                g.set(part, "blood_count", 17)
                self.assertEqual(g.call(part, "finisher_parts_blood"), 0)
                self.assertEqual(g.get(part, "blood_dir"), direction)
                self.assertEqual(g.get(part, "blood_count"), 17 if keeps_count else -2)

    def test_ratede_parts_bleed(self):
        g = self.game
        before = self.all_of("obj_finisher_part")
        self.finisher(RATEDE)
        g.step()
        parts = {g.get(p, "ratede_part"): p for p in self.parts(before)}
        g.step(20)  # the parts' set-up, then life 1 to 19
        drops = {name: g.call("none", "part_particles_count", g.get(p, "blood_sys")) for name, p in parts.items()}
        self.assertEqual((drops["hat"], drops["head"], drops["body"]), (0, 0, 0))
        self.assertGreater(drops["leg1"] + drops["arm2"], 0, "legs and arms drip")
        g.step()  # life 20: the head and the body spurt
        for name in ("head", "body"):
            self.assertGreaterEqual(g.call("none", "part_particles_count", g.get(parts[name], "blood_sys")), 10)
        self.assertEqual(g.call("none", "part_particles_count", g.get(parts["hat"], "blood_sys")), 0)

    def test_a_part_flies_and_lands_dead_still(self):
        g = self.game
        self.ground(FIELD_X - 300, FIELD_Y + 100)
        part = self.game.instance("obj_finisher_part", FIELD_X, FIELD_Y)
        self.made.append(part)
        for variable, value in (("skin", FADEAWAY), ("fa_hat", self.sprite("spr_strawhat")), ("init", 1)):
            g.set(part, variable, value)
        g.step()  # the set-up, and the first flight: no gravity before a ground test finds it airborne
        self.assertEqual((g.get(part, "hspd"), g.get(part, "vspd"), g.get(part, "y")), (0, -2, FIELD_Y - 2))
        g.step()
        self.assertAlmostEqual(g.get(part, "vspd"), -2 + GRAVITY)
        g.set(part, "hspd", 2.5)
        x = g.get(part, "x")
        g.step()
        self.assertEqual(g.get(part, "x") - x, 3, "whole pixels, no friction")
        g.set(part, "life", -1000)  # lives on while it falls
        g.step_until(lambda: g.get(part, "inair") == 0, limit=60)
        self.assertEqual((g.get(part, "hspd"), g.get(part, "vspd")), (0, 0))
        y = g.get(part, "y")
        g.step(5)
        self.assertEqual(g.get(part, "y"), y)

    # --- trail images -------------------------------------------------------

    def test_trail_images_live_their_time(self):
        g = self.game
        player = int(g.get("obj_player", "id"))
        # (skin, further values, steps until it is gone)
        for skin, values, steps in (
            ("flower", {}, 50),
            ("pi", {"sprite_index": self.sprite("spr_tpi_numbers"), "image_index": 7, "sd": 1, "owner": player}, 24),
            (0, {}, 1),
            ("spiral", {}, 1),
            ("pi", {"owner": 123456789}, 1),
        ):
            with self.subTest(skin=skin, values=values):
                image = self.game.instance("obj_trailimage", FIELD_X, FIELD_Y)
                self.made.append(image)
                g.set(image, "skin", skin)
                for variable, value in values.items():
                    g.set(image, variable, value)
                self.assertEqual(g.step_until(lambda: not self.alive(image), limit=80), steps)

    def test_a_trail_image_fades_as_it_goes(self):
        g = self.game
        flowers = {self.sprite("spr_trailskin_flower_sprite_%d" % n) for n in range(1, 5)}
        image = self.game.instance("obj_trailimage", FIELD_X, FIELD_Y)
        self.made.append(image)
        g.set(image, "skin", "flower")
        g.step()
        self.assertIn(g.get(image, "sprite_index"), flowers)
        self.assertEqual((g.get(image, "fade"), g.get(image, "life")), (1, 1))
        g.step(29)
        self.assertEqual(g.get(image, "remove"), 1)
        self.assertAlmostEqual(g.get(image, "fade"), 0.95)
        digit = self.game.instance("obj_trailimage", FIELD_X, FIELD_Y - 35)
        self.made.append(digit)
        for variable, value in (
            ("skin", "pi"),
            ("sprite_index", self.sprite("spr_tpi_numbers")),
            ("image_index", 4),
            ("owner", int(g.get("obj_player", "id"))),
        ):
            g.set(digit, variable, value)
        g.trace("draw_sprite_ext")
        g.traced()
        g.step()
        drawn = [c[1:] for c in g.traced() if c[0] == "draw_sprite_ext" and c[1] == self.sprite("spr_tpi_numbers")]
        # The runner moved the frame on once before the set-up stopped it.
        frame = g.get(digit, "image_index")
        self.assertEqual(drawn, [[self.sprite("spr_tpi_numbers"), frame, FIELD_X, FIELD_Y - 35, 1, 1, 0, c_white, 0.7]])
        self.assertEqual((g.get(digit, "life"), g.get(digit, "image_speed")), (21, 0))
        g.step(3)
        self.assertEqual(g.get(digit, "image_index"), frame)


if __name__ == "__main__":
    unittest.main()
