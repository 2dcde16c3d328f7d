"""The hit skins in the whole client, for the local player (obj_player) and a
remote player (obj_player_dummy) alike: a hit raises the attacker's skin's
flag on the one struck (check_hitskin) and `hite`; the next step plays the
skin's burst or hit images (obj_hitimage) and lowers the flag, or keeps it
while the effect cannot show yet.

Most cases raise flags and run a player's step event once, tracing the
particle builtins; the counts expected are the skins' own, written out
here. Hit images have no behaviour of their own yet: the cases read the
values each new image was given. The last cases reach the effects through
the server's hit messages, and make and drop a hundred remote players."""
import unittest
from collections import Counter

from net.peer.local_server import character_record
from fixtures import GameCase, World, in_play, message, player_spawn

LOCAL = "obj_player"
EV_STEP, EV_STEP_NORMAL = 3, 0
X, Y = 400, 300

PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_LINE = 0, 1, 3
PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN = 0, 1

# Every skin: its flag, its icon's middle word and the system its burst goes
# to (None: images only).
# fmt: off
SKINS = [
    ("comical_hit", "comical1", "comical_hit_sys"), ("confetti_hit", "confetti", "confetti_hit_sys"),
    ("hbats_hit", "hbats", "hbats_hit_sys"), ("snowfall_hit", "snowfall", "snowfall_hit_sys"),
    ("snowflake_hit", "snowflake", "snowflake_hit_sys"), ("cherryb_hit", "cherryblossoms", "cherryb_hit_sys"),
    ("fireworkhit_hit", "firework", "fireworkhit_sys"), ("bim_hit", "bim", "bim_hit_sys"),
    ("bubbles_hit", "bubbles", "bubbles_hit_sys"), ("starbounce_hit", "starbounce", None),
    ("coins_hit", "coins", None), ("cupcake_hit", "cupcake", None), ("popcorn_hit", "popcorn", "popcorn_hit_sys"),
    ("redi_hit", "redi", "redi_hit_sys"), ("vpr_hit", "rhp", "vpr_hit_sys"), ("vbr_hit", "rhb", "vbr_hit_sys"),
    ("vpp_hit", "php", "vpp_hit_sys"), ("vbp_hit", "phb", "vbp_hit_sys"), ("vbu_hit", "uhb", "vbu_hit_sys"),
    ("lhs_hit", "leafy", "lhs_hit_sys"), ("alhs_hit", "autumnleafy", "alhs_hit_sys"),
    ("candy_hit", "candy", "candy_hit_sys"), ("stings_hit", "stings", "stings_hit_sys"), ("dya_hit", "dya", None),
    ("throwinacorns_hit", "throwinacorns", None), ("ornaments_hit", "ornaments", None),
    ("bah_hit", "bah", "bah_hit_sys"), ("magician_hit", "magician", "magician_hit_sys"), ("fk_hit", "fk", None),
    ("firestarter_hit", "firestarter", None), ("icebound_hit", "icebound", "icebound_sys"),
    ("genericred_hit", "genericred", None), ("pi_hit", "pi", "pi_sys"),
]
# fmt: on
FLAGS = [flag for flag, _, _ in SKINS]
SYSTEM = {flag: system for flag, _, system in SKINS}
ICON = {flag: "spr_hitskin_%s_icon" % word for flag, word, _ in SKINS}
REMOTE_ORDER = FLAGS[:10] + FLAGS[13:26] + FLAGS[10:13] + FLAGS[26:]
# fmt: off
TRACED = ("part_emitter_burst", "part_emitter_region", "part_system_depth", "part_type_direction",
          "part_type_sprite", "part_type_color1", "part_system_update")
# fmt: on


# A staff character: the client keeps its list of the players around.
WORLD = World({"data_one": character_record(status=90)}, scope="module")


