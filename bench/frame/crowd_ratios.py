#!/usr/bin/env python3
"""The client in a crowd: the local game server (tools/gameserver) with its
bots as the other players and a herd of monsters around the spawn, the
whole client playing in it, measured in one sitting.

The server runs in this process (as the play tests run it), its bots
walking, jumping, chatting and changing hats on the ground by the spawn,
its monsters wandering, chasing and striking there. The client logs in
through the login screen as a player (vesk_frame_client --log-in) and
stands in the world among them. First the recording device keeps a frame
of the crowd (the whole client headless on a screen of the window's size);
then, round after round, the client runs in a real window under Xvfb,
paced by its own wait, and the plain C program replays the kept frame
there at the same pace (vesk_frame_replay), as bench/frame/frame_ratios.py
does for the empty scenes.

The kept frame and each round say how many of the others and the
monsters stood in the client's view. For each round: the steps per second
against the room's pace, the process's CPU per step against the replay's
(the ratio), the main thread's and the rasteriser threads' CPU per step,
the rasteriser's share of the process, and the resident memory. With --cycles N the crowd then leaves
and comes back N times (every bot logs out and every monster dies, then
they return), the client standing in the world all along; the resident
memory is given after each cycle, empty and crowded (each half's row of
median resident memory over its last five seconds).

    python3 bench/frame/crowd_ratios.py [--build build/release] [--rounds 3]
        [--frames 300] [--players 50] [--monsters 30] [--cycles 0] [--busy N]
        [--keep-frame PATH]

--keep-frame keeps the crowd's frame file (for bench/frame/frame_summary.py).
"""
import argparse
import logging
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
# The journeys' fixture library, the test support it reads and the server.
sys.path[:0] = [os.path.join(ROOT, "tests", "game"), os.path.join(ROOT, "tests"), os.path.join(ROOT, "tools")]
from frame_ratios import client_command, fields_of, run, xvfb  # noqa: E402
from busy import start_busy, stop_busy  # noqa: E402
from fixtures.local_game import LocalGame  # noqa: E402  (the journeys' server on a thread)

NAME, PASSWORD = "Watcher", "watching1"
# Where the crowd stands: the one block of ground near the world's spawn
# (x 1312) that lies between these x, 736 pixels wide, so that the whole
# crowd fits in a view of 1280. Its neighbours are ground a step below and
# above it: a player walking off its ends lands there, in the view (the
# spawn's own block ends at a pit on its left, where the others who walk
# off it fall out of the view for good). The spawn itself stands on a ledge 384
# pixels above the ground, from where the view shows none of it, so the
# client's player starts on the crowd's ground instead (PLAYER_ABOVE over
# its top, as a spawn flag puts a player).
CROWD_FROM, CROWD_TO = 1900, 2500
PLAYER_ABOVE = 100
# The view keeps its player about three quarters across (940 of 1280
# pixels): a player this far from the ground's right end has it all in view.
PLAYER_FROM_RIGHT = 120
# The share of the crowd in the view below which a round says that it
# measured less of the crowd (a few of the others jump above the view's top).
SEEN_ENOUGH = 0.9
TOUGHNESS = 13000  # vitality: about 65,000 health, the most the messages carry
MONSTER_KINDS = ("spr_blig", "spr_bleep", "spr_truffle", "spr_ninja")
WARMUP = 240  # frames in the world before measuring
CYCLE_SECONDS = 15  # the crowd's time away, and back, in a cycle
# A half's memory is the median of its rows over its last seconds: a single
# row may fall while the rasteriser holds a frame's drawing or just after
# the allocator gave its free memory back, some megabytes either way.
HALF_MEDIAN_SECONDS = 5


