"""A name with capitals typed into the login screen's name field by keys
pressed on the X server, Shift and all, as a new player types it: the server
registers that name, the client stands in the world under it, and the
window shows it whole over the player, its first letter included."""
import math
import os
import tempfile
import unittest

from fixtures.local_game import LocalGame
from fixtures.world import asset
from support.png_pixels import read_png

# A capital first, two more inside, a digit last.
NAME, PASSWORD = "NewbieOK7", "secret1"
NAME_RISE, LINE = 105, 16  # the name's top above the feet; font_chat's line
WHITE = (255, 255, 255)


@unittest.skipUnless(
    os.environ.get("DISPLAY") and os.environ.get("VESK_WINDOW") == "sdl", "needs an X display and VESK_WINDOW=sdl"
)
class TypedNameInAWindow(unittest.TestCase):
    def test_a_typed_name_with_capitals_is_registered_and_shown_whole(self):
        folder = os.environ.get("VESK_TEST_SHOTS") or tempfile.mkdtemp(prefix="vesk_window_")
        path = os.path.join(folder, "vesk_typed_name.png")
        with LocalGame() as world:
            g = world.client(VESK_WINDOW="sdl", SDL_VIDEODRIVER="x11")
            g.register(NAME, PASSWORD)
            g.log_in(NAME, PASSWORD, typed_name=False)
            g.until(lambda: g.count("instances:obj_player") == 1, 300)
            g.until(lambda: not g.get("obj_player", "inair"), 300)
            g.step(30)
            self.assertEqual(world.query(lambda server: server.store.account(NAME)["name"]), NAME)
            self.assertEqual(g.get("obj_player", "character"), NAME)
            x, y = g.get("obj_player", "x"), g.get("obj_player", "y")
            vx, vy = g.get("obj_client", "view_xview", 0), g.get("obj_client", "view_yview", 0)
            g.screenshot(path)
            # The name's width in its font, asked once the frame is shown.
            g.call("none", "draw_set_font", asset(g, "font_chat"))
            width = g.call("none", "string_width", NAME)
        # The name's white letters run from its left, half its width left of
        # the feet, to its right: none is left out.
        _, _, rows = read_png(path)
        left = math.floor(x) - vx - width // 2
        top = y - NAME_RISE - vy
        band = [rows[int(py)] for py in range(int(top), int(top) + LINE)]
        white = [px for px in range(int(left) - 20, int(left + width) + 20) if any(r[px][:3] == WHITE for r in band)]
        self.assertTrue(white, path)
        self.assertLessEqual(abs(white[0] - (left + 1)), 1, path)
        self.assertLessEqual(abs(white[-1] - (left + width - 2)), 1, path)


if __name__ == "__main__":
    unittest.main()
