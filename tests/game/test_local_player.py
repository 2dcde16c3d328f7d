"""The local player's creation in the whole client, reached by logging in:
the first value of every variable the rest of the game reads from it (the
table in game/players/data/local_player_start.h, read here as the client's data),
what it takes from the login's character record, and the windows and world
controllers it makes, once each."""
import os
import re
import unittest

from net.peer.local_server import character_record
from fixtures import GameCase, World

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PLAYER = "obj_player"

# Made by the player's creation, one each, where the record's window places
# (20_120_20_420_300_120_600_120) put the saved windows.
# fmt: off
MADE = {"obj_hud": (0, 0), "obj_settings": (300, 85), "obj_stats": (20, 120), "obj_abilitymenu": (20, 420),
        "obj_claim": (600, 120), "obj_store": (378, 128), "obj_hybrid": (200, 120), "obj_weather": (0, 0),
        "obj_water_standing_front": (0, 0), "obj_mountain_fog": (0, 0), "obj_clouds": (0, 0),
        "obj_mycircle": (200, 200), "obj_ability": None}
# fmt: on
GROUND_STRIP = 38  # obj_twokay pictures

# What the login's own messages change after the creation, and what the
# player's first steps change: the mount key's lock counts down, the
# character falls under the server's gravity, and the zone it stands in
# starts its sky's fade.
CHANGED_BY_THE_LOGIN = {"ready", "gold", "credits"}
# fmt: off
CHANGED_BY_THE_FIRST_STEPS = {"mount_timer", "airtime", "vspd", "grav_mod", "grav_maxmod", "area", "area_fade",
                              "area_fval"}
# fmt: on
# The labels' layout, which every draw works out again.
CHANGED_BY_THE_FIRST_DRAWS = {"_ytitle"}


def start_table():
    """(variable, first value) of every row of the client's start table."""
    with open(os.path.join(ROOT, "game", "players", "data", "local_player_start.h")) as f:
        text = f.read()
    rows = []
    for name, value in re.findall(r'\{"(\w+)", ([^{}]*?(?:Rgb\([^)]*\))?[^{}]*?)\}', text):
        rgb = re.fullmatch(r"Rgb\((\d+), (\d+), (\d+)\)", value.strip())
        text_value = re.fullmatch(r'0, "(.*)"', value.strip())
        if rgb:
            r, g, b = (int(c) for c in rgb.groups())
            rows.append((name, r + g * 256 + b * 65536))
        elif text_value:
            rows.append((name, text_value.group(1)))
        else:
            rows.append((name, float(value)))
    return rows


def rgb(red, green, blue):
    return red + green * 256 + blue * 65536


# The start values the drawing and the effects read, as the player's
# creation is stated to give them (before any step has changed them).
# fmt: off
STATED = dict(
    sd=1, m_scale=1, hspd=0, sitting=0, darting=0, crouching=0, attacking=0, mounted=0, ability_start=0, emoting=0,
    waving=0, possessed=0, gothit=0, bolted_hit=0, hatox=0, hatoy=0, hatoxa=0, hatoya=0, wep_base="spr_punch",
    cweps="spr_punch", draw_weapon="", pp_tint=0xFFFFFF, potion_used=0, potion_used_type="", potion_used_timer=15,
    hat_skin="", ability=0, abilitytype="", bigh_frame=0, dot_mnv=0, dot_dmg=0, dot_na=0, pot_active_speed=0,
    pot_active_cd=0, pot_active_jump=0, pot_active_str=0, pvp=0, trihard_level=0, trihard_roman="",
    c_agi=rgb(119, 192, 255), c_str=rgb(207, 0, 0), c_def=rgb(142, 105, 179), c_aspd=rgb(255, 137, 39),
    c_cd=rgb(251, 31, 217), c_jump=rgb(255, 201, 14), replay_outline=rgb(96, 149, 202), glitch_color1=0xFFFF00,
    glitch_color2=0x0000FF, iticipf_swoosh_sprite="", stencil_x=0, stencil_y=0, stencil_moves=1, stencil_alpha=1,
    stencil_animates=0, stencil_imageindex=0, stencil_move_amount_x=1, stencil_move_amount_y=1)
# fmt: on