def crowd_world(players, monsters):
    """The local server with its bots and monsters on the spawn's ground,
    and an account for the client."""
    share = [
        monsters // len(MONSTER_KINDS) + (1 if n < monsters % len(MONSTER_KINDS) else 0)
        for n in range(len(MONSTER_KINDS))
    ]
    groups = [
        {"kind": kind, "x_from": CROWD_FROM, "x_to": CROWD_TO, "count": count}
        for kind, count in zip(MONSTER_KINDS, share)
        if count > 0
    ]
    # The monsters strike without knocking back: thirty blows' knocks add up
    # and throw the player thousands of pixels away from the crowd.
    still = {"monsters__kinds__%s__%s" % (kind, knock): "0" for kind in MONSTER_KINDS for knock in ("knockx", "knocky")}
    # fmt: off
    world = LocalGame(bots=players, bots__x_from=CROWD_FROM, bots__x_to=CROWD_TO, bots__stay_seconds=[3600, 3600],
                      monsters__groups=groups, **still)
    # fmt: on
    world.query(lambda server: stand_on_the_crowds_ground(server))
    return world


def stand_on_the_crowds_ground(server):
    """The client's account, its character on the crowd's ground."""
    from gameserver import store

    server.store.register(NAME, store.new_credentials(PASSWORD))
    blocks = server.world.ground_near(CROWD_FROM, CROWD_TO, 300)
    if len(blocks) != 1:
        sys.exit("the crowd's ground is %d blocks, not one: %s" % (len(blocks), blocks))
    left, right, top = blocks[0]
    c = server.store.character(NAME)
    c.update(x=right - PLAYER_FROM_RIGHT, y=top - PLAYER_ABOVE)
    # Health enough to stand among the monsters' blows for the whole run: a
    # player who fell would stand again at the spawn flag, out of the view.
    c["stats"]["vit"] = TOUGHNESS


def environment(world, folder):
    save_area = os.path.join(folder, "vesk")
    os.makedirs(save_area, exist_ok=True)
    with open(os.path.join(save_area, "options.ini"), "w") as f:
        f.write("[Endpoints]\nServerHost=127.0.0.1\nServerPort=%d\nWebHost=http://127.0.0.1:9\n" % world.port)
    return dict(os.environ, XDG_DATA_HOME=folder, COMPUTERNAME="", USERNAME="", SDL_AUDIODRIVER="dummy")


def crowd_command(build, frames, wait, headless=False, more=()):
    return client_command(
        build, frames, WARMUP, wait, headless, ["--log-in", NAME, PASSWORD, "--report-crowd", str(WARMUP)] + list(more)
    )


def run_in_crowd(command, env):
    """The client's fields, and how many of the others and the monsters stood
    in its view when it ended (the client's last crowd line)."""
    fields, crowd = run(command, env, "client", last="crowd")
    if crowd is None:
        sys.exit("the client said nothing of the crowd")
    seen = int(crowd["others_in_view"]) + int(crowd["monsters_in_view"])
    # fmt: off
    short = "" if seen >= SEEN_ENOUGH * (int(crowd["others"]) + int(crowd["monsters"])) else \
        " (too few of the crowd in the view: the figures measure less of it)"
    return fields, "%s of %s players and %s of %s monsters%s" % (crowd["others_in_view"], crowd["others"],
                                                               crowd["monsters_in_view"], crowd["monsters"], short)
    # fmt: on


def crowd_count(world):
    return world.query(
        lambda server: (sum(1 for p in server.players.values() if p.in_world), len(server.monsters.alive()))
    )


def away_and_back(world, leave):
    """Every bot logs out and every monster leaves the room (leave), or they
    all come back."""
    from gameserver import monsters as monster_area
    from gameserver import world as world_area

    def change(server):
        for bot in server.bots.bots:
            if leave and bot.player.in_world:
                world_area.remove(server, bot.player)
            bot.back_at = (1 << 62) if leave else server.tick_count
        if leave:
            world.gone = []
            for m in server.monsters.alive():
                m.alive = False
                del server.monsters.by_id[m.mid]
                server.send_room(monster_area.ROOM, "MONSTER_REMOVED", m.mid)
                world.gone.append((m.kind, m.ground))
        else:
            for kind, ground in world.gone:
                server.monsters.spawn_on(kind, ground, announce=True)

    world.query(change)