class HitCase(GameCase):
    """One client in the world with one remote player beside the local one;
    the client shows every remote player (status 95) unless a case hides
    one."""

    world = WORLD

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.remote = g.instance("obj_player_dummy", X, Y)
        g.set("obj_client", "status", 95)
        cls.hit_image = int(g.call("none", "asset_get_index", "obj_hitimage"))
        cls.systems = {p: {g.get(p, s): f for f, s in SYSTEM.items() if s} for p in (LOCAL, cls.remote)}

    @classmethod
    def tearDownClass(cls):
        cls.game.call(cls.remote, "instance_destroy")
        cls.game.step()

    def setUp(self):
        g = self.game
        g.set("global", "particles", 1)
        for player in self.players():
            g.set(player, "x", X)
            g.set(player, "y", Y)
            g.set(player, "hite", 1)
            g.set(player, "__dit_hide", 0)
            for flag in FLAGS:
                g.set(player, flag, 0)
        self.clear_images()

    def tearDown(self):
        self.clear_images()

    def players(self):
        return (LOCAL, self.remote)

    def images(self):
        """The hit images alive, oldest first."""
        n = int(self.game.call("none", "instance_number", self.hit_image))
        return [int(self.game.call("none", "instance_find", self.hit_image, i)) for i in range(n)]

    def clear_images(self):
        self.game.call("none", "instance_destroy", self.hit_image)

    def step_event(self, player, hidden=0):
        """Runs the player's step event once; its traced calls. A remote
        player's step works out `__dit_hide` first: the client then shows
        it by its rank (95) or hides it (0) as asked."""
        g = self.game
        if player != LOCAL:
            g.set("obj_client", "status", 0 if hidden else 95)
            g.set("obj_client", "__dit_range", -1 if hidden else 100000)
        g.trace(*TRACED)
        g.traced()
        g.call(player, "event_perform", EV_STEP, EV_STEP_NORMAL)
        return g.traced()

    def hit(self, player, *flags, value=1, hidden=0):
        """Raises the flags and runs one step: (the skins that burst, in
        order, with their burst calls; the new images; the calls)."""
        for flag in flags:
            self.game.set(player, flag, value)
        before = set(self.images())
        calls = self.step_event(player, hidden)
        systems = self.systems[player]
        bursts = {}
        order = []
        for call in calls:
            if call[0] == "part_emitter_burst" and call[1] in systems:
                flag = systems[call[1]]
                if flag not in bursts:
                    order.append(flag)
                bursts.setdefault(flag, []).append(call[3:])
        made = [i for i in self.images() if i not in before]
        return order, bursts, made, calls


