"""The particles that follow a swinging weapon, in the whole client, for the
local player (obj_player) and a remote player (obj_player_dummy) alike:
the weapons' attack points (we_point) and the weapons that stream no trail
(iticipf_stream_needed); the petal weapon skins' trail, placed on the blade
frame by frame, coloured by skin and stopped after the swing; the
starry-onyx skin's star sparks; the bursts of a fused weapon's sparkle and
of the weapon effects at the attack points; and a remote player's dash
streak.

Most cases set a player's state and run its step event once, tracing the
particle builtins it calls; the numbers expected are the weapons' own
tables, written out here, not read from the client. The last cases let
frames run as the game does."""
import os
import subprocess
import sys
import unittest

from fixtures import GameCase, World, in_play, message, player_spawn

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LOCAL = "obj_player"
EV_STEP, EV_STEP_NORMAL = 3, 0
X, Y = 100, 200

C_BLACK, C_DKGRAY, C_SILVER, C_WHITE = 0, 0x404040, 0xC0C0C0, 0xFFFFFF
# fmt: off
C_RED, C_ORANGE, C_YELLOW, C_GREEN, C_LIME, C_AQUA, C_PURPLE = (0x0000FF, 0x40A0FF, 0x00FFFF, 0x008000,
                                                                 0x00FF00, 0xFFFF00, 0x800080)
# fmt: on
PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_LINE = 0, 1, 3
PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN = 0, 1
PT_SHAPE_STAR, PT_SHAPE_FLARE = 4, 8

TORCHED, CHILLED, GROUNDED, VENOM, COSMIC, PRISM, PULSING = (
    "spr_weaponskin_iticipf_icon",
    "spr_weaponskin_iticipi_icon",
    "spr_weaponskin_iticipe_icon",
    "spr_weaponskin_iticipg_icon",
    "spr_weaponskin_iticippo_icon",
    "spr_weaponskin_iticiprs_icon",
    "spr_weaponskin_iticippt_icon",
)
STARRY_ONYX = "spr_weaponskin_starryonyx_icon"
SPARKY, STELLAR = "spr_weaponeffect_sparky_icon", "spr_weaponeffect_stellar_icon"

# --- the petal skins' keyframes, facing right ------------------------------
# Point weapons: (d, dx, dy); line weapons: (d, xmin, xmax, ymin, ymax);
# the flower flail: (dx, dy).
# fmt: off
POINT_ROWS = {
    "spr_classicsword": [(215, -3, -26), (189, -5, -30), (180, -7, -33), (177, -7, -35), (170, -17, -45),
                         (164, -15, -48)],
    "spr_rapier": [(86, 8, -23), (83, 8, -21), (87, 6, -21), (90, 3, -92), (90, 3, -92), (93, 5, -80), (93, 3, -70)],
    "spr_shivera": [(95, -35, -48), (115, -37, -41), (137, -39, -34), (115, -36, -37), (5, 9, -82), (64, -35, -55),
                    (62, -38, -49), (90, -42, -32)],
    "spr_kitchenknife": [(3, 10, -63), (11, 7, -65), (270, 19, -33), (284, 16, -41)],
    "spr_carvedaxe": [(315, -16, -6), (336, -9, 0), (135, 22, -71), (135, 21, -67), (108, 32, -52), (45, 31, -17)],
    "spr_blazingedge": [(234, -13, -51), (214, -12, -54), (216, -3, -18), (209, -6, -18), (203, -8, -19),
                        (203, -10, -19)],
    "spr_oildagger": [(0, 8, -35), (0, 38, -39), (0, 38, -39)],
    "spr_desertclaymore": [(186, -22, -24), (197, -10, -24), (7, 42, -47), (163, -36, -40), (186, -35, -26),
                           (195, -33, -21), (200, -31, -19)],
    "spr_leafblade": [(225, -1, -21), (35, 24, -63), (72, 20, -65), (337, 12, -17), (338, 10, -19), (338, 9, -20)],
    "spr_shoddysword": [(135, -21, -34), (125, -21, -45), (113, -19, -53), (339, 30, -18), (339, 20, -26),
                        (350, 1, -25)],
    "spr_kodachi": [(209, -5, -22), (182, 22, -33), (182, 22, -33), (209, 3, -25), (209, 3, -25)],
    "spr_sabre": [(204, -7, -26), (190, -9, -27), (347, 25, -60), (0, 23, -64), (10, 25, -61), (24, 17, -49)],
}
LINE_ROWS = {
    "spr_rubberhammer": [(200, -53, -44, -44, -23), (200, -53, -44, -44, -23), (205, -53, -44, -41, -20),
                         (205, -53, -44, -41, -20), (185, -53, -50, -58, -35), (0, 77, 77, -24, 0),
                         (0, 77, 77, -24, 0), (356, 73, 71, -26, -2), (354, 62, 57, -26, -4)],
    "spr_broom": [(270, -6, 6, -7, -7), (267, -10, 3, -9, -9), (266, -12, -2, -11, -9), (340, 70, 66, -16, -6),
                  (188, -42, -37, -17, -5), (226, -41, -35, -13, -3)],
    "spr_newspaper": [(192, -21, -20, -55, -51), (171, -12, -13, -64, -59), (331, 32, 34, -9, -12),
                      (315, 31, 34, 0, -3), (315, 25, 28, -2, -5)],
    "spr_veskillusion": [(190, -18, -16, -29, -13), (187, -17, -15, -31, -16), (184, -17, -16, -34, -18),
                         (180, -17, -17, -33, -17), (185, -16, -16, -31, -20), (190, -13, -12, -26, -17),
                         (162, -23, -16, -60, -69), (170, -23, -21, -49, -64), (180, -25, -25, -42, -58),
                         (193, -31, -28, -46, -34), (204, -27, -23, -36, -26), (165, -4, 0, -48, -58),
                         (167, -40, -37, -45, -61), (174, -44, -43, -42, -57), (180, -43, -43, -29, -45),
                         (185, -38, -39, -17, -33), (194, -32, -35, -15, -30)],
    "spr_kingdomslayer": [(88, -26, -5, -63, -64), (86, -27, -5, -65, -64), (82, -26, -5, -64, -61),
                          (82, -27, -6, -64, -61), (86, -30, -9, -63, -62), (90, -35, -14, -54, -54),
                          (98, -37, -16, -48, -51), (126, -43, -25, -38, -51), (185, -37, -39, -13, -35),
                          (197, -25, -31, -20, -31), (0, 62, 62, -55, -33), (69, 25, 45, -71, -65),
                          (76, 15, 36, -75, -71), (82, 10, 31, -74, -71), (85, 8, 29, -71, -69), (90, 7, 29, -67, -67),
                          (90, 5, 27, -58, -58)],
}
PETAL_ROWS = [(-18, -19), (-19, -24), (-27, -22), (-16, -19), (-30, -30), (-26, -27), (-33, -22), (89, -45), (4, -76),
              (-33, -70), (-41, -66), (-45, -62)]