def run_cycles(args, world, env, count, wrap=xvfb):
    """The client standing in the world while the crowd leaves and comes
    back `count` times, its command wrapped by `wrap` (xvfb, or a profiler
    inside it): each half's memory row, as printed, with its cycle and
    whether the world was empty."""
    seconds = CYCLE_SECONDS * 2 * count + 20
    frames = int(seconds * 30)
    command = wrap(crowd_command(args.build, frames, args.wait, more=["--report-every", "15"]))
    client = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    rows = []

    def read():
        for line in client.stdout:
            if line.startswith("memory "):
                rows.append(fields_of(line))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    while not rows and client.poll() is None:
        time.sleep(0.5)
    halves = []
    for n in range(count):
        for leave in (True, False):
            away_and_back(world, leave)
            time.sleep(CYCLE_SECONDS - HALF_MEDIAN_SECONDS)
            first = len(rows)
            time.sleep(HALF_MEDIAN_SECONDS)
            if client.poll() is not None or len(rows) <= first:
                sys.exit("the client ended during the cycles")
            row = dict(median_row(rows[first:]), cycle=n + 1, empty=leave)
            halves.append(row)
            # fmt: off
            print("cycle %d %s: resident %s MiB (%s of files and shared), heap %s MiB (%s free), %s surfaces,"
                  " %s spare targets, %s device textures (%s MiB) (players in the world, monsters alive: %s)" % (
                      n + 1, "empty" if leave else "crowd", row["rss_mib"], row["file_mib"], row["heap_mib"],
                      row["free_mib"], row["surfaces"], row["spare_targets"], row["device_textures"],
                      row["device_mib"], crowd_count(world)), flush=True)
            # fmt: on
    end_client(client)
    return halves


