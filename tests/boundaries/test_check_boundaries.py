"""The include-rule check on small trees: what it refuses and what it lets by."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.environ.get("VESK_CHECK_BOUNDARIES") or os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check_boundaries.py"
)

AREAS = "platform\ncore\nworld\nrunner\naudio\n"


class Tree:
    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        base = {
            "src/platform/include/platform/process.h": "",
            "src/core/include/core/value.h": '#include "platform/process.h"\n',
            "src/core/include/core/game_api.h": '#include "core/value.h"\n',
            "src/core/internal.h": "",
            "src/core/value.cpp": '#include "core/value.h"\n#include "internal.h"\n',
            "src/world/include/world/instance.h": '#include "core/value.h"\n',
            "src/world/include/world/unit_world.h": '#include "core/game_api.h"\n',
            "src/world/private_detail.h": "",
            "src/runner/include/runner/process_entry.h": '#include "world/instance.h"\n#include "platform/process.h"\n',
            "game/game.cpp": '#include "core/game_api.h"\n',
            "ARCHITECTURE.md": "    src/runner       start-up\n    src/world        rooms\n"
            "    src/core         values\n    src/platform     POSIX\n"
            "    src/audio        mixer      (planned)\n",
        }
        base.update(files)
        for path, text in base.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(textwrap.dedent(text))
        self.areas = os.path.join(self.root, "areas.txt")
        with open(self.areas, "w") as f:
            f.write(AREAS)

    def check(self):
        # fmt: off
        run = subprocess.run([sys.executable, CHECK, "--areas", self.areas, "--root", self.root,
                              "--unit-folder", "tests/client", "--architecture",
                              os.path.join(self.root, "ARCHITECTURE.md")], capture_output=True, text=True)
        # fmt: on
        return run.returncode, run.stdout

    def close(self):
        self.dir.cleanup()


class CheckBoundaries(unittest.TestCase):
    def run_tree(self, files):
        tree = Tree(files)
        self.addCleanup(tree.close)
        return tree.check()

    def test_a_tree_that_keeps_the_rules_passes(self):
        code, out = self.run_tree(
            {
                "game/hero/hero.cpp": '#include <string>\n#include "core/game_api.h"\n#include "world/unit_world.h"\n'
                '#include "hero/shared.h"\n',
                "game/hero/shared.h": '#include "core/game_api.h"\n',
                "tests/client/units.cpp": '#include "world/unit_world.h"\nGAME_EVENT(x) {}\n',
                # A test client's main is not a unit: it may reach the runner.
                "tests/client/main.cpp": '#include "runner/process_entry.h"\n#include "world/private_detail.h"\n',
                # A face header's parts: the area's own sources include one part, others the header.
                "src/core/include/core/value/numbers.h": '#include "platform/process.h"\n',
                "src/core/numbers.cpp": '#include "core/value/numbers.h"\n',
                "src/world/include/world/instance.h": '#include "core/value.h"\n',
                # A header of the game's face, reached through unit_world.h, picks the part the game may see.
                "src/world/include/world/unit_world.h": '#include "core/game_api.h"\n#include "world/access.h"\n',
                "src/world/include/world/access.h": '#include "core/value/numbers.h"\n',
            }
        )
        self.assertEqual((code, out), (0, ""))

    def test_refusals(self):
        cases = [
            # A game unit that includes a private header of an area.
            (
                {"game/bad_unit.cpp": '#include "core/game_api.h"\n#include "world/private_detail.h"\n'},
                'game/bad_unit.cpp:2: a game unit includes "world/private_detail.h"',
            ),
            # Even a public header of an area other than the two.
            (
                {"game/bad_unit.cpp": '#include "world/instance.h"\n'},
                'game/bad_unit.cpp:1: a game unit includes "world/instance.h"',
            ),
            # A game header named as a public header of the runner is.
            (
                {"game/world/instance.h": ""},
                'game/world/instance.h: the runner\'s public header "world/instance.h" has this include name',
            ),
            # A library header by path.
            (
                {"game/bad_unit.cpp": "#include <SDL2/SDL.h>\n"},
                "game/bad_unit.cpp:1: a game unit includes <SDL2/SDL.h>",
            ),
            # A test client file that defines units follows the game's rule.
            (
                {"tests/client/units.cpp": '#include "runner/process_entry.h"\nGAME_SCRIPT(s) {}\n'},
                'tests/client/units.cpp:1: a game unit includes "runner/process_entry.h"',
            ),
            # An area that climbs around the include path to another area's
            # private header (the compiler refuses "world/private_detail.h").
            (
                {"src/runner/start.cpp": '#include "../world/private_detail.h"\n'},
                'src/runner/start.cpp:1: "../world/private_detail.h" reaches around the include path',
            ),
            # Or names it by its absolute path.
            (
                {"src/core/far.cpp": '#include "/src/world/private_detail.h"\n'},
                'src/core/far.cpp:1: "/src/world/private_detail.h" reaches around the include path',
            ),
            # Public headers outside include/<area>/ would be named otherwise.
            (
                {"src/core/include/value_extra.h": ""},
                "src/core/include/value_extra.h: the public headers of 'core' go in src/core/include/core/",
            ),
            (
                {"src/world/wiring/world_run.h": ""},
                "src/world/wiring/world_run.h: the runner's headers of 'world' go in src/world/wiring/world/",
            ),
            # Another area naming a part of a face header.
            (
                {
                    "src/core/include/core/value/numbers.h": "",
                    "src/world/include/world/instance.h": '#include "core/value/numbers.h"\n',
                },
                'src/world/include/world/instance.h:1: "core/value/numbers.h" is a part of "core/value.h"',
            ),
            # A folder in a face that is no header's parts.
            (
                {"src/core/include/core/extra/numbers.h": ""},
                "src/core/include/core/extra: public headers sit directly in src/core/include/core/",
            ),
            # A folder of src/ that no vesk_area() declares (and the layout lacks).
            (
                {
                    "src/stray/a.cpp": "",
                    "ARCHITECTURE.md": "    src/runner  x\n    src/world  x\n    src/core  x\n"
                    "    src/platform  x\n    src/stray  x\n",
                },
                "src/stray: not declared with vesk_area()",
            ),
            # The layout still calls an area that now exists planned.
            (
                {
                    "src/audio/mixer.h": "",
                    "ARCHITECTURE.md": "    src/runner  x\n    src/world  x\n    src/core  x\n"
                    "    src/platform  x\n    src/audio  mixer  (planned)\n",
                },
                "ARCHITECTURE.md:5: src/audio exists; drop its (planned) mark",
            ),
            # An area folder the layout does not name.
            (
                {"ARCHITECTURE.md": "    src/runner  x\n    src/world  x\n    src/core  x\n"},
                "ARCHITECTURE.md: src/platform is missing from the layout",
            ),
        ]
        for files, message in cases:
            with self.subTest(message=message):
                code, out = self.run_tree(files)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)
                self.assertEqual(out.count("\n"), 2, out)  # the one problem and the summary


if __name__ == "__main__":
    unittest.main()
