"""How much of its tick budget the server uses with a full world: 200 bots
and 10 clients (in process, their sockets replaced by writers that drop
what they are sent) walking, reporting their place and fighting, at 30
ticks a second. Prints the mean, the 99th percentile and the worst tick,
each as a ratio to the 33.3 ms budget (below 1 holds the rate).

    taskset -c 2 python3 tools/gameserver/bench/ticks.py [--ticks N]
"""
import argparse
import asyncio
import os
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

from gameserver import bots  # noqa: E402
from gameserver.server import Connection, Server, Session, load_rules  # noqa: E402


class Dropping:
    """A writer that counts what it is given and keeps nothing."""

    class Transport:
        def get_write_buffer_size(self):
            return 0

    def __init__(self):
        self.transport = self.Transport()
        self.bytes = 0

    def write(self, data):
        self.bytes += len(data)

    def close(self):
        pass


def text(s):
    return s.encode() + b"\0"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ticks", type=int, default=900)
    p.add_argument("--bots", type=int, default=200)
    p.add_argument("--clients", type=int, default=10)
    options = p.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        server = Server(folder, rules=load_rules(), seed=1)
        bots.install(server, options.bots)
        sessions = []
        for n in range(options.clients):
            session = Session(Connection(server, Dropping(), "bench%d" % n))
            name = "Client%d" % n
            for payload in (
                b"\x00" + text(name) + text("secret1") + text("") + text(""),
                b"\x01" + text(name) + text("secret1") + text(server.client_version) + text("") + text(""),
                b"\x02" + text(name),
                b"\xdc\x01",
                b"\xbe",
                b"\xdd",
            ):
                pending = server.handle(session, payload)  # the hashing of a login waits
                if pending is not None:
                    asyncio.run(pending)
            sessions.append(session)
        times = []
        for tick in range(options.ticks):
            start = time.perf_counter()
            # What ten playing clients send in a tick: a key or a place
            # report now and then, an attack, a chat line.
            for n, session in enumerate(sessions):
                p = session.player
                x = int(p.x) + (tick % 60) - 30
                if (tick + n) % 15 == 0:
                    server.handle(
                        session,
                        b"\xde"
                        + text(p.name)
                        + struct.pack("<II", x, int(p.y))
                        + b"".join(text(v) for v in ("4.2", "0", "0", "1", "0")),
                    )
                if (tick + n) % 10 == 0:
                    server.handle(session, b"\x06" + struct.pack("<HBIHB", 39, tick % 2, x, int(p.y), 0) + text("1"))
                if (tick + n) % 20 == 0:
                    # fmt: off
                    server.handle(session, b"\x12" + text(p.name) + text("spr_punch") +
                                  struct.pack("<IHbB", x, int(p.y), 1, 1) + text("0"))
                    # fmt: on
                if (tick + n) % 300 == 0:
                    server.handle(session, b"\x0d" + text(p.name) + b"\x00" + text("hello all"))
            server.tick()
            times.append(time.perf_counter() - start)
        server.store.wait_for_writes()
        budget = 1.0 / server.rules["tick_rate"]
        times.sort()
        mean = sum(times) / len(times)
        p99 = times[int(len(times) * 0.99) - 1]
        sent = sum(s.connection.writer.bytes for s in sessions)
        # fmt: off
        print("%d bots, %d clients, %d ticks: tick time / %.1f ms budget: mean %.3f, p99 %.3f, worst %.3f "
              "(%.0f KB/s to each client)" % (options.bots, options.clients, options.ticks, budget * 1000,
                                              mean / budget, p99 / budget, times[-1] / budget,
                                              sent / len(sessions) / (options.ticks * budget) / 1024))
        # fmt: on


if __name__ == "__main__":
    main()
