"""The server: connections, sessions, the players in the world and the tick.

Everything runs on one asyncio loop. Each connection does the runner's
handshake, then reads frames; each request is decoded by the codec and
handed to the handler its area registered. A request that does not decode,
or that no area handles, is logged and dropped; a handler's own failure is
logged and ends nothing but that request. A handler that waits (for the
password hashing, which runs on worker threads, or for a save, which the
store's writer thread writes) holds up only its own connection's next
request. A client that breaks the framing or leaves
(also in the middle of a message) is cleaned up like one that logs out.
The tick (30 a second) moves monsters and bots and saves.

What connections may cost is bounded (`Limits`): their number, in all and
from one address, the frames of one that has not logged in, the time a
frame may take to arrive once begun, and the time one keeps the server
waiting for its login or, logged in, for its next frame (counted in
ticks, `close_quiet`).
"""
import asyncio
import collections
import concurrent.futures
import heapq
import inspect
import itertools
import json
import logging
import os
import random
import time
import traceback

from . import codec, framing, gamedata, store
from .connection import Connection, Session
from .limits import Limits, RecentCounts, Turns
from .messagelog import MessageLog

log = logging.getLogger("gameserver")

RULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rules.json")
HANDSHAKE_SECONDS = 10
# Connections still open this long after the stop began are cut off.
STOP_SECONDS = 5
# The threads that hash passwords: each hash takes a core for some tens of
# milliseconds, so a few are enough and leave the others to the loop.
HASHING_THREADS = 2