# Each weapon's trail particle: (life, size (None: left at 0.1), stream, updates a frame).
HEADERS = {
    "spr_classicsword": ((28, 30), None, 5, 30), "spr_rapier": ((34, 37), None, 5, 30),
    "spr_kitchenknife": ((8, 9), None, 5, 33), "spr_carvedaxe": ((8, 9), 0.25, 5, 30),
    "spr_blazingedge": ((26, 31), 0.23, 3, 30), "spr_oildagger": ((8, 9), None, 5, 33),
    "spr_desertclaymore": ((33, 35), 0.18, 3, 40), "spr_leafblade": ((18, 21), 0.18, 5, 40),
    "spr_shoddysword": ((18, 20), 0.12, 4, 40), "spr_kodachi": ((20, 21), None, 4, 30),
    "spr_sabre": ((20, 21), 0.12, 3, 40), "spr_shivera": ((33, 35), 0.2, 5, 33),
    "spr_rubberhammer": ((10, 12), 0.25, 5, 30), "spr_broom": ((6, 7), 0.25, 5, 30),
    "spr_newspaper": ((4, 5), 0.12, 3, 6), "spr_veskillusion": ((45, 50), 0.25, 5, 90),
    "spr_kingdomslayer": ((60, 60), 0.28, 5, 90),
}
# fmt: on
SWOOSH = {
    ("spr_classicsword", 4): (250, 270),
    ("spr_rubberhammer", 5): (250, 270),
    ("spr_rapier", 3): (90, 90),
    ("spr_kodachi", 4): (250, 270),
}
SWOOSH.update({("spr_flowerflail", f): (0, 0) for f in range(1, 11)})
# Rows whose direction turns by one degree an update against the facing.
TURNING = {("spr_shivera", f) for f in range(8)} | {("spr_broom", f) for f in (1, 2, 4, 5)}

# --- the attack points -----------------------------------------------------
# fmt: off
POINT_COUNTS = {
    "spr_classicsword": "5 5 5 5 7 5", "spr_veskillusion": "7 7 7 8 8 8 8 6 7 7 7 9 7 6 7 7 7",
    "spr_blazingedge": "6 6 6 6 6 6", "spr_carvedaxe": "5 5 7 5 5 5", "spr_kitchenknife": "2 2 3 2",
    "spr_cuckooclock": "2 2 2 5 4 2", "spr_desertclaymore": "6 6 6 6 6 6 6", "spr_broom": "4 4 4 5 5 4",
    "spr_flowerflail": "5 6 5 5 5 5 6 12 8 5 5 5", "spr_hstone": "2 2 2 1 1",
    "spr_keepersflail": "4 5 4 4 4 4 4 5 7 6 4 5 4 5", "spr_hydro": "3 3 3 3 3 3 3 5 4 6 6 4 4 3 4 3 3 9 11 4 3 3 3",
    "spr_kingdomslayer": "6 6 6 6 6 6 6 6 6 5 9 6 6 6 6 6 6", "spr_kodachi": "3 5 3 6 3",
    "spr_maple2x4": "5 5 5 6 7 5 5", "spr_oak2x4": "5 5 5 6 7 5 5", "spr_leafblade": "3 7 3 7 3 3",
    "spr_newspaper": "2 2 4 3 3", "spr_oildagger": "2 3 2", "spr_rapier": "3 3 3 5 3 3 3",
    "spr_recurvebow": "3 3 3 4 8 5", "spr_rubberhammer": "2 2 2 2 2 5 2 2 2", "spr_sabre": "3 3 6 3 3 3",
    "spr_shivera": "4 4 4 4 5 12 12 11", "spr_shoddysword": "2 2 2 4 2 2", "spr_stonepike": "2 2 2 6 2 2 2",
    "spr_whip": "4 5 4 5 4 5 4 4", "spr_woodenclub": "3 3 3 3 5 4 4",
}
# fmt: on
STATED_POINTS = {
    "spr_woodenclub": [
        [(-38, 61), (-28, 53), (-15, 50)],
        [(-39, 48), (-28, 51), (-17, 47)],
        [(-43, 53), (-34, 46), (-18, 48)],
        [(-43, 39), (-31, 41), (-19, 45)],
        [(34, 11), (41, 60), (46, 2), (48, 38), (52, 13)],
        [(19, 19), (30, 14), (39, 3), (40, 13)],
        [(13, 20), (26, 11), (34, 2), (36, 14)],
    ],
    "spr_oildagger": [[(11, 34), (18, 34)], [(19, 33), (32, 35), (49, 38)], [(42, 38), (48, 38)]],
    "spr_hstone": [[(-5, 5), (8, 13)], [(0, 4), (6, 16)], [(-1, 16), (11, 24)]],
}
# fmt: off
NO_TRAIL = ["spr_punch", "spr_kick", "spr_cannon", "spr_virulent", "spr_groundpound", "spr_recurvebow", "spr_hstone",
            "spr_candle", "spr_candycane_multimint", "spr_candycane_orangemint", "spr_candycane_peppermint",
            "spr_candycane_spearmint", "spr_galaxybat", "spr_batterup", "spr_galacticbatterup", "spr_spiritforce",
            "spr_woodenclub", "spr_maple2x4", "spr_oak2x4", "spr_cuckooclock", "spr_hydro", "spr_whip"]
# fmt: on


def rows_of(points):
    """we_point's answer as a list of rows (the probe gives one row as a list)."""
    if isinstance(points, list) and points and not isinstance(points[0], list):
        return [points]
    return points


def mirrored(d):
    return (180 - d) % 360


def calls_named(calls, *names):
    return [c for c in calls if c[0] in names]


AT_LOGIN = {}  # what the login left, as it stood then
WORLD = World(then=(lambda game: AT_LOGIN.update(status=game.get("obj_client", "status")),), scope="module")


