#!/usr/bin/env python3
"""The scripted game server: test tooling that speaks the game's messages
over the runner's TCP framing on loopback (standard library only; it never
calls the client's code), with the local game server's framing and codec
(tools/gameserver). It answers only what a test scripts: the game server to
play on is tools/gameserver (bash scripts/serve.sh).

In a test (Python):

    server = GameServer()                  # listening on 127.0.0.1, any free port
    server.on(1, lambda s, m: s.send(b"\\x01" + ...))   # answer LOGIN_CHARACTER
    ...the client connects to server.port...
    server.send(payload)                   # one framed message to the client
    server.received()                      # every message the client sent, in order
    server.close()

By hand, as a small local server that accepts any login and answers the
session start with a test character (see the README):

    python3 tests/net/peer/game_server.py --serve [--port 6510]

The runner's framing, as read here: the server greets the client with
"KD:Vantre-Connect" and a zero byte, the client answers 16 bytes (u32 A,
u32 B, u32 16, u32 0), the server confirms (u32 C, u32 D, u32 12); then every
message is a frame: u32 0xDEADC0DE, u32 12, u32 payload length, payload
(little-endian). A game message is its payload: a u8 id and its fields.
"""
import argparse
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vesk_peer import ANSWER_A, ANSWER_B, CONFIRM_C, CONFIRM_D, FRAME_MAGIC, GREETING, frame, read_exact  # noqa: E402
from gameserver import codec  # noqa: E402  (vesk_peer puts tools/ on the path)

# Never more than this per frame: a client that announces more is cut off.
MOST_PAYLOAD = 64 << 20


def pack_message(message_id, *fields):
    """A game message from (kind, value) fields: kinds "u8", "s8", "u16",
    "s16", "u32", "s32", "f32", "f64" and "str" (UTF-8 and a zero byte),
    written by the game server's codec."""
    layout = codec.Layout(" ".join("s" if kind == "str" else kind for kind, _ in fields))
    return struct.pack("<B", message_id) + layout.pack([value for _, value in fields])


class GameServer:
    """One game server on loopback. Each connection is served on its own
    thread: the handshake, then every message the client sends is recorded
    and passed to the handler registered for its id (if any)."""

    def __init__(self, port=0):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Condition()
        self.messages = []  # payloads the client sent, in order
        self.connections = []  # live client sockets, newest last
        self.handlers = {}
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    # --- scripting --------------------------------------------------------
    def on(self, message_id, handler):
        """Calls handler(server, payload) for each message with that id."""
        self.handlers[message_id] = handler

    def send(self, payload):
        """Sends one message (a payload) to the newest client."""
        conn = self.wait_connected()
        conn.sendall(frame(payload))

    def send_together(self, payloads):
        """Sends messages in one write, so that they arrive together: the
        client's network poll of one frame reads them all."""
        self.send_raw(b"".join(frame(payload) for payload in payloads))

    def send_raw(self, data):
        """Bytes as they are, framing and all (for broken framing)."""
        self.wait_connected().sendall(data)

    def received(self):
        with self.lock:
            return list(self.messages)

    def received_ids(self):
        return [m[0] for m in self.received() if m]

    def clear(self):
        with self.lock:
            self.messages.clear()

    def forget(self, message):
        """Drops every recorded copy of one message."""
        with self.lock:
            self.messages[:] = [m for m in self.messages if m != message]

    def wait_connected(self, timeout=30):
        with self.lock:
            if not self.lock.wait_for(lambda: self.connections or self.closed, timeout):
                raise TimeoutError("no client connected")
            if not self.connections:
                raise EOFError("the server is closed")
            return self.connections[-1]

    def wait_for(self, predicate, timeout=30):
        """Waits until predicate(messages) is true; the messages then."""
        with self.lock:
            if not self.lock.wait_for(lambda: predicate(self.messages), timeout):
                raise TimeoutError("the client did not send what was expected")
            return list(self.messages)

    def connected_count(self):
        with self.lock:
            return len(self.connections)

    def hang_up(self):
        """Ends every client's connection, as a server that dies does; the
        server goes on listening."""
        with self.lock:
            for conn in self.connections:
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def close(self):
        self.closed = True
        try:
            self.listener.close()
        except OSError:
            pass
        with self.lock:
            for conn in self.connections:
                try:
                    conn.close()
                except OSError:
                    pass
            self.lock.notify_all()

    # --- serving ----------------------------------------------------------
    def _accept(self):
        while not self.closed:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            conn.sendall(GREETING)
            if struct.unpack("<IIII", read_exact(conn, 16)) != (ANSWER_A, ANSWER_B, 16, 0):
                conn.close()
                return
            conn.sendall(struct.pack("<III", CONFIRM_C, CONFIRM_D, 12))
            with self.lock:
                self.connections.append(conn)
                self.lock.notify_all()
            while not self.closed:
                magic, header, size = struct.unpack("<III", read_exact(conn, 12))
                if magic != FRAME_MAGIC or header != 12 or size > MOST_PAYLOAD:
                    break
                payload = read_exact(conn, size)
                with self.lock:
                    self.messages.append(payload)
                    self.lock.notify_all()
                handler = self.handlers.get(payload[0]) if payload else None
                if handler is not None:
                    handler(self, payload)
        except (EOFError, OSError):
            pass
        finally:
            with self.lock:
                if conn in self.connections:
                    self.connections.remove(conn)
                self.lock.notify_all()
            conn.close()


def main():
    p = argparse.ArgumentParser(description="The scripted game server (test tooling).")
    p.add_argument("--serve", action="store_true", help="run as a small local server until stopped")
    p.add_argument("--port", type=int, default=6510)
    args = p.parse_args()
    if not args.serve:
        p.error("nothing to do: give --serve")
    server = GameServer(args.port)
    from local_server import serve_locally  # noqa: E402  (the login answers of a local session)

    serve_locally(server)
    print("Serving the game on 127.0.0.1:%d (Ctrl+C to stop)" % server.port, flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
