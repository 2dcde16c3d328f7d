"""What finishers and a red hit flash look like in a real window: the aatw
body filled with its red flash, the crispy body charred black, the erased
body's dark silhouette laid subtractively over the world behind it (with
the lines that wipe it), and the red flash tinting its sheet red. Read back
from the screen."""
import os
import tempfile
import unittest

from fixtures import still_in_the_air, world_in_a_window
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())


class HitEffectsOnScreen(unittest.TestCase):
    def test_finishers_and_the_red_flash(self):
        shot = os.path.join(SHOTS, "vesk_hit_effects.png")
        with world_in_a_window() as (game, server):
            index = lambda name: int(game.call("none", "asset_get_index", name))  # noqa: E731
            still_in_the_air(game)
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            cx, cy = vx + 640, vy + 420
            body = index("spr_character_idle")

            def finisher(skin, x):
                made = str(game.instance("obj_finisher", x, cy))
                for name, value in [
                    ("skin", skin),
                    ("init", 1),
                    ("tombstone", "Tester"),
                    ("si", body),
                    ("ii", 0),
                    ("sd", 1),
                    ("_init_hat", "spr_character_blank"),
                ]:
                    game.set(made, name, value)
                return made

            # The crispy body chars for 20 steps (black at full alpha by then);
            # the erased silhouette loses a line a step.
            finisher("spr_finisher_crispy_icon", cx)
            finisher("spr_finisher_erased_icon", cx + 200)
            game.step(20)
            # The aatw body is red for its first steps.
            finisher("spr_finisher_aatw_icon", cx - 200)
            game.step()
            # The shot is of the next frame, the flash's first (its short
            # animation ends in its second).
            flash = str(game.instance("obj_hitimage", 0, 0))
            for name, value in [
                ("sprite_index", index("spr_hitskin_genericred_sheet")),
                ("image_speed", 0.55),
                ("image_index", 0),
                ("type", "genericred"),
                ("genericred_origx", cx - 100),
                ("genericred_origy", cy - 150),
                ("init", 1),
            ]:
                game.set(flash, name, value)
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            game.screenshot(shot)
            game.step()
        server.close()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))

        def pixel(x, y):
            return rows[int(y - vy)][int(x - vx)][:3]

        # The bodies stand on their feet (40 x 62 from (20, 62)); the flash's
        # sheet is 32 x 32 from its top left.
        red, green, blue = pixel(cx - 200, cy - 31)
        self.assertTrue(red > 180 and green < 80 and blue < 80, (red, green, blue))
        self.assertLess(max(pixel(cx, cy - 31)), 30, "charred black")
        # Subtracted: the dark grey silhouette leaves three quarters of what
        # lies behind it, and the wiped strips leave it whole.
        behind = pixel(cx + 200, cy + 10)
        shaded = tuple(round(c * (255 - 64) / 255) for c in behind)
        square = {pixel(cx + 200 + dx, cy + dy) for dx in range(-20, 20) for dy in range(-62, 0)}
        self.assertTrue(square <= {behind, shaded} | {tuple(c + d for c in shaded) for d in (-1, 1)}, square)
        self.assertIn(behind, square)
        self.assertTrue(square - {behind}, "some of the silhouette is left")
        flash_red, flash_green, flash_blue = pixel(cx - 100 + 16, cy - 150 + 16)
        self.assertEqual((flash_green, flash_blue), (0, 0))


if __name__ == "__main__":
    unittest.main()
