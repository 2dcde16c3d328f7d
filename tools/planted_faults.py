"""Plants one-line faults in the game, one at a time, and tells which of
them the game tests catch.

    python3 tools/planted_faults.py --tree SOURCE --build BUILD [--tests TESTS] FAULTS

FAULTS is a Python file defining FAULTS, a list of dicts:
    {"file": "game/hud/obj_hotbar.cpp", "old": "me[px] = 258;",
     "new": "me[px] = 259;", "tests": ["test_abilities", "test_hud"]}
`old` must occur exactly once in the file; "tests" are unittest's
arguments (modules, and "-k" patterns to run part of them). For each fault
the file is changed, the game probe rebuilt in BUILD (a configured build of
SOURCE), the tests run (stopping at their first failure) from TESTS, and
the file put back. TESTS is a copy of SOURCE's tests/ folder, so that the
tests can change while the faults run (SOURCE's own by default); it needs
SOURCE's game/ and tools/ beside it, where the fixtures read the item
document and the tools. A fault that does not build counts as caught by
the compiler. Prefix the command with `taskset` on a shared machine."""
import argparse
import os
import runpy
import subprocess
import sys
import time


def build(build_dir, jobs):
    result = subprocess.run(
        ["cmake", "--build", build_dir, "--target", "vesk_game_probe", "-j", str(jobs)], capture_output=True, text=True
    )
    return result.returncode == 0


def run_tests(tests, build_dir, modules, limit):
    env = dict(
        os.environ,
        PYTHONDONTWRITEBYTECODE="1",
        PYTHONPATH=tests,
        VESK_GAME_PROBE=os.path.join(build_dir, "tests", "vesk_game_probe"),
        VESK_GAME_CONTAINER=os.path.join(build_dir, "data.win"),
        VESK_ROPE_ORACLE=os.path.join(build_dir, "tests", "vesk_balloon_rope_oracle"),
    )
    try:
        result = subprocess.run(
            [sys.executable, "-m", "unittest", "-f", *modules],
            cwd=os.path.join(tests, "game"),
            env=env,
            capture_output=True,
            text=True,
            timeout=limit,
        )
    except subprocess.TimeoutExpired:
        return "caught (timed out)"
    if result.returncode == 0:
        return "SURVIVED"
    failed = [line for line in result.stderr.splitlines() if line.startswith(("FAIL:", "ERROR:"))]
    return "caught: " + (failed[0] if failed else "exit %d" % result.returncode)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--tests")
    parser.add_argument("--jobs", type=int, default=5)
    parser.add_argument("--limit", type=int, default=900, help="seconds for one fault's tests")
    parser.add_argument("faults")
    options = parser.parse_args()
    faults = runpy.run_path(options.faults)["FAULTS"]
    tests = options.tests or os.path.join(options.tree, "tests")
    survivors = 0
    for number, fault in enumerate(faults, 1):
        path = os.path.join(options.tree, fault["file"])
        with open(path, encoding="utf-8") as f:
            original = f.read()
        if original.count(fault["old"]) != 1:
            print("%2d %s: the line is not there once" % (number, fault["file"]), flush=True)
            continue
        started = time.time()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(fault["old"], fault["new"]))
            if build(options.build, options.jobs):
                verdict = run_tests(tests, options.build, fault["tests"], options.limit)
            else:
                verdict = "caught by the compiler"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        survivors += verdict == "SURVIVED"
        print(
            "%2d %-48s %-40s %s (%ds)" % (number, fault["file"], fault["new"][:40], verdict, time.time() - started),
            flush=True,
        )
    build(options.build, options.jobs)
    print("%d of %d faults survived" % (survivors, len(faults)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
