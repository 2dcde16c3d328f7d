"""The store, fusion, hybrid boost and collection windows in the whole
client: the store beside a shop NPC (its lists from the server's shop text,
the purchase's checks and the chat's reasons, credits at Zudir, the buy
timer), the hat and weapon fusion windows filled from the inventory's
equipment slots and confirmed through the prompt dialog, the client step's
upkeep of the fusing windows, the hybrid boost window's buttons, request
and wait, the collection book from the traced drawing calls, and the
windows as a whole: what Escape, close_gui and the emote key close, and how
a grabbed window stacks over the others. Requests
are decoded with Python's struct. One client logs in to a local session;
the item table comes from the server's document."""
import struct
import unittest

from fixtures import GameCase, World, clear_sent, connection_up, send_item_document, sent_so_far, what_the_world_sets

PURCHASE_ITEM, FUSE_HATS, FUSE_WEAPONS = 34, 228, 229
PERIODIC = {222, 92, 55, 44, 6}
INVENTORY = (760, 100)  # clear of the fusion windows at (200, 200)
STORE = (300, 150)
SHOP_TEXT = "First Stop Shop:spr_rapier:500:spr_invtoken:50:spr_potion_health_1:10;" "Zudir:spr_rapier:7;"

WORLD = World(frames=0, then=(what_the_world_sets, connection_up, send_item_document), scope="module")


class Case(GameCase):
    world = WORLD

    def setUp(self):
        game = self.game
        game.set("obj_inventory", "x", INVENTORY[0])
        game.set("obj_inventory", "y", INVENTORY[1])
        game.set("obj_player", "shopping", 0)
        for tab in ("iarray", "iarray2"):
            for s in self.slots(tab):
                for name, value in (
                    ("name", "open"),
                    ("sprite", ""),
                    ("count", 0),
                    ("unique", ""),
                    ("delay", 0),
                    ("locked", 0),
                ):
                    game.set(s, name, value)
        self.point(5, 5)

    def slots(self, tab="iarray"):
        return [str(int(s)) for s in self.game.get("obj_inventory", tab)[1:]]

    def fill(self, n, key, tab="iarray"):
        s = self.slots(tab)[n - 1]
        self.game.set(s, "name", self.game.call("obj_client", "get_item_info", key, "name"))
        self.game.set(s, "sprite", key)
        self.game.set(s, "count", 1)
        return s

    def fill_tab(self, tab):
        for n in range(1, len(self.slots(tab)) + 1):
            self.fill(n, "spr_rapier", tab)

    def point(self, x, y):
        self.game.command("mouse %d %d" % (x, y))
        self.game.step()

    def click(self, x, y, button=1):
        self.point(x, y)
        self.game.command("press %d" % button)
        self.game.step()
        self.game.command("release %d" % button)
        self.game.step()

    def sent(self):
        self.game.step(2)
        return [m for m in sent_so_far(self.game, self.server) if m and m[0] not in PERIODIC]


