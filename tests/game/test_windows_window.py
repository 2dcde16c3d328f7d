"""What the HUD and the collection book look like in a real window: the
HUD's bars filled to the player's values; the book's one complete section
in its own colours with its star, the others as silhouettes in the book's
flat colour that keep their pictures' alpha. Read back from the screen."""
import os
import tempfile
import unittest

from fixtures import world_in_a_window
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
BOOK = (200, 300)
SILHOUETTE = (80, 130, 179)
BLIG = (242, 72, 72)  # the first section's placeholder colour (game/assets/sprites.json)


def near(pixel, colour, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour))


class HudAndBookWindow(unittest.TestCase):
    def test_the_hud_bars_and_a_book_with_one_complete_section(self):
        hud_shot = os.path.join(SHOTS, "vesk_hud.png")
        shot = os.path.join(SHOTS, "vesk_collection_book.png")
        with world_in_a_window() as (game, server):
            # The connection the player's first end step reports, and the
            # player's values the server's messages set.
            game.set("global", "connected", 1)
            for name, value in (
                ("hp", 75),
                ("realhpmax", 100),
                ("nrg", 30),
                ("realnrgmax", 120),
                ("xp", 50),
                ("xpmax", 100),
                ("level", 12),
                ("statpoints", 0),
            ):
                game.set("obj_player", name, value)
            game.step(2)
            game.screenshot(hud_shot)
            game.step()
            game.set("obj_player", "collection", "11111" + "0" * 79)
            game.call("obj_client", "update_collection")
            game.set("obj_collection", "x", BOOK[0])
            game.set("obj_collection", "y", BOOK[1])
            game.set("obj_collection", "visible", 1)
            game.step(2)
            game.screenshot(shot)
            game.step()
        width, height, rows = read_png(hud_shot)
        self.assertEqual((width, height), (1280, 720))
        # Health three quarters red, energy a quarter green, experience half
        # yellow; past each fill the frame shows through the faint bar.
        red, green, yellow = (255, 0, 0), (0, 255, 0), (255, 255, 0)
        self.assertTrue(near(rows[40][12 + 140], red, 8), rows[40][12 + 140])
        self.assertFalse(near(rows[40][12 + 160], red, 60), rows[40][12 + 160])
        self.assertTrue(near(rows[62][12 + 40], green, 8), rows[62][12 + 40])
        self.assertFalse(near(rows[62][12 + 60], green, 60), rows[62][12 + 60])
        self.assertTrue(near(rows[84][12 + 90], yellow, 8), rows[84][12 + 90])
        self.assertFalse(near(rows[84][12 + 110], yellow, 60), rows[84][12 + 110])
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        # Section 1 (the Blig) is complete: its picture in its own colour.
        # Its icons' rows run from see-through (the top 8) through half to
        # opaque (the last 24).
        blig = (BOOK[0] + 60, BOOK[1] + 120)
        self.assertTrue(near(rows[blig[1] + 10][blig[0] - 10], BLIG), rows[blig[1] + 10][blig[0] - 10])
        # Section 2 (the Flowa) is not: its opaque rows are the flat colour,
        # its half rows half the colour over the book, its clear rows the book.
        flowa = (BOOK[0] + 120, BOOK[1] + 120)
        top = flowa[1] - 20
        book = rows[top + 3][flowa[0]]
        half = rows[top + 11][flowa[0]]
        opaque = rows[top + 30][flowa[0]]
        self.assertTrue(near(opaque, SILHOUETTE), opaque)
        expected_half = tuple((s * 128 + b * 127) / 255 for s, b in zip(SILHOUETTE, book[:3]))
        self.assertTrue(near(half, expected_half, tolerance=4), (half, expected_half, book))
        self.assertFalse(near(book, SILHOUETTE, tolerance=10), book)


if __name__ == "__main__":
    unittest.main()
