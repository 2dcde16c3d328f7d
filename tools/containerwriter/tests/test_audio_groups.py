import struct
import unittest

from containerwriter import AudioGroups, Container, Header
from containerwriter.audio_groups import group_file
from containerwriter.description import group_files
from containerwriter.tests.reader import Reader


class AudioGroupsTest(unittest.TestCase):
    def test_agrp_names(self):
        data = Container(Header(), AudioGroups(["audiogroup_default", "music"])).to_bytes()
        r = Reader(data)
        pos, _ = r.body("AGRP")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual([r.text(r.u32(r.u32(pos + 4 + 4 * i))) for i in range(2)], ["audiogroup_default", "music"])

    def test_group_file_offsets_count_from_the_file_start(self):
        image = group_file([b"abc", None, b"\x01\x02"])
        self.assertEqual(image[:4], b"FORM")
        self.assertEqual(struct.unpack_from("<I", image, 4)[0], len(image) - 8)
        self.assertEqual(image[8:12], b"AUDO")
        self.assertEqual(struct.unpack_from("<I", image, 12)[0], len(image) - 16)
        count, a, b, c = struct.unpack_from("<4I", image, 16)
        self.assertEqual((count, b), (3, 0))
        for at, data in ((a, b"abc"), (c, b"\x01\x02")):
            self.assertEqual(at % 4, 0)
            self.assertEqual(image[at + 4 : at + 4 + struct.unpack_from("<I", image, at)[0]], data)

    def test_description_and_damage(self):
        files = group_files(
            {
                "audio_group_files": {
                    "1": [{"hex": "0102"}],
                    "2": {"entries": [{"hex": "01"}], "tag": "OUDA", "entry_offsets": [9999]},
                }
            }
        )
        self.assertEqual(sorted(files), ["audiogroup1.dat", "audiogroup2.dat"])
        self.assertEqual(files["audiogroup2.dat"][8:12], b"OUDA")
        self.assertEqual(struct.unpack_from("<I", files["audiogroup2.dat"], 20)[0], 9999)


if __name__ == "__main__":
    unittest.main()
