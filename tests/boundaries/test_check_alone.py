"""The compile-alone check on small trees built as unity batches: the headers and sources it finds that
compile only after another file of their batch, and the prefixes it shares hiding none of them."""
import json
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_alone.py")

# A small tree: a header of a type, a header that uses it, and the headers
# and sources around them.
VALUE = "#pragma once\nstruct Value { int n; };\n"
USES_VALUE = '#pragma once\n#include "value.h"\ninline int Twice(Value v) { return 2 * v.n; }\n'
COMMON = "#pragma once\n#include <string>\n#include <vector>\ninline std::string Name() { return {}; }\n"


def run_check(files, batches, *options):
    """The check on `files` {path below src/: text}, compiled as the unity batches `batches` [[source, ...]]:
    (exit code, [files reported], the closing line)."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, name)), exist_ok=True)
            with open(os.path.join(src, name), "w") as f:
                f.write(textwrap.dedent(text))
        entries = []
        for number, members in enumerate(batches):
            batch = os.path.join(root, "build", "CMakeFiles", "area.dir", "Unity", f"unity_{number}_cxx.cxx")
            os.makedirs(os.path.dirname(batch), exist_ok=True)
            with open(batch, "w") as f:
                f.writelines(f'#include "{os.path.join(src, member)}"\n' for member in members)
            entries.append({"directory": root, "file": batch, "command": f"c++ -I{src} -std=c++20 -c {batch}"})
        commands = os.path.join(root, "compile_commands.json")
        with open(commands, "w") as f:
            json.dump(entries, f)
        result = subprocess.run(
            [sys.executable, CHECK, "--compile-commands", commands, "--root", root, "--folder", "src", *options],
            capture_output=True,
            text=True,
        )
        reported = re.findall(r"^src/(\S+): the (?:header|source) does not compile on its own", result.stdout, re.M)
        return result.returncode, sorted(reported), result.stdout.strip().splitlines()[-1]


class CompilesAlone(unittest.TestCase):
    def test_finds_each_file_that_compiles_only_inside_its_batch(self):
        # fmt: off
        cases = [
            # The fault of game/world/movers.h: a header calls what only the
            # batch's earlier files declare.
            ("a header using what it does not include",
             {"value.h": VALUE, "twice.h": "#pragma once\ninline int Twice(Value v) { return 2 * v.n; }\n",
              "a.cpp": '#include "value.h"\n', "b.cpp": '#include "twice.h"\n'},
             [["a.cpp", "b.cpp"]], [], ["twice.h"]),
            # Reached only through another header of the tree.
            ("a header that only a header includes",
             {"value.h": VALUE, "twice.h": "#pragma once\ninline int Twice(Value v) { return 2 * v.n; }\n",
              "outer.h": '#pragma once\n#include "value.h"\n#include "twice.h"\n', "a.cpp": '#include "outer.h"\n'},
             [["a.cpp"]], [], ["twice.h"]),
            ("a standard header it does not include",
             {"names.h": "#pragma once\n#include <string>\ninline std::vector<std::string> Names() { return {}; }\n",
              "a.cpp": "#include <vector>\n", "b.cpp": '#include "names.h"\n'},
             [["a.cpp", "b.cpp"]], [], ["names.h"]),
            # A source of a batch that uses what an earlier source included.
            ("a source using what an earlier source of its batch included",
             {"value.h": VALUE, "a.cpp": '#include "value.h"\nint A() { return Value{1}.n; }\n',
              "b.cpp": "int B() { return Value{2}.n; }\n"},
             [["a.cpp", "b.cpp"]], ["--sources", "src"], ["b.cpp"]),
            # Its header found by a source earlier in the batch: the header is
            # sound, the source is not.
            ("a source using a header only another source includes",
             {"value.h": VALUE, "uses.h": USES_VALUE, "a.cpp": '#include "uses.h"\n',
              "b.cpp": "int B() { return Twice(Value{2}); }\n"},
             [["a.cpp", "b.cpp"]], ["--sources", "src"], ["b.cpp"]),
        ]
        # fmt: on
        for label, files, batches, options, want in cases:
            with self.subTest(label):
                code, reported, _ = run_check(files, batches, *options)
                self.assertEqual((code, reported), (1, want))

    def test_a_tree_whose_files_compile_alone_passes(self):
        files = {"value.h": VALUE, "uses.h": USES_VALUE, "a.cpp": '#include "uses.h"\nint A() { return Twice({1}); }\n'}
        self.assertEqual(run_check(files, [["a.cpp"]], "--sources", "src")[:2], (0, []))

    def test_a_shared_prefix_hides_nothing_a_file_lacks(self):
        # Many files read common.h (<string> and <vector>) before their code,
        # so the check precompiles it for them; lacks.h reads value.h only
        # and uses std::string, which must still fail, and so must the
        # source that reads common.h only after its code.
        files = {
            f"user_{n}.h": f'#pragma once\n#include "common.h"\ninline int U{n}() {{ return {n}; }}\n' for n in range(8)
        }
        files.update(
            {
                "common.h": COMMON,
                "value.h": VALUE,
                "lacks.h": '#pragma once\n#include "value.h"\ninline std::string Label(Value) { return {}; }\n',
                "late.cpp": 'std::string Late();\n#include "common.h"\n',
                "all.cpp": "".join(f'#include "{name}"\n' for name in sorted(files)) + '#include "lacks.h"\n',
            }
        )
        for n in range(8):
            files[f"user_{n}.cpp"] = f'#include "user_{n}.h"\nint V{n}() {{ return U{n}(); }}\n'
        sources = ["all.cpp", "late.cpp"] + [f"user_{n}.cpp" for n in range(8)]
        code, reported, summary = run_check(files, [sources], "--sources", "src")
        self.assertEqual((code, reported), (1, ["lacks.h", "late.cpp"]))
        prefixes = re.search(r"\((\d+) after one of (\d+) shared precompiled prefixes\)", summary)
        self.assertIsNotNone(prefixes, summary)
        self.assertGreater(int(prefixes.group(1)), 0, summary)


if __name__ == "__main__":
    unittest.main()
