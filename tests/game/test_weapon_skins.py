"""The weapon-skin effects at the end of both players' draw events, in the
whole client, from the calls they make: which swoosh the particle and
pattern skins show at each frame of a swing, how the stencil skins' picture
moves, the electric arcs of the electric effect and the glitch skin, the
bolted hit's lightning (on monsters too), and the surfaces they leave
behind over long attacks. One case table serves both players wherever they
draw alike. The last cases come as the running client draws its frames,
from the server's messages. What the effects look like is read back from
the screen in test_weapon_skins_window."""
import unittest

# fmt: off
from fixtures import (DRAWING, LOCAL_START, REMOTE_START, X, Y, Drawing, World, character_record, existing, in_play,
                      message, of_kind, player_spawn, r)
# fmt: on

EV_DRAW = 8
PLAYER_ATTACK, MONSTER_HIT, PVP_HIT = 18, 24, 30
WHITE, RED, TEAL = 16777215, 255, 8421376
# fmt: off
TRACED = DRAWING + ("draw_line_width", "draw_sprite_tiled", "draw_set_blend_mode_ext", "draw_clear",
                    "part_system_drawit", "surface_resize", "surface_set_target", "surface_reset_target")
# fmt: on

PARTICLES = "spr_weaponskin_iticipf_icon"
PATTERN = "spr_weaponskin_wsfitirainbow_icon"
GLITCH = "spr_weaponskin_stencilglitch_icon"
ELECTRIC = "spr_weaponeffect_electric_icon"
BOLTED = "spr_hitskin_bolted_icon"


class Effects(Drawing):
    """One client in the world and a remote player made there; each case
    sets a player attacking, runs its draw event and reads the calls."""

    world = World({"data_one": character_record(name="Tester")}, traced=TRACED)

    def weapon_of(self, who):
        return "cweps" if who == "local" else "weapons"

    def attack(self, who, player, start, weapon, frame, **state):
        """The calls of a draw of `player` swinging `weapon` at `frame`."""
        state = dict(dict(attacking=1, image_index=frame), **{self.weapon_of(who): weapon}, **state)
        return self.draw(player, start, **state)

    def swooshes(self, calls):
        """(swoosh sprite name, its colour) of each swoosh drawn: white into
        the particle skins' cover, black into the pattern skins' fill."""
        names = [(c[1], c[8]) for c in calls if c[0] == "draw_sprite_ext"]
        return [
            (self.name_of(index), colour)
            for index, colour in names
            if str(self.name_of(index)).startswith("spr_iticipf_swoosh")
        ]

    def segments(self, calls):
        return of_kind(calls, "draw_line_width")