class LocalPlayerCreation(GameCase):
    world = World(
        dict(
            data_one=character_record(name="Tester", circle="Blades:2:500", replay_level=14, gold=2500, credits=40),
            initial_circle_unlocks="u1;u2",
            collection="0101",
        ),
        traced=("surface_create",),
    )

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.made_surfaces = [call[1:] for call in cls.game.traced() if call[0] == "surface_create"]

    def test_every_variable_of_the_start_table_has_its_first_value(self):
        rows = start_table()
        self.assertGreater(len(rows), 100)  # the table was read
        for name, value in rows:
            if name in CHANGED_BY_THE_LOGIN | CHANGED_BY_THE_FIRST_STEPS | CHANGED_BY_THE_FIRST_DRAWS:
                continue
            with self.subTest(variable=name):
                self.assertEqual(self.game.get(PLAYER, name), value)

    def test_the_stated_start_values(self):
        for name, value in STATED.items():
            with self.subTest(variable=name):
                self.assertEqual(self.game.get(PLAYER, name), value)
        self.assertEqual(self.game.get(PLAYER, "stencil_background"), self.index("spr_stencilghost_background"))

    def test_the_character_record_gives_name_circle_labels_and_purse(self):
        # fmt: off
        expected = {"character": "Tester", "circle": "Blades", "circle_rank": 2, "circle_funds": 500,
                    "gold": 2500, "credits": 40,
                    "circle_unlocks": "u1;u2", "status": 0, "replay_level": 14, "replay_roman": "XIV",
                    "collection": "0101", "equipped_hat": "nohat", "fused_hat_style": "", "sub": 0, "title": "",
                    "color_impatient": 0xBA7BD7, "replay_outline": 0xCA9560, "glitch_color2": 0x0000FF}
        # fmt: on
        for name, value in expected.items():
            with self.subTest(variable=name):
                self.assertEqual(self.game.get(PLAYER, name), value)
        self.assertEqual(len(self.game.get(PLAYER, "part_iticip_shift")), 7)

    def test_windows_and_controllers_are_made_once_each(self):
        for name, place in MADE.items():
            with self.subTest(object=name):
                self.assertEqual(self.game.count("instances:" + name), 1)
                if place is not None:
                    self.assertEqual((self.game.get(name, "x"), self.game.get(name, "y")), place)
        self.assertEqual(self.game.count("instances:obj_twokay"), GROUND_STRIP)
        # The ability visual stands about the player, which was made at its spawn.
        self.assertLessEqual(abs(self.game.get("obj_ability", "x") - self.game.get(PLAYER, "x")), 8)

    def test_work_surfaces_history_and_countdown(self):
        # (The device may drop surfaces later; their users make them again.)
        made = list(self.made_surfaces)  # the sky's controller makes one of its own
        for size in ([40, 40], [40, 40], [306, 167], [306, 167], [320, 320], [320, 320]):
            self.assertIn(size, made)
            made.remove(size)
        # Twenty heights, 0 at the creation; each end step since records the
        # player's height.
        history = self.game.get(PLAYER, "echo_trail_y")
        self.assertEqual(len(history), 20)
        self.assertLessEqual(set(history), {0, self.game.get(PLAYER, "y")})
        self.assertEqual([self.game.get(PLAYER, v) for v in ("uh_cd_start", "uh_cd_starting_point")], [0, 3])
        ballcg = self.game.get(PLAYER, "ballcg")
        self.assertTrue(1 <= ballcg <= 999999 and ballcg == int(ballcg))
        self.assertEqual(self.game.call("none", "ds_map_size", self.game.get(PLAYER, "balloons")), 0)

    def test_the_countdown_from_three_is_one_particle_through_four_pictures(self):
        system, emitter = self.game.get(PLAYER, "uh_cd_sys"), self.game.get(PLAYER, "uh_cd_emit")
        self.game.call("none", "part_emitter_burst", system, emitter, self.game.get(PLAYER, "uh_cd_part_3"), 1)
        alive = []
        for _ in range(125):
            self.game.step()
            alive.append(self.game.call("none", "part_particles_count", system))
        # 3, 2, 1 and the closing word, one particle at a time, then nothing. The
        # runner ages a particle born of a death in the step of its birth, so
        # the first number shows 30 steps and each later one 29.
        self.assertEqual(alive[:116], [1] * 116)
        self.assertEqual(alive[116:], [0] * 9)

    def test_the_torched_skins_swoosh_takes_no_colour_of_its_own_but_a_remote_players_does(self):
        g = self.game
        remote = str(g.instance("obj_player_dummy", 100, 100))
        try:
            for player, colour in ((PLAYER, 0xFFFFFF), (remote, 0x40A0FF)):  # white; c_orange to c_red
                with self.subTest(player=player):
                    system = g.get(player, "iticipf_weapon_sys2")
                    g.call(
                        "none", "part_particles_create", system, 10, 10, g.get(player, "iticipf_weapon_part_swoosh"), 1
                    )
                    self.assertEqual([p["colour"] for p in g.particles(system)], [colour])
                    g.call("none", "part_particles_clear", system)
        finally:
            g.call(remote, "instance_destroy")

    def test_frames_after_the_creation_raise_no_error(self):
        self.game.step(3)
        self.assertEqual(self.game.room(), "rm_world")
        self.assertNotIn("not set before reading", self.game.log())


class LocalPlayerWithoutCircle(GameCase):
    world = World(dict(data_one=character_record(name="Solo", circle="--")), frames=0)

    def test_no_circle_leaves_the_circle_empty(self):
        game = self.game
        self.assertEqual([game.get(PLAYER, v) for v in ("circle", "circle_rank", "circle_funds")], ["", 0, 0])
        self.assertEqual(game.count("instances:obj_mycircle"), 1)


if __name__ == "__main__":
    unittest.main()
