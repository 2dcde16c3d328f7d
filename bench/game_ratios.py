#!/usr/bin/env python3
"""The game's hot paths as ratios against plain C++ measured beside them.

Each pair is one of the game benchmarks (bench/game, run inside the client
on the game's own container) and its plain C++ twin in the same program:
a hundred firework rockets bursting in one step, and the game server's
message mix through the client object's networking event. A waiting
instance (an arrow that neither moves nor falls, above the world's
terrain) has a goal in time rather than a twin: its row gives the
microseconds of a room step per arrow (bench/game/bench_waiting.cpp).

Every round runs every pair back to back, ours first then the reference,
as bench/core_ratios.py does; the report gives each pair's best and median
(CPU time of ours over the reference's) and the load average before and
after.

    python3 bench/game_ratios.py [--bench build/release/bench/vesk_bench_game]
                                 [--rounds 5] [--busy 8] [--only text]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from core_ratios import load_average, start_busy, stop_busy  # noqa: E402

DEFAULT_BENCH = os.path.join(HERE, "..", "build", "release", "bench", "vesk_bench_game")

# (name shown, our benchmark, reference): a reference benchmark, or
# "counter:<name>" for a goal in absolute figures, one counter of our run
# (its "ratio" is the counter over 1).
PAIRS = [
    ("100 rockets bursting", "BM_Fireworks_HundredRocketsBurst", "BM_Fireworks_HundredRocketsInPlainCpp"),
    ("a server message, the mix", "BM_ServerMessages_ThroughTheClient", "BM_ServerMessages_PlainCpp"),
    ("waiting arrow, us a step (abs.)", "BM_Projectiles_HundredWaiting", "counter:us_per_step"),
]


def run_benchmark(bench, name, min_time):
    """The JSON record of one case. The client writes its own lines to the
    standard output, so the record goes through a file."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([bench, "--benchmark_filter=^" + name + "$", "--benchmark_out=" + out.name,
                        "--benchmark_out_format=json", "--benchmark_min_time=%g" % min_time],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        runs = json.load(out)["benchmarks"]
    if not runs:
        sys.exit("no benchmark matched " + name)
    if "error_message" in runs[0]:
        sys.exit(name + ": " + runs[0]["error_message"])
    return runs[0]


def run_ours(bench, name, min_time):
    """CPU nanoseconds per iteration."""
    run = run_benchmark(bench, name, min_time)
    return run["cpu_time"] * {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run.get("time_unit", "ns")]


def measure_pair(bench, ours, reference, min_time):
    if reference.startswith("counter:"):
        return run_benchmark(bench, ours, min_time)[reference[8:]], 1.0
    return run_ours(bench, ours, min_time), run_ours(bench, reference, min_time)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=DEFAULT_BENCH, help="the vesk_bench_game program (release build)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--busy", type=int, default=0, help="spinning processes beside the window")
    parser.add_argument("--min-time", type=float, default=1.0, help="seconds per Google Benchmark case")
    parser.add_argument("--only", default="", help="run only the pairs whose name contains this text")
    args = parser.parse_args()

    if not os.access(args.bench, os.X_OK):
        sys.exit("build the release benchmarks first: cmake --preset release && "
                 "cmake --build --preset release --target vesk_bench_game")
    pairs = [p for p in PAIRS if args.only in p[0]]
    before = load_average()
    busy = start_busy(args.busy)
    results = {name: [] for name, _, _ in pairs}
    try:
        for round_number in range(1, args.rounds + 1):
            for name, ours, reference in pairs:
                a, b = measure_pair(args.bench, ours, reference, args.min_time)
                results[name].append((a, b))
                print("round %d  %-30s ours %12.3f  reference %12.3f  ratio %.2f" %
                      (round_number, name, a, b, a / b), flush=True)
    finally:
        stop_busy(busy)
    after = load_average()

    print()
    print("busy processes: %d   load average before: %s   after: %s" % (args.busy, before, after))
    print("%-30s %9s %9s %7s %7s   rounds (ratios)" % ("pair", "ours best", "ours med", "best", "median"))
    for name, _, _ in pairs:
        rows = results[name]
        ratios = [a / b for a, b in rows]
        ours = [a for a, _ in rows]
        print("%-30s %9.3f %9.3f %7.2f %7.2f   %s" % (name, min(ours), statistics.median(ours), min(ratios),
                                                   statistics.median(ratios), " ".join("%.2f" % r for r in ratios)))


if __name__ == "__main__":
    main()
