import unittest

from containerwriter import Container, Options
from containerwriter.tests.reader import Reader

# fmt: off
ALL_OFF = dict(fullscreen=False, new_audio=False, show_cursor=False,
               change_display_mode=False, alt_enter_fullscreen=False,
               freeze_inactive=False, errors_fatal=False)
# fmt: on


def options_body(opts):
    r = Reader(Container(opts).to_bytes())
    pos, length = r.body("OPTN")
    return r, pos, length


class NewLayout(unittest.TestCase):
    def test_fixed_fields(self):
        # fmt: off
        o = Options(layout="new", scale=-1, window_colour=0x123456, colour_depth=1,
                    resolution=2, frequency=3, value_a=4, value_b=5,
                    loading_image_alpha=0, numbered={}, **ALL_OFF)
        # fmt: on
        r, pos, length = options_body(o)
        self.assertEqual(r.u32(pos), 0x80000000)
        self.assertEqual(r.u32(pos + 4), 2)
        self.assertEqual(r.u32(pos + 8) | r.u32(pos + 12) << 32, 0)
        self.assertEqual([r.i32(pos + k) for k in range(16, 44, 4)], [-1, 0x123456, 1, 2, 3, 4, 5])
        self.assertEqual(r.data[pos + 44 : pos + 52], bytes(8))
        self.assertEqual(r.u32(pos + 52), 0)  # no loading image
        self.assertEqual(r.u32(pos + 56), 0)
        self.assertEqual(r.u32(pos + 60), 0)
        self.assertEqual(length, 64)

    def test_flag_bits(self):
        cases = [
            ("fullscreen", 0),
            ("new_audio", 2),
            ("show_cursor", 4),
            ("change_display_mode", 7),
            ("alt_enter_fullscreen", 9),
            ("freeze_inactive", 15),
            ("errors_fatal", 21),
        ]
        for name, bit in cases:
            with self.subTest(name=name):
                flags = dict(ALL_OFF, **{name: True})
                r, pos, _ = options_body(Options(numbered={}, **flags))
                self.assertEqual(r.u32(pos + 8), 1 << bit)
        numbered = {1: 1, 3: 3, 5: 5, 6: 6, 8: 8, 10: 10, 14: 14, 16: 16, 17: 17, 18: 18, 20: 20, 22: 22, 23: 23}
        for option, bit in numbered.items():
            with self.subTest(option=option):
                r, pos, _ = options_body(Options(numbered={option: True}, **ALL_OFF))
                self.assertEqual(r.u32(pos + 8), 1 << bit)
        r, pos, _ = options_body(Options(numbered={}, extra_bits={26: True, 27: True}, **ALL_OFF))
        self.assertEqual(r.u32(pos + 8), 0x0C000000)

    def test_defaults_match_the_runner_reset(self):
        r, pos, _ = options_body(Options())
        on = [4, 9, 10, 11, 12, 13, 14, 16, 18]
        self.assertEqual(r.u32(pos + 8), sum(1 << b for b in on))
        self.assertEqual(r.i32(pos + 16), 100)
        self.assertEqual(r.u32(pos + 20), 0xFFFFFF)
        self.assertEqual(r.u32(pos + 56), 255)

    def test_constants_and_loading_image(self):
        o = Options(
            constants=[("@@SleepMargin", "10"), ("VersionMajor", "3")], loading_image=b"\x89PNG-ish", layout_version=3
        )
        r, pos, length = options_body(o)
        self.assertEqual(r.u32(pos + 4), 3)
        self.assertEqual(r.u32(pos + 60), 2)
        pairs = [(r.text(r.u32(pos + 64 + 8 * i)), r.text(r.u32(pos + 68 + 8 * i))) for i in range(2)]
        self.assertEqual(pairs, [("@@SleepMargin", "10"), ("VersionMajor", "3")])
        image = r.u32(pos + 52)
        self.assertTrue(pos <= image < pos + length)
        self.assertEqual(r.data[image : image + 8], b"\x89PNG-ish")

    def test_marker_must_be_negative(self):
        with self.assertRaises(ValueError):
            Container(Options(marker=5)).to_bytes()


class OldLayout(unittest.TestCase):
    def test_word_offsets(self):
        # fmt: off
        o = Options(layout="old", fullscreen=True, new_audio=True, show_cursor=False,
                    change_display_mode=True, alt_enter_fullscreen=False,
                    freeze_inactive=True, errors_fatal=True,
                    numbered={n: n % 2 == 1 for n in (1, 3, 5, 6, 8, 10, 11, 12, 13, 14, 16, 17, 18, 20, 22, 23)},
                    scale=-2, window_colour=0xABCDEF, colour_depth=7, resolution=8,
                    frequency=9, value_a=10, value_b=11, loading_image_alpha=128,
                    constants=[("A", "1")])
        # fmt: on
        r, pos, length = options_body(o)
        # fmt: off
        expected = {
            0: 1, 4: 1, 8: 1, 12: 1, 16: 0, 20: 0xFFFFFFFE, 24: 1, 28: 0, 32: 0xABCDEF,
            36: 1, 40: 7, 44: 8, 48: 9, 52: 0, 56: 10, 60: 0, 64: 0, 68: 1, 72: 0,
            76: 1, 80: 0, 84: 11, 88: 1, 92: 0, 96: 0, 100: 0, 104: 0, 108: 1, 112: 128,
            116: 0, 120: 0, 124: 0, 128: 1, 132: 0, 136: 1, 140: 1,
        }
        # fmt: on
        self.assertEqual({k: r.u32(pos + k) for k in expected}, expected)
        self.assertEqual((r.text(r.u32(pos + 144)), r.text(r.u32(pos + 148))), ("A", "1"))
        self.assertEqual(length, 152)
        self.assertLess(r.i32(pos), 0x80000000)  # first word never negative

    def test_loading_image_position(self):
        r, pos, length = options_body(Options(layout="old", loading_image=b"IMG"))
        image = r.u32(pos + 104)
        self.assertEqual(r.data[image : image + 3], b"IMG")
        self.assertEqual(image, pos + 144)  # right after the (empty) constants


if __name__ == "__main__":
    unittest.main()
