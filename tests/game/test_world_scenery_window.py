"""What the map rooms look like in a real window: a player standing in a
pool of the world is covered by the water block and the front band from
the surface down, and shows above it; the one-pixel lines over the first
shop, where a player stands, show as planks; the second map room's tiles
draw its ground, its ridge and its trees; the far hills' panels join with
nothing behind them showing between. Read back from the screen."""
import os
import tempfile
import unittest

from fixtures import world_in_a_window
from gameassets.pictures.world import PLANK, PLANK_TOP
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
WATER = (164, 198, 255)
SKY = (179, 224, 254)  # the second map room's colour
# The far hills as the world draws them (obj_parallax): panels 1050 wide,
# edge to edge from their base places, each moved to 0.3 of the view's x
# past its base place; at a view x ending in 5 their edges fall on pixels'
# centres.
PANEL_WIDTH, FOLLOW = 1050, 0.3
BEHIND = 0xFF00FF  # magenta, which no panel shows


class OnScreen(unittest.TestCase):
    def stand(self, game, x, y, area):
        """The player at (x, y) of the world in its zone `area`, as the
        session's start and the local player's set-up give it: the view
        that follows it, its picture, and good health (the server's
        vitals), so that the view stays level."""
        game.set("obj_client", "view_visible", 1, 0)
        game.set("obj_client", "view_visible", 0, 1)
        game.set("obj_player", "sprite_index", int(game.call("none", "asset_get_index", "spr_character_mask")))
        game.set("obj_player", "x", x)
        game.set("obj_player", "y", y)
        game.set("obj_player", "area", area)
        for vital in ("hp", "hpmax", "realhpmax"):
            game.set("obj_player", vital, 100)

    def shoot(self, game, name):
        """The view's corner and the window's picture now, as rows."""
        path = os.path.join(SHOTS, name)
        vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
        game.screenshot(path)
        game.step()
        width, height, rows = read_png(path)
        self.assertEqual((width, height), (1280, 720))
        return vx, vy, rows


class WaterOnScreen(OnScreen):
    def test_a_player_standing_in_a_pool(self):
        with world_in_a_window() as (game, _):
            # The water's front bands, as the local player's set-up makes
            # them.
            game.instance("obj_water_standing_front")
            # Standing in the large pool, its feet 16 pixels under the surface
            # band's top (y 6560), already in the mountains: no fade of the
            # sky shades the water.
            px, py = 32800, 6544
            self.stand(game, px, py, "mountain")
            game.step(3)
            vx, vy, rows = self.shoot(game, "vesk_world_pool.png")
        sx = int(px - vx) + 4  # left of the frame number drawn on the picture

        def at(room_y):
            return rows[int(room_y - vy)][sx][:3]

        player = at(py + 4)
        self.assertNotEqual(player, WATER)
        self.assertEqual(at(py + 10), player)  # above the band: the player shows
        self.assertEqual(at(6560 + 24), WATER)  # the band's opaque rows cover it
        self.assertEqual(at(6576 + 14), WATER)  # and under them the water block
        fading = at(6560 + 15)  # the band's soft edge: a blend
        self.assertNotIn(fading, (player, WATER))


class RoofOnScreen(OnScreen):
    def test_the_first_shops_roof_and_its_step_show_as_planks(self):
        # The one-pixel lines over the first shop: its roof, where a player
        # stands at (6200, 9751), and the step up to it west of the roof.
        roof, step = (5968, 9751), (5874, 9763)
        with world_in_a_window() as (game, _):
            self.stand(game, 6200, roof[1], "grassland")
            game.step(3)
            self.assertEqual(game.get("obj_player", "y"), roof[1])  # it stands there
            vx, vy, rows = self.shoot(game, "vesk_world_first_shop.png")

        def at(x, y):
            return rows[int(y - vy)][int(x - vx)][:3]

        for left, top in (roof, step):
            with self.subTest(line=(left, top)):
                x = left + 3  # inside a board, clear of its seam and grain
                self.assertEqual(at(x, top), PLANK_TOP[:3])
                self.assertEqual(at(x, top + 10), PLANK[:3])
                self.assertNotEqual(at(x, top - 1), PLANK_TOP[:3])  # open air above the line


class SecondMapRoomOnScreen(OnScreen):
    def test_the_rooms_tiles_draw_its_ground_water_and_trees(self):
        with world_in_a_window() as (game, _):
            game.call("obj_client", "room_goto", int(game.call("none", "asset_get_index", "rm_squared_1")))
            game.step(2)
            self.assertEqual(game.room(), "rm_squared_1")
            # The player out of the picture: the view shows the room's west.
            game.set("obj_player", "x", 640)
            game.set("obj_player", "y", 400)
            game.set("obj_player", "visible", 0)
            game.step(3)
            vx, vy, rows = self.shoot(game, "vesk_squared_tiles.png")

        def at(x, y):
            return rows[int(y - vy)][int(x - vx)][:3]

        # The second tree stands on the column at x 768-1024 (top 640).
        self.assertEqual(at(880, 400), SKY)  # open air over it
        tree, ground = at(880, 540), at(880, 700)
        self.assertNotIn(tree, (SKY, ground))  # the tree, in front of the ridge
        self.assertNotEqual(ground, SKY)  # the column's ground tiles


class FarHillsOnScreen(OnScreen):
    def test_two_panels_side_by_side_show_nothing_behind_them_at_any_place(self):
        # The world's fourth and fifth panels (spr_mp4, then spr_mp1), drawn
        # as the world draws them at each view x of the table (every one
        # ending in 5 from 4800 to 5000, and ten in a row), over magenta
        # filling the view.
        views = sorted(set(range(4805, 5000, 10)) | set(range(4890, 4900)))
        top = 9300  # the grassland panels' y, the view's top there
        with world_in_a_window() as (game, _):
            sprites = [int(game.call("none", "asset_get_index", name)) for name in ("spr_mp4", "spr_mp1")]
            for vx in views:
                with self.subTest(view_x=vx):
                    places = [FOLLOW * vx + k * PANEL_WIDTH for k in (3, 4)]
                    game.on_draw("none", "d3d_set_projection_ortho", vx, top, 1280, 720, 0)
                    game.on_draw("none", "draw_set_colour", BEHIND)
                    game.on_draw("none", "draw_rectangle", vx - 1, top - 1, vx + 1281, top + 721, 0)
                    for sprite, x in zip(sprites, places):
                        game.on_draw("none", "draw_sprite", sprite, 0, x, top)
                    _, _, rows = self.shoot(game, "vesk_far_hills_panels.png")
                    # Under the hills' highest line both panels are opaque
                    # across, a pixel off each side and off the bottom.
                    columns = range(max(0, int(places[0] - vx) + 1), min(1280, int(places[1] - vx) + PANEL_WIDTH))
                    showing = sorted({x for y in range(470, 719) for x in columns if rows[y][x][:3] == (255, 0, 255)})
                    self.assertEqual(showing, [], "the seam at x %.1f" % (places[1] - vx))


if __name__ == "__main__":
    unittest.main()
