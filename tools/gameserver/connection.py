"""One client's connection and what it has logged in as."""
import logging

from . import framing

log = logging.getLogger("gameserver")

# A client that lets this much of our sending pile up unread is cut off:
# the server never keeps growing a queue for it.
MOST_UNSENT = 8 << 20


class Connection:
    """One client's connection: sends messages by name, each checked
    against its layout by the codec, and records what it sent.

    How long it keeps the server waiting is counted in the server's ticks,
    for the deadlines of `Limits`: from its start (its handshake done) and
    from the last frame it began to send. What the server takes to answer
    its requests (a hashing, a registration's turn) counts against it in
    neither, nor does a while the server itself stood still (no tick runs)."""

    def __init__(self, server, writer, peer, address=None, reader=None):
        self.server = server
        self.reader, self.writer = reader, writer
        self.peer = peer  # "address:port", as the log names it
        self.address = address or peer  # the host alone, whose connections and logins are counted
        self.closed = False
        self.started_at = self.heard_at = 0  # ticks
        self.answering_since = None  # the tick its request in hand began to be answered
        self.answered_ticks = 0  # what answering its requests has taken, in all

    def send(self, name, *values):
        payload = self.server.encode(name, values, self.peer)
        if payload is not None:
            self.send_payload(payload)

    def send_payload(self, payload):
        if self.closed:
            return
        self.server.messages.write(">", self.peer, payload)
        self.writer.write(framing.frame(payload))
        if self.writer.transport.get_write_buffer_size() > MOST_UNSENT:
            log.warning("%s does not read what it is sent: cut off", self.peer)
            self.close()

    def start(self):
        self.started_at = self.heard_at = self.server.tick_count

    def heard(self):
        """A frame has begun to arrive."""
        self.heard_at = self.server.tick_count

    def answering(self):
        self.answering_since = self.server.tick_count

    def answered(self):
        self.answered_ticks += self.server.tick_count - self.answering_since
        self.answering_since = None
        self.heard_at = self.server.tick_count  # the server waits for it from now on

    def kept_waiting(self, logged_in):
        """The ticks it has kept the server waiting: since its last frame
        once it has logged in, since its start before; none while it is
        being answered."""
        if self.answering_since is not None:
            return 0
        if logged_in:
            return self.server.tick_count - self.heard_at
        return self.server.tick_count - self.started_at - self.answered_ticks

    def gone(self):
        """Whether nothing sent to it can reach the client any more: closed
        here, or by the client (everything it sent before is read)."""
        lost = self.writer.transport.is_closing() or (self.reader is not None and self.reader.at_eof())
        return self.closed or lost

    def close(self):
        if not self.closed:
            self.closed = True
            self.writer.close()


class Session:
    """What one connection has logged in as: `account` (a name) after the
    login, `player` once its character is in the world."""

    def __init__(self, connection):
        self.connection = connection
        self.account = None
        self.player = None
        self.session_tries = 0

    def send(self, name, *values):
        self.connection.send(name, *values)