class Store(Case):
    def setUp(self):
        super().setUp()
        game = self.game
        game.set("global", "shopinfo", SHOP_TEXT)
        game.call("obj_client", "init_shops")
        game.set("obj_store", "x", STORE[0])
        game.set("obj_store", "y", STORE[1])

    def tearDown(self):
        self.game.set("obj_player", "shopping", 0)
        self.game.step()

    def shop(self, name):
        index = int(self.game.call("none", "asset_get_index", "obj_shop"))
        for k in range(self.game.count("instances:obj_shop")):
            shop = int(self.game.call("none", "instance_find", index, k))
            if self.game.get(str(shop), "name") == name:
                return shop
        raise AssertionError("no shop " + name)

    def shop_at(self, name, gold=0, credits=0):
        """The player beside the shop, shopping, its buy timer run out."""
        game = self.game
        shop = self.shop(name)
        game.set("obj_player", "x", game.get(str(shop), "x"))
        game.set("obj_player", "y", game.get(str(shop), "y"))
        game.set("obj_player", "gold", gold)
        game.set("obj_player", "credits", credits)
        game.set("obj_player", "shopping", 1)
        game.set("obj_player", "buytimer", 0)
        game.step(2)
        self.assertEqual(game.get("obj_store", "visible"), 1)
        self.assertEqual(game.get("obj_store", "shopid"), shop)

    def row(self, column, n):
        """A point inside row n (from 0) of list `column` (1 to 3)."""
        left = {1: 5, 2: 183, 3: 363}[column]
        return STORE[0] + left + 60, STORE[1] + 80 + 44 * n + 20

    def buy(self, column, n):
        clear_sent(self.game, self.server)
        rows = len(self.game.chat())
        self.click(*self.row(column, n), button=2)
        return rows

    def test_the_lists_show_the_shop_stock_by_class(self):
        self.shop_at("First Stop Shop")
        shop = self.shop("First Stop Shop")
        lists = [self.game.call("none", "ds_list_size", self.game.get(str(shop), "col%d" % k)) for k in (1, 2, 3)]
        self.assertEqual(lists, [1, 2, 0])
        self.game.trace("draw_text")
        self.game.traced()
        self.game.step()
        texts = [c[3] for c in self.game.traced() if c[0] == "draw_text"]
        self.assertIn("No items", texts)
        self.assertIn("500", texts)

    def test_refusals_name_their_reasons(self):
        game = self.game
        # A purse too light alone is played at the shop on the local server
        # (tests/play/test_items.py); here the full tab, alone and with it.
        for gold, full, lines in (
            (1000, True, ["Cannot purchase item. No open inventory spaces."]),
            (
                100,
                True,
                [
                    "Cannot purchase item. Not enough gold or credits.",
                    "Cannot purchase item. No open inventory spaces.",
                ],
            ),
        ):
            with self.subTest(gold=gold, full=full):
                self.setUp()
                if full:
                    self.fill_tab("iarray")
                self.shop_at("First Stop Shop", gold=gold)
                rows = self.buy(1, 0)
                self.assertEqual(self.game.chat_texts(rows), lines)
                self.assertEqual(self.sent(), [])
                self.assertEqual(game.get("obj_player", "gold"), gold)

    def test_a_potion_is_bought_with_every_tab_full_and_the_timer_paces_purchases(self):
        game = self.game
        self.fill_tab("iarray")
        self.fill_tab("iarray2")
        self.shop_at("First Stop Shop", gold=100)
        rows = self.buy(2, 1)  # the health potion, class 4
        self.assertEqual(self.sent(), [struct.pack("<B", PURCHASE_ITEM) + b"First Stop Shop\0spr_potion_health_1\0"])
        self.assertEqual(game.get("obj_player", "gold"), 90)
        self.assertGreater(game.get("obj_player", "buytimer"), 20)  # set to 30 by the purchase
        # Within 30 shopping frames a second right click buys nothing, says
        # nothing.
        self.buy(2, 1)
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.game.chat_texts(rows), [])
        self.assertEqual(game.get("obj_player", "gold"), 90)
        game.step(30)
        self.buy(2, 1)
        self.assertEqual(len(self.sent()), 1)
        self.assertEqual(game.get("obj_player", "gold"), 80)

    def test_at_zudir_only_credits_count(self):
        game = self.game
        self.shop_at("Zudir", gold=1000, credits=5)
        rows = self.buy(1, 0)
        self.assertEqual(self.game.chat_texts(rows), ["Cannot purchase item. Not enough gold or credits."])
        game.set("obj_player", "credits", 7)
        game.step(31)
        self.buy(1, 0)
        self.assertEqual(self.sent(), [struct.pack("<B", PURCHASE_ITEM) + b"Zudir\0spr_rapier\0"])
        self.assertEqual([game.get("obj_player", v) for v in ("credits", "gold")], [0, 1000])


