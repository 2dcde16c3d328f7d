"""The static-initialisation check on a small game: what it refuses and what it lets by."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_static_init.py")

# Stand-ins for the runner's face: the kinds of object the game may start with.
FACE = """
    #include <optional>
    #include <string>
    #include <vector>
    namespace game {
    struct Var { explicit Var(const char* name); const char* name; };
    struct LoadCheck { explicit LoadCheck(bool (*check)()); };
    struct StartUp { explicit StartUp(void (*start)()); };
    }
"""

GAME = """
    #include "face.h"
    namespace game {
    static const Var hp{"hp"};                                // a variable's name
    const LoadCheck kCheck{[] { return true; }};              // the load check
    void Start();
    const StartUp kStartUp{Start};                            // the start-up
    constexpr int kLimits[] = {1, 2, 3};                      // constant data
    constinit std::optional<std::vector<int>> the_catalogue;  // built by the start-up
    void Start() { the_catalogue.emplace(kLimits, kLimits + 3); }

    const std::vector<int> kTable = {4, 5};                   // refused: built as the program starts
    int Count() { return 2; }
    const int kTwice = Count() * 2;                           // refused: computed as the program starts
    static const Var kComputed{std::string("a").c_str()};     // refused: a name computed at start
    }
"""


# The same game without what is refused.
NAMES_AND_HOOKS = GAME.split("const std::vector<int> kTable")[0] + "}\n"
# Another file of names alone.
PLAIN = """
    #include "face.h"
    namespace game {
    static const Var mp{"mp"};
    }
"""


@unittest.skipUnless(shutil.which("clang++"), "the check needs clang")
class StaticInitialisation(unittest.TestCase):
    def run_check(self, source, batched=None):
        """The check on a game of one file, game.cpp; with `batched` (name:
        text), of more, compiled as a unity build does: game.cpp and those
        in one batch."""
        with tempfile.TemporaryDirectory() as root:
            game = os.path.join(root, "game")
            os.makedirs(game)
            files = {"face.h": "#pragma once\n" + textwrap.dedent(FACE), "game.cpp": textwrap.dedent(source)}
            files.update({name: textwrap.dedent(text) for name, text in (batched or {}).items()})
            for name, text in files.items():
                with open(os.path.join(game, name), "w") as f:
                    f.write(text)
            if batched:
                batch = os.path.join(root, "vesk_game.dir", "Unity", "unity_0_cxx.cxx")
                os.makedirs(os.path.dirname(batch))
                with open(batch, "w") as f:
                    f.writelines(f'#include "{os.path.join(game, name)}"\n' for name in files if name.endswith(".cpp"))
                compiled = [batch]
            else:
                compiled = [os.path.join(game, "game.cpp")]
            commands = os.path.join(root, "compile_commands.json")
            with open(commands, "w") as f:
                # fmt: off
                json.dump([{"directory": root, "file": path, "command": f"c++ -std=c++20 -I{game} -c {path}"}
                           for path in compiled], f)
                # fmt: on
            # fmt: off
            result = subprocess.run([sys.executable, CHECK, "--compile-commands", commands, "--game", game],
                                    capture_output=True, text=True)
            return result.returncode, [(os.path.basename(line.split(":")[0]), line.split(": ")[1])
                                       for line in result.stdout.splitlines()]
            # fmt: on

    def test_refuses_what_is_built_at_start_and_lets_names_and_hooks_by(self):
        code, refused = self.run_check(GAME)
        self.assertEqual(code, 1)
        self.assertEqual(
            refused, [("game.cpp", "game::kTable"), ("game.cpp", "game::kTwice"), ("game.cpp", "game::kComputed")]
        )

    def test_a_game_of_names_and_hooks_passes(self):
        code, refused = self.run_check(NAMES_AND_HOOKS)
        self.assertEqual((code, refused), (0, []))

    def test_a_batch_tells_the_file_of_what_it_refuses(self):
        """A batch is compiled whole, and again file by file once it holds
        an object refused, so that the file named is the object's own."""
        late = """
            #include "face.h"
            namespace game {
            int Count();
            const int kLate = Count();                               // refused
            }
        """
        code, refused = self.run_check(NAMES_AND_HOOKS, {"late.cpp": late, "plain.cpp": PLAIN})
        self.assertEqual((code, refused), (1, [("late.cpp", "game::kLate")]))
        code, refused = self.run_check(NAMES_AND_HOOKS, {"plain.cpp": PLAIN})
        self.assertEqual((code, refused), (0, []))


if __name__ == "__main__":
    unittest.main()
