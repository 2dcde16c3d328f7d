"""The server on a real loopback socket: the handshake, framing, and what a
hostile or broken client can and cannot do to it."""
import asyncio
import socket
import struct
import threading
import unittest

from harness import Harness, closed_by_the_server, frames, text

from gameserver import framing
from gameserver.server import Limits


class Running:
    """The server's loop on a thread of its own, listening on a free port."""

    def __init__(self, **harness):
        self.h = Harness(**harness)
        self.loop = asyncio.new_event_loop()
        ready = threading.Event()

        def run():
            asyncio.set_event_loop(self.loop)
            listener = self.loop.run_until_complete(self.h.server.start("127.0.0.1", 0))
            self.port = listener.sockets[0].getsockname()[1]
            ready.set()
            self.loop.run_forever()

        self.thread = threading.Thread(target=run, daemon=True)
        self.thread.start()
        ready.wait(10)

    def call(self, action):
        """action() on the server's loop; its result."""

        async def run():
            return action()

        return asyncio.run_coroutine_threadsafe(run(), self.loop).result(10)

    def until(self, condition, what):
        """Returns once condition(), run on the server's loop, holds."""
        for _ in range(200):
            if self.call(condition):
                return
            threading.Event().wait(0.05)
        raise AssertionError("no %s in 10 s" % what)

    def ticks(self, n):
        """The server's tick run n times (its loop runs none by itself here)."""
        self.call(lambda: [self.h.server.tick() for _ in range(n)])

    def open_ports(self):
        """The local ports of the sockets whose connections the server keeps open."""
        return self.call(
            lambda: {
                int(s.connection.peer.rsplit(":", 1)[1]) for s in self.h.server.sessions if not s.connection.closed
            }
        )

    def connect(self, answer=framing.ANSWER, source="127.0.0.1"):
        s = self.reach(source)
        greeting = s.recv(len(framing.GREETING), socket.MSG_WAITALL)
        assert greeting == framing.GREETING
        s.sendall(answer)
        return s

    def reach(self, source="127.0.0.1"):
        """A socket connected from that loopback address, nothing read."""
        return socket.create_connection(("127.0.0.1", self.port), timeout=10, source_address=(source, 0))

    def log_in(self, s, name):
        """The handshake's confirmation read, the player registered, logged
        in and in the world."""
        s.recv(12, socket.MSG_WAITALL)
        version = self.h.server.client_version
        for payload in (
            b"\x00" + text(name) + text("secret1") + text("") + text(""),
            b"\x01" + text(name) + text("secret1") + text(version) + text("") + text(""),
            b"\x02" + text(name),
            b"\xdc\x01",
            b"\xdd",
        ):
            s.sendall(framing.frame(payload))
        read_frames(s, 3)
        for _ in range(200):
            if self.call(lambda: self.h.server.player(name) is not None and self.h.server.player(name).in_world):
                return
            threading.Event().wait(0.05)
        raise AssertionError("%s did not reach the world" % name)

    def close(self):
        asyncio.run_coroutine_threadsafe(self.h.server.stop(), self.loop).result(30)
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(10)
        self.loop.close()
        self.h.close()


def read_frames(s, count):
    data = b""
    out = []
    while len(out) < count:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
        try:
            out = frames(data)
        except (AssertionError, struct.error):
            continue
    return out


class Connections(unittest.TestCase):
    def setUp(self):
        self.r = Running()
        self.addCleanup(self.r.close)

    def test_a_client_is_confirmed_and_answered(self):
        s = self.r.connect()
        self.assertEqual(s.recv(12, socket.MSG_WAITALL), framing.CONFIRMATION)
        s.sendall(framing.frame(b"\x2a"))  # PING_REQUEST
        self.assertEqual(read_frames(s, 1), [b"\x2a"])  # PONG
        s.close()

    def test_a_wrong_answer_is_left_without_a_confirmation(self):
        s = self.r.connect(answer=b"\0" * 16)
        self.assertEqual(s.recv(64), b"")
        s.close()

    def test_bad_messages_are_dropped_and_the_session_goes_on(self):
        s = self.r.connect()
        s.recv(12, socket.MSG_WAITALL)
        for bad in (b"", b"\xfe\x01", b"\x0dno end", b"\x5c\x01"):
            s.sendall(framing.frame(bad))
        s.sendall(framing.frame(b"\x2a"))
        self.assertEqual(read_frames(s, 1), [b"\x2a"])
        s.close()

    def test_a_broken_frame_or_a_client_gone_mid_message_ends_only_its_own_session(self):
        steady = self.r.connect()
        steady.recv(12, socket.MSG_WAITALL)
        for data in (
            struct.pack("<III", 0x12345678, 12, 4) + b"abcd",
            struct.pack("<III", framing.FRAME_MAGIC, 12, framing.MOST_PAYLOAD + 1),
            struct.pack("<III", framing.FRAME_MAGIC, 12, 100) + b"only part",
        ):
            s = self.r.connect()
            s.recv(12, socket.MSG_WAITALL)
            s.sendall(data)
            if data.endswith(b"only part"):
                s.close()
            else:
                self.assertEqual(s.recv(64), b"")  # the server hung up
                s.close()
        steady.sendall(framing.frame(b"\x2a"))
        self.assertEqual(read_frames(steady, 1), [b"\x2a"])
        steady.close()

    def test_a_player_who_leaves_mid_message_leaves_the_world(self):
        s = self.r.connect()
        self.r.log_in(s, "Ann")
        s.sendall(struct.pack("<III", framing.FRAME_MAGIC, 12, 50) + b"\x0d")
        s.close()
        for _ in range(100):
            if self.r.call(lambda: self.r.h.server.player("Ann")) is None:
                break
            threading.Event().wait(0.05)
        self.assertIsNone(self.r.call(lambda: self.r.h.server.player("Ann")))


