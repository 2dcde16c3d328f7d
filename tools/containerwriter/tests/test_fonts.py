import unittest

from containerwriter.description import DescriptionError, from_json
from containerwriter.tests.reader import Reader

# fmt: off
SPEC = {
    "header": {},
    "texture_pages": [{"x": 0, "y": 0, "width": 8, "height": 8, "page": 0},
                      {"x": 8, "y": 0, "width": 16, "height": 9, "page": 0}],
    "fonts": [None, {"name": "font_chat", "typeface": "Kozuka Gothic Pro B", "size": 10, "bold": True,
                     "first": 32, "last": 127, "charset": 1, "antialias": 3, "page": 1, "xscale": 0.5,
                     "glyphs": [[32, 0, 0, 3, 9, 3, 0],
                                {"code": 65, "x": 3, "y": 0, "width": 7, "height": 9, "shift": 8,
                                 "offset": -1, "kerning": [[86, -1]]}]}],
}
# fmt: on


class FontChunkTest(unittest.TestCase):
    def test_entry_and_glyph_records(self):
        data, layout = from_json(SPEC).build()
        r = Reader(data)
        pos, _ = r.body("FONT")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 4), 0)  # the hole
        e = r.u32(pos + 8)
        self.assertEqual(e, layout.labels["FONT:entry:1"])
        self.assertEqual(r.text(r.u32(e)), "font_chat")
        self.assertEqual(r.text(r.u32(e + 4)), "Kozuka Gothic Pro B")
        self.assertEqual((r.i32(e + 8), r.u32(e + 12), r.u32(e + 16)), (10, 1, 0))
        word = r.u32(e + 20)
        self.assertEqual((word & 0xFFFF, word >> 16 & 0xFF, word >> 24), (32, 1, 4))
        self.assertEqual(r.i32(e + 24), 127)
        self.assertEqual(r.u32(e + 28), layout.labels["TPAG:entry:1"])
        self.assertEqual((r.f32(e + 32), r.f32(e + 36)), (0.5, 1.0))
        self.assertEqual(r.u32(e + 40), 2)
        space, a = r.u32(e + 44), r.u32(e + 48)
        self.assertEqual(
            [r.u16(space)] + [r.i16(space + 2 + 2 * k) for k in range(6)] + [r.u16(space + 14)],
            [32, 0, 0, 3, 9, 3, 0, 0],
        )
        self.assertEqual(
            [r.u16(a)] + [r.i16(a + 2 + 2 * k) for k in range(6)] + [r.u16(a + 14)], [65, 3, 0, 7, 9, 8, -1, 1]
        )
        self.assertEqual((r.i16(a + 16), r.i16(a + 18)), (86, -1))

    def test_unknown_keys_are_refused(self):
        spec = dict(SPEC, fonts=[{"name": "f", "colour": 1}])
        with self.assertRaises(DescriptionError):
            from_json(spec)


if __name__ == "__main__":
    unittest.main()
