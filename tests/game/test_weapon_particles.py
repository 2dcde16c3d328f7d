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

from session import InTheWorld

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LOCAL = "obj_player"
EV_STEP, EV_STEP_NORMAL = 3, 0
X, Y = 100, 200

C_BLACK, C_DKGRAY, C_SILVER, C_WHITE = 0, 0x404040, 0xC0C0C0, 0xFFFFFF
C_RED, C_ORANGE, C_YELLOW, C_GREEN, C_LIME, C_AQUA, C_PURPLE = (0x0000FF, 0x40A0FF, 0x00FFFF, 0x008000,
                                                                 0x00FF00, 0xFFFF00, 0x800080)
PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_LINE = 0, 1, 3
PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN = 0, 1
PT_SHAPE_STAR, PT_SHAPE_FLARE = 4, 8

TORCHED, CHILLED, GROUNDED, VENOM, COSMIC, PRISM, PULSING = (
    "spr_weaponskin_iticipf_icon", "spr_weaponskin_iticipi_icon", "spr_weaponskin_iticipe_icon",
    "spr_weaponskin_iticipg_icon", "spr_weaponskin_iticippo_icon", "spr_weaponskin_iticiprs_icon",
    "spr_weaponskin_iticippt_icon")
STARRY_ONYX = "spr_weaponskin_starryonyx_icon"
SPARKY = "spr_weaponeffect_sparky_icon"

# --- the petal skins' keyframes, facing right ------------------------------
# Point weapons: (d, dx, dy); line weapons: (d, xmin, xmax, ymin, ymax);
# the flower flail: (dx, dy).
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
SWOOSH = {("spr_classicsword", 4): (250, 270), ("spr_rubberhammer", 5): (250, 270), ("spr_rapier", 3): (90, 90),
          ("spr_kodachi", 4): (250, 270)}
SWOOSH.update({("spr_flowerflail", f): (0, 0) for f in range(1, 11)})
# Rows whose direction turns by one degree an update against the facing.
TURNING = {("spr_shivera", f) for f in range(8)} | {("spr_broom", f) for f in (1, 2, 4, 5)}

# --- the attack points -----------------------------------------------------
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
STATED_POINTS = {
    "spr_woodenclub": [[(-38, 61), (-28, 53), (-15, 50)], [(-39, 48), (-28, 51), (-17, 47)],
                       [(-43, 53), (-34, 46), (-18, 48)], [(-43, 39), (-31, 41), (-19, 45)],
                       [(34, 11), (41, 60), (46, 2), (48, 38), (52, 13)], [(19, 19), (30, 14), (39, 3), (40, 13)],
                       [(13, 20), (26, 11), (34, 2), (36, 14)]],
    "spr_oildagger": [[(11, 34), (18, 34)], [(19, 33), (32, 35), (49, 38)], [(42, 38), (48, 38)]],
    "spr_hstone": [[(-5, 5), (8, 13)], [(0, 4), (6, 16)], [(-1, 16), (11, 24)]],
}
NO_TRAIL = ["spr_punch", "spr_kick", "spr_cannon", "spr_virulent", "spr_groundpound", "spr_recurvebow", "spr_hstone",
            "spr_candle", "spr_candycane_multimint", "spr_candycane_orangemint", "spr_candycane_peppermint",
            "spr_candycane_spearmint", "spr_galaxybat", "spr_batterup", "spr_galacticbatterup", "spr_spiritforce",
            "spr_woodenclub", "spr_maple2x4", "spr_oak2x4", "spr_cuckooclock", "spr_hydro", "spr_whip"]


def rows_of(points):
    """we_point's answer as a list of rows (the probe gives one row as a list)."""
    if isinstance(points, list) and points and not isinstance(points[0], list):
        return [points]
    return points


def mirrored(d):
    return (180 - d) % 360


def calls_named(calls, *names):
    return [c for c in calls if c[0] in names]


