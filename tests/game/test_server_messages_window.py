"""A server message whose handler raises a runtime error, in a real window:
no dialog opens and the game keeps stepping and drawing; the error is one
debug line naming the message. Read back from the screen."""
import os
import tempfile
import unittest

from fixtures import message, still_in_the_air, world_in_a_window
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())


class ServerErrorsInAWindow(unittest.TestCase):
    def test_secret_found_past_the_secrets_text_is_one_debug_line_and_no_dialog(self):
        shot = os.path.join(SHOTS, "vesk_server_error.png")
        with world_in_a_window() as (game, server):
            still_in_the_air(game)
            game.set("global", "data_eight", "")
            online = game.get("obj_client", "online")
            game.inject(message(90, "u8 u8", 255, 1))
            game.step(5)
            game.screenshot(shot)
            game.step()
            self.assertGreaterEqual(game.get("obj_client", "online"), online + 5)
            log = game.log()
        self.assertEqual(sum(1 for line in log.splitlines() if "message 90 SECRET_FOUND" in line), 1)
        self.assertFalse(any(line.startswith("____") for line in log.splitlines()), "no error report")
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        colours = {rows[y][x][:3] for y in range(0, height, 4) for x in range(0, width, 4)}
        self.assertGreater(len(colours), 3, "the player is drawn over the sky")


if __name__ == "__main__":
    unittest.main()
