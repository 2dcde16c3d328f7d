import struct
import unittest

from containerwriter import from_json
from containerwriter.assembler import AssemblyError, assemble


def word(data, at):
    return struct.unpack_from("<I", data, at)[0]


class AssemblerTest(unittest.TestCase):
    def test_words_operands_and_labels(self):
        a = assemble("top:\n push.i.i -1\n push.d 0.5\n set.d.d cmp=eq\n bt top\n popenv exit\n")
        data = a.bytecode
        self.assertEqual(word(data, 0), 0x8402FFFF)
        self.assertEqual(word(data, 4), 0xC0000000)
        self.assertEqual(struct.unpack_from("<d", data, 8)[0], 0.5)
        self.assertEqual(word(data, 16), 0x15000300)
        self.assertEqual(word(data, 20), 0xB7000000 | ((-5) & 0x7FFFFF))  # back to offset 0
        self.assertEqual(word(data, 24), 0xBBF00000)

    def test_calls_variables_and_texts_become_occurrences(self):
        strings = ["kept"]
        a = assemble('push.s "new"\npush.s "kept"\npush.v self.hp\ncall.i f argc=1\n', strings)
        self.assertEqual(strings, ["kept", "new"])
        self.assertEqual(word(a.bytecode, 4), 1)
        self.assertEqual(word(a.bytecode, 16), 0xC005FFFF)  # push.v, scope self
        self.assertEqual(word(a.bytecode, 20), 0xA0000000)  # scope immediate, no index
        self.assertEqual(a.variables, {"hp": [16]})
        self.assertEqual(a.functions, {"f": [24]})
        self.assertEqual(word(a.bytecode, 24) & 0xFFFF, 1)

    def test_refuses_what_it_cannot_encode(self):
        for text in ["jump 0", "push.q 1", "b nowhere", "push.d", "b 0x2"]:
            with self.assertRaises((AssemblyError, ValueError), msg=text):
                assemble(text)

    def test_descriptions_chain_the_occurrences(self):
        spec = {
            "header": {"bytecode_version": 15},
            "code": [
                {"name": "a", "asm": "push.v self.hp\ncall.i f argc=0\n"},
                {"name": "b", "asm": "push.v self.hp\n"},
            ],
            "variables": {"globals": 0, "instances": 1, "entries": [{"name": "hp", "kind": -1, "id": 0}]},
        }
        data, layout = from_json(spec).build()
        vari = next(c for c in layout.chunks if c.tag == "VARI")
        record = vari.body + 12
        self.assertEqual(word(data, record + 12), 2)  # two occurrences
        first = word(data, record + 16)
        # The operand of the first holds its top bits and the distance to the second.
        self.assertEqual(word(data, first + 4) >> 28, 0xA)
        self.assertGreater(word(data, first + 4) & 0x0FFFFFFF, 0)
        undeclared = dict(spec, variables={"globals": 0, "instances": 0, "entries": []})
        with self.assertRaises(AssemblyError):
            from_json(undeclared)


if __name__ == "__main__":
    unittest.main()
