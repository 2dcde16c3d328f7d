"""What the server's saves cost the world: a player's ping while accounts
are registered one after another, on data folders of 0, 2,000 and 10,000
accounts (an "accounts.json" as older servers wrote it, which the first
start takes in), and whether a SIGKILL during saves loses an account that
was answered as made or leaves a store that does not read whole. Runs the
server program given, this one by default or an older checkout's, for the
figures before. Prints, for each size, the median and the worst ping as
ratios to the 50 ms a player may wait, and the registrations' times.

    taskset -c 10-12 python3 tools/gameserver/bench/saves.py [--server DIR] [--sizes 0,2000,10000]
        [--registrations 20] [--kills 100]
"""
import argparse
import itertools
import json
import os
import statistics
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "tests"), os.path.join(HERE, "..", "..")]

from harness import stored_accounts  # noqa: E402
from program import (
    PING,
    PONG,
    PROGRAM,
    Peer,
    ServerProcess,
    in_the_world,
    register,
    registered_until_killed,
)  # noqa: E402

from gameserver import character, store  # noqa: E402
from gameserver.server import load_rules  # noqa: E402

GOAL_SECONDS = 0.05
PING_PAUSE = 0.01
# What a character that has played a while holds besides a new one's.
HELD = [("spr_rapier", "equipment"), ("spr_whip", "equipment"), ("spr_invtoken", "consumables")]


def old_accounts_file(folder, count):
    """An "accounts.json" of `count` accounts (one password's credentials for
    them all: the hashing is not what is measured); its size in bytes."""
    rules, uniques = load_rules(), itertools.count(1)
    credentials = store.new_credentials("secret1")
    accounts = {}
    for n in range(count):
        name = "Played%d" % n
        c = character.new_character(name, rules, lambda: "u%d" % next(uniques))
        for key, tab in HELD:
            character.add_item(c, tab, key, 1, "u%d" % next(uniques))
        accounts[name.lower()] = dict(credentials, name=name, character=c)
    text = json.dumps({"accounts": accounts, "circles": {}, "next_unique": next(uniques)}, indent=1, sort_keys=True)
    with open(os.path.join(folder, "accounts.json"), "w", encoding="utf-8") as f:
        f.write(text)
    return len(text)


def stored_names(folder):
    """The accounts' keys as the folder holds them: its database when it
    has one (which must read whole), else an older server's file."""
    if os.path.exists(os.path.join(folder, "accounts.db")):
        return set(stored_accounts(folder))
    with open(os.path.join(folder, "accounts.json"), encoding="utf-8") as f:
        return set(json.load(f)["accounts"])


def pings_while_registering(server, registrations):
    """(the pings' times, the registrations' times) of a player in the
    world pinging while another connection registers accounts."""
    player = Peer(server.port)
    in_the_world(player, "Pinger")
    done, pings = threading.Event(), []

    def ping():
        while not done.is_set():
            started = time.perf_counter()
            if player.answer_to(PING, PONG[0]) != PONG:
                raise RuntimeError("no pong")
            pings.append(time.perf_counter() - started)
            time.sleep(PING_PAUSE)

    pinger = threading.Thread(target=ping)
    pinger.start()
    registrant, times = Peer(server.port), []
    for n in range(registrations):
        started = time.perf_counter()
        if registrant.answer_to(register("Newcomer%d" % n, "secret1"), 0) != b"\x00\x01":
            raise RuntimeError("Newcomer%d was not made" % n)
        times.append(time.perf_counter() - started)
    done.set()
    pinger.join()
    player.close()
    registrant.close()
    return pings, times


def kills(program, rounds):
    """Rounds of four connections registering without a pause, the server
    killed as soon as one is answered; the accounts answered as made, and
    those of them lost."""
    with tempfile.TemporaryDirectory(prefix="bench_saves_") as folder:
        return kills_in(program, folder, rounds)


def kills_in(program, folder, rounds):
    acknowledged, lost = set(), set()
    for round in range(rounds):
        server = ServerProcess("--quiet", "--new-accounts", "1000000000", folder=folder, program=program)
        acknowledged |= registered_until_killed(server, 1 + round % 7, "Round%dn" % round)
        server.close()
        lost |= acknowledged - stored_names(folder)
    return acknowledged, lost


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--server", default=PROGRAM, help="the server program's folder (default: this one)")
    p.add_argument("--sizes", default="0,2000,10000")
    p.add_argument("--registrations", type=int, default=20)
    p.add_argument("--kills", type=int, default=0)
    options = p.parse_args()
    for size in [int(s) for s in options.sizes.split(",")]:
        with tempfile.TemporaryDirectory(prefix="bench_saves_") as folder:
            size_bytes = old_accounts_file(folder, size) if size else 0
            started = time.perf_counter()
            server = ServerProcess("--quiet", "--new-accounts", "1000000000", folder=folder, program=options.server)
            start_seconds = time.perf_counter() - started
            try:
                pings, times = pings_while_registering(server, options.registrations)
            finally:
                server.close()
        worst, median = max(pings), statistics.median(pings)
        # fmt: off
        print("%5d accounts (%.1f MB, started in %.1f s): %d pings over %d registrations: median %.1f ms (%.3f of "
              "%g ms), worst %.1f ms (%.3f of %g ms); a registration took %.0f ms median, %.0f ms at worst"
              % (size, size_bytes / 1e6, start_seconds, len(pings), len(times), 1000 * median,
                 median / GOAL_SECONDS, 1000 * GOAL_SECONDS, 1000 * worst, worst / GOAL_SECONDS, 1000 * GOAL_SECONDS,
                 1000 * statistics.median(times), 1000 * max(times)), flush=True)
        # fmt: on
    if options.kills:
        acknowledged, lost = kills(options.server, options.kills)
        print(
            "%d kills during saves: %d accounts answered as made, %d of them lost; the store read whole each time"
            % (options.kills, len(acknowledged), len(lost))
        )


if __name__ == "__main__":
    main()
