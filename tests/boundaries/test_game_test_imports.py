"""The game's tests and the journeys share one fixture library
(tests/game/fixtures): a test file of either folder takes what it shares
with others from there, and never imports another test file or a helper
module beside them. Both folders lie on one import path, so no journey file
bears the name of a game test file."""
import ast
import os
import tempfile
import textwrap
import unittest

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAME_TESTS = os.path.join(TESTS, "game")
JOURNEYS = os.path.join(TESTS, "play")
LIBRARY = "fixtures"


def imported_modules(path):
    """(line, top-level module) of every import of a file, nested ones too."""
    with open(path) as f:
        tree = ast.parse(f.read(), path)
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                yield node.lineno, alias.name.split(".")[0]
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            yield node.lineno, node.module.split(".")[0]


def refused(folder):
    """'file:line: module' for each import of a test file that reaches a
    module of the folder other than the fixture library."""
    local = {name[:-3] for name in os.listdir(folder) if name.endswith(".py")}
    local |= {name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name, "__init__.py"))}
    found = []
    for name in sorted(os.listdir(folder)):
        if not (name.startswith("test_") and name.endswith(".py")):
            continue
        for line, module in imported_modules(os.path.join(folder, name)):
            if module != LIBRARY and (module in local or module.startswith("test_")):
                found.append("%s:%d: %s" % (name, line, module))
    return found


def shared_names(*folders):
    """The test files' names that more than one of the folders holds."""
    seen, shared = set(), set()
    for folder in folders:
        names = {name for name in os.listdir(folder) if name.startswith("test_") and name.endswith(".py")}
        shared |= seen & names
        seen |= names
    return sorted(shared)


class OneFixtureLibrary(unittest.TestCase):
    def test_the_game_tests_and_the_journeys_import_no_other_test_file(self):
        for folder in (GAME_TESTS, JOURNEYS):
            with self.subTest(folder=os.path.basename(folder)):
                self.assertEqual(refused(folder), [])

    def test_no_journey_bears_the_name_of_a_game_test(self):
        self.assertEqual(shared_names(GAME_TESTS, JOURNEYS), [])

    def test_a_name_two_folders_hold_is_found(self):
        with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
            for folder, names in (
                (one, ["test_items.py", "test_a.py", "helper.py"]),
                (two, ["test_items.py", "test_b.py", "helper.py"]),
            ):
                for name in names:
                    open(os.path.join(folder, name), "w").close()
            self.assertEqual(shared_names(one, two), ["test_items.py"])

    def test_an_import_of_another_test_file_or_a_helper_beside_them_is_refused(self):
        files = {
            "fixtures/__init__.py": "",
            "helpers.py": "",
            "test_a.py": "import os\nfrom fixtures import World\nfrom fixtures.world import GameCase\n",
            "test_b.py": "from test_a import spawn\nimport helpers\n\ndef f():\n    import test_a as frame\n",
        }
        with tempfile.TemporaryDirectory() as folder:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
                with open(os.path.join(folder, path), "w") as f:
                    f.write(textwrap.dedent(text))
            self.assertEqual(refused(folder), ["test_b.py:1: test_a", "test_b.py:2: helpers", "test_b.py:5: test_a"])


if __name__ == "__main__":
    unittest.main()
