import json
import struct
import unittest

# fmt: off
from containerwriter import (Container, Header, PageEntry, Path, Paths, Sprite, Sprites,
                             TexturePages, from_json, pack_mask)
# fmt: on
from containerwriter.tests.reader import Reader


def body(reader, tag):
    return reader.body(tag)


def text(data, pos):
    return Reader(data).text(pos)


class SpriteChunkTest(unittest.TestCase):
    def build(self, major=1, **kw):
        # fmt: off
        sprite = Sprite("spr_player", width=10, height=2, bbox=(1, 0, 8, 1), bbox_mode=2,
                        collision_kind=2, origin=(5, 1), frames=[0, None],
                        masks=[["#........#", "##########"]], **kw)
        return Container(Header(major=major), Sprites([sprite, None]),
                         TexturePages([PageEntry(1, 2, 3, 4, page=0)])).to_bytes()
        # fmt: on

    def test_classic_entry(self):
        data = self.build()
        r = Reader(data)
        pos, _ = body(r, "SPRT")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 8), 0)
        e = r.u32(pos + 4)
        self.assertEqual(text(data, r.u32(e)), "spr_player")
        fields = struct.unpack_from("<14i", data, e + 4)
        self.assertEqual(fields, (10, 2, 1, 8, 1, 0, 1, 0, 1, 2, 2, 5, 1, 2))
        tpag, _ = body(r, "TPAG")
        self.assertEqual(r.u32(e + 60), r.u32(tpag + 4))
        self.assertEqual(r.u32(e + 64), 0)
        self.assertEqual(r.u32(e + 68), 1)
        self.assertEqual(data[e + 72 : e + 76], bytes([0x80, 0x40, 0xFF, 0xC0]))

    def test_extended_entry_new_style(self):
        data = self.build(major=2, extended=True, playback_speed=12.5, playback_speed_type=1)
        r = Reader(data)
        pos, _ = body(r, "SPRT")
        e = r.u32(pos + 4)
        self.assertEqual(r.i32(e + 56), -1)
        self.assertEqual(r.u32(e + 64), 0)  # kind
        self.assertEqual(struct.unpack_from("<f", data, e + 68)[0], 12.5)
        self.assertEqual(r.u32(e + 72), 1)
        self.assertEqual(r.u32(e + 76), 2)  # frame count word
        self.assertEqual(r.u32(e + 88), 1)  # mask count after two frame offsets

    def test_pack_mask(self):
        self.assertEqual(pack_mask(9, 1, ["#.......#"]), bytes([0x80, 0x80]))
        self.assertEqual(pack_mask(3, 2, [[1, 0, 1], "..."]), bytes([0xA0, 0x00]))

    def test_json(self):
        # fmt: off
        c = from_json({"texture_pages": [{"x": 1}],
                       "sprites": [{"name": "s", "width": 8, "height": 1, "frames": [0],
                                    "masks": ["ff"], "bbox": [0, 0, 7, 0]}, None]})
        # fmt: on
        r = Reader(c.to_bytes())
        pos, _ = body(r, "SPRT")
        e = r.u32(pos + 4)
        self.assertEqual(r.u32(e + 64), 1)
        self.assertEqual(r.data[e + 68], 0xFF)


class PathChunkTest(unittest.TestCase):
    def test_entries_and_holes(self):
        data = Container(
            Paths([Path("pth_a", kind=1, closed=True, precision=3, points=[(1.5, 2.0, 100.0), (3.0, 4.0, 50.0)]), None])
        ).to_bytes()
        r = Reader(data)
        pos, _ = body(r, "PATH")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 8), 0)
        e = r.u32(pos + 4)
        self.assertEqual(text(data, r.u32(e)), "pth_a")
        self.assertEqual(struct.unpack_from("<4i", data, e + 4), (1, 1, 3, 2))
        self.assertEqual(struct.unpack_from("<6f", data, e + 20), (1.5, 2.0, 100.0, 3.0, 4.0, 50.0))

    def test_json(self):
        c = from_json({"paths": [None, {"name": "p", "points": [[0, 0, 100]]}]})
        r = Reader(c.to_bytes())
        pos, _ = body(r, "PATH")
        self.assertEqual(r.u32(pos + 4), 0)
        self.assertEqual(r.i32(r.u32(pos + 8) + 16), 1)


if __name__ == "__main__":
    unittest.main()


class SkeletonSpriteTest(unittest.TestCase):
    def test_skeleton_json_given_as_a_value_is_written_as_its_text(self):
        skeleton = {"bones": [{"name": "root"}], "animations": {}}

        def build(json_field):
            # fmt: off
            return from_json({"sprites": [{"name": "spr_skel", "extended": True, "kind": 2,
                                           "skeleton": {"json": json_field, "atlas": "page.png\n"}}]}).to_bytes()
            # fmt: on

        self.assertEqual(build(skeleton), build(json.dumps(skeleton)))