class Players(GameCase):
    """The cases share one client in the world, with one remote player
    beside the local one; the client shows every remote player (status
    95), so a remote player anywhere in the room is not hidden."""

    world = WORLD

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.remote = g.instance("obj_player_dummy", X, Y)
        g.set("obj_client", "status", 95)
        g.set("global", "particles", 1)
        cls.handles = {}
        for player in (LOCAL, cls.remote):
            # fmt: off
            cls.handles[player] = {name: g.get(player, name) for name in (
                "iticipf_weapon_sys", "iticipf_weapon_sys2", "iticipf_weapon_emit", "iticipf_weapon_part",
                "iticipf_weapon_part_swoosh", "fuse_sys", "fuse_part", "we_sparky_sys", "we_bubbles_sys",
                "zoomin_trail_sys", "zoomin_trail_part", "x", "y")}
            cls.handles[player]["petal_emitters"] = [g.get(player, "iticipf_weapon_emit_petal_%d" % k)
                                                     for k in range(1, 9)]
            cls.handles[player]["petal_types"] = [g.get(player, "iticipf_weapon_part_petal_%d" % k)
                                                  for k in range(1, 9)]
            cls.handles[player]["types"] = ([cls.handles[player]["iticipf_weapon_part"],
                                             cls.handles[player]["iticipf_weapon_part_swoosh"]] +
                                            cls.handles[player]["petal_types"])
            # fmt: on

    @classmethod
    def tearDownClass(cls):
        cls.game.call(cls.remote, "instance_destroy")
        cls.game.step()

    def tearDown(self):
        for builtin in ("part_system_update", "effect_create_above"):
            self.game.unstub(builtin)
        self.game.set("global", "particles", 1)

    # --- a player's swing ---------------------------------------------------
    def swing(self, player, held, frame, facing=1, **state):
        """Sets a player attacking with the weapon `held` at `frame`, facing
        right (1) or left (-1), at (X, Y), and the other `state`."""
        g = self.game
        # The sprite first: a frame is one of the shown sprite's.
        g.set(player, "sprite_index", g.call("none", "asset_get_index", held + "_attack"))
        # fmt: off
        base = dict(attacking=1, image_index=frame, image_speed=0, x=X, y=Y, direction=0 if facing == 1 else 180,
                    possessed=0, equipped_weaponskin=TORCHED, equipped_weaponeffect="no_skin", shot=1,
                    # Standing still on the ground: the attack's sprite stays.
                    inair=0, vspd=0, hspd=0, knock=0, crouching=0, sitting=0, emoting=0, mounted=0,
                    movement_pressed=0, darting=0)
        # fmt: on
        base.update(state)
        names = ("cwep", "wep_base") if player == LOCAL else ("weapons", "weapon", "wep_base")
        for name in names:
            base.setdefault(name, held)
        for name, value in base.items():
            g.set(player, name, value)

    def step_event(self, player, *traced):
        """Runs the player's step event once; the calls of `traced` it made."""
        if traced:
            self.game.trace(*traced)
        self.game.traced()
        self.game.call(player, "event_perform", EV_STEP, EV_STEP_NORMAL)
        return calls_named(self.game.traced(), *traced)

    def players(self):
        return ((LOCAL, "local"), (self.remote, "remote"))


# The attacks with frames past their tables: the carved axe's was drawn with
# 6 and reaches its cannonball's frame (10) with 11.
LENGTHENED_ATTACKS = {"spr_carvedaxe": 11}


