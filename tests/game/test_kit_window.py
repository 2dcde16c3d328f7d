"""What the kit's drawing scripts look like in a real window: outlined text,
read back from the screen."""
import os
import tempfile
import unittest

from fixtures import GameClient
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())


class KitDrawing(unittest.TestCase):
    def test_outlined_text(self):
        shot = os.path.join(SHOTS, "vesk_kit_outline.png")
        with GameClient(env={"VESK_WINDOW": "sdl"}) as game:
            font = game.call("none", "asset_get_index", "font_chat_large")
            game.on_draw("obj_welcome_control", "draw_set_font", font)
            game.on_draw("obj_welcome_control", "draw_set_colour", 16777215)
            game.on_draw("obj_welcome_control", "draw_text_outline_bold", 100, 100, "Outlined", 255)
            game.on_draw("obj_welcome_control", "draw_text_outline", 100, 160, "Plain outline")
            game.screenshot(shot)
            game.step()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        text = [rows[y][x] for y in range(95, 125) for x in range(95, 200)]
        self.assertTrue(any(p[0] > 200 and p[1] > 200 and p[2] > 200 for p in text), "white letters")
        self.assertTrue(any(p[0] > 200 and p[1] < 60 and p[2] < 60 for p in text), "a red outline")
        plain = [rows[y][x] for y in range(158, 185) for x in range(95, 220)]
        self.assertTrue(any(p[0] < 30 and p[1] < 30 and p[2] < 30 for p in plain), "a black outline")


if __name__ == "__main__":
    unittest.main()
