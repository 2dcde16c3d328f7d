"""The remote player (obj_player_dummy) in the whole client, from its
creation to its removal: the base state and effect groups its create event
leaves, the particle types' looks as the particle builtins receive them,
the resources its destroy event gives back, and its begin-step, step and
animation-end events and the echo history. Until the server's player
messages create remote players, the tests create them in the world a login
reaches, as those handlers will."""
import unittest

from fixtures import GameCase, definition, row

C_WHITE, C_YELLOW, C_RED, C_PURPLE, C_MAROON, C_ORANGE = 0xFFFFFF, 0x00FFFF, 0x0000FF, 0x800080, 0x000080, 0x40A0FF
IN_FRONT = -1000001

# Resources a remote player holds for its whole life.
SYSTEMS, TYPES, EMITTERS = 74, 153, 94
# fmt: off
HELD = ["particle_systems", "particle_types", "emitters", "surfaces", "ds_map", "fixtures", "audio_emitters",
        "instances:obj_player_dummy", "instances:obj_ability_dummy"]

# Particle types and the parameter calls their creation makes, in order:
# (builtin, arguments after the type). A link names the linked type's
# variable; None as a count is the count drawn from 1 to 5.
LOOKS = {
    "comical_hit_part": [
        ("part_type_sprite", "spr_comical1_sheet", 0, 0, 1), ("part_type_size", 1, 1, 0, 0),
        ("part_type_scale", 0.3, 0.3), ("part_type_alpha3", 0.8, 1, 0), ("part_type_speed", 0.5, 0.5, 0, 0),
        ("part_type_direction", 90, 90, 0, 0), ("part_type_orientation", 0, 0, 0, 0, 0),
        ("part_type_life", 15, 15)],
    "confetticannon_part": [
        ("part_type_sprite", "spr_hitskin_confetti_sheet", 0, 0, 1), ("part_type_size", 0.1, 0.2, 0, 0.03),
        ("part_type_alpha3", 1, 1, 0.6), ("part_type_speed", 14, 26, -1, 0), ("part_type_gravity", 0.53, 270),
        ("part_type_orientation", 0, 360, 0, 20, 0), ("part_type_life", 23, 28),
        ("part_type_death", 3, "confetti_hit_part")],
    "fireworkhit_part_flare": [
        ("part_type_shape", 8), ("part_type_size", 0.5, 0.8, 0, -0.1), ("part_type_color_mix", C_WHITE, C_YELLOW),
        ("part_type_alpha2", 1, 0), ("part_type_orientation", 0, 360, 0, 0, 0), ("part_type_blend", 1),
        ("part_type_life", 2, 4)],
    "fireworkhit_part_red": [
        ("part_type_shape", 8), ("part_type_size", 0.08, 0.12, 0, 0.005),
        ("part_type_color3", C_WHITE, C_RED, C_PURPLE), ("part_type_alpha3", 1, 1, 0.6),
        ("part_type_speed", 0.8, 1.6, -0.01, 0), ("part_type_direction", 0, 360, 0, 0),
        ("part_type_gravity", 0.005, 270), ("part_type_orientation", 0, 360, 1, 0, 0), ("part_type_blend", 1),
        ("part_type_life", 20, 25), ("part_type_step", 1, "fireworkhit_part_trail")],
    "bim_hit_part": [
        ("part_type_shape", 0), ("part_type_size", 0.35, 0.75, 0, 0), ("part_type_scale", 1, 1),
        ("part_type_color3", C_MAROON, C_MAROON, C_MAROON), ("part_type_speed", 2.5, 4.5, 0, 0),
        ("part_type_gravity", 0.35, 270), ("part_type_life", 17, 23), ("part_type_step", None, "bim_hit_part2")],
    "bubbles_hit_part": [
        ("part_type_shape", 6), ("part_type_size", 0.18, 0.28, 0, 0), ("part_type_scale", 1, 1),
        ("part_type_color1", C_WHITE), ("part_type_speed", 0.11, 0.14, 0, 0),
        ("part_type_direction", 80, 100, 0, 20), ("part_type_gravity", 0.045, 90), ("part_type_life", 45, 70),
        ("part_type_death", 30, "bubbles_hit_part_pop")],
    "vbu_hit_part": [
        ("part_type_size", 0.5, 0.5, 0.05, 0), ("part_type_scale", 1, 1), ("part_type_alpha3", 0, 0.5, 0.9),
        ("part_type_orientation", 0, 0, 0, 0, 0), ("part_type_life", 30, 30)],
    "anhat_part_two": [
        ("part_type_shape", 0), ("part_type_size", 0.4, 0.4, 0, 0), ("part_type_color1", C_WHITE),
        ("part_type_alpha1", 0.5), ("part_type_speed", 0, 0, 0, 0), ("part_type_direction", 0, 0, 0, 0),
        ("part_type_life", 5, 5)],
    "ability_part_two": [
        ("part_type_shape", 2), ("part_type_size", 0.1, 0.15, -0.001, 0), ("part_type_scale", 1, 1),
        ("part_type_alpha2", 0.55, 0.25), ("part_type_speed", 0.3, 1, 0, 0),
        ("part_type_direction", 70, 110, 0, 0), ("part_type_gravity", 0.02, 90),
        ("part_type_orientation", 0, 359, 10, 0, 1), ("part_type_blend", 0), ("part_type_life", 15, 25)],
    "dirty_part_dust": [
        ("part_type_shape", 0), ("part_type_size", 0.6, 0.7, 0, 0), ("part_type_color1", 136 + 100 * 256 + 60 * 65536),
        ("part_type_alpha1", 0.5), ("part_type_speed", 0.2, 0.3, 0, 0), ("part_type_direction", 0, 360, 0, 5),
        ("part_type_gravity", 0.01, 270), ("part_type_life", 5, 20)],
    "litup_part": [
        ("part_type_sprite", "spr_part_onfire", 0, 0, 1), ("part_type_size", 0.09, 0.11, 0, 0),
        ("part_type_color2", C_ORANGE, C_RED), ("part_type_alpha3", 0.3, 0.4, 0),
        ("part_type_speed", 0.4, 0.6, 0, 0), ("part_type_direction", 85, 95, 0, 5),
        ("part_type_orientation", 0, 359, 0, 0, 0), ("part_type_blend", 1), ("part_type_life", 15, 20)],
    "we_shootingstar_part": [
        ("part_type_sprite", "spr_we_shootingstar_1", 0, 0, 1), ("part_type_size", 0.75, 1.15, 0, 0),
        ("part_type_alpha3", 1, 0.5, 0), ("part_type_speed", 5.5, 6.5, 0, 0),
        ("part_type_direction", 0, 360, 0, 0), ("part_type_life", 10, 17),
        ("part_type_step", -1, "we_shootingstar_part_trail")],
}
# fmt: on
# The rainbow band's six bands, top to bottom, each a flame and a cinder in its fixed colour.
for _band, _colour in enumerate((C_RED, C_ORANGE, C_YELLOW, 0x008000, 0xFF0000, C_PURPLE), 1):
    # fmt: off
    LOOKS["rband%d_trail_part" % _band] = [
        ("part_type_sprite", "spr_part_onfire", 0, 0, 1), ("part_type_size", 0.4, 0.5, 0, 0),
        ("part_type_color2", _colour, _colour), ("part_type_alpha3", 0.3, 0.4, 0), ("part_type_speed", 1, 2, 0, 0),
        ("part_type_orientation", 0, 359, 0, 0, 0), ("part_type_blend", 1), ("part_type_life", 6, 10)]
    # fmt: on
    LOOKS["rband%d_trail_part_cinder" % _band] = [
        ("part_type_shape", 8),
        ("part_type_size", 0.2, 0.25, 0, 0),
        ("part_type_color2", _colour, _colour),
        ("part_type_alpha3", 1, 1, 0),
        ("part_type_speed", 1, 2, 0, 0),
        ("part_type_blend", 1),
        ("part_type_life", 10, 4),
    ]