def answered(s, payload):
    """Whether the payload comes among the frames the server sends before
    the socket's timeout."""
    data = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return False
            data += chunk
            at = 0
            while len(data) - at >= 12:
                length = struct.unpack_from("<I", data, at + 8)[0]
                if len(data) - at - 12 < length:
                    break
                if data[at + 12 : at + 12 + length] == payload:
                    return True
                at += 12 + length
            data = data[at:]
    except socket.timeout:
        return False


def header(length):
    return struct.pack("<III", framing.FRAME_MAGIC, 12, length)


class Bounds(unittest.TestCase):
    def test_past_the_limits_a_newcomer_takes_the_place_of_one_waiting_for_its_login(self):
        """At most 3 connections in all and 2 from one address; two accounts
        made at once, the next an hour later. A newcomer past a limit closes
        the connection that has kept the server waiting longest without
        logging in (of its own address when that is the one full); where
        every one counted has logged in or is being answered, it is refused
        as the runner's own server refuses."""
        r = Running(limits=Limits(connections=3, per_address=2, new_accounts=2, new_account_seconds=3600))
        self.addCleanup(r.close)

        def connected(source="127.0.0.1"):
            s = r.connect(source=source)
            self.addCleanup(s.close)
            return s

        def waiting(source="127.0.0.1"):
            """Past its handshake, sending nothing more."""
            s = connected(source)
            self.assertEqual(s.recv(12, socket.MSG_WAITALL), framing.CONFIRMATION)
            return s

        def player(name):
            s = connected()
            r.log_in(s, name)
            return s

        def refused(source):
            s = r.reach(source)
            self.addCleanup(s.close)
            self.assertEqual(s.recv(len(framing.REFUSAL), socket.MSG_WAITALL), framing.REFUSAL)
            self.assertTrue(closed_by_the_server(s))

        older = waiting()
        r.ticks(1)
        newer = waiting()
        ann = player("Ann")  # the address full: the one that has waited longer gives way
        self.assertTrue(closed_by_the_server(older))
        bob = player("Bob")
        self.assertTrue(closed_by_the_server(newer))
        refused("127.0.0.1")  # both of the address's places logged in
        other = waiting("127.0.0.2")
        cid = connected("127.0.0.3")  # all three places taken: the one not logged in gives way
        self.assertTrue(closed_by_the_server(other))
        cid.recv(12, socket.MSG_WAITALL)
        cid.sendall(framing.frame(b"\x00" + text("Cid") + text("secret1") + text("") + text("")))
        r.until(lambda: len(r.h.server.account_turns.line) == 1, "Cid's registration waiting its turn")
        refused("127.0.0.4")  # two logged in, one being answered
        self.assertEqual(r.open_ports(), {s.getsockname()[1] for s in (ann, bob, cid)})

    def test_a_frame_larger_than_a_login_needs_ends_the_connection_only_before_the_login(self):
        r = Running()
        self.addCleanup(r.close)
        early = r.connect()
        self.addCleanup(early.close)
        early.recv(12, socket.MSG_WAITALL)
        early.sendall(framing.frame(b"\xfe" + b"\0" * (framing.MOST_LOGIN_PAYLOAD - 1)))  # the most, dropped
        early.sendall(framing.frame(b"\x2a"))
        self.assertEqual(read_frames(early, 1), [b"\x2a"])
        early.sendall(header(framing.MOST_LOGIN_PAYLOAD + 1))
        self.assertTrue(closed_by_the_server(early))
        player = r.connect()
        self.addCleanup(player.close)
        r.log_in(player, "Ann")
        player.sendall(framing.frame(b"\x0d" + text("Ann") + b"\x00" + text("x" * 65536)))  # a long chat line
        player.sendall(framing.frame(b"\x2a"))
        self.assertTrue(answered(player, b"\x2a"))

    def test_connections_that_keep_the_server_waiting_are_closed_and_their_places_freed(self):
        """Counted in the server's ticks, 30 a second, run here by hand: a
        connection not logged in 2 s after it began (pings or not), and a
        logged-in one silent for 1 s, are closed; one whose registration
        waits its turn meanwhile, and a player who speaks each second, stay;
        the address's places are free again."""
        # fmt: off
        r = Running(limits=Limits(per_address=5, login_seconds=2, silent_seconds=1, new_accounts=2,
                                  new_account_seconds=3600))
        # fmt: on
        self.addCleanup(r.close)
        idle, pinging, registering, silent, talking = sockets = [r.connect() for _ in range(5)]
        for s in sockets:
            self.addCleanup(s.close)
        for s in (idle, pinging, registering):
            s.recv(12, socket.MSG_WAITALL)
        r.log_in(silent, "Ann")
        r.log_in(talking, "Bob")  # the two accounts made at once: the next waits its turn
        registering.sendall(framing.frame(b"\x00" + text("Cid") + text("secret1") + text("") + text("")))
        for _ in range(200):
            if r.call(lambda: len(r.h.server.account_turns.line)) == 1:
                break
            threading.Event().wait(0.05)
        port = {s: s.getsockname()[1] for s in sockets}
        # (ticks run, who pings after them, who is still open then)
        cases = [
            (20, (pinging, talking), sockets),
            (10, (), sockets),  # Ann has been silent 30 ticks: not yet more
            (1, (), [idle, pinging, registering, talking]),
            (19, (talking,), [idle, pinging, registering, talking]),
            (10, (), [idle, pinging, registering, talking]),  # 60 ticks since the start: not yet more
            (1, (), [registering, talking]),
            (19, (), [registering, talking]),
        ]
        run = 0
        for ticks, pings, still_open in cases:
            r.ticks(ticks)
            run += ticks
            for s in pings:
                s.sendall(framing.frame(b"\x2a"))
                self.assertTrue(answered(s, b"\x2a"))
            self.assertEqual(r.open_ports(), {port[s] for s in still_open}, "after %d ticks" % run)
        for s in (idle, pinging, silent):
            self.assertTrue(closed_by_the_server(s))
        for _ in range(200):
            if r.call(lambda: r.h.server.connections["127.0.0.1"]) == 2:
                break
            threading.Event().wait(0.05)
        again = r.connect()  # the places are free again
        self.addCleanup(again.close)
        self.assertEqual(again.recv(12, socket.MSG_WAITALL), framing.CONFIRMATION)

    def test_a_registration_whose_connection_closed_while_it_waited_its_turn_is_dropped(self):
        """One account is made at once, then one an hour: Cid's and Dan's
        registrations wait their turns behind Ann's, and Cid leaves
        meanwhile. The next turn makes no account for Cid: it is Dan's."""
        now = [1000.0]
        r = Running(limits=Limits(new_accounts=1, new_account_seconds=3600), clock=lambda: now[0])
        self.addCleanup(r.close)
        ann, cid, dan = sockets = [r.connect() for _ in range(3)]
        for s in sockets:
            self.addCleanup(s.close)
            s.recv(12, socket.MSG_WAITALL)
        registration = lambda name: framing.frame(b"\x00" + text(name) + text("secret1") + text("") + text(""))
        ann.sendall(registration("Ann"))
        self.assertEqual(read_frames(ann, 1), [b"\x00\x01"])
        turns = r.h.server.account_turns
        for waiting, name, in_line in ((cid, "Cid", 1), (dan, "Dan", 2)):
            waiting.sendall(registration(name))
            r.until(lambda: len(turns.line) == in_line, "%s in line" % name)
        cid.close()
        r.until(lambda: any(c.gone() for c in r.h.server.serving.values()), "Cid's close seen")
        now[0] += 3600
        r.call(turns.serve)
        self.assertEqual(read_frames(dan, 1), [b"\x00\x01"])
        store = r.h.server.store
        self.assertEqual(r.call(lambda: (store.account("Cid"), len(turns.line))), (None, 0))

    def test_a_frame_that_stops_arriving_ends_its_connection_and_an_idle_one_stays(self):
        r = Running(limits=Limits(frame_seconds=0.5))
        self.addCleanup(r.close)
        idle, stuck = r.connect(), r.connect()
        for s in (idle, stuck):
            self.addCleanup(s.close)
        idle.recv(12, socket.MSG_WAITALL)
        r.log_in(stuck, "Ann")
        stuck.sendall(header(1000) + b"\x0d" * 999)
        self.assertTrue(closed_by_the_server(stuck))
        self.assertIsNone(r.call(lambda: r.h.server.player("Ann")))
        idle.sendall(framing.frame(b"\x2a"))  # waited longer than a frame may take, but began none
        self.assertEqual(read_frames(idle, 1), [b"\x2a"])


if __name__ == "__main__":
    unittest.main()