class Gates(HitCase):
    """When a raised flag plays and when it is lowered: the remote player's
    gates, a second table of its edge cases, and the local player's."""

    def play(self, player, flag, particles=1, hidden=0, value=1, hite=1):
        self.game.set("global", "particles", particles)
        self.game.set(player, "hite", hite)
        order, bursts, made, _ = self.hit(player, flag, value=value, hidden=hidden)
        return bool(bursts.get(flag)), len(made), self.game.get(player, flag)

    def test_remote_gates(self):
        # (flag, particles, hidden, flag value, hite): (burst, images, flag after)
        cases = [
            ("confetti_hit", 1, 1, 1, 1, (False, 0, 0)),  # hidden, dropped
            ("candy_hit", 1, 1, 1, 1, (False, 0, 1)),  # hidden, kept
            ("redi_hit", 0, 0, 1, 1, (False, 0, 1)),  # particles off, kept until shown
            ("vbp_hit", 0, 0, 1, 1, (False, 4, 0)),  # the hearts without the burst
            ("firestarter_hit", 0, 0, 1, 1, (False, 0, 0)),  # no flames with particles off
            ("vbr_hit", 1, 1, 1, 1, (False, 0, 0)),  # hidden: dropped, no hearts
            ("starbounce_hit", 0, 0, 1, 1, (False, None, 0)),  # stars whatever the setting
            ("starbounce_hit", 1, 1, 1, 1, (False, 0, 0)),
            ("confetti_hit", 1, 0, 0.7, 1, (False, 0, 0.7)),  # 0.7 is below 1: neither plays nor clears
            ("candy_hit", 1, 0, 1, 0, (False, 0, 1)),  # hite 0 holds it
            ("pi_hit", 1, 0, 1, 0, (False, 0, 1)),
            ("pi_hit", 0, 0, 1, 1, (False, 0, 0)),
            ("pi_hit", 1, 1, 1, 1, (False, 0, 1)),
        ]
        for flag, particles, hidden, value, hite, expected in cases:
            with self.subTest(flag=flag, particles=particles, hidden=hidden, value=value, hite=hite):
                got = self.play(self.remote, flag, particles, hidden, value, hite)
                if expected[1] is None:
                    self.assertTrue(4 <= got[1] <= 7)
                    got = (got[0], None, got[2])
                self.assertEqual(got, expected)
                self.game.set(self.remote, flag, 0)
                self.clear_images()

    def test_kept_flags_play_once_they_can(self):
        g = self.game
        # Hidden candy plays in the first step the player is near again.
        self.assertEqual(self.play(self.remote, "candy_hit", hidden=1), (False, 0, 1))
        order, bursts, _, _ = self.hit(self.remote)
        self.assertEqual((order, g.get(self.remote, "candy_hit")), (["candy_hit"], 0))
        # Redi waits for the particles, then for the player to be shown.
        for player in self.players():
            with self.subTest(player=player):
                self.assertEqual(self.play(player, "redi_hit", particles=0), (False, 0, 1))
                g.set("global", "particles", 1)
                if player != LOCAL:
                    self.hit(player, hidden=1)
                    self.assertEqual(g.get(player, "redi_hit"), 1)
                order, bursts, _, _ = self.hit(player)
                self.assertEqual(
                    (order, bursts.get("redi_hit"), g.get(player, "redi_hit")),
                    (["redi_hit"], [[g.get(player, "redi_hit_part"), 1]], 0),
                )

    def test_second_table_for_the_remote_player(self):
        # The same rules told again for the later skins: a flag is set at
        # 1, 2 or 1.5 and not at 0.9 or below 0; hidden keeps every flag
        # but the red hearts; particles off lowers the leafy flag unseen
        # and keeps the pink pulse.
        for value, plays in ((1, True), (2, True), (1.5, True), (0.9, False), (-1, False)):
            with self.subTest(value=value):
                got = self.play(self.remote, "bah_hit", value=value)
                self.assertEqual(got[0], plays)
                self.assertEqual(got[2], 0 if plays else value)
                self.game.set(self.remote, "bah_hit", 0)
        later = FLAGS[15:32]
        self.hit(self.remote, *later, hidden=1)
        kept = {flag: self.game.get(self.remote, flag) for flag in later}
        self.assertEqual(kept, {flag: 0 if flag == "vbr_hit" else 1 for flag in later})
        for flag in later:
            self.game.set(self.remote, flag, 0)
        self.assertEqual(self.play(self.remote, "lhs_hit", particles=0), (False, 0, 0))
        self.assertEqual(self.play(self.remote, "vpp_hit", particles=0), (False, 0, 1))
        self.game.set("global", "particles", 1)
        self.assertEqual(self.hit(self.remote)[0], ["vpp_hit"])
        self.assertEqual(self.play(self.remote, "vpp_hit", hite=0), (False, 0, 1))

    def test_hite_at_0_holds_every_flag(self):
        for player in self.players():
            with self.subTest(player=player):
                self.game.set(player, "hite", 0)
                order, _, made, _ = self.hit(player, *FLAGS)
                self.assertEqual((order, made), ([], []))
                self.assertEqual([self.game.get(player, f) for f in FLAGS], [1] * len(FLAGS))

    def test_local_gates_with_particles_off(self):
        # fmt: off
        images = {"starbounce_hit": (4, 7), "coins_hit": (4, 7), "cupcake_hit": (2, 3), "vbr_hit": (4, 4),
                  "vbp_hit": (4, 4), "vbu_hit": (4, 4), "dya_hit": (1, 1), "throwinacorns_hit": (1, 3),
                  "ornaments_hit": (3, 5), "fk_hit": (1, 1), "genericred_hit": (1, 1)}
        # fmt: on
        for flag in FLAGS:
            with self.subTest(flag=flag):
                burst, made, after = self.play(LOCAL, flag, particles=0)
                low, high = images.get(flag, (0, 0))
                self.assertFalse(burst)
                self.assertTrue(low <= made <= high, made)
                self.assertEqual(after, 1 if flag in ("redi_hit", "vpr_hit", "vpp_hit") else 0)
                self.game.set(LOCAL, flag, 0)
                self.clear_images()


