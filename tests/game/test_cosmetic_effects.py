"""The cosmetics a player carries besides its hit skin, in the whole client,
for the local player (obj_player) and a remote player (obj_player_dummy)
alike: the trail skins and their rainbow colours, the pi trail's digits,
the headphones' notes, the hat skins at the hat point, the rare sparkles
and the broom, the confetti cannon, the seats and the two emotes with
particles.

Each case sets a player's state and runs its step event, tracing the
particle builtins; the numbers expected are the effects' own, written out
here (the colours as the cycle's blends, worked out in Python)."""
import struct
import unittest

from net.peer.local_server import character_record
from fixtures import GameCase, World, in_play, player_spawn, sent_by

LOCAL = "obj_player"
EV_STEP, EV_STEP_NORMAL = 3, 0
X, Y = 400, 300

PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_LINE = 0, 1, 3
PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN = 0, 1
C_WHITE = 0xFFFFFF
PURPLE, RED, ORANGE, YELLOW, GREEN, BLUE = 0x800080, 0x0000FF, 0x40A0FF, 0x00FFFF, 0x008000, 0xFF0000
CYCLE = [PURPLE, RED, ORANGE, YELLOW, GREEN, BLUE]
# fmt: off
TRACED = ("part_emitter_burst", "part_emitter_region", "part_system_depth", "part_type_direction",
          "part_type_orientation", "part_type_color2", "part_system_update", "part_emitter_stream")
# fmt: on


def channels(colour):
    return [(colour >> shift) & 255 for shift in (0, 8, 16)]


def blend(start, end, amount):
    """merge_colour's blend of two colours, channel by channel."""
    a, b = channels(start), channels(end)
    return [x + (y - x) * amount for x, y in zip(a, b)]


