#!/usr/bin/env python3
"""The core's speed as ratios against reference code measured beside it.

Each pair is one of our benchmarks and its reference: the C heap for the
pools, std::unordered_map for ds_map with string keys, and Lua 5.4's
string.pack/unpack (bench/lua/message_pack.lua) for the 40-field message.
Every round runs every pair back to back, ours first then the reference, so a
ratio compares two runs a moment apart; the rounds follow one another in one
window. The report gives each pair's best and median ratio (CPU time of ours
over CPU time of the reference; below 1 means ours is faster) and the load
average before and after.

    python3 bench/core_ratios.py [--bench build/release/bench/vesk_bench]
                                 [--rounds 5] [--busy 8]

--busy N runs N spinning processes for the whole window, to measure the core
beside a busy machine; they are stopped when the window ends.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BENCH = os.path.join(HERE, "..", "build", "release", "bench", "vesk_bench")
LUA_MESSAGE = os.path.join(HERE, "lua", "message_pack.lua")

# (name shown, our benchmark, reference benchmark or "lua:<script>")
PAIRS = [
    ("pool alloc+free 16 B", "BM_ManagedAllocFree/16", "BM_MallocFree/16"),
    ("pool alloc+free 64 B", "BM_ManagedAllocFree/64", "BM_MallocFree/64"),
    ("pool alloc+free 256 B", "BM_ManagedAllocFree/256", "BM_MallocFree/256"),
    ("burst of 1000, 16 B", "BM_ManagedBurst/16", "BM_MallocBurst/16"),
    ("burst of 1000, 64 B", "BM_ManagedBurst/64", "BM_MallocBurst/64"),
    ("ds_map string keys, insert+find 10k", "BM_MapInsertFind_CDS/256", "BM_MapInsertFind_Std"),
    ("40-field message write+read", "BM_BufferWriteRead", "lua:" + LUA_MESSAGE),
]


def load_average():
    return "%.2f %.2f %.2f" % os.getloadavg()


def run_ours(bench, name, min_time):
    """CPU nanoseconds per iteration of one Google Benchmark case."""
    pattern = "^" + name + "$"
    out = subprocess.run(
        [bench, "--benchmark_filter=" + pattern, "--benchmark_format=json", "--benchmark_min_time=%g" % min_time],
        check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    if not runs:
        sys.exit("no benchmark matched " + name)
    run = runs[0]
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run.get("time_unit", "ns")]
    return run["cpu_time"] * scale


def run_lua(script):
    """ns_per_op from a Lua reference script's key=value line."""
    out = subprocess.run(["lua5.4", script], check=True, capture_output=True, text=True).stdout
    fields = dict(f.split("=", 1) for f in out.split() if "=" in f)
    return float(fields["ns_per_op"])


def measure(bench, target, min_time):
    if target.startswith("lua:"):
        return run_lua(target[4:])
    return run_ours(bench, target, min_time)


def start_busy(count):
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"], start_new_session=True) for _ in range(count)]


def stop_busy(processes):
    for p in processes:
        os.killpg(p.pid, signal.SIGTERM)
        p.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=DEFAULT_BENCH, help="the vesk_bench program (release build)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--busy", type=int, default=0, help="spinning processes beside the window")
    parser.add_argument("--min-time", type=float, default=0.3, help="seconds per Google Benchmark case")
    parser.add_argument("--only", default="", help="run only the pairs whose name contains this text")
    args = parser.parse_args()

    if not os.access(args.bench, os.X_OK):
        sys.exit("build the release benchmarks first: cmake --preset release && "
                 "cmake --build --preset release --target vesk_bench")
    pairs = [p for p in PAIRS if args.only in p[0]]
    if any(ref.startswith("lua:") for _, _, ref in pairs) and shutil.which("lua5.4") is None:
        sys.exit("the Lua reference needs lua5.4 (scripts/install-deps.sh installs it)")

    before = load_average()
    busy = start_busy(args.busy)
    ratios = {name: [] for name, _, _ in pairs}
    try:
        for round_number in range(1, args.rounds + 1):
            for name, ours, reference in pairs:
                a = measure(args.bench, ours, args.min_time)
                b = measure(args.bench, reference, args.min_time)
                ratios[name].append(a / b)
                print("round %d  %-38s ours %10.1f ns  reference %10.1f ns  ratio %.2f" %
                      (round_number, name, a, b, a / b), flush=True)
    finally:
        stop_busy(busy)
    after = load_average()

    print()
    print("busy processes: %d   load average before: %s   after: %s" % (args.busy, before, after))
    print("%-38s %6s %6s   rounds" % ("pair", "best", "median"))
    for name, _, _ in pairs:
        r = ratios[name]
        print("%-38s %6.2f %6.2f   %s" % (name, min(r), statistics.median(r), " ".join("%.2f" % x for x in r)))


if __name__ == "__main__":
    main()
