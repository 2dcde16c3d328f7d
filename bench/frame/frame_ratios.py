#!/usr/bin/env python3
"""The client's frame beside a plain C program drawing the same frame, as
ratios measured in one sitting.

For each scene (the login screen; the empty world, reached by a scripted
server of the tests that starts the session as soon as the client
connects and ends it with a new character's health and stats), a frame is
first kept by the recording device: the whole client runs headless on a
screen of the window's size and writes a frame file
(src/graphics/frame_file.h) of the first frame after the warm-up that ends
a run of SETTLED frames with the same draw list, the scene as the rounds
measure it (the present kept is printed; each round's client must end in
the kept one's room, its view at the same angle). Then, round after round,
the whole client runs in a real window under Xvfb (vesk_frame_client, paced
by its own wait) and the C program replays the kept frame there as often,
paced at the same rate (vesk_frame_replay). A round's ratio is the client's
CPU time per frame over the replay's, for the whole process; the report
gives the best and the median of the rounds, the client's main thread and
the rasteriser threads per frame beside the replay's, the frames' lateness
and the resident memory, with the load average before and after.

    python3 bench/frame/frame_ratios.py [--build build/release] [--rounds 3]
        [--frames 300] [--scenes login world] [--wait naps] [--busy N]

--wait spin paces the client with the reference wait that spins through
the sleep margin, to measure the frame's wait against it. --busy N runs N
spinning processes beside the window. Run under taskset with a few cores
(taskset -c 10-13 python3 ...): both programs, and Mesa's rasteriser
threads (one a core), then share the same ones.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "net", "peer"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from busy import start_busy, stop_busy  # noqa: E402
from game_server import GameServer, codec  # noqa: E402  (the tests' scripted server)
from local_server import session_start  # noqa: E402

SCREEN = (1280, 720)
# Frames to let each scene settle before it is measured (the world needs
# the session, the room's loading and the player's landing).
WARMUP = {"login": 90, "world": 240}
# The frame kept is the first, from the warm-up's end on, whose draw list the
# frames before it drew too, SETTLED in a row: not one of a change (a sprite's
# frame from another page for a frame, a cover lifting, a view moving). The
# headless run gives it SETTLE_WITHIN frames.
SETTLED, SETTLE_WITHIN = 5, 150
ROOMS = {"login": None, "world": "rm_world"}
SESSION_READY, SESSION_DATA_DONE = 220, 221


# A new character's numbers as the local game server counts them (level 1).
HEALTH, ENERGY = 105, 67


def session_end():
    """The messages that end a session's data: the player's effective stats
    (the most health and energy it may hold, and a new character's speed,
    jump, gravity and attack speed), its health and energy, and the end
    (221). The most comes first: a step that ran between the two would
    hold the health to a most of none."""
    return [
        codec.encode("EFFECTIVE_STATS", 1, 1, 1, 1, 0, 1, "4.2", HEALTH, ENERGY, "11", "0.6", "0.3", "0", 1, 0, "0"),
        codec.encode("PLAYER_VITALS", HEALTH, ENERGY, HEALTH, ENERGY),
        bytes([SESSION_DATA_DONE]),
    ]


def fields_of(line):
    return dict(f.split("=", 1) for f in line.split()[1:] if "=" in f)


class Scene:
    """A client's settings pointing at a scripted server of its own, which
    starts the session at once in the world scene."""

    def __init__(self, name):
        self.name = name
        self.folder = tempfile.TemporaryDirectory(prefix="vesk_frame_")
        self.server = GameServer()
        save_area = os.path.join(self.folder.name, "vesk")
        os.makedirs(save_area)
        with open(os.path.join(save_area, "options.ini"), "w") as f:
            f.write("[Endpoints]\nServerHost=127.0.0.1\nServerPort=%d\nWebHost=http://127.0.0.1:9\n" % self.server.port)
        if name == "world":
            # Once the client stands in the world room and says it is ready,
            # the player's numbers, then the session's end, which shows the
            # world's view and hides the room's loading cover, as the game
            # server ends the session data. Without its health the player
            # would stand at none, and the view tilt at random every frame.
            self.server.on(SESSION_READY, lambda server, payload: [server.send(m) for m in session_end()])
            threading.Thread(target=self._start_sessions, daemon=True).start()

    def _start_sessions(self):
        # The connections served are held, not their ids: a client's socket,
        # closed and collected, may leave its id to the next one, which would
        # then never be sent its session and stand at the login screen.
        served = []
        while not self.server.closed:
            try:
                conn = self.server.wait_connected(timeout=1)
            except (TimeoutError, EOFError):
                continue
            if not any(conn is done for done in served):
                served.append(conn)
                self.server.send(session_start())

    def env(self, **more):
        return dict(
            os.environ, XDG_DATA_HOME=self.folder.name, COMPUTERNAME="", USERNAME="", SDL_AUDIODRIVER="dummy", **more
        )

    def close(self):
        self.server.close()
        self.folder.cleanup()


def xvfb(command):
    return ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % SCREEN] + command


def run(command, env, tag, timeout=300, last=None, errors=None):
    """The fields of the command's first line tagged `tag`; with `last`, also
    those of its last line tagged so (None when it printed none). `errors`,
    a list, is given what the command wrote to its standard error."""
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    if errors is not None:
        errors.append(done.stderr)
    lines = done.stdout.splitlines()
    tagged = [line for line in lines if line.startswith(tag + " ")]
    if not tagged:
        raise RuntimeError("%s gave no result (code %d):\n%s" % (command[0], done.returncode, done.stderr[-2000:]))
    if last is None:
        return fields_of(tagged[0])
    others = [line for line in lines if line.startswith(last + " ")]
    return fields_of(tagged[0]), fields_of(others[-1]) if others else None


def client_command(build, frames, warmup, wait, headless=False, more=()):
    """vesk_frame_client's command; `more` are more of its own options."""
    # fmt: off
    command = [os.path.join(build, "bench", "vesk_frame_client"), "--frames", str(frames), "--warmup", str(warmup),
               "--wait", wait] + list(more)
    # fmt: on
    if headless:
        command += ["--headless", "%dx%d" % SCREEN]
    return command + ["--", "skip_http_version_check"]