# fmt: off
SYSTEMS_IN_FRONT = ["comical_hit_sys", "mount_part_sys", "confetti_hit_sys", "hbats_hit_sys", "snowfall_hit_sys",
                    "confetticannon_sys", "snowflake_hit_sys", "snowfall_trail_sys", "cherryb_hit_sys",
                    "snowfall_sit_sys", "blizzard_sys", "lhs_hit_sys", "cherryb_trail_sys", "alhs_hit_sys",
                    "candy_hit_sys", "bah_hit_sys", "we_cherryblossoms_sys"]

# Emitters and the system each is made on.
EMITTERS_ON = [("makesfire1_emit", "makesfire_sys"), ("makesfire2_emit", "makesfire_sys"),
               ("rainagain_emit_cloud", "rainagain_sys"), ("rainagain_emit_rain", "rainagain_sys"),
               ("fuming_emit_front", "fuming_sys_front"), ("fuming_emit_rear", "fuming_sys_rear"),
               ("iticipf_weapon_emit_petal_8", "iticipf_weapon_sys"),
               ("iticipf_weapon_emit_swoosh", "iticipf_weapon_sys2"), ("rshift6_trail_emit", "rshift_trail_sys")]

BASE_STATE = [
    ("hat", ""), ("title", "-1"), ("sit", "spr_character_sit"), ("mount", "no_skin"),
    ("equipped_weaponskin", "no_skin"), ("equipped_hatskin", "no_skin"), ("equipped_trailskin", "no_skin"),
    ("equipped_airskin", "no_skin"), ("equipped_hitskin", "no_skin"), ("equipped_balloonskin", "no_skin"),
    ("equipped_platformskin", "no_skin"), ("equipped_weaponeffect", "no_skin"), ("gothittimer", 30),
    ("egrav", 14), ("headphone_count", 10), ("potion_used_timer", 15), ("isa", "player"),
    ("name", "notballoonmerchant"), ("status", 1), ("weapon", "spr_punch"), ("weapons", "spr_punch"), ("sd", 1),
    ("dart", 1), ("plant", 1), ("just_dry", 1), ("fwe_active", -1), ("hatalpha", 1), ("bigh_timer", 1),
    ("color_impatient", 0xBA7BD7), ("replay_outline", 0xCA9560), ("glitch_color1", 0xFFFF00),
    ("glitch_color2", 0x0000FF), ("dirty_dust", 0x3C6488), ("rainbowshift_count", 1),
    ("rainagain_init", 1), ("rainbowflaretrail_count", 1), ("rainbowshifttrail_count", 1), ("hite", 0),
    ("comical_hit", 0), ("cherryb_hit", 0), ("starbounce_hit", 0), ("confetticannon_shot", 0),
    ("iticipf_swoosh_sprite", ""), ("iticipf_end", 0), ("part_iticip_count", 0), ("conbal", ""),
    ("before_wet_hspd", ""), ("character", ""), ("emote", ""), ("dot_mnv", 0), ("gg_stage", 0),
]
# fmt: on