class Counts(HitCase):
    """What one hit shows, over many seeded hits of each skin."""

    HITS = 25

    def test_the_bursts_of_each_skin(self):
        g = self.game
        for player in self.players():
            # fmt: off
            types = {g.get(player, name): name for name in (
                "fireworkhit_part_exp", "fireworkhit_part_flare", "fireworkhit_part_red", "fireworkhit_part_blue",
                "fireworkhit_part_green", "fireworkhit_part_yellow", "fireworkhit_part_purple",
                "magician_hit_part_left", "magician_hit_part_right", "icebound_part1", "icebound_part2",
                "icebound_part3", "icebound_part4", "icebound_part5", "icebound_part6")}
            # fmt: on
            seen = {flag: set() for flag in FLAGS}
            firework_colours, magician_sides = Counter(), Counter()
            for _ in range(self.HITS):
                for flag in (
                    "comical_hit",
                    "confetti_hit",
                    "fireworkhit_hit",
                    "bim_hit",
                    "icebound_hit",
                    "magician_hit",
                    "hbats_hit",
                    "lhs_hit",
                    "popcorn_hit",
                ):
                    _, bursts, _, _ = self.hit(player, flag)
                    calls = bursts[flag]
                    with self.subTest(player=player, flag=flag):
                        if flag == "fireworkhit_hit":
                            self.assertEqual(
                                [types[c[0]] for c in calls[:2]], ["fireworkhit_part_exp", "fireworkhit_part_flare"]
                            )
                            self.assertEqual([c[1] for c in calls[:2]], [3, 1])
                            self.assertEqual(len(calls), 3)
                            firework_colours[types[calls[2][0]]] += 1
                            seen[flag].add(calls[2][1])
                        elif flag == "icebound_hit":
                            shards = Counter(types[c[0]] for c in calls)
                            self.assertTrue(all(c[1] == 1 for c in calls))
                            self.assertLessEqual(max(shards.values()), 2)
                            seen[flag].add(len(calls))
                        elif flag == "magician_hit":
                            self.assertEqual(len(calls), 1)
                            magician_sides[types[calls[0][0]]] += 1
                            seen[flag].add(calls[0][1])
                        else:
                            self.assertEqual(len(calls), 1)
                            seen[flag].add(calls[0][1])
            # fmt: off
            ranges = {"comical_hit": (1, 1), "confetti_hit": (5, 15), "fireworkhit_hit": (35, 45),
                      "bim_hit": (40, 60), "icebound_hit": (5, 8), "magician_hit": (1, 1), "hbats_hit": (3, 6),
                      "lhs_hit": (4, 8), "popcorn_hit": (3, 6)}
            # fmt: on
            for flag, (low, high) in ranges.items():
                with self.subTest(player=player, flag=flag):
                    self.assertTrue(seen[flag] and min(seen[flag]) >= low and max(seen[flag]) <= high, seen[flag])
                    if high - low >= 3:
                        self.assertGreater(len(seen[flag]), 2)
            self.assertEqual(len(firework_colours), 5)
            self.assertEqual(set(magician_sides), {"magician_hit_part_left", "magician_hit_part_right"})

    def test_the_pi_ring(self):
        g = self.game
        for player in self.players():
            with self.subTest(player=player):
                _, bursts, _, calls = self.hit(player, "pi_hit")
                part = g.get(player, "pi_part_white")
                directions = [c[2] for c in calls if c[0] == "part_type_direction" and c[1] == part]
                colours = [c[2] for c in calls if c[0] == "part_type_color1" and c[1] == part]
                self.assertEqual(directions, list(range(0, 361, 30)))
                self.assertEqual(len(bursts["pi_hit"]), 13)
                self.assertTrue(
                    set(colours) <= {255, 16777215, 16711680, 8421376, 16776960, 8388736, 16711935, 65535, 65280}
                )
                self.assertEqual(g.get(player, "_pa"), 390)
                self.assertEqual(g.get(player, "pi_color_1"), colours[-1])
                region = [c for c in calls if c[0] == "part_emitter_region" and c[1] == g.get(player, "pi_sys")]
                height = g.get(player, "sprite_height")
                self.assertEqual(
                    region[0][3:], [X, X, Y - height / 2, Y - height / 2, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR]
                )

    def test_the_images_of_each_skin(self):
        g = self.game
        # fmt: off
        counts = {"starbounce_hit": (4, 7), "coins_hit": (4, 7), "cupcake_hit": (2, 3),
                  "throwinacorns_hit": (1, 3), "ornaments_hit": (3, 5), "vbr_hit": (4, 4), "vbp_hit": (4, 4),
                  "vbu_hit": (4, 4), "firestarter_hit": (3, 3), "dya_hit": (1, 1), "fk_hit": (1, 1),
                  "genericred_hit": (1, 1)}
        kinds = {"starbounce_hit": "starbounce", "coins_hit": "coins", "cupcake_hit": "cupcake",
                 "throwinacorns_hit": "acorn", "ornaments_hit": "ho", "vbr_hit": "vb", "vbp_hit": "vb",
                 "vbu_hit": "vb", "firestarter_hit": "firestarter", "dya_hit": "dya", "fk_hit": "fk",
                 "genericred_hit": "genericred"}
        # fmt: on
        g.set("obj_client", "online", 95)
        for player in self.players():
            seen = {flag: set() for flag in counts}
            for _ in range(self.HITS):
                for flag, (low, high) in counts.items():
                    with self.subTest(player=player, flag=flag):
                        made = self.hit(player, flag)[2]
                        depth = g.get(player, "depth")
                        seen[flag].add(len(made))
                        for image in made:
                            self.assertEqual(g.get(image, "type"), kinds[flag])
                            self.assertEqual(g.get(image, "init"), 1)
                            if flag.startswith("vb"):
                                self.assertEqual(g.get(image, "time"), 0)
                            if flag in ("fk_hit", "genericred_hit"):
                                self.assertEqual(g.get(image, "owner"), g.get(player, "id"))
                                self.assertEqual(g.get(image, "depth"), depth - 3)
                                self.assertEqual([g.get(image, "x"), g.get(image, "y")], [0, 0])
                            elif flag == "firestarter_hit":
                                self.assertTrue(-3 <= g.get(image, "hspd") <= 3)
                                self.assertIn(g.get(image, "vspd"), range(-9, -4))
                            else:
                                self.assertEqual(g.get(image, "depth"), depth - 1)
                        self.clear_images()
            for flag, (low, high) in counts.items():
                with self.subTest(player=player, flag=flag):
                    self.assertTrue(min(seen[flag]) >= low and max(seen[flag]) <= high, seen[flag])
                    self.assertEqual(len(seen[flag]), high - low + 1, seen[flag])

    def test_named_images(self):
        g = self.game
        idle = int(g.call("none", "asset_get_index", "spr_character_idle"))
        for player in self.players():
            with self.subTest(player=player, skin="fk"):
                image = self.hit(player, "fk_hit")[2][0]
                self.assertEqual(g.get(image, "fk_origy"), g.call("none", "sprite_get_height", idle))
                self.assertEqual(g.get(image, "image_speed"), 0)
                self.assertIn(g.get(image, "image_index"), range(4))
            with self.subTest(player=player, skin="genericred"):
                image = self.hit(player, "genericred_hit")[2][0]
                height = g.call("none", "sprite_get_height", g.get(player, "sprite_index"))
                self.assertEqual(
                    [g.get(image, "genericred_origx"), g.get(image, "genericred_origy")], [X, Y - height / 2]
                )
                self.assertAlmostEqual(g.get(image, "image_speed"), 0.55, places=6)
                self.assertEqual(g.get(image, "image_index"), 0)
            with self.subTest(player=player, skin="hearts"):
                height = g.get(player, "sprite_height")
                for image in self.hit(player, "vbu_hit")[2]:
                    self.assertTrue(X - 10 <= g.get(image, "x") <= X + 10)
                    self.assertTrue(Y - height / 2 - 5 <= g.get(image, "y") <= Y - height / 2 + 5)
                    self.assertTrue(-3 <= g.get(image, "vspd") <= -0.8)
            with self.subTest(player=player, skin="cupcake"):
                for image in self.hit(player, "cupcake_hit")[2]:
                    self.assertTrue(0.5 <= g.get(image, "scale") <= 1)
                    self.assertTrue(X - 20 <= g.get(image, "x") <= X + 20)
                    self.assertTrue(Y - 50 <= g.get(image, "y") <= Y - 5)
            self.clear_images()

    def test_every_skin_in_one_step_plays_in_its_order(self):
        for player, order in ((LOCAL, FLAGS), (self.remote, REMOTE_ORDER)):
            with self.subTest(player=player):
                played, _, made, _ = self.hit(player, *FLAGS)
                self.assertEqual(played, [f for f in order if SYSTEM[f]])
                self.assertEqual([self.game.get(player, f) for f in FLAGS], [0] * len(FLAGS))
                self.assertGreaterEqual(len(made), 4 + 4 + 2 + 12 + 1 + 1 + 3 + 3 + 1 + 1)
                self.clear_images()

    def test_the_skins_that_aim_or_pick_their_types(self):
        g = self.game
        for player in self.players():
            part = g.get(player, "bim_hit_part")
            for side, expected in ((1, [[part, 0, 50, 0, 0]]), (-1, [[part, 130, 180, 0, 0]]), (0, [])):
                with self.subTest(player=player, side=side):
                    g.set(player, "phitdir", side)
                    calls = self.hit(player, "bim_hit")[3]
                    self.assertEqual([c[1:] for c in calls if c[0] == "part_type_direction" and c[1] == part], expected)
            stings = g.get(player, "stings_hit_part")
            calls = self.hit(player, "stings_hit")[3]
            aims = [c[1:] for c in calls if c[0] == "part_type_direction" and c[1] == stings]
            self.assertEqual(len(aims), 1)
            self.assertEqual(aims[0][1:3] + aims[0][4:], [45, 135, 15])
            self.assertTrue(-10 <= aims[0][3] <= 10)
            hearts = g.get(player, "vbu_hit_part")
            calls = self.hit(player, "vbu_hit")[3]
            medium = {
                int(g.call("none", "asset_get_index", "spr_v_medium_" + c))
                for c in ("red", "blue", "green", "pink", "purple", "dark", "light")
            }
            sprites = [c[2:] for c in calls if c[0] == "part_type_sprite" and c[1] == hearts]
            self.assertEqual(len(sprites), 1)
            self.assertIn(sprites[0][0], medium)
            self.assertEqual(sprites[0][1:], [0, 0, 0])
            self.clear_images()

    def test_regions_and_depths(self):
        g = self.game
        for player in self.players():
            self.step_event(player)
            width, height, depth = (g.get(player, v) for v in ("sprite_width", "sprite_height", "depth"))
            expected = {
                "comical_hit": ([X, X, Y - 10, Y - 10, PS_SHAPE_RECTANGLE, PS_DISTR_GAUSSIAN], False),
                "snowfall_hit": (
                    [X - width / 2, X + width / 2, Y - height - 10, Y - height, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR],
                    False,
                ),
                "fireworkhit_hit": ([X, X, Y - height / 2, Y - height / 2, PS_SHAPE_ELLIPSE, PS_DISTR_GAUSSIAN], True),
                "bubbles_hit": (
                    [X - width / 2, X + width / 2, Y - height / 2, Y, PS_SHAPE_RECTANGLE, PS_DISTR_GAUSSIAN],
                    True,
                ),
                "hbats_hit": ([X - 30, X + 30, Y - 10, Y, PS_SHAPE_RECTANGLE, PS_DISTR_GAUSSIAN], False),
                "icebound_hit": ([X - width / 2 - 25, X + width / 2 + 25, Y, Y, PS_SHAPE_LINE, PS_DISTR_LINEAR], True),
            }
            for flag, (region, in_front) in expected.items():
                with self.subTest(player=player, flag=flag):
                    system = g.get(player, SYSTEM[flag])
                    calls = self.hit(player, flag)[3]
                    regions = [c[3:] for c in calls if c[0] == "part_emitter_region" and c[1] == system]
                    self.assertEqual(regions[0], region)
                    depths = [c[2] for c in calls if c[0] == "part_system_depth" and c[1] == system]
                    self.assertEqual(depths, [depth - 1] if in_front else [])


