#!/usr/bin/env python3
"""When the client's resident memory reaches its peak: the whole client in
the world scene (a window under Xvfb, the tests' scripted server), its
resident memory read from outside every few milliseconds from start-up to
the end of the run, then the peak and when it came, the end, and a coarse
timeline (resident, anonymous and file pages, MiB). The end is also split
by where its pages lie: the main thread's heap, the heaps of the other
threads (the render thread's and the driver's), files, shared memory and
the rest.

    python3 bench/frame/memory_timeline.py [--build build/release]
        [--frames 300] [--every 0.25]

A peak above the end that lasts until a few seconds into the world is
memory freed during loading and kept by the heap until the render thread
gives free pages back; a peak at the end is what the world holds.
"""
import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from frame_ratios import WARMUP, Scene, client_command, fields_of, xvfb  # noqa: E402

FIELDS = ("VmRSS", "RssAnon", "RssFile")


def client_pid(folder):
    """The frame client started with this scene's data folder, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                if not f.read().startswith("vesk_frame_cli"):
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if folder.encode() in f.read():
                    return int(entry)
        except OSError:
            continue
    return None


def sample(pid):
    """The process's resident memory in MiB by FIELDS, or None once gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            status = dict(line.split(":", 1) for line in f if ":" in line)
        return tuple(int(status[name].split()[0]) / 1024 for name in FIELDS)
    except (OSError, KeyError):
        return None


# glibc gives each thread that allocates apart from the main one a heap of
# its own, reserved in blocks of this size at an address it is aligned to.
THREAD_HEAP_BLOCK = 64 << 20
MAPPING = re.compile(r"^([0-9a-f]+)-[0-9a-f]+ (\S+) \S+ \S+ \d+\s*(.*)$")


def mapping_kind(start, permissions, name):
    if name == "[heap]":
        return "main heap"
    if name.startswith("/dev/shm/") or name.startswith("/SYSV") or name.startswith("/memfd:"):
        return "shared"
    if name.startswith("/"):
        return "files"
    if not name and "rw" in permissions and start % THREAD_HEAP_BLOCK == 0:
        return "thread heaps"
    return "other"


def resident_by_kind(pid):
    """The process's resident memory in MiB by the kind of mapping it lies in, or None once gone."""
    kinds = {}
    kind = "other"
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                mapping = MAPPING.match(line)
                if mapping:
                    kind = mapping_kind(int(mapping.group(1), 16), mapping.group(2), mapping.group(3))
                elif line.startswith("Rss:"):
                    kinds[kind] = kinds.get(kind, 0) + int(line.split()[1]) / 1024
    except OSError:
        return None
    return kinds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--every", type=float, default=0.25, help="seconds between the timeline's lines")
    args = parser.parse_args()
    scene = Scene("world")
    samples = []
    splits = []  # (seconds, resident by kind), every half second
    try:
        started = time.monotonic()
        client = subprocess.Popen(
            xvfb(client_command(args.build, args.frames, WARMUP["world"], "naps")),
            env=scene.env(),
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        pid = None
        while client.poll() is None:
            pid = pid or client_pid(scene.folder.name)
            reading = sample(pid) if pid else None
            if reading:
                samples.append((time.monotonic() - started,) + reading)
                if not splits or samples[-1][0] - splits[-1][0] >= 0.5:
                    kinds = resident_by_kind(pid)
                    if kinds:
                        splits.append((samples[-1][0], kinds))
            time.sleep(0.003)
        lines = client.stdout.read().splitlines()
    finally:
        scene.close()
    result = [fields_of(line) for line in lines if line.startswith("client ")]
    if not result or not samples:
        sys.exit("the client gave no result")
    peak = max(samples, key=lambda s: s[1])
    # The end a second before the last reading: the last ones may come while
    # the client lets go of its memory on the way out.
    end = [s for s in samples if s[0] <= samples[-1][0] - 1.0] or samples
    print(
        "peak %.1f MiB at %.2f s (anonymous %.1f, files %.1f); end %.1f MiB; the client's own: end %s, peak %s"
        % (peak[1], peak[0], peak[2], peak[3], end[-1][1], result[0]["rss_mib"], result[0]["rss_peak_mib"])
    )
    ended = [kinds for at, kinds in splits if at <= end[-1][0]]
    if ended:
        print(
            "the end by kind: "
            + ", ".join(
                "%s %.1f" % (kind, ended[-1].get(kind, 0.0))
                for kind in ("main heap", "thread heaps", "files", "shared", "other")
            )
        )
    shown = -args.every
    for s in samples:
        if s[0] - shown >= args.every or s is peak:
            print("%7.2f s  resident %6.1f  anonymous %6.1f  files %6.1f" % s)
            shown = s[0]


if __name__ == "__main__":
    main()