def sprite(game, name):
    return game.call("none", "asset_get_index", name)


class RemotePlayerCreation(GameCase):
    """One client in the world; remote players made and destroyed in it."""

    def counts(self):
        return {what: self.game.count(what) for what in HELD}

    def remote_player(self, x=400, y=300):
        return self.game.instance("obj_player_dummy", x, y)

    def destroy(self, player):
        self.game.call(player, "instance_destroy")

    def test_create_leaves_the_base_state(self):
        player = self.remote_player(412, 333)
        try:
            for variable, value in BASE_STATE:
                with self.subTest(variable=variable):
                    self.assertEqual(self.game.get(player, variable), value)
            self.assertEqual(self.game.get(player, "sprite_index"), sprite(self.game, "spr_character_idle"))
            self.assertEqual(
                self.game.get(player, "dummy_stencil_background"), sprite(self.game, "spr_stencilghost_background")
            )
            self.assertEqual((self.game.get(player, "hatx"), self.game.get(player, "haty")), (412, 333))
            self.assertEqual(self.game.get(player, "echo_trail_y"), [0] * 20)
            self.assertEqual(len(self.game.get(player, "part_iticip_shift")), 7)
            self.assertEqual(self.game.get(player, "part_iticip_shift", 4), 0x00FF00)
            self.assertEqual(self.game.get(player, "part_iticip_pt_color"), [C_RED, C_ORANGE, C_YELLOW])
            ballcg = self.game.get(player, "ballcg")
            self.assertTrue(1 <= ballcg <= 999999 and ballcg == int(ballcg))
            # The ability visual stands where the player stands and knows it.
            visual = int(self.game.get(player, "abeffect"))
            self.assertEqual(self.game.get(visual, "owner"), player)
            self.assertEqual((self.game.get(visual, "x"), self.game.get(visual, "y")), (412, 333))
        finally:
            self.destroy(player)

    def test_create_builds_every_effect_group(self):
        before = self.counts()
        # fmt: off
        self.game.trace("part_system_depth", "part_emitter_create", "surface_create", "audio_emitter_falloff",
                        "audio_falloff_set_model", "physics_fixture_set_circle_shape",
                        "physics_fixture_set_collision_group")
        # fmt: on
        self.game.traced()
        player = self.remote_player()
        calls = self.game.traced()
        try:
            after = self.counts()
            self.assertEqual(after["particle_systems"] - before["particle_systems"], SYSTEMS)
            self.assertEqual(after["particle_types"] - before["particle_types"], TYPES)
            self.assertEqual(after["emitters"] - before["emitters"], EMITTERS)
            self.assertEqual(after["surfaces"] - before["surfaces"], 6)
            # Seventeen systems are drawn in front of everything, at once.
            in_front = sorted(call[1] for call in calls if call[0] == "part_system_depth")
            self.assertEqual(in_front, sorted(self.game.get(player, name) for name in SYSTEMS_IN_FRONT))
            self.assertTrue(all(call[2] == IN_FRONT for call in calls if call[0] == "part_system_depth"))
            # Emitters are made on their own group's system, with the empty region of a new one.
            made_on = [call[1] for call in calls if call[0] == "part_emitter_create"]
            self.assertEqual(len(made_on), EMITTERS)
            for emitter, system in EMITTERS_ON:
                with self.subTest(emitter=emitter):
                    self.assertTrue(
                        self.game.call(
                            "none", "part_emitter_exists", self.game.get(player, system), self.game.get(player, emitter)
                        )
                    )
            sizes = sorted((call[1], call[2]) for call in calls if call[0] == "surface_create")
            self.assertEqual(sizes, [(40, 40), (40, 40), (306, 167), (306, 167), (320, 320), (320, 320)])
            self.assertIn(["audio_falloff_set_model", 3], calls)
            self.assertIn(["audio_emitter_falloff", self.game.get(player, "s_emit"), 100, 2000, 1], calls)
            balfix = self.game.get(player, "balfix")
            self.assertIn(["physics_fixture_set_circle_shape", balfix, 8], calls)
            # Its group number (1 to 999,999) stands for a 16-bit group of its own.
            [group] = [call[2] for call in calls if call[:2] == ["physics_fixture_set_collision_group", balfix]]
            self.assertIn(group, range(1, 32768))
        finally:
            self.destroy(player)

    def test_particle_types_get_their_looks(self):
        # fmt: off
        setters = ["part_type_shape", "part_type_sprite", "part_type_size", "part_type_scale", "part_type_color1",
                   "part_type_color2", "part_type_color3", "part_type_color_mix", "part_type_alpha1",
                   "part_type_alpha2", "part_type_alpha3", "part_type_speed", "part_type_direction",
                   "part_type_gravity", "part_type_orientation", "part_type_blend", "part_type_life",
                   "part_type_step", "part_type_death"]
        # fmt: on
        self.game.trace(*setters)
        self.game.traced()
        player = self.remote_player()
        by_type = {}
        for call in self.game.traced():
            if call[0] in setters:
                by_type.setdefault(call[1], []).append(call)
        try:
            for variable, expected in LOOKS.items():
                with self.subTest(type=variable):
                    made = by_type[self.game.get(player, variable)]
                    wanted = []
                    for builtin, *arguments in expected:
                        arguments = [
                            sprite(self.game, a) if isinstance(a, str) and a.startswith("spr_") else a
                            for a in arguments
                        ]
                        if builtin in ("part_type_step", "part_type_death"):
                            count, linked = arguments
                            if count is None:  # drawn once, from 1 to 5
                                count = made[-1][2]
                                self.assertIn(count, [1, 2, 3, 4, 5])
                            arguments = [count, self.game.get(player, linked)]
                        wanted.append([builtin, self.game.get(player, variable)] + arguments)
                    self.assertEqual(len(made), len(wanted))
                    for got, want in zip(made, wanted):
                        self.assertEqual(got[0], want[0])
                        for a, b in zip(got[1:], want[1:]):
                            self.assertAlmostEqual(a, b, places=9)
        finally:
            self.destroy(player)

    def test_creating_and_destroying_a_hundred_gives_everything_back(self):
        before = self.counts()
        players = [self.remote_player(100 + i, 200) for i in range(100)]
        self.assertEqual(self.game.count("instances:obj_player_dummy") - before["instances:obj_player_dummy"], 100)
        # Nothing is shared: every player has its own systems and groups.
        self.assertEqual(len({self.game.get(p, "comical_hit_sys") for p in players}), 100)
        for player in players:
            self.destroy(player)
        self.game.step()
        after = self.counts()
        # The device may drop surfaces at any frame (their users make them
        # again): none is left behind, some may be gone.
        self.assertLessEqual(after.pop("surfaces"), before.pop("surfaces"))
        self.assertEqual(after, before)

    def test_echo_history_keeps_the_last_twenty_heights(self):
        player = self.remote_player()
        try:
            self.game.call(player, "process_echo_y", 100)
            self.assertEqual(self.game.get(player, "echo_trail_y"), [100] + [0] * 19)
            for value in range(1, 26):
                self.assertEqual(self.game.call(player, "process_echo_y", value), 0)
            self.assertEqual(self.game.get(player, "echo_trail_y"), [25 - k for k in range(20)])
        finally:
            self.destroy(player)


