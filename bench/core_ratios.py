#!/usr/bin/env python3
"""The core's speed as ratios against reference code measured beside it.

Each pair is one of our benchmarks and its reference: the C heap for the
pools, std::unordered_map for ds_map with string keys, for the
variable names the loaders look up at start and for the builtins found by
name there, Lua 5.4's
string.pack/unpack (bench/lua/message_pack.lua) for the 40-field message,
std::stable_sort for the list sort, a call of a C function from Lua (the
shared anchors' lua/bench.lua cfunc, whose lua/cfn.c is built here) for the
builtin call, and Lua's fib(30) for the interpreter, both on a code object
made in the benchmark and through the client on a game file of our writer
(the benchmarks run Lua beside them; their counters hold both sides).
Every round runs every pair back to back, ours first then the reference, so a
ratio compares two runs a moment apart; the rounds follow one another in one
window. The report gives each pair's best and median ratio (CPU time of ours
over CPU time of the reference; below 1 means ours is faster) and the load
average before and after.

    python3 bench/core_ratios.py [--bench build/release/bench/vesk_bench]
                                 [--anchors ../shared/anchors]
                                 [--rounds 5] [--busy 8]

--busy N runs N spinning processes for the whole window, to measure the core
beside a busy machine; they are stopped when the window ends.

A pair whose reference cannot run here (no lua5.4, no anchors folder, a
benchmark or counter the build does not have, a run that fails) is skipped,
with the reason, and the other pairs go on; the report names every pair
skipped.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from busy import start_busy, stop_busy  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BENCH = os.path.join(HERE, "..", "build", "release", "bench", "vesk_bench")
LUA_MESSAGE = os.path.join(HERE, "lua", "message_pack.lua")

# (name shown, our benchmark, reference): the reference is a benchmark, a Lua
# script ("lua:<path>"), a case of the anchors' lua/bench.lua ("anchor:<case>"),
# or two counters of our benchmark's run ("counters:<ours>:<reference>").
PAIRS = [
    ("pool alloc+free 16 B", "BM_ManagedAllocFree/16", "BM_MallocFree/16"),
    ("pool alloc+free 64 B", "BM_ManagedAllocFree/64", "BM_MallocFree/64"),
    ("pool alloc+free 256 B", "BM_ManagedAllocFree/256", "BM_MallocFree/256"),
    ("burst of 1000, 16 B", "BM_ManagedBurst/16", "BM_MallocBurst/16"),
    ("burst of 1000, 64 B", "BM_ManagedBurst/64", "BM_MallocBurst/64"),
    ("ds_map string keys, insert+find 10k", "BM_MapInsertFind_CDS/256", "BM_MapInsertFind_Std"),
    ("ds_map 16,384 buckets, insert+find 10k", "BM_MapInsertFind_CDS/16384", "BM_MapInsertFind_Std"),
    ("40-field message write+read", "BM_BufferWriteRead", "lua:" + LUA_MESSAGE),
    ("list sort", "BM_ListSort_CDS", "BM_ListSort_StdStable"),
    ("variable names at start, 3k", "BM_VariableNamesAtStart", "BM_VariableNamesAtStart_Std"),
    ("builtin found by name, 2.6k", "BM_BuiltinFindByName", "BM_BuiltinFindByName_Std"),
    ("builtin call vs a Lua C function", "BM_BuiltinCallByIndex", "anchor:cfunc"),
    ("builtin call, values in one array", "BM_BuiltinCallByIndexOneArray", "anchor:cfunc"),
    ("builtin call, interpreter's stack", "BM_BuiltinCallWithValues", "anchor:cfunc"),
    ("builtin call through game::Builtin", "BM_GameBuiltinCall", "anchor:cfunc"),
    ("fib(30), code object", "BM_InterpreterFib30/iterations:5", "counters:best_seconds:lua_seconds"),
    (
        "fib, client, argument scope",
        "BM_InterpreterFibThroughClient/0/iterations:1",
        "counters:ours_best_ms:lua_best_ms",
    ),
    ("fib, client, argument0", "BM_InterpreterFibThroughClient/1/iterations:1", "counters:ours_best_ms:lua_best_ms"),
    ("fib, client, local copy", "BM_InterpreterFibThroughClient/2/iterations:1", "counters:ours_best_ms:lua_best_ms"),
]


def load_average():
    return "%.2f %.2f %.2f" % os.getloadavg()


class Skip(Exception):
    """A pair that cannot be measured here, and why."""


def run_benchmark(bench, name, min_time):
    """The JSON record of one Google Benchmark case."""
    pattern = "^" + name + "$"
    # The client's fib benchmark runs this many rounds of its own per call.
    env = dict(os.environ, VESK_BENCH_ROUNDS="1")
    done = subprocess.run(
        [bench, "--benchmark_filter=" + pattern, "--benchmark_format=json", "--benchmark_min_time=%g" % min_time],
        capture_output=True,
        text=True,
        env=env,
    )
    if done.returncode != 0:
        raise Skip("%s ended with code %d" % (name, done.returncode))
    return first_record(json.loads(done.stdout)["benchmarks"], name)


def first_record(runs, name):
    """The first record of a case's JSON runs; a case that matched nothing
    or failed is skipped."""
    if not runs:
        raise Skip("no benchmark matched " + name)
    if "error_message" in runs[0]:
        raise Skip(name + ": " + runs[0]["error_message"])
    return runs[0]


def cpu_ns(run):
    """CPU nanoseconds per iteration of a case's record."""
    return run["cpu_time"] * {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run.get("time_unit", "ns")]


