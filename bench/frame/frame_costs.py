#!/usr/bin/env python3
"""What the parts of a kept frame cost the driver's rasteriser: the frame
file (src/graphics/frame_file.h) drawn again by vesk_frame_replay in a
window under Xvfb, whole and with each group of its draws and clears left
out, one run of each in turn round after round; a group's cost is the
rasteriser's CPU per frame of the whole frame less that of the frame
without the group, as the median of the rounds (and its share of the
whole), with the load average before and after.

    python3 bench/frame/frame_costs.py FRAME_FILE [--build build/release]
        [--rounds 3] [--frames 150] [--group NAME=FIRST-LAST ...]

A group is a range of command indices, as `frame_summary.py --draws` lists
them (a draw's number there is its index). Without --group, the draws and
clears from each setting of a target to the next are a group. The frame is
the one the client's OpenGL device is sent: draws into render targets held
to the draw scissor, the application surface's present a copy where the
client copies it (a memory copy, nothing of the rasteriser), and without
the window's clears the client leaves out.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from frame_summary import COMMAND, read_frame  # noqa: E402
from frame_ratios import fields_of, xvfb  # noqa: E402

TARGET, CLEAR, DRAW = 1, 3, 4
LEFT_OUT = 0xFFFF  # a kind the replay does not know, and so skips


def target_groups(commands):
    """The draws and clears from each setting of a target to the next:
    (name, indices)."""
    groups, target, current = [], 0, None
    for index, (kind, payload) in enumerate(commands):
        if kind == TARGET:
            target, current = int.from_bytes(payload[:4], "little"), None
        elif kind in (CLEAR, DRAW):
            if current is None:
                current = set()
                groups.append(("target %s from %d" % ("back buffer" if target == 0 else hex(target), index), current))
            current.add(index)
    return groups


def given_groups(named_spans, commands):
    groups = []
    for named_span in named_spans:
        name, _, span = named_span.partition("=")
        first, _, last = span.partition("-")
        indices = range(int(first), int(last or first) + 1)
        groups.append((name, {i for i in indices if commands[i][0] in (CLEAR, DRAW)}))
    return groups


def write_without(path, head, commands, left_out):
    with open(path, "wb") as f:
        f.write(head)
        for index, (kind, payload) in enumerate(commands):
            f.write(COMMAND.pack(LEFT_OUT if index in left_out else kind, len(payload)) + payload)


def raster_ms(replay, path, frames):
    done = subprocess.run(
        xvfb([replay, path, "--frames", str(frames), "--warmup", "20", "--fps", "30"]),
        capture_output=True,
        text=True,
        timeout=300,
    )
    lines = [line for line in done.stdout.splitlines() if line.startswith("replay ")]
    if not lines:
        sys.exit("the replay gave no result (code %d):\n%s" % (done.returncode, done.stderr[-2000:]))
    return float(fields_of(lines[0])["raster_cpu_ms"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("frame")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", type=int, default=150)
    parser.add_argument("--group", action="append", default=[], help="NAME=FIRST-LAST command indices")
    args = parser.parse_args()
    replay = os.path.join(args.build, "bench", "vesk_frame_replay")
    if not os.access(replay, os.X_OK):
        sys.exit("build vesk_frame_replay first: cmake --build --preset release --target vesk_frame_replay")
    _, _, commands, head = read_frame(args.frame)
    groups = given_groups(args.group, commands) if args.group else target_groups(commands)
    work = tempfile.TemporaryDirectory(prefix="vesk_costs_")
    files = [("whole", args.frame)]
    for n, (name, left_out) in enumerate(groups):
        path = os.path.join(work.name, "without%d.frame" % n)
        write_without(path, head, commands, left_out)
        files.append((name, path))
    before = os.getloadavg()
    runs = {name: [] for name, _ in files}
    for _ in range(args.rounds):
        for name, path in files:
            runs[name].append(raster_ms(replay, path, args.frames))
    after = os.getloadavg()
    work.cleanup()
    whole = statistics.median(runs["whole"])
    print("load average before: %.2f %.2f %.2f   after: %.2f %.2f %.2f" % (before + after))
    print("whole frame: rasteriser %.2f ms a frame (%s)" % (whole, " ".join("%.1f" % x for x in runs["whole"])))
    for name, left_out in groups:
        costs = [w - x for w, x in zip(runs["whole"], runs[name])]
        cost = statistics.median(costs)
        print(
            "%-32s %4d draws and clears  %6.2f ms  %3.0f %%  (rounds: %s)"
            % (name, len(left_out), cost, 100 * cost / whole, " ".join("%.1f" % c for c in costs))
        )


if __name__ == "__main__":
    main()