class RemotePlayerMovement(GameCase):
    """The end step on a floor of solid ground built far from the map, the
    remote player standing on it (its feet, the origin, on the floor's top)."""

    FLOOR_Y = -20000

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.floor = g.instance("obj_step_on", 0, cls.FLOOR_Y)
        g.set(cls.floor, "sprite_index", sprite(g, "spr_block1"))
        g.set(cls.floor, "image_xscale", 400)  # 12,800 pixels wide

    def setUp(self):
        self.status = self.game.get("obj_client", "status")
        self.player = self.game.instance("obj_player_dummy", 5000, self.FLOOR_Y)

    def tearDown(self):
        self.game.set("obj_client", "status", self.status)
        self.game.call(self.player, "instance_destroy")

    def end_step(self, **variables):
        for name, value in variables.items():
            self.game.set(self.player, name, value)
        x, y = self.game.get(self.player, "x"), self.game.get(self.player, "y")
        self.game.call(self.player, "event_perform", 3, 2)
        return self.game.get(self.player, "x") - x, self.game.get(self.player, "y") - y

    def test_each_pass_moves_by_what_is_left_of_the_speed(self):
        # fmt: off
        cases = [(dict(hspd=2.5), 4.5), (dict(hspd=3), 6), (dict(hspd=-3), -6), (dict(hspd=0.9), 0.9),
                 (dict(knock=1, kxamt=3, hspd=0), 6), (dict(knock=1, kxamt=-2.5, hspd=0), -4.5)]
        # fmt: on
        for variables, moved in cases:
            with self.subTest(variables=variables):
                dx, dy = self.end_step(**{**dict(first_touch=0, vspd=0, knock=0, kxamt=0), **variables})
                self.assertAlmostEqual(dx, moved, places=3)  # x is kept in single precision
                self.assertEqual(dy, 0)
                self.assertEqual(self.game.get(self.player, "inair"), 0)  # it stands on the floor
                self.assertEqual(self.game.get(self.player, "first_touch"), 0)
        self.assertEqual(self.game.get(self.player, "echo_trail_y", 0), self.FLOOR_Y)

    def test_a_far_landed_player_stands_still_unless_the_client_shows_everyone(self):
        # 5,000 pixels and more from where the local player stands.
        self.game.set(self.player, "x", self.game.get("obj_player", "x") + 5000)
        self.game.set("obj_client", "status", 0)
        self.assertEqual(self.end_step(first_touch=1, hspd=3, vspd=0, died=1), (0, 0))
        self.assertEqual(self.game.get(self.player, "died"), 0)
        self.assertEqual(self.end_step(first_touch=0, hspd=3, vspd=0), (6, 0))
        self.game.set("obj_client", "status", 95)
        self.assertEqual(self.end_step(first_touch=1, hspd=3, vspd=0), (6, 0))

    def test_a_fall_lands_on_the_floor(self):
        self.game.set(self.player, "y", self.FLOOR_Y - 10)
        dx, dy = self.end_step(first_touch=0, hspd=0, vspd=14, knock=1, kxamt=0)
        self.assertEqual((dx, dy), (0, 10))
        landed = {name: self.game.get(self.player, name) for name in ("vspd", "plant", "first_touch", "knock", "inair")}
        self.assertEqual(landed, dict(vspd=0, plant=1, first_touch=1, knock=0, inair=0))

    def test_a_staged_move_rises_then_falls_faster(self):
        # G - G * G / 100, from the world's gravity as the step reads it.
        g = self.game.call("obj_client", "game_setting", "gravity")
        pull = g - g * (g / 100)
        cases = [  # (gg_stage, gg_timer, vspd before, vspd after)
            (1, 20, 0, -(pull - 0.8)),
            (1, 20, -3, -3),
            (1, 15, -2, 0),
            (2, 4, 0, pull + 2),
            (2, 0, 1, 1 + pull),
        ]
        for stage, timer, before, after in cases:
            with self.subTest(stage=stage, timer=timer, vspd=before):
                self.game.set(self.player, "y", self.FLOOR_Y - 1000)
                self.end_step(
                    first_touch=0, hspd=0, vspd=before, gg_stage=stage, gg_timer=timer, inair=1, plant=1, planting=0
                )
                self.assertAlmostEqual(self.game.get(self.player, "vspd"), after, places=9)
                # The ground state waits for the move's end.
                self.assertEqual(self.game.get(self.player, "gg_stage"), stage)

    def test_an_absurd_fall_ends_within_the_cap(self):
        self.game.set(self.player, "y", self.FLOOR_Y - 100000)
        dx, dy = self.end_step(first_touch=0, hspd=0, vspd=1e9)
        self.assertEqual(dy, 1000)
        self.game.step()  # and the client runs on