class Swooshes:
    def test_the_swoosh_of_each_frame(self):
        # (case, skin, weapon, frame, the swoosh drawn or None, and in what
        # colour: white for the particles, black for the pattern).
        black = 0
        # fmt: off
        cases = [
            ("classic sword before the slash", PARTICLES, "spr_classicsword", 3, None),
            ("classic sword 4", PARTICLES, "spr_classicsword", 4, ("spr_iticipf_swoosh_classicsword", WHITE)),
            ("classic sword 5.9", PARTICLES, "spr_classicsword", 5.9, ("spr_iticipf_swoosh_classicsword", WHITE)),
            ("classic sword after", PARTICLES, "spr_classicsword", 6, None),
            ("veskillusion 7, particles", PARTICLES, "spr_veskillusion", 7, ("spr_iticipf_swoosh_veskillusion_6", WHITE)),
            ("veskillusion 8", PARTICLES, "spr_veskillusion", 8, None),
            ("wooden club 0", PARTICLES, "spr_woodenclub", 0, ("spr_iticipf_swoosh_woodenclub_0", WHITE)),
            ("shivera 7", PARTICLES, "spr_shivera", 7, ("spr_iticipf_swoosh_shivera_7", WHITE)),
            ("a weapon without swooshes", PARTICLES, "spr_noark", 4, None),
            ("no weapon sprite", PARTICLES, -1, 4, None),
            ("veskillusion 7, pattern", PATTERN, "spr_veskillusion", 7, None),
            ("veskillusion 6, pattern", PATTERN, "spr_veskillusion", 6, ("spr_iticipf_swoosh_veskillusion_6", black)),
            ("classic sword 4, pattern", PATTERN, "spr_classicsword", 4, ("spr_iticipf_swoosh_classicsword", black)),
            ("classic sword 5, pattern", PATTERN, "spr_classicsword", 5, None),
            ("broom 2", PATTERN, "spr_broom", 2, None),
            ("broom 3", PATTERN, "spr_broom", 3, ("spr_iticipf_swoosh_broom_3", black)),
            ("broom 4", PATTERN, "spr_broom", 4, ("spr_iticipf_swoosh_broom_4", black)),
            ("broom 5", PATTERN, "spr_broom", 5, None),
            ("leaf blade 1", PATTERN, "spr_leafblade", 1, ("spr_iticipf_swoosh_leafblade_1", black)),
            ("leaf blade 2", PATTERN, "spr_leafblade", 2, None),
            ("leaf blade 3", PATTERN, "spr_leafblade", 3, ("spr_iticipf_swoosh_leafblade_3", black)),
            ("kodachi 1", PATTERN, "spr_kodachi", 1, ("spr_iticipf_swoosh_kodachi_1", black)),
            ("kodachi 3", PATTERN, "spr_kodachi", 3, ("spr_iticipf_swoosh_kodachi_3", black)),
            ("kodachi 4", PATTERN, "spr_kodachi", 4, None),
            ("hydro 0", PATTERN, "spr_hydro", 0, ("spr_iticipf_swoosh_hydro_0", black)),
            ("hydro 13", PATTERN, "spr_hydro", 13, ("spr_iticipf_swoosh_hydro_13", black)),
            ("hydro 22", PATTERN, "spr_hydro", 22, ("spr_iticipf_swoosh_hydro_22", black)),
            ("a bow", PATTERN, "spr_recurvebow", 2, None),
        ]
        # fmt: on
        for who, player, start in self.players():
            for name, skin, weapon, frame, drawn in cases:
                with self.subTest(player=who, case=name):
                    calls = self.attack(who, player, start, weapon, frame, equipped_weaponskin=skin)
                    self.assertEqual(self.swooshes(calls), [drawn] if drawn else [])
                    chosen = self.game.get(player, "iticipf_swoosh_sprite")
                    self.assertEqual(chosen, self.sprite(drawn[0]) if drawn else 0)

    def test_every_form_of_a_remote_player_shows_its_skin(self):
        # (case, the local player's in_cu and status, the remote state,
        # whether the swoosh shows).
        cases = [
            ("possessed", (0, 1), dict(possessed=1), True),
            ("hidden from status 90", (0, 90), dict(hat="spr_blind"), True),
            ("seen by staff", (0, 91), dict(hat="spr_blind"), True),
            ("no sprite", (0, 1), dict(sprite="no sprite"), True),
            ("the other cut-scene state", (1, 1), dict(in_cu=0), False),
        ]
        try:
            for name, (in_cu, status), state, shown in cases:
                with self.subTest(name):
                    self.game.set("obj_player", "in_cu", in_cu)
                    self.game.set("obj_player", "status", status)
                    # fmt: off
                    calls = self.attack("remote", self.dummy, REMOTE_START, "spr_classicsword", 4,
                                        equipped_weaponskin=PARTICLES, **state)
                    self.assertEqual(self.swooshes(calls),
                                     [("spr_iticipf_swoosh_classicsword", WHITE)] if shown else [])
                    # fmt: on
        finally:
            self.game.set("obj_player", "in_cu", 0)
            self.game.set("obj_player", "status", 1)

    def test_frames_no_swoosh_sprite_holds_draw_nothing(self):
        # The rules admit every frame of these; the game has no swoosh of
        # these frames: the look-up gives -1 and nothing is composed.
        for who, player, start in self.players():
            for skin, weapon, frame in [
                (PARTICLES, "spr_shivera", 8),
                (PATTERN, "spr_hydro", 23),
                (PARTICLES, "spr_hydro", 23),
            ]:
                with self.subTest(player=who, weapon=weapon, frame=frame):
                    calls = self.attack(who, player, start, weapon, frame, equipped_weaponskin=skin)
                    self.assertEqual(self.game.get(player, "iticipf_swoosh_sprite"), -1)
                    self.assertEqual(
                        of_kind(calls, "part_emitter_burst", "surface_set_target", "draw_set_blend_mode_ext"), []
                    )

    def test_what_keeps_the_swoosh_unchosen(self):
        # (case, state, global particles): the swoosh is not chosen again,
        # and nothing is drawn.
        cases = [
            ("particles off", dict(equipped_weaponskin=PARTICLES), 0, "both"),
            ("not attacking", dict(equipped_weaponskin=PARTICLES, attacking=0), 1, "both"),
            ("attacking 0.7", dict(equipped_weaponskin=PATTERN, attacking=0.7), 1, "both"),
            ("another skin", dict(equipped_weaponskin="spr_weaponskin_golden_icon"), 1, "both"),
            ("hidden by distance", dict(equipped_weaponskin=PARTICLES, __dit_hide=1), 1, "remote"),
        ]
        try:
            for who, player, start in self.players():
                for name, state, particles, players in cases:
                    if players not in ("both", who):
                        continue
                    with self.subTest(player=who, case=name):
                        self.game.set("global", "particles", particles)
                        self.game.set(player, "iticipf_swoosh_sprite", 42)
                        state = dict(dict(attacking=1), **state)
                        calls = self.draw(
                            player, start, image_index=4, **{self.weapon_of(who): "spr_classicsword"}, **state
                        )
                        self.assertEqual(self.swooshes(calls), [])
                        self.assertEqual(self.game.get(player, "iticipf_swoosh_sprite"), 42)
                        self.game.set(player, "__dit_hide", 0)
        finally:
            self.game.set("global", "particles", 1)

    def test_the_pattern_shows_with_particles_off(self):
        try:
            self.game.set("global", "particles", 0)
            for who, player, start in self.players():
                with self.subTest(player=who):
                    calls = self.attack(who, player, start, "spr_hydro", 5, equipped_weaponskin=PATTERN)
                    self.assertEqual(self.swooshes(calls), [("spr_iticipf_swoosh_hydro_5", 0)])
        finally:
            self.game.set("global", "particles", 1)

    def test_the_particle_composition(self):
        # The cover and the burst's square, centred on the player, and the
        # sum added onto the scene; the surfaces go at the end of the frame.
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.attack(who, player, start, "spr_classicsword", 4, equipped_weaponskin=PARTICLES, sd=-1)
                self.assertEqual(self.swooshes(calls), [("spr_iticipf_swoosh_classicsword", WHITE)])
                swoosh = next(
                    c
                    for c in calls
                    if c[0] == "draw_sprite_ext" and c[1] == self.sprite("spr_iticipf_swoosh_classicsword")
                )
                self.assertEqual(r(swoosh[2:]), [0, 160, 160, -1, 1, 0, WHITE, 1])
                system = self.game.get(player, "iticipf_weapon_sys2")
                bursts = [c for c in of_kind(calls, "part_emitter_burst") if c[1] == system]
                self.assertEqual(len(bursts), 1)
                self.assertTrue(100 <= bursts[0][4] <= 300)
                drawn = of_kind(calls, "draw_surface")
                self.assertEqual(r(drawn[-1][2:]), r([X - 160, Y - 160]))
                modes = [c[1] for c in of_kind(calls, "draw_set_blend_mode")]
                self.assertEqual(modes[-4:], [3, 0, 1, 0])
                made = [c[1:] for c in calls if c[0] == "surface_create"]
                self.assertIn(made, ([], [[320, 320], [320, 320]]))
                freed = [c[1] for c in calls if c[0] == "surface_free"]
                self.assertEqual(
                    freed, [self.game.get(player, "iticipf_surface"), self.game.get(player, "iticipf_surface2")]
                )
                self.assertFalse(self.game.call("none", "surface_exists", freed[0]))


