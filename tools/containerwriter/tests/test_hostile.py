import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

from containerwriter import Container, Header, Script, Scripts, hostile
from containerwriter.description import DescriptionError, build_bytes, from_json
from containerwriter.tests.reader import Reader

TOOLS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sample():
    return Container(Header(), Scripts([Script("one", 0), Script("two", 1)])).build()


class Malformed(unittest.TestCase):
    def test_form_length_one_short(self):
        data, _ = sample()
        bad = hostile.form_length_delta(data, -1)
        self.assertEqual(struct.unpack_from("<I", bad, 4)[0], len(data) - 9)
        self.assertEqual(bad[8:], data[8:])
        with self.assertRaises(ValueError):
            Reader(bad)

    def test_pointer_past_the_end(self):
        data, layout = sample()
        bad = hostile.pointer_past_end(data, layout, "body:SCPT", add=4, beyond=100)
        self.assertEqual(struct.unpack_from("<I", bad, layout.chunk("SCPT").body + 4)[0], len(data) + 100)

    def test_set_word_by_label(self):
        data, layout = sample()
        bad = hostile.set_word(data, layout, "SCPT:entry:1", 0xFFFFFFFF)
        self.assertEqual(Reader(bad).u32(layout.labels["SCPT:entry:1"]), 0xFFFFFFFF)

    def test_count_that_overflows(self):
        data, layout = sample()
        bad = hostile.set_word(data, layout, "body:SCPT", 0x40000001)
        self.assertEqual(Reader(bad).u32(layout.chunk("SCPT").body), 0x40000001)

    def test_chunk_length_past_the_end(self):
        data, layout = sample()
        bad = hostile.set_chunk_length(data, layout, "STRG", layout.chunk("STRG").length + 4)
        with self.assertRaises(ValueError):
            Reader(bad)

    def test_truncated_chunk_keeps_its_claimed_length(self):
        data, layout = sample()
        bad = hostile.truncate_chunk(data, layout, "SCPT", 6)
        self.assertEqual(len(bad), layout.chunk("SCPT").body + 6)
        self.assertEqual(struct.unpack_from("<I", bad, 4)[0], len(bad) - 8)
        self.assertEqual(struct.unpack_from("<I", bad, layout.chunk("SCPT").header + 4)[0], layout.chunk("SCPT").length)

    def test_unknown_chunk(self):
        data, _ = sample()
        bad = hostile.append_chunk(data, b"WHAT", b"\1\2\3\4")
        r = Reader(bad)
        self.assertEqual(r.tags()[-1], "WHAT")
        self.assertEqual(r.body("WHAT")[1], 4)


class JsonForm(unittest.TestCase):
    SPEC = {
        "header": {"bytecode_version": 15, "game_name": "vesk", "window_width": 1024},
        "options": {"layout": "old", "constants": [["@@DrawColour", "4294967295"]]},
        "code": [{"name": "gml_Script_a"}, {"name": "gml_Object_o_Create_0", "words": [1, 2, 3, 4]}],
        "functions": [{"name": "show_message", "occurrences": [["gml_Object_o_Create_0", 0]]}],
        "variables": {"globals": 1, "instances": 2, "entries": [{"name": "hp", "id": 1}]},
        "strings": ["zero"],
        "scripts": [{"name": "a", "code": "gml_Script_a"}, None],
        "objects": [{"name": "o", "events": [{"type": 0, "code": "gml_Object_o_Create_0"}]}],
        "rooms": [{"name": "r", "instances": [{"x": 1, "y": 2, "object": "o"}]}],
        "textures": [{"png": {"width": 1, "height": 1}}, {"raw": {"width": 1, "height": 1, "hex": "00112233"}}],
        "languages": {"entries": ["k"], "languages": [{"name": "en", "translations": ["v"]}]},
        "chunks": [{"tag": "ODD!", "hex": "ff"}],
    }

    def test_builds_every_chunk(self):
        data, layout = build_bytes(self.SPEC)
        r = Reader(data)
        self.assertEqual(
            r.tags(), ["GEN8", "OPTN", "LANG", "SCPT", "OBJT", "ROOM", "CODE", "VARI", "FUNC", "STRG", "TXTR", "ODD!"]
        )
        self.assertEqual(r.strings()[0], "zero")
        self.assertEqual(r.header()["width"], 1024)
        self.assertEqual(r.scripts(), [("a", 0), None])
        self.assertEqual(r.objects(15)[0]["events"], [(0, 0, 1)])
        self.assertEqual(r.rooms()[0]["instances"][0]["object"], 0)

    def test_hostile_steps(self):
        spec = dict(
            self.SPEC, hostile=[{"op": "form_length", "delta": -1}, {"op": "set_u32", "at": "SCPT:entry:0", "value": 7}]
        )
        data, layout = build_bytes(spec)
        self.assertEqual(struct.unpack_from("<I", data, 4)[0], len(data) - 9)
        self.assertEqual(struct.unpack_from("<I", data, layout.labels["SCPT:entry:0"])[0], 7)

    def test_a_word_set_to_the_position_of_a_place(self):
        spec = dict(self.SPEC, hostile=[{"op": "set_u32", "at": "SCPT:entry:0", "value_of": "body:ROOM"}])
        data, layout = build_bytes(spec)
        self.assertEqual(struct.unpack_from("<I", data, layout.labels["SCPT:entry:0"])[0], layout.chunk("ROOM").body)

    def test_unknown_keys_are_refused(self):
        for spec in ({"header": {"widht": 3}}, {"rooms": [{"name": "r", "speeed": 1}]}, {"extra": 1}):
            with self.subTest(spec=spec):
                with self.assertRaises(DescriptionError):
                    from_json(spec)

    def test_command_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            spec_path = os.path.join(tmp, "spec.json")
            with open(spec_path, "w") as f:
                json.dump(self.SPEC, f)
            expected, _ = build_bytes(self.SPEC)
            env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
            runs = [
                # run as a file from anywhere, no search path needed
                ([sys.executable, os.path.join(TOOLS, "containerwriter", "__main__.py")], tmp, env),
                ([sys.executable, "-m", "containerwriter"], tmp, dict(env, PYTHONPATH=TOOLS)),
            ]
            for i, (cmd, cwd, run_env) in enumerate(runs):
                with self.subTest(cmd=cmd[1]):
                    out = os.path.join(tmp, f"out{i}.win")
                    lay = os.path.join(tmp, f"layout{i}.json")
                    subprocess.run(cmd + [spec_path, out, "--layout", lay], check=True, cwd=cwd, env=run_env)
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), expected)
                    with open(lay) as f:
                        layout = json.load(f)
                    self.assertEqual(layout["size"], len(expected))
                    self.assertIn("SCPT:entry:0", layout["labels"])

    def test_command_line_reports_bad_input(self):
        with tempfile.TemporaryDirectory() as tmp:
            spec_path = os.path.join(tmp, "spec.json")
            with open(spec_path, "w") as f:
                f.write('{"scripts": [{"name": "a", "code": "missing"}]}')
            # fmt: off
            run = subprocess.run([sys.executable, os.path.join(TOOLS, "containerwriter", "__main__.py"),
                                  spec_path, os.path.join(tmp, "o.win")], capture_output=True, text=True)
            # fmt: on
            self.assertEqual(run.returncode, 1)
            self.assertIn("unknown code entry", run.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "o.win")))


if __name__ == "__main__":
    unittest.main()