class Reached(HitCase):
    """The server's hits: a PvP hit on the local player and one on a remote
    player each play the attacker's skin in the next frame."""

    def test_a_pvp_hit_plays_the_attackers_skin(self):
        g = self.game
        in_play(g)
        g.inject(player_spawn(character="Other", x=X, y=Y))
        g.step()
        clients = g.get("obj_client", "clients")
        other = int(g.call("none", "ds_map_find_value", clients, "Other"))
        me = g.get(LOCAL, "character")
        for player, name in ((LOCAL, me), (other, "Other")):
            with self.subTest(player=name):
                g.set(player, "hite", 0)
                g.set("global", "particles", 1)
                before = set(self.images())
                g.inject(message(30, "s u16 s u8 s s u8 s", name, 90, "0", 1, "Attacker", ICON["coins_hit"], 5, "1"))
                self.assertEqual([g.get(player, "hite"), g.get(player, "coins_hit")], [1, 1])
                g.step()
                made = [i for i in self.images() if i not in before]
                self.assertTrue(4 <= len(made) <= 7)
                self.assertEqual({g.get(i, "type") for i in made}, {"coins"})
                self.assertEqual(g.get(player, "coins_hit"), 0)
                self.clear_images()
        g.call("none", "ds_map_delete", clients, "Other")
        g.call(other, "instance_destroy")
        g.step()


