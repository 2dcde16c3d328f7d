"""The HUD and the windows it opens, in the whole client: the option
buttons under a scripted pointer, the debug request, the frame and bars from
the traced drawing calls; the stats window's points; the item claim window;
the settings panel's fades; the monster notifications; the potion dial under
Tab; the prompt dialog's countdown and answers. One client logs in to a local
session and stands in the world; sent bytes are decoded with Python's
struct."""
import struct
import unittest

# fmt: off
from fixtures import (MONSTER_DEFINITION, ROW, GameCase, World, clear_sent, click, connection_up, monster_spawn, row,
                      sent_so_far, what_the_world_sets)
# fmt: on

PERIODIC = {222, 92, 55, 44, 6}  # position, sync, ping and save reports, sent on their own timers
BUTTON_Y = 60


def set_table(game, place, variable, rows):
    """A 2-D array of the rows, cell by cell."""
    game.set(place, variable, 0)
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            game.set(place, variable, value, r * ROW + c)


# The session's potion state (the speed vials active), emote catalogue and
# emote list.
SESSION = {
    "potions": "2:5:5:3:4:1:2",
    "emote_info": "1:spr_emote_wave1:Wave:A wave.:0:2:0.5;2:spr_emote_dance1:Dance:A dance.:1:5:0.25;",
    "data_eleven": "spr_emote_wave1:0;spr_emote_dance1:1;",
}


WORLD = World(SESSION, then=(what_the_world_sets, connection_up), scope="module")


class WorldCase(GameCase):
    """The file's one client, standing in the world."""

    world = WORLD

    def sent(self):
        """What the client sent since the last clear, periodic reports left out."""
        return [m for m in sent_so_far(self.game, self.server) if m and m[0] not in PERIODIC]

    def drawn(self, *builtins):
        """The traced calls of one drawn frame."""
        self.game.trace(*builtins)
        self.game.traced()
        self.game.step()
        calls = self.game.traced()
        return calls

    def visible(self, window):
        return self.game.get(window, "visible")

    def pointer(self, x, y):
        """The pointer moves to (x, y) of the window; the windows read it
        from the frame that runs next."""
        self.game.command("mouse %d %d" % (x, y))

    def free_pointer(self):
        for builtin in (
            "window_mouse_get_x",
            "window_mouse_get_y",
            "mouse_check_button_pressed",
            "mouse_check_button_released",
            "mouse_check_button",
        ):
            self.game.unstub(builtin)

    def chat_after(self, rows):
        return [tuple(r[1:]) for r in self.game.chat()[rows:]]


