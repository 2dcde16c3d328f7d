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

GAME = FACE + """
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


@unittest.skipUnless(shutil.which("clang++"), "the check needs clang")
class StaticInitialisation(unittest.TestCase):
    def run_check(self, source):
        with tempfile.TemporaryDirectory() as root:
            game = os.path.join(root, "game")
            os.makedirs(game)
            path = os.path.join(game, "game.cpp")
            with open(path, "w") as f:
                f.write(textwrap.dedent(source))
            commands = os.path.join(root, "compile_commands.json")
            with open(commands, "w") as f:
                json.dump([{"directory": root, "file": path, "command": f"c++ -std=c++20 -I{game} -c {path}"}], f)
            result = subprocess.run([sys.executable, CHECK, "--compile-commands", commands, "--game", game],
                                    capture_output=True, text=True)
            return result.returncode, [line.split(": ")[1] for line in result.stdout.splitlines()]

    def test_refuses_what_is_built_at_start_and_lets_names_and_hooks_by(self):
        code, refused = self.run_check(GAME)
        self.assertEqual(code, 1)
        self.assertEqual(refused, ["game::kTable", "game::kTwice", "game::kComputed"])

    def test_a_game_of_names_and_hooks_passes(self):
        code, refused = self.run_check(GAME.split("const std::vector<int> kTable")[0] + "}\n")
        self.assertEqual((code, refused), (0, []))


if __name__ == "__main__":
    unittest.main()