class Patterns:
    def test_the_pattern_by_the_skins_name(self):
        # (skin, the pattern sprite drawn onto the pattern surface).
        cases = [
            ("spr_weaponskin_rainbowshift_icon", "spr_wsfiti_rainbow_1"),
            ("spr_weaponskin_wsfitixmasgift_icon", "spr_wsfiti_xmasgift_1"),
            ("spr_weaponskin_wsfitirainbowgift_icon", "spr_wsfiti_rainbow_1"),
            ("spr_weaponskin_wsfitijustred_icon", "spr_wsfiti_justred_1"),
            ("spr_weaponskin_wsfitiredyjustred_icon", "spr_wsfiti_redy_1"),
            ("spr_weaponskin_wsfiti_icon", None),
        ]
        player = "obj_player"
        self.set_state(player, LOCAL_START, dict(iticipf_swoosh_sprite=self.sprite("spr_iticipf_swoosh_rapier")))
        for skin, pattern in cases:
            with self.subTest(skin=skin):
                self.game.set(player, "equipped_weaponskin", skin)
                self.game.traced()
                self.game.call(player, "wsfiti_draw")
                calls = self.game.traced()
                self.assertEqual(
                    of_kind(calls, "draw_sprite"), [["draw_sprite", self.sprite(pattern), 0, 0, 0]] if pattern else []
                )
                # The pattern surface is white below any pattern; the fill's
                # square is drawn centred on the player, normal blending last.
                self.assertEqual(of_kind(calls, "draw_clear")[0][1], WHITE)
                self.assertEqual(of_kind(calls, "draw_set_blend_mode_ext"), [["draw_set_blend_mode_ext", 7, 3]])
                self.assertEqual(r(of_kind(calls, "draw_surface")[-1][2:]), r([X - 160, Y - 160]))
                self.assertEqual(of_kind(calls, "draw_set_blend_mode")[-1][1], 0)
                self.assertEqual(of_kind(calls, "surface_free"), [])

    def test_lost_surfaces_are_made_again_and_kept(self):
        player = "obj_player"
        self.set_state(
            player,
            LOCAL_START,
            dict(iticipf_swoosh_sprite=self.sprite("spr_iticipf_swoosh_rapier"), equipped_weaponskin=PATTERN),
        )
        self.game.call(player, "wsfiti_draw")
        self.game.call("none", "surface_free", self.game.get(player, "iticipf_surface"))
        self.game.traced()
        self.game.call(player, "wsfiti_draw")
        made = [c[1:] for c in self.game.traced() if c[0] == "surface_create"]
        self.assertEqual(made, [[320, 320]])
        for surface in ("iticipf_surface", "iticipf_surface2"):
            self.assertTrue(self.game.call("none", "surface_exists", self.game.get(player, surface)))


