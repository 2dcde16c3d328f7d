"""A server in the test's own process, with clients that are only a record
of what was sent to them: requests go in as bytes, answers come out as
payloads for the tests to read with struct."""
import asyncio
import contextlib
import json
import os
import socket
import sqlite3
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

from gameserver import framing  # noqa: E402
from gameserver.server import Connection, Server, Session, load_rules  # noqa: E402


class Transport:
    def get_write_buffer_size(self):
        return 0

    def is_closing(self):
        return False


class Writer:
    def __init__(self):
        self.data = bytearray()
        self.transport = Transport()
        self.closed = False

    def write(self, data):
        self.data += data

    def close(self):
        self.closed = True


def frames(data):
    """The payloads of a run of frames."""
    out, at = [], 0
    while at < len(data):
        magic, size, length = struct.unpack_from("<III", data, at)
        assert magic == framing.FRAME_MAGIC and size == 12
        out.append(bytes(data[at + 12 : at + 12 + length]))
        at += 12 + length
    return out


def closed_by_the_server(s):
    """Whether the server ends a socket's connection (before its timeout)."""
    try:
        while s.recv(65536):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


async def settled(condition, what, seconds=30):
    """Returns once condition() holds, the loop running meanwhile (the
    hashing and the saves run on threads of their own)."""
    for _ in range(int(seconds * 100)):
        if condition():
            return
        await asyncio.sleep(0.01)
    raise AssertionError("no %s in %d s" % (what, seconds))


def stored_accounts(folder):
    """The accounts of a data folder's database by key, read apart from
    the server (which may be running, or killed), once SQLite finds the
    database whole."""
    with contextlib.closing(sqlite3.connect(os.path.join(folder, "accounts.db"))) as db:
        assert db.execute("PRAGMA integrity_check").fetchall() == [("ok",)], "%s: a torn database" % folder
        return {key: json.loads(record) for key, record in db.execute("SELECT key, record FROM accounts")}


def text(s):
    return s.encode("utf-8") + b"\0"


def texts(payload, at=1):
    """The zero-ended pieces of a payload from `at` on (those that hold
    numbers read as nonsense)."""
    return [t.decode("utf-8", "replace") for t in payload[at:].split(b"\0")[:-1]]


class Client:
    def __init__(self, server, name):
        self.server = server
        self.writer = Writer()
        self.session = Session(Connection(server, self.writer, name))
        self.read_at = 0

    def request(self, payload):
        """The request handled to its end (a login's hashing included)."""
        pending = self.server.handle(self.session, payload)
        if pending is not None:
            asyncio.run(pending)

    async def ask(self, payload):
        """As `request`, on the loop running, beside other requests."""
        pending = self.server.handle(self.session, payload)
        if pending is not None:
            await pending

    def sent(self):
        return frames(self.writer.data)

    def new(self):
        """What was sent since the last call."""
        got = frames(self.writer.data[self.read_at :])
        self.read_at = len(self.writer.data)
        return got

    def ids(self):
        return [p[0] for p in self.new()]

    def log_in(self, name, password="secret1", register=True):
        if register:
            self.request(b"\x00" + text(name) + text(password) + text("") + text(""))
        self.request(b"\x01" + text(name) + text(password) + text(self.server.client_version) + text("") + text(""))
        self.request(b"\x02" + text(name))
        self.request(b"\xdc\x01")  # in the world
        self.request(b"\xbe")  # its first loading step answered
        self.request(b"\xdd")  # built it (221)
        return self.new()


class Harness:
    def __init__(self, limits=None, clock=None, files=None, **rule_changes):
        """`files`: name -> text, put in the data folder before the server
        starts on it."""
        self.folder = tempfile.TemporaryDirectory(prefix="gameserver_test_")
        for name, content in (files or {}).items():
            with open(os.path.join(self.folder.name, name), "w", encoding="utf-8") as f:
                f.write(content)
        rules = load_rules()
        for path, value in rule_changes.items():
            node = rules
            keys = path.split("__")
            for key in keys[:-1]:
                node = node[key]
            node[keys[-1]] = value
        self.rules = rules
        self.limits, self.clock = limits, clock
        self.server = Server(self.folder.name, rules=rules, seed=3, strict=True, limits=limits, clock=clock)

    def client(self, name="peer"):
        return Client(self.server, name)

    def players(self, *names):
        """A client for each name, logged in as it and in the world (each
        from an address of its own, the name in lower case)."""
        clients = [self.client(name.lower()) for name in names]
        for client, name in zip(clients, names):
            client.log_in(name)
        return clients

    def reopen(self):
        """The same data folder served afresh, as after a restart."""
        self.server.close()
        self.server = Server(
            self.folder.name, rules=self.rules, seed=3, strict=True, limits=self.limits, clock=self.clock
        )
        return self.server

    def give(self, name, key, count=1, tab=None):
        """An item straight into a character's tab (the test's set-up)."""
        from gameserver import character

        c = self.server.store.character(name)
        tab = tab or character.TAB_OF_CLASS[self.server.items.item_class(key)]
        self.server.store.touch(name)
        return character.add_item(c, tab, key, count, self.server.store.next_unique())

    def ticks(self, n):
        for _ in range(n):
            self.server.tick()

    def close(self):
        self.server.store.close()
        self.server.hashing.shutdown()
        self.folder.cleanup()