def machin_pi(decimals):
    """ "3." and `decimals` decimals of pi, by Machin's formula in integers."""
    scale = 10 ** (decimals + 10)

    def arctan_inverse(n):
        total, term, k, sign = 0, scale // n, 1, 1
        while term:
            total += sign * (term // k)
            term //= n * n
            k += 2
            sign = -sign
        return total

    digits = str((16 * arctan_inverse(5) - 4 * arctan_inverse(239)) // 10**10)
    return digits[0] + "." + digits[1 : decimals + 1]


WORLD = World({"data_one": character_record(status=90)}, scope="module")


class Cosmetics(GameCase):
    """One client in the world with one remote player beside the local
    one; the client shows every remote player (status 95)."""

    world = WORLD

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.remote = g.instance("obj_player_dummy", X, Y)
        cls.trail_image = int(g.call("none", "asset_get_index", "obj_trailimage"))

    @classmethod
    def tearDownClass(cls):
        cls.game.call(cls.remote, "instance_destroy")
        cls.game.step()

    def setUp(self):
        g = self.game
        g.set("obj_client", "status", 95)
        g.set("global", "particles", 1)
        for player in self.players():
            for name, value in dict(
                x=X,
                y=Y,
                hspd=0,
                vspd=0,
                kxamt=0,
                knock=0,
                inair=0,
                mounted=0,
                sitting=0,
                crouching=0,
                emoting=0,
                attacking=0,
                possessed=0,
                possessed_rare=0,
                movement_pressed=0,
                darting=0,
                direction=0,
                image_xscale=1,
                sd=1,
                equipped_trailskin="no_skin",
                equipped_hatskin="no_skin",
                hatx=X,
                haty=Y - 60,
                mount="no_skin",
            ).items():
                g.set(player, name, value)
        g.set(LOCAL, "equipped_hat", "")
        g.set(self.remote, "hat", "")

    def tearDown(self):
        for player in self.players():
            self.game.call("none", "hat_particles", self.game.get(player, "id"), "spr_headphones", 0)

    def players(self):
        return (LOCAL, self.remote)

    def facing(self, player, side):
        g = self.game
        g.set(player, "sd", side)
        g.set(player, "image_xscale", side)
        g.set(player, "direction", 0 if side == 1 else 180)

    def step_event(self, player, **state):
        """Sets `state`, runs the player's step event once; its traced calls.
        The local player walks at a speed `hspd` the way its keys do: a
        walk under way (`movement_pressed`, with a walking key held) at its
        base speed, the way it faces."""
        g = self.game
        if player == LOCAL and "hspd" in state:
            speed = state.pop("hspd")
            state.update(movement_pressed=1 if speed else 0, realbspeed=abs(speed), pot_speed=0)
            if speed:
                state["direction"] = 0 if speed > 0 else 180
        for name, value in state.items():
            g.set(player, name, value)
        g.trace(*TRACED)
        g.traced()
        g.call(player, "event_perform", EV_STEP, EV_STEP_NORMAL)
        return g.traced()

    def calls_on(self, calls, name, first):
        return [c[2:] for c in calls if c[0] == name and c[1] == first]

    def bursts(self, player, calls, system):
        """The bursts into the system: [type, count] each."""
        return [c[1:] for c in self.calls_on(calls, "part_emitter_burst", self.game.get(player, system))]

    def assertColour(self, got, expected):
        for a, b in zip(channels(int(got)), expected if isinstance(expected, list) else channels(expected)):
            self.assertLessEqual(abs(a - b), 1, (got, expected))


class Trails(Cosmetics):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A walking key held (and no longer new): the local player's walk
        # goes on.
        cls.game.command("keydown 39")
        cls.game.step(2)

    @classmethod
    def tearDownClass(cls):
        cls.game.command("keyup 39")
        cls.game.step()
        super().tearDownClass()

    def test_rainbow_flare_counter_and_colours(self):
        g = self.game
        for player in self.players():
            part = g.get(player, "rflare_trail_part")
            g.set(player, "equipped_trailskin", "spr_trailskin_rainbowflare_icon")
            # (counter before, counter after, the colour then)
            for before, after, colour in (
                (1, 2, blend(PURPLE, RED, 0.2)),
                (9, 10, channels(RED)),
                (19, 20, channels(ORANGE)),
                (58, 59, blend(BLUE, PURPLE, 0.9)),
                (59, 1, blend(PURPLE, RED, 0.1)),
                (75, 1, blend(PURPLE, RED, 0.1)),
            ):
                with self.subTest(player=player, before=before):
                    calls = self.step_event(player, rainbowflaretrail_count=before, hspd=2)
                    self.assertEqual(g.get(player, "rainbowflaretrail_count"), after)
                    colours = self.calls_on(calls, "part_type_color2", part)
                    self.assertEqual(len(colours), 1)
                    self.assertEqual(colours[0][0], colours[0][1])
                    self.assertColour(colours[0][0], colour)
                    self.assertEqual(len(self.bursts(player, calls, "rflare_trail_sys")), 2)
            with self.subTest(player=player, case="standing still"):
                calls = self.step_event(player, rainbowflaretrail_count=5, hspd=0, kxamt=0)
                self.assertEqual(g.get(player, "rainbowflaretrail_count"), 5)
                self.assertEqual(self.bursts(player, calls, "rflare_trail_sys"), [])

    def test_rainbow_shift_bands(self):
        g = self.game
        for player in self.players():
            g.set(player, "equipped_trailskin", "spr_trailskin_rainbowshift_icon")
            parts = [g.get(player, "rshift%d_trail_part" % k) for k in range(1, 7)]
            cinders = [g.get(player, "rshift%d_trail_part_cinder" % k) for k in range(1, 7)]
            for count, expected in (
                (10, [RED, PURPLE, BLUE, GREEN, YELLOW, ORANGE]),
                (
                    25,
                    [blend(ORANGE, YELLOW, 0.5), blend(RED, ORANGE, 0.5), None, None, None, blend(YELLOW, GREEN, 0.5)],
                ),
            ):
                with self.subTest(player=player, count=count):
                    calls = self.step_event(player, rainbowshifttrail_count=count - 1, hspd=-3)
                    self.assertEqual(g.get(player, "rainbowshifttrail_count"), count)
                    for band, colour in enumerate(expected):
                        got = self.calls_on(calls, "part_type_color2", parts[band])
                        self.assertEqual(got, self.calls_on(calls, "part_type_color2", cinders[band]))
                        if colour is not None:
                            self.assertColour(got[0][0], colour)
                    regions = self.calls_on(calls, "part_emitter_region", g.get(player, "rshift_trail_sys"))
                    self.assertEqual(
                        [r[3:] for r in regions],
                        [[Y - 60 + 10 * k, Y - 50 + 10 * k, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR] for k in range(6)],
                    )
                    self.assertEqual(len(self.bursts(player, calls, "rshift_trail_sys")), 12)

    def test_rainbow_band_bands_keep_their_own_colours(self):
        g = self.game
        colours = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]  # top to bottom
        for player in self.players():
            g.set(player, "equipped_trailskin", "spr_trailskin_rainbowband_icon")
            system = g.get(player, "rband_trail_sys")
            g.call("none", "part_particles_clear", system)
            bands = [
                [g.get(player, "rband%d_trail%s" % (k, kind)) for kind in ("_emit", "_part", "_part_cinder")]
                for k in range(1, 7)
            ]
            types = [t for _, part, cinder in bands for t in (part, cinder)]
            with self.subTest(player=player):
                self.facing(player, -1)
                calls = self.step_event(player, hspd=-3)
                self.assertEqual(
                    [c[1:] for c in calls if c[0] == "part_type_direction" and c[1] in types],
                    [[t, 0, 5, 0, 0] for t in types],
                )
                self.assertEqual([c for c in calls if c[0] == "part_type_color2" and c[1] in types], [])
                # fmt: off
                self.assertEqual(self.calls_on(calls, "part_emitter_region", system),
                                 [[emit, X - 2, X + 2, Y - 70 + 10 * k, Y - 60 + 10 * k, PS_SHAPE_RECTANGLE,
                                   PS_DISTR_LINEAR] for k, (emit, _, _) in enumerate(bands, 1)])
                self.assertEqual(self.bursts(player, calls, "rband_trail_sys"),
                                 [burst for _, part, cinder in bands for burst in ([part, 3], [cinder, -7])])
                # fmt: on
                # Each band's flames show its colour, whatever the others show.
                live = g.particles(system)
                for (_, part, cinder), colour in zip(bands, colours):
                    flames = [p for p in live if p["type"] == part]
                    self.assertEqual(len(flames), 3)
                    for flame in flames:
                        self.assertColour(flame["colour"], colour)
                self.assertEqual({p["type"] for p in live} - set(types), set())

    def test_trails_by_motion_facing_and_mount(self):
        g = self.game
        for player in self.players():
            part = g.get(player, "onfire_trail_part")
            g.set(player, "equipped_trailskin", "spr_trailskin_onfire_icon")
            for side, aim in ((1, [175, 185, 0, 0]), (-1, [0, 5, 0, 0])):
                with self.subTest(player=player, side=side):
                    self.facing(player, side)
                    # Pushed back without walking still trails flames.
                    calls = self.step_event(player, kxamt=2)
                    self.assertEqual(self.calls_on(calls, "part_type_direction", part), [aim])
                    self.assertEqual(
                        self.bursts(player, calls, "onfire_trail_sys"),
                        [[part, 15], [g.get(player, "onfire_trail_part_cinder"), -7]],
                    )
                    region = self.calls_on(calls, "part_emitter_region", g.get(player, "onfire_trail_sys"))
                    # fmt: off
                    self.assertEqual(region, [[g.get(player, "onfire_trail_emit"), X - 2, X + 2, Y - 60, Y,
                                               PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR]])
                    # fmt: on
            self.facing(player, 1)
            with self.subTest(player=player, case="mounted"):
                g.set(player, "equipped_trailskin", "spr_trailskin_snowfall_icon")
                for _ in range(3):
                    calls = self.step_event(player, snowfall_trail_count=14, hspd=2, mounted=1)
                    self.assertEqual(g.get(player, "snowfall_trail_count"), 14)
                    self.assertEqual(self.bursts(player, calls, "snowfall_trail_sys"), [])
            with self.subTest(player=player, case="snowfall every 15th moving frame"):
                g.set(player, "snowfall_trail_count", 0)
                flakes = [
                    n
                    for n in range(1, 46)
                    if self.bursts(player, self.step_event(player, hspd=2, mounted=0), "snowfall_trail_sys")
                ]
                self.assertEqual(flakes, [15, 30, 45])
            with self.subTest(player=player, case="dirty behind the heel"):
                g.set(player, "equipped_trailskin", "spr_trailskin_dirty_icon")
                for side in (1, -1):
                    self.facing(player, side)
                    calls = self.step_event(player, hspd=2 * side)
                    region = self.calls_on(calls, "part_emitter_region", g.get(player, "dirty_sys"))
                    self.assertEqual(
                        region[0][1:], [X - 5 * side, X - 5 * side, Y, Y - 3, PS_SHAPE_LINE, PS_DISTR_LINEAR]
                    )
                calls = self.step_event(player, hspd=2, inair=1)
                self.assertEqual(self.bursts(player, calls, "dirty_sys"), [])

    def test_the_column_strip_and_line_trails(self):
        g = self.game
        column = lambda: [X, X, Y - 60, Y, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR]  # noqa: E731
        strip = lambda: [X - 2, X + 2, Y - 60, Y, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR]  # noqa: E731
        # (skin, system, emitter, types one of which is burst, count, drawn in front, region)
        cases = [
            ("bubbles", "bubbles_trail_sys", "bubbles_trail_emit", ["bubbles_trail_part"], -6, True, column),
            ("hh", "vhh_trail_sys", "vhh_trail_emit", ["vhh_trail_part_red", "vhh_trail_part_pink"], -7, True, column),
            (
                "shh",
                "vshh_trail_sys",
                "vshh_trail_emit",
                ["vshh_trail_part_dark", "vshh_trail_part_light"],
                -7,
                True,
                column,
            ),
            ("cherryblossoms", "cherryb_trail_sys", "cherryb_trail_emitter", ["cherryb_trail_part"], -8, False, column),
            ("imrare", "imrare_sys", "imrare_emit", ["imrare_part"], -1, True, column),
            ("blizzard", "blizzard_sys", "blizzard_emitter", ["blizzard_part"], 1, False, strip),
            ("zoomin", "zoomin_trail_sys", "zoomin_trail_emit", ["zoomin_trail_part"], 1, False, strip),
        ]
        for player in self.players():
            self.facing(player, 1)
            for skin, system, emitter, types, count, in_front, region in cases:
                with self.subTest(player=player, skin=skin):
                    g.set(player, "equipped_trailskin", "spr_trailskin_%s_icon" % skin)
                    calls = self.step_event(player, hspd=2, inair=0)
                    made = self.bursts(player, calls, system)
                    self.assertEqual(len(made), 1)
                    self.assertIn(made[0][0], [g.get(player, t) for t in types])
                    self.assertEqual(made[0][1], count)
                    self.assertEqual(
                        self.calls_on(calls, "part_emitter_region", g.get(player, system)),
                        [[g.get(player, emitter)] + region()],
                    )
                    depth = self.calls_on(calls, "part_system_depth", g.get(player, system))
                    self.assertEqual(depth, [[g.get(player, "depth") - 1]] if in_front else [])
            # The blizzard's and the streak's directions follow the facing.
            for side, blizzard, zoomin in ((1, [175, 185, 0, 10], [180, 180, 0, 0]), (-1, [0, 5, 0, 10], [0, 0, 0, 0])):
                with self.subTest(player=player, side=side):
                    self.facing(player, side)
                    for skin, part, aim in (
                        ("blizzard", "blizzard_part", blizzard),
                        ("zoomin", "zoomin_trail_part", zoomin),
                    ):
                        g.set(player, "equipped_trailskin", "spr_trailskin_%s_icon" % skin)
                        calls = self.step_event(player, hspd=2 * side, inair=0)
                        self.assertEqual(self.calls_on(calls, "part_type_direction", g.get(player, part)), [aim])
            # The autumn breeze, along a line from behind the heel up.
            g.set(player, "equipped_trailskin", "spr_trailskin_autumnbreeze_icon")
            for side, start, aim in ((1, X - 5, [165, 175, 0, 0]), (-1, X + 5, [5, 15, 0, 0])):
                with self.subTest(player=player, breeze=side):
                    self.facing(player, side)
                    calls = self.step_event(player, hspd=2 * side, inair=0)
                    self.assertEqual(
                        self.calls_on(calls, "part_emitter_region", g.get(player, "ab_trail_sys")),
                        [[g.get(player, "ab_trail_emit"), start, X, Y, Y - 70, PS_SHAPE_LINE, PS_DISTR_LINEAR]],
                    )
                    self.assertEqual(self.calls_on(calls, "part_type_direction", g.get(player, "ab_trail_part")), [aim])
                    self.assertEqual(self.bursts(player, calls, "ab_trail_sys"), [[g.get(player, "ab_trail_part"), -2]])
            self.facing(player, 1)

    def test_flowers_come_with_particles_off(self):
        g = self.game
        for player in self.players():
            with self.subTest(player=player):
                g.set("global", "particles", 0)
                g.set(player, "equipped_trailskin", "spr_trailskin_flower_icon")
                g.set(player, "flower_trail_count", 0)
                before = int(g.call("none", "instance_number", self.trail_image))
                for _ in range(20):
                    self.step_event(player, hspd=2)
                made = int(g.call("none", "instance_number", self.trail_image)) - before
                self.assertEqual(made, 2)
                newest = int(g.call("none", "instance_find", self.trail_image, before + 1))
                self.assertEqual([g.get(newest, "skin"), g.get(newest, "x"), g.get(newest, "y")], ["flower", X, Y])
                g.set("global", "particles", 1)

    def test_the_pi_trail_drops_the_digits_of_pi(self):
        g = self.game
        g.set(LOCAL, "equipped_trailskin", "spr_trailskin_pi_icon")
        g.set(LOCAL, "tpi_position", 0)
        g.set(LOCAL, "tpi_count", 1)
        dropped = []
        for frame in range(1, 17):
            before = int(g.call("none", "instance_number", self.trail_image))
            self.step_event(LOCAL, hspd=2)
            if int(g.call("none", "instance_number", self.trail_image)) > before:
                digit = int(g.call("none", "instance_find", self.trail_image, before))
                # fmt: off
                dropped.append((frame, g.get(digit, "skin"), g.get(digit, "image_index"), g.get(digit, "y"),
                                g.get(digit, "sd"), g.get(digit, "owner")))
                # fmt: on
        me = g.get(LOCAL, "id")
        # fmt: off
        self.assertEqual(dropped, [(4, "pi", 2, Y - 35, 1, me), (8, "pi", 9, Y - 35, 1, me),
                                   (12, "pi", 0, Y - 35, 1, me), (16, "pi", 3, Y - 35, 1, me)])
        # fmt: on
        # The remote player has no pi trail.
        calls = self.step_event(self.remote, equipped_trailskin="spr_trailskin_pi_icon", hspd=2)
        self.assertEqual([c for c in calls if c[0] == "part_emitter_burst"], [])

    def test_the_text_of_pi(self):
        text = self.game.get(LOCAL, "pi_m")
        self.assertEqual(len(text), 1000002)
        self.assertEqual(text[:2002], machin_pi(2000))
        # The last ten of the first million decimals, as published.
        self.assertEqual(text[-10:], "5779458151")


class Heads(Cosmetics):
    def wear(self, player, hat):
        self.game.set(player, "equipped_hat" if player == LOCAL else "hat", hat)

    def test_headphone_notes(self):
        g = self.game
        for player in self.players():
            g.call("none", "hat_particles", g.get(player, "id"), "spr_headphones", 1)
            self.wear(player, "spr_headphones")
            system, emitter, notes = (g.get(player, v) for v in ("headphones", "hat_emit", "notes"))
            with self.subTest(player=player, case="one note per 19 steps"):
                g.set(player, "headphone_count", 0)
                noted = [n for n in range(38) if self.calls_on(self.step_event(player), "part_emitter_burst", system)]
                self.assertEqual(noted, [0, 19])
                self.assertEqual(g.get(player, "headphone_count"), 0)
            with self.subTest(player=player, case="the direction's random terms, drawn in turn"):
                # Each draw answers a number of its own: the increase takes
                # the first draw's, the wiggle the next one's, in every build.
                g.set(player, "headphone_count", 0)
                g.stub_in_turn("irandom_range", range(1001, 1101), 0)
                try:
                    calls = self.step_event(player)
                finally:
                    g.unstub("irandom_range")
                    g.untrace("irandom_range")
                draws = [c[1:] for c in calls if c[0] == "irandom_range"]
                increase, wiggle = 1001 + draws.index([-2, 2]), 1001 + draws.index([-1, 1])
                self.assertEqual(wiggle, increase + 1)
                self.assertEqual(self.calls_on(calls, "part_type_direction", notes), [[265, 275, increase, wiggle]])
            with self.subTest(player=player, case="standing facing right"):
                calls = self.step_event(player)
                self.assertEqual(
                    self.calls_on(calls, "part_emitter_region", system),
                    [[emitter, X - 5, X - 10, Y - 70, Y - 70, notes, 0]],
                )
            with self.subTest(player=player, case="on a bucket facing left"):
                self.facing(player, -1)
                seat = "equipped_sit" if player == LOCAL else "sit"
                calls = self.step_event(player, sitting=1, **{seat: "spr_sit_bucket_1_icon"})
                self.assertEqual(
                    self.calls_on(calls, "part_emitter_region", system),
                    [[emitter, X + 7, X + 12, Y - 62, Y - 62, notes, 0]],
                )
            with self.subTest(player=player, case="particles off freeze the count"):
                g.set("global", "particles", 0)
                g.set(player, "headphone_count", 7)
                self.assertEqual(self.calls_on(self.step_event(player), "part_emitter_region", system), [])
                self.assertEqual(g.get(player, "headphone_count"), 7)
                g.set("global", "particles", 1)
            g.call("none", "hat_particles", g.get(player, "id"), "spr_headphones", 0)

    def test_hat_skins(self):
        g = self.game
        for player in self.players():
            with self.subTest(player=player, case="a flame skin needs a hat"):
                self.wear(player, "")
                calls = self.step_event(player, equipped_hatskin="spr_hatskin_onfire_icon")
                self.assertEqual(self.bursts(player, calls, "onfire_sys"), [])
                self.wear(player, "spr_strawhat")
                calls = self.step_event(player)
                self.assertEqual(
                    self.calls_on(calls, "part_emitter_region", g.get(player, "onfire_sys"))[0][1:],
                    [X - 7, X + 7, Y - 63, Y - 57, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR],
                )
                self.assertEqual([b[1] for b in self.bursts(player, calls, "onfire_sys")], [8, -7])
            with self.subTest(player=player, case="fuming needs none"):
                self.wear(player, "")
                calls = self.step_event(player, equipped_hatskin="spr_hatskin_fuming_icon")
                self.assertEqual([b[1] for b in self.bursts(player, calls, "fuming_sys_front")], [5])
                self.assertEqual([b[1] for b in self.bursts(player, calls, "fuming_sys_rear")], [5])
                depths = self.calls_on(calls, "part_system_depth", g.get(player, "fuming_sys_rear"))
                self.assertEqual(depths, [[g.get(player, "depth") + 1]])
            with self.subTest(player=player, case="dark smoke turns every fifth frame"):
                self.wear(player, "spr_strawhat")
                g.set(player, "dsmoke_count", 0)
                part = g.get(player, "dsmoke_part2")
                # fmt: off
                turns = [n for n in range(1, 12) if self.calls_on(
                    self.step_event(player, equipped_hatskin="spr_hatskin_darksmoke_icon"), "part_type_direction",
                    part)]
                # fmt: on
                self.assertEqual(turns, [5, 10])
            with self.subTest(player=player, case="particles off"):
                g.set("global", "particles", 0)
                g.set(player, "rainbowshift_count", 9)
                calls = self.step_event(player, equipped_hatskin="spr_hatskin_rainbowshift_icon")
                self.assertEqual(
                    (self.bursts(player, calls, "rainbowshift_sys"), g.get(player, "rainbowshift_count")), ([], 9)
                )
                g.set("global", "particles", 1)
                calls = self.step_event(player)
                colour = self.calls_on(calls, "part_type_color2", g.get(player, "rainbowshift_part"))
                self.assertEqual(colour, [[RED, RED]])

    def test_hat_point_before_the_first_draw(self):
        g = self.game
        newcomer = g.instance("obj_player_dummy", X + 50, Y + 40)
        g.set(newcomer, "hat", "spr_strawhat")
        calls = self.step_event(newcomer, equipped_hatskin="spr_hatskin_frosted_icon")
        self.assertEqual(
            self.calls_on(calls, "part_emitter_region", g.get(newcomer, "frosted_sys"))[0][1:5],
            [X + 43, X + 57, Y + 37, Y + 43],
        )
        self.assertEqual([b[1] for b in self.bursts(newcomer, calls, "frosted_sys")], [5, -5])
        g.call(newcomer, "instance_destroy")

    def test_sparkles_and_the_broom(self):
        g = self.game
        for player in self.players():
            with self.subTest(player=player, case="rare possession with particles off"):
                g.set("global", "particles", 0)
                calls = self.step_event(player, possessed=1, possessed_rare=1)
                shown = self.bursts(player, calls, "israre_sys")
                self.assertEqual(len(shown), 1 if player == LOCAL else 0)
                g.set("global", "particles", 1)
            with self.subTest(player=player, case="rare possession on the rare bligrider"):
                calls = self.step_event(
                    player, possessed=1, possessed_rare=1, mounted=1, mount="spr_mount_rarebligrider_icon"
                )
                self.assertEqual([b[1] for b in self.bursts(player, calls, "israre_sys")], [2, 2])
            with self.subTest(player=player, case="the broom facing left"):
                self.facing(player, -1)
                calls = self.step_event(player, possessed=0, mounted=1, mount="spr_mount_brokenwitchsbroom_icon")
                region = self.calls_on(calls, "part_emitter_region", g.get(player, "bwbm_sys"))
                self.assertEqual(region[0][1:], [X + 42, X + 38, Y - 27, Y - 32, PS_SHAPE_ELLIPSE, PS_DISTR_GAUSSIAN])
            with self.subTest(player=player, case="the anniversary hat"):
                self.facing(player, 1)
                self.wear(player, "spr_anniversaryhat")
                calls = self.step_event(player, mounted=0)
                region = self.calls_on(calls, "part_emitter_region", g.get(player, "anhat_sys"))
                self.assertEqual(region[0][1:], [X - 6, X - 6, Y - 72, Y - 72, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR])

    def test_the_bligrider_goal(self):
        g = self.game
        g.set("global", "data_eight", "10000")
        for airtime, expected in ((299, False), (300, True)):
            with self.subTest(airtime=airtime):
                sent = sent_by(
                    g,
                    self.server,
                    lambda: self.step_event(
                        LOCAL, mounted=1, mount="spr_mount_bligrider_icon", airtime=airtime, inair=1
                    ),
                )
                self.assertEqual(struct.pack("<BB", 90, 2) in sent, expected)
        g.set("global", "data_eight", "11000")
        sent = sent_by(g, self.server, lambda: self.step_event(LOCAL, mounted=1, airtime=400))
        self.assertNotIn(struct.pack("<BB", 90, 2), sent)


class Poses(Cosmetics):
    def emote(self, player, name, frame, **state):
        sprite = int(self.game.call("none", "asset_get_index", name))
        return self.step_event(
            player, emoting=1, emote=name, sprite_index=sprite, image_index=frame, image_speed=0, **state
        )

    def test_make_fire_on_frame_four(self):
        g = self.game
        for player in self.players():
            for frame, burns in ((3.9, False), (4.0, True), (4.5, True), (4.99, True), (5.0, False)):
                with self.subTest(player=player, frame=frame):
                    calls = self.emote(player, "spr_emote_makesfire1", frame)
                    bursts = self.bursts(player, calls, "makesfire_sys")
                    self.assertEqual([b[1] for b in bursts], [8, -7, 8, -7] if burns else [])
            with self.subTest(player=player, case="facing left"):
                self.facing(player, -1)
                calls = self.emote(player, "spr_emote_makesfire1", 4)
                regions = self.calls_on(calls, "part_emitter_region", g.get(player, "makesfire_sys"))
                self.assertEqual([r[1:3] for r in regions], [[X + 15, X + 9], [X - 17, X - 23]])
            g.set(player, "emoting", 0)
            self.step_event(player)

    def test_rain_again(self):
        g = self.game
        for player in self.players():
            system = g.get(player, "rainagain_sys")
            rain = g.get(player, "rainagain_part_rain")
            g.set(player, "emoting", 0)
            self.step_event(player)
            with self.subTest(player=player, case="the first frame"):
                calls = self.emote(player, "spr_emote_rainagain1", 12)
                self.assertEqual(len(self.calls_on(calls, "part_system_update", system)), 300)
                self.assertIn([rain, -1], self.bursts(player, calls, "rainagain_sys"))
                self.assertEqual(g.get(player, "rainagain_init"), 0)
            with self.subTest(player=player, case="rain with particles off"):
                g.set("global", "particles", 0)
                calls = self.emote(player, "spr_emote_rainagain1", 12)
                self.assertEqual(self.calls_on(calls, "part_system_update", system), [])
                self.assertEqual(self.bursts(player, calls, "rainagain_sys"), [[rain, -1]])
                g.set("global", "particles", 1)
            with self.subTest(player=player, case="the end, and the next emote"):
                calls = self.step_event(player, emoting=0)
                self.assertEqual(
                    self.calls_on(calls, "part_emitter_stream", system),
                    [[g.get(player, "rainagain_emit_cloud"), g.get(player, "rainagain_part_cloud"), 0]],
                )
                self.assertEqual(g.get(player, "rainagain_init"), 1)
                calls = self.emote(player, "spr_emote_rainagain1", 12)
                self.assertEqual(len(self.calls_on(calls, "part_system_update", system)), 300)
            g.set(player, "emoting", 0)
            self.step_event(player)

    def test_the_confetti_cannon_fires_once_per_emote(self):
        g = self.game
        for player in self.players():
            part, system = g.get(player, "confetticannon_part"), g.get(player, "confetticannon_sys")
            for side, aim, muzzle in ((1, [10, 30, 0, 5], X + 31), (-1, [150, 170, 0, 5], X - 31)):
                with self.subTest(player=player, side=side):
                    self.facing(player, side)
                    g.set(player, "emoting", 0)
                    self.step_event(player)
                    shots = []
                    for frame in (3, 4, 4.5, 5, 4):
                        calls = self.emote(player, "spr_emote_confetticannon1", frame)
                        shots.append(self.bursts(player, calls, "confetticannon_sys"))
                        if frame == 4:
                            self.assertEqual(
                                self.calls_on(calls, "part_type_direction", part)[:1], [aim] if len(shots) == 2 else []
                            )
                    fired = [n for n, s in enumerate(shots) if s]
                    self.assertEqual(fired, [1])
                    self.assertTrue(25 <= shots[1][0][1] <= 35)
                    region = self.calls_on(
                        self.emote(player, "spr_emote_confetticannon1", 0, confetticannon_shot=0),
                        "part_emitter_region",
                        system,
                    )
                    self.assertEqual(region, [])
                    g.set(player, "confetticannon_shot", 0)
                    calls = self.emote(player, "spr_emote_confetticannon1", 4)
                    self.assertEqual(
                        self.calls_on(calls, "part_emitter_region", system)[0][1:],
                        [muzzle, muzzle, Y - 47, Y - 47, PS_SHAPE_RECTANGLE, PS_DISTR_GAUSSIAN],
                    )
            with self.subTest(player=player, case="particles off"):
                self.step_event(player, emoting=0)
                g.set("global", "particles", 0)
                calls = self.emote(player, "spr_emote_confetticannon1", 4)
                self.assertEqual(
                    (self.bursts(player, calls, "confetticannon_sys"), g.get(player, "confetticannon_shot")), ([], 0)
                )
                g.set("global", "particles", 1)
                self.step_event(player, emoting=0)

    def test_seats(self):
        g = self.game
        for player in self.players():
            seat = "equipped_sit" if player == LOCAL else "sit"
            for side in (1, -1):
                with self.subTest(player=player, side=side):
                    self.facing(player, side)
                    calls = self.step_event(player, sitting=1, **{seat: "spr_sit_tiki_1_icon"})
                    region = self.calls_on(calls, "part_emitter_region", g.get(player, "tikifire_sys"))
                    self.assertEqual(
                        region[0][1:], [X - 8 * side, X - 3 * side, Y - 75, Y - 75, PS_SHAPE_ELLIPSE, PS_DISTR_GAUSSIAN]
                    )
                    self.assertEqual([b[1] for b in self.bursts(player, calls, "tikifire_sys")], [8, -7])
            with self.subTest(player=player, case="standing"):
                calls = self.step_event(player, sitting=0)
                self.assertEqual(self.bursts(player, calls, "tikifire_sys"), [])
            with self.subTest(player=player, case="particles off"):
                g.set("global", "particles", 0)
                calls = self.step_event(player, sitting=1, **{seat: "spr_sit_potog_1_icon"})
                self.assertEqual(self.bursts(player, calls, "potog_sys"), [])
                g.set("global", "particles", 1)
                calls = self.step_event(player, sitting=1)
                self.assertEqual(self.bursts(player, calls, "potog_sys"), [[g.get(player, "potog_part"), -3]])
            self.step_event(player, sitting=0)


class InPlay(Cosmetics):
    """Frames as the game runs them: a remote player the server brings in
    wearing a hat with a flame skin and a flame trail, and the local player
    with the same hat and skin, burn at the hat point their draw left."""

    def test_frames_burn_at_the_hat_point_of_the_last_draw(self):
        g = self.game
        in_play(g)
        # fmt: off
        g.inject(player_spawn(character="Flamer", x=X, y=Y, hspd=3, state="standing", emoting="0", possession="0:0:0",
                              mounted=0, hat="spr_strawhat", hatskin="spr_hatskin_onfire_icon",
                              trailskin="spr_trailskin_onfire_icon"))
        # fmt: on
        remote = int(g.call("none", "ds_map_find_value", g.get("obj_client", "clients"), "Flamer"))
        g.set(LOCAL, "equipped_hat", "spr_strawhat")
        g.set(LOCAL, "equipped_hatskin", "spr_hatskin_onfire_icon")
        for player in (LOCAL, remote):
            g.call("none", "part_particles_clear", g.get(player, "onfire_sys"))
        g.step(3)
        for player in (LOCAL, remote):
            with self.subTest(player=player):
                self.assertGreater(g.call("none", "part_particles_count", g.get(player, "onfire_sys")), 0)
                hat_at = [g.get(player, "hatx"), g.get(player, "haty")]
                calls = self.step_event(player)
                region = self.calls_on(calls, "part_emitter_region", g.get(player, "onfire_sys"))
                self.assertEqual(region[0][1:5], [hat_at[0] - 7, hat_at[0] + 7, hat_at[1] - 3, hat_at[1] + 3])
        self.assertGreater(g.call("none", "part_particles_count", g.get(remote, "onfire_trail_sys")), 0)
        g.call("none", "ds_map_delete", g.get("obj_client", "clients"), "Flamer")
        g.call(remote, "instance_destroy")
        g.step()


if __name__ == "__main__":
    unittest.main()
