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

import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from core_ratios import check_bench, cpu_ns, first_record, measure_rounds, ratio_arguments  # noqa: E402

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
        # fmt: off
        subprocess.run([bench, "--benchmark_filter=^" + name + "$", "--benchmark_out=" + out.name,
                        "--benchmark_out_format=json", "--benchmark_min_time=%g" % min_time],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # fmt: on
        return first_record(json.load(out)["benchmarks"], name)


def run_ours(bench, name, min_time):
    """CPU nanoseconds per iteration."""
    return cpu_ns(run_benchmark(bench, name, min_time))


def measure_pair(bench, ours, reference, min_time):
    if reference.startswith("counter:"):
        return run_benchmark(bench, ours, min_time)[reference[8:]], 1.0
    return run_ours(bench, ours, min_time), run_ours(bench, reference, min_time)


def main():
    args = ratio_arguments(__doc__, "vesk_bench_game", DEFAULT_BENCH, 1.0).parse_args()
    check_bench(args, "vesk_bench_game")
    pairs = [p for p in PAIRS if args.only in p[0]]
    results = measure_rounds(
        pairs,
        args,
        lambda ours, reference: measure_pair(args.bench, ours, reference, args.min_time),
        lambda reference: "" if reference.startswith("counter:") else " ns",
    )
    print("%-30s %9s %9s %7s %7s   rounds (ratios)" % ("pair", "ours best", "ours med", "best", "median"))
    for name, _, _ in pairs:
        rows = results[name]
        ratios = [a / b for a, b in rows]
        ours = [a for a, _ in rows]
        # fmt: off
        print("%-30s %9.3f %9.3f %7.2f %7.2f   %s" % (name, min(ours), statistics.median(ours), min(ratios),
                                                   statistics.median(ratios), " ".join("%.2f" % r for r in ratios)))
        # fmt: on


if __name__ == "__main__":
    main()
