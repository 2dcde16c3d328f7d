"""Placeholder fonts: glyph cells laid out in one picture, and the real
rasteriser's output when the build names it (VESK_FONTRASTER)."""

import os
import unittest

from gameassets.art import Atlas
from gameassets.fonts import FontError, Rasteriser, lay_out
from gameassets.manifest import Manifest

GAME = os.path.join(os.path.dirname(__file__), "..", "..", "..", "game")

# Two glyphs: a 2 x 2 "A" one pixel right of the pen, and a "j" whose bitmap
# starts one pixel left of the pen.
RENDERED = {
    "line_height": 4,
    "ascender": 3,
    "glyphs": [
        {"code": 65, "width": 2, "height": 2, "left": 1, "top": 2, "advance": 4, "alpha": "ff80" "40ff"},
        {"code": 106, "width": 2, "height": 1, "left": -1, "top": 3, "advance": 2, "alpha": "ffff"},
    ],
}


class LayOut(unittest.TestCase):
    def test_cells_hold_each_bitmap_below_the_ascender(self):
        w, h, pixels, glyphs = lay_out(RENDERED)
        self.assertEqual((w, h), (256, 4))
        self.assertEqual(glyphs, [[65, 0, 0, 4, 4, 4, 0], [106, 5, 0, 3, 4, 2, -1]])

        def alpha(x, y):
            return pixels[(y * w + x) * 4 + 3]

        # "A": rows 1 and 2 (ascender 3 - top 2), columns 1 and 2.
        self.assertEqual([alpha(1, 1), alpha(2, 1), alpha(1, 2), alpha(2, 2)], [255, 128, 64, 255])
        self.assertEqual(alpha(0, 1), 0)
        # "j": row 0 of its cell, from the cell's left edge.
        self.assertEqual([alpha(5, 0), alpha(6, 0), alpha(7, 0)], [255, 255, 0])

    def test_a_long_font_wraps_into_rows(self):
        many = dict(RENDERED, glyphs=[dict(RENDERED["glyphs"][0], code=c) for c in range(100)])
        w, h, _, glyphs = lay_out(many)
        self.assertGreater(h, 4)
        self.assertTrue(all(g[1] + g[3] <= w for g in glyphs))
        self.assertEqual(glyphs[-1][2] % 5, 0)


class TheGamesFonts(unittest.TestCase):
    def test_the_smallest_and_the_unsmoothed_fonts_are_rendered_crisp(self):
        # The tool tips write item names in 7 points with a two-pixel outline
        # round them; grey edges would blur the letters into it.
        asked = []

        class Recording:
            def glyphs(self, points, bold, italic, first, last, mono):
                asked.append((points, mono))
                return RENDERED

        manifest = Manifest(os.path.join(GAME, "assets"), [])
        manifest.fonts(Atlas(), Recording())
        self.assertIn((7, True), asked)  # font_smallfont_8s
        self.assertIn((6, True), asked)  # font_smallfont_6, which has no smoothing
        self.assertEqual({mono for points, mono in asked if points >= 8}, {False})


@unittest.skipUnless(os.environ.get("VESK_FONTRASTER"), "the build's rasteriser is not named")
class RealRasteriser(unittest.TestCase):
    def setUp(self):
        self.raster = Rasteriser(os.environ["VESK_FONTRASTER"], "/usr/share/fonts/truetype/dejavu")

    def test_renders_the_printable_characters(self):
        r = self.raster.glyphs(12, False, False, 32, 127, False)
        codes = [g["code"] for g in r["glyphs"]]
        self.assertEqual(codes[0], 32)
        self.assertIn(ord("A"), codes)
        a = next(g for g in r["glyphs"] if g["code"] == ord("A"))
        self.assertEqual(len(bytes.fromhex(a["alpha"])), a["width"] * a["height"])
        self.assertGreater(a["advance"], 0)
        self.assertGreater(r["ascender"], 0)
        self.assertGreaterEqual(r["line_height"], r["ascender"])

    def test_bold_is_wider_and_mono_has_no_grey(self):
        plain = self.raster.glyphs(18, False, False, 77, 77, False)["glyphs"][0]
        bold = self.raster.glyphs(18, True, False, 77, 77, False)["glyphs"][0]
        self.assertGreater(bold["advance"], plain["advance"])
        mono = self.raster.glyphs(6, False, False, 77, 77, True)["glyphs"][0]
        self.assertTrue(set(bytes.fromhex(mono["alpha"])) <= {0, 255})

    def test_a_missing_face_is_an_error(self):
        with self.assertRaises(FontError):
            Rasteriser(os.environ["VESK_FONTRASTER"], "/nonexistent").glyphs(12, False, False, 32, 33, False)


if __name__ == "__main__":
    unittest.main()