class Fusion(Case):
    HAT_FUSE_BUTTON = (200 + 473 + 30, 200 + 363 + 15)
    WEAPON_FUSE_BUTTON = (200 + 293 + 30, 200 + 363 + 15)

    def tearDown(self):
        game = self.game
        game.set("obj_client", "hatfusing", 0)
        game.set("obj_client", "weaponfusing", 0)
        game.set("obj_prompt", "active", 0)
        game.step()

    def right_click_slot(self, n):
        s = self.slots()[n - 1]
        self.game.set(s, "delay", 0)
        x, y = self.game.get(s, "x"), self.game.get(s, "y")
        self.click(int(x) + 10, int(y) + 10, button=2)

    def answer(self, yes):
        clear_sent(self.game, self.server)
        self.game.set("obj_prompt", "answer", 1 if yes else 0)
        self.game.call("obj_prompt", "event_user", 0)
        return self.sent()

    def test_two_hats_fuse_after_a_yes(self):
        game = self.game
        for yes, expected in ((False, []), (True, [struct.pack("<B", FUSE_HATS) + b"spr_bowlerhat\0spr_vikinghelm\0"])):
            with self.subTest(yes=yes):
                game.set("obj_client", "hatfusing", 1)
                game.step(2)
                # fmt: off
                self.assertEqual([game.get("obj_hatfuse", "visible"), game.get("obj_inventory", "visible"),
                                  game.get("obj_inventory", "tab")], [1, 1, 1])
                # fmt: on
                self.fill(1, "spr_vikinghelm")
                self.fill(2, "spr_bowlerhat")
                self.right_click_slot(1)
                self.right_click_slot(2)
                self.assertEqual(
                    [game.get("obj_hatfuse", "hat_one"), game.get("obj_hatfuse", "hat_two")],
                    ["spr_vikinghelm", "spr_bowlerhat"],
                )
                self.assertEqual(game.get("obj_hatfuse", "hat_result"), "spr_fused_vh_bow")
                self.click(*self.HAT_FUSE_BUTTON)
                self.assertEqual(
                    [game.get("obj_prompt", v) for v in ("calling", "extra_info_one", "extra_info_two")],
                    ["hatfuse1", "spr_vikinghelm", "spr_bowlerhat"],
                )
                # The question closed the window; hidden, it empties itself.
                self.assertEqual([game.get("obj_hatfuse", "visible"), game.get("obj_hatfuse", "hat_one")], [0, ""])
                self.assertEqual(self.answer(yes), expected)

    def test_a_hat_taken_out_leaves_the_other_and_fuse_needs_both(self):
        game = self.game
        game.set("obj_client", "hatfusing", 1)
        game.step(2)
        self.fill(1, "spr_vikinghelm")
        self.fill(2, "spr_sailhat")
        self.right_click_slot(1)
        self.right_click_slot(2)
        self.click(200 + 88, 200 + 120, button=2)
        self.assertEqual([game.get("obj_hatfuse", "hat_one"), game.get("obj_hatfuse", "hat_two")], ["", "spr_sailhat"])
        self.assertEqual(game.get("obj_hatfuse", "hat_result_str"), 0)
        self.click(*self.HAT_FUSE_BUTTON)
        self.assertEqual(game.get("obj_prompt", "active"), 0)

    def test_three_weapons_of_one_kind_fuse_after_a_yes(self):
        game = self.game
        game.set("obj_client", "weaponfusing", 1)
        game.step(2)
        for n, key in enumerate(("spr_broom", "spr_broom_mighty", "spr_rapier", "spr_broom_swift"), 1):
            self.fill(n, key)
            self.right_click_slot(n)
        self.assertEqual(
            [game.get("obj_weaponfuse", "weapon_%d" % k) for k in (1, 2, 3)],
            ["spr_broom", "spr_broom_mighty", "spr_broom_swift"],
        )
        # The first taken out: the others move up with their slots.
        slots = self.slots()
        self.click(200 + 91, 200 + 118, button=2)
        self.assertEqual(
            [game.get("obj_weaponfuse", "weapon_%d" % k) for k in (1, 2, 3)], ["spr_broom_mighty", "spr_broom_swift", 0]
        )
        self.assertEqual(
            [game.get("obj_weaponfuse", "slot_%d" % k) for k in (1, 2, 3)], [int(slots[1]), int(slots[3]), -1]
        )
        self.click(*self.WEAPON_FUSE_BUTTON)  # two weapons: nothing
        self.assertEqual(game.get("obj_prompt", "active"), 0)
        self.right_click_slot(1)
        self.click(*self.WEAPON_FUSE_BUTTON)
        self.assertEqual(game.get("obj_prompt", "calling"), "weaponfuse1")
        self.assertEqual(
            self.answer(True), [struct.pack("<B", FUSE_WEAPONS) + b"spr_broom_mighty:spr_broom_swift:spr_broom\0"]
        )

    # --- what the previews draw ----------------------------------------------

    PREVIEW_DRAWING = ("draw_sprite", "draw_text", "draw_roundrect_ext", "draw_set_colour")

    def preview(self, window, mouse):
        """The drawing calls of one GUI draw of `window` at (200, 200) with the
        pointer at `mouse`."""
        game = self.game
        game.set(window, "x", 200)
        game.set(window, "y", 200)
        self.point(*mouse)
        game.trace(*self.PREVIEW_DRAWING)
        game.traced()
        game.call(window, "event_perform", 8, 64)
        return [[c[0]] + [round(v, 3) if isinstance(v, float) else v for v in c[1:]] for c in game.traced()]

    def width(self, font, text):
        game = self.game
        game.call("none", "draw_set_font", game.call("none", "asset_get_index", font))
        return game.call("none", "string_width", text)

    def centred(self, font, centre, text):
        return centre - self.width(font, text) // 2

    def assert_drawn_in_order(self, calls, expected):
        """Every call of `expected` among `calls`, in that order."""
        at = 0
        for call in expected:
            while at < len(calls) and calls[at] != call:
                at += 1
            self.assertLess(at, len(calls), "not drawn in order: %r" % (call,))

    def button(self, calls, face, right):
        """The FUSE button's colours and rectangles: shadow, face, outline."""
        rounds = [n for n, c in enumerate(calls) if c[0] == "draw_roundrect_ext"]
        colours = [calls[n - 1][1] for n in rounds]
        self.assertEqual(
            [calls[n][1:] for n in rounds],
            [
                [right - 62, 563, right, 595, 1, 1, 0],
                [right - 62, 563, right - 2, 593, 1, 1, 0],
                [right - 62, 563, right - 2, 593, 1, 1, 1],
            ],
        )
        return colours

    def test_the_hat_fusion_preview_draws_both_hats_the_result_and_the_button(self):
        game = self.game
        game.set("obj_client", "hatfusing", 1)
        game.step(2)
        self.fill(1, "spr_vikinghelm")
        self.fill(2, "spr_bowlerhat")
        self.right_click_slot(1)
        self.right_click_slot(2)
        shadow, face, hover = (
            game.get("obj_hatfuse", c) for c in ("color_button_shadow", "color_button_face", "color_button_hover")
        )
        sprite = lambda name: game.call("none", "asset_get_index", name)  # noqa: E731
        calls = self.preview("obj_hatfuse", (5, 5))
        expected = [
            ["draw_sprite", sprite("spr_ui_hatfuse"), 0, 200, 200],
            ["draw_text", 207, 207, "Fusing Hats"],
            ["draw_text", 206, 206, "Fusing Hats"],
        ]
        columns = [
            ("hat_one", 288, 307, game.get("obj_hatfuse", "hat_one")),
            ("hat_two", 468, 486, game.get("obj_hatfuse", "hat_two")),
            ("hat_result", 648, 666, "spr_ui_hatfuse_result"),
        ]
        for key, centre, stats, picture in columns:
            name = str(game.call("obj_client", "get_item_info", game.get("obj_hatfuse", key), "name"))
            x = self.centred("font_hatfuse_itemname", centre, name)
            expected += [
                ["draw_sprite", sprite(picture), 0, centre, 320],
                ["draw_text", x, 344, name],
                ["draw_text", x - 1, 343, name],
            ]
            for n, stat in enumerate(("str", "vit", "agi", "int", "def")):
                value = str(game.get("obj_hatfuse", "%s_%s" % (key, stat)))
                value = value[:-2] if value.endswith(".0") else value
                expected.append(["draw_text", self.centred("font_smallfont_8", stats, value), 367 + 24 * n, value])
        expected.append(["draw_text", self.centred("font_hatfuse_title", 703, "FUSE"), 563, "FUSE"])
        self.assert_drawn_in_order(calls, expected)
        self.assertEqual(self.button(calls, face, 735), [shadow, face, 0])
        # On the button's edges the face stays; inside it, the hover colour.
        for mouse, colour in (((674, 570), face), ((734, 570), face), ((675, 564), hover), ((733, 592), hover)):
            with self.subTest(mouse=mouse):
                self.assertEqual(self.button(self.preview("obj_hatfuse", mouse), face, 735)[1], colour)
        # One hat taken out: its column, the preview and the button go.
        self.click(200 + 88, 200 + 120, button=2)
        calls = self.preview("obj_hatfuse", (5, 5))
        drawn = [c[1] for c in calls if c[0] == "draw_sprite"]
        self.assertEqual(drawn, [sprite("spr_ui_hatfuse"), sprite("spr_bowlerhat")])
        self.assertEqual([c for c in calls if c[0] == "draw_roundrect_ext"], [])

    def test_the_weapon_fusion_preview_draws_the_three_weapons_the_traits_and_the_button(self):
        game = self.game
        game.set("obj_client", "weaponfusing", 1)
        game.step(2)
        for n, key in enumerate(("spr_broom_mighty", "spr_broom", "spr_broom_swift"), 1):
            self.fill(n, key)
            self.right_click_slot(n)
        shadow, face, hover = (
            game.get("obj_weaponfuse", c) for c in ("color_button_shadow", "color_button_face", "color_button_hover")
        )
        sprite = lambda name: game.call("none", "asset_get_index", name)  # noqa: E731
        calls = self.preview("obj_weaponfuse", (5, 5))
        label = "??? " + game.call("obj_client", "get_item_info", "spr_broom", "name")
        label_x = 469 - self.width("font_smallfont_8s", label) / 2
        expected = [
            ["draw_sprite", sprite("spr_ui_weaponfuse"), 0, 200, 200],
            ["draw_text", 207, 207, "Fusing Weapons"],
            ["draw_text", 206, 206, "Fusing Weapons"],
            ["draw_sprite", sprite("spr_broom_mighty"), 0, 291, 318],
            ["draw_sprite", sprite("spr_broom"), 0, 291, 414],
            ["draw_sprite", sprite("spr_broom_swift"), 0, 291, 510],
            ["draw_sprite", sprite("spr_ui_weaponfuse_result"), 0, 469, 318],
            ["draw_text", round(label_x, 3), 282, label],
        ]
        traits = [
            ("Impatient", "25% Lower Cooldown"),
            ("Lightweight", "25% Less Stamina Usage"),
            ("Mighty", "25% More Base Power"),
            ("Piercing", "100% More Targets"),
            ("Swift", "25% Quicker Attacking"),
        ]
        for n, (trait, effect) in enumerate(traits):
            expected += [["draw_text", 405, 350 + 35 * n, trait], ["draw_text", 415, 365 + 35 * n, effect]]
        for line, y in (("Resulting fuse is random", 529), ("from the options above", 540)):
            expected.append(["draw_text", round(469 - self.width("font_smallfont_8s", line) / 2, 3), y, line])
        expected.append(["draw_text", self.centred("font_hatfuse_title", 523, "FUSE"), 563, "FUSE"])
        self.assert_drawn_in_order(calls, expected)
        self.assertEqual(self.button(calls, face, 555), [shadow, face, 0])
        for mouse, colour in (
            ((494, 570), face),
            ((493, 570), face),
            ((495, 564), hover),
            ((553, 592), hover),
            ((554, 580), face),
            ((520, 593), face),
        ):
            with self.subTest(mouse=mouse):
                self.assertEqual(self.button(self.preview("obj_weaponfuse", mouse), face, 555)[1], colour)
        # Two weapons: their pictures and nothing of the preview.
        self.click(200 + 91, 200 + 310, button=2)
        calls = self.preview("obj_weaponfuse", (5, 5))
        self.assertEqual(
            [c[1] for c in calls if c[0] == "draw_sprite"],
            [sprite("spr_ui_weaponfuse"), sprite("spr_broom_mighty"), sprite("spr_broom")],
        )
        self.assertEqual([c for c in calls if c[0] == "draw_roundrect_ext"], [])

    def test_the_client_step_keeps_the_fusing_windows_with_their_flags(self):
        game = self.game
        for hat, weapon in ((1, 0), (0, 1), (0, 0)):
            with self.subTest(hatfusing=hat, weaponfusing=weapon):
                game.set("obj_inventory", "visible", 0)
                game.set("obj_inventory", "tab", 2)
                game.set("obj_client", "hatfusing", hat)
                game.set("obj_client", "weaponfusing", weapon)
                game.step()
                self.assertEqual(
                    [game.get("obj_hatfuse", "visible"), game.get("obj_weaponfuse", "visible")], [hat, weapon]
                )
                self.assertEqual(
                    [game.get("obj_inventory", v) for v in ("visible", "tab")], [1, 1] if hat or weapon else [0, 2]
                )