class RemotePlayerFrames(GameCase):
    """The begin step, step and animation end of remote players, set up as
    the server's messages would leave them."""

    def setUp(self):
        self.player = self.game.instance("obj_player_dummy", 400, 300)

    def tearDown(self):
        if self.game.call("none", "instance_exists", self.player):
            self.game.call(self.player, "instance_destroy")

    def given(self, **variables):
        for name, value in variables.items():
            self.game.set(self.player, name, value)

    def emote_table(self, text):
        """The emote table as the login's emote record fills it, kept for this case."""
        kept = self.game.get("global", "emote_info")
        self.addCleanup(
            lambda: (self.game.set("global", "emote_info", kept), self.game.call("obj_client", "save_emotes"))
        )
        self.game.set("global", "emote_info", text)
        self.game.call("obj_client", "save_emotes")

    def begin_step(self):
        self.game.call(self.player, "event_perform", 3, 1)

    def test_begin_step_cases(self):
        cases = [
            # (what the server left, what the begin step makes of it)
            (
                dict(mounted=1, hat="spr_witchhat", mount="spr_mount_brokenwitchsbroom_icon", realgrav=0),
                dict(realgrav=50),
            ),
            (dict(mounted=1, hat="spr_witchhat", mount="spr_mount_witchsbroom_icon", realgrav=0), dict(realgrav=50)),
            (dict(mounted=1, hat="spr_blind", mount="spr_mount_brokenwitchsbroom_icon", realgrav=7), dict(realgrav=7)),
            (dict(mounted=0.9, hat="spr_witchhat", mount="spr_mount_witchsbroom_icon", realgrav=7), dict(realgrav=7)),
            (
                dict(knock=1, emoting=1, sitting=1, waving=1, attacking=1, emote="spr_emote_wave"),
                dict(emoting=0, sitting=0, waving=0, attacking=0, emote=""),
            ),
            (dict(inair=1, attacking=1), dict(attacking=0)),
            (dict(sd=-1), dict(image_xscale=-1)),
            (dict(emoting=1, sitting=1, emote="spr_emote_wave"), dict(sitting=0, emote="spr_emote_wave")),
            (dict(dot_mnv="i", attacking=1, hspd=3), dict(attacking=0, hspd=3)),
            (dict(dot_mnv="t", attacking=1, hspd=3), dict(attacking=0, hspd=0)),
            (dict(dot_mnv=1, attacking=1, hspd=3), dict(attacking=1, hspd=3)),
        ]
        for before, after in cases:
            with self.subTest(before=before):
                # fmt: off
                defaults = dict(mounted=0, hat="", mount="no_skin", realgrav=0, knock=0, inair=0, attacking=0,
                                sitting=0, waving=0, emoting=0, emote="", sd=1, dot_mnv=0, hspd=0)
                # fmt: on
                self.given(**{**defaults, **before})
                self.begin_step()
                for name, value in after.items():
                    self.assertEqual(self.game.get(self.player, name), value, name)

    def step_event(self):
        self.game.call(self.player, "event_perform", 3, 0)

    def test_step_cases(self):
        # (what the server left, what the step makes of it); the player stands
        # far from the pointer and is not attacking unless the case says so.
        air, run, idle = (
            sprite(self.game, n) for n in ("spr_character_air", "spr_character_run", "spr_character_idle")
        )
        cases = [
            (dict(dot_mnv="j", hspd=-4, realbspeed=5, soaked_value=0.5), dict(hspd=-2.5, just_dry=0)),
            (dict(dot_mnv="j", hspd=4, realbspeed=5, soaked_value=0.5), dict(hspd=2.5)),
            (
                dict(dot_mnv="j", hspd=-4, realbspeed=5, soaked_value=0.5, possessed=1, possessed_by="spr_x"),
                dict(hspd=-4),
            ),
            (dict(dot_mnv="J", hspd=-4, realbspeed=5, soaked_value=0.5), dict(hspd=-4, just_dry=1)),
            (dict(abilitytype="bigh", bigh_frame=71, bigh_timer=1), dict(bigh_frame=0, bigh_timer=1)),
            (dict(abilitytype="bigh", bigh_frame=70, bigh_timer=2), dict(bigh_frame=70, bigh_timer=1)),
            (dict(gg_stage=1, gg_timer=1), dict(gg_stage=2, gg_timer=0)),
            (dict(gg_stage=2, gg_timer=0), dict(gg_stage=2, gg_timer=1)),
            (dict(potion_used=1, potion_used_timer=1), dict(potion_used=1, potion_used_timer=0)),
            (dict(potion_used=1, potion_used_timer=0), dict(potion_used=0)),
            (dict(gothit=1, gothittimer=1), dict(gothit=0, gothittimer=0)),
            (dict(trihard_getroman=1, trihard_level=14), dict(trihard_roman="XIV", trihard_getroman=0)),
            # The facing ends as the sprite's mirroring, which the begin step took from it.
            (dict(hspd=-3, sitting=1), dict(direction=180, sd=1, sitting=0, sprite_index=run, image_speed=0.5)),
            (dict(hspd=-3, image_xscale=-1), dict(direction=180, sd=-1)),
            (dict(hspd=0, vspd=2, crouching=1, waving=1), dict(sprite_index=air, crouching=0, waving=0)),
            (dict(attacking=1, hspd=-3, direction=0, crouching=1), dict(direction=0, image_xscale=1, crouching=0)),
            (
                dict(sitting=1, sit="spr_sit_snowman_1_icon"),
                dict(sprite_index=sprite(self.game, "spr_character_sit_snowman_1"), image_speed=0.3),
            ),
            (dict(sitting=1, sit=7), dict(sprite_index=sprite(self.game, "spr_character_sit"), image_speed=0.23)),
            (
                dict(mounted=1, mount="spr_mount_bligrider_icon"),
                dict(sprite_index=sprite(self.game, "spr_mount_bligrider_idle"), image_speed=0.5),
            ),
            (dict(), dict(sprite_index=idle)),
            (
                dict(knock=1, kd=-2, sd=1, sitting=1, emoting=1, dance=1, waving=1),
                dict(
                    sprite_index=sprite(self.game, "spr_character_knockback"), sitting=0, emoting=0, dance=0, waving=0
                ),
            ),
            (dict(knock=1, kd=2, sd=1), dict(sprite_index=sprite(self.game, "spr_character_knockforward"))),
        ]
        # The world's gravity; soaked, a player falls heavier and further.
        gravity = self.game.call("obj_client", "game_setting", "gravity")
        cases += [
            (dict(dot_mnv="j"), dict(grav_mod=gravity + 1, grav_maxmod=16)),
            (dict(dot_mnv="j", possessed=1, possessed_by="spr_x"), dict(grav_mod=gravity, grav_maxmod=14)),
            (dict(dot_mnv="i", grav_mod=9, grav_maxmod=9), dict(grav_mod=gravity, grav_maxmod=14)),
        ]
        # A possessed player walks at a sixth of the monster's speed, with the
        # monster's walk where it has one.
        self.game.inject(definition([row("spr_blig", speed=3), row("spr_candle", speed=4.5)]))
        cases += [
            (
                dict(possessed=1, possessed_by="spr_blig", hspd=2, image_speed=1),
                dict(sprite_index=sprite(self.game, "spr_blig_walk"), image_speed=0.5),
            ),
            (
                dict(possessed=1, possessed_by="spr_candle", hspd=-2, image_speed=1),
                dict(sprite_index=idle, image_speed=0.75),
            ),
            (dict(possessed=1, possessed_by="spr_nobody", hspd=2, image_speed=1), dict(image_speed=0)),
        ]
        # fmt: off
        defaults = dict(attacking=0, hspd=0, vspd=0, possessed=0, possessed_by="", mounted=0, mount="no_skin",
                        sitting=0, crouching=0, emoting=0, waving=0, dance=0, knock=0, kd=0, dot_mnv=0,
                        abilitytype="", gg_stage=0, potion_used=0, gothit=0, trihard_getroman=0, ability_start=0,
                        image_xscale=1, sd=1, direction=0, sprite_index=idle, just_dry=1, egrav=14)
        # fmt: on
        for before, after in cases:
            with self.subTest(before=before):
                self.given(**{**defaults, **before})
                self.step_event()
                for name, value in after.items():
                    self.assertAlmostEqual(self.game.get(self.player, name), value, places=6, msg=name)

    def test_depth_follows_the_bottom_of_the_mask(self):
        self.step_event()
        below = self.game.get(self.player, "bbox_bottom") - self.game.get(self.player, "y")
        self.game.set(self.player, "y", 300 - below)
        self.step_event()
        self.assertEqual(self.game.get(self.player, "bbox_bottom"), 300)
        self.assertEqual(self.game.get(self.player, "depth"), -300)

    def test_a_kicked_player_goes_in_the_same_step_with_its_visual(self):
        visual = int(self.game.get(self.player, "abeffect"))
        self.given(kicked=1)
        self.game.step()
        self.assertFalse(self.game.call("none", "instance_exists", self.player))
        self.assertFalse(self.game.call("none", "instance_exists", visual))

    def test_animation_end_cases(self):
        stick, idle, sword = (
            sprite(self.game, n) for n in ("spr_ability_stick", "spr_character_idle", "spr_character_run")
        )
        wave, dance = (sprite(self.game, n) for n in ("spr_emote_wave1", "spr_emote_dance1"))
        self.emote_table("1:spr_emote_wave1:Wave::0:1:0.25;2:spr_emote_dance1:Dance::1:2:0.5;")  # the dance loops
        marks = dict(v_stop1=1, v_stop2=1, dummy_stencil_imageindex=5, dummy_stencil_x=3, dummy_stencil_y=4)
        cleared = {name: 0 for name in marks}
        # fmt: off
        cases = [
            (dict(sprite_index=stick), dict(sprite_index=idle)),
            (dict(sprite_index=stick, attacking=1, **marks), dict(sprite_index=idle, attacking=0, **cleared)),
            (dict(sprite_index=sword, attacking=1, **marks), dict(sprite_index=sword, attacking=0, **cleared)),
            (dict(sprite_index=sword, attacking=0.5, **marks), dict(sprite_index=sword, attacking=0.5, **marks)),
            # An emote that plays once ends with its animation; a looping one
            # and one not playing (emoting below 1) stay as they are.
            (dict(emoting=1, emote="spr_emote_wave1", sprite_index=wave, confetticannon_shot=1),
             dict(emoting=0, sprite_index=idle, confetticannon_shot=0)),
            (dict(emoting=1, emote="spr_emote_dance1", sprite_index=dance, confetticannon_shot=1),
             dict(emoting=1, sprite_index=dance, confetticannon_shot=1)),
            (dict(emoting=0.5, emote="spr_emote_wave1", sprite_index=wave, confetticannon_shot=1),
             dict(emoting=0.5, sprite_index=wave, confetticannon_shot=1)),
        ]
        # fmt: on
        for before, after in cases:
            with self.subTest(before=before):
                self.given(**before)
                self.game.call(self.player, "event_perform", 7, 7)
                for name, value in after.items():
                    self.assertEqual(self.game.get(self.player, name), value, name)

    def test_begin_step_holds_two_emotes_on_their_frame(self):
        cases = [
            ("spr_emote_makesfire1", 4.6, 4),
            ("spr_emote_makesfire1", 3.9, 3.9),
            ("spr_emote_rainagain1", 12.5, 12),
            ("spr_emote_rainagain1", 4.5, 4.5),
        ]
        for emote, frame, held in cases:
            with self.subTest(emote=emote, frame=frame):
                self.given(
                    emoting=1,
                    emote=emote,
                    knock=0,
                    dot_mnv=0,
                    sprite_index=self.game.call("none", "asset_get_index", emote),
                )
                self.game.set(self.player, "image_index", frame)
                self.begin_step()
                self.assertAlmostEqual(self.game.get(self.player, "image_index"), held, places=5)


if __name__ == "__main__":
    unittest.main()
