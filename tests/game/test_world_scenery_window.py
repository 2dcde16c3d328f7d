"""What the world's water looks like in a real window: a player standing in
a pool is covered by the water block and the front band from the
surface down, and shows above it. Read back from the screen."""
import os
import tempfile
import unittest

from session import GameServer, connected, serve_locally, start_client
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
WATER = (164, 198, 255)


class WaterOnScreen(unittest.TestCase):
    def test_a_player_standing_in_a_pool(self):
        shot = os.path.join(SHOTS, "vesk_world_pool.png")
        server = GameServer()
        serve_locally(server)
        with start_client(server, "skip_http_version_check", env={"VESK_WINDOW": "sdl"}) as game:
            # The login as the Play button's press makes it (a real window's
            # pointer is the window manager's, not the test's).
            connected(game, server)
            game.set("global", "character", "Tester")
            game.set("global", "password", "secret")
            game.call("obj_option_action", "event_perform", 6, 4)
            game.step_until(lambda: game.room() == "rm_world", limit=300)
            index = lambda name: int(game.call("none", "asset_get_index", name))  # noqa: E731
            # What the session's start and the local player's set-up give:
            # the view that follows the player, the player's picture and the
            # water's front bands.
            game.set("obj_client", "view_visible", 1, 0)
            game.set("obj_client", "view_visible", 0, 1)
            game.set("obj_player", "sprite_index", index("spr_character_mask"))
            game.instance("obj_water_standing_front")
            # Standing in the large pool, its feet 16 pixels under the surface
            # band's top (y 6560).
            px, py = 32800, 6544
            game.set("obj_player", "x", px)
            game.set("obj_player", "y", py)
            # Already in the mountains: no fade of the sky shades the water;
            # and in good health (the server's vitals): the view stays level.
            game.set("obj_player", "area", "mountain")
            game.set("obj_player", "hp", 100)
            game.set("obj_player", "hpmax", 100)
            game.set("obj_player", "realhpmax", 100)
            game.step(3)
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            game.screenshot(shot)
            game.step()
        server.close()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        sx = int(px - vx) + 4   # left of the frame number drawn on the picture

        def at(room_y):
            return rows[int(room_y - vy)][sx][:3]

        player = at(py + 4)
        self.assertNotEqual(player, WATER)
        self.assertEqual(at(py + 10), player)            # above the band: the player shows
        self.assertEqual(at(6560 + 24), WATER)            # the band's opaque rows cover it
        self.assertEqual(at(6576 + 14), WATER)            # and under them the water block
        fading = at(6560 + 15)                             # the band's soft edge: a blend
        self.assertNotIn(fading, (player, WATER))


if __name__ == "__main__":
    unittest.main()