def keep_frame(build, scene, path):
    """The scene's frame kept by the recording device: the first, from the
    warm-up's end on, that ends a run of SETTLED frames with the same draw
    list; the client's fields, and the present kept."""
    warmup = WARMUP[scene.name]
    env = scene.env(
        VESK_RECORDING_FRAME_FILE=path, VESK_RECORDING_FRAME=str(warmup), VESK_RECORDING_FRAME_SETTLED=str(SETTLED)
    )
    errors = []
    result = run(client_command(build, SETTLE_WITHIN, warmup, "naps", headless=True), env, "client", errors=errors)
    kept = kept_present(errors[0])
    if not os.path.exists(path) or kept is None:
        raise RuntimeError(
            "the %s scene's draw list did not stay the same for %d frames in the %d after the warm-up"
            % (scene.name, SETTLED, SETTLE_WITHIN)
        )
    return result, kept


def kept_present(errors):
    """The present that ended the frame kept, as the recording device says
    on the standard error (None when it kept none)."""
    said = re.search(r"^frame file .*: present (\d+) kept", errors, re.MULTILINE)
    return int(said.group(1)) if said else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--scenes", nargs="+", default=["login", "world"], choices=sorted(WARMUP))
    parser.add_argument("--wait", default="naps", choices=["naps", "spin", "none"])
    parser.add_argument("--busy", type=int, default=0)
    args = parser.parse_args()
    for program in ("vesk_frame_client", "vesk_frame_replay"):
        if not os.access(os.path.join(args.build, "bench", program), os.X_OK):
            sys.exit("build %s first: cmake --build --preset release --target %s" % (program, program))

    work = tempfile.TemporaryDirectory(prefix="vesk_frames_")
    scenes = {name: Scene(name) for name in args.scenes}
    frames, kept = {}, {}
    busy = []
    try:
        for name, scene in scenes.items():
            frames[name] = os.path.join(work.name, name + ".frame")
            kept[name], present = keep_frame(args.build, scene, frames[name])
            if ROOMS[name] and kept[name]["room"] != ROOMS[name]:
                sys.exit("the %s scene stood in %s, not %s" % (name, kept[name]["room"], ROOMS[name]))
            print(
                "%-5s frame kept: present %d (the warm-up ends at %d), the last of %d with the same draw list"
                % (name, present, WARMUP[name], SETTLED),
                flush=True,
            )
        before = os.getloadavg()
        busy = start_busy(args.busy)
        results = {name: [] for name in scenes}
        left_out = {name: 0 for name in scenes}
        for round_number in range(1, args.rounds + 1):
            for name, scene in scenes.items():
                # fmt: off
                ours = run(xvfb(client_command(args.build, args.frames, WARMUP[name], args.wait)), scene.env(),
                           "client")
                replay = run(xvfb([os.path.join(args.build, "bench", "vesk_frame_replay"), frames[name], "--frames",
                                   str(args.frames), "--warmup", "30", "--fps", ours["fps"]]), scene.env(), "replay")
                # fmt: on
                print("round %d %-5s ours: %s" % (round_number, name, " ".join("%s=%s" % kv for kv in ours.items())))
                print(
                    "round %d %-5s replay: %s" % (round_number, name, " ".join("%s=%s" % kv for kv in replay.items())),
                    flush=True,
                )
                if (ours["room"], ours["view_angle"]) != (kept[name]["room"], kept[name]["view_angle"]):
                    # fmt: off
                    print("round %d %-5s left out: it ended in %s, its view at %s degrees, not as the kept frame's"
                          " (%s at %s)" % (round_number, name, ours["room"], ours["view_angle"], kept[name]["room"],
                                           kept[name]["view_angle"]), flush=True)
                    # fmt: on
                    left_out[name] += 1
                    continue
                results[name].append((ours, replay))
        after = os.getloadavg()
    finally:
        stop_busy(busy)
        for scene in scenes.values():
            scene.close()
        work.cleanup()

    print()
    print(
        "busy processes: %d   load average before: %.2f %.2f %.2f   after: %.2f %.2f %.2f"
        % ((args.busy,) + before + after)
    )
    for name, rounds in results.items():
        if not rounds:
            print("%-5s every round was left out" % name)
            continue
        if left_out[name]:
            print("%-5s %d of %d rounds left out" % (name, left_out[name], args.rounds))

        def column(who, key):
            return [float(r[who][key]) for r in rounds]

        ratio = [float(o["process_cpu_ms"]) / float(r["process_cpu_ms"]) for o, r in rounds]
        median = statistics.median
        print(
            "%-5s process CPU per frame, ours over the replay: best %.2f median %.2f worst %.2f (%s)"
            % (name, min(ratio), median(ratio), max(ratio), " ".join("%.2f" % x for x in ratio))
        )
        ours = [o for o, _ in rounds]
        replays = [r for _, r in rounds]
        # fmt: off
        print("      ours (median): process %.2f ms, main %.2f ms, render %.2f ms, raster %.2f ms, at %s fps;"
              " late p50 %.0f us, p99 %.0f us; resident %.0f MiB (peak %.0f)" % (
                  median(column(0, "process_cpu_ms")), median(column(0, "main_cpu_ms")),
                  median(column(0, "render_cpu_ms")), median(column(0, "raster_cpu_ms")), ours[0]["fps"],
                  median(column(0, "late_p50_us")), median(column(0, "late_p99_us")),
                  median(column(0, "rss_mib")), median(column(0, "rss_peak_mib"))))
        print("      replay (median): process %.2f ms, main %.2f ms, raster %.2f ms; %s draws" % (
            median(column(1, "process_cpu_ms")), median(column(1, "main_cpu_ms")),
            median(column(1, "raster_cpu_ms")), replays[0]["draws"]))
        # fmt: on


if __name__ == "__main__":
    main()
