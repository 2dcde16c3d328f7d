"""The client in a real window under Xvfb, played with input pressed on the
X server: a new player registers and logs in on the login screen and stands
in the world with its HUD, opens the inventory and claims its parcel. What
the window shows at each step is written as a screenshot (into
$VESK_TEST_SHOTS when it is set) and must hold the picture of the game,
not one colour."""
import os
import tempfile
import unittest

from fixtures.local_game import INVENTORY_BUTTON, LocalGame, png_colours

NAME, PASSWORD = "windowed", "secret1"


@unittest.skipUnless(
    os.environ.get("DISPLAY") and os.environ.get("VESK_WINDOW") == "sdl", "needs an X display and VESK_WINDOW=sdl"
)
class LoginInAWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = os.environ.get("VESK_TEST_SHOTS") or tempfile.mkdtemp(prefix="vesk_window_")
        cls.world = LocalGame()
        cls.game = cls.world.client(VESK_WINDOW="sdl", SDL_VIDEODRIVER="x11")

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def shot(self, name):
        path = os.path.join(self.folder, name + ".png")
        self.game.screenshot(path)
        self.game.step(2)
        self.assertGreater(png_colours(path), 8, path)
        return path

    def test_1_register_and_log_in_by_the_x_servers_keys_and_pointer(self):
        g = self.game
        g.step(10)
        self.shot("1-login")
        g.register(NAME, PASSWORD)
        g.log_in(NAME, PASSWORD, typed_name=False)
        g.step(30)
        self.assertEqual(g.room(), "rm_world")
        self.assertEqual(g.count("instances:obj_hud"), 1)
        self.shot("2-world")

    def test_2_the_inventory_opens_and_the_parcel_is_claimed(self):
        g = self.game
        g.claim_first()
        g.until(lambda: "spr_lootbox_weak_1" in [k for k, _ in self.world.held(NAME)], 300)
        g.click(*INVENTORY_BUTTON)
        g.step(5)
        self.assertEqual(g.get("obj_inventory", "visible"), 1)
        self.shot("3-inventory")


if __name__ == "__main__":
    unittest.main()
