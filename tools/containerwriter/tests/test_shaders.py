import struct
import unittest

from containerwriter import Container
from containerwriter.chunks import Shader, Shaders
from containerwriter.description import from_json
from containerwriter.tests.reader import Reader


def body(reader, tag):
    return reader.body(tag)


def text(data, pos):
    return Reader(data).text(pos)


class ShaderChunk(unittest.TestCase):
    def test_entry_layout(self):
        data = Container(
            Shaders([None, Shader("sh_pass", vertex="void main(){}", fragment="void main(){ }")])
        ).to_bytes()
        r = Reader(data)
        pos, _ = body(r, "SHDR")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 4), 0)
        e = r.u32(pos + 8)
        self.assertEqual(text(data, r.u32(e)), "sh_pass")
        self.assertEqual(r.u32(e + 4), 0x80000001)
        sources = struct.unpack_from("<8I", data, e + 8)
        self.assertEqual([i for i, s in enumerate(sources) if s], [2, 3])
        self.assertEqual(text(data, sources[2]), "void main(){}")
        self.assertEqual(text(data, sources[3]), "void main(){ }")
        self.assertEqual(r.u32(e + 40), 3)
        self.assertEqual(text(data, r.u32(e + 44)), "in_Position")
        self.assertEqual(r.i32(e + 56), 2)  # version, after three attributes
        self.assertEqual(data[e + 60 : e + 108], bytes(48))  # six empty blob pairs

    def test_json_and_plain_layout(self):
        c = from_json({"shaders": [{"name": "s", "vertex": "v", "fragment": "f", "extended": False, "attributes": []}]})
        data = c.to_bytes()
        r = Reader(data)
        pos, length = body(r, "SHDR")
        e = r.u32(pos + 4)
        self.assertEqual(r.u32(e + 4), 1)
        self.assertEqual(r.u32(e + 40), 0)
        self.assertEqual(e + 44, pos + length)  # nothing after a plain entry


if __name__ == "__main__":
    unittest.main()