def run_ours(bench, name, min_time):
    """CPU nanoseconds per iteration of one Google Benchmark case."""
    return cpu_ns(run_benchmark(bench, name, min_time))


def ns_per_op(command, cwd=None):
    """ns_per_op from a Lua reference's key=value line."""
    done = subprocess.run(command, capture_output=True, text=True, cwd=cwd)
    fields = dict(f.split("=", 1) for f in done.stdout.split() if "=" in f)
    if done.returncode != 0 or "ns_per_op" not in fields:
        raise Skip("%s gave no ns_per_op (code %d)" % (os.path.basename(command[-1]), done.returncode))
    return float(fields["ns_per_op"])


class Anchors:
    """The shared anchors' lua/bench.lua, its C function built once into a
    directory of our own (bench.lua loads ./lua54/cfn.so)."""

    def __init__(self, folder):
        self.folder = folder
        self.work = None

    def run(self, case):
        if self.work is None:
            self.work = tempfile.mkdtemp(prefix="vesk_anchors_")
            os.makedirs(os.path.join(self.work, "lua54"))
            # fmt: off
            flags = subprocess.run(["pkg-config", "--cflags", "lua5.4"], check=True, capture_output=True,
                                   text=True).stdout.split()
            built = subprocess.run(["gcc", "-O2", "-shared", "-fPIC", *flags, "-o",
                                    os.path.join(self.work, "lua54", "cfn.so"),
                                    os.path.join(self.folder, "lua", "cfn.c")], capture_output=True, text=True)
            # fmt: on
            if built.returncode != 0:
                raise Skip("the anchors' lua/cfn.c did not build: " + built.stderr.strip()[:200])
        return ns_per_op(["lua5.4", os.path.join(self.folder, "lua", "bench.lua"), case], cwd=self.work)

    def close(self):
        if self.work is not None:
            shutil.rmtree(self.work, ignore_errors=True)


def measure_pair(bench, anchors, ours, reference, min_time):
    """(ours, reference) for one round of a pair, in the same unit."""
    if reference.startswith("counters:"):
        _, mine, theirs = reference.split(":")
        counters = run_benchmark(bench, ours, min_time)
        missing = [c for c in (mine, theirs) if not counters.get(c)]
        if missing:
            raise Skip("%s reports no %s" % (ours, " or ".join(missing)))
        return counters[mine], counters[theirs]
    a = run_ours(bench, ours, min_time)
    if reference.startswith("lua:"):
        return a, ns_per_op(["lua5.4", reference[4:]])
    if reference.startswith("anchor:"):
        return a, anchors.run(reference[7:])
    return a, run_ours(bench, reference, min_time)


def default_anchors():
    for folder in (
        os.path.join(HERE, "..", "..", "shared", "anchors"),
        os.path.join(HERE, "..", "..", "..", "shared", "anchors"),
    ):
        if os.path.exists(os.path.join(folder, "lua", "bench.lua")):
            return os.path.normpath(folder)
    return ""