class Hud(WorldCase):
    def test_a_new_combo_bar_stands_centred_60_pixels_above_the_views_bottom(self):
        game = self.game
        wide, high = (game.get("obj_client", v, 0) for v in ("view_wport", "view_hport"))
        bar = str(game.instance("obj_combo"))
        slots = [str(s) for s in game.get(bar, "carray")[1:]]
        try:
            self.assertEqual(
                [game.get(bar, v) for v in ("x", "y", "depth", "visible")], [wide / 2 - 320, high - 60, -9999, 0]
            )
            self.assertEqual(
                [[game.get(s, v) for v in ("slot", "x", "y", "name")] for s in slots],
                [[n, wide / 2 - 320 + 45 * n, high - 60, "open"] for n in range(1, 6)],
            )
        finally:
            for one in slots + [bar]:
                game.call(one, "instance_destroy")

    def test_bars_draw_under_their_slots(self):
        game = self.game
        for name in ("obj_hslot", "obj_cslot", "obj_combo"):
            game.set(name, "visible", 1)
        game.set("global", "gui_display", 1)
        calls = [c for c in self.drawn("draw_sprite") if c[0] == "draw_sprite"]
        sprites = [c[1] for c in calls]
        for bar, cell, cells in (("spr_hotkey_full", "spr_hslot", 10), ("spr_combo_slots", None, 0)):
            with self.subTest(bar=bar):
                at = [n for n, s in enumerate(sprites) if s == self.index(bar)]
                self.assertEqual(len(at), 1)
                if cell is not None:
                    frames = [n for n, s in enumerate(sprites) if s == self.index(cell)]
                    self.assertEqual(len(frames), cells)
                    self.assertLess(at[0], min(frames))
        # The combo bar's slots ride one above it, at every depth it takes.
        self.assertEqual(game.get("obj_cslot", "depth"), game.get("obj_combo", "depth") - 1)
        self.assertLess(game.get("obj_hslot", "depth"), game.get("obj_hotbar", "depth"))
        game.set("obj_hslot", "visible", 0)
        game.set("obj_cslot", "visible", 0)

    def test_option_buttons_toggle_their_windows_at_their_edges(self):
        game = self.game
        for window in ("obj_stats", "obj_inventory", "obj_collection", "obj_settings", "obj_claim"):
            game.set(window, "visible", 0)
        game.set("obj_client", "storage", 0)
        before = {w: self.visible(w) for w in ("obj_stats", "obj_inventory")}
        click(game, 297, BUTTON_Y)  # between the stats and inventory buttons
        self.assertEqual({w: self.visible(w) for w in before}, before)
        click(game, 298, BUTTON_Y)
        self.assertEqual(self.visible("obj_inventory"), 1)
        click(game, 298, BUTTON_Y)
        self.assertEqual(self.visible("obj_inventory"), 0)
        click(game, 417, BUTTON_Y)
        self.assertEqual(self.visible("obj_collection"), 1)
        click(game, 417, BUTTON_Y)
        self.assertEqual(self.visible("obj_collection"), 0)
        # The settings button opens the panel with a fade-in, and while it is
        # shown only asks it to fade out.
        click(game, 457, BUTTON_Y)
        self.assertEqual([game.get("obj_settings", v) for v in ("visible", "fadein")], [1, 1])
        game.set("obj_settings", "fadein", 0)
        game.set("obj_settings", "fadealpha", 1)
        click(game, 457, BUTTON_Y)
        self.assertEqual([game.get("obj_settings", v) for v in ("visible", "fadeout")], [1, 1])
        game.step(20)
        self.assertEqual(self.visible("obj_settings"), 0)
        # Opening the claims starts their list at the top with nothing selected.
        game.set("obj_claim", "claim_start", 3)
        game.set("obj_claim", "selected", 2)
        click(game, 380, BUTTON_Y)
        self.assertEqual([game.get("obj_claim", v) for v in ("visible", "claim_start", "selected")], [1, 0, -1])
        click(game, 380, BUTTON_Y)
        self.assertEqual(self.visible("obj_claim"), 0)

    def test_the_inventory_button_only_opens_while_the_storage_is_open(self):
        game = self.game
        game.set("obj_inventory", "visible", 1)
        game.set("obj_client", "storage", 1)
        click(game, 300, BUTTON_Y)
        self.assertEqual(self.visible("obj_inventory"), 1)
        game.set("obj_client", "storage", 0)
        game.set("obj_inventory", "visible", 0)

    def test_the_debug_button_sends_one_byte_while_debugging(self):
        game = self.game
        for debugging, expected in (("false", []), ("true", [b"\xc8"])):
            game.set("obj_client", "server_debugging", debugging)
            clear_sent(self.game, self.server)
            click(game, 190, 20)
            game.step(3)
            self.assertEqual(self.sent(), expected)
        game.set("obj_client", "server_debugging", "false")

    def test_bars_with_no_maximum_draw_empty(self):
        game = self.game
        game.set("obj_player", "hp", 50)
        game.set("obj_player", "realhpmax", 0)
        game.set("obj_player", "nrg", 30)
        game.set("obj_player", "realnrgmax", 60)
        game.set("obj_player", "xp", 10)
        game.set("obj_player", "xpmax", "none")
        calls = [c[1:] for c in self.drawn("draw_rectangle") if c[0] == "draw_rectangle"]
        self.assertIn([12, 32, 11, 49, 0], calls)  # health: empty
        self.assertIn([12, 54, 111, 71, 0], calls)  # energy: half of 200
        self.assertIn([12, 82, 11, 86, 0], calls)  # experience: empty
        game.set("obj_player", "realhpmax", 100)
        game.set("obj_player", "xpmax", 100)


