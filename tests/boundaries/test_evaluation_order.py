"""The evaluation-order check on a small game and a small runner: each line
marked "refused" is named, and no other."""
import json
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_evaluation_order.py")

# Stand-ins for the runner's face: values, variables, builtins and scripts.
FACE = """
    #pragma once
    namespace game {
    class Value {
     public:
      Value(double = 0);
      Value(const char*);
      Value(const Value&);
      Value& operator=(const Value&);
    };
    Value operator+(const Value&, const Value&);
    bool operator<(const Value&, const Value&);
    struct Var { explicit Var(const char*); };
    class VarRef {
     public:
      const VarRef& operator=(const Value&) const;
      const VarRef& operator+=(const Value&) const;
      operator Value() const;
    };
    class Me { public: VarRef operator[](const Var&) const; };
    class Builtin {
     public:
      explicit Builtin(const char*);
      template <typename... A> Value operator()(const A&... args) const;
    };
    class Script {
     public:
      template <typename... A> Value operator()(const A&... args) const;
    };
    extern const Builtin irandom_range, string_length, point_distance, part_type_direction, instance_create;
    extern const Script get_word, format_commas;
    extern const Var x, s, hp;
    }
"""

GAME = """
    #include <vector>
    #include "face.h"
    namespace game {
    Value Draw() { return irandom_range(0, 5); }
    Value Measure(const Value& t) { return string_length(t); }
    Value Field(Me me, const Value& t) { me[s] = 1; return t; }
    Value qel_Script_get_word_body(Me me) { me[s] = 2; return 2; }
    Value qel_Script_format_commas_body(Me me) { Value local = 1; local = 2; return local; }
    struct Reader { int at = 0; int Next() { return at++; } };
    Reader g_reader;
    std::vector<int> g_list;
    int Push(int v) { g_list.push_back(v); return v; }
    void Spread(int a, int b);

    void Cases(Me me) {
      part_type_direction(1, irandom_range(-2, 2), irandom_range(-1, 1));  // refused
      const Value first = irandom_range(-2, 2);
      part_type_direction(1, first, irandom_range(-1, 1));
      part_type_direction(1, Draw(), Draw());                              // refused
      Value sum = Draw() + Draw();                                         // refused
      Value fields = Field(me, 1) + Field(me, 2);                          // refused
      Value words = get_word("a:b", 1, 58) + get_word("a:b", 2, 58);       // refused
      Value commas = format_commas(1) + format_commas(2);
      Value lengths = Measure("a") + Measure("bc");
      Value reads = point_distance(0, 0, 1, 1) + string_length("x");
      bool either = Draw() < 1 && Draw() < 2;
      Value listed[] = {Draw(), Draw()};
      me[x] = Draw();
      me[hp] += Draw() + Measure("a");
      int read = g_reader.Next() + g_reader.Next();                        // refused
      Spread(Push(1), Push(2));                                            // refused
      Reader mine;
      int own = mine.Next() + mine.Next();                                 // refused
      instance_create(0, 0, Draw());
    }
    }
"""

RUNNER = """
    #include <cstdint>
    uint32_t Random_Int(int32_t n);
    double Random_Real(double x);
    int g_count;
    void Spread(double a, double b);
    double Jitter() { return Random_Real(1); }
    double Twice() { return Jitter() * 2; }
    int Count() { return ++g_count; }

    void Cases() {
      Spread(Random_Real(1), Random_Int(2));                               // refused
      Spread(Twice(), Jitter());                                           // refused
      Spread(Count(), Count());
      const double first = Random_Real(1);
      Spread(first, Random_Real(2));
    }
"""


def marked(source):
    """The lines of a fixture marked refused (numbered as in its file)."""
    return [n for n, line in enumerate(textwrap.dedent(source).splitlines(), 1) if line.endswith("// refused")]


class EvaluationOrder(unittest.TestCase):
    def run_check(self, folder, source, *flags):
        """The check on a tree of one file, code.cpp, in `folder`: its exit
        code and the lines it names."""
        with tempfile.TemporaryDirectory() as root:
            tree = os.path.join(root, folder)
            os.makedirs(tree)
            for name, text in (("face.h", FACE), ("code.cpp", source)):
                with open(os.path.join(tree, name), "w") as f:
                    f.write(textwrap.dedent(text))
            path = os.path.join(tree, "code.cpp")
            commands = os.path.join(root, "compile_commands.json")
            with open(commands, "w") as f:
                json.dump([{"directory": root, "file": path, "command": f"c++ -std=c++20 -I{tree} -c {path}"}], f)
            result = subprocess.run(
                [sys.executable, CHECK, "--compile-commands", commands, "--folder", tree, *flags],
                capture_output=True,
                text=True,
            )
            lines = sorted(int(m.group(1)) for m in re.finditer(r"code\.cpp:(\d+):\d+: ", result.stdout))
            return result.returncode, lines, result.stdout + result.stderr

    def test_the_game_s_state_changes_side_by_side_are_refused(self):
        code, lines, out = self.run_check("game", GAME)
        self.assertEqual((code, lines), (1, marked(GAME)), out)

    def test_in_the_runner_only_its_draws_count(self):
        code, lines, out = self.run_check("src", RUNNER, "--draws-only")
        self.assertEqual((code, lines), (1, marked(RUNNER)), out)

    def test_draws_into_locals_pass(self):
        fixed = "\n".join(line for line in textwrap.dedent(GAME).splitlines() if not line.endswith("// refused"))
        code, lines, out = self.run_check("game", fixed)
        self.assertEqual((code, lines), (0, []), out)


if __name__ == "__main__":
    unittest.main()