# The abilities text: six single abilities, fifteen hybrids ("side:side"),
# then "bigh". The player has AGI+ASPD at 55% and 57%, and CD+DEF maxed.
# fmt: off
HYBRIDS = ["agiaspd", "agicd", "agidef", "agijump", "agistr", "aspdcd", "aspddef", "aspdjump", "aspdstr", "cddef",
           "cdjump", "cdstr", "defjump", "defstr", "jumpstr"]
ABILITIES = ";".join(["3"] * 6 + [{"agiaspd": "55:57", "cddef": "120:120"}.get(h, "0:0") for h in HYBRIDS] + ["0"]) + ";"
# fmt: on
BOOST_HYBRID = HYBRID_BOOST_RESULT = 167
WINDOW = (200, 120)


class HybridBoost(Case):
    def setUp(self):
        super().setUp()
        game = self.game
        game.call("obj_client", "save_abilities", ABILITIES)
        booshy = self.fill(1, "spr_booshy_1", tab="iarray2")
        game.set(booshy, "count", 3)
        game.set("obj_hybrid", "x", WINDOW[0])
        game.set("obj_hybrid", "y", WINDOW[1])
        game.set("obj_hybrid", "visible", 1)
        game.set("obj_hybrid", "_wait", 0)
        game.set("obj_hybrid", "_selected", 0)
        game.step(2)

    def tearDown(self):
        self.game.set("obj_hybrid", "visible", 0)

    def buttons(self):
        index = int(self.game.call("none", "asset_get_index", "obj_hybrid_button"))
        found = [
            int(self.game.call("none", "instance_find", index, k))
            for k in range(self.game.count("instances:obj_hybrid_button"))
        ]
        return {self.game.get(str(b), "_sp"): str(b) for b in found}

    def test_the_buttons_lie_in_two_rows_and_select_the_hybrids_the_player_has(self):
        game = self.game
        buttons = self.buttons()
        self.assertEqual(sorted(buttons), sorted(HYBRIDS))
        self.assertEqual(
            [game.get(buttons["aspdjump"], v) for v in ("type", "x", "y")],
            ["ASPD+JUMP", WINDOW[0] + 410, WINDOW[1] + 69],
        )
        self.assertEqual([game.get(buttons["jumpstr"], v) for v in ("x", "y")], [WINDOW[0] + 352, WINDOW[1] + 90])
        self.assertEqual([game.get(buttons[h], "_level") for h in ("agiaspd", "agicd", "cddef")], [112, 0, 240])
        # A hybrid the player lacks does not select.
        self.click(WINDOW[0] + 62 + 20, WINDOW[1] + 69 + 9)
        self.assertEqual(game.get("obj_hybrid", "_selected"), 0)
        self.click(WINDOW[0] + 4 + 20, WINDOW[1] + 69 + 9)
        self.assertEqual(
            [
                game.get("obj_hybrid", v)
                for v in ("_selected", "_left_type", "_right_type", "_left_value", "_right_value")
            ],
            ["agiaspd", "AGI", "ASPD", 55, 57],
        )
        self.assertEqual(game.get("obj_hybrid", "_left_inum"), 1)

    def test_a_boost_asks_once_and_waits_for_the_answer_or_300_steps(self):
        game = self.game
        self.click(WINDOW[0] + 4 + 20, WINDOW[1] + 69 + 9)
        clear_sent(self.game, self.server)
        left_boost = (WINDOW[0] + 118, WINDOW[1] + 304)
        self.click(*left_boost)
        self.assertEqual(self.sent(), [struct.pack("<B", BOOST_HYBRID) + b"agiaspd\0" + b"\x00"])
        self.assertEqual(game.get("obj_hybrid", "_wait"), 1)
        # While it waits, the buttons are gone and the hybrids cannot change.
        clear_sent(self.game, self.server)
        self.click(*left_boost)
        self.assertEqual(self.sent(), [])
        game.inject(struct.pack("<BB", HYBRID_BOOST_RESULT, 0) + b"60:57\0")
        self.assertEqual([game.get("obj_hybrid", v) for v in ("_wait", "_left_value", "_right_value")], [0, 60, 57])
        # No answer: the wait ends after 300 steps.
        right_boost = (WINDOW[0] + 351, WINDOW[1] + 304)
        self.click(*right_boost)
        self.assertEqual(self.sent()[-1], struct.pack("<B", BOOST_HYBRID) + b"agiaspd\0" + b"\x01")
        # The request went in the step that took the button's release; the
        # two steps of sent() came after it.
        game.step(297)
        self.assertEqual(game.get("obj_hybrid", "_wait"), 1)
        game.step()
        self.assertEqual(game.get("obj_hybrid", "_wait"), 0)
        self.assertIn("Hybrid boost: no answer after 300 steps", game.log())

    def test_a_maxed_side_shows_its_band_and_no_boost(self):
        game = self.game
        self.click(WINDOW[0] + 62 + 20, WINDOW[1] + 90 + 9)  # CD+DEF
        self.assertEqual(game.get("obj_hybrid", "_selected"), "cddef")
        game.trace("draw_sprite_ext")
        game.traced()
        game.step()
        sprites = [c[1] for c in game.traced() if c[0] == "draw_sprite_ext"]
        self.assertNotIn(int(game.call("none", "asset_get_index", "spr_hybrid_boost")), sprites)
        self.assertEqual(game.get("obj_hybrid", "_left_color_outline"), 178 * 65536 + 29 * 256 + 116)


