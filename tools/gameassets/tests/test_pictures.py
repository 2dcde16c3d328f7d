"""The placeholder pictures: the places the game draws other things into
stay see-through, and every build draws the same pixels."""

import os
import unittest

from gameassets.art import stored_size
from gameassets.manifest import Manifest, item_records
from gameassets.pictures import Studio, sprite_picture

GAME = os.path.join(os.path.dirname(__file__), "..", "..", "..", "game")


def picture(manifest, name, frame=0, studio=None):
    entry = next(s for s in manifest.lists["sprites"] if s is not None and s["name"] == name)
    entry = dict(entry, frame_count=entry.get("frame_count", 1))
    return sprite_picture(studio or manifest.studio, entry, frame, stored_size(entry["width"], entry["height"]))


class WhatTheGameDrawsOverThem(unittest.TestCase):
    """Frames the game draws cells, fields or fills into: (sprite, the
    boxes that must be clear, points of the frame that must show)."""

    @classmethod
    def setUpClass(cls):
        cls.manifest = Manifest(os.path.join(GAME, "assets"), [])

    def alpha(self, image, x, y):
        return image.getpixel((x, y))[3]

    def test_the_cells_of_the_bars_and_the_login_fields_are_see_through(self):
        cases = [
            # The hotbar's ten slots from 8 pixels in, 6 down, 40 apart.
            ("spr_hotkey_full", [(8 + 40 * k, 6, 8 + 40 * k + 39, 45) for k in range(10)], [(3, 3), (412, 44)]),
            # The two text fields, which the panel is drawn over.
            ("spr_userpass", [(101, 3, 319, 23), (101, 31, 319, 51)], [(20, 10), (20, 40)]),
        ]
        for name, clear, solid in cases:
            with self.subTest(name):
                image = picture(self.manifest, name)
                covered = [(x, y) for x0, y0, x1, y1 in clear for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
                           if self.alpha(image, x, y)]
                self.assertEqual(covered[:5], [])
                self.assertTrue(all(self.alpha(image, x, y) > 200 for x, y in solid))

    def test_the_stats_window_shows_the_world_faintly_under_its_values(self):
        image = picture(self.manifest, "spr_stat_window")
        # The values' columns and the labels' column, row by row.
        for x, y in [(57, 30), (85, 54), (12, 150), (85, 174)]:
            with self.subTest(point=(x, y)):
                red, green, blue, alpha = image.getpixel((x, y))
                self.assertTrue(0 < alpha < 255, alpha)
                self.assertGreater(min(red, green, blue), 150, "dark ink must read on it")

    def test_the_store_frame_is_light_where_its_keepers_name_is_written_in_black(self):
        image = picture(self.manifest, "spr_shop_window")
        # The name starts 44 pixels in, its 18-point letters from the top edge.
        for x, y in [(50, 6), (120, 10), (300, 13)]:
            with self.subTest(point=(x, y)):
                red, green, blue, alpha = image.getpixel((x, y))
                self.assertGreater(alpha, 0)
                self.assertGreater(min(red, green, blue), 150, "dark ink must read on it")

    def test_the_hud_tracks_lie_under_its_bars(self):
        image = picture(self.manifest, "spr_hud")
        for x, y in [(12, 32), (211, 49), (12, 54), (211, 71), (12, 82), (211, 86)]:
            with self.subTest(point=(x, y)):
                red, green, blue, alpha = image.getpixel((x, y))
                self.assertGreater(alpha, 200)
                self.assertLess(max(red, green, blue), 60, "a dark track the fill stands out on")


class Determinism(unittest.TestCase):
    def test_two_studios_draw_the_same_pixels(self):
        manifest = Manifest(os.path.join(GAME, "assets"), [])
        names = [s["name"] for s in manifest.lists["sprites"] if s is not None][::23]
        fresh = Studio(None, manifest.studio.items, manifest.studio.monsters)
        for name in names:
            with self.subTest(name):
                self.assertEqual(picture(manifest, name).tobytes(), picture(manifest, name, studio=fresh).tobytes())


class TheGamesOwnData(unittest.TestCase):
    def test_the_item_pictures_are_drawn_from_the_games_item_document(self):
        # Without the document every item falls back to a plain labelled card,
        # which nothing else would notice.
        records = item_records(os.path.join(GAME, "assets"))
        self.assertGreater(len(records), 100)
        self.assertIn("spr_soldiercap", records)


if __name__ == "__main__":
    unittest.main()
