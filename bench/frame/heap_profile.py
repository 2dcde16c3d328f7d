#!/usr/bin/env python3
"""Where the client's memory goes: the whole client in a window under Xvfb,
in the empty world (the tests' scripted server) or in the crowd (the local
game server's bots and monsters, as bench/frame/crowd_ratios.py makes it),
run under heaptrack, then the largest holders of the heap at its peak.

    python3 bench/frame/heap_profile.py [--build build/release]
        [--scene world|crowd] [--frames 300] [--players 50] [--monsters 30]
        [--cycles N] [--out DIR] [--top 25]

It prints the client's resident memory and what held the most of the heap
at its peak (the run ends by shutting the runner down, which frees what it
held), each allocation counted under the innermost named function that is
not the allocator's or the standard library's, and keeps the whole profile
in DIR for heaptrack_print or heaptrack_gui. Resident
memory the heap does not explain belongs to the driver's mappings, the
program's own pages and the allocator's slack.

--cycles N profiles the crowd's cycles instead (the crowd leaving and
coming back N times, as crowd_ratios.py --cycles runs them): the heap alive
at each empty world with what the largest modules hold of it (the program
itself, the driver's library: the innermost module of each allocation that
is not the C library's, the C++ runtime's or the profiler's), and what the
second and the last empty world hold more or less than the first, by
module and by holder, with the stacks grown most.
"""
import argparse
import collections
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from frame_ratios import WARMUP, Scene, client_command, fields_of, xvfb  # noqa: E402
from heap_timeline import holder_of  # noqa: E402


def scene_of(args, work):
    """The scene's environment and the client's command, and a closer."""
    if args.scene == "world":
        scene = Scene("world")
        return scene.env(), client_command(args.build, args.frames, WARMUP["world"], "naps"), scene.close
    from crowd_ratios import crowd_command, crowd_world, environment

    world = crowd_world(args.players, args.monsters)
    return environment(world, work), crowd_command(args.build, args.frames, "naps"), world.close


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--scene", default="world", choices=["world", "crowd"])
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--players", type=int, default=50)
    parser.add_argument("--monsters", type=int, default=30)
    parser.add_argument("--cycles", type=int, default=0)
    parser.add_argument("--out", default=None)
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()
    if shutil.which("heaptrack") is None:
        sys.exit("heaptrack is not installed (scripts/install-deps.sh installs it)")
    out = args.out or tempfile.mkdtemp(prefix="vesk_heap_")
    os.makedirs(out, exist_ok=True)
    if args.cycles > 0:
        profile_cycles(args, out)
    else:
        profile_peak(args, out)


def profile_peak(args, out):
    """What holds the heap at its peak."""
    work = tempfile.TemporaryDirectory(prefix="vesk_heap_run_")
    env, command, close = scene_of(args, work.name)
    try:
        profile = os.path.join(out, "heaptrack.%s" % args.scene)
        done = subprocess.run(
            xvfb(["heaptrack", "-o", profile] + command), env=env, capture_output=True, text=True, timeout=900
        )
    finally:
        close()
        work.cleanup()
    client = [line for line in done.stdout.splitlines() if line.startswith("client ")]
    if not client:
        sys.exit("the client gave no result (code %d):\n%s" % (done.returncode, done.stderr[-2000:]))
    fields = fields_of(client[0])
    print(
        "%s: resident %s MiB (peak %s) in room %s"
        % (args.scene, fields["rss_mib"], fields["rss_peak_mib"], fields["room"])
    )
    stacks = os.path.join(out, "peak_stacks.txt")
    # fmt: off
    subprocess.run(["heaptrack_print", "--print-peaks", "0", "--print-allocators", "0", "--print-temporary", "0",
                    "--print-leaks", "0", "--flamegraph-cost-type", "peak", "--print-flamegraph", stacks,
                    profile_file(profile)], capture_output=True, text=True, check=True)
    # fmt: on
    holders = holders_of(stacks)
    total = sum(holders.values())
    print(
        "heap at its peak: %.1f MiB; the largest holders (the innermost named caller of each allocation):"
        % (total / 2**20)
    )
    print_holders(holders.most_common(args.top))
    print("the profile: %s" % profile_file(profile))


def profile_cycles(args, out):
    """What the heap holds at each empty world of the crowd's cycles, and
    what it holds more (or less) at the second and the last than at the
    first."""
    from crowd_ratios import crowd_world, environment, run_cycles
    from heap_timeline import Profile

    args.wait = "naps"
    work = tempfile.TemporaryDirectory(prefix="vesk_heap_run_")
    world = crowd_world(args.players, args.monsters)
    profile = os.path.join(out, "heaptrack.cycles")
    try:
        halves = run_cycles(
            args,
            world,
            environment(world, work.name),
            args.cycles,
            wrap=lambda command: xvfb(["heaptrack", "-o", profile] + command),
        )
    finally:
        world.close()
        work.cleanup()
    empties = [row for row in halves if row["empty"]]
    heap = Profile(profile_file(profile), [float(row["run_ms"]) for row in empties])
    if len(heap.snapshots) < len(empties):
        sys.exit("the profile ends at %.0f s, before the last empty world" % (heap.end_ms / 1e3))
    heap.demangle_all()
    for row, alive in zip(empties, heap.snapshots):
        print(
            "empty world %d: heap %.1f MiB by the profile (%s MiB by the allocator's count; %s), resident %s MiB"
            % (row["cycle"], sum(alive.values()) / 2**20, row["heap_mib"], modules_text(heap, alive), row["rss_mib"])
        )
    for later in sorted({1, len(empties) - 1}):
        change = heap.holders(heap.snapshots[later])
        change.subtract(heap.holders(heap.snapshots[0]))
        by_module = heap.modules_holding(heap.snapshots[later])
        by_module.subtract(heap.modules_holding(heap.snapshots[0]))
        # fmt: off
        print("the empty world %d over the first: %+.2f MiB (%s); the largest changes by holder:" % (
            empties[later]["cycle"], sum(change.values()) / 2**20,
            ", ".join("%s %+.2f" % (module, size / 2**20)
                      for module, size in sorted(by_module.items(), key=lambda held: -abs(held[1]))[:3])))
        print_holders(sorted(change.items(), key=lambda held: -abs(held[1]))[:args.top])
        # fmt: on
        grown = collections.Counter(heap.snapshots[later])
        grown.subtract(heap.snapshots[0])
        print("the stacks grown most:")
        for trace, size in grown.most_common(3):
            print("%9.2f MiB  %s" % (size / 2**20, " <- ".join(heap.frames(trace, depth=14))[:900]))
    print("the profile: %s" % profile_file(profile))


def modules_text(heap, alive, top=2):
    """The MiB the largest modules hold of a snapshot: the program's own
    memory apart from a driver's, say."""
    return ", ".join(
        "%s %.1f" % (module, size / 2**20) for module, size in heap.modules_holding(alive).most_common(top)
    )


def profile_file(prefix):
    files = sorted(glob.glob(prefix + "*"))
    if not files:
        sys.exit("heaptrack kept no profile")
    return files[-1]


def print_holders(holders):
    for name, size in holders:
        print("%9.2f MiB  %s" % (size / 2**20, name[:160]))


def holders_of(stacks):
    """The heap at its peak by the holder of each allocation's stack."""
    holders = collections.Counter()
    with open(stacks) as f:
        for line in f:
            stack, _, size = line.rstrip().rpartition(" ")
            frames = [frame for frame in stack.rstrip(";").split(";") if frame]
            holders[holder_of(frames[::-1])] += int(size)
    return holders


if __name__ == "__main__":
    main()
