"""The server as an operator runs it, a program of its own (serve.sh): its
start over what a killed save left, a second one on the same data folder,
its stop by Ctrl+C or SIGTERM with a player in the world, its terminal
under a stream of bad frames, and what floods of half-sent frames, wrong
passwords and registrations cost it and the others."""
import itertools
import json
import os
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from harness import closed_by_the_server, text

from gameserver import framing, gamedata
from gameserver.server import Limits

PROGRAM = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gameserver"))
PING, PONG = b"\x2a", b"\x2a"
VERSION = gamedata.client_version()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServerProcess:
    """The server program on a free port and a data folder of its own; what
    it prints is kept, line by line, as it comes."""

    def __init__(self, *arguments, folder=None):
        self.folder = folder or tempfile.mkdtemp(prefix="gameserver_process_")
        self.port = free_port()
        self.process = subprocess.Popen(
            [sys.executable, PROGRAM, "--port", str(self.port), "--data", self.folder] + list(arguments),
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
        )
        self.out, self.err = [], []
        self.readers = [
            threading.Thread(target=self.keep, args=(stream, lines), daemon=True)
            for stream, lines in ((self.process.stdout, self.out), (self.process.stderr, self.err))
        ]
        for reader in self.readers:
            reader.start()
        until(
            lambda: any(line.startswith("Serving the game") for line in self.out) or self.process.poll() is not None,
            "the server to start",
        )
        if self.process.poll() is not None:
            raise RuntimeError("the server did not start:\n" + "".join(self.err))

    @staticmethod
    def keep(stream, lines):
        for line in stream:
            lines.append(line)

    def rss(self):
        """The server's resident memory, in bytes."""
        with open("/proc/%d/status" % self.process.pid) as f:
            return next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmRSS:"))

    def stop(self, sig=signal.SIGTERM):
        """The signal sent; the exit code, once everything it printed is read."""
        self.process.send_signal(sig)
        code = self.process.wait(60)
        for reader in self.readers:
            reader.join(10)
        return code

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()


def until(condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("no %s in %d s" % (what, seconds))
        time.sleep(0.05)


class Peer:
    """A client's socket: the handshake done (or refused), frames sent and read."""

    def __init__(self, port, source="127.0.0.1"):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=60, source_address=(source, 0))
        self.data = b""
        greeting = self.read_exactly(len(framing.GREETING))
        self.refused = greeting.startswith(framing.REFUSAL)
        if not self.refused:
            self.socket.sendall(framing.ANSWER)
            self.read_exactly(len(framing.CONFIRMATION))

    def read_exactly(self, count):
        data = b""
        while len(data) < count:
            chunk = self.socket.recv(count - len(data))
            if not chunk:
                break
            data += chunk
        return data

    def send(self, payload):
        self.socket.sendall(framing.frame(payload))

    def next_frame(self):
        header = self.read_exactly(12)
        if len(header) < 12:
            return None
        _magic, _size, length = struct.unpack("<III", header)
        return self.read_exactly(length)

    def answer_to(self, payload, answer_id):
        """The first answer of that id to the request."""
        self.send(payload)
        while True:
            got = self.next_frame()
            if got is None or got[:1] == bytes([answer_id]):
                return got

    def ended(self):
        return closed_by_the_server(self.socket)

    def close(self):
        self.socket.close()


def register(name, password):
    return b"\x00" + text(name) + text(password) + text("") + text("")


def login(name, password):
    return b"\x01" + text(name) + text(password) + text(VERSION) + text("") + text("")


def in_the_world(peer, name, password="secret1"):
    """Registered, logged in and standing in the world room."""
    assert peer.answer_to(register(name, password), 0) == b"\x00\x01"
    assert peer.answer_to(login(name, password), 1)[:2] == b"\x01\x01"
    peer.send(b"\x02" + text(name))
    peer.answer_to(b"\xdc\x01", 221)
    peer.answer_to(b"\xdd", 160)  # the room it stands in


class Running(unittest.TestCase):
    def start(self, *arguments, folder=None):
        server = ServerProcess(*arguments, folder=folder)
        self.addCleanup(server.close)
        return server

    def peer(self, server, **where):
        peer = Peer(server.port, **where)
        self.addCleanup(peer.close)
        return peer