class StatsWindow(WorldCase):
    X, Y = 44, 128

    def fresh_window(self):
        """A stats window just made, shown at (X, Y), as the player's set-up
        makes it."""
        game = self.game
        for instance in self.instances("obj_stats"):
            game.call(str(instance), "instance_destroy")
        window = game.instance("obj_stats", self.X, self.Y)
        game.set(str(window), "visible", 1)
        return window

    def instances(self, name):
        n = self.game.count("instances:" + name)
        return [self.game.call("none", "instance_find", self.index(name), k) for k in range(n)]

    def tearDown(self):
        self.free_pointer()

    def test_points_are_spent_once_per_20_steps_and_none_before_step_30(self):
        game = self.game
        game.set("obj_player", "statpoints", 5)
        game.set("obj_player", "str", 10)
        game.set("obj_player", "possessed", 0)
        self.fresh_window()
        # A press on STR's plus button in every step.
        self.pointer(self.X + 100, self.Y + 29)
        game.stub("mouse_check_button_pressed", 1)
        clear_sent(self.game, self.server)
        spent = []
        for step in range(1, 76):
            before = game.get("obj_player", "statpoints")
            game.step()
            if game.get("obj_player", "statpoints") < before:
                spent.append(step)
        self.assertEqual(spent, [30, 50, 70])
        # Each point asks the server: ADD_STAT and the stat's code.
        game.step(2)
        self.assertEqual([m for m in self.sent() if m[0] == 201], [struct.pack("<B", 201) + b"str\0"] * 3)
        self.assertEqual(game.get("obj_stats", "strplus"), self.index("spr_stat_plus_press"))

    def test_limits_and_the_button_edges(self):
        game = self.game
        self.fresh_window()
        game.step(30)
        game.stub("mouse_check_button_pressed", 1)
        cases = [  # (pointer, stat values, spent)
            ((self.X + 100, self.Y + 29), {"str": 99}, 0),
            ((self.X + 100, self.Y + 149), {"dart": 30}, 0),
            ((self.X + 100, self.Y + 149), {"dart": 29}, 1),
            ((self.X + 115, self.Y + 44), {"str": 10}, 1),
            ((self.X + 116, self.Y + 29), {"str": 10}, 0),
            ((self.X + 100, self.Y + 45), {"str": 10}, 0),
        ]
        for (px, py), stats, spent in cases:
            with self.subTest(pointer=(px, py), stats=stats):
                game.set("obj_stats", "stattime", 0)
                game.set("obj_player", "statpoints", 3)
                for name, value in stats.items():
                    game.set("obj_player", name, value)
                self.pointer(px, py)
                game.step()
                self.assertEqual(3 - game.get("obj_player", "statpoints"), spent)
        game.set("obj_player", "dart", 0)

    def test_the_rows_show_base_and_bonus_and_def_by_the_server_formula(self):
        game = self.game
        self.fresh_window()
        for name, value in {
            "str": 10,
            "realstr": 14,
            "vit": 10,
            "realvit": 8,
            "realdef": 7,
            "level": 40,
            "statpoints": 2,
            "dart": 5,
        }.items():
            game.set("obj_player", name, value)
        for formula, def_texts in ((1, ["2+5", "7"]), (2, ["4+3", "7"]), (0, [])):
            with self.subTest(defoption=formula):
                game.set("global", "defoption", formula)
                calls = self.drawn("draw_text")
                texts = {c[2] - self.Y: [] for c in calls if c[0] == "draw_text"}
                for c in calls:
                    if c[0] == "draw_text":
                        texts[c[2] - self.Y].append(c[3])
                self.assertEqual(texts[28], ["10+4", "14"])
                self.assertEqual(texts[52], ["10+-2", "8"])
                self.assertEqual(texts.get(124, []), def_texts)
                self.assertEqual(texts[172], ["2"])

    def test_the_title_strip_drags_within_the_view(self):
        game = self.game
        self.fresh_window()
        # No "/guilock" has been typed: the lock was never set.
        self.pointer(self.X, self.Y + 5)  # the strip's left edge is outside it
        game.stub("mouse_check_button_pressed", 1)
        game.step()
        self.assertEqual(game.get("obj_stats", "moving"), 0)
        self.pointer(self.X + 10, self.Y + 5)
        game.step()
        self.assertEqual([game.get("obj_stats", v) for v in ("moving", "depth")], [1, -10000])
        self.assertEqual(game.get("global", "gui"), "stats")
        self.assertEqual([game.get("obj_stats", v) for v in ("x", "y")], [3, self.Y - 5])  # 61 left, 10 up
        game.unstub("mouse_check_button_pressed")
        self.pointer(2000, 2000)
        game.step()
        self.assertEqual([game.get("obj_stats", v) for v in ("x", "y")], [1280 - 126, 720 - 198])
        game.stub("mouse_check_button_released", 1)
        game.step()
        self.assertEqual(game.get("obj_stats", "moving"), 0)


