import struct
import unittest

from containerwriter.description import DescriptionError, debug_side_file


class DebugSideTest(unittest.TestCase):
    # fmt: off
    SPEC = {"code": [{"name": "a", "words": [0]}, {"name": "b", "words": [0]}, {"name": "c", "words": [0]}],
            "debug_side": {"code": [{"code": "b", "lines": [[0, 0], [8, 6]], "source": "x = 1;\nreturn x;"},
                                    {"code": 2, "source": "é"}],
                           "instances": ["inst_a", "inst_b"]}}
    # fmt: on

    def chunks(self, image):
        self.assertEqual(image[:4], b"FORM")
        self.assertEqual(struct.unpack_from("<I", image, 4)[0], len(image) - 8)
        at, out = 8, {}
        while at < len(image):
            tag, length = image[at : at + 4].decode(), struct.unpack_from("<I", image, at + 4)[0]
            out[tag] = at + 8
            at += 8 + length
        return out

    def test_one_offset_per_code_index_counted_from_the_file_start(self):
        image = debug_side_file(self.SPEC)
        chunks = self.chunks(image)
        self.assertEqual(list(chunks), ["DBGI", "SCPT", "INST"])
        count, a, b, c = struct.unpack_from("<4I", image, chunks["DBGI"])
        self.assertEqual((count, a, c), (3, 0, 0))
        self.assertEqual(struct.unpack_from("<I4i", image, b), (16, 0, 0, 8, 6))
        count, a, b, c = struct.unpack_from("<4I", image, chunks["SCPT"])
        self.assertEqual((count, a), (3, 0))
        self.assertEqual(image[b : image.index(b"\0", b)], b"x = 1;\nreturn x;")
        self.assertEqual(image[c : image.index(b"\0", c)], "é".encode())
        count, first, second = struct.unpack_from("<3I", image, chunks["INST"])
        self.assertEqual(count, 2)
        self.assertEqual(image[second : image.index(b"\0", second)], b"inst_b")
        self.assertTrue(all(o % 4 == 0 for o in (b, c, first, second)))

    def test_none_without_the_key_and_unknown_code_refused(self):
        self.assertIsNone(debug_side_file({"code": []}))
        with self.assertRaises(DescriptionError):
            debug_side_file({"code": [], "debug_side": {"code": [{"code": "missing", "source": ""}]}})


if __name__ == "__main__":
    unittest.main()
