"""What the in-play interface looks like where its pieces lie over one
another, in a real window: the hotbar's slots over their strip, the stats
window's labels over its background, a combo slot's cooldown ring over its
weapon, and the inventory window over the chat. The screenshot stays in
$VESK_TEST_SHOTS to be looked at."""
import os
import sys
import tempfile
import unittest

from fixtures import send_item_document, what_the_world_sets, world_in_a_window
from support.png_pixels import read_png

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from gameassets.art import colour_of  # noqa: E402

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
HOTBAR_X, SLOT_Y, SLOT_W = 250, 6, 40
STATS_X, STATS_Y = 20, 300
INVENTORY_X, INVENTORY_Y = 200, 90
BLACK = (0, 0, 0)


def rgb(pixel):
    return tuple(pixel[:3])


class OverlappingWindows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(SHOTS, exist_ok=True)
        shot = os.path.join(SHOTS, "vesk_hud_overlaps.png")
        with world_in_a_window() as (game, server):
            what_the_world_sets(game)
            send_item_document(game, server)
            game.set("global", "connected", 1)
            game.set("global", "gui_display", 1)
            game.set("global", "fpshelper", 0)
            slots = [str(s) for s in game.get("obj_hotbar", "iarray")[1:]]
            game.set(slots[1], "name", "str")
            game.set(slots[1], "sprite", "spr_ability_str_2")
            game.set("obj_stats", "x", STATS_X)
            game.set("obj_stats", "y", STATS_Y)
            game.set("obj_stats", "visible", 1)
            game.set("obj_combo", "visible", 1)
            cslot = str(game.get("obj_combo", "carray")[1])
            for name, value in (("name", "Rapier"), ("sprite", "spr_rapier"), ("cooldown", 2000)):
                game.set(cslot, name, value)
            game.set("obj_player", "pot_cd", 100000)  # the move's full cooldown: 1000 steps
            # A chat full of long lines, with the inventory over its right part.
            for n in range(12):
                game.call("obj_client", "display_chat", "Tester", 0, "W" * 50)
            game.set("obj_inventory", "x", INVENTORY_X)
            game.set("obj_inventory", "y", INVENTORY_Y)
            game.set("obj_inventory", "visible", 1)
            game.step(3)
            cls.cslot = (game.get(cslot, "x"), game.get(cslot, "y"))
            game.screenshot(shot)
            game.step()
        cls.width, cls.height, cls.rows = read_png(shot)

    def at(self, x, y):
        return rgb(self.rows[int(y)][int(x)])

    def test_the_screen(self):
        self.assertEqual((self.width, self.height), (1280, 720))

    def region(self, left, top, right, bottom):
        return {self.at(x, y) for x in range(left, right) for y in range(top, bottom)}

    def test_the_hotbar_slots_lie_over_their_strip(self):
        # The empty slots' half see-through frames, each alike and unlike
        # the strip around them; the second holds its ability's icon.
        strip = self.at(HOTBAR_X + 4, 26)
        empty = [self.at(258 + SLOT_W * n + 6, SLOT_Y + 6) for n in range(10) if n != 1]
        self.assertEqual(len(set(empty)), 1)
        self.assertNotEqual(empty[0], strip)
        self.assertNotEqual(self.at(258 + SLOT_W + 20, SLOT_Y + 20), empty[0])
        for n in range(10):
            left = 258 + SLOT_W * n
            with self.subTest(slot=n + 1):
                # The key's digit, in black, in the frame's corner.
                self.assertTrue(any(max(p) < 16 for p in self.region(left + 31, SLOT_Y + 25, left + 40, SLOT_Y + 40)))

    def test_the_stats_windows_labels_lie_over_its_background(self):
        for top in (27, 51, 75, 99, 123, 147, 171):
            with self.subTest(top=top):
                label = self.region(STATS_X + 9, STATS_Y + top, STATS_X + 30, STATS_Y + top + 12)
                self.assertIn(BLACK, label)
                self.assertGreater(len(label), 4)  # the letters' edges over the background

    def test_a_combo_slots_cooldown_ring_lies_over_its_weapon(self):
        x, y = self.cslot
        icon = self.at(x + 20, y + 20)  # inside the ring
        self.assertEqual(self.at(x + 20, y + 20 - 13), (255, 0, 0))  # the ring, over the weapon
        self.assertNotEqual(icon, (255, 0, 0))

    def test_the_inventory_lies_over_the_chat(self):
        # The chat's lines run under the window's footer and show right of it.
        footer = self.region(INVENTORY_X + 130, INVENTORY_Y + 124, INVENTORY_X + 320, INVENTORY_Y + 136)
        beside = self.region(INVENTORY_X + 330, INVENTORY_Y + 124, INVENTORY_X + 500, INVENTORY_Y + 136)
        self.assertLessEqual(len(footer), 2)
        self.assertGreater(len(beside), 4)


if __name__ == "__main__":
    unittest.main()
