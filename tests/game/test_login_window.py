"""What the login screen looks like in a real window: the name and the
masked password stand on the panel behind the two fields, read back from
the screen."""
import os
import tempfile
import unittest

from fixtures import GameCase, GameServer, World
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())

# The room maps 1:1 to the window on the login screen (GUI coordinates).
NAME_TEXT = (441, 322, 500, 339)  # "Tester" after the name field's left edge
PASSWORD_TEXT = (441, 350, 490, 367)  # "******"
PANEL_ONLY = (340, 322, 430, 339)  # the panel left of the fields: no text


def dark_pixels(rows, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if max(rows[y][x][:3]) < 40)


class LoginScreenLooks(GameCase):
    world = World(server=GameServer, window=True, log_in=False, frames=0, scope="case", clean_end=True)

    def test_typed_name_and_password_show_over_the_panel(self):
        shot = os.path.join(SHOTS, "vesk_login_screen.png")
        game = self.game
        game.set("global", "focus", "none")  # no caret
        game.set("global", "character", "Tester")
        game.set("global", "password", "secret")
        game.set("global", "password_hide", "******")
        game.step(3)
        game.screenshot(shot)
        game.step()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        self.assertGreater(dark_pixels(rows, NAME_TEXT), 30, "the name in black letters")
        self.assertGreater(dark_pixels(rows, PASSWORD_TEXT), 10, "the password's asterisks")
        self.assertEqual(dark_pixels(rows, PANEL_ONLY), 0, "the bare panel")


if __name__ == "__main__":
    unittest.main()