class CollectionBook(Case):
    def setUp(self):
        super().setUp()
        self.game.set("obj_collection", "visible", 1)
        self.game.set("obj_collection", "x", 200)
        self.game.set("obj_collection", "y", 300)

    def tearDown(self):
        self.game.set("obj_collection", "visible", 0)

    def drawn(self, collection):
        game = self.game
        game.set("obj_player", "collection", collection)
        game.call("obj_client", "update_collection")
        game.trace("draw_sprite", "draw_sprite_ext", "draw_text", "d3d_set_fog")
        game.traced()
        game.step()
        return game.traced()

    def test_counts_silhouettes_and_stars_follow_the_collection_text(self):
        game = self.game
        star = int(game.call("none", "asset_get_index", "spr_collection_star"))
        silhouette = 179 * 65536 + 130 * 256 + 80
        for text, silhouettes, stars, rare_line, item_line in (
            ("0" * 84, 22, 0, "0/22 Rare Collectibles", "0/62 Items"),
            ("1" * 84, 0, 22, "22/22 Rare Collectibles", "62/62 Items"),
            ("11111" + "0" * 79, 21, 1, "1/22 Rare Collectibles", "4/62 Items"),
            ("0" * 8 + "01" + "0" * 74, 21, 0, "0/22 Rare Collectibles", "1/62 Items"),
        ):
            with self.subTest(text=text[:12]):
                calls = self.drawn(text)
                ext = [c for c in calls if c[0] == "draw_sprite_ext" and c[8] == silhouette]
                self.assertEqual(len(ext), silhouettes)
                self.assertEqual(len([c for c in calls if c[0] == "d3d_set_fog" and c[1] == 1]), silhouettes)
                self.assertEqual(len([c for c in calls if c[0] == "draw_sprite" and c[1] == star]), stars + 1)
                texts = [c[3] for c in calls if c[0] == "draw_text"]
                self.assertIn(rare_line, texts)
                self.assertIn(item_line, texts)

    def test_the_book_is_dragged_by_its_band_even_hidden(self):
        game = self.game
        game.set("obj_collection", "visible", 0)
        self.point(200 + 300, 300 + 30)
        game.command("press 1")
        game.step()
        self.assertEqual(game.get("obj_collection", "moving"), 1)
        self.assertEqual([game.get("obj_collection", v) for v in ("x", "y")], [230, 320])
        self.point(5000, 5000)
        game.command("release 1")
        game.step()
        self.assertEqual(game.get("obj_collection", "moving"), 0)
        self.assertEqual([game.get("obj_collection", v) for v in ("x", "y")], [1280 - 543, 720 - 323])


