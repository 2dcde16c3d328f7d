"""The game variables' definitions: each declared name defined once, however
many files (and lines, and comments) declare it, and an identifier that two
files give two names refused, each object given the count of the names its
events' files declare (and the files of the units said to run on it); the
game's own files pass."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
GAME = os.path.join(os.path.dirname(os.path.dirname(TOOL)), "game")


def run(game, out):
    return subprocess.run([sys.executable, TOOL, game, out], capture_output=True, text=True)


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)


class Definitions(unittest.TestCase):
    def definitions(self, files, counts=False):
        with tempfile.TemporaryDirectory() as temp:
            write_tree(os.path.join(temp, "game"), files)
            out = os.path.join(temp, "out", "game_vars.cpp")
            result = run(os.path.join(temp, "game"), out)
            text = ""
            if result.returncode == 0:
                with open(out, encoding="utf-8") as f:
                    text = f.read()
            if counts:
                return result, [line.strip() for line in text.splitlines() if line.startswith("    {")]
            return result, [line for line in text.splitlines() if line.startswith("GAME_VAR_DEFINITION")]

    def test_each_name_once_in_order_whatever_declares_it(self):
        result, lines = self.definitions(
            {
                "chat/a.cpp": 'GAME_VARS(chat, online,\n          hp);  // chat again\nGAME_VAR_AS(char_, "char");\n',
                "hud/b.cpp": "// GAME_VARS(commented_out)\n/* GAME_VARS(also_out) */\nGAME_VARS(online, chat);\n"
                'const char* t = "GAME_VARS(in_text)";\n',
                "hud/c.h": '  GAME_VAR_AS(under, "_under");\n',
            }
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        # fmt: off
        self.assertEqual(lines, ['GAME_VAR_DEFINITION(char_, "char");', 'GAME_VAR_DEFINITION(chat, "chat");',
                                 'GAME_VAR_DEFINITION(hp, "hp");', 'GAME_VAR_DEFINITION(online, "online");',
                                 'GAME_VAR_DEFINITION(under, "_under");'])
        # fmt: on

    def test_refused(self):
        cases = [
            # (files, what the refusal names)
            (
                {"a.cpp": "GAME_VARS(selected);\n", "b.cpp": 'GAME_VAR_AS(selected, "_selected");\n'},
                'b.cpp:1: selected names the variable "_selected", but a.cpp:1 names "selected"',
            ),
            ({"a.cpp": "GAME_VAR_AS(x, name);\n"}, "a.cpp:1: GAME_VAR_AS takes an identifier and a name in quotes"),
            ({"a.cpp": "GAME_VARS(ok, 2bad);\n"}, "a.cpp:1: '2bad' is not a C++ identifier"),
        ]
        for files, message in cases:
            with self.subTest(message=message):
                result, _ = self.definitions(files)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)

    def test_each_object_counts_the_names_its_events_files_declare(self):
        result, rows = self.definitions(
            {
                "a/obj_a.cpp": "GAME_VARS(x, y);\nGAME_EVENT(obj_a, Create, 0) {}\n",
                "a/obj_a_step.cpp": 'GAME_VARS(y, z);\nGAME_VAR_AS(w_, "w");\nGAME_VAR_AS(y2, "y");\n'
                "GAME_EVENT(obj_a, Step, 0) {}\n  GAME_EVENT( obj_b , Step, 2) {}\n",
                "c.cpp": 'GAME_VARS(q);\n// GAME_EVENT(obj_c, Step, 0)\nconst char* t = "GAME_EVENT(obj_d, Step, 0)";\n',
            },
            counts=True,
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(rows, ['{"obj_a", 4},', '{"obj_b", 3},', "{nullptr, 0},"])

    def test_units_said_to_run_on_an_object_count_for_it(self):
        result, rows = self.definitions(
            {
                "a/obj_a.cpp": "GAME_VARS(x);\nGAME_EVENT(obj_a, Create, 0) {}\n",
                "a/messages.h": "#define HANDLER(name) void name()\nGAME_UNITS_ON(HANDLER, obj_a);\n"
                "GAME_VARS(declared_only);\nHANDLER(on_one);\nHANDLER(on_two);\n",
                "b/one.cpp": 'GAME_VARS(x, y);\nGAME_VAR_AS(z_, "z");\nHANDLER(on_one) {}\n',
                "b/two.cpp": "GAME_VARS(w);\n  HANDLER( on_two ) {\n}\n",
                "c/not.cpp": 'GAME_VARS(n);\n// HANDLER(on_three) {}\nconst char* t = "HANDLER(on_four) {";\n'
                "OTHER_HANDLER(on_five) {}\n",
            },
            counts=True,
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(rows, ['{"obj_a", 4},', "{nullptr, 0},"])

    def test_the_games_own_files(self):
        with tempfile.TemporaryDirectory() as temp:
            result = run(GAME, os.path.join(temp, "game_vars.cpp"))
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
