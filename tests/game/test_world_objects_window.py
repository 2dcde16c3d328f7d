"""What the world's placed objects look like in a real window: a personal
platform in the fishy skin with its backdrop, a public grass platform in
the festive October skin with its lit-up glow, a merchant, a tombstone
showing its epitaph in red with a black outline, and a colourful
firework's burst. Read back from the screen."""
import os
import tempfile
import unittest

from fixtures import still_in_the_air, world_in_a_window
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())


class WorldObjectsOnScreen(unittest.TestCase):
    def test_platforms_merchant_tombstone_and_firework(self):
        shot = os.path.join(SHOTS, "vesk_world_objects.png")
        with world_in_a_window() as (game, server):
            index = lambda name: int(game.call("none", "asset_get_index", name))  # noqa: E731
            still_in_the_air(game, equipped_platformskin="spr_platformskin_fishy_icon")
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            cx, cy = vx + 640, vy + 400

            # A personal platform of the local player, as its placement makes it.
            platform = str(game.instance("obj_platform", cx - 300, cy))
            for name, value in [
                ("owner", "Tester"),
                ("type", "spr_platform_personal"),
                ("sprite_index", index("spr_platform_personal_1")),
                ("unique", "shot"),
                ("ownerinst", int(game.get("obj_player", "id"))),
            ]:
                game.set(platform, name, value)
            # A public grass platform of another player who wears the festive
            # October skin: its glow shows through the lit-up shape above it.
            # (No falling leaves: the glow does not ask for particles.)
            game.set("global", "particles", 0)
            glower = str(game.instance("obj_player_dummy", cx + 3000, cy))
            game.set(glower, "character", "Glower")
            game.set(glower, "equipped_platformskin", "spr_platformskin_festiveoctober_icon")
            gx, gy = int(cx - 300), int(cy + 150)
            grass = str(game.instance("obj_platform", gx, gy))
            for name, value in [
                ("owner", "Glower"),
                ("type", "spr_platform_public_grass"),
                ("sprite_index", index("spr_platform_public_grass")),
                ("unique", "glow"),
                ("ownerinst", int(glower)),
            ]:
                game.set(grass, name, value)
            merchant = str(game.instance("obj_merchant", cx, cy))
            game.set(merchant, "sprite_index", index("spr_merchant"))
            game.set(merchant, "realgrav", 100)  # no gravity: it stays where it is put
            stone = str(game.instance("obj_tombstone", cx + 250, cy))
            for name, value in [
                ("vspd", 0),
                ("inair", 0),
                ("who", "Tester"),
                ("topline", "Rest In Peace"),
                ("display", 1),
            ]:
                game.set(stone, name, value)
            game.set(stone, "vspd", 0)
            rocket = str(game.instance("obj_firework", cx + 150, cy - 150))
            game.set(rocket, "fw", "Firework: Type 1 Colorful")
            game.step()
            game.set(stone, "y", cy)
            game.set(rocket, "explode_alt", game.get(rocket, "y"))
            game.step(12)
            game.set(stone, "y", cy)
            game.set(stone, "vspd", 0)
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            game.screenshot(shot)
            game.step()
        server.close()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))

        def region(left, top, right, bottom):
            return [
                rows[int(y - vy)][int(x - vx)][:3]
                for y in range(int(top), int(bottom))
                for x in range(int(left), int(right))
                if 0 <= y - vy < 720 and 0 <= x - vx < 1280
            ]

        # The fishy backdrop: a light blue wash under the bowl, which alone
        # (its first column, left of the wash) is greyer.
        inside = region(cx - 300 + 40, cy + 15, cx - 300 + 41, cy + 16)[0]
        bowl_alone = region(cx - 300 + 1, cy + 15, cx - 300 + 2, cy + 16)[0]
        self.assertNotEqual(inside, bowl_alone)
        # (How much bluer depends on the sky behind, which fades with the zone.)
        self.assertGreater(inside[2] - inside[0], bowl_alone[2] - bowl_alone[0] + 5)
        # The epitaph: red letters with black outlines above the tombstone.
        epitaph = region(cx + 250 - 60, cy - 64, cx + 250 + 60, cy - 30)
        self.assertIn((255, 0, 0), epitaph)
        self.assertIn((0, 0, 0), epitaph)

        # The lit-up glow: the fire's particles added onto the sky through the
        # shape's hole (a 12-pixel column over a 24-pixel base, 34 to 13
        # pixels above the platform), and nothing around it.
        def redder(x, y):
            pixel, sky = region(x, y, x + 1, y + 1)[0], region(gx - 12, y, gx - 11, y + 1)[0]
            return pixel[0] - sky[0]

        column = [redder(x, y) for x in range(gx + 12, gx + 22) for y in range(gy - 33, gy - 20)]
        base = [redder(x, y) for x in range(gx + 9, gx + 31) for y in range(gy - 17, gy - 13)]
        beside = [redder(x, y) for x in (gx + 2, gx + 5, gx + 34, gx + 36) for y in range(gy - 33, gy - 20)]
        for glowing in (column, base):
            self.assertGreater(sum(1 for d in glowing if d > 20), len(glowing) // 2, glowing)
        self.assertEqual([d for d in beside if d != 0], [], "the cover keeps the glow to the shape")
        # The burst: bright sparks around the rocket's burst point.
        sparks = region(cx + 150 - 80, cy - 150 - 120, cx + 150 + 80, cy - 150 + 40)
        self.assertTrue(any(min(p) > 200 for p in sparks), "white-hot sparks")


if __name__ == "__main__":
    unittest.main()