# The windows close_gui hides, and the store, which closes with the
# shopping; Escape hides the hybrid boosts' window too; the windows that
# give way to the emote window; what stays.
# fmt: off
CLOSED = ["obj_inventory", "obj_stats", "obj_abilitymenu", "obj_claim", "obj_mycircle", "obj_circleshop",
          "obj_hatfuse", "obj_weaponfuse", "obj_circlecomp", "obj_collection"]
# fmt: on
CLOSED_BY_ESCAPE = CLOSED + ["obj_hybrid"]
GIVE_WAY_TO_EMOTES = ["obj_inventory", "obj_stats", "obj_abilitymenu", "obj_claim"]
# Shown or hidden by every step of their own: the fusion windows with the
# fusing flags, the circle window with the player's circle.
OWN_STEP = ["obj_hatfuse", "obj_weaponfuse", "obj_mycircle"]
STAY = ["obj_combo", "obj_hotbar", "obj_potions"]
# Each grabbed window: where it stands, a point of its title strip, the name
# its grab writes into `gui`.
GRABS = [
    ("obj_inventory", (760, 100), (20, 8), "inventory"),
    ("obj_stats", (20, 300), (20, 8), "stats"),
    ("obj_abilitymenu", (200, 300), (20, 8), "ability"),
    ("obj_claim", (400, 520), (20, 8), "claim"),
    ("obj_combo", (300, 650), (20, 20), "combo"),
]
STACKED = ["obj_inventory", "obj_stats", "obj_abilitymenu", "obj_claim"]  # pushed back by every other grab
ESCAPE, SPACE = 27, 32


