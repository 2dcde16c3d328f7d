#!/usr/bin/env python3
"""The client's frame beside a plain C program drawing the same frame, as
ratios measured in one sitting.

For each scene (the login screen; the empty world, reached by a scripted
server of the tests that starts the session as soon as the client
connects), a frame is first kept by the recording device: the whole client
runs headless on a screen of the window's size and writes a frame file
(src/graphics/frame_file.h). Then, round after round, the whole client runs
in a real window under Xvfb (vesk_frame_client, paced by its own wait) and
the C program replays the kept frame there as often, paced at the same rate
(vesk_frame_replay). A round's ratio is the client's CPU time per frame over
the replay's, for the whole process; the report gives the best and the
median of the rounds, the client's main thread and the rasteriser threads
per frame beside the replay's, the frames' lateness and the resident
memory, with the load average before and after.

    python3 bench/frame/frame_ratios.py [--build build/release] [--rounds 3]
        [--frames 300] [--scenes login world] [--wait naps] [--busy N]

--wait spin paces the client with the reference wait that spins through
the sleep margin, to measure the frame's wait against it. --busy N runs N
spinning processes beside the window.
"""
import argparse
import os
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
from game_server import GameServer  # noqa: E402  (the tests' scripted server)
from local_server import session_start  # noqa: E402

SCREEN = (1280, 720)
# Frames to let each scene settle before it is measured (the world needs
# the session, the room's loading and the player's landing).
WARMUP = {"login": 90, "world": 240}
ROOMS = {"login": None, "world": "rm_world"}
SESSION_READY, SESSION_DATA_DONE = 220, 221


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
            f.write("[Endpoints]\nServerHost=127.0.0.1\nServerPort=%d\nWebHost=http://127.0.0.1:9\n" %
                    self.server.port)
        if name == "world":
            # Once the client stands in the world room and says it is ready,
            # the session's end shows the world's view and hides the room's
            # loading cover, as the game server's end of the session data does.
            self.server.on(SESSION_READY, lambda server, payload: server.send(bytes([SESSION_DATA_DONE])))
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
        return dict(os.environ, XDG_DATA_HOME=self.folder.name, COMPUTERNAME="", USERNAME="",
                    SDL_AUDIODRIVER="dummy", **more)

    def close(self):
        self.server.close()
        self.folder.cleanup()


def xvfb(command):
    return ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % SCREEN] + command


def run(command, env, tag, timeout=300, last=None):
    """The fields of the command's first line tagged `tag`; with `last`, also
    those of its last line tagged so (None when it printed none)."""
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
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
    command = [os.path.join(build, "bench", "vesk_frame_client"), "--frames", str(frames), "--warmup", str(warmup),
               "--wait", wait] + list(more)
    if headless:
        command += ["--headless", "%dx%d" % SCREEN]
    return command + ["--", "skip_http_version_check"]


def keep_frame(build, scene, path):
    """The scene's frame kept by the recording device."""
    warmup = WARMUP[scene.name]
    env = scene.env(VESK_RECORDING_FRAME_FILE=path, VESK_RECORDING_FRAME=str(warmup + 10))
    result = run(client_command(build, 20, warmup, "naps", headless=True), env, "client")
    if not os.path.exists(path):
        raise RuntimeError("the recording device kept no frame for " + scene.name)
    return result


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
    frames = {}
    busy = []
    try:
        for name, scene in scenes.items():
            frames[name] = os.path.join(work.name, name + ".frame")
            kept = keep_frame(args.build, scene, frames[name])
            if ROOMS[name] and kept["room"] != ROOMS[name]:
                sys.exit("the %s scene stood in %s, not %s" % (name, kept["room"], ROOMS[name]))
        before = os.getloadavg()
        busy = start_busy(args.busy)
        results = {name: [] for name in scenes}
        for round_number in range(1, args.rounds + 1):
            for name, scene in scenes.items():
                ours = run(xvfb(client_command(args.build, args.frames, WARMUP[name], args.wait)), scene.env(),
                           "client")
                replay = run(xvfb([os.path.join(args.build, "bench", "vesk_frame_replay"), frames[name], "--frames",
                                   str(args.frames), "--warmup", "30", "--fps", ours["fps"]]), scene.env(), "replay")
                results[name].append((ours, replay))
                print("round %d %-5s ours: %s" % (round_number, name, " ".join("%s=%s" % kv for kv in ours.items())))
                print("round %d %-5s replay: %s" % (round_number, name,
                                                   " ".join("%s=%s" % kv for kv in replay.items())), flush=True)
        after = os.getloadavg()
    finally:
        stop_busy(busy)
        for scene in scenes.values():
            scene.close()
        work.cleanup()

    print()
    print("busy processes: %d   load average before: %.2f %.2f %.2f   after: %.2f %.2f %.2f" %
          ((args.busy,) + before + after))
    for name, rounds in results.items():
        def column(who, key):
            return [float(r[who][key]) for r in rounds]
        ratio = [float(o["process_cpu_ms"]) / float(r["process_cpu_ms"]) for o, r in rounds]
        median = statistics.median
        print("%-5s process CPU per frame, ours over the replay: best %.2f median %.2f (%s)" %
              (name, min(ratio), median(ratio), " ".join("%.2f" % x for x in ratio)))
        ours = [o for o, _ in rounds]
        replays = [r for _, r in rounds]
        print("      ours (median): process %.2f ms, main %.2f ms, render %.2f ms, raster %.2f ms, at %s fps;"
              " late p50 %.0f us, p99 %.0f us; resident %.0f MiB (peak %.0f)" % (
                  median(column(0, "process_cpu_ms")), median(column(0, "main_cpu_ms")),
                  median(column(0, "render_cpu_ms")), median(column(0, "raster_cpu_ms")), ours[0]["fps"],
                  median(column(0, "late_p50_us")), median(column(0, "late_p99_us")),
                  median(column(0, "rss_mib")), median(column(0, "rss_peak_mib"))))
        print("      replay (median): process %.2f ms, main %.2f ms, raster %.2f ms; %s draws" % (
            median(column(1, "process_cpu_ms")), median(column(1, "main_cpu_ms")),
            median(column(1, "raster_cpu_ms")), replays[0]["draws"]))


if __name__ == "__main__":
    main()