class Players(InTheWorld):
    """One client in the world with one remote player beside the local one;
    the client shows every remote player (status 95), so a remote player
    anywhere in the room is not hidden."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.remote = g.instance("obj_player_dummy", X, Y)
        g.set("obj_client", "status", 95)
        g.set("global", "particles", 1)
        cls.handles = {}
        for player in (LOCAL, cls.remote):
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

    def tearDown(self):
        for builtin in ("part_system_update", "effect_create_above"):
            self.game.unstub(builtin)
        self.game.set("global", "particles", 1)

    # --- a player's swing ---------------------------------------------------
    def swing(self, player, weapon, frame, facing=1, **state):
        """Sets a player attacking with `weapon` at `frame`, facing right (1)
        or left (-1), at (X, Y), and the other `state`."""
        g = self.game
        # The sprite first: a frame is one of the shown sprite's.
        g.set(player, "sprite_index", g.call("none", "asset_get_index", weapon + "_attack"))
        base = dict(attacking=1, image_index=frame, image_speed=0, x=X, y=Y, direction=0 if facing == 1 else 180,
                    possessed=0, equipped_weaponskin=TORCHED, equipped_weaponeffect="no_skin", shot=1,
                    # Standing still on the ground: the attack's sprite stays.
                    inair=0, vspd=0, hspd=0, knock=0, crouching=0, sitting=0, emoting=0, mounted=0,
                    movement_pressed=0, darting=0)
        base.update(state)
        if player == LOCAL:
            base.setdefault("cwep", weapon)
            base.setdefault("wep_base", weapon)
        else:
            base.setdefault("weapons", weapon)
            base.setdefault("weapon", weapon)
            base.setdefault("wep_base", weapon)
        for name, value in base.items():
            g.set(player, name, value)

    def step_event(self, player, *traced):
        """Runs the player's step event once; the calls of `traced` it made."""
        self.game.trace(*traced)
        self.game.traced()
        self.game.call(player, "event_perform", EV_STEP, EV_STEP_NORMAL)
        return calls_named(self.game.traced(), *traced)

    def players(self):
        return ((LOCAL, "local"), (self.remote, "remote"))


class WeaponScripts(Players):
    def test_every_weapon_has_its_points_for_each_frame_of_its_attack(self):
        g = self.game
        frames = points = 0
        for weapon, counts in POINT_COUNTS.items():
            counts = [int(n) for n in counts.split()]
            with self.subTest(weapon=weapon):
                sprite = g.call("none", "asset_get_index", weapon + "_attack")
                self.assertEqual(g.call("none", "sprite_get_number", sprite), len(counts))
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
            self.assertEqual(g.call("none", "we_point", "spr_maple2x4", frame, -1),
                             g.call("none", "we_point", "spr_oak2x4", frame, -1))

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
        regions.append(("trail", at[0] - half[0], at[0] + half[0], at[1] - half[1], at[1] + half[1],
                        PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR))
    else:
        d, xmin, xmax, ymin, ymax = LINE_ROWS[weapon][frame]
        d = d if side == 1 else mirrored(d)
        directions.append(("trail", d, d, turn, 0))
        regions.append(("trail", X + xmin * side, X + xmax * side, Y + ymin, Y + ymax, PS_SHAPE_LINE,
                        PS_DISTR_LINEAR))
    if (weapon, frame) in SWOOSH:
        directions.append(("swoosh",) + SWOOSH[weapon, frame] + (0, 20))
    return {"directions": directions, "regions": regions, "updates": HEADERS[weapon][3], "dir": d}


class Keyframes(Players):
    """The trail of the Torched skin on every frame of every weapon, facing
    either way, for both players."""

    TRACED = ("part_type_direction", "part_emitter_region", "part_system_update", "part_type_life",
              "part_type_size")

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
                frames = len(PETAL_ROWS) if weapon == "spr_flowerflail" else len(
                    (POINT_ROWS.get(weapon) or LINE_ROWS[weapon]))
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
                self.assertEqual([self.game.get(player, v) for v in ("iticipf_dir", "iticipf_x", "iticipf_y")],
                                 [325, X + 3, Y - 26])
                self.assertEqual(got["updates"], 30)
            with self.subTest(player=kind, case="classic sword frame 2 facing left"):
                self.trail_calls(player, "spr_classicsword", 2, -1)
                self.assertEqual([self.game.get(player, v) for v in ("iticipf_dir", "iticipf_x", "iticipf_y")],
                                 [0, X + 7, Y - 33])
            with self.subTest(player=kind, case="carved axe frame 5"):
                self.assertEqual(self.trail_calls(player, "spr_carvedaxe", 5, 1)["directions"],
                                 [("trail", -40, 130, 0, 0)])
                self.assertEqual(self.trail_calls(player, "spr_carvedaxe", 5, -1)["directions"],
                                 [("trail", 50, 220, 0, 0)])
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
                self.assertEqual(got["regions"], [("trail", X - 13, X - 5, Y - 84, Y - 80, PS_SHAPE_ELLIPSE,
                                                   PS_DISTR_LINEAR)])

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
                self.assertEqual([c[2:] for c in streams],
                                 [[e, t, 5] for e, t in zip(self.handles[player]["petal_emitters"], petals)])


if __name__ == "__main__":
    unittest.main()