class ClaimWindow(WorldCase):
    X, Y = 600, 120

    def claim(self, n, items="", first="1000", second="25", claim_id=None):
        # fmt: off
        return ["sender%d" % n, "subject %d" % n, "message %d" % n, items, first, second,
                "c%d" % n if claim_id is None else claim_id]
        # fmt: on

    def setUp(self):
        game = self.game
        game.set("obj_claim", "x", self.X)
        game.set("obj_claim", "y", self.Y)
        game.set("obj_claim", "visible", 1)
        game.set("obj_claim", "claiming", 0)
        game.set("obj_claim", "selected", -1)
        game.set("obj_claim", "claim_start", 0)

    def tearDown(self):
        self.free_pointer()
        self.game.set("obj_claim", "visible", 0)

    def equipment(self, name):
        for slot in self.game.get("obj_inventory", "iarray")[1:]:
            self.game.set(str(int(slot)), "name", name)

    def test_a_selected_claim_is_taken_or_refused_with_a_full_equipment_tab(self):
        game = self.game
        set_table(game, "global", "claims", [self.claim(0), self.claim(1, claim_id=""), self.claim(2)])
        # The row without an id takes no place: the second shown row is claim 2.
        self.pointer(self.X + 10, self.Y + 19 + 29 + 10)
        game.stub("mouse_check_button_pressed", 1)
        game.step()
        game.unstub("mouse_check_button_pressed")
        self.assertEqual(game.get("obj_claim", "selected"), 2)
        # Full: a refusal, nothing sent, the selection kept.
        self.equipment("Rapier")
        rows = len(game.chat())
        clear_sent(self.game, self.server)
        self.pointer(self.X + 50, self.Y + 180)
        game.stub("mouse_check_button_released", 1)
        game.step()
        game.unstub("mouse_check_button_released")
        self.assertEqual(
            "".join(r[2] for r in self.chat_after(rows)), "Can't claim items with a full inventory. (Equipment tab)"
        )
        self.assertEqual(game.get("obj_claim", "selected"), 2)
        # Room: CLAIM_ITEM with the claim's id, and the wait for the new list.
        self.equipment("open")
        game.stub("mouse_check_button_released", 1)
        game.step()
        game.unstub("mouse_check_button_released")
        game.step(2)
        self.assertEqual(self.sent(), [struct.pack("<B", 78) + b"c2\0"])
        self.assertEqual([game.get("obj_claim", v) for v in ("claiming", "selected", "claim_start")], [1, -1, 0])

    def test_the_wait_for_the_new_list_ends_after_300_steps(self):
        game = self.game
        game.set("obj_claim", "claiming", 1)
        game.set("obj_claim", "claiming_steps", 0)
        game.step(299)
        self.assertEqual(game.get("obj_claim", "claiming"), 1)
        game.step()
        self.assertEqual(game.get("obj_claim", "claiming"), 0)
        self.assertIn("no new claim list after 300 steps", game.log())

    def test_scrolling_over_the_window(self):
        game = self.game
        set_table(game, "global", "claims", [self.claim(n) for n in range(7)])
        self.pointer(self.X + 200, self.Y + 100)
        for expected in (1, 2, 3, 4, 5, 6, 6):
            game.command("wheel -1")
            game.step()
            self.assertEqual(game.get("obj_claim", "claim_start"), expected)
        game.command("wheel 1")
        game.command("keydown 33")
        game.step()
        game.command("keyup 33")
        self.assertEqual(game.get("obj_claim", "claim_start"), 4)
        self.pointer(self.X + 370, self.Y + 100)
        game.command("wheel 1")
        game.step()
        self.assertEqual(game.get("obj_claim", "claim_start"), 4)

    def test_details_show_items_counts_and_amounts(self):
        game = self.game
        set_table(
            game, "global", "claims", [self.claim(0, items="spr_rapier:1;spr_potion_health_1:12;", first="12500")]
        )
        game.set("obj_claim", "selected", 0)
        self.pointer(0, 0)
        calls = self.drawn("draw_text", "draw_sprite")
        texts = [c[3] for c in calls if c[0] == "draw_text"]
        self.assertIn("From: sender0", texts)
        self.assertIn("12,500", texts)
        sprites = [(c[1], c[3], c[4]) for c in calls if c[0] == "draw_sprite"]
        self.assertIn((self.index("spr_rapier"), self.X + 145, self.Y + 155), sprites)
        self.assertIn((self.index("spr_potion_health_1"), self.X + 185, self.Y + 155), sprites)
        # A server's claim of thousands of items draws what the view shows.
        set_table(game, "global", "claims", [self.claim(0, items="spr_rapier:1;" * 5000)])
        calls = self.drawn("draw_sprite")
        rapiers = [c for c in calls if c[0] == "draw_sprite" and c[1] == self.index("spr_rapier")]
        self.assertEqual(len(rapiers), (1280 - self.X - 105 + 20) // 40)


class SettingsPanel(WorldCase):
    def setUp(self):
        self.tearDown()

    def tearDown(self):
        self.game.set("obj_settings", "visible", 0)
        for v in ("fadein", "fadeout", "fadealpha"):
            self.game.set("obj_settings", v, 0)

    def test_fades_in_over_34_steps_and_out_over_13(self):
        game = self.game
        game.set("obj_settings", "visible", 1)
        game.set("obj_settings", "fadein", 1)
        game.step(33)
        self.assertEqual(game.get("obj_settings", "fadein"), 1)
        game.step()
        self.assertEqual(game.get("obj_settings", "fadein"), 0)
        self.assertAlmostEqual(game.get("obj_settings", "fadealpha"), 1.02)
        game.set("obj_settings", "fadeout", 1)
        game.step(12)
        self.assertEqual(self.visible("obj_settings"), 1)
        game.step()
        self.assertEqual(self.visible("obj_settings"), 0)

    def test_ping_icon_and_freshness_bar_by_their_bands(self):
        game = self.game
        game.set("obj_settings", "visible", 1)
        game.set("obj_settings", "fadealpha", 1)
        for ping, since, icon, colour in (
            (70, 149, "spr_settings_ping1", 65280),
            (71, 150, "spr_settings_ping2", 65535),
            (271, 300, "spr_settings_ping6", 255),
        ):
            with self.subTest(ping=ping, since=since):
                game.set("obj_client", "auto_pingr", ping)
                # The client counts its own steps since the server spoke.
                game.set("obj_client", "timesincelast", since - 1)
                calls = self.drawn("draw_sprite", "draw_set_colour", "draw_rectangle")
                self.assertIn(["draw_sprite", self.index(icon), 0, 720, 8], calls)
                bar = calls.index(["draw_rectangle", 672, 26, 688, 30, 0])
                self.assertEqual(calls[bar - 1], ["draw_set_colour", colour])
        game.set("obj_client", "auto_pingr", 0)


class MonsterNotification(WorldCase):
    def setUp(self):
        game = self.game
        game.inject(
            struct.pack("<BH", MONSTER_DEFINITION, 1)
            + b"".join(t.encode() + b"\0" for t in row("spr_bleep", name="Bleep", hp=100))
        )
        game.set("obj_player", "sub", 1)
        game.set("obj_client", "show_miniboss_notifications", 1)

    def notices(self):
        n = self.game.count("instances:obj_mn")
        return [int(self.game.call("none", "instance_find", self.index("obj_mn"), k)) for k in range(n)]

    def test_a_mini_boss_outside_the_view_is_marked_at_the_edge_until_it_goes(self):
        game = self.game
        depth = game.get("obj_client", "mn_depth")
        left = game.get("obj_client", "view_xview", 0)
        port = game.get("obj_client", "view_wport", 0)
        game.inject(monster_spawn("spr_bleep", "mn1", x=int(left + port) + 500))
        game.inject(monster_spawn("spr_bleep", "mn2", x=int(left) + 300))
        first, second = self.notices()
        self.assertEqual([game.get(str(first), "depth"), game.get(str(second), "depth")], [depth - 1, depth - 2])
        y = game.get(str(first), "y")
        self.assertTrue(350 <= y <= 660)
        # The first lies right of the view: the red arrow and the mirrored
        # icon 21 pixels in from the port's edge; the second lies inside it:
        # nothing.
        calls = self.drawn("draw_sprite_ext", "draw_sprite")
        at = port - 21
        self.assertIn(["draw_sprite_ext", self.index("spr_mn_arrow_right"), 0, at, y, 1, 1, 0, 255, 1], calls)
        self.assertIn(["draw_sprite_ext", self.index("spr_mn_bleep"), 0, at, y, -1, 1, 0, 16777215, 1], calls)
        arrows = (self.index("spr_mn_arrow_left"), self.index("spr_mn_arrow_right"))
        self.assertEqual(len([c for c in calls if c[0].startswith("draw_sprite") and c[1] in arrows]), 1)
        # Its monster gone, the notice goes in its next step.
        game.call(str(game.get(str(first), "inst")), "instance_destroy")
        game.step()
        self.assertEqual(self.notices(), [second])
        # The other removes itself in its 600th step.
        steps = 600 - (600 - game.get(str(second), "timer"))
        game.step(int(steps) - 1)
        self.assertEqual(self.notices(), [second])
        game.step()
        self.assertEqual(self.notices(), [])
        game.call(str(game.call("none", "instance_find", self.index("obj_monster"), 0)), "instance_destroy")


class PotionDial(WorldCase):
    TAB = 9
    ACTIVE = 2  # the session's potion state: speed vials active, 2 of them

    def setUp(self):
        self.game.set("obj_potions", "active_slot", self.ACTIVE)

    def hold_tab(self, steps):
        self.game.command("keydown %d" % self.TAB)
        self.game.step(steps)
        self.game.command("keyup %d" % self.TAB)
        self.game.step()

    def potion_uses(self):
        return [m for m in self.sent() if m[0] == 165]

    def test_a_tap_drinks_a_hold_opens_the_dial(self):
        game = self.game
        self.assertEqual(game.get("obj_potions", "slota"), [3, 5, 2, 1, 5, 4])
        self.assertEqual(game.get("obj_potions", "active_slot"), self.ACTIVE)
        game.set("obj_player", "pvp", 0)
        game.set("obj_client", "typing", 0)
        game.set("obj_client", "potions_cooldown", 10)
        clear_sent(self.game, self.server)
        self.hold_tab(14)
        game.step(2)
        self.assertEqual(self.potion_uses(), [struct.pack("<BB", 165, self.ACTIVE)])
        self.assertEqual(game.get("obj_potions", "slota")[self.ACTIVE], 1)
        game.step(10)  # the cooldown runs out
        clear_sent(self.game, self.server)
        self.hold_tab(15)
        game.step(2)
        self.assertEqual(self.potion_uses(), [])
        self.assertEqual(game.get("obj_potions", "show_dial"), 0)
        game.command("keydown %d" % self.TAB)
        game.step(15)
        self.assertEqual(game.get("obj_potions", "show_dial"), 0)
        game.step()
        self.assertEqual(game.get("obj_potions", "show_dial"), 1)
        # Faded in, the dial follows the pointer: a click on the launch
        # vials' sector (180 to 240 degrees) makes them the active ones.
        centre = (game.get("obj_potions", "_pox"), game.get("obj_potions", "_poy"))
        game.step(10)
        self.pointer(centre[0] - 100, centre[1] + 100)
        game.step()
        self.assertEqual(game.get("obj_potions", "_quad"), 3)
        game.stub("mouse_check_button_pressed", 1)
        game.step()
        game.unstub("mouse_check_button_pressed")
        self.assertEqual([game.get("obj_potions", v) for v in ("active_slot", "show_dial", "set_active")], [3, 0, 1])
        game.command("keyup %d" % self.TAB)
        game.step(2)
        self.assertEqual(self.potion_uses(), [])
        self.free_pointer()
        game.set("obj_potions", "active_slot", self.ACTIVE)

    def test_no_stock_or_pvp_drinks_nothing_and_the_pointer_ring_bounds(self):
        game = self.game
        game.set("obj_client", "typing", 0)
        game.set("obj_potions", "slotc", [0] * 6)
        for pvp, stock in ((1, 4), (0, 0)):
            with self.subTest(pvp=pvp, stock=stock):
                game.set("obj_player", "pvp", pvp)
                game.set("obj_potions", "slota", stock, self.ACTIVE)
                clear_sent(self.game, self.server)
                self.hold_tab(3)
                game.step(2)
                self.assertEqual(self.potion_uses(), [])
                self.assertEqual(game.get("obj_potions", "slota")[self.ACTIVE], stock)
        game.set("obj_player", "pvp", 0)


class EmoteWindow(WorldCase):
    EMOTE_KEY = 192

    def setUp(self):
        self.game.command("keydown %d" % self.EMOTE_KEY)
        self.on_the_ground()
        self.game.step()

    def on_the_ground(self):
        """The player standing, free: the state the emote key and a click
        want (the world room's physics step leaves the player's own ground
        test to its movement)."""
        for name in ("inair", "attacking", "possessed", "mounted"):
            self.game.set("obj_player", name, 0)

    def click(self):
        self.on_the_ground()
        self.game.stub("mouse_check_button_pressed", 1)
        self.game.step()
        self.game.unstub("mouse_check_button_pressed")

    def tearDown(self):
        self.game.command("keyup %d" % self.EMOTE_KEY)
        self.free_pointer()
        self.game.step()

    def slot(self, n):
        return str(int(self.game.get("obj_emotes", "earray")[n]))

    def test_the_slots_show_the_player_emotes_by_tier(self):
        game = self.game
        self.assertEqual(self.visible("obj_emotes"), 1)
        slots = game.get("obj_emotes", "earray")
        self.assertEqual(len(slots), 49)
        self.assertEqual(
            [game.get(str(int(slots[k])), v) for k in (1, 16, 17, 48) for v in ("x", "y")],
            [40, 320, 1165, 320, 40, 450, 1165, 580],
        )
        first, second = self.slot(1), self.slot(2)
        self.assertEqual([game.get(first, v) for v in ("name", "sprite", "tier")], ["Wave", "spr_emote_wave1", 2])
        self.assertEqual(game.get(first, "tier_color"), 234 * 65536 + 219 * 256 + 213)
        self.assertEqual(game.get(second, "tier_color"), 0)  # tier 5 keeps the fresh slot's black
        self.assertEqual(game.get(self.slot(3), "name"), "")

    def test_pointing_animates_and_a_click_plays_once_per_90_steps(self):
        game = self.game
        first, second = self.slot(1), self.slot(2)
        self.pointer(40 + 70, 320 + 100)  # the box's corner is inside it
        game.step()
        self.assertEqual([game.get(first, v) for v in ("playing", "header")], [1, "Wave"])
        self.assertEqual(game.get(first, "sprite_index"), self.index("spr_emote_wave1"))
        game.set("obj_emotes", "emote_timer", 0)
        clear_sent(self.game, self.server)
        self.click()
        self.assertEqual(game.get("obj_emotes", "emote_timer"), 90)
        self.assertEqual(game.get("obj_player", "emote"), "spr_emote_wave1")
        # Sixty steps later the other slot's click plays nothing.
        game.step(60)
        self.pointer(115 + 10, 330)
        self.click()
        self.assertEqual(game.get(first, "playing"), 0)
        self.assertEqual(game.get(first, "sprite_index"), self.index("spr_emote_wave1_frame"))
        game.step(28)
        self.click()
        self.assertEqual(
            [m for m in self.sent() if m[0] == 153],
            [struct.pack("<B", 153) + b"spr_emote_wave1\0", struct.pack("<B", 153) + b"spr_emote_dance1\0"],
        )
        self.assertEqual(game.get(second, "playing"), 1)


class PromptDialog(WorldCase):
    # fmt: off
    CLEARED = {"active": 0, "type": "", "text": "", "text_alt": "", "auto_close": 0, "auto_timer": 0,
               "auto_action": 0, "answer": "", "calling": 0, "auto_count": 0, "extra_info_one": "",
               "extra_info_two": ""}
    # fmt: on

    def ask(self, calling, seconds=0, auto_close=0, extra=("", "")):
        self.game.call("obj_client", "prompt", "yesno", "Question?", "", auto_close, seconds, 0, calling, *extra)

    def answer(self, yes):
        self.game.set("obj_prompt", "answer", 1 if yes else 0)
        self.game.call("obj_prompt", "event_user", 0)

    def assertCleared(self):
        self.assertEqual({v: self.game.get("obj_prompt", v) for v in self.CLEARED}, self.CLEARED)

    def test_a_countdown_answers_itself_in_its_30s_plus_first_step(self):
        game = self.game
        for seconds, answered_in in ((15, 451), (0, 1)):
            with self.subTest(seconds=seconds):
                self.ask("circleshop1", seconds=seconds, auto_close=1, extra=("spr_x", "100"))
                steps = game.step_until(lambda: game.get("obj_prompt", "active") == 0, limit=500)
                self.assertEqual(steps, answered_in)
                self.assertCleared()

    def measured(self, font, builtin, text):
        game = self.game
        game.call("none", "draw_set_font", game.call("none", "asset_get_index", font))
        return game.call("none", builtin, text)

    def test_the_window_sits_20_pixels_in_from_the_corner_at_its_measured_size(self):
        game = self.game
        surface = game.get("obj_client", "application_surface")
        right, bottom = (game.call("none", f, surface) for f in ("surface_get_width", "surface_get_height"))
        long_title = "A question long enough to widen the window well past its least width"
        # (kind, title, second line, timer bar, width, height, title font, second font, second line's top)
        cases = [
            ("yesno", "Go?", "Sure?", 0, 220, 130, "font_chat", "font_chat_medium", 12),
            ("yesno", long_title, "", 0, None, 130, "font_chat", "font_chat_medium", 12),
            ("input", "Name it", "14 letters at most", 1, 220, 150, "font_chat_medium", "font_chat", 45),
            ("cancelonly", "Wait", "", 0, 220, 130, "font_chat", "font_chat_medium", 12),
        ]
        for kind, title, second, timed, width, height, title_font, second_font, second_gap in cases:
            with self.subTest(kind=kind, title=title):
                if width is None:
                    width = self.measured("font_chat", "string_width", long_title) + 40
                game.call("obj_client", "prompt", kind, title, second, timed, 10, 0, "layout", "", "")
                game.trace("draw_roundrect_ext", "draw_text_ext_colour")
                game.traced()
                game.step()
                calls = game.traced()
                x0, y0 = right - width - 20, bottom - height - 20
                self.assertEqual(
                    [game.get("obj_prompt", v) for v in ("width", "height", "startx", "starty")],
                    [width, height, x0, y0],
                )
                rects = [c[1:8] for c in calls if c[0] == "draw_roundrect_ext"]
                self.assertEqual(
                    rects[:2], [[x0, y0, x0 + width, y0 + height, 5, 5, 0], [x0, y0, x0 + width, y0 + height, 5, 5, 1]]
                )
                if timed:
                    bar = game.get("obj_prompt", "timer_bar_width")
                    self.assertEqual(rects[-1], [x0, y0 + height - 3, x0 + bar, y0 + height, 5, 5, 0])
                cx = x0 + width // 2
                texts = {c[3]: (c[1], c[2], c[-1]) for c in calls if c[0] == "draw_text_ext_colour"}
                half = self.measured(title_font, "string_width", title) // 2
                self.assertEqual(texts[title], (cx - half, y0 + 10, 1))  # the shadow first, then the line
                self.assertIn(["draw_text_ext_colour", cx - half + 1, y0 + 11, title], [c[:4] for c in calls])
                if second:
                    top = y0 + self.measured(second_font, "string_height", second) // 1 + second_gap
                    half = self.measured(second_font, "string_width", second) // 2
                    self.assertEqual(texts[second], (cx - half, top, 0.25 if kind == "input" else 1))
                self.answer(False)
                game.step()

    def test_storage_exit_and_replay_answers(self):
        game = self.game
        for calling, yes, storage, inventory, sent in (
            ("storageexit1", False, 1, 1, []),
            ("storageexit1", True, 0, 0, [44]),
            ("replay1", False, 1, 1, []),
            ("replay1", True, 1, 0, [91]),
        ):
            with self.subTest(calling=calling, yes=yes):
                game.set("obj_client", "storage", 1)
                self.ask(calling)
                self.assertEqual(self.visible("obj_inventory"), 0)  # the question closed the windows
                clear_sent(self.game, self.server)
                self.answer(yes)
                game.step(2)
                self.assertEqual(
                    [game.get("obj_client", "storage"), self.visible("obj_inventory")], [storage, inventory]
                )
                self.assertEqual([m[0] for m in sent_so_far(game, self.server) if m and m[0] in (44, 91)], sent)
                self.assertCleared()
        game.set("obj_client", "storage", 0)
        game.set("obj_inventory", "visible", 0)


if __name__ == "__main__":
    unittest.main()