class Lifetimes(HitCase):
    """A hundred remote players hit with every skin, then gone: what they
    made goes with them; the hit images they threw live on, and take
    theirs with them when they go."""

    # fmt: off
    COUNTED = ("particle_systems", "particle_types", "emitters", "ds_list", "instances:obj_player_dummy",
               "instances:obj_hitimage")
    # fmt: on

    def test_a_hundred_hit_players_leave_nothing_behind(self):
        g = self.game
        before = {what: g.count(what) for what in self.COUNTED}
        players = [g.instance("obj_player_dummy", 50 + 10 * i, Y) for i in range(100)]
        for player in players:
            g.set(player, "hite", 1)
            for flag in FLAGS:
                g.set(player, flag, 1)
        g.step()
        self.assertEqual({g.get(players[0], f) for f in FLAGS} | {g.get(players[-1], f) for f in FLAGS}, {0})
        live = sum(g.call("none", "part_particles_count", g.get(players[0], SYSTEM[f])) for f in FLAGS if SYSTEM[f])
        self.assertGreater(live, 100)
        for player in players:
            g.call(player, "instance_destroy")
        g.step()
        self.assertGreater(g.count("instances:obj_hitimage"), before["instances:obj_hitimage"])
        g.call("none", "instance_destroy", g.call("none", "asset_get_index", "obj_hitimage"))
        g.step()
        self.assertEqual({what: g.count(what) for what in self.COUNTED}, before)


if __name__ == "__main__":
    unittest.main()
