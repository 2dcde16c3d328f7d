"""The inventory and storage windows in the whole client, driven by the
pointer and keys in window pixels: the window's slot sets, its tabs and
header drag; moving, swapping and locking items; selling (one item, and a
stack through the quantity question); using consumables, one table of
cases; storage opened by a key, filled and emptied by right clicks, and
closed through Escape's question; the tool tip's draw calls. Sent bytes are
decoded with Python's struct. One client logs in to a local session and
stands in the world; the item table comes from the server's document."""
import struct
import time
import unittest

# fmt: off
from fixtures import (ARRAYS, ROW, X0, Y0, GameCase, World, cell, clear_sent, send_item_document, sent_so_far,
                      what_the_world_sets)
# fmt: on

SHIFT, ESCAPE, L_KEY = 16, 27, 76
TAB_OF = {"equip": 1, "consume": 2, "cosmetic": 3}
PERIODIC = {222, 92, 55}  # position, sync and ping reports, sent on their own timers


def an_empty_purse(game):
    game.set("obj_player", "gold", 0)


WORLD = World(frames=0, then=(what_the_world_sets, an_empty_purse, send_item_document), scope="module")


class Window(GameCase):
    world = WORLD
    next_row = None

    def setUp(self):
        game = self.game
        game.set("obj_inventory", "x", X0)
        game.set("obj_inventory", "y", Y0)
        game.set("obj_inventory", "visible", 1)
        game.set("obj_inventory", "tab", 1)
        game.set("obj_player", "shopping", 0)
        game.set("obj_client", "storage", 0)
        game.set("obj_client", "combat", "classic")
        for kind in ARRAYS:
            for s in self.slots(kind):
                for name, value in (
                    ("name", "open"),
                    ("sprite", ""),
                    ("count", 0),
                    ("unique", ""),
                    ("sold", 0),
                    ("delay", 0),
                    ("locked", 0),
                    ("sellvar", 1),
                ):
                    game.set(s, name, value)
        game.command("mouse 5 5")
        game.step(2)
        clear_sent(self.game, self.server)
        self.chat_at_start = len(game.chat())

    def tearDown(self):
        self.game.set("obj_inventory", "visible", 0)
        self.game.set("obj_client", "storage", 0)
        self.game.command("keyup %d" % SHIFT)
        self.game.command("keyup %d" % L_KEY)
        self.game.step()

    # --- helpers ----------------------------------------------------------
    def slots(self, kind):
        return [str(s) for s in self.game.get("obj_inventory", ARRAYS[kind])[1:]]

    def slot(self, kind, n):
        return self.slots(kind)[n - 1]

    def fill(self, kind, n, key, count=1, unique="u%d", name=None):
        s = self.slot(kind, n)
        item_name = name or self.game.call("obj_client", "get_item_info", key, "name")
        for var, value in (
            ("name", item_name),
            ("sprite", key),
            ("count", count),
            ("unique", unique % n if "%d" in unique else unique),
        ):
            self.game.set(s, var, value)
        return s

    def content(self, kind, n):
        return [self.game.get(self.slot(kind, n), v) for v in ("name", "sprite", "count", "unique")]

    def point(self, x, y):
        self.game.command("mouse %d %d" % (x, y))
        self.game.step()

    def click(self, x, y, button=1):
        self.point(x, y)
        self.game.command("press %d" % button)
        self.game.step()
        self.game.command("release %d" % button)
        self.game.step()

    def drag(self, start, end):
        self.point(*start)
        self.game.command("press 1")
        self.game.step()
        self.point(*end)
        self.game.command("release 1")
        self.game.step()

    def right_click_slot(self, kind, n):
        self.game.set("obj_inventory", "tab", TAB_OF.get(kind, 1))
        self.game.set(self.slot(kind, n), "delay", 0)
        x, y = cell(n)
        self.click(x + 10, y + 10, button=2)

    def sent(self):
        """What the client sent since the test's start,
        without its periodic reports."""
        self.game.step(2)
        return [m for m in sent_so_far(self.game, self.server) if m and m[0] not in PERIODIC]

    def add_item(self, key, item_type, sells="10", stacks="1", item_class="2", name=None, columns=()):
        """A row of the item table for a key the document lacks (the
        lookups take the last row of a key)."""
        game = self.game
        if Window.next_row is None:
            Window.next_row = len(game.get("global", "items"))
        row = Window.next_row
        Window.next_row += 1
        for column, value in (
            (0, name or key),
            (1, key),
            (2, ""),
            (4, item_type),
            (11, sells),
            (28, stacks),
            (29, "common"),
            (30, item_class),
            *columns,
        ):
            game.set("global", "items", value, row * ROW + column)