class StartAndStop(Running):
    def test_a_start_removes_what_a_killed_save_left_and_keeps_the_accounts(self):
        server = self.start()
        peer = self.peer(server)
        in_the_world(peer, "Ann")
        peer.close()
        self.assertEqual(server.stop(), 0)
        leftovers = [".accounts-k1ll3d_a", ".accounts-q2w3e4r5"]
        kept = [".accounts-notes.txt", "accounts.json.old", "staff.txt"]
        for name in leftovers + kept:
            with open(os.path.join(server.folder, name), "w") as f:
                f.write('{"accounts": {"half a save')
        live = os.path.join(server.folder, "accounts.json")
        with open(live, "rb") as f:
            saved = f.read()
        self.start(folder=server.folder)
        for name in leftovers:
            self.assertFalse(os.path.exists(os.path.join(server.folder, name)), name)
        for name in kept:
            self.assertTrue(os.path.exists(os.path.join(server.folder, name)), name)
        with open(live, "rb") as f:
            self.assertEqual(f.read(), saved)
        self.assertIn("ann", json.loads(saved)["accounts"])

    def test_a_second_server_on_a_folder_in_use_says_so_and_touches_nothing_there(self):
        server = self.start()
        # As the temporary file of a write under way.
        writing = os.path.join(server.folder, ".accounts-wr1t1ng_")
        with open(writing, "w") as f:
            f.write('{"accounts": {"half a save')
        # fmt: off
        second = subprocess.run([sys.executable, PROGRAM, "--port", str(free_port()), "--data", server.folder],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        # fmt: on
        self.assertNotEqual(second.returncode, 0)
        said = "Cannot start: the data folder %s is in use by another server (process %d).\n"
        self.assertEqual((second.stdout, second.stderr), ("", said % (server.folder, server.process.pid)))
        self.assertTrue(os.path.exists(writing))
        in_the_world(self.peer(server), "Ann")  # the first serves on
        self.assertEqual(server.stop(), 0)
        self.start(folder=server.folder)  # the folder is free once it has stopped
        self.assertFalse(os.path.exists(writing))  # and what it left is cleaned up

    def test_ctrl_c_or_sigterm_with_a_player_in_the_world_saves_closes_and_says_one_line(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                server = self.start()
                peer = self.peer(server)
                in_the_world(peer, "Ann")
                # A step the server keeps only in memory until its next save.
                peer.send(b"\x06" + struct.pack("<HBIHB", 39, 1, 1500, 9400, 0) + text("1"))
                time.sleep(0.2)
                printed, logged = len(server.out), len(server.err)
                self.assertEqual(server.stop(sig), 0)
                self.assertEqual(server.out[printed:], ["Stopped; everything is saved.\n"])
                self.assertNotIn("Traceback", "".join(server.err))
                self.assertEqual([line for line in server.err[logged:] if " INFO " not in line], [])
                self.assertTrue(peer.ended())
                with open(os.path.join(server.folder, "accounts.json")) as f:
                    self.assertEqual(json.load(f)["accounts"]["ann"]["character"]["x"], 1500)


class Deadlines(Running):
    def test_idle_connections_filling_an_address_are_closed_and_a_player_gets_in(self):
        """The issue of old: connections that send nothing hold every place
        of the address. With the deadlines set short here, they are closed
        and another player logs in; once in, a silent one is closed too."""
        server = self.start("--quiet", "--most-per-address", "3", "--login-seconds", "2", "--silent-seconds", "1")
        idle = [self.peer(server) for _ in range(3)]
        self.assertTrue(self.peer(server).refused)
        for peer in idle:
            self.assertTrue(peer.ended())
        tries = []

        def admitted():
            tries.append(self.peer(server))
            return not tries[-1].refused

        until(admitted, "a place free again")
        player = tries[-1]
        in_the_world(player, "Ann")
        self.assertTrue(player.ended())
        self.assertEqual(server.stop(), 0)


class Terminal(Running):
    def test_a_stream_of_bad_frames_is_summed_up_not_written_line_by_line(self):
        server = self.start()
        peer = self.peer(server)
        for n in range(2000):
            peer.send(b"\xfe" + bytes([n % 256]))  # no request has that id
        peer.answer_to(PING, PONG[0])  # all of them read
        peer.close()
        self.assertEqual(server.stop(), 0)
        dropped = [line for line in server.err if "dropped from" in line]
        self.assertLess(len(dropped), 20)
        self.assertTrue(any('more lines like "dropped from' in line for line in server.err), "".join(server.err[-5:]))


class Floods(Running):
    def test_memory_stays_bounded_under_300_half_sent_frames_of_the_largest_size(self):
        server = self.start("--quiet")
        before = server.rss()
        peers = []
        header = struct.pack("<III", framing.FRAME_MAGIC, 12, framing.MOST_PAYLOAD)
        part = b"\x0d" * (framing.MOST_PAYLOAD - 1)
        for n in range(300):
            peer = self.peer(server, source="127.0.0.%d" % (1 + n % 15))  # as from 15 machines
            peer.socket.settimeout(5)
            peers.append(peer)
            if peer.refused:
                continue
            try:
                peer.socket.sendall(header + part)
            except OSError:
                pass  # the server hung up on it
        time.sleep(1)
        grown = server.rss() - before
        for peer in peers:
            peer.socket.settimeout(0.2)
        open_ones = sum(1 for peer in peers if not peer.refused and not peer.ended())
        for peer in peers:
            peer.close()
        print(
            "\nhalf-sent frames: the server grew by %.1f MB, %d of 300 connections still open"
            % (grown / 1e6, open_ones),
            file=sys.stderr,
        )
        self.assertLess(grown, 64 << 20)
        self.assertEqual(open_ones, 0)

    def test_another_client_is_answered_at_once_while_one_floods_wrong_passwords(self):
        """Eight connections try wrong passwords without a pause, each
        reconnecting when it is cut off; another client's pings are
        answered within 100 ms (the median of 25): the flood's address is
        held back, and where it is not (the limit set out of reach) the
        hashing runs beside the loop."""
        for held_back, arguments in ((True, []), (False, ["--wrong-passwords", "1000000000"])):
            with self.subTest(held_back=held_back):
                server = self.start("--quiet", *arguments)
                waits, answers, _ = self.ping_under_a_flood(server, lambda n: login("Ann", "not her password"), 1)
                tried = sum(1 for a in answers if a == b"\x01\x00" + text("-3"))
                # fmt: off
                print("\nunder a wrong-password flood (%s): a ping's answer took %.1f ms (median), %.1f ms at "
                      "worst; %d passwords tried, %d refused untried" % ("held back" if held_back else "every one tried",
                                                                        1000 * statistics.median(waits),
                                                                        1000 * max(waits), tried, len(answers) - tried),
                      file=sys.stderr)
                # fmt: on
                self.assertEqual(len(answers) - tried > 0, held_back)
                self.assertLess(statistics.median(waits), 0.1)

    def test_another_client_is_answered_at_once_while_one_address_floods_registrations(self):
        """As above, eight connections from one address register new names
        without a pause: none is refused, and a newcomer from the same
        address is made in its turn meanwhile. The accounts are made at the
        pace (10 at once, then one each quarter of a second here); where no
        pace is set, each is hashed and saved beside the loop."""
        burst, pace = Limits().new_accounts, 0.25
        for paced, arguments in ((True, ["--new-account-seconds", str(pace)]), (False, ["--new-account-seconds", "0"])):
            with self.subTest(paced=paced):
                server = self.start("--quiet", *arguments)

                def newcomer():
                    peer = self.peer(server, source="127.0.0.2")
                    started = time.monotonic()
                    return peer.answer_to(register("Newcomer", "secret1"), 0), time.monotonic() - started

                waits, answers, (seconds, (answer, waited)) = self.ping_under_a_flood(
                    server, lambda n: register("Flood%d" % n, "secret1"), 0, source="127.0.0.2", meanwhile=newcomer
                )
                made = answers.count(b"\x00\x01")
                # fmt: off
                print("\nunder a registration flood (%s): a ping's answer took %.1f ms (median), %.1f ms at worst; "
                      "%d accounts made in %.1f s, the newcomer's after %.1f s" % (
                          "paced" if paced else "no pace", 1000 * statistics.median(waits), 1000 * max(waits), made,
                          seconds, waited), file=sys.stderr)
                # fmt: on
                self.assertEqual(answer, b"\x00\x01")
                self.assertEqual(server.stop(), 0)
                with open(os.path.join(server.folder, "accounts.json")) as f:
                    accounts = json.load(f)["accounts"]
                self.assertEqual(len(accounts), 2 + made)  # Ann's, the newcomer's and the flood's, each once saved
                self.assertEqual(made, len(answers))
                if paced:  # the accounts of the whole run, Ann's and the newcomer's too
                    self.assertLessEqual(made + 2, burst + seconds / pace + 1)
                self.assertLess(statistics.median(waits), 0.1)

    def ping_under_a_flood(self, server, flood_request, answer_id, source="127.0.0.1", meanwhile=None):
        """The times 25 pings' answers take while eight connections from
        `source` send flood_request(n) (n counting) without a pause, each
        reconnecting when it is cut off; the flood's answers; and the
        seconds it ran with what meanwhile() gave, called after the pings
        while the flood goes on."""
        began = time.monotonic()
        owner = self.peer(server)
        in_the_world(owner, "Ann")
        stop = threading.Event()
        answers = []
        counting = itertools.count()

        def flood():
            while not stop.is_set():
                try:
                    peer = Peer(server.port, source=source)
                    while not stop.is_set():
                        answer = peer.answer_to(flood_request(next(counting)), answer_id)
                        if answer is None:
                            break
                        answers.append(answer)
                    peer.close()
                except OSError:
                    pass

        flooders = [threading.Thread(target=flood, daemon=True) for _ in range(8)]
        for flooder in flooders:
            flooder.start()
        try:
            until(lambda: len(answers) >= 8, "answers to the flood")
            other = self.peer(server)
            waits = []
            for _ in range(25):
                started = time.perf_counter()
                self.assertEqual(other.answer_to(PING, PONG[0]), PONG)
                waits.append(time.perf_counter() - started)
                time.sleep(0.04)
            also = meanwhile() if meanwhile is not None else None
        finally:
            stop.set()
            for flooder in flooders:
                flooder.join(60)
        return waits, list(answers), (time.monotonic() - began, also)


if __name__ == "__main__":
    unittest.main()
