"""How the players are drawn, in the whole client: the draw events of the
local player (obj_player) and of a remote player (obj_player_dummy), from
the calls they make. The labels over the name, the order and choice of the
stages, the draw state they leave, the hat with its skins, the trail
echoes, the Noark overlay, the ghost and glitch skins, the potion flash,
the platform-placing preview and the blindfold. One case table serves both
players wherever they draw alike; where they differ, each case names its
player. The last cases come as the running client draws its frames.

Each case sets a player's state, runs its draw event and reads the traced
drawing calls; a traced draw_self ends with the instance's state as it
draws (the probe's)."""
import unittest

# fmt: off
from fixtures import (BLACK, EV_DRAW, FONT_CHAT, FONT_CHAT_MEDIUM, FONT_SMALL_12, LOCAL_START, POTION_USED, RED,
                      REMOTE_START, WHITE, X, Y, Drawing, in_play, message, of_kind, player_spawn, r)
# fmt: on


class Labels:
    """The labels over the name, the same for both players but where said."""

    def test_name_badges_and_icons(self):
        # (case, state, drawn sprites (name, x) at y - 97 in order, for
        # the local player and the remote player).
        cases = [
            (
                "subscription and staff badge",
                dict(sub=3, status=99),
                [("spr_sub_3", 262)],
                [("spr_gm_1", 242)],
                [("spr_gm_1", 242.7)],
            ),
            ("no subscription", dict(sub=0, status=99), [], [("spr_gm_1", 262)], [("spr_gm_1", 262.7)]),
            ("status 99.9", dict(status=99.9), [], [("spr_gm_1", 262)], [("spr_gm_1", 262.7)]),
            ("status 96 from the floored x", dict(status=96), [], [("spr_gm_3", 262)], [("spr_gm_3", 262)]),
            ("status 95", dict(status=95, sub=12), [("spr_sub_12", 262)], [("spr_gm_3", 242)], [("spr_gm_3", 242.7)]),
            ("donor", dict(status=10), [], [("spr_donator_1", 262)], [("spr_donator_1", 262.7)]),
            ("status 3", dict(status=3), [], [], []),
            ("a tier without a badge", dict(sub=13), [], [], []),
        ]
        for who, player, start in self.players():
            for name, state, subs, local_badges, remote_badges in cases:
                with self.subTest(name, player=who):
                    calls = self.draw(player, start, character=self.name50, **state)
                    self.assertEqual(self.texts(calls)[0], (275, 295, self.name50))
                    badges = local_badges if who == "local" else remote_badges
                    drawn = [(n, x) for n, _, x, y in self.sprites(calls) if y == Y - 97]
                    self.assertEqual(drawn, subs + badges)
                    self.assertEqual(self.game.get(player, "subx"), 20 if state.get("sub", 0) > 0 else 0)

    def test_icon_row(self):
        icons = dict(ability=1, abilitytype="agi", abilitylevel=2, dot_dmg="r", pot_active_speed=1)
        cases = [
            (
                "ability, dot and vial",
                icons,
                [("spr_ab_small_agi_2", 0, 338), ("spr_dot_r", 0, 353), ("spr_vial_speed_small_1", 0, 368)],
                383,
            ),
            ("no ability", dict(icons, ability=0), [("spr_dot_r", 0, 338), ("spr_vial_speed_small_1", 0, 353)], 368),
            (
                "half an ability is none",
                dict(icons, ability=0.5),
                [("spr_dot_r", 0, 338), ("spr_vial_speed_small_1", 0, 353)],
                368,
            ),
            ("g takes no room", dict(dot_mnv="g", dot_dmg="r"), [("spr_dot_r", 0, 338)], 353),
            (
                "bigh at its frame",
                dict(ability=1, abilitytype="bigh", abilitylevel=1, bigh_frame=4.6),
                [("spr_ab_small_bigh_1", 4, 338)],
                353,
            ),
            # A level the game has no icon for draws none, but takes its place.
            (
                "an icon the game lacks",
                dict(ability=1, abilitytype="agi", abilitylevel=7, dot_mnv="u"),
                [("spr_dot_u", 0, 353)],
                368,
            ),
            ("a number for a dot", dict(dot_mnv=5), [], 353),
        ]
        for who, player, start in self.players():
            for name, state, expected, status_x in cases:
                with self.subTest(name, player=who):
                    calls = self.draw(player, start, character=self.name50, **state)
                    self.assertEqual([(n, f, x) for n, f, x, y in self.sprites(calls) if y == Y - 97], expected)
                    self.assertEqual(self.game.get(player, "status_x"), status_x)
                    self.assertEqual(self.game.get(player, "ability_x"), 338)

    def test_every_status_icon(self):
        # fmt: off
        every = dict(ability=1, abilitytype="str", abilitylevel=1, dot_mnv="u", dot_dmg="i", pot_active_jump=1,
                     pot_active_speed=1, pot_active_cd=1, pot_active_str=1, dot_na=1)
        names = ["spr_ab_small_str_1", "spr_dot_u", "spr_dot_i", "spr_vial_launch_small_1", "spr_vial_speed_small_1",
                 "spr_vial_impatience_small_1", "spr_vial_strength_small_1", "spr_dot_s"]
        # fmt: on
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.draw(player, start, character=self.name50, **every)
                drawn = [(n, x) for n, _, x, y in self.sprites(calls) if y == Y - 97]
                self.assertEqual(drawn, list(zip(names, range(338, 338 + 15 * 8, 15))))
                # The remote player's row ends at the last icon.
                self.assertEqual(self.game.get(player, "status_x"), 458 if who == "local" else 443)

    def test_rows_above_the_name(self):
        cases = [
            ("circle", dict(circle="Foxes"), [("<Foxes>", 277)], 141),
            ("no circle", dict(circle="--", title="Champ", showtags=1), [("Champ", 277)], 141),
            (
                "circle and title",
                dict(circle="Foxes", title="Champ", showtags=1),
                [("<Foxes>", 277), ("Champ", 259)],
                159,
            ),
            ("a hash in the title", dict(title="No#1", showtags=1), [("No\\#1", 277)], 141),
            (
                "a hidden title takes no row",
                dict(circle="Foxes", title="Champ", replay_level=2, replay_roman="II"),
                [("<Foxes>", 277), ("Champ", 259), ("II", 259)],
                141,
            ),
            ("tags at 0.7 hide the title", dict(title="Champ", showtags=0.7), [("Champ", 277)], 123),
            ("trihard 1e-11 is none", dict(trihard_level=1e-11, trihard_roman="I"), [], 123),
        ]
        for who, player, start in self.players():
            for name, state, rows, yoff in cases:
                with self.subTest(name, player=who):
                    calls = self.draw(player, start, **state)
                    drawn = [(text, y) for x, y, text in self.texts(calls)][1:]
                    self.assertEqual(drawn, rows)
                    self.assertEqual(self.game.get(player, "yoff"), yoff)
        # The title's alpha: 0.8 shown, 0 hidden.
        for shown, alpha in ((1, 0.8), (0, 0)):
            calls = self.draw("obj_player", LOCAL_START, title="Champ", showtags=shown)
            at = next(i for i, c in enumerate(calls) if c[0] == "draw_text" and c[3] == "Champ")
            self.assertEqual([c[1] for c in calls[:at] if c[0] == "draw_set_alpha"][-1], alpha)

    def test_names_the_server_gives_are_drawn_cut_to_64_characters(self):
        long = "".join(chr(ord("a") + i % 26) for i in range(262144))
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.draw(player, start, character=long, circle=long, title=long, showtags=1)
                self.assertEqual([text for _, _, text in self.texts(calls)], [long[:64], "<%s>" % long[:64], long[:64]])

    def test_numerals(self):
        self.game.call("none", "draw_set_font", FONT_CHAT)
        widths = {text: self.game.call("none", "string_width", text) for text in ("II  ", "  ", "II")}
        width = widths.get
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.draw(
                    player, start, replay_level=2, replay_roman="II", trihard_level=3, trihard_roman="III"
                )
                drawn = self.texts(calls)[1:]
                self.assertEqual(drawn, [(300 - width("II  "), 277, "II"), (300 + width("  "), 277, "III")])
                calls = self.draw(player, start, replay_level=2, replay_roman="II")
                self.assertEqual(self.texts(calls)[1:], [(300 - width("II") // 2, 277, "II")])

    def test_name_colour_and_font(self):
        # The interaction wheel open on the player draws its name larger.
        wheel = "obj_iwheel"
        try:
            for who, player, start in self.players():
                with self.subTest(player=who):
                    self.game.set(wheel, "active", 1)
                    self.game.set(wheel, "character_instance", self.game.get(player, "id"))
                    calls = self.draw(player, start, pvp=1)
                    at = next(i for i, c in enumerate(calls) if c[0] == "draw_text")
                    self.assertEqual([c[1] for c in calls[:at] if c[0] == "draw_set_font"][-1], FONT_CHAT_MEDIUM)
                    self.assertEqual([c[1] for c in calls[:at] if c[0] == "draw_set_colour"][0], RED)
                    self.game.set(wheel, "active", 0)
                    calls = self.draw(player, start, pvp=0.5)
                    at = next(i for i, c in enumerate(calls) if c[0] == "draw_text")
                    self.assertEqual([c[1] for c in calls[:at] if c[0] == "draw_set_font"][-1], FONT_CHAT)
                    self.assertEqual([c[1] for c in calls[:at] if c[0] == "draw_set_colour"][0], WHITE)
        finally:
            self.game.set(wheel, "active", 0)


class Stages:
    """The stages each path runs, and the draw state it leaves."""

    def test_possessed_players_show_the_body_alone(self):
        for who, player, start in self.players():
            with self.subTest(player=who):
                # fmt: off
                calls = self.draw(player, start, possessed=1, gothit=1, circle="Foxes",
                                  equipped_trailskin="spr_trailskin_echo_icon", hspd=3,
                                  **({"equipped_hat": "spr_sailorhat"} if who == "local" else {"hat": "spr_sailorhat"}))
                # fmt: on
                self.assertEqual([b["image_alpha"] for b in self.bodies(calls)], [0.5])
                self.assertEqual(of_kind(calls, "draw_text", "draw_sprite_ext", "draw_sprite"), [])
        calls = self.draw("obj_player", LOCAL_START, possessed=1, gothit=0)
        self.assertEqual([b["image_alpha"] for b in self.bodies(calls)], [1])

    def test_no_hat_skips_the_placement_and_draws_none(self):
        self.game.set("obj_player", "hatox", 99)
        calls = self.draw("obj_player", LOCAL_START, equipped_hat="", x=500)
        self.assertEqual([self.game.get("obj_player", v) for v in ("hatx", "haty", "hsd", "hatox")], [500, Y, 1, 99])
        self.assertEqual(of_kind(calls, "draw_sprite_ext"), [])
        self.assertEqual(len(self.bodies(calls)), 1)

    def test_the_ability_tint(self):
        cases = [("cdjump", 0x800000), ("agi", 0xFFC077), ("bigh", WHITE), ("speed", 1234), ("", 1234)]
        for kind, blend in cases:
            with self.subTest(kind):
                calls = self.draw("obj_player", LOCAL_START, ability="remove", abilitytype=kind, image_blend=1234)
                self.assertEqual([b["image_blend"] for b in self.bodies(calls)], [blend])
                self.assertEqual(r(self.game.get("obj_player", "image_blend")), -1)
        # A number is no removal: the body is not tinted.
        calls = self.draw("obj_player", LOCAL_START, ability=1, abilitytype="cdjump", image_blend=-1)
        self.assertEqual([b["image_blend"] for b in self.bodies(calls)], [-1])

    def test_body_speed_and_hit_flash(self):
        calls = self.draw("obj_player", LOCAL_START, image_speed=0.2, gothit=1)
        self.assertEqual(r(self.game.get("obj_player", "image_speed")), 0.5)
        self.assertEqual([b["image_alpha"] for b in self.bodies(calls)], [0.5])
        self.assertEqual(self.game.get("obj_player", "hatalpha"), 1)
        self.draw("obj_player", LOCAL_START, image_speed=0.2, sitting=1)
        self.assertEqual(r(self.game.get("obj_player", "image_speed")), 0.2)

    def test_what_a_remote_player_shows(self):
        # (case, the local player's in_cu and status, the remote state,
        # whether its body, name and labels are drawn).
        # fmt: off
        cases = [
            ("the other cut-scene state", (1, 90), dict(in_cu=0, circle="Foxes"), None),
            ("both in the cut scene", (1, 90), dict(in_cu=1), "full"),
            ("no sprite", (0, 90), dict(sprite="no sprite", equipped_trailskin="spr_trailskin_echo_icon", hspd=3),
             None),
            ("hidden from status 90", (0, 90), dict(hat="spr_blind", circle="Foxes",
                                                    equipped_trailskin="spr_trailskin_echo_icon", hspd=3), None),
            ("staff view at status 91", (0, 91), dict(hat="spr_blind", circle="Foxes", status=99, sub=3,
                                                      equipped_hatskin="spr_hatskin_darkness_icon"), "staff"),
        ]
        # fmt: on
        try:
            for name, (in_cu, status), state, shown in cases:
                with self.subTest(name):
                    self.game.set("obj_player", "in_cu", in_cu)
                    self.game.set("obj_player", "status", status)
                    calls = self.draw(self.dummy, REMOTE_START, character="Ann", **state)
                    if shown is None:
                        # fmt: off
                        self.assertEqual([c for c in calls if c[0].startswith("draw_") and c[0] != "draw_set_font"
                                          and not c[0].startswith("draw_set")], [])
                        # fmt: on
                        continue
                    self.assertEqual(len(self.bodies(calls)), 1)
                    texts = [t for _, _, t in self.texts(calls)]
                    if shown == "full":
                        self.assertEqual(texts[0], "Ann")
                        continue
                    # The staff view: the name from the unfloored x and the
                    # staff badge 15 left of it; no tags, no subscription.
                    self.game.call("none", "draw_set_font", FONT_CHAT)
                    half = self.game.call("none", "string_width", "Ann") // 2
                    self.assertEqual(self.texts(calls), [r((X - half, Y - 105, "Ann"))])
                    self.assertEqual(self.sprites(calls), [r(("spr_gm_1", 0, X - half - 15, Y - 97))])
                    # Its hat, in the dark skin, as any hat of a skin without pictures.
                    self.assertEqual(len(self.ext_draws(calls, "spr_blind")), 1)
                    self.assertEqual(self.game.call("none", "draw_get_colour"), BLACK)
                    self.assertEqual(self.game.call("none", "draw_get_alpha"), 1)
        finally:
            self.game.set("obj_player", "in_cu", 0)
            self.game.set("obj_player", "status", 1)

    def test_the_draw_state_after_every_path(self):
        paths = [
            ("plain", {}),
            ("possessed", dict(possessed=1)),
            ("tinted", dict(ability="remove", abilitytype="str")),
            ("lit up", dict(hat="spr_litup")),
            ("potion", dict(potion_used=1, potion_used_type="hp")),
            ("gold", dict(hat="spr_bowler", equipped_hatskin="spr_hatskin_goldplated_icon")),
        ]
        for who, player, start in self.players():
            for name, state in paths:
                with self.subTest(name, player=who):
                    state = dict(state)
                    if who == "local" and "hat" in state:
                        state["equipped_hat"] = state.pop("hat")
                    # A body drawn alone changes no alpha: the one it finds stays.
                    self.game.call("none", "draw_set_colour", 1234)
                    self.game.call("none", "draw_set_alpha", 1 if name == "possessed" else 0.3)
                    calls = self.draw(player, start, circle="Foxes", **state)
                    blends = [c[1] for c in calls if c[0] == "draw_set_blend_mode"]
                    self.assertIn(blends[-1:], ([], [0]))
                    if who == "local":
                        self.assertEqual(r(self.game.get(player, "image_blend")), -1)
                        self.assertEqual([c[1] for c in calls if c[0] == "draw_set_font"][-1], FONT_SMALL_12)
                    if who == "local" or name != "possessed":
                        self.assertEqual(self.game.call("none", "draw_get_colour"), BLACK)
                        self.assertEqual(self.game.call("none", "draw_get_alpha"), 1)


class Hats:
    """The hat in its skins."""

    def hat_start(self, who, start, hat, skin="no_skin", **state):
        worn = {"equipped_hat": hat} if who == "local" else {"hat": hat}
        return dict(start, equipped_hatskin=skin, **worn, **state)

    def test_fire_and_frost_tints(self):
        # (case, player, state, the hat's draws: colours; the alphas of a tint).
        # fmt: off
        cases = [
            ("fire, tinted path", "local", dict(ability="remove"), "spr_hatskin_onfire_icon", [WHITE, RED],
             {0.2, 0.3, 0.4}),
            ("fire, weapon-skin path", "local", {}, "spr_hatskin_onfire_icon", [WHITE], None),
            ("frost, tinted path", "local", dict(ability="remove"), "spr_hatskin_frosted_icon", [WHITE, 0xFFFF00],
             {0.2, 0.3, 0.4}),
            ("fire, remote", "remote", {}, "spr_hatskin_onfire_icon", [WHITE, RED], {0.2, 0.3, 0.4}),
            ("frost, remote", "remote", {}, "spr_hatskin_frosted_icon", [WHITE, 0xFFFF00], {0.2, 0.25, 0.1}),
        ]
        # fmt: on
        for name, who, state, skin, colours, alphas in cases:
            player, start = ("obj_player", LOCAL_START) if who == "local" else (self.dummy, REMOTE_START)
            with self.subTest(name):
                seen = set()
                for _ in range(60):
                    calls = self.draw(player, self.hat_start(who, start, "spr_sailorhat", skin), **state)
                    draws = self.ext_draws(calls, "spr_sailorhat")
                    self.assertEqual([d[6] for d in draws], colours)
                    self.assertEqual(draws[0][7], 1)
                    if alphas:
                        seen.add(round(draws[1][7], 6))
                if alphas:
                    self.assertEqual(seen, alphas)

    def test_the_hat_is_drawn_at_its_place(self):
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.draw(player, self.hat_start(who, start, "spr_sailorhat", sd=-1), image_index=0)
                hx, hy, hta = (self.game.get(player, v) for v in ("hatx", "haty", "hta"))
                self.assertEqual(self.ext_draws(calls, "spr_sailorhat"), r([[0, hx, hy, -1, 1, hta, WHITE, 1]]))
        calls = self.draw("obj_player", self.hat_start("local", LOCAL_START, "spr_sailorhat", m_scale=1.5))
        self.assertEqual(self.ext_draws(calls, "spr_sailorhat")[0][3:5], [1.5, 1.5])

    def test_gold_plating(self):
        goldplated = "spr_hatskin_goldplated_icon"
        cases = [
            ("a fused hat shows its last code's hat", "spr_fused_bh_bow", 1, "spr_ribbow_goldplated", "spr_ribbow"),
            ("no sparkles with particles off", "spr_fused_bh_bow", 0, "spr_ribbow_goldplated", "spr_ribbow"),
            ("a plain hat", "spr_bowler", 1, "spr_bowler_goldplated", "spr_bowler"),
            ("a code the table lacks", "spr_fused_bh_cc", 1, "spr_fused_bh_cc", None),
            ("a hat without gold", "spr_blindfold", 1, "spr_blindfold", "spr_blindfold"),
        ]
        try:
            for who, player, start in self.players():
                for name, hat, particles, drawn, display in cases:
                    with self.subTest(name, player=who):
                        self.game.set("global", "particles", particles)
                        calls = self.draw(player, self.hat_start(who, start, hat, goldplated))
                        self.assertEqual(len(self.ext_draws(calls, drawn)), 1)
                        bursts = [c[4] for c in calls if c[0] == "part_emitter_burst"]
                        if drawn.endswith("_goldplated") and particles:
                            self.assertEqual(len(bursts), 1)
                            self.assertIn(bursts[0], (2, 3, 4))
                        else:
                            self.assertEqual(bursts, [])
                        if display is not None:
                            self.assertEqual(self.game.get(player, "display_hat"), display)
        finally:
            self.game.set("global", "particles", 1)
        # A remote player hidden by distance sparkles not.
        calls = self.draw(self.dummy, self.hat_start("remote", REMOTE_START, "spr_bowler", goldplated), __dit_hide=1)
        self.assertEqual(of_kind(calls, "part_emitter_burst"), [])
        self.game.set(self.dummy, "__dit_hide", 0)

    def test_each_players_table_of_fused_codes(self):
        goldplated = "spr_hatskin_goldplated_icon"
        cases = [
            ("local", "spr_fused_bh_cc", ""),
            ("remote", "spr_fused_bh_cc", "spr_captainscover"),
            ("local", "spr_fused_bh_hr", "spr_xmaswreath"),
            ("remote", "spr_fused_sail_hr", "spr_xmaswreath"),
        ]
        for who, hat, display in cases:
            player, start = ("obj_player", LOCAL_START) if who == "local" else (self.dummy, REMOTE_START)
            with self.subTest(who=who, hat=hat):
                self.draw(player, self.hat_start(who, start, hat, goldplated))
                self.assertEqual(self.game.get(player, "display_hat"), display)
                self.assertEqual(self.game.get(player, "gp_found_at"), len(hat) - len(hat.split("_")[-1]))

    def test_halo_without_a_hat(self):
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.draw(player, self.hat_start(who, start, "", "spr_hatskin_halo_icon"))
                rear, front = self.ext_draws(calls, "spr_hatskin_halo_rear"), self.ext_draws(
                    calls, "spr_hatskin_halo_front"
                )
                head = (
                    self.game.call(player, "get_headpos", "x", "self" if who == "local" else "other"),
                    self.game.call(player, "get_headpos", "y", "self" if who == "local" else "other") - 10,
                )
                self.assertEqual(rear, r([[0, head[0], head[1], 1, 1, 0, WHITE, 0.5]]))
                self.assertEqual(front, rear)

    def test_the_lit_up_hat_makes_lost_surfaces_again(self):
        for who, player, start in self.players():
            with self.subTest(player=who):
                self.game.call("none", "surface_free", self.game.get(player, "litup_surface"))
                calls = self.draw(player, self.hat_start(who, start, "spr_litup"))
                made = [c[1:] for c in calls if c[0] == "surface_create"]
                self.assertTrue(made and all(size == [40, 40] for size in made), made)
                for surface in ("litup_surface", "litup_surface2"):
                    self.assertTrue(self.game.call("none", "surface_exists", self.game.get(player, surface)))
                bursts = [c[4] for c in calls if c[0] == "part_emitter_burst"]
                self.assertTrue(len(bursts) == 1 and 50 <= bursts[0] <= 100)
                glow = [c for c in calls if c[0] == "draw_surface"]
                # fmt: off
                self.assertEqual(r(glow[-1][1:]), r([self.game.get(player, "litup_surface2"),
                                                     self.game.get(player, "hatx") - 20,
                                                     self.game.get(player, "haty") - 20]))
                # fmt: on


class BodyLayers:
    """The layers around the body."""

    def test_trail_echoes(self):
        history = [400 - 2 * k for k in range(20)]
        # fmt: off
        cases = [
            ("echo", dict(equipped_trailskin="spr_trailskin_echo_icon", hspd=3, x=200),
             [(190, 396, 1, 0.4), (180, 392, 1, 0.2)]),
            ("echo facing left", dict(equipped_trailskin="spr_trailskin_echo_icon", hspd=3, x=200, sd=-1),
             [(210, 396, -1, 0.4), (220, 392, -1, 0.2)]),
            ("lag", dict(equipped_trailskin="spr_trailskin_lag_icon", hspd=-2, x=200),
             [(190, 382, 1, 0.4), (180, 362, 1, 0.2)]),
            ("standing still", dict(equipped_trailskin="spr_trailskin_echo_icon", hspd=0, x=200), []),
            ("all but still", dict(equipped_trailskin="spr_trailskin_echo_icon", hspd=1e-11, x=200), []),
            ("another trail", dict(equipped_trailskin="spr_trailskin_bubbles_icon", hspd=3, x=200), []),
        ]
        # fmt: on
        for who, player, start in self.players():
            for name, state, copies in cases:
                with self.subTest(name, player=who):
                    self.game.set(player, "echo_trail_y", history)
                    calls = self.draw(player, start, **state)
                    drawn = [(d[1], d[2], d[3], d[7]) for d in self.ext_draws(calls, "spr_character_idle")]
                    self.assertEqual(drawn, copies)
                    if copies:
                        # Behind the body.
                        first_body = next(i for i, c in enumerate(calls) if c[0] == "draw_self")
                        self.assertTrue(
                            all(
                                c[0] != "draw_sprite_ext" or i < first_body
                                for i, c in enumerate(calls)
                                if c[0] == "draw_sprite_ext" and c[1] == self.sprite("spr_character_idle")
                            )
                        )

    def noark_state(self, who, start, **state):
        weapon = {"wep_base": "spr_noark"} if who == "local" else {"weapons": "spr_noark"}
        return dict(dict(start, attacking=1, sprite="spr_noark_attack", **weapon), **state)

    def test_the_noark_overlay(self):
        cases = [
            ("frame 7", dict(image_index=7), (-27, -15, 0.1, 125)),
            ("frame 7 facing left", dict(image_index=7.5, sd=-1), (27, -15, -0.1, 235)),
            ("frame 2 facing left", dict(image_index=2, sd=-1), (-4, -69, -0.1, 2)),
            ("frame 1 facing left", dict(image_index=1, sd=-1), (-1, -68, -0.1, 0)),
            ("frame 10", dict(image_index=10), None),
            ("not quite attacking", dict(attacking=0.7, image_index=7), "none"),
        ]
        for who, player, start in self.players():
            for name, state, expected in cases:
                with self.subTest(name, player=who):
                    calls = self.draw(player, self.noark_state(who, start, **state))
                    made = of_kind(calls, "surface_create", "surface_free")
                    overlay = of_kind(calls, "draw_surface_ext")
                    if expected == "none":
                        self.assertEqual(made, [])
                        continue
                    self.assertEqual([c[0] for c in made], ["surface_create", "surface_free"])
                    self.assertEqual(made[0][1:], [400, 400])
                    if expected is None:
                        self.assertEqual(overlay, [])
                        continue
                    dx, dy, xscale, angle = expected
                    self.assertEqual(r(overlay[0][2:]), r([X + dx, Y + dy, xscale, 0.1, angle, WHITE, 1]))
                    # The body covers the weapon.
                    self.assertLess(
                        calls.index(overlay[0]), next(i for i, c in enumerate(calls) if c[0] == "draw_self")
                    )

    def test_the_noark_skin_pictures(self):
        golden = "spr_weaponskin_golden_icon"
        calls = self.draw(
            "obj_player", self.noark_state("local", LOCAL_START, image_index=3.5, equipped_weaponskin=golden)
        )
        self.assertEqual(self.ext_draws(calls, "spr_noark_10x_golden"), [[3.5, 200, 200, 1, 1, 0, WHITE, 1]])
        calls = self.draw(
            "obj_player",
            self.noark_state("local", LOCAL_START, image_index=3.5, equipped_weaponskin="spr_weaponskin_ghost_icon"),
        )
        self.assertEqual(self.ext_draws(calls, "spr_noark_10x"), [[0, 200, 200, 1, 1, 0, WHITE, 1]])
        # The remote player shows the plain picture whatever its skin.
        calls = self.draw(
            self.dummy, self.noark_state("remote", REMOTE_START, image_index=3.5, equipped_weaponskin=golden)
        )
        self.assertEqual(self.ext_draws(calls, "spr_noark_10x"), [[0, 200, 200, 1, 1, 0, WHITE, 1]])

    def test_a_thousand_noark_frames_keep_no_surface(self):
        baseline = self.game.count("surfaces")
        for who, player, start in self.players():
            self.set_state(player, self.noark_state(who, start), {})
            for frame in range(1000):
                self.game.set(player, "image_index", frame % 12)
                self.game.call(player, "event_perform", EV_DRAW, 0)
        self.game.traced()
        self.assertEqual(self.game.count("surfaces"), baseline)

    def test_ghost_and_glitch_skins(self):
        ghost = "spr_weaponskin_stencilghost_icon"
        glitch = "spr_weaponskin_stencilglitch_icon"
        calls = self.draw("obj_player", LOCAL_START, equipped_weaponskin=ghost)
        self.assertEqual([b["image_alpha"] for b in self.bodies(calls)], [0.2])
        for who, player, start in self.players():
            weapon = "cweps" if who == "local" else "weapons"
            with self.subTest(player=who):
                # fmt: off
                calls = self.draw(player, start, attacking=1, equipped_weaponskin=glitch,
                                  **{weapon: "spr_classicsword"}, image_index=2)
                # fmt: on
                # The two copies under the body; the stencil skins' stage
                # draws the silhouette once more at the end, white.
                copies = self.ext_draws(calls, "spr_stencil_classicsword")[:2]
                self.assertEqual(
                    [(c[0], c[3], c[4], c[5], c[6], c[7]) for c in copies],
                    [(2, 1, 1, 0, 0xFFFF00, 0.7), (2, 1, 1, 0, 0x0000FF, 0.7)],
                )
                self.assertTrue(X - 5 <= copies[0][1] <= X - 2 and Y - 5 <= copies[0][2] <= Y - 2)
                self.assertTrue(X + 2 <= copies[1][1] <= X + 5 and Y + 2 <= copies[1][2] <= Y + 5)
                calls = self.draw(player, start, attacking=1, equipped_weaponskin=glitch, **{weapon: "spr_punch"})
                self.assertEqual(of_kind(calls, "draw_sprite_ext"), [])
                calls = self.draw(
                    player, start, attacking=0, equipped_weaponskin=glitch, **{weapon: "spr_classicsword"}
                )
                self.assertEqual(of_kind(calls, "draw_sprite_ext"), [])

    def test_the_potion_flash(self):
        for who, player, start in self.players():
            with self.subTest(player=who):
                calls = self.draw(player, start, potion_used=1, potion_used_type="hp", potion_used_timer=5)
                flash = of_kind(calls, "draw_self", "d3d_set_fog")
                self.assertEqual([c[0] for c in flash], ["draw_self", "d3d_set_fog", "draw_self", "d3d_set_fog"])
                self.assertEqual(flash[1][1:], [1, RED, 0, 0])
                self.assertEqual(flash[3][1:], [0, RED, 0, 0])
                self.assertEqual(r((flash[2][-1]["image_blend"], flash[2][-1]["image_alpha"])), (RED, 0.4))
                after = (self.game.get(player, "image_alpha"), self.game.get(player, "image_blend"))
                self.assertEqual(r(after), (1, -1))
                calls = self.draw(player, start, potion_used=1, potion_used_type="stamina", potion_used_timer=15)
                self.assertEqual(of_kind(calls, "d3d_set_fog")[0][1:], [1, 65280, 0, 0])
                # A kind without a colour flashes nothing.
                calls = self.draw(player, start, potion_used=1, potion_used_type="mana", potion_used_timer=5)
                self.assertEqual(len(self.bodies(calls)), 1)
                self.assertEqual(of_kind(calls, "d3d_set_fog"), [])


class PlatformPreview:
    """The preview of a platform being placed."""

    def test_the_preview_tint(self):
        self.game.step()
        mx, my = self.game.get("obj_player", "mouse_x"), self.game.get("obj_player", "mouse_y")
        other = str(self.game.instance("obj_player_dummy", -5000, -5000))
        # (case, the player's x offset from the cursor, the other player's
        # distance from the cursor (none: far away), tint).
        cases = [
            ("150 away", 150, None, WHITE),
            ("100 away", 100, None, RED),
            ("300 away", 300, None, WHITE),
            ("300.5 away", 300.5, None, RED),
            ("another player at 100", 150, 100, RED),
            ("another player at 100.5", 150, 100.5, WHITE),
        ]
        try:
            self.game.set("global", "placing_platform", 1)
            self.game.set("global", "platform_type", "spr_platform_personal")
            for name, offset, near, tint in cases:
                with self.subTest(name):
                    self.game.set(other, "x", mx + near if near is not None else -5000)
                    self.game.set(other, "y", my if near is not None else -5000)
                    calls = self.draw("obj_player", LOCAL_START, x=mx - offset, y=my)
                    self.assertEqual(self.game.get("obj_player", "pp_tint"), tint)
                    picture = self.ext_draws(calls, "spr_platform_personal_1")
                    self.assertEqual(len(picture), 1)
                    self.assertEqual(picture[0][6:], [tint, 0.6])
            self.game.set(other, "x", -5000)
            calls = self.draw("obj_player", LOCAL_START, x=45000, y=my)
            self.assertEqual(self.game.get("obj_player", "pp_tint"), RED)
            rings = [c[1:] for c in calls if c[0] == "draw_circle"]
            self.assertEqual(rings, [[45000, my, 300, 1], [45000, my, 100, 1]])
            # Not placing: nothing drawn, the colour and font reset all the same.
            self.game.set("global", "placing_platform", 0)
            self.game.set("obj_player", "pp_tint", 77)
            calls = self.draw("obj_player", LOCAL_START, x=mx - 150, y=my)
            self.assertEqual(of_kind(calls, "draw_circle"), [])
            self.assertEqual(self.game.get("obj_player", "pp_tint"), 77)
        finally:
            self.game.set("global", "placing_platform", 0)
            self.game.call("none", "instance_destroy", int(other))


class Blindfold:
    """The blindfold at the draw end."""

    def test_the_overlay_at_the_draw_end(self):
        cases = [
            ("blinded", dict(dot_mnv="y"), 0, 1),
            ("blindfold", dict(equipped_hat="spr_blindfold"), 0, 1),
            ("darkness", {}, 1, 1),
            ("not quite dark", {}, 0.9, 0),
            ("two reasons", dict(dot_mnv="y"), 1, 1),
            ("another status", dict(dot_mnv="u"), 0, 0),
        ]
        try:
            for name, state, darkness, drawn in cases:
                with self.subTest(name):
                    self.game.set("global", "event_darkness", darkness)
                    calls = self.draw("obj_player", LOCAL_START, event=73, **state)
                    self.assertEqual(self.sprites(calls), [r(("spr_blind_overlay", 0, X, Y - 34))] * drawn)
        finally:
            self.game.set("global", "event_darkness", 0)


class PlayerDrawing(Labels, Stages, Hats, BodyLayers, PlatformPreview, Blindfold, Drawing):
    """Every case above, on one client."""


class InTheRunningClient(Drawing):
    def test_each_frame_draws_the_players_labels(self):
        in_play(self.game)
        self.game.set("obj_player", "circle", "Owls")
        # fmt: off
        self.game.inject(player_spawn(character="Bob", x=int(self.game.get("obj_player", "x")) + 40,
                                      y=int(self.game.get("obj_player", "y")), status=99, sub=3,
                                      possession="0:spr_flowa:0", emoting="0", state="standing", mounted=0))
        # fmt: on
        self.game.step()
        self.game.traced()
        self.game.step()
        texts = [t for _, _, t in self.texts(self.game.traced())]
        for label in ("Tester", "<Owls>", "Bob", "<Knights>"):
            self.assertIn(label, texts)

    def test_a_potion_the_server_reports_flashes_the_body(self):
        in_play(self.game)
        self.game.traced()
        self.game.inject(message(POTION_USED, "s u8 s", "Tester", 1, "spr_potion_health_1"))
        self.game.step()
        fog = [c[1:] for c in self.game.traced() if c[0] == "d3d_set_fog"]
        self.assertEqual(fog, [[1, RED, 0, 0], [0, RED, 0, 0]])


if __name__ == "__main__":
    unittest.main()