def median_row(rows):
    """The row of the median resident memory (the lower of the two middle
    ones for an even count)."""
    ordered = sorted(rows, key=lambda row: float(row["rss_mib"]))
    return ordered[(len(ordered) - 1) // 2]


def end_client(wrapper):
    """Asks the client under `wrapper` (xvfb-run, and a profiler if any) to
    end as a player's window closing would, and waits for all of them: the
    client's own end lets a profiler write out the whole run."""
    pids, client = [wrapper.pid], None
    while pids and client is None:
        pid = pids.pop()
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().strip() == "vesk_frame_clie":  # the kernel keeps 15 characters
                    client = pid
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                pids.extend(int(child) for child in f.read().split())
        except FileNotFoundError:
            continue
    if client is not None:
        os.kill(client, signal.SIGTERM)
    else:
        wrapper.terminate()
    wrapper.wait(600)


def cycles(args, world, env, count):
    """The resident memory after each half of `count` cycles, and the last
    empty world's over the first's."""
    memory = [float(row["rss_mib"]) for row in run_cycles(args, world, env, count)]
    empty = memory[0::2]
    print(
        "cycles: empty world first %.1f MiB, last %.1f MiB (%.3f of the first); crowd first %.1f, last %.1f"
        % (empty[0], empty[-1], empty[-1] / empty[0], memory[1], memory[-1]),
        flush=True,
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--players", type=int, default=50)
    parser.add_argument("--monsters", type=int, default=30)
    parser.add_argument("--cycles", type=int, default=0)
    parser.add_argument("--wait", default="naps", choices=["naps", "spin", "none"])
    parser.add_argument("--busy", type=int, default=0)
    parser.add_argument("--keep-frame", default=None)
    args = parser.parse_args()
    for program in ("vesk_frame_client", "vesk_frame_replay"):
        if not os.access(os.path.join(args.build, "bench", program), os.X_OK):
            sys.exit("build %s first: cmake --build --preset release --target %s" % (program, program))

    work = tempfile.TemporaryDirectory(prefix="vesk_crowd_")
    # The server's connections end with the clients: no tracebacks of it.
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)
    world = crowd_world(args.players, args.monsters)
    busy = []
    rounds = []
    try:
        env = environment(world, work.name)
        kept = os.path.join(work.name, "crowd.frame")
        _, in_view = run_in_crowd(
            crowd_command(args.build, 20, args.wait, headless=True, more=["--keep-frame", kept]), env
        )
        if not os.path.exists(kept):
            sys.exit("the recording device kept no frame of the crowd")
        print("in the kept frame's view: %s" % in_view, flush=True)
        if args.keep_frame:
            shutil.copyfile(kept, args.keep_frame)
        print("the crowd (players in the world, monsters alive): %s" % (crowd_count(world),), flush=True)
        before = os.getloadavg()
        busy = start_busy(args.busy)
        for n in range(1, args.rounds + 1):
            ours, in_view = run_in_crowd(xvfb(crowd_command(args.build, args.frames, args.wait)), env)
            # fmt: off
            replay = run(xvfb([os.path.join(args.build, "bench", "vesk_frame_replay"), kept, "--frames",
                               str(args.frames), "--warmup", "30", "--fps", ours["fps"]]), env, "replay")
            # fmt: on
            rounds.append((ours, replay))
            print("round %d ours: %s" % (n, " ".join("%s=%s" % kv for kv in ours.items())))
            print("round %d in the view at the end: %s" % (n, in_view))
            print("round %d replay: %s" % (n, " ".join("%s=%s" % kv for kv in replay.items())), flush=True)
        if args.cycles > 0:
            cycles(args, world, env, args.cycles)
        after = os.getloadavg()
    finally:
        stop_busy(busy)
        world.close()
        work.cleanup()

    median = statistics.median
    print()
    print(
        "%d players, %d monsters; busy processes: %d   load average before: %.2f %.2f %.2f   after: %.2f %.2f %.2f"
        % ((args.players, args.monsters, args.busy) + before + after)
    )

    def column(who, key):
        return [float(r[who][key]) for r in rounds]

    pace = float(rounds[0][0]["fps"])
    steps = [1000.0 / float(o["mean_ms"]) for o, _ in rounds]
    ratio = [float(o["process_cpu_ms"]) / float(r["process_cpu_ms"]) for o, r in rounds]
    share = [float(o["raster_cpu_ms"]) / float(o["process_cpu_ms"]) for o, _ in rounds]
    # fmt: off
    print("steps per second: median %.1f of the room's %.0f (%.2f of the pace; %s)" % (
        median(steps), pace, median(steps) / pace, " ".join("%.1f" % s for s in steps)))
    print("process CPU per step, ours over the replay: best %.2f median %.2f (%s)" % (
        min(ratio), median(ratio), " ".join("%.2f" % x for x in ratio)))
    print("ours (median): process %.2f ms, main %.2f ms, render %.2f ms, raster %.2f ms (%.0f %% of the process);"
          " late p50 %.0f us, p99 %.0f us; resident %.0f MiB (peak %.0f)" % (
              median(column(0, "process_cpu_ms")), median(column(0, "main_cpu_ms")),
              median(column(0, "render_cpu_ms")), median(column(0, "raster_cpu_ms")), 100 * median(share),
              median(column(0, "late_p50_us")), median(column(0, "late_p99_us")),
              median(column(0, "rss_mib")), median(column(0, "rss_peak_mib"))))
    print("replay (median): process %.2f ms, main %.2f ms, raster %.2f ms; %s draws" % (
        median(column(1, "process_cpu_ms")), median(column(1, "main_cpu_ms")),
        median(column(1, "raster_cpu_ms")), rounds[0][1]["draws"]))
    # fmt: on


if __name__ == "__main__":
    main()