def load_rules(path=RULES):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Server:
    def __init__(self, data_folder, rules=None, log_path=None, seed=None, strict=False, limits=None, clock=None):
        self.rules = rules or load_rules()
        self.limits = limits or Limits()
        self.clock = clock or time.monotonic  # the seconds that limits count
        bounds = self.limits
        # Wrong passwords by (address, lower-case account name); the turns of registrations.
        self.wrong_passwords = RecentCounts(bounds.wrong_passwords, bounds.wrong_password_seconds, self.clock)
        self.account_turns = Turns(bounds.new_accounts, bounds.new_account_seconds, self.clock)
        self.hashing = concurrent.futures.ThreadPoolExecutor(HASHING_THREADS, thread_name_prefix="hashing")
        self.connections = collections.Counter()  # address -> connections open from it
        self.serving = {}  # the task serving each open connection -> the connection
        self.store = store.Store(data_folder, self.rules)
        self.items = gamedata.load_items(self.rules)
        self.world = gamedata.load_world()
        self.client_version = gamedata.client_version()
        self.messages = MessageLog(log_path)
        self.random = random.Random(seed)
        self.strict = strict
        self.handlers = {}
        self.ignored = {}  # request id -> why it wants no answer
        self.players = {}  # lower-case name -> Player, bots too
        self.sessions = set()
        self.dropped = []  # (peer, payload) of requests that did not decode
        self.requests_seen = collections.Counter()  # name -> how many decoded
        self.tick_count = 0
        self.tickers = []  # callables run every tick, in order
        self.timers = []  # (tick, order, callable) run once at that tick
        self.timer_order = itertools.count()
        self.listeners = []
        self.leave_hooks = []  # hook(server, session) as a session ends
        self.arrival_hooks = []  # hook(server, player) as a client's player enters a room
        self.room_exit_hooks = []  # hook(server, player) as a client's player leaves a room for another
        from . import areas  # the areas register their handlers

        areas.install(self)

    # --- areas ------------------------------------------------------------
    def on(self, name, handler):
        """handler(server, session, values) for the request `name`."""
        if name not in codec.REQUESTS.by_name:
            raise KeyError("no request is called %s" % name)
        self.handlers[codec.REQUESTS[name].id] = handler

    def ignore(self, name, reason):
        """A request the client sends that wants no answer: taken quietly."""
        self.on(name, lambda server, session, values: log.debug("%s: %s", name, reason))
        self.ignored[codec.REQUESTS[name].id] = reason

    def when_leaving(self, hook):
        self.leave_hooks.append(hook)

    def when_arriving(self, hook):
        """hook(server, player): what a client's player sees of its room as
        it enters it (the other players it sees already)."""
        self.arrival_hooks.append(hook)

    def when_changing_room(self, hook):
        """hook(server, player): what a client's player leaves behind as it
        goes to another room. The client keeps the world room as it was
        (a persistent room), so its arrival back shows what changed."""
        self.room_exit_hooks.append(hook)

    def every_tick(self, ticker):
        self.tickers.append(ticker)

    def later(self, ticks, action):
        """Runs action() once, `ticks` ticks from now."""
        heapq.heappush(self.timers, (self.tick_count + max(1, ticks), next(self.timer_order), action))

    def seconds(self, s):
        return int(s * self.rules["tick_rate"])

    # --- players -------------------------------------------------------------
    def player(self, name):
        return self.players.get(str(name).lower())

    def in_room(self, room, but=None):
        return [p for p in self.players.values() if p.in_world and p.room == room and p is not but]

    def everyone(self, but=None):
        return [p for p in self.players.values() if p.in_world and p is not but]

    def send_room(self, room, name, *values, but=None):
        self.send_each(self.in_room(room, but), name, values)

    def send_all(self, name, *values, but=None):
        self.send_each(self.everyone(but), name, values)

    def send_each(self, players, name, values):
        """One message to many, encoded once."""
        listeners = [p for p in players if p.session is not None]
        if not listeners:
            return
        payload = self.encode(name, values, "%d players" % len(listeners))
        if payload is not None:
            for p in listeners:
                p.session.connection.send_payload(payload)

    def encode(self, name, values, to):
        """A message's bytes, its fields checked against the client's
        layout; None for one the client would drop as malformed, which never
        leaves (a strict server stops)."""
        try:
            return codec.encode(name, *values)
        except codec.LayoutError as error:
            log.error("not sent to %s: %s %r: %s", to, name, values, error)
            if self.strict:
                raise
            return None

    # --- requests ----------------------------------------------------------
    def handle(self, session, payload):
        """The request handled; for a handler that waits, what to await
        before the connection's next request (None for the others)."""
        self.messages.write("<", session.connection.peer, payload)
        try:
            message, values = codec.decode_request(payload)
        except codec.LayoutError as error:
            log.warning("dropped from %s: %s (%s)", session.connection.peer, payload[:64].hex(), error)
            self.dropped.append((session.connection.peer, payload[:64]))
            del self.dropped[:-100]
            return None
        self.requests_seen[message.name] += 1
        handler = self.handlers.get(message.id)
        if handler is None:
            log.info("%s sent %s: nothing to answer", session.connection.peer, message.name)
            return None
        try:
            result = handler(self, session, values)
        except Exception:  # a bug of one handler ends only that request
            self.handler_failed(message, session)
            return None
        return self.finish(result, message, session) if inspect.isawaitable(result) else None

    async def finish(self, pending, message, session):
        try:
            await pending
        except Exception:
            self.handler_failed(message, session)

    def handler_failed(self, message, session):
        """Said while the failure is being handled: a strict server lets it
        go on up."""
        log.error("%s from %s failed:\n%s", message.name, session.connection.peer, traceback.format_exc())
        if self.strict:
            raise

    async def off_the_loop(self, work, *arguments):
        """work(*arguments) on a hashing thread: the loop, and with it every
        other connection and the tick, goes on meanwhile."""
        return await asyncio.get_running_loop().run_in_executor(self.hashing, work, *arguments)

    async def serve_connection(self, reader, writer):
        peername = writer.get_extra_info("peername") or ("?", 0)
        connection = Connection(self, writer, "%s:%s" % tuple(peername[:2]), str(peername[0]), reader)
        if not self.make_room(connection.address):
            # fmt: off
            log.warning("refused a connection from %s: %d open, %d from there", connection.address,
                        sum(self.connections.values()), self.connections[connection.address])
            # fmt: on
            writer.write(framing.REFUSAL)
            writer.close()
            return
        self.connections[connection.address] += 1
        self.serving[asyncio.current_task()] = connection
        session = Session(connection)
        try:
            if not await framing.handshake(reader, writer, HANDSHAKE_SECONDS):
                log.info("%s did not answer the handshake", connection.peer)
                return
            self.sessions.add(session)
            connection.start()
            while not connection.closed:
                # Before its login a connection has no use for a large frame.
                most = framing.MOST_PAYLOAD if session.account is not None else framing.MOST_LOGIN_PAYLOAD
                try:
                    payload = await framing.read_frame(reader, most, self.limits.frame_seconds, connection.heard)
                except framing.FramingError as error:
                    log.warning("%s broke the framing: %s", connection.peer, error)
                    break
                if payload is None:
                    break
                pending = self.handle(session, payload)
                if pending is not None:
                    connection.answering()
                    await pending
                    connection.answered()
        except ConnectionError:
            pass
        finally:
            self.sessions.discard(session)
            self.leave(session)
            connection.close()
            self.connections[connection.address] -= 1
            if self.connections[connection.address] <= 0:
                del self.connections[connection.address]
            del self.serving[asyncio.current_task()]

    def make_room(self, address):
        """Whether a newcomer from `address` may be served. Past a limit, the
        connection that has kept the server waiting longest for its login
        (of that address, when the address is the one full) is closed to make
        room, so that however many connections one local process holds open,
        a player's own gets in. Refused only when every connection counted
        has logged in or is being answered."""
        open_now = [c for c in self.serving.values() if not c.closed]
        here = [c for c in open_now if c.address == address]
        if len(here) < self.limits.per_address and len(open_now) < self.limits.connections:
            return True
        counted = here if len(here) >= self.limits.per_address else open_now
        logged_in = {s.connection for s in self.sessions if s.account is not None}
        waiting = [c for c in counted if c not in logged_in and c.answering_since is None]
        if not waiting:
            return False
        longest = max(waiting, key=lambda c: c.kept_waiting(False))  # the first so long: the oldest
        log.info("%s closed before its login: its place went to a newcomer from %s", longest.peer, address)
        longest.close()
        return True

    def leave(self, session):
        from . import world

        for hook in self.leave_hooks:
            self.run_guarded(hook, self, session)
        world.leave(self, session)

    def close_quiet(self):
        """Closes each connection that has kept the server waiting too long:
        one not logged in `login_seconds` after its start, one logged in
        that has sent nothing for `silent_seconds` (the client's pings and
        place reports come every few seconds while it runs)."""
        for session in list(self.sessions):
            logged_in = session.account is not None
            seconds = self.limits.silent_seconds if logged_in else self.limits.login_seconds
            connection = session.connection
            if not connection.closed and connection.kept_waiting(logged_in) > self.seconds(seconds):
                said = "sent nothing for %g s" if logged_in else "did not log in within %g s"
                log.info("%s " + said + ": closed", connection.peer, seconds)
                connection.close()

    # --- the tick ------------------------------------------------------------
    def tick(self):
        self.tick_count += 1
        self.close_quiet()
        due = []
        while self.timers and self.timers[0][0] <= self.tick_count:
            due.append(heapq.heappop(self.timers)[2])
        for action in due:
            self.run_guarded(action)
        for ticker in self.tickers:
            self.run_guarded(ticker, self)
        if self.tick_count % self.seconds(self.rules["save_seconds"]) == 0:
            self.store.save_soon()

    def run_guarded(self, action, *arguments):
        try:
            action(*arguments)
        except Exception:
            log.error("tick failed:\n%s", traceback.format_exc())
            if self.strict:
                raise

    async def run_ticks(self):
        period = 1.0 / self.rules["tick_rate"]
        next_at = time.monotonic()
        while True:
            self.tick()
            next_at += period
            delay = next_at - time.monotonic()
            if delay < -1:  # far behind (a suspended machine): start afresh
                next_at = time.monotonic()
            await asyncio.sleep(max(0.0, delay))

    async def start(self, host, port):
        listener = await asyncio.start_server(self.serve_connection, host, port, reuse_address=True)
        self.listeners.append(listener)
        return listener

    async def stop(self):
        """The orderly end: no new connections; every connection closed, and
        its player gone from the world as at a logout; everything saved (or
        store.NotSaved for what could not be)."""
        for listener in self.listeners:
            listener.close()
        self.account_turns.stop()
        for connection in list(self.serving.values()):
            connection.close()
        if self.serving:
            await asyncio.wait(list(self.serving), timeout=STOP_SECONDS)
        # A client that reads nothing keeps its connection open while what
        # was sent to it waits: cut off.
        for connection in list(self.serving.values()):
            connection.writer.transport.abort()
        if self.serving:
            await asyncio.wait(list(self.serving), timeout=STOP_SECONDS)
        self.close()

    def close(self):
        """Everything let go; store.NotSaved, after that, for what the
        store could not write."""
        for listener in self.listeners:
            listener.close()
        for session in list(self.sessions):
            session.connection.close()
        try:
            self.store.close()
        finally:
            self.messages.close()
            self.hashing.shutdown(wait=False, cancel_futures=True)
