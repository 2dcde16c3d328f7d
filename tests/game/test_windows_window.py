"""What the collection book looks like in a real window: one complete
section in its own colours with its star, the others as silhouettes in the
book's flat colour that keep their pictures' alpha, read back from the
screen."""
import os
import tempfile
import unittest

from session import world_in_a_window
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
BOOK = (200, 300)
SILHOUETTE = (80, 130, 179)
BLIG = (242, 72, 72)  # the first section's placeholder colour (game/assets/sprites.json)


def near(pixel, colour, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour))


class CollectionBookWindow(unittest.TestCase):
    def test_one_complete_section_among_silhouettes(self):
        shot = os.path.join(SHOTS, "vesk_collection_book.png")
        with world_in_a_window() as (game, server):
            game.set("obj_player", "collection", "11111" + "0" * 79)
            game.call("obj_client", "update_collection")
            game.set("obj_collection", "x", BOOK[0])
            game.set("obj_collection", "y", BOOK[1])
            game.set("obj_collection", "visible", 1)
            game.step(2)
            game.screenshot(shot)
            game.step()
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