class Stencils:
    def stencil(self, who, name):
        return name if who == "local" else "dummy_" + name

    def test_the_picture_moves_by_the_skin(self):
        # (skin, drawn frames, the silhouette's alpha, (x, y) offsets and
        # sub-image after them, the picture).
        cases = [
            ("spr_weaponskin_stencilconstellation_icon", 3, 1, (3, 3, 0), "spr_stencilconstellation_background"),
            ("spr_weaponskin_stencilghost_icon", 3, 0.2, (0, 0, 0), "spr_stencilghost_background"),
            ("spr_weaponskin_stencilmidnightsnow_icon", 3, 1, (0, -6, 0), "spr_stencilmidnightsnow_background"),
            ("spr_weaponskin_stencilrainbowripple_icon", 3, 1, (3, 3, 3), "spr_stencilrainbowripple_background"),
            # The earlier word of the table decides.
            ("spr_weaponskin_stencilghostconstellation_icon", 1, 1, (1, 1, 0), "spr_stencilconstellation_background"),
            # None of the words: the picture before it, moving as usual.
            ("spr_weaponskin_stencil_icon", 1, 1, (1, 1, 0), "spr_stencilghost_background"),
        ]
        for who, player, start in self.players():
            for skin, frames, alpha, after, picture in cases:
                with self.subTest(player=who, skin=skin):
                    for name, value in [
                        ("x", 10),
                        ("y", 20),
                        ("imageindex", 0),
                        ("background", self.sprite("spr_stencilghost_background")),
                    ]:
                        self.game.set(player, self.stencil(who, "stencil_" + name), value)
                    for frame in range(frames):
                        calls = self.attack(
                            who, player, start, "spr_classicsword", frame, equipped_weaponskin=skin, sd=-1
                        )
                        # The tiles are laid from minus the offsets; the
                        # silhouette sits in the middle of the 306 x 168
                        # layer, frame for frame, and the layer is drawn so
                        # that the middle falls on the player.
                        tiled = of_kind(calls, "draw_sprite_tiled")
                        step = frame * (after[0] // frames), frame * (after[1] // frames)
                        # fmt: off
                        self.assertEqual(r(tiled), [["draw_sprite_tiled", self.sprite(picture),
                                                     frame * (after[2] // frames), -10 - step[0], -20 - step[1]]])
                        # fmt: on
                        silhouette = self.ext_draws(calls, "spr_stencil_classicsword")
                        self.assertEqual(silhouette[-1], r([frame, 153, 84, -1, 1, 0, WHITE, alpha]))
                        self.assertEqual(r(of_kind(calls, "draw_surface")[-1][2:]), r([X - 153, Y - 84]))
                        made = [c[1:] for c in calls if c[0] == "surface_create"]
                        self.assertIn(made, ([], [[306, 168], [306, 168]]))
                        resized = [c[2:] for c in calls if c[0] == "surface_resize"]
                        self.assertEqual(resized, [[306, 168]] * 2 if who == "remote" else [])
                        self.assertEqual(len(of_kind(calls, "surface_free")), 2)
                    got = [self.game.get(player, self.stencil(who, "stencil_" + n)) for n in ("x", "y", "imageindex")]
                    self.assertEqual(got, [10 + after[0], 20 + after[1], after[2]])
                    self.assertEqual(
                        self.game.get(player, self.stencil(who, "stencil_background")), self.sprite(picture)
                    )

    def test_what_draws_no_stencil(self):
        # A weapon without a silhouette, no attack, or no stencil skin:
        # nothing drawn, the offsets kept.
        for who, player, start in self.players():
            for name, weapon, state in [
                ("fists", "spr_punch", {}),
                ("no weapon sprite", -1, {}),
                ("no attack", "spr_classicsword", dict(attacking=0)),
                ("attacking 0.7", "spr_classicsword", dict(attacking=0.7)),
                ("no stencil skin", "spr_classicsword", dict(equipped_weaponskin="spr_weaponskin_ghost_icon")),
            ]:
                with self.subTest(player=who, case=name):
                    self.game.set(player, self.stencil(who, "stencil_x"), 5)
                    state = dict(dict(equipped_weaponskin="spr_weaponskin_stencilconstellation_icon"), **state)
                    calls = self.attack(who, player, start, weapon, 2, **state)
                    self.assertEqual(of_kind(calls, "draw_sprite_tiled"), [])
                    self.assertEqual(self.game.get(player, self.stencil(who, "stencil_x")), 5)

    def test_only_the_local_player_knows_the_last_two_pictures(self):
        for who, player, start in self.players():
            with self.subTest(player=who):
                self.game.set(
                    player, self.stencil(who, "stencil_background"), self.sprite("spr_stencilghost_background")
                )
                calls = self.attack(who, player, start, "spr_classicsword", 1, equipped_weaponskin=GLITCH)
                picture = "spr_stencilglitch_background" if who == "local" else "spr_stencilghost_background"
                self.assertEqual(of_kind(calls, "draw_sprite_tiled")[0][1], self.sprite(picture))


class Lightning:
    def place(self, angle, length):
        self.game.stub("irandom_range", angle)
        try:
            return self.game.call("obj_player", "wee_place", X, Y, length)
        finally:
            self.game.unstub("irandom_range")

    def test_arc_ends(self):
        # (the angle drawn, the span, the two ends as offsets from the centre).
        cases = [
            (0, 15, [7, 0, -5, -7]),
            (0, 12, [6, 0, -4, -5]),
            (180, 15, [-5, -7, -3, 7]),
            (90, 15, None),
            (270, 15, None),
        ]
        for angle, length, ends in cases:
            with self.subTest(angle=angle, length=length):
                placed = self.place(angle, length)
                if ends is None:
                    self.assertEqual(placed[:2], placed[2:])
                    self.assertEqual(self.game.get("obj_player", "_op"), angle)
                else:
                    self.assertEqual(r(placed), r([X + ends[0], Y + ends[1], X + ends[2], Y + ends[3]]))
                # The same ends drawn: none when they coincide.
                self.game.call("none", "draw_set_alpha", 0.5)
                self.game.traced()
                self.game.call("obj_player", "wee_draw", *placed, 1, 20, 1, 8, 3)
                calls = self.game.traced()
                widths = [(c[5], r(a[1])) for c, a in zip(self.segments(calls), self.alphas_before(calls))]
                if ends is None:
                    self.assertEqual(widths, [])
                    self.assertEqual(of_kind(calls, "part_emitter_burst"), [])
                else:
                    # The alpha 0.5 is kept as a byte: 127 / 255.
                    self.assertTrue(1 <= len(widths) <= 6)
                    self.assertEqual({(w, round(a, 2)) for w, a in widths}, {(3.7, 0.15), (1.3, 0.35)})
                    self.assertEqual(round(calls[-1][1], 2), 0.5)
                    self.assertGreaterEqual(len(of_kind(calls, "part_emitter_burst")), 1)
                self.assertEqual(self.game.get("obj_player", "a8"), 3)
        self.game.call("none", "draw_set_alpha", 1)

    def alphas_before(self, calls):
        """The draw_set_alpha call before each draw_line_width."""
        out, alpha = [], None
        for c in calls:
            if c[0] == "draw_set_alpha":
                alpha = c
            elif c[0] == "draw_line_width":
                out.append(alpha)
        return out

    def test_arc_centres(self):
        # (weapon, frame, facing, the centre as an offset from the player,
        # or None for no arc).
        # fmt: off
        cases = [("spr_classicsword", 2.9, 1, (-33, -33)), ("spr_classicsword", 2.9, -1, (33, -33)),
                 ("spr_classicsword", -0.5, 1, (-10, -20)), ("spr_kick", 2, -1, (-33, -13)),
                 ("spr_kick", 1.5, 1, None), ("spr_punch", 1, 1, (30, -42)), ("spr_punch", "1", 1, None),
                 ("spr_hstone", 2.9999, 1, (7, -21)), ("spr_hstone", 3, 1, None), ("spr_recurvebow", 4, 1, None),
                 ("spr_noark", 1, 1, None), ("spr_classicsword", 9, 1, None), (-1, 1, 1, None)]
        # fmt: on
        player = "obj_player"
        for weapon, frame, facing, centre in cases:
            with self.subTest(weapon=weapon, frame=frame, facing=facing):
                self.game.set(player, "_x", "none")
                self.game.set(player, "_wee_draw", "before")
                self.game.traced()
                self.game.call(player, "generate_electric", self.game.get(player, "id"), facing, weapon, frame, 0)
                segments = self.segments(self.game.traced())
                self.assertEqual(self.game.get(player, "_d"), facing)
                if centre is None:
                    self.assertEqual(segments, [])
                    self.assertEqual(self.game.get(player, "_wee_draw"), "before")
                    continue
                self.assertGreater(len(segments), 0)
                at = [self.game.get(player, "x") + centre[0], self.game.get(player, "y") + centre[1]]
                self.assertEqual(r([self.game.get(player, "_x"), self.game.get(player, "_y")]), r(at))

    def test_an_unknown_reference_draws_nothing(self):
        self.game.traced()
        self.game.call("obj_player", "generate_electric", 99999999, 1, "spr_classicsword", 1, 0)
        self.assertEqual(self.segments(self.game.traced()), [])

    def test_electric_effect_and_glitch_skin(self):
        # Both: the plain arcs first (white), then the glitch ones (teal or
        # red a segment); the carved axe's arcs stay plain.
        for who, player, start in self.players():
            for weapon, glitch_colours in [("spr_classicsword", True), ("spr_carvedaxe", False)]:
                with self.subTest(player=who, weapon=weapon):
                    calls = self.attack(
                        who, player, start, weapon, 1, equipped_weaponeffect=ELECTRIC, equipped_weaponskin=GLITCH
                    )
                    after_body = calls[max(i for i, c in enumerate(calls) if c[0] == "draw_self") :]
                    colours = [c[1] for c in of_kind(after_body, "draw_set_colour")]
                    plain = [i for i, c in enumerate(colours) if c == WHITE]
                    glitched = [i for i, c in enumerate(colours) if c in (TEAL, RED)]
                    self.assertGreater(len(plain), 0)
                    if glitch_colours:
                        self.assertGreater(len(glitched), 0)
                        self.assertLess(max(plain), min(glitched))
                    else:
                        self.assertEqual(glitched, [])
                    calls = self.attack(who, player, start, weapon, 1, equipped_weaponeffect=ELECTRIC, attacking=0.7)
                    self.assertEqual(self.segments(calls), [])

    def test_the_bolt(self):
        monster = str(self.game.instance("obj_monster", X, Y))
        self.game.set(monster, "sprite", "spr_character_idle")
        self.game.set(monster, "sprite_index", self.sprite("spr_character_idle"))
        places = self.players() + [("monster", monster, None)]
        try:
            for who, player, start in places:
                with self.subTest(who=who):
                    for _ in range(2):
                        self.game.set(player, "bolted_hit", 1)  # two hits before the frame: one bolt
                    self.game.call("none", "draw_set_colour", RED)
                    self.game.call("none", "draw_set_alpha", 1)
                    if start is None:
                        self.game.traced()
                        self.game.call(player, "event_perform", EV_DRAW, 0)
                        calls = self.game.traced()
                    else:
                        calls = self.draw(player, start)
                    segments = self.segments(calls)
                    self.assertEqual([c[5] for c in segments], [3.7, 1.3] * 8)
                    alphas = self.alphas_before(calls)[-16:]
                    self.assertEqual([r(a[1]) for a in alphas], [0.3, 0.7] * 8)
                    # It rises from the feet, within 10 pixels of them.
                    self.assertLessEqual(abs(segments[0][1] - self.game.get(player, "x")), 10)
                    self.assertEqual(segments[0][2], self.game.get(player, "y"))
                    self.assertLess(segments[-1][4], self.game.get(player, "y") - 300)
                    self.assertEqual(self.game.get(player, "bolted_hit"), 0)
                    self.assertEqual(self.game.call("none", "draw_get_colour"), WHITE)
                    self.assertEqual(self.game.call("none", "draw_get_alpha"), 1)
                    if start is None:
                        self.game.traced()
                        self.game.call(player, "event_perform", EV_DRAW, 0)
                        calls = self.game.traced()
                    else:
                        calls = self.draw(player, start)
                    self.assertEqual(self.segments(calls), [])
        finally:
            self.game.call("none", "instance_destroy", int(monster))

    def test_the_bolt_ends_1500_pixels_over_its_foot(self):
        # Steps of 1000 reach the end of the bolt at its second joint, which
        # is exactly where the bolt aims (the first strays 30 to the side).
        monster = str(self.game.instance("obj_monster", X, Y))
        self.game.set(monster, "sprite", "spr_character_idle")
        self.game.set(monster, "sprite_index", self.sprite("spr_character_idle"))
        stubs = {"random_range": 1000, "irandom_range": 0, "random": 0}
        try:
            for name, answer in stubs.items():
                self.game.stub(name, answer)
            self.game.set(monster, "bolted_hit", 1)
            self.game.traced()
            self.game.call(monster, "event_perform", EV_DRAW, 0)
            ends = [c[1:5] for c in self.segments(self.game.traced())]
        finally:
            for name in stubs:
                self.game.unstub(name)
            self.game.call(monster, "instance_destroy")
        self.assertEqual([round(v, 3) for v in ends[-1][2:]], [X, Y - 1500])
        self.assertEqual(len(ends), 2 * 2)  # two segments, each drawn wide and narrow


class Surfaces:
    def test_long_attacks_keep_no_surfaces(self):
        """A thousand drawn attack frames of each skin family for the local
        player and for each of twenty remote players beside it. The
        particle skins' bursts are left out: they add particles, not
        surfaces."""
        dummies = [str(self.game.instance("obj_player_dummy", X, Y)) for _ in range(20)]
        players = [("local", "obj_player", LOCAL_START)] + [("remote", d, REMOTE_START) for d in dummies]
        self.game.stub("part_emitter_burst", 0)
        # The calls of the long runs are not read: logging them would double
        # the time those 63,000 draws take.
        self.game.untrace(*TRACED)
        try:
            for skin, frame in [(PARTICLES, 4), (PATTERN, 4), ("spr_weaponskin_stencilcircuit_icon", 2)]:
                with self.subTest(skin=skin):
                    baseline = None
                    for who, player, start in players:
                        # fmt: off
                        self.set_state(player, start, {"attacking": 1, "image_index": frame, "equipped_weaponskin": skin,
                                                       self.weapon_of(who): "spr_classicsword"})
                        # fmt: on
                        # The first frame may make the surfaces a skin keeps.
                        self.game.call(player, "event_perform", EV_DRAW, 0)
                    baseline = self.game.count("surfaces")
                    for who, player, _ in players:
                        self.game.repeat(1000, player, "event_perform", EV_DRAW, 0)
                        self.game.traced()  # the stub's calls, still logged, are not read
                    self.assertEqual(self.game.count("surfaces"), baseline)
                    self.assertEqual(self.game.get("obj_player", "attacking"), 1)
        finally:
            self.game.trace(*TRACED)
            self.game.unstub("part_emitter_burst")
            self.game.traced()
            for d in dummies:
                self.game.call("none", "instance_destroy", int(d))


class WeaponSkinEffects(Swooshes, Patterns, Stencils, Lightning, Surfaces, Effects):
    """Every case above, on one client."""


class InTheRunningClient(Effects):
    def test_a_remote_players_attack_shows_its_swoosh(self):
        """The server reports a player with a particle skin standing on the
        ground, then its attack: the frames of the slash show the swoosh."""
        in_play(self.game)
        at_x, at_y = int(self.game.get("obj_player", "x")) + 60, int(self.game.get("obj_player", "y"))
        ground = self.game.instance("obj_step_on", at_x - 200, at_y)  # under the feet
        self.game.set(str(ground), "sprite_index", self.sprite("spr_block1"))
        self.game.set(str(ground), "image_xscale", 20)
        try:
            # fmt: off
            self.game.inject(player_spawn(character="Ann", x=at_x, y=at_y, hspd=0, vspd=0, weaponskin=PARTICLES,
                                          state="standing", mounted=0, emoting="0", possession="0:spr_flowa:0"))
            # fmt: on
            self.game.step(3)
            self.game.traced()
            self.game.inject(
                message(PLAYER_ATTACK, "s s u32 u16 s s", "Ann", "spr_classicsword", at_x, at_y, "0.5", "")
            )
            self.game.step(14)
            swooshes = self.swooshes(self.game.traced())
            # Frames 4 and 5 of the swing, two steps each.
            self.assertEqual(swooshes, [("spr_iticipf_swoosh_classicsword", WHITE)] * 4)
        finally:
            self.game.call("none", "instance_destroy", ground)

    def test_a_bolted_hit_the_server_reports_strikes_its_target(self):
        """The server's hits with the bolted skin, on the local player, on a
        remote player and on a monster: the next drawn frame shows the
        target's bolt (eight wide and eight narrow segments), then none."""
        in_play(self.game)
        at_x, at_y = int(self.game.get("obj_player", "x")) + 300, int(self.game.get("obj_player", "y"))
        # fmt: off
        self.game.inject(player_spawn(character="Bob", x=at_x, y=at_y, hspd=0, vspd=0, state="standing", mounted=0,
                                      emoting="0", possession="0:spr_flowa:0"))
        # fmt: on
        self.game.inject(existing("spr_bleep", "b1", hp=100, x=at_x + 200, y=at_y))
        self.game.step()
        bob = self.game.call("none", "ds_map_find_value", self.game.get("obj_client", "clients"), "Bob")
        monster = self.game.call("obj_client", "get_monster_instance_from_mid", "b1")
        hit = "s u16 s u8 s s u8 s"
        cases = [
            ("local player", "obj_player", message(PVP_HIT, hit, "Tester", 90, "n", 1, "Ann", BOLTED, 5, "1")),
            ("remote player", str(bob), message(PVP_HIT, hit, "Bob", 90, "n", 1, "Ann", BOLTED, 5, "1")),
            ("monster", str(monster), message(MONSTER_HIT, "s u32 s s", "b1", 90, BOLTED, "1")),
        ]
        for name, target, payload in cases:
            with self.subTest(name):
                self.game.traced()
                self.game.inject(payload)
                self.assertEqual(self.game.get(target, "bolted_hit"), 1)
                self.game.step()
                self.assertEqual([c[5] for c in self.segments(self.game.traced())], [3.7, 1.3] * 8)
                self.assertEqual(self.game.get(target, "bolted_hit"), 0)
                self.game.step()
                self.assertEqual(self.segments(self.game.traced()), [])


if __name__ == "__main__":
    unittest.main()
