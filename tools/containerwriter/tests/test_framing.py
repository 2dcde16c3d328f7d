import struct
import unittest

from containerwriter import Container, ContainerError, RawChunk, Script, Scripts, Strings
from containerwriter.tests.reader import Reader


def u32(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


class Framing(unittest.TestCase):
    def test_empty_container_is_the_form_header_only(self):
        self.assertEqual(Container().to_bytes(), b"FORM" + u32(0))

    def test_chunks_follow_each_other_and_the_form_length_covers_them(self):
        data = Container(RawChunk("ABCD", b"xyz"), RawChunk("EFGH", b"")).to_bytes()
        self.assertEqual(data, b"FORM" + u32(19) + b"ABCD" + u32(3) + b"xyz" + b"EFGH" + u32(0))

    def test_built_chunks_are_padded_to_four_bytes(self):
        # One script named "a": SCPT body 16 bytes, STRG body 16 bytes.
        data, layout = Container(Scripts([Script("a", code=7)])).build()
        self.assertEqual(len(data) % 4, 0)
        for place in layout.chunks:
            self.assertEqual(place.length % 4, 0, place.tag)

    def test_declared_length_overrides_the_real_one(self):
        data = Container(RawChunk("ABCD", b"12345678", declared_length=2)).to_bytes()
        self.assertEqual(data[12:16], u32(2))
        self.assertEqual(len(data), 24)

    def test_default_order_is_the_usual_chunk_order_then_the_rest(self):
        c = Container(RawChunk("ZZZZ"), RawChunk("STRG"), RawChunk("SCPT"), RawChunk("GEN8"))
        self.assertEqual(Reader(c.to_bytes()).tags(), ["GEN8", "SCPT", "STRG", "ZZZZ"])

    def test_explicit_order(self):
        c = Container(RawChunk("GEN8"), RawChunk("ROOM"), RawChunk("OBJT"))
        c.order = ["ROOM", "GEN8", "OBJT"]
        self.assertEqual(Reader(c.to_bytes()).tags(), ["ROOM", "GEN8", "OBJT"])

    def test_tags_must_have_four_characters(self):
        with self.assertRaises(ValueError):
            RawChunk("ABC")


class StringTable(unittest.TestCase):
    def test_hand_computed_layout(self):
        # FORM 0-7 | SCPT header at 8, body at 16: count 1, entry position 24;
        #            entry at 24: name position 52, code index 3
        #          | STRG header at 32, body at 40: count 1, text position 52;
        #            length 2 at 48, "ab" and its terminator at 52, one pad byte
        data = Container(Scripts([Script("ab", code=3)])).to_bytes()
        expected = (
            b"FORM" + u32(48) + b"SCPT" + u32(16) + u32(1, 24, 52, 3) + b"STRG" + u32(16) + u32(1, 52, 2) + b"ab\0\0"
        )
        self.assertEqual(data, expected)

    def test_text_positions_point_past_the_length_word(self):
        data, layout = Container(Strings(["héllo", ""])).build()
        r = Reader(data)
        self.assertEqual(r.strings(), ["héllo", ""])
        pos = layout.strings["héllo"]
        self.assertEqual(r.u32(pos - 4), len("héllo".encode("utf-8")))
        self.assertEqual(pos % 4, 0)

    def test_explicit_texts_come_first_and_references_are_shared(self):
        c = Container(
            Strings(["first", "second"]), Scripts([Script("second", 0), Script("third", 1), Script("third", 2)])
        )
        data, layout = c.build()
        r = Reader(data)
        self.assertEqual(r.strings(), ["first", "second", "third"])
        scripts_body, _ = r.body("SCPT")
        entries = r.pointer_list(scripts_body)
        self.assertEqual(r.u32(entries[1]), r.u32(entries[2]))
        self.assertEqual(r.u32(entries[0]), layout.strings["second"])

    def test_string_table_is_added_when_texts_are_referenced(self):
        self.assertIn("STRG", Reader(Container(Scripts([Script("s", 0)])).to_bytes()).tags())

    def test_order_without_string_table_is_refused_when_texts_are_used(self):
        c = Container(Scripts([Script("s", 0)]))
        c.order = ["SCPT"]
        with self.assertRaises(ContainerError):
            c.to_bytes()


if __name__ == "__main__":
    unittest.main()