def missing_reference(reference, anchors):
    """Why a pair's reference cannot run on this machine, or None."""
    if reference.startswith(("lua:", "anchor:", "counters:")) and shutil.which("lua5.4") is None:
        return "no lua5.4 (scripts/install-deps.sh installs it)"
    if reference.startswith("anchor:") and not os.path.exists(os.path.join(anchors, "lua", "bench.lua")):
        return "the anchors' lua/bench.lua is not in --anchors %r" % anchors
    return None


def ratio_arguments(description, program, bench, min_time):
    """The options every ratio script takes; `program` is the benchmark
    target, `bench` its default path."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=bench, help="the %s program (release build)" % program)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--busy", type=int, default=0, help="spinning processes beside the window")
    parser.add_argument("--min-time", type=float, default=min_time, help="seconds per Google Benchmark case")
    parser.add_argument("--only", default="", help="run only the pairs whose name contains this text")
    return parser


def check_bench(args, program):
    if not os.access(args.bench, os.X_OK):
        sys.exit(
            "build the release benchmarks first: cmake --preset release && "
            "cmake --build --preset release --target " + program
        )


def measure_rounds(pairs, args, measure, unit):
    """Every pair once a round, ours then its reference, beside `args.busy`
    spinning processes: each pair's (ours, reference) figures by round.
    `measure(ours, reference)` gives the two figures, `unit(reference)` the
    unit they are shown in."""
    before = load_average()
    busy = start_busy(args.busy)
    results = {name: [] for name, _, _ in pairs}
    try:
        for round_number in range(1, args.rounds + 1):
            for name, ours, reference in pairs:
                a, b = measure(ours, reference)
                results[name].append((a, b))
                shown = unit(reference)
                print(
                    "round %d  %-38s ours %12.3f%s  reference %12.3f%s  ratio %.2f"
                    % (round_number, name, a, shown, b, shown, a / b),
                    flush=True,
                )
    finally:
        stop_busy(busy)
    after = load_average()
    print()
    print("busy processes: %d   load average before: %s   after: %s" % (args.busy, before, after))
    return results


def main():
    parser = ratio_arguments(__doc__, "vesk_bench", DEFAULT_BENCH, 0.3)
    parser.add_argument("--anchors", default=default_anchors(), help="the shared anchors' folder")
    args = parser.parse_args()

    check_bench(args, "vesk_bench")
    pairs = [p for p in PAIRS if args.only in p[0]]
    anchors = Anchors(args.anchors)
    skipped = {}
    for name, _, reference in pairs:
        reason = missing_reference(reference, args.anchors)
        if reason:
            skipped[name] = reason

    before = load_average()
    busy = start_busy(args.busy)
    ratios = {name: [] for name, _, _ in pairs}
    try:
        for round_number in range(1, args.rounds + 1):
            for name, ours, reference in pairs:
                if name in skipped:
                    continue
                try:
                    a, b = measure_pair(args.bench, anchors, ours, reference, args.min_time)
                except Skip as why:
                    skipped[name] = str(why)
                    print("round %d  %-38s skipped: %s" % (round_number, name, why), flush=True)
                    continue
                ratios[name].append(a / b)
                unit = "" if reference.startswith("counters:") else " ns"
                print(
                    "round %d  %-38s ours %10.3f%s  reference %10.3f%s  ratio %.2f"
                    % (round_number, name, a, unit, b, unit, a / b),
                    flush=True,
                )
    finally:
        stop_busy(busy)
        anchors.close()
    after = load_average()

    print()
    print("busy processes: %d   load average before: %s   after: %s" % (args.busy, before, after))
    print("%-38s %6s %6s   rounds" % ("pair", "best", "median"))
    for name, _, _ in pairs:
        r = ratios[name]
        if r:
            print("%-38s %6.2f %6.2f   %s" % (name, min(r), statistics.median(r), " ".join("%.2f" % x for x in r)))
    if skipped:
        print()
        print("skipped (%d of %d pairs):" % (len(skipped), len(pairs)))
        for name, _, _ in pairs:
            if name in skipped:
                print(
                    "  %-38s %s%s"
                    % (name, skipped[name], " (after %d rounds)" % len(ratios[name]) if ratios[name] else "")
                )


if __name__ == "__main__":
    main()
