"""The batch check on small batches: the file-local names it finds shared and those it lets by."""
import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_batches.py")


def run_check(batches):
    """The check on batches [{file name: text}] of one target: (exit code, [(name, [file names])])."""
    with tempfile.TemporaryDirectory() as root:
        entries = []
        for number, files in enumerate(batches):
            batch = os.path.join(root, "CMakeFiles", "vesk_area.dir", "Unity", f"unity_{number}_cxx.cxx")
            os.makedirs(os.path.dirname(batch), exist_ok=True)
            with open(batch, "w") as f:
                for name, text in files.items():
                    path = os.path.join(root, name)
                    with open(path, "w") as source:
                        source.write(textwrap.dedent(text))
                    f.write(f'#include "{path}"\n')
            entries.append({"directory": root, "file": batch, "command": f"c++ -c {batch}"})
        commands = os.path.join(root, "compile_commands.json")
        with open(commands, "w") as f:
            json.dump(entries, f)
        arguments = [sys.executable, CHECK, "--compile-commands", commands]
        result = subprocess.run(arguments, capture_output=True, text=True)
        shared = []
        for line in result.stdout.splitlines():
            if "the file-local name" in line:
                name = line.split("the file-local name ")[1].split()[0]
                places = line.split("of the batch: ")[1].split("; ")[0].split(", ")
                shared.append((name, [os.path.basename(p.split(":")[0]) for p in places]))
        return result.returncode, shared


class BatchNames(unittest.TestCase):
    def test_names_two_files_of_a_batch_keep_to_themselves(self):
        # fmt: off
        cases = [
            # An overload that fits a call of the second file better: the call
            # silently takes the first file's helper.
            ("overloads in anonymous namespaces",
             {"a.cpp": "namespace { int Scale(int v) { return v * 2; } }\n",
              "b.cpp": "namespace {\nint Scale(double v) { return int(v * 3); }\n}\nint B() { return Scale(1); }\n"},
             ("Scale", ["a.cpp", "b.cpp"])),
            ("a static function and one in an anonymous namespace",
             {"a.cpp": "namespace vesk {\nstatic bool Ready(int) { return true; }\n}\n",
              "b.cpp": "namespace vesk { namespace { bool Ready() { return false; } } }\n"},
             ("Ready", ["a.cpp", "b.cpp"])),
            # A type nearer in scope than the one the second file means.
            ("a type in anonymous namespaces of different namespaces",
             {"a.cpp": "namespace game { namespace {\nstruct Event { int id; };\n} }\n",
              "b.cpp": "struct Event { int id; };\nnamespace {\nstruct Event;\n}\n"},
             ("Event", ["a.cpp", "b.cpp"])),
            ("a class, an alias and an enum",
             {"a.cpp": "namespace {\ntemplate <typename T> class Row final : public T {};\n}\n",
              "b.cpp": "namespace {\nusing Row = int;\n}\n"},
             ("Row", ["a.cpp", "b.cpp"])),
            ("a function after a macro with no semicolon, a typedef",
             {"a.cpp": "GAME_VARS(hp, mp)\nstatic int Total() { return 1; }\n",
              "b.cpp": "namespace {\ntypedef int (*Total)(int);\n}\n"},
             ("Total", ["a.cpp", "b.cpp"])),
        ]
        # fmt: on
        for label, files, want in cases:
            with self.subTest(label):
                self.assertEqual(run_check([files]), (1, [want]))

    def test_what_is_not_file_local_or_not_in_one_batch_passes(self):
        cases = [
            (
                "the same helper in two batches",
                [
                    {"a.cpp": "namespace { int Scale(int v) { return v; } }\n"},
                    {"b.cpp": "namespace { int Scale(double v) { return int(v); } }\n"},
                ],
            ),
            # Names of a namespace, members, a macro's, text, and what a
            # function's body holds are no file-local names.
            (
                "names that are no file's own",
                [
                    {
                        "a.cpp": textwrap.dedent(
                            """
                   namespace vesk {
                   int Scale(int v);
                   struct Box { static int Scale(); struct Event {}; };
                   int Box::Scale() { return 1; }
                   }
                   namespace {
                   using namespace vesk;
                   using vesk::Box;
                   TEST(Suite, Scale) { struct Event {}; }
                   const char* kText = "namespace { void Event() {} }";
                   auto kFn = [](int) { return 0; };
                   }
                   // namespace { void Scale(); }
               """
                        ),
                        "b.cpp": textwrap.dedent(
                            """
                   namespace {
                   int Event2() { struct Box {}; static int Scale = 1; return Scale; }
                   bool operator==(const vesk::Box&, const vesk::Box&) { return true; }
                   int kFn = 2;
                   }
                   namespace vesk { int Scale(int v) { return v; } }
               """
                        ),
                    }
                ],
            ),
        ]
        for label, batches in cases:
            with self.subTest(label):
                self.assertEqual(run_check(batches), (0, []))


if __name__ == "__main__":
    unittest.main()