class TheWindowsAsAWhole(Case):
    maxDiff = None

    def setUp(self):
        super().setUp()
        game = self.game
        for name, value in (("status", 0), ("storage", 0), ("longeye", 0), ("typing", 0)):
            game.set("obj_client", name, value)
        if game.count("instances:obj_emotes") == 0:
            game.instance("obj_emotes")

    def open_all(self):
        for window in CLOSED_BY_ESCAPE + STAY:
            self.game.set(window, "visible", 1)
        self.game.set("obj_player", "shopping", 1)
        self.game.set("obj_client", "hatfusing", 0)
        self.game.set("obj_client", "weaponfusing", 0)

    def shown(self, windows):
        return {w: self.game.get(w, "visible") for w in windows}

    def test_escape_close_gui_and_the_emote_key_close_their_windows_and_leave_the_rest(self):
        game = self.game

        def escape():
            game.command("keydown %d" % ESCAPE)
            game.step()
            game.command("keyup %d" % ESCAPE)
            game.step(31)  # past the double-press window: no logout

        def emote_key_held():
            game.command("keydown %d" % SPACE)
            game.set("obj_player", "inair", 0)  # on the ground, as the client's step reads it
            game.step()

        for way, closing, action in (
            ("close_gui", CLOSED, lambda: game.call("obj_client", "close_gui")),
            ("Escape", CLOSED_BY_ESCAPE, escape),
            ("the emote key", GIVE_WAY_TO_EMOTES, emote_key_held),
        ):
            with self.subTest(way=way):
                self.open_all()
                action()
                # The emote key's step runs the windows' own steps too.
                windows = [w for w in CLOSED_BY_ESCAPE + STAY if w in closing or w not in OWN_STEP]
                self.assertEqual(self.shown(windows), {w: 0 if w in closing else 1 for w in windows})
                self.assertEqual(game.get("obj_player", "shopping"), 0)
        game.command("keyup %d" % SPACE)
        game.set("obj_player", "inair", 0)
        game.step()
        self.assertEqual(game.get("obj_emotes", "visible"), 0)

    def test_a_grabbed_window_comes_to_the_front_and_pushes_back_every_window_but_the_combo_bar(self):
        game = self.game
        game.set("global", "guilock", 0)
        for window, at, _, _ in GRABS:
            game.set(window, "visible", 1)
            game.set(window, "x", at[0])
            game.set(window, "y", at[1])
        for window, at, strip, name in GRABS:
            with self.subTest(grabbed=window):
                for other, *_ in GRABS:
                    game.set(other, "depth", -5)
                self.point(at[0] + strip[0], at[1] + strip[1])
                game.command("press 1")
                game.step()
                grab = game.get("global", "gui")
                depths = {w: game.get(w, "depth") for w, *_ in GRABS}
                game.command("release 1")
                game.step()
                self.point(5, 5)
                self.assertEqual(grab, name)
                expected = {w: -10000 if w == window else -9999 if w in STACKED else -5 for w, *_ in GRABS}
                self.assertEqual(depths, expected)
        for window, at, _, _ in GRABS:
            game.set(window, "visible", 0 if window != "obj_combo" else 1)


if __name__ == "__main__":
    unittest.main()