class SlotSets(Window):
    def test_five_sets_of_twelve_on_a_grid_of_two_rows(self):
        game = self.game
        self.assertEqual(game.get("global", "islots"), 12)
        self.assertEqual(game.get("obj_inventory", "inventory_columns"), 2)
        for kind, object_name in (
            ("equip", "obj_islot"),
            ("consume", "obj_islot2"),
            ("cosmetic", "obj_islot3"),
            ("storage", "obj_islot5"),
            ("storage_tab", "obj_islot4"),
        ):
            array = game.get("obj_inventory", ARRAYS[kind])
            self.assertEqual(array[0], "")
            self.assertEqual(len(array), 13, kind)
            self.assertEqual(game.count("instances:" + object_name), 12, kind)
            for k in (1, 8, 9, 12):
                s = str(array[k])
                self.assertEqual([game.get(s, v) for v in ("slot", "row", "column")], [k, (k - 1) // 8, (k - 1) % 8])
        self.assertEqual(game.count("instances:obj_storage"), 1)

    def test_slots_follow_the_window_and_show_with_their_tab(self):
        game = self.game
        for tab, kind in ((1, "equip"), (2, "consume"), (3, "cosmetic"), (4, "storage_tab")):
            game.set("obj_inventory", "tab", tab)
            game.step()
            for other in ("equip", "consume", "cosmetic", "storage_tab"):
                self.assertEqual(bool(game.get(self.slot(other, 10), "visible")), other == kind, (tab, other))
            self.assertEqual([game.get(self.slot(kind, 10), v) for v in ("x", "y")], list(cell(10)))

    def test_an_item_is_the_last_of_its_kind_in_one_equipment_slot_at_most(self):
        game = self.game
        is_last = lambda: game.call("obj_client", "is_last", "spr_rapier")  # noqa: E731
        self.assertEqual(is_last(), 1)  # in no slot
        self.fill("equip", 4, "spr_rapier")
        self.fill("consume", 1, "spr_rapier")  # another tab's slot does not count
        self.assertEqual(is_last(), 1)
        self.fill("equip", 12, "spr_rapier")
        self.assertEqual(is_last(), 0)
        # The tab's list starts at its element 1: a slot standing also at
        # element 0 counts once.
        self.fill("equip", 12, "spr_bithat")
        first = game.get("obj_inventory", "iarray")[0]
        self.addCleanup(game.set, "obj_inventory", "iarray", first, 0)
        game.set("obj_inventory", "iarray", game.get("obj_inventory", "iarray")[4], 0)
        self.assertEqual(is_last(), 1)


class TabsAndHeader(Window):
    def test_tab_boxes_and_their_edges(self):
        game = self.game
        cases = [(X0 + 85, 2), (X0 + 82, 2), (X0 + 4, 1), (X0 + 166, 3), (X0 + 246, 3), (X0 + 247, 4), (X0 + 325, 4)]
        for x, expected in cases:
            self.click(x, Y0 + 30)
            self.assertEqual(game.get("obj_inventory", "tab"), expected, x)
        # With storage open the cosmetic and storage tabs stay shut.
        game.set("obj_client", "storage", 1)
        self.click(X0 + 10, Y0 + 22)
        self.click(X0 + 170, Y0 + 40)
        self.assertEqual(game.get("obj_inventory", "tab"), 1)
        game.set("obj_client", "storage", 0)

    def test_the_header_drags_the_window_inside_the_view(self):
        game = self.game
        # No "/guilock" has been typed: the lock was never set.
        self.point(X0 + 50, Y0 + 5)
        game.command("press 1")
        game.step()
        self.assertEqual(game.get("obj_inventory", "dragging"), 1)
        self.assertEqual(game.get("global", "gui"), "inventory")
        self.assertEqual(game.get("obj_inventory", "depth"), -10000)
        # The window holds the input: its slots away from the pointer lie
        # with it at -10000; with another window holding it, at -9998.
        game.step()
        self.assertEqual({game.get(s, "depth") for s in self.slots("equip")}, {-10000})
        self.point(500, 300)
        self.assertEqual([game.get("obj_inventory", v) for v in ("x", "y")], [500 - 163, 300 - 10])
        self.point(-50, 5)  # clamped: 3 from the left, 20 from the top
        self.assertEqual([game.get("obj_inventory", v) for v in ("x", "y")], [3, 20])
        game.command("release 1")
        game.step()
        self.assertEqual(game.get("obj_inventory", "dragging"), 0)
        self.point(700, 400)
        self.assertEqual(game.get("obj_inventory", "x"), 3)
        game.set("global", "gui", "stats")
        game.step()
        self.assertEqual({game.get(s, "depth") for s in self.slots("equip")}, {-9998})


class DragAndDrop(Window):
    def test_move_swap_lock_and_the_gap_between_cells(self):
        game = self.game
        self.fill("equip", 3, "spr_rapier", unique="r3")
        x3, y3 = cell(3)
        x7, y7 = cell(7)
        self.drag((x3 + 5, y3 + 5), (x7 + 5, y7 + 5))
        self.assertEqual(self.content("equip", 7), ["Rapier", "spr_rapier", 1, "r3"])
        self.assertEqual(self.content("equip", 3), ["open", "", 0, ""])
        self.assertEqual(game.get("global", "moving"), 0)
        # Onto a filled slot: the two swap, with their unique ids.
        self.fill("equip", 2, "spr_whip", unique="w2")
        x2, y2 = cell(2)
        self.drag((x7 + 5, y7 + 5), (x2, y2))
        self.assertEqual(self.content("equip", 2), ["Rapier", "spr_rapier", 1, "r3"])
        self.assertEqual(self.content("equip", 7), ["Whip", "spr_whip", 1, "w2"])
        # L and a click locks; nothing lands on a locked slot and the drag
        # ends with the item home.
        game.command("keydown %d" % L_KEY)
        self.click(x2 + 5, y2 + 5)
        game.command("keyup %d" % L_KEY)
        self.assertEqual(game.get(self.slot("equip", 2), "locked"), 1)
        self.drag((x7 + 5, y7 + 5), (x2 + 5, y2 + 5))
        self.assertEqual(self.content("equip", 7), ["Whip", "spr_whip", 1, "w2"])
        self.assertEqual(self.content("equip", 2), ["Rapier", "spr_rapier", 1, "r3"])
        self.assertEqual(game.get("global", "moving"), 0)
        # A locked item is not picked up.
        self.point(x2 + 5, y2 + 5)
        game.command("press 1")
        game.step()
        self.assertEqual(game.get("global", "moving"), 0)
        game.command("release 1")
        game.step()
        game.command("keydown %d" % L_KEY)
        self.click(x2 + 5, y2 + 5)
        game.command("keyup %d" % L_KEY)
        self.assertEqual(game.get(self.slot("equip", 2), "locked"), 0)
        # The pointer at x + 39 is over no slot: the release there drops
        # nothing and the drag goes on; a right click on an empty slot
        # ends it.
        self.drag((x7 + 5, y7 + 5), (x3 + 39, y3 + 5))
        self.assertEqual(self.content("equip", 3), ["open", "", 0, ""])
        self.assertEqual(self.content("equip", 7), ["Whip", "spr_whip", 1, "w2"])
        self.assertEqual(game.get("global", "moving"), 1)
        self.right_click_slot("equip", 3)
        self.assertEqual(game.get("global", "moving"), 0)
        self.assertEqual(game.get(self.slot("equip", 3), "delay"), 19)
        self.assertEqual(self.content("equip", 3), ["open", "", 0, ""])
        # A drop in the consumables tab moves there too.
        game.set("obj_inventory", "tab", 2)
        self.fill("consume", 1, "spr_stoken_1", count=4, unique="s1")
        x1, y1 = cell(1)
        x5, y5 = cell(5)
        self.drag((x1 + 5, y1 + 5), (x5 + 5, y5 + 5))
        self.assertEqual(self.content("consume", 5)[1:], ["spr_stoken_1", 4, "s1"])
        self.assertEqual(self.content("consume", 1), ["open", "", 0, ""])


class Selling(Window):
    def shift_right_click(self, kind, n):
        self.game.command("keydown %d" % SHIFT)
        self.right_click_slot(kind, n)
        self.game.command("keyup %d" % SHIFT)

    def test_a_single_item_once_until_the_sale_clears(self):
        game = self.game
        game.set("obj_player", "shopping", 1)
        self.fill("consume", 4, "spr_bdr_1")
        self.shift_right_click("consume", 4)
        sale = bytes.fromhex("41 73 70 72 5F 62 64 72 5F 31 00 04 00")
        self.assertEqual(len(sale), 13)
        self.assertEqual(struct.unpack("<B10sB1s", sale), (65, b"spr_bdr_1\0", 4, b"\0"))
        self.assertEqual(self.sent(), [sale])
        clear_sent(self.game, self.server)
        self.shift_right_click("consume", 4)
        self.assertEqual(self.sent(), [])
        game.set(self.slot("consume", 4), "sold", 0)
        self.shift_right_click("consume", 4)
        self.assertEqual(self.sent(), [sale])
        # Away from a shop nothing is sold: the click uses the item.
        clear_sent(self.game, self.server)
        game.set(self.slot("consume", 4), "sold", 0)
        game.set("obj_player", "shopping", 0)
        self.shift_right_click("consume", 4)
        self.assertEqual(self.sent(), [b"\x6fspr_bdr_1\0"])

    def test_a_stack_asks_how_many_and_never_stalls(self):
        game = self.game
        game.set("obj_player", "shopping", 1)
        equip = self.fill("equip", 5, "spr_rapier", count=3)
        cases = [("3", True), ("2", False), (None, False), ("3x", False), ("three", False)]
        for answer, sold in cases:
            with self.subTest(answer=answer):
                clear_sent(self.game, self.server)
                game.set(equip, "sold", 0)
                game.set(equip, "sellvar", 1)
                game.answer_dialog(answer)
                started = time.monotonic()
                self.shift_right_click("equip", 5)
                game.step(3)
                self.assertLess(time.monotonic() - started, 10)
                # The server sells one item a request: the whole stack is three.
                expected = [b"\x41spr_rapier\0\x05\0"] * 3 if sold else []
                self.assertEqual(self.sent(), expected)
                self.assertEqual(game.get(equip, "sold"), 1 if sold else 0)
                self.assertEqual(game.get(equip, "sellvar"), 0 if sold else 1)
        # A stack of two asks too: an answer of one is no sale of the stack.
        pair = self.fill("equip", 6, "spr_rapier", count=2)
        clear_sent(self.game, self.server)
        game.set(pair, "sold", 0)
        game.set(pair, "sellvar", 1)
        game.answer_dialog("1")
        self.shift_right_click("equip", 6)
        game.step(3)
        self.assertEqual(self.sent(), [])
        self.assertEqual(game.get(pair, "sold"), 0)
        # A stack larger than any the server hands out is not sold.
        game.set(pair, "count", 1001)
        game.answer_dialog("1001")
        self.shift_right_click("equip", 6)
        game.step(3)
        self.assertEqual(self.sent(), [])


class RightClickActions(Window):
    def test_weapon_hat_and_rings(self):
        game = self.game
        self.fill("equip", 1, "spr_rapier")
        self.fill("equip", 2, "spr_bithat")
        game.set("obj_player", "equipped_weapon", "spr_punch")
        game.set("obj_player", "equipped_hat", "")
        self.right_click_slot("equip", 1)
        self.right_click_slot("equip", 2)
        self.assertEqual(game.get("obj_player", "equipped_weapon"), "spr_rapier")
        self.assertEqual(game.get("obj_player", "equipped_hat"), "spr_bithat")
        self.right_click_slot("equip", 1)
        self.assertEqual(game.get("obj_player", "equipped_weapon"), "spr_punch")
        equips = [m for m in self.sent() if m[0] == 23]
        self.assertEqual(equips, [b"\x17spr_rapier\0\x01", b"\x17spr_bithat\0\x01", b"\x17spr_rapier\0\x00"])
        self.assertEqual(self.content("equip", 1)[1], "spr_rapier")  # the slot keeps the weapon
        # Inside the wait after a click nothing happens.
        game.set(self.slot("equip", 2), "delay", 5)
        x, y = cell(2)
        self.click(x + 5, y + 5, button=2)
        self.assertEqual(game.get("obj_player", "equipped_hat"), "spr_bithat")
        # Rings fill the two places, then swap with the first.
        self.add_item("spr_ring_a", "Ring", item_class="1", name="Ring A")
        self.add_item("spr_ring_b", "Ring", item_class="1", name="Ring B")
        self.add_item("spr_ring_c", "Ring", item_class="1", name="Ring C")
        game.set("obj_player", "equipped_ring1", "")
        game.set("obj_player", "equipped_ring2", "")
        for n, key in ((3, "spr_ring_a"), (4, "spr_ring_b"), (5, "spr_ring_c")):
            self.fill("equip", n, key)
            self.right_click_slot("equip", n)
        self.assertEqual([game.get("obj_player", "equipped_ring%d" % k) for k in (1, 2)], ["spr_ring_c", "spr_ring_b"])
        self.assertEqual(self.content("equip", 3), ["open", "", 0, ""])
        self.assertEqual(self.content("equip", 5), ["Ring A", "spr_ring_a", 1, ""])
        game.set("obj_player", "equipped_hat", "")

    def test_an_equipment_slot_uses_a_firework(self):
        game = self.game
        # A consumable one is taken off; a cosmetic one stays.
        for item_type, left in (("Consumable", 1), ("Cosmetic", 2)):
            with self.subTest(type=item_type):
                self.add_item("spr_firework_2_random", item_type, item_class="1", name="Rocket")
                self.fill("equip", 6, "spr_firework_2_random", count=2)
                clear_sent(self.game, self.server)
                self.right_click_slot("equip", 6)
                self.assertEqual(self.sent(), [b"\x34Rocket\0"])
                self.assertEqual(self.content("equip", 6)[1:3], ["spr_firework_2_random", left])


class CosmeticsAndFusion(Window):
    def test_cosmetics_go_on_and_off_and_a_worn_one_is_not_sold(self):
        game = self.game
        self.add_item("spr_mount_case", "Mount", item_class="3")
        self.add_item("spr_guiskin_case_blue", "GUI Skin", item_class="3")
        game.set("obj_player", "mount", "no_skin")
        game.set("obj_player", "equipped_guiskin", "no_skin")
        game.set("obj_player", "mounted", 0)
        game.set("obj_player", "attacking", 0)
        self.fill("cosmetic", 1, "spr_mount_case")
        self.fill("cosmetic", 2, "spr_guiskin_case_blue")
        self.right_click_slot("cosmetic", 1)
        self.right_click_slot("cosmetic", 2)
        self.assertEqual(game.get("obj_player", "mount"), "spr_mount_case")
        # 150, which the player's step then counts down.
        self.assertTrue(140 < game.get("obj_player", "mount_timer") <= 150)
        self.assertEqual(game.get("obj_player", "equipped_guiskin"), "spr_guiskin_case_blue")
        # A GUI skin tells no one; the frames now look for skinned sprites,
        # which the game has none of: no frame, and no error.
        self.assertEqual(self.sent(), [b"\x17spr_mount_case\0\x01"])
        game.step()
        self.assertEqual(game.get(self.slot("equip", 1), "skin_suffix"), "_case")
        self.assertEqual(game.get(self.slot("equip", 1), "sprite_index"), -1)
        # Worn, it is not sold; taken off, it is.
        clear_sent(self.game, self.server)
        game.set("obj_player", "shopping", 1)
        game.command("keydown %d" % SHIFT)
        self.right_click_slot("cosmetic", 1)
        self.assertEqual(self.sent(), [])
        game.set("obj_player", "shopping", 0)
        game.command("keyup %d" % SHIFT)
        self.right_click_slot("cosmetic", 1)
        self.right_click_slot("cosmetic", 2)
        self.assertEqual(game.get("obj_player", "mount"), "no_skin")
        self.assertEqual(game.get("obj_player", "equipped_guiskin"), "no_skin")
        clear_sent(self.game, self.server)
        game.set("obj_player", "shopping", 1)
        game.command("keydown %d" % SHIFT)
        self.right_click_slot("cosmetic", 1)
        game.command("keyup %d" % SHIFT)
        self.assertEqual(self.sent(), [b"\x41spr_mount_case\0\x01\0"])
        game.set("obj_player", "shopping", 0)

    def test_the_cosmetic_tip_lists_what_a_skin_dresses_and_a_shop_fades_what_cannot_be_sold(self):
        game = self.game
        game.set("obj_inventory", "tab", 3)
        for worn in ("mount", "equipped_weaponskin", "equipped_hatskin"):
            game.set("obj_player", worn, "no_skin")
        self.add_item("spr_mount_case", "Mount", item_class="3", sells="0", columns=((2, "A mount in a case."),))
        measure = ToolTip.measure
        # (key, the names under "Includes", or None for no heading)
        cases = [
            ("spr_weaponskin_onyx", game.call("obj_client", "get_weaponskin_includes", "spr_weaponskin_onyx")),
            ("spr_hatskin_onfire_icon", []),  # dresses no hat: the heading alone
            ("spr_mount_case", None),
        ]
        self.assertTrue(cases[0][1])
        for key, names in cases:
            with self.subTest(key=key):
                # Filled while the tab is away, so the description is fetched anew.
                game.set("obj_inventory", "tab", 1)
                game.step()
                slot = self.fill("cosmetic", 4, key)
                game.set("obj_inventory", "tab", 3)
                x, y = cell(4)
                self.point(x + 10, y + 12)
                game.trace("draw_text", "draw_set_colour", "draw_rectangle")
                game.traced()
                game.step()
                calls = game.traced()
                dx, dy = x + 10 - 86, y + 12 - 10
                h = measure(self, "string_height_ext", game.get(slot, "idesc"), 14, 140)
                line = measure(self, "string_height", "Includes")
                border = [c for c in calls if c[0] == "draw_rectangle" and c[5] == 1][-1]
                entries = len(names or [])
                self.assertEqual(border[1:5], [dx - 86, dy + 10, dx + 86, dy + 70 + h + entries * (line + 3)])
                heading = ["draw_text", dx - 75, dy + 51 + h, "Includes"]
                self.assertEqual(heading in calls, names is not None)
                for t, name in enumerate(names or []):
                    top = dy + 66 + h + t * (3 + measure(self, "string_height", name))
                    self.assertEqual(ToolTip.outlined(calls, dx - 75, top, name), (0, 0xFFFFFF))
                self.assertEqual(game.get(slot, "depth"), -10001)
                self.assertEqual(game.get(slot, "idesc"), "A mount in a case." if names is None else "Game Item")
        # Just right of the box the slot is not pointed at.
        self.point(x + 39, y + 10)
        self.assertEqual(game.get(slot, "depth"), -9998)
        # In a shop a sellable cosmetic sits a pixel up and left; a worn one
        # or one that does not sell is faded.
        game.set("obj_player", "shopping", 1)
        self.fill("cosmetic", 5, "spr_weaponskin_onyx")
        self.fill("cosmetic", 6, "spr_weaponskin_bone")
        self.fill("cosmetic", 7, "spr_mount_case")
        game.set("obj_player", "equipped_weaponskin", "spr_weaponskin_bone")
        game.trace("draw_sprite", "draw_sprite_ext")
        game.traced()
        game.step()
        calls = game.traced()
        index = lambda name: int(game.call("none", "asset_get_index", name))  # noqa: E731
        for n, key, sellable in (
            (5, "spr_weaponskin_onyx", True),
            (6, "spr_weaponskin_bone", False),
            (7, "spr_mount_case", False),
        ):
            x, y = cell(n)
            drawn = [c for c in calls if c[1] == index(key)] if index(key) >= 0 else None
            if drawn is None:
                continue  # the game has no picture of it
            if sellable:
                self.assertEqual(drawn, [["draw_sprite", index(key), -1, x + 19, y + 19]])
            else:
                self.assertEqual(drawn, [["draw_sprite_ext", index(key), -1, x + 20, y + 20, 1, 1, 0, 0xFFFFFF, 0.4]])
        game.set("obj_player", "shopping", 0)
        game.set("obj_player", "equipped_weaponskin", "no_skin")

    def test_hats_and_weapons_offered_for_fusion(self):
        game = self.game
        made = [game.instance(o) for o in ("obj_hatfuse", "obj_weaponfuse") if game.count("instances:" + o) == 0]
        hats, weapons = "obj_hatfuse", "obj_weaponfuse"
        # The fusion windows' creation values.
        for var, value in (("hat_one", ""), ("hat_two", "")):
            game.set(str(hats), var, value)
        for n in (1, 2, 3):
            game.set(str(weapons), "weapon_%d" % n, 0)
            game.set(str(weapons), "slot_%d" % n, -1)
        self.add_item("spr_hat_a", "Hat", item_class="1", columns=((36, "1"), (7, "3")))
        self.add_item("spr_hat_b", "Hat", item_class="1", columns=((36, "1"),))
        self.add_item("spr_hat_c", "Hat", item_class="1", columns=((36, "0"),))
        for n, key in ((1, "spr_hat_a"), (2, "spr_hat_b"), (3, "spr_hat_c")):
            self.fill("equip", n, key)
        game.set("obj_player", "equipped_hat", "spr_hat_b")
        game.set("obj_client", "hatfusing", 1)
        for n in (3, 2, 1, 1):  # unfusable, worn, chosen, chosen again
            self.right_click_slot("equip", n)
        self.assertEqual(
            [game.get(str(hats), v) for v in ("hat_one", "hat_two", "hat_one_str")], ["spr_hat_a", "", "3"]
        )
        # The marks: with a place free a fusable hat, neither chosen nor
        # worn, is outlined in orange; what cannot be chosen is shaded.
        self.add_item("spr_hat_d", "Hat", item_class="1", columns=((36, "1"),))
        self.fill("equip", 4, "spr_hat_d")
        self.fill("equip", 5, "spr_rapier")
        orange, light = (game.call("none", "make_colour_rgb", *rgb) for rgb in ((255, 179, 0), (255, 226, 156)))

        def marks():
            game.trace("draw_rectangle_colour")
            game.traced()
            game.step()
            outlines = [c[1:] for c in game.traced() if c[0] == "draw_rectangle_colour"]
            return outlines, [game.get(self.slot("equip", n), "doshade") for n in (1, 2, 3, 4, 5)]

        x4, y4 = cell(4)
        # chosen, worn, unfusable, free, not a hat
        self.assertEqual(
            marks(), ([[x4 + 1, y4 + 1, x4 + 38, y4 + 38, orange, orange, light, light, 1]], [1, 0, 1, 0, 1])
        )
        game.set(str(hats), "hat_two", "spr_hat_d")  # both places taken: every item shaded, none outlined
        self.assertEqual(marks(), ([], [1, 1, 1, 1, 1]))
        game.set(str(hats), "hat_two", "")
        game.set(str(hats), "hat_one", "")
        game.set("obj_client", "hatfusing", 0)
        game.set("obj_player", "equipped_hat", "")
        game.set("obj_client", "weaponfusing", 1)
        for n, key in ((4, "spr_rapier"), (5, "spr_rapier"), (6, "spr_whip"), (7, "spr_rapier_mighty")):
            self.fill("equip", n, key)
        for n in (4, 4, 6, 5, 7):
            self.right_click_slot("equip", n)
        self.assertEqual(
            [game.get(str(weapons), "weapon_%d" % k) for k in (1, 2, 3)],
            ["spr_rapier", "spr_rapier", "spr_rapier_mighty"],
        )
        self.assertEqual(
            [game.get(str(weapons), "slot_%d" % k) for k in (1, 2, 3)],
            [float(self.slot("equip", n)) for n in (4, 5, 7)],
        )
        game.set("obj_client", "weaponfusing", 0)
        for instance in made:
            game.call(str(instance), "instance_destroy")
        game.step()


# (key, type, player and client settings, what is sent, the slot after, chat)
# The slot holds 2 of the item (unique "u1") unless the settings give its
# "count"; "one off" leaves one less; "emptied" is a skin learned into the
# cosmetics tab.
# fmt: off
CONSUMABLE_CASES = [
    ("spr_stokenm_blig", "Consumable", {}, [b"\x24spr_stokenm_blig\0"], "one off", []),
    ("spr_stoken_1", "Consumable", {}, [b"\x32spr_stoken_1\0"], "one off", []),
    # A stack of one is used up; one of three leaves two.
    ("spr_stoken_1", "Consumable", {"count": 1}, [b"\x32spr_stoken_1\0"], "emptied", []),
    ("spr_stoken_1", "Consumable", {"count": 3}, [b"\x32spr_stoken_1\0"], "one off", []),
    ("spr_statreset_1", "Consumable", {}, [b"\x28u1\0"], "one off", []),
    ("spr_invtoken", "Consumable", {}, [b"\x29u1\0"], "stays", []),
    ("spr_ltoken_50", "Consumable", {"level": 49}, [b"\x30\x32"], "one off", []),
    ("spr_ltoken_50", "Consumable", {"level": 50}, [], "stays", []),
    ("spr_ltoken_50", "Cosmetic", {"level": 10}, [b"\x30\x32"], "one off", []),
    ("spr_warp_forest", "Consumable", {}, [b"\x31forest\0"], "one off", []),
    ("spr_warp_forest_cc", "Cosmetic", {}, [b"\x31forest\0"], "stays", []),
    ("spr_warp_gm", "GM Consumable", {}, [b"\x31gm\0"], "stays", []),
    ("spr_bdr_1", "Consumable", {"trihard_level": 0}, [b"\x6fspr_bdr_1\0"], "one off", []),
    ("spr_bdr_1", "Consumable", {"trihard_level": 1}, [], "stays", ["Cannot use while Trihard is active."]),
    ("spr_platform_personal", "Consumable", {}, [], "stays", []),
    ("spr_voucher_cc_10k", "Consumable", {}, [b"\x7cspr_voucher_cc_10k\0"], "one off", []),
    ("spr_voucher_hf_1", "Consumable", {"hatfusing": 0}, [], "stays", []),
    ("spr_voucher_wf_1", "Consumable", {"weaponfusing": 0}, [], "stays", []),
    ("spr_storagekey_1", "Consumable", {}, [], "one off", []),
    ("spr_atoken_1", "Consumable", {}, [b"\xedspr_atoken_1\0"], "one off", []),
    ("spr_remix_1", "Consumable", {"level": 100, "statpoints": 0}, [b"\x92spr_remix_1\0"], "one off", []),
    ("spr_remix_1", "Consumable", {"level": 99, "statpoints": 0}, [], "stays",
     ["Must be level 100 with zero unused stat points to use a remix token."]),
    ("spr_longeye", "Consumable", {}, [b"\xd3u1\0"], "one off", []),
    ("spr_morph_1", "Consumable", {"size": 0}, [b"\x5fspr_morph_1\0"], "stays", []),
    ("spr_morph_1", "Consumable", {"size": 1}, [], "stays", []),
    ("spr_replay_1", "Consumable", {"level": 99}, [], "stays", []),
    ("spr_trihard_1", "Consumable", {}, [b"\x73"], "stays", []),
    ("spr_possession_arcticfox_rare", "Consumable", {}, [b"\x5espr_possession_arcticfox\0\x01"], "one off", []),
    ("spr_merchant_1", "Consumable", {}, [], "stays", []),
    ("spr_pwheel_1", "Consumable", {"trihard_level": 0}, [b"\x8bspr_pwheel_1\0"], "stays",
     ["Prize Wheel", "Round and round it goes..."]),
    ("spr_pwheel_1", "Consumable", {"trihard_level": 1}, [], "stays", ["Cannot use while Trihard is active."]),
    ("spr_firework_1_random", "Consumable", {}, [b"\x34spr_firework_1_random\0"], "one off", []),
    ("spr_booshy_1", "Consumable", {}, [], "stays", []),
    ("spr_pieceofpie_1", "Consumable", {}, [], "stays", []),
    ("spr_balloon_red", "Consumable", {}, [], "stays", []),
    ("spr_weaponskin_onyx", "Consumable", {}, [], "emptied", ["Learned: spr_weaponskin_onyx"]),
    # Every other kind of learning item, each through its own learn script.
    *[(key, "Consumable", {}, [], "emptied", ["Learned: " + key])
      for key in ("spr_sit_velvet", "spr_mount_bligrider", "spr_guiskin_zesty", "spr_hitskin_keen",
                  "spr_inairskin_keen", "spr_trailskin_keen", "spr_balloonskin_mossy", "spr_platformskin_dusty",
                  "spr_weaponeffect_keen", "spr_finisher_crimson")],
    ("spr_bumbrella", "Consumable", {"x": 49999}, [], "stays",
     ["Cannot use a Beach Umbrella near platforms, while in the air, or outside of the desert/beach."]),
    ("spr_bumbrella", "Consumable", {"x": 50000, "inair": 0}, [b"\xaaspr_bumbrella\0"], "stays", []),
    ("spr_hatskin_onfire", "Consumable", {"learned": True}, [], "stays", []),
    ("spr_hatskin_onfire", "Consumable", {}, [], "emptied", ["Learned: spr_hatskin_onfire"]),
    # (With no emote window open, nothing shows the learned emote here.)
    # The login here brings no emote table, so the learned emote's name is "--".
    ("spr_emote_wave1_icon", "Consumable", {}, [b"\x98spr_emote_wave1_icon\0"], "emptied", ["Learned Emote: --"]),
    ("spr_emote_wave1_icon", "Consumable", {"emote_known": True}, [], "stays", []),
]
# fmt: on


class ConsumableUse(Window):
    def test_the_use_and_consumption_rows(self):
        game = self.game
        keys = sorted({(key, item_type) for key, item_type, *_ in CONSUMABLE_CASES})
        player_start = {v: game.get("obj_player", v) for v in ("level", "x", "y", "inair")}
        for key, item_type, settings, expected, after, chat in CONSUMABLE_CASES:
            with self.subTest(key=key, type=item_type, settings=settings):
                self.add_item(key, item_type)
                game.set("global", "resisttimer", 0)
                for var in ("hatfusing", "weaponfusing", "storage"):
                    game.set("obj_client", var, 0)
                for var, value in {
                    "level": 40,
                    "trihard_level": 0,
                    "statpoints": 0,
                    "size": 0,
                    "inair": 0,
                    **settings,
                }.items():
                    if var in ("hatfusing", "weaponfusing"):
                        game.set("obj_client", var, value)
                    elif var not in ("learned", "emote_known", "count"):
                        game.set("obj_player", var, value)
                if settings.get("learned"):
                    self.fill("cosmetic", 12, key + "_icon")
                emote_slot = None
                if settings.get("emote_known"):  # an emote slot already shows it
                    emote_slot = str(game.instance("obj_eslot"))
                    game.set(emote_slot, "sprite", key[: -len("_icon")])
                held = settings.get("count", 2)
                self.fill("consume", 1, key, count=held, unique="u1")
                clear_sent(self.game, self.server)
                self.chat_at_start = len(game.chat())
                self.right_click_slot("consume", 1)
                self.assertEqual(self.sent(), expected)
                count = {"stays": held, "one off": held - 1, "emptied": 0}[after]
                self.assertEqual(self.content("consume", 1)[1:3], ["" if after == "emptied" else key, count])
                self.assertEqual(self.game.chat_text(self.chat_at_start), "".join(chat))
                for s in self.slots("cosmetic"):
                    if game.get(s, "sprite") == key + "_icon":
                        game.set(s, "name", "open")
                        game.set(s, "sprite", "")
                game.set("obj_player", "x", player_start["x"])
                game.set("obj_player", "y", player_start["y"])
                if emote_slot:
                    game.call(emote_slot, "instance_destroy")
        # What the rows handed to the client.
        self.assertEqual(
            [game.get("global", v) for v in ("placing_platform", "platform_type")], [1, "spr_platform_personal"]
        )
        # A fusion voucher opens its fusion window and stays.
        for key, flag in (("spr_voucher_hf_1", "hatfusing"), ("spr_voucher_wf_1", "weaponfusing")):
            game.set("obj_client", flag, 0)
            self.fill("consume", 1, key, count=2, unique="u1")
            self.right_click_slot("consume", 1)
            self.assertEqual(game.get("obj_client", flag), 1)
            self.assertEqual(self.content("consume", 1)[2], 2)
            game.set("obj_client", flag, 0)
        # A replay token at level 100 asks first, and stays.
        game.set("obj_player", "level", 100)
        self.fill("consume", 1, "spr_replay_1", count=2, unique="u1")
        self.right_click_slot("consume", 1)
        self.assertEqual(
            [game.get("obj_prompt", v) for v in ("calling", "text")],
            ["replay1", "This will reset your character to level 1."],
        )
        self.assertEqual(self.content("consume", 1)[1:3], ["spr_replay_1", 2])
        game.set("obj_prompt", "answer", 0)  # no
        game.call("obj_prompt", "event_user", 0)
        game.set("global", "placing_platform", 0)
        game.set("obj_client", "weaponfusing", 0)
        game.set("obj_client", "storage", 0)
        game.set("obj_player", "level", player_start["level"])

    def test_the_last_one_empties_the_slot_and_lootboxes(self):
        game = self.game
        self.add_item("spr_stoken_1", "Consumable")
        self.fill("consume", 2, "spr_stoken_1", count=1)
        self.right_click_slot("consume", 2)
        self.assertEqual(self.content("consume", 2), ["open", "", 0, ""])
        # An empty slot is used no more.
        clear_sent(self.game, self.server)
        self.right_click_slot("consume", 2)
        self.assertEqual(self.sent(), [])
        self.fill("consume", 3, "spr_lootbox_coin_1", count=2)
        clear_sent(self.game, self.server)
        self.right_click_slot("consume", 3)
        self.assertEqual(self.sent(), [b"\x25spr_lootbox_coin_1\0"])
        self.assertEqual(self.content("consume", 3)[2], 1)

    def stand_in_the_desert(self):
        """Puts the player on the ground of the desert, where it stays
        between the checks (its own step tells whether it is in the air);
        the test puts it back where it was."""
        game = self.game
        start = [game.get("obj_player", v) for v in ("x", "y")]

        def back():
            game.set("obj_player", "x", start[0])
            game.set("obj_player", "y", start[1])
            game.set("global", "resisttimer", 0)

        self.addCleanup(back)
        for name, value in (("x", 50100), ("hspd", 0), ("vspd", 0)):
            game.set("obj_player", name, value)
        for _ in range(600):
            game.step()
            if not game.get("obj_player", "inair"):
                break
        game.step(5)
        self.assertFalse(game.get("obj_player", "inair"))
        game.set("global", "resisttimer", 0)

    def use(self, key, n=7):
        """Right-clicks a consumable slot holding one `key`: what was sent
        and the chat's new text."""
        self.fill("consume", n, key, count=1)
        clear_sent(self.game, self.server)
        self.chat_at_start = len(self.game.chat())
        self.right_click_slot("consume", n)
        return self.sent(), self.game.chat_text(self.chat_at_start)

    def test_a_platform_exactly_200_away_lets_the_umbrella_stand(self):
        game = self.game
        self.add_item("spr_bumbrella", "Consumable")
        self.stand_in_the_desert()
        right = game.get("obj_player", "bbox_right")
        top = game.get("obj_player", "bbox_top")
        platform = game.instance("obj_platform", right + 200, top)
        game.step()  # the platform takes its mask in its first frame
        mask_left = game.get(str(platform), "bbox_left") - game.get(str(platform), "x")
        for gap, expected in ((200, [b"\xaaspr_bumbrella\0"]), (199, [])):
            with self.subTest(gap=gap):
                game.set("global", "resisttimer", 0)
                game.set(str(platform), "x", right + gap - mask_left)
                self.assertEqual(game.call(str(platform), "distance_to_object", game.get("obj_player", "id")), gap)
                self.assertEqual(self.use("spr_bumbrella")[0], expected)
        game.call(str(platform), "instance_destroy")

    def test_a_warding_totem_stands_alone_and_never_during_the_pirate_captain(self):
        game = self.game
        self.add_item("spr_wardingtotem_1", "Consumable")
        self.stand_in_the_desert()
        refusal = (
            "Cannot use a Warding Totem near platforms, while in the air, while there is already a Warding "
            "Totem in the open world, or during the Pirate Captain."
        )
        used = [b"\xaaspr_wardingtotem_1\0"]
        made = []

        def place(object_name, **variables):
            one = str(game.instance(object_name, 1000, 1000))  # far from the player
            for name, value in variables.items():
                game.set(one, name, value)
            made.append(one)

        # (what stands in the world, the resist timer, what is sent, the chat)
        cases = [
            (None, 0, used, ""),
            (("obj_dotresist", {"type": ""}), 0, used, ""),  # an umbrella does not count
            (("obj_dotresist", {"type": "wardingtotem"}), 0, [], refusal),
            (("obj_bb", {}), 0, [], refusal),
            (None, 30, [], refusal),
        ]
        for placed, timer, expected, chat in cases:
            with self.subTest(placed=placed, timer=timer):
                if placed:
                    place(placed[0], **placed[1])
                game.set("global", "resisttimer", timer)
                self.assertEqual(self.use("spr_wardingtotem_1"), (expected, chat))
                self.assertEqual(self.content("consume", 7)[1:3], ["spr_wardingtotem_1", 1], "it stays")
                for one in made:
                    game.call(one, "instance_destroy")
                made.clear()

    def test_a_merchant_token_asks_for_a_merchant_where_one_may_stand(self):
        game = self.game
        self.add_item("spr_merchant_1", "Consumable")
        self.stand_in_the_desert()
        game.set("global", "usedmerchant", 0)
        self.assertEqual(game.call("obj_client", "can_spawn_merchant"), 1)
        self.assertEqual(self.use("spr_merchant_1"), ([b"\x8fspr_merchant_1\0"], ""))
        self.assertEqual(self.content("consume", 7)[1:3], ["spr_merchant_1", 1], "the server's placement takes it")
        self.assertEqual(game.get("global", "usedmerchant"), 1)
        # One merchant per player: with the player's own standing, nothing is asked.
        merchant = str(game.instance("obj_merchant", 1000, 1000))
        game.set(merchant, "owner", game.get("obj_player", "character"))
        self.assertEqual(self.use("spr_merchant_1"), ([], ""))
        self.assertEqual(self.content("consume", 7)[1:3], ["spr_merchant_1", 1])
        game.call(merchant, "instance_destroy")

    def test_a_skin_stays_while_the_cosmetics_tab_is_full(self):
        self.add_item("spr_weaponskin_case", "Consumable")
        for n in range(1, 13):
            self.fill("cosmetic", n, "spr_mount_full_%d" % n, name="Full")
        sent, chat = self.use("spr_weaponskin_case", n=2)
        self.assertEqual((sent, chat), ([], ""))
        self.assertEqual(self.content("consume", 2)[1:3], ["spr_weaponskin_case", 1])

    def test_the_longeye_moves_the_view(self):
        game = self.game
        self.add_item("spr_longeye", "Consumable")
        self.fill("consume", 6, "spr_longeye", count=1, unique="abc123")
        self.right_click_slot("consume", 6)
        self.assertEqual(self.sent(), [b"\xd3abc123\0"])
        self.assertEqual(game.get("obj_client", "longeye") > 140, True)
        self.assertEqual(
            [game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)], [82450, 9350]
        )
        self.assertEqual(self.content("consume", 6), ["open", "", 0, ""])
        game.set("obj_client", "longeye", 0)
        game.set("obj_client", "view_object", game.get("obj_player", "id"), 0)


class Storage(Window):
    def test_a_key_opens_storage_and_right_clicks_move_items(self):
        game = self.game
        self.add_item("spr_storagekey_1", "Consumable")
        self.fill("consume", 1, "spr_storagekey_1")
        self.right_click_slot("consume", 1)
        self.assertEqual(game.get("obj_client", "storage"), 1)
        game.step()
        panel = "obj_storage"
        self.assertEqual(
            [game.get(panel, v) for v in ("visible", "w", "h", "x", "y")], [1, 330, 2 * 40 + 10, X0 - 330, Y0 + 40]
        )
        # Storing from the equipment tab, with the unique id.
        self.fill("equip", 4, "spr_rapier", unique="keep-me")
        self.right_click_slot("equip", 4)
        self.assertEqual(self.content("equip", 4), ["open", "", 0, ""])
        self.assertEqual(self.content("storage", 1), ["Rapier", "spr_rapier", 1, "keep-me"])
        game.step()
        self.assertEqual(self.content("storage_tab", 1)[:3], ["Rapier", "spr_rapier", 1])
        # A storage slot sits on the panel; a right click takes its item back.
        s1 = self.slot("storage", 1)
        self.assertEqual([game.get(s1, "x"), game.get(s1, "y")], [X0 - 330 + 5, Y0 + 45])
        self.click(X0 - 330 + 10, Y0 + 50, button=2)
        self.assertEqual(self.content("storage", 1), ["open", "", 0, ""])
        self.assertEqual(self.content("equip", 1), ["Rapier", "spr_rapier", 1, "keep-me"])

        # The panel's own drag moves and swaps stored items; a drop after
        # the origin changed under the held item moves nothing.
        def cell_on_panel(n):
            return X0 - 330 + 5 + 40 * ((n - 1) % 8) + 5, Y0 + 45 + 40 * ((n - 1) // 8) + 5

        self.fill("storage", 3, "spr_invtoken", count=5, unique="t3")
        self.fill("storage", 4, "spr_whip", unique="w4")
        self.drag(cell_on_panel(3), cell_on_panel(10))
        self.assertEqual(self.content("storage", 10)[1:], ["spr_invtoken", 5, "t3"])
        self.assertEqual(self.content("storage", 3), ["open", "", 0, ""])
        self.drag(cell_on_panel(10), cell_on_panel(4))
        self.assertEqual(self.content("storage", 4)[1:], ["spr_invtoken", 5, "t3"])
        self.assertEqual(self.content("storage", 10)[1:], ["spr_whip", 1, "w4"])
        self.point(*cell_on_panel(4))
        game.command("press 1")
        game.step()
        game.set(self.slot("storage", 4), "count", 9)  # stacked onto while held
        self.point(*cell_on_panel(3))
        game.command("release 1")
        game.step()
        self.assertEqual(self.content("storage", 4)[1:], ["spr_invtoken", 9, "t3"])
        self.assertEqual(self.content("storage", 3), ["open", "", 0, ""])
        self.assertEqual(game.get("global", "smoving"), 0)
        # Escape asks; a yes closes storage, hides the window and saves
        # (a save goes out once the session counts as connected).
        clear_sent(self.game, self.server)
        game.command("keydown %d" % ESCAPE)
        game.step()
        game.command("keyup %d" % ESCAPE)
        game.step()
        self.assertEqual(game.get("obj_prompt", "calling"), "storageexit1")
        game.set("obj_prompt", "answer", 1)
        game.set("global", "connected", 1)
        game.call("obj_prompt", "event_user", 0)
        game.set("global", "connected", 0)
        game.step()
        self.assertEqual(game.get("obj_client", "storage"), 0)
        self.assertEqual(game.get("obj_inventory", "visible"), 0)
        self.server.wait_for(lambda messages: 44 in [m[0] for m in messages])
        game.step()
        self.assertEqual(game.get(panel, "visible"), 0)


RANK_KEYS = {1: "spr_shoddysword", 2: "spr_whip", 3: "spr_rapier", 4: "spr_classicsword", 5: "spr_bithat"}
RANKS = ("power_rank", "energy_rank", "cd_rank", "aspeed_rank")
ICONS = ("spr_tooltip_power", "spr_tooltip_energy", "spr_tooltip_cd", "spr_tooltip_aspeed")


class ToolTip(Window):
    def measure(self, builtin, *arguments):
        """A text measure in the tool tip's font."""
        self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", "font_smallfont_8s"))
        return self.game.call("none", builtin, *arguments)

    @staticmethod
    def outlined(calls, x, y, text):
        """The (letters, outline) colours of an outlined text drawn with its
        top-left corner at (x, y), read from the draw log: the outline
        passes in the outline colour, then the letters' colour and the
        text; None when the log has no such text."""
        finals = [k for k, c in enumerate(calls) if c[:4] == ["draw_text", x, y, text]]
        if not finals:
            return None
        final = finals[-1]
        first = final - 1  # the letters' colour is set again between the passes and the text
        while first > 0 and calls[first - 1][0] == "draw_text" and calls[first - 1][3] == text:
            first -= 1
        colour_before = lambda k: next(c[1] for c in reversed(calls[:k]) if c[0] == "draw_set_colour")  # noqa
        return colour_before(final), colour_before(first)

    def hover_traced(self, n, *builtins):
        game = self.game
        x, y = cell(n)
        self.point(x + 10, y + 12)
        game.trace(*builtins)
        game.traced()
        game.step()
        return x + 10 - 86, y + 12 - 10, game.traced()

    def test_a_weapon_tip_draws_its_rank_charts_in_grade_colours(self):
        game = self.game
        self.fill("equip", 1, "spr_rapier")
        info = lambda key, field: game.call("obj_client", "get_item_info", key, field)  # noqa: E731
        ranks = [info("spr_rapier", r) for r in RANKS]
        game.set("obj_client", "tooltipd", 1)
        dx, dy, calls = self.hover_traced(1, "draw_sprite", "draw_set_colour", "string_height_ext")
        icons = {int(game.call("none", "asset_get_index", n)): k for k, n in enumerate(ICONS)}
        drawn = [c for c in calls if c[0] == "draw_sprite" and c[1] in icons]
        height = [c for c in calls if c[0] == "string_height_ext"]
        self.assertTrue(height)
        h = self.measure("string_height_ext", game.get(self.slot("equip", 1), "idesc"), 14, 140)
        self.assertEqual(
            [(icons[c[1]], c[3], c[4]) for c in drawn],
            [(k, dx + x, dy + 59 + h) for k, x in enumerate((-65, -22, 21, 64))],
        )
        # Each digit in its rank's light grade colour, in column order.
        colour = lambda rank, part: game.call(
            "obj_client", "item_text_color", RANK_KEYS.get(int(rank), "spr_newspaper"), part  # noqa: E731
        )
        colours = [c[1] for c in calls if c[0] == "draw_set_colour"]
        wanted = [colour(r, "name1") for r in ranks]
        at = 0
        for c in colours:
            if at < 4 and c == wanted[at]:
                at += 1
        self.assertEqual(at, 4, (ranks, wanted, colours))
        self.assertEqual(
            [game.get(self.slot("equip", 1), v) for v in ("pcol", "ecol", "ccol", "acol")],
            [colour(r, "name2") for r in ranks],
        )
        self.assertEqual(game.get(self.slot("equip", 1), "depth"), -10001)

    def test_the_storage_tip_colours_its_ranks_and_nudges_a_four(self):
        game = self.game
        # Ranks 4, 1, 3 and 2 in columns 32 to 35, as the loaders store them.
        self.add_item("spr_case_blade", "Weapon", item_class="1", columns=((32, 4), (33, 1), (34, 3), (35, 2)))
        game.set("obj_client", "storage", 1)
        game.set("obj_client", "tooltipd", 1)
        stored = self.fill("storage", 2, "spr_case_blade")
        game.step()
        self.point(game.get(stored, "x") + 10, game.get(stored, "y") + 10)
        game.step()
        colour = lambda key: game.call("obj_client", "item_text_color", key, "name2")  # noqa: E731
        self.assertEqual(
            [game.get(stored, v) for v in ("pcol", "ecol", "ccol", "acol")],
            [colour(k) for k in ("spr_classicsword", "spr_shoddysword", "spr_rapier", "spr_whip")],
        )
        self.assertEqual([game.get(stored, v) for v in ("pfadx", "efadx", "cfadx", "afadx")], [-1, 0, 0, 0])
        self.assertEqual(game.get(stored, "idesc"), "Game Item")
        game.set("obj_client", "storage", 0)
        game.set("obj_client", "tooltipd", 2)

    def test_rank_rows_traits_and_the_box(self):
        game = self.game
        self.fill("equip", 2, "spr_rapier")
        info = lambda field: game.call("obj_client", "get_item_info", "spr_rapier", field)  # noqa: E731
        game.set("obj_client", "tooltipd", 3)
        dx, dy, calls = self.hover_traced(2, "draw_sprite", "draw_rectangle")
        fill = int(game.call("none", "asset_get_index", "spr_tooltip_fill"))
        nofill = int(game.call("none", "asset_get_index", "spr_tooltip_nofill"))
        self.assertEqual(sum(1 for c in calls if c[0] == "draw_sprite" and c[1] == nofill), 20)
        self.assertEqual(
            sum(1 for c in calls if c[0] == "draw_sprite" and c[1] == fill), sum(int(info(r)) for r in RANKS)
        )
        slot = self.slot("equip", 2)
        self.assertEqual(game.get(slot, "morey"), 75)
        h = self.measure("string_height_ext", game.get(slot, "idesc"), 14, 140)
        traits = game.get(slot, "traits")
        rows = 0 if not isinstance(traits, list) else (len(traits) if isinstance(traits[0], list) else 1)
        line = self.measure("string_height", "Traits")
        border = [c for c in calls if c[0] == "draw_rectangle" and c[5] == 1][-1]
        self.assertEqual(border[1:5], [dx - 86, dy + 10, dx + 86, dy + 70 + 75 + h + rows * (3 + line)])
        # The chart style keeps 48 pixels for its charts.
        game.set("obj_client", "tooltipd", 1)
        dx, dy, calls = self.hover_traced(2, "draw_rectangle")
        self.assertEqual(game.get(slot, "morey"), 48)
        border = [c for c in calls if c[0] == "draw_rectangle" and c[5] == 1][-1]
        self.assertEqual(border[1:5], [dx - 86, dy + 10, dx + 86, dy + 70 + 48 + h + rows * (3 + line)])
        # Another style shows no ranks and keeps no room for them.
        game.set("obj_client", "tooltipd", 0)
        self.hover_traced(2, "draw_sprite")
        self.assertEqual(game.get(slot, "morey"), 0)
        game.set("obj_client", "tooltipd", 2)

    def test_rank_rows_go_past_five_places_up_to_a_hundred(self):
        game = self.game
        # Ranks as texts and as numbers; the last as the server might send it.
        self.add_item("spr_ranked_blade", "Weapon", columns=((32, "7"), (33, 2), (34, "5"), (35, 1000000)))
        self.fill("equip", 2, "spr_ranked_blade")
        fill = int(game.call("none", "asset_get_index", "spr_tooltip_fill"))
        for style in (2, 3):
            with self.subTest(style=style):
                game.set("obj_client", "tooltipd", style)
                dx, dy, calls = self.hover_traced(2, "draw_sprite")
                rows = [c[4] for c in calls if c[0] == "draw_sprite" and c[1] == fill]
                self.assertEqual([rows.count(y) for y in sorted(set(rows))], [7, 2, 5, 100])
        game.set("obj_client", "tooltipd", 2)

    def test_rank_rows_in_place_and_traits_in_their_tiers_colours(self):
        game = self.game
        self.fill("equip", 2, "spr_rapier")
        info = lambda field: game.call("obj_client", "get_item_info", "spr_rapier", field)  # noqa: E731
        game.set("obj_client", "tooltipd", 2)
        dx, dy, calls = self.hover_traced(2, "draw_sprite", "draw_set_colour", "draw_text")
        slot = self.slot("equip", 2)
        h = self.measure("string_height_ext", game.get(slot, "idesc"), 14, 140)
        index = lambda name: int(game.call("none", "asset_get_index", name))  # noqa: E731
        sprites = [(c[1], c[3], c[4]) for c in calls if c[0] == "draw_sprite"]
        fill = index("spr_tooltip_fill")
        expected = []
        for k, (icon, rank) in enumerate(zip(ICONS, RANKS)):
            row = dy + 59 + 18 * k + h
            expected.append((index(icon), dx - 68, row))
            expected += [(fill, dx - 48 + 14 * i, row) for i in range(int(info(rank)))]
        self.assertEqual([c for c in sprites if c[0] in {e[0] for e in expected}], expected)
        # Each trait in its tier's letters and outline, the rows 3 pixels apart.
        traits = game.get(slot, "traits")
        self.assertIsInstance(traits, list)
        rows = traits if isinstance(traits[0], list) else [traits]
        self.assertTrue(rows)
        colour = lambda tier, part: game.call("obj_client", "item_text_color", tier, part)  # noqa: E731
        self.assertIn(["draw_text", dx - 75, dy + 51 + 75 + h, "Traits"], calls)
        top = dy + 66 + 75 + h
        for t, (tier, trait) in enumerate(rows):
            text = "%s %s" % (tier, trait)
            y = top + t * (self.measure("string_height", text) + 3)
            self.assertEqual(self.outlined(calls, dx - 75, y, text), (colour(tier, "trait1"), colour(tier, "trait2")))

    def test_while_shopping_a_tip_ends_with_the_price_in_thousands(self):
        game = self.game
        self.add_item("spr_priced_blade", "Weapon", sells="1234567", item_class="1")
        self.add_item("spr_priced_gem", "Consumable", sells="2500")
        game.set("obj_player", "shopping", 1)
        game.set("obj_client", "tooltipd", 0)
        try:
            slot = self.fill("equip", 2, "spr_priced_blade")
            dx, dy, calls = self.hover_traced(2, "draw_text")
            h = self.measure("string_height_ext", game.get(slot, "idesc"), 14, 140)
            traits = game.get(slot, "traits")
            rows = 0 if not isinstance(traits, list) else (len(traits) if isinstance(traits[0], list) else 1)
            text = "Sells for 1,234,567"
            top = dy + 58 + h + rows * (self.measure("string_height", "Traits") + 3)
            self.assertIn(["draw_text", dx + 83 - self.measure("string_width", text), top, text], calls)
            game.set("obj_inventory", "tab", 2)
            self.fill("consume", 3, "spr_priced_gem")
            _, _, calls = self.hover_traced(3, "draw_text")
            self.assertIn("Sells for 2,500", [c[3] for c in calls if c[0] == "draw_text"])
        finally:
            game.set("obj_player", "shopping", 0)
            game.set("obj_client", "tooltipd", 2)
            game.set("obj_inventory", "tab", 1)

    def test_a_consumable_tip_lists_a_lootboxs_items_with_their_chances(self):
        game = self.game
        self.add_item("spr_lootbox_case_1", "Lootbox", name="Case Box")
        self.add_item("spr_lootbox_coin_1", "Lootbox", name="Coin Box")
        game.call(
            "obj_client",
            "save_lootboxes",
            "spr_lootbox_case_1:0:spr_rapier:30:a:spr_whip:10:b;spr_lootbox_coin_1:0:spr_gold:1:c;",
        )
        game.set("obj_inventory", "tab", 2)
        colour = lambda key, part: game.call("obj_client", "item_text_color", key, part)  # noqa: E731
        cases = [
            ("spr_lootbox_case_1", [("Rapier", "75.000%", "spr_rapier"), ("Whip", "25.000%", "spr_whip")]),
            ("spr_lootbox_coin_1", [("Gold", "100%", "Gold")]),
        ]
        for key, rows in cases:
            with self.subTest(key=key):
                slot = self.fill("consume", 3, key)
                game.set(slot, "init", 0)
                dx, dy, calls = self.hover_traced(3, "draw_text", "draw_set_colour", "draw_rectangle")
                h = self.measure("string_height_ext", game.get(slot, "idesc"), 14, 140)
                line = self.measure("string_height", "Traits")
                self.assertIn(["draw_text", dx - 75, dy + 51 + h, "Possible Items"], calls)
                for t, (name, chance, colour_key) in enumerate(rows):
                    y = dy + 66 + h + t * (3 + self.measure("string_height", name))
                    self.assertEqual(
                        self.outlined(calls, dx - 75, y, name),
                        (colour(colour_key, "name1"), colour(colour_key, "name2")),
                    )
                    right = dx + 83 - self.measure("string_width", chance)
                    self.assertIn(["draw_text", right, y, chance], calls)
                border = [c for c in calls if c[0] == "draw_rectangle" and c[5] == 1][-1]
                self.assertEqual(border[1:5], [dx - 86, dy + 10, dx + 86, dy + 80 + h + len(rows) * (line + 3)])
                count_top = dy + 67 + h + len(rows) * (line + 3) - self.measure("string_height", "W") + 10
                self.assertIn(["draw_text", dx + 83 - self.measure("string_width", "x1"), count_top, "x1"], calls)


if __name__ == "__main__":
    unittest.main()