class WeaponScripts(Players):
    def test_every_weapon_has_its_points_for_each_frame_of_its_attack(self):
        g = self.game
        frames = points = 0
        for weapon, counts in POINT_COUNTS.items():
            counts = [int(n) for n in counts.split()]
            with self.subTest(weapon=weapon):
                sprite = g.call("none", "asset_get_index", weapon + "_attack")
                self.assertEqual(
                    g.call("none", "sprite_get_number", sprite), LENGTHENED_ATTACKS.get(weapon, len(counts))
                )
                for frame, count in enumerate(counts):
                    rows = rows_of(g.call("none", "we_point", weapon, frame, 1))
                    self.assertEqual(len(rows), count, "frame %d" % frame)
                    for px, py in rows:
                        self.assertEqual((px, py), (int(px), int(py)))
                        if (weapon, frame) not in (("spr_hstone", 3), ("spr_hstone", 4)):
                            self.assertTrue(-130 <= px <= 158 and -30 <= py <= 161, (weapon, frame, px, py))
                    frames += 1
                    points += count
        self.assertEqual((len(POINT_COUNTS), frames, points), (28, 226, 1044))

    def test_the_stated_points(self):
        g = self.game
        for weapon, frames in STATED_POINTS.items():
            for frame, expected in enumerate(frames):
                for facing in (1, -1):
                    with self.subTest(weapon=weapon, frame=frame, facing=facing):
                        got = rows_of(g.call("none", "we_point", weapon, frame, facing))
                        self.assertEqual(got, [[px * facing, py] for px, py in expected])
        for frame in (3, 4):
            for facing in (1, -1, 0):
                self.assertEqual(rows_of(g.call("none", "we_point", "spr_hstone", frame, facing)), [[0, -2000]])
        # The maple and the oak plank swing alike.
        for frame in range(7):
            self.assertEqual(
                g.call("none", "we_point", "spr_maple2x4", frame, -1),
                g.call("none", "we_point", "spr_oak2x4", frame, -1),
            )

    def test_frames_and_names_outside_the_table(self):
        g = self.game
        sword = lambda frame, facing=1: g.call("none", "we_point", "spr_classicsword", frame, facing)  # noqa: E731
        self.assertEqual(sword(5.9), sword(5))
        self.assertEqual(sword(-0.5), sword(0))
        self.assertEqual(sword("2"), sword(2))
        for frame in (-1, 6, 1e12, -1e12):
            with self.subTest(frame=frame):
                self.assertEqual(sword(frame), [0])
        self.assertEqual(rows_of(sword(0, 0)), [[0, py] for _, py in rows_of(sword(0))])
        for name in ("SPR_CLASSICSWORD", "spr_classicsword ", 1, "", "spr_punch"):
            with self.subTest(name=name):
                self.assertEqual(g.call("none", "we_point", name, 0, 1), "na")

    def test_the_weapons_that_stream_no_trail(self):
        g = self.game
        for weapon in NO_TRAIL:
            self.assertEqual(g.call("none", "iticipf_stream_needed", weapon), 0, weapon)
        for weapon in ("spr_flowerflail", "spr_classicsword", "", 3, "SPR_PUNCH", "spr_punch "):
            self.assertEqual(g.call("none", "iticipf_stream_needed", weapon), 1, weapon)

    def test_the_skins_and_effects_are_items_by_their_icons(self):
        g = self.game
        g.call("obj_client", "save_items_to_array_json_hardcoded")
        # fmt: off
        items = {STARRY_ONYX: "Weapon Skin: Starry Onyx", TORCHED: "Weapon Skin: Torched",
                 CHILLED: "Weapon Skin: Chilled", GROUNDED: "Weapon Skin: Grounded", VENOM: "Weapon Skin: Venom",
                 COSMIC: "Weapon Skin: Cosmic", PRISM: "Weapon Skin: Prism", PULSING: "Weapon Skin: Pulsing Torched"}
        # fmt: on
        for effect in ("bubbles", "cherryblossoms", "shootingstar", "stellar", "sparky", "smokey"):
            items["spr_weaponeffect_%s_icon" % effect] = "Weapon Effect: " + {
                "cherryblossoms": "Cherry Blossoms",
                "shootingstar": "Shooting Star",
            }.get(effect, effect.title())
        for icon, name in items.items():
            with self.subTest(icon=icon):
                self.assertEqual(g.call("none", "get_item_info", icon, "name"), name)
                self.assertEqual(g.call("none", "get_item_info", icon, "type"), name.split(":")[0])
                self.assertGreaterEqual(self.index(icon), 0)

    def test_the_tables_are_what_their_transcription_gives(self):
        tool = os.path.join(ROOT, "tools", "weapontables")
        done = subprocess.run([sys.executable, tool, "--check"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)


def expected_trail(weapon, frame, facing):
    """What the step does with the trail for that frame and facing: the
    trail's direction calls, the swoosh's, the regions it places (emitter
    index, then the region's bounds, shape and distribution, from (X, Y)),
    and the updates it runs. `remote` changes the one line weapon whose
    remote line is gaussian: the caller adds that."""
    side = 1 if facing == 1 else -1
    directions, regions = [], []
    if weapon == "spr_flowerflail":
        dx, dy = PETAL_ROWS[frame]
        at = (X + dx * side, Y + dy)
        regions = [("petal", k, at[0], at[0], at[1], at[1], PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR) for k in range(8)]
        updates = 5 if frame == 0 else 18
        return {"directions": directions, "regions": regions, "updates": updates, "dir": None}
    turn = -side if (weapon, frame) in TURNING else 0
    if weapon in POINT_ROWS:
        d, dx, dy = POINT_ROWS[weapon][frame]
        d = d if side == 1 else mirrored(d)
        at = (X + dx * side, Y + dy)
        spread = 85 if weapon == "spr_carvedaxe" else 0
        directions.append(("trail", d - spread, d + spread, turn, 0))
        half = (4, 2) if weapon == "spr_shivera" else (0, 0)
        # fmt: off
        regions.append(("trail", at[0] - half[0], at[0] + half[0], at[1] - half[1], at[1] + half[1],
                        PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR))
        # fmt: on
    else:
        d, xmin, xmax, ymin, ymax = LINE_ROWS[weapon][frame]
        d = d if side == 1 else mirrored(d)
        directions.append(("trail", d, d, turn, 0))
        regions.append(("trail", X + xmin * side, X + xmax * side, Y + ymin, Y + ymax, PS_SHAPE_LINE, PS_DISTR_LINEAR))
    if (weapon, frame) in SWOOSH:
        directions.append(("swoosh",) + SWOOSH[weapon, frame] + (0, 20))
    return {"directions": directions, "regions": regions, "updates": HEADERS[weapon][3], "dir": d}


class Keyframes(Players):
    """The trail of the Torched skin on every frame of every weapon, facing
    either way, for both players."""

    TRACED = ("part_type_direction", "part_emitter_region", "part_system_update", "part_type_life", "part_type_size")

    def trail_calls(self, player, weapon, frame, facing, **state):
        self.swing(player, weapon, frame, facing, **state)
        calls = self.step_event(player, *self.TRACED)
        h = self.handles[player]
        names = {h["iticipf_weapon_part"]: "trail", h["iticipf_weapon_part_swoosh"]: "swoosh"}
        names.update({t: "petal" for t in h["petal_types"]})
        emitters = {h["iticipf_weapon_emit"]: "trail"}
        emitters.update({e: "petal" for e in h["petal_emitters"]})
        got = {"directions": [], "regions": [], "updates": 0, "life": [], "size": []}
        petal = 0
        for call in calls:
            name, args = call[0], call[1:]
            if name == "part_type_direction" and args[0] in names:
                if names[args[0]] != "petal":
                    got["directions"].append((names[args[0]],) + tuple(args[1:]))
            elif name == "part_emitter_region" and args[0] == h["iticipf_weapon_sys"]:
                if emitters[args[1]] == "petal":
                    got["regions"].append(("petal", petal) + tuple(args[2:]))
                    petal += 1
                else:
                    got["regions"].append(("trail",) + tuple(args[2:]))
            elif name == "part_system_update" and args[0] == h["iticipf_weapon_sys"]:
                got["updates"] += 1
            elif name == "part_type_life" and args[0] == h["iticipf_weapon_part"]:
                got["life"].append(tuple(args[1:]))
            elif name == "part_type_size" and args[0] == h["iticipf_weapon_part"]:
                got["size"].append(args[1])
        return got

    def test_every_keyframe_of_every_weapon(self):
        self.game.stub("part_system_update", 0)
        weapons = list(POINT_ROWS) + list(LINE_ROWS) + ["spr_flowerflail"]
        for player, kind in self.players():
            for weapon in weapons:
                frames = (
                    len(PETAL_ROWS)
                    if weapon == "spr_flowerflail"
                    else len((POINT_ROWS.get(weapon) or LINE_ROWS[weapon]))
                )
                for frame in range(frames):
                    for facing in (1, -1):
                        with self.subTest(player=kind, weapon=weapon, frame=frame, facing=facing):
                            got = self.trail_calls(player, weapon, frame + 0.5, facing)
                            expected = expected_trail(weapon, frame, facing)
                            if kind == "remote" and weapon == "spr_veskillusion":
                                region = list(expected["regions"][0])
                                region[-1] = PS_DISTR_GAUSSIAN
                                expected["regions"] = [tuple(region)]
                            self.assertEqual(got["regions"], expected["regions"])
                            self.assertEqual(got["updates"], expected["updates"])
                            if weapon == "spr_flowerflail":
                                continue
                            self.assertEqual(got["directions"], expected["directions"])
                            self.assertEqual(self.game.get(player, "iticipf_dir"), expected["dir"])
                            life, size, stream, _ = HEADERS[weapon]
                            self.assertEqual(got["life"], [life])
                            self.assertEqual(got["size"], [0.1] + ([size] if size is not None else []))
                            self.assertEqual(self.game.get(player, "iticipf_stream"), stream)

    def test_named_keyframes(self):
        # (weapon, frame, facing): the state the keyframe leaves and its calls.
        self.game.stub("part_system_update", 0)
        for player, kind in self.players():
            with self.subTest(player=kind, case="classic sword frame 0 facing left"):
                got = self.trail_calls(player, "spr_classicsword", 0, -1)
                self.assertEqual(
                    [self.game.get(player, v) for v in ("iticipf_dir", "iticipf_x", "iticipf_y")], [325, X + 3, Y - 26]
                )
                self.assertEqual(got["updates"], 30)
            with self.subTest(player=kind, case="classic sword frame 2 facing left"):
                self.trail_calls(player, "spr_classicsword", 2, -1)
                self.assertEqual(
                    [self.game.get(player, v) for v in ("iticipf_dir", "iticipf_x", "iticipf_y")], [0, X + 7, Y - 33]
                )
            with self.subTest(player=kind, case="carved axe frame 5"):
                self.assertEqual(
                    self.trail_calls(player, "spr_carvedaxe", 5, 1)["directions"], [("trail", -40, 130, 0, 0)]
                )
                self.assertEqual(
                    self.trail_calls(player, "spr_carvedaxe", 5, -1)["directions"], [("trail", 50, 220, 0, 0)]
                )
            with self.subTest(player=kind, case="rubber hammer frame 5 facing left"):
                got = self.trail_calls(player, "spr_rubberhammer", 5, -1)
                self.assertEqual(got["regions"], [("trail", 23, 23, 176, 200, PS_SHAPE_LINE, PS_DISTR_LINEAR)])
                self.assertEqual(got["directions"], [("trail", 180, 180, 0, 0), ("swoosh", 250, 270, 0, 20)])
            with self.subTest(player=kind, case="past the last frame: the header alone"):
                got = self.trail_calls(player, "spr_classicsword", 6, 1)
                self.assertEqual((got["regions"], got["updates"], got["life"]), ([], 0, [(28, 30)]))
                self.assertEqual(self.trail_calls(player, "spr_rapier", -1, 1)["updates"], 0)
            with self.subTest(player=kind, case="shivera frame 4 facing left"):
                got = self.trail_calls(player, "spr_shivera", 4, -1)
                self.assertEqual(got["directions"], [("trail", 175, 175, 1, 0)])
                self.assertEqual(
                    got["regions"], [("trail", X - 13, X - 5, Y - 84, Y - 80, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR)]
                )

    def test_the_flower_flail_turns_its_petals_from_the_first_step(self):
        self.game.stub("part_system_update", 0)
        for player, kind in self.players():
            with self.subTest(player=kind):
                # After a stop the step count starts again: 2 on the first step.
                self.game.set(player, "iticipf_step", 0)
                self.swing(player, "spr_flowerflail", 7, -1)
                calls = self.step_event(player, "part_type_direction", "part_emitter_stream")
                petals = self.handles[player]["petal_types"]
                directions = [c[2] for c in calls if c[0] == "part_type_direction" and c[1] in petals]
                self.assertEqual(directions, [2, 47, 92, 137, 182, 227, 272, 317])
                streams = [c for c in calls if c[0] == "part_emitter_stream"]
                self.assertEqual(
                    [c[2:] for c in streams],
                    [[e, t, 5] for e, t in zip(self.handles[player]["petal_emitters"], petals)],
                )


class PetalFamily(Players):
    """The family's colours by skin, its restart, its streams and its stop."""

    def colour_calls(self, player, skin, weapon="spr_classicsword", **state):
        self.swing(player, weapon, 0, equipped_weaponskin=skin, **state)
        types = self.handles[player]["types"]
        calls = self.step_event(player, "part_type_color2", "part_type_color3", "part_type_sprite", "part_type_blend")
        return [(c[0], types.index(c[1])) + tuple(c[2:]) for c in calls if c[1] in types]

    def test_the_colours_of_each_skin(self):
        self.game.stub("part_system_update", 0)
        odd_or_even = lambda k, odd, even: odd if k < 2 or (k - 2) % 2 == 0 else even  # noqa: E731
        # fmt: off
        cases = [
            (TORCHED, [("part_type_color2", k, C_ORANGE, C_RED) for k in range(10)]),
            (CHILLED, [("part_type_color2", k, C_WHITE, C_AQUA) for k in range(10)]),
            (VENOM, [("part_type_color3", k) + ((C_LIME, C_LIME, C_GREEN) if k == 1 else (C_GREEN, C_LIME, C_GREEN))
                     for k in range(10)]),
            (COSMIC, [("part_type_color3", k, C_PURPLE, odd_or_even(k, C_ORANGE, C_PURPLE),
                       C_ORANGE if k == 1 else odd_or_even(k, C_PURPLE, C_ORANGE)) for k in range(10)]),
            # A skin of the family that is none of its members colours nothing.
            ("spr_weaponskin_iticipzz_icon", []),
        ]
        # fmt: on
        for player, kind in self.players():
            for skin, expected in cases:
                with self.subTest(player=kind, skin=skin):
                    self.assertEqual(self.colour_calls(player, skin), expected)

    def test_the_grounded_skin_is_the_local_players_alone(self):
        self.game.stub("part_system_update", 0)
        sprite = self.index("spr_iticipe_sprite")
        calls = self.colour_calls(LOCAL, GROUNDED)
        self.assertEqual(
            calls,
            [("part_type_sprite", k, sprite, 0, 0, 1) for k in range(10)]
            + [("part_type_blend", k, 0) for k in range(10)],
        )
        self.assertEqual(self.colour_calls(self.remote, GROUNDED), [])
        # Its sprites stream a fifth as thick, never below one.
        for weapon, header_stream in (("spr_classicsword", 5), ("spr_blazingedge", 3)):
            with self.subTest(weapon=weapon):
                for player, stream in ((LOCAL, 1), (self.remote, header_stream)):
                    self.swing(player, weapon, 0, equipped_weaponskin=GROUNDED)
                    calls = self.step_event(player, "part_emitter_stream")
                    self.assertEqual([c[4] for c in calls], [stream])

    def test_the_seven_colour_cycle(self):
        self.game.stub("part_system_update", 0)
        shift = self.game.get(LOCAL, "part_iticip_shift")
        for player, kind in self.players():
            with self.subTest(player=kind, timer=1):
                calls = self.colour_calls(player, PRISM, part_iticip_timer=1, part_iticip_count=2)
                self.assertEqual(calls, [("part_type_color3", k, C_WHITE, shift[2], shift[2]) for k in range(10)])
                self.assertEqual([self.game.get(player, v) for v in ("part_iticip_timer", "part_iticip_count")], [6, 3])
            with self.subTest(player=kind, timer=1.5):
                self.assertEqual(self.colour_calls(player, PRISM, part_iticip_timer=1.5, part_iticip_count=2), [])
                self.assertEqual(self.game.get(player, "part_iticip_timer"), 0.5)
            with self.subTest(player=kind, count=7):
                calls = self.colour_calls(player, PRISM, part_iticip_timer=0, part_iticip_count=7)
                self.assertEqual(calls[0][3], shift[0])
        # A remote attack that ended with the timer at 3 and the count at 4:
        # the next attack changes to colour 4 on its third active step.
        self.game.set(self.remote, "part_iticip_timer", 3)
        self.game.set(self.remote, "part_iticip_count", 4)
        changed = []
        for _ in range(3):
            self.swing(self.remote, "spr_classicsword", 0, equipped_weaponskin=PRISM)
            calls = self.step_event(self.remote, "part_type_color3")
            changed.append(sorted({c[3] for c in calls}))
        self.assertEqual(changed, [[], [], [shift[4]]])

    def test_the_three_colour_cycle_starts_each_petal_on_its_own_colour(self):
        self.game.stub("part_system_update", 0)
        colours = self.game.get(LOCAL, "part_iticip_pt_color")
        for player, kind in self.players():
            with self.subTest(player=kind):
                calls = self.colour_calls(player, PULSING, part_iticip_timer=0, part_iticip_count=5)
                start = [C_ORANGE, C_ORANGE] + [C_ORANGE, C_YELLOW] * 4
                self.assertEqual(calls, [("part_type_color3", k, start[k], colours[0], colours[0]) for k in range(10)])

    def test_each_attacking_step_restarts_the_trail_and_sets_its_stream(self):
        self.game.stub("part_system_update", 0)
        for player, kind in self.players():
            h = self.handles[player]
            for weapon, streams in (
                ("spr_classicsword", [(h["iticipf_weapon_emit"], h["iticipf_weapon_part"], 5)]),
                ("spr_punch", []),
                ("spr_whip", []),
            ):
                with self.subTest(player=kind, weapon=weapon):
                    self.game.set(player, "iticipf_step", 4)
                    self.swing(player, weapon, 0, equipped_weaponskin="spr_weaponskin_iticipzz_icon")
                    calls = self.step_event(player, "part_emitter_stream", "part_system_depth")
                    self.assertEqual([tuple(c[2:]) for c in calls if c[0] == "part_emitter_stream"], streams)
                    self.assertIn(
                        ["part_system_depth", h["iticipf_weapon_sys"], self.game.get(player, "depth") - 1], calls
                    )
                    self.assertEqual([self.game.get(player, v) for v in ("iticipf_end", "iticipf_step")], [1, 6])

    def test_the_stop_runs_once_after_the_swing(self):
        self.game.stub("part_system_update", 0)
        for player, kind in self.players():
            h = self.handles[player]
            traced = ("part_emitter_stream", "part_system_update")
            with self.subTest(player=kind, step="the stop"):
                self.swing(player, "spr_classicsword", 0, attacking=0, iticipf_end=1, iticipf_step=8)
                calls = self.step_event(player, *traced)
                streams = [tuple(c[1:]) for c in calls if c[0] == "part_emitter_stream"]
                self.assertEqual(
                    streams,
                    [(h["iticipf_weapon_sys"], h["iticipf_weapon_emit"], h["iticipf_weapon_part"], 0)]
                    + [(h["iticipf_weapon_sys"], e, t, 0) for e, t in zip(h["petal_emitters"], h["petal_types"])],
                )
                updates = [c[1] for c in calls if c[0] == "part_system_update"]
                self.assertEqual(updates, [h["iticipf_weapon_sys"]] * 90 + [h["iticipf_weapon_sys2"]] * 90)
                self.assertEqual([self.game.get(player, v) for v in ("iticipf_end", "iticipf_step")], [0, 0])
            with self.subTest(player=kind, step="the next idle step"):
                self.assertEqual(self.step_event(player, *traced), [])
            with self.subTest(player=kind, step="attacking 0.6"):
                self.swing(player, "spr_classicsword", 0, attacking=0.6, iticipf_end=1)
                self.assertEqual(self.step_event(player, *traced), [])
                self.assertEqual(self.game.get(player, "iticipf_end"), 1)
            with self.subTest(player=kind, step="particles off"):
                self.game.set("global", "particles", 0)
                self.swing(player, "spr_classicsword", 0)
                self.assertEqual(self.step_event(player, *traced), [])
                self.game.set("global", "particles", 1)
            self.game.set(player, "iticipf_end", 0)

    def test_a_hidden_remote_player_shows_no_trail(self):
        self.game.stub("part_system_update", 0)
        g = self.game
        far = g.instance("obj_player_dummy", g.get(LOCAL, "x") + 20000, 200)
        try:
            g.set("obj_client", "status", 0)
            self.swing(far, "spr_classicsword", 0, x=g.get(LOCAL, "x") + 20000)
            self.assertEqual(self.step_event(far, "part_emitter_stream", "part_system_update"), [])
            self.assertEqual(g.get(far, "__dit_hide"), 1)
        finally:
            g.set("obj_client", "status", 95)
            g.call(far, "instance_destroy")


class PointBursts(Players):
    """The bursts at the attack points, tried many times from a seeded
    generator."""

    def bursts(self, player, weapon, frame, system, tries=120, **state):
        """[(coin, [burst points], [burst counts])] of `tries` first steps on
        the frame."""
        results = []
        for _ in range(tries):
            self.swing(player, weapon, frame, we_active=-1, fwe_active=-1, **state)
            calls = self.step_event(player, "part_emitter_region", "part_emitter_burst")
            regions = [(c[3], c[5]) for c in calls if c[0] == "part_emitter_region" and c[1] == system]
            counts = [c[4] for c in calls if c[0] == "part_emitter_burst" and c[1] == system]
            results.append((self.game.get(player, "we_chosen"), regions, counts))
        return results

    def frame_points(self, weapon, frame, facing=1):
        return {(X + px, Y - py) for px, py in rows_of(self.game.call("none", "we_point", weapon, frame, facing))}

    def test_a_frame_lights_a_random_choice_of_its_points(self):
        g = self.game
        before = g.count("ds_list")
        for player, kind, five, two in (
            (LOCAL, "local", set(range(1, 6)), {1}),
            (self.remote, "remote", set(range(0, 5)), {0}),
        ):
            system = self.handles[player]["we_bubbles_sys"]
            for weapon, frame, lit in (("spr_classicsword", 0, five), ("spr_kitchenknife", 0, two)):
                with self.subTest(player=kind, weapon=weapon):
                    points = self.frame_points(weapon, frame)
                    seen, coins = set(), set()
                    for coin, regions, counts in self.bursts(
                        player, weapon, frame, system, equipped_weaponeffect="spr_weaponeffect_bubbles_icon"
                    ):
                        coins.add(coin)
                        if coin == 0:
                            self.assertEqual(regions, [])
                            continue
                        self.assertEqual(len(set(regions)), len(regions))  # each point once
                        self.assertLessEqual(set(regions), points)
                        self.assertEqual(counts, [1] * len(regions))
                        seen.add(len(regions))
                    self.assertEqual(coins, {0, 1})
                    self.assertEqual(seen, lit)
        self.assertEqual(g.count("ds_list"), before)

    def test_sparks_burst_three_a_point_on_the_base_weapon(self):
        for player, kind in self.players():
            with self.subTest(player=kind):
                system = self.handles[player]["we_sparky_sys"]
                # The base weapon's points, whatever the weapon's own sprite.
                # fmt: off
                results = self.bursts(player, "spr_classicsword", 0, system, tries=30, wep_base="spr_carvedaxe",
                                      equipped_weaponeffect=SPARKY)
                # fmt: on
                lit = [r for r in results if r[1]]
                self.assertTrue(lit)
                for _, regions, counts in lit:
                    self.assertLessEqual(set(regions), self.frame_points("spr_carvedaxe", 0))
                    self.assertEqual(counts, [3] * len(regions))

    def test_a_fused_weapon_sparkles_in_its_traits_colour(self):
        g = self.game
        extreme, mighty = g.get(LOCAL, "color_extreme"), g.get(LOCAL, "color_mighty")
        self.assertEqual((extreme, mighty), (255 + 193 * 256 + 39 * 65536, 172 + 50 * 256 + 50 * 65536))
        for player, kind in self.players():
            fuse_part = self.handles[player]["fuse_part"]
            named = {"cwep": None} if player == LOCAL else {"weapon": None}
            for fused, colour, shape in (
                ("spr_classicsword_extreme", extreme, [PT_SHAPE_STAR]),
                ("spr_classicsword_mighty", mighty, [PT_SHAPE_FLARE]),
                ("spr_classicsword_shiny", C_WHITE, []),
            ):
                with self.subTest(player=kind, weapon=fused):
                    tinted = None
                    for _ in range(40):
                        state = {name: fused for name in named}
                        self.swing(player, "spr_classicsword", 0, fwe_active=-1, **state)
                        calls = self.step_event(player, "part_type_color1", "part_type_shape", "part_emitter_burst")
                        tint = [c for c in calls if c[0] != "part_emitter_burst" and c[1] == fuse_part]
                        if tint:
                            tinted = tint
                            break
                    self.assertEqual(
                        tinted,
                        [["part_type_color1", fuse_part, colour]] + [["part_type_shape", fuse_part, s] for s in shape],
                    )
        # A candy cane is never fused.
        self.swing(LOCAL, "spr_classicsword", 0, fwe_active=-1, cwep="spr_candycane_peppermint_x")
        self.step_event(LOCAL)
        self.assertEqual(g.get(LOCAL, "fwe_active"), -1)

    def test_one_try_a_frame_number(self):
        g = self.game
        for player, kind in self.players():
            with self.subTest(player=kind):
                g.set("global", "particles", 1)
                self.swing(
                    player, "spr_classicsword", 2.2, we_active=-1, equipped_weaponeffect="spr_weaponeffect_bubbles_icon"
                )
                self.step_event(player)
                self.assertEqual(g.get(player, "we_active"), 2)
                g.set(player, "we_chosen", 7)
                g.set(player, "image_index", 2.8)
                self.step_event(player)
                self.assertEqual(g.get(player, "we_chosen"), 7)
                # Nothing while particles are off, and the frame is not taken.
                g.set("global", "particles", 0)
                g.set(player, "image_index", 3)
                self.step_event(player)
                self.assertEqual(g.get(player, "we_active"), 2)

    def test_a_frame_beyond_the_weapons_points_lights_nothing(self):
        # The oil dagger's points cover three frames; its fifth frame has none.
        system = self.handles[LOCAL]["we_bubbles_sys"]
        # fmt: off
        results = self.bursts(LOCAL, "spr_classicsword", 4, system, tries=20, wep_base="spr_oildagger",
                              equipped_weaponeffect="spr_weaponeffect_bubbles_icon")
        # fmt: on
        self.assertEqual({len(r[1]) for r in results}, {0})
        self.assertIn(1, {r[0] for r in results})
        self.assertEqual(self.game.get(LOCAL, "we_active"), 4)


class StarryOnyx(Players):
    def sparks(self, player, weapon, frames, facing=1, **state):
        """The star effects of one swing through `frames`, a step each."""
        self.game.stub("effect_create_above", 0)
        made = []
        self.swing(
            player,
            weapon,
            frames[0],
            facing,
            **dict(dict(equipped_weaponskin=STARRY_ONYX, v_stop1=0, v_stop2=0), **state),
        )
        for frame in frames:
            self.game.set(player, "image_index", frame)
            made.append([c[1:] for c in self.step_event(player, "effect_create_above")])
        return made

    def test_the_sparks_of_a_swing(self):
        for player, kind in self.players():
            with self.subTest(player=kind, weapon="kitchen knife"):
                made = self.sparks(player, "spr_kitchenknife", [2, 2.5, 2.9])
                self.assertEqual([len(m) for m in made], [1, 0, 0])
                kind_, at_x, at_y, size, colour = made[0][0]
                self.assertEqual((kind_, at_x, at_y, size), (6, X + 14, Y - 30, 1))
                self.assertIn(colour, (C_BLACK, C_DKGRAY, C_SILVER))
                self.assertEqual([self.game.get(player, v) for v in ("v_stop1", "v_stop2", "vfx")], [1, 1, 6])
            with self.subTest(player=kind, weapon="kodachi jumping to frame 3"):
                made = self.sparks(player, "spr_kodachi", [0, 3, 3.5, 3.9])
                self.assertEqual([len(m) for m in made], [0, 1, 1, 1])
                self.assertEqual([self.game.get(player, v) for v in ("v_stop1", "v_stop2")], [0, 1])
            with self.subTest(player=kind, weapon="kodachi seen through"):
                self.assertEqual([len(m) for m in self.sparks(player, "spr_kodachi", [1, 1, 3, 3])], [1, 0, 1, 0])
            with self.subTest(player=kind, weapon="broom facing left"):
                made = self.sparks(player, "spr_broom", [3, 5], facing=-1)
                self.assertEqual([(m[0][1], m[0][2]) for m in made], [(X - 72, Y - 10), (X + 40, Y - 10)])
            with self.subTest(player=kind, weapon="shivera, a large star"):
                self.assertEqual(self.sparks(player, "spr_shivera", [5])[0][0][3], 2)
            for state in (dict(possessed=0.6), dict(attacking=0.6), dict(equipped_weaponskin=TORCHED)):
                with self.subTest(player=kind, state=state):
                    made = self.sparks(player, "spr_kitchenknife", [2], **state)
                    self.assertEqual(made, [[]])
            with self.subTest(player=kind, weapon="a weapon without sparks"):
                self.game.set(player, "vfx", 0)
                self.assertEqual(self.sparks(player, "spr_rapier", [0, 1, 2, 3]), [[]] * 4)
                self.assertEqual(self.game.get(player, "vfx"), 6)


class DartTrail(Players):
    def test_a_darting_remote_player_leaves_one_particle_a_frame(self):
        g = self.game
        h = self.handles[self.remote]
        for facing, away in ((1, 180), (-1, 0)):
            with self.subTest(facing=facing):
                self.swing(self.remote, "spr_punch", 0, facing, attacking=0, darting=1, hspd=0)
                g.set(self.remote, "image_xscale", facing)
                calls = []
                for _ in range(3):
                    calls += self.step_event(
                        self.remote, "part_type_direction", "part_emitter_region", "part_emitter_burst"
                    )
                mine = [c for c in calls if c[1] in (h["zoomin_trail_sys"], h["zoomin_trail_part"])]
                # fmt: off
                self.assertEqual(mine, [["part_type_direction", h["zoomin_trail_part"], away, away, 0, 0],
                                        ["part_emitter_region", h["zoomin_trail_sys"], 0, X - 2, X + 2, Y - 30, Y,
                                         PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR],
                                        ["part_emitter_burst", h["zoomin_trail_sys"], 0, h["zoomin_trail_part"], 1]]
                                 * 3)
                # fmt: on
        # None with particles off, or while the player is too far to be shown.
        for particles, status, far in ((0, 95, 0), (1, 0, 20000)):
            with self.subTest(particles=particles, status=status):
                g.set("global", "particles", particles)
                g.set("obj_client", "status", status)
                self.swing(self.remote, "spr_punch", 0, attacking=0, darting=1, x=g.get(LOCAL, "x") + far)
                self.assertEqual(
                    [c for c in self.step_event(self.remote, "part_emitter_burst") if c[1] == h["zoomin_trail_sys"]], []
                )
        g.set("obj_client", "status", 95)
        g.set(self.remote, "darting", 0)


class InTheGame(Players):
    """Frames running as the game runs them: a swing from its first frame to
    its animation's end, by the local player and by a remote player the
    server brings and makes attack, both standing on a block in the sky."""

    SPOT = (5000, 2000)  # open sky in the grassland

    def setUp(self):
        g = self.game
        self.block = g.instance("obj_step_on", self.SPOT[0] - 50, self.SPOT[1])
        g.set(str(self.block), "sprite_index", self.index("spr_block1"))
        g.set(str(self.block), "image_xscale", 5)
        for name, value in dict(
            x=self.SPOT[0],
            y=self.SPOT[1],
            vspd=0,
            hspd=0,
            attacking=0,
            darting=0,
            knock=0,
            mounted=0,
            possessed=0,
            movement_pressed=0,
            equipped_weaponskin="no_skin",
        ).items():
            g.set(LOCAL, name, value)
        g.step(2)  # lands on the block
        self.assertEqual(g.get(LOCAL, "inair"), 0)

    def tearDown(self):
        self.game.call(str(self.block), "instance_destroy")
        super().tearDown()

    def alive(self, player):
        return self.game.call("none", "part_particles_count", self.game.get(player, "iticipf_weapon_sys"))

    def swing_to_its_end(self, player, system_also=None):
        """Steps until the attack ends; the trail's particle counts on the way
        (and the most particles `system_also` held)."""
        counts, most = [], 0
        for _ in range(60):
            self.game.step()
            if system_also is not None:
                most = max(most, self.game.call("none", "part_particles_count", system_also))
            if not self.game.get(player, "attacking"):
                break
            counts.append(self.alive(player))
        return (counts, most) if system_also is not None else counts

    def test_the_local_players_swing_leaves_a_trail_that_ends_with_it(self):
        g = self.game
        self.swing(LOCAL, "spr_classicsword", 0, x=self.SPOT[0], y=self.SPOT[1], image_speed=0.5)
        counts = self.swing_to_its_end(LOCAL)
        self.assertEqual(len(counts), 11)  # six frames at half a frame a step
        # The first step's thirty updates stream nothing (no stream was set
        # yet); the runner's own update after it streams the first five.
        self.assertEqual(counts[0], 5)
        self.assertGreater(max(counts), 100)
        # The animation's end comes before the step of the frame that ends it,
        # so that step already stopped the trail and let its particles run out.
        self.assertEqual(g.get(LOCAL, "iticipf_end"), 0)
        self.assertEqual(self.alive(LOCAL), 0)

    def test_a_remote_players_swing_from_the_servers_messages(self):
        g = self.game
        in_play(g)
        # As the login left the client: its rank shows only the players near
        # the local player, and Petra arrives beside it.
        g.set("obj_client", "status", AT_LOGIN["status"])
        # fmt: off
        g.inject(player_spawn(character="Petra", x=self.SPOT[0], y=self.SPOT[1], hspd=0, vspd=0, state="standing",
                              mounted=0, weaponskin=PULSING, weaponeffect=STELLAR, emoting="0", possession="0::0"))
        # fmt: on
        petra = str(int(g.call("none", "ds_map_find_value", g.get("obj_client", "clients"), "Petra")))
        try:
            g.step(2)
            self.assertEqual(g.get(petra, "inair"), 0)
            # fmt: off
            g.inject(message(18, "s s u32 u16 s s", "Petra", "spr_kingdomslayer", self.SPOT[0], self.SPOT[1], "0.5",
                             "spr_kingdomslayer"))
            # fmt: on
            counts, stars = self.swing_to_its_end(petra, g.get(petra, "we_stellar_sys"))
            self.assertEqual(len(counts), 33)  # seventeen frames at half a frame a step
            self.assertGreater(max(counts), 100)
            self.assertGreater(stars, 0)
            self.assertEqual(g.get(petra, "iticipf_end"), 0)
            self.assertEqual(self.alive(petra), 0)
        finally:
            g.call(petra, "instance_destroy")
            g.call("none", "ds_map_delete", g.get("obj_client", "clients"), "Petra")
            g.set("obj_client", "status", 95)
            g.step()


if __name__ == "__main__":
    unittest.main()
