import struct
import unittest

from containerwriter import BackgroundEntry, Backgrounds, Container, Header, PageEntry, TexturePages, from_json
from containerwriter.tests.reader import Reader


class BackgroundChunkTest(unittest.TestCase):
    def build(self, major=1, **kw):
        entry = BackgroundEntry("bg_sky", transparent=True, preload=True, page=0, **kw)
        return Container(
            Header(major=major), Backgrounds([None, entry]), TexturePages([PageEntry(1, 2, 3, 4, page=0)])
        ).to_bytes()

    def test_classic_entry(self):
        data = self.build()
        r = Reader(data)
        pos, _ = r.body("BGND")
        self.assertEqual((r.u32(pos), r.u32(pos + 4)), (2, 0))
        e = r.u32(pos + 8)
        self.assertEqual(r.text(r.u32(e)), "bg_sky")
        self.assertEqual(struct.unpack_from("<3I", data, e + 4), (1, 0, 1))
        tpag, _ = r.body("TPAG")
        self.assertEqual(r.u32(e + 16), r.u32(tpag + 4))

    def test_new_style_tile_set(self):
        # fmt: off
        data = self.build(major=2, tile_set_version=2, tile_width=16, tile_height=8, columns=4,
                          frames_per_tile=1, tile_count=2, frame_length=66666, tiles=[0, 3])
        # fmt: on
        r = Reader(data)
        pos, _ = r.body("BGND")
        e = r.u32(pos + 8)
        self.assertEqual(struct.unpack_from("<9I", data, e + 20), (2, 16, 8, 0, 0, 4, 1, 2, 0))
        self.assertEqual(struct.unpack_from("<q2I", data, e + 56), (66666, 0, 3))

    def test_json_key(self):
        c = from_json({"background_images": [{"name": "bg", "page": None}, None]})
        r = Reader(c.to_bytes())
        pos, _ = r.body("BGND")
        self.assertEqual(r.u32(pos), 2)


if __name__ == "__main__":
    unittest.main()
