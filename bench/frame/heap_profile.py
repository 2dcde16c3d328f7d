#!/usr/bin/env python3
"""Where the client's memory goes: the whole client in a window under Xvfb,
in the empty world (the tests' scripted server) or in the crowd (the local
game server's bots and monsters, as bench/frame/crowd_ratios.py makes it),
run under heaptrack, then the largest holders of the heap at its peak.

    python3 bench/frame/heap_profile.py [--build build/release]
        [--scene world|crowd] [--frames 300] [--players 50] [--monsters 30]
        [--out DIR] [--top 25]

It prints the client's resident memory and what held the most of the heap
at its peak (the run ends by shutting the runner down, which frees what it
held), each allocation counted under the innermost named function that is
not the allocator's or the standard library's, and keeps the whole profile
in DIR for heaptrack_print or heaptrack_gui. Resident
memory the heap does not explain belongs to the driver's mappings, the
program's own pages and the allocator's slack.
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
    parser.add_argument("--out", default=None)
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()
    if shutil.which("heaptrack") is None:
        sys.exit("heaptrack is not installed (scripts/install-deps.sh installs it)")
    out = args.out or tempfile.mkdtemp(prefix="vesk_heap_")
    os.makedirs(out, exist_ok=True)
    work = tempfile.TemporaryDirectory(prefix="vesk_heap_run_")
    env, command, close = scene_of(args, work.name)
    try:
        profile = os.path.join(out, "heaptrack.%s" % args.scene)
        done = subprocess.run(xvfb(["heaptrack", "-o", profile] + command), env=env, capture_output=True,
                              text=True, timeout=900)
    finally:
        close()
        work.cleanup()
    client = [line for line in done.stdout.splitlines() if line.startswith("client ")]
    if not client:
        sys.exit("the client gave no result (code %d):\n%s" % (done.returncode, done.stderr[-2000:]))
    fields = fields_of(client[0])
    print("%s: resident %s MiB (peak %s) in room %s" % (args.scene, fields["rss_mib"], fields["rss_peak_mib"],
                                                       fields["room"]))
    files = sorted(glob.glob(profile + "*"))
    if not files:
        sys.exit("heaptrack kept no profile")
    stacks = os.path.join(out, "peak_stacks.txt")
    subprocess.run(["heaptrack_print", "--print-peaks", "0", "--print-allocators", "0", "--print-temporary", "0",
                    "--print-leaks", "0", "--flamegraph-cost-type", "peak", "--print-flamegraph", stacks, files[-1]],
                   capture_output=True, text=True, check=True)
    holders = holders_of(stacks)
    total = sum(holders.values())
    print("heap at its peak: %.1f MiB; the largest holders (the innermost named caller of each allocation):" % (
        total / 2**20))
    for name, size in holders.most_common(args.top):
        print("%9.2f MiB  %s" % (size / 2**20, name[:160]))
    print("the profile: %s" % files[-1])


# Frames that only pass an allocation on: the allocator, the standard
# library, and the render thread's replay of the device's calls.
PASSING = ("operator new", "malloc", "calloc", "realloc", "std::", "__gnu", "void std", "aligned_alloc",
           "posix_memalign", "GR_CommandList", "GR_RenderWorker")


def holders_of(stacks):
    """The heap at its peak by the innermost named frame of each allocation
    that is not one of PASSING (frames of code without symbols are skipped)."""
    holders = collections.Counter()
    with open(stacks) as f:
        for line in f:
            stack, _, size = line.rstrip().rpartition(" ")
            frames = [frame for frame in stack.rstrip(";").split(";") if frame]
            named = [frame for frame in frames if not frame.startswith(("0x", "??") + PASSING)]
            holders[named[-1] if named else "(no named frame)"] += int(size)
    return holders

if __name__ == "__main__":
    main()
