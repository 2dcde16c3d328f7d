"""What the inventory window looks like in a real window: the frame with
its tab strip and gold, items in their cells (the made-up ones of the
document too), and a weapon's tool tip with its rank charts, read back
from the screen."""
import os
import sys
import tempfile
import unittest

from fixtures import send_item_document, what_the_world_sets, world_in_a_window
from support.png_pixels import read_png

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from gameassets.art import colour_of  # noqa: E402

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
X0, Y0 = 700, 120
# Slots (from 0) and the made-up weapons and hats of the document shown in
# them, beside the named ones.
MADE_UP = (
    (3, "spr_rapier_swift"),
    (4, "spr_zestyhelm"),
    (5, "spr_fused_vh_bow"),
    (6, "spr_weapon_elder"),
    (7, "spr_hollowcrown"),
)


class InventoryWindow(unittest.TestCase):
    def test_the_window_with_a_weapon_tool_tip(self):
        shot = os.path.join(SHOTS, "vesk_inventory_window.png")
        with world_in_a_window() as (game, server):
            what_the_world_sets(game)
            send_item_document(game, server)
            game.set("obj_inventory", "x", X0)
            game.set("obj_inventory", "y", Y0)
            game.set("obj_inventory", "visible", 1)
            game.set("obj_inventory", "tab", 1)
            game.set("obj_client", "tooltipd", 1)
            game.set("obj_client", "combat", "classic")
            game.set("obj_player", "gold", 1500)
            slots = [str(s) for s in game.get("obj_inventory", "iarray")[1:]]
            for n, key in ((0, "spr_rapier"), (1, "spr_bithat"), (2, "spr_whip"), (9, "spr_shoddysword")):
                game.set(slots[n], "name", game.call("obj_client", "get_item_info", key, "name"))
                game.set(slots[n], "sprite", key)
                game.set(slots[n], "count", 1)
            game.set(slots[2], "locked", 1)
            for n, key in MADE_UP:
                game.set(slots[n], "name", game.call("obj_client", "get_item_info", key, "name"))
                game.set(slots[n], "sprite", key)
                game.set(slots[n], "count", 1)
            # The pointer moves over the rapier.
            game.command("mouse %d %d" % (X0 + 3 + 15, Y0 + 42 + 15))
            game.step(3)
            game.screenshot(shot)
            game.step()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        # The tool tip's light blue fill, left of the pointer.
        px, py = X0 + 18, Y0 + 57
        fill = rows[py + 20][px - 160]
        self.assertTrue(abs(fill[0] - 199) < 8 and abs(fill[1] - 216) < 8 and abs(fill[2] - 255) < 8, fill)
        # The frame's header spans the window's width, to the right of the tip.
        header = [rows[Y0 + 5][x] for x in range(X0 + 200, X0 + 320)]
        self.assertTrue(any(p[:3] != (0, 0, 0) for p in header))
        # Made-up items of the document show their placeholders, each
        # filling its cell: its own colour inside a darker border.
        for n, key in MADE_UP:
            with self.subTest(key=key):
                left, top = X0 + 3 + 40 * (n % 8), Y0 + 42 + 40 * (n // 8)
                colour = colour_of(key, 0)[:3]
                self.assertEqual(rows[top + 6][left + 6][:3], colour)
                self.assertEqual(rows[top + 33][left + 33][:3], colour)
                self.assertEqual(rows[top][left + 20][:3], tuple(c // 2 for c in colour))


if __name__ == "__main__":
    unittest.main()
