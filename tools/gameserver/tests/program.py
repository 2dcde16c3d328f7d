"""The server program as an operator runs it (serve.sh), for the tests
that run it: on a free port and a data folder of its own, with peers that
speak the framing over loopback sockets."""
import itertools
import os
import resource
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from harness import closed_by_the_server, text

from gameserver import framing, gamedata

PROGRAM = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gameserver"))
PING, PONG = b"\x2a", b"\x2a"
VERSION = gamedata.client_version()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServerProcess:
    """The server program (this one, or another's folder) on a free port
    and a data folder of its own; what it prints is kept, line by line, as
    it comes."""

    def __init__(self, *arguments, folder=None, program=PROGRAM):
        self.folder = folder or tempfile.mkdtemp(prefix="gameserver_process_")
        self.port = free_port()
        self.process = subprocess.Popen(
            [sys.executable, program, "--port", str(self.port), "--data", self.folder] + list(arguments),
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


def fill_the_disk(pid=0):
    """From now on each write of the process's to a file fails, as on a
    full disk: its limit of a file's size lowered to a byte, which needs no
    privilege (0, this process: a preexec_fn of a program about to start)."""
    limit_file_sizes(pid, 1)


def make_room(pid):
    """The writes of a process whose disk fill_the_disk filled succeed again."""
    limit_file_sizes(pid, None)


def limit_file_sizes(pid, most):
    _soft, hard = resource.prlimit(pid, resource.RLIMIT_FSIZE)
    resource.prlimit(pid, resource.RLIMIT_FSIZE, (hard if most is None else most, hard))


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


def registered_until_killed(server, kill_at, prefix, connections=4):
    """Accounts registered from a few connections without a pause, the
    server killed (SIGKILL) as soon as the `kill_at`-th is answered, the
    others' saves under way: the keys of those answered as made."""
    killed, counting, answered, acknowledged = threading.Event(), itertools.count(), itertools.count(1), set()

    def register_until_killed(n):
        try:
            peer = Peer(server.port)
            while not killed.is_set():
                name = "%s%dx%d" % (prefix, n, next(counting))
                if peer.answer_to(register(name, "secret1"), 0) == b"\x00\x01":
                    acknowledged.add(name.lower())
                    if next(answered) == kill_at:
                        killed.set()
                        server.process.kill()
            peer.close()
        except OSError:
            pass  # killed

    threads = [threading.Thread(target=register_until_killed, args=(n,), daemon=True) for n in range(connections)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(60)
    server.process.wait(60)
    return acknowledged


class Running(unittest.TestCase):
    def start(self, *arguments, folder=None):
        server = ServerProcess(*arguments, folder=folder)
        self.addCleanup(server.close)
        return server

    def peer(self, server, **where):
        peer = Peer(server.port, **where)
        self.addCleanup(peer.close)
        return peer
