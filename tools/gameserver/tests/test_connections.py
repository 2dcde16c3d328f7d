"""The server on a real loopback socket: the handshake, framing, and what a
hostile or broken client can and cannot do to it."""
import asyncio
import socket
import struct
import threading
import unittest

from harness import Harness, frames, text

from gameserver import framing


class Running:
    """The server's loop on a thread of its own, listening on a free port."""

    def __init__(self):
        self.h = Harness()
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
        return asyncio.run_coroutine_threadsafe(asyncio.sleep(0, action()), self.loop).result(10)

    def connect(self, answer=framing.ANSWER):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=10)
        greeting = s.recv(len(framing.GREETING), socket.MSG_WAITALL)
        assert greeting == framing.GREETING
        s.sendall(answer)
        return s

    async def shut_down(self):
        self.h.server.close()
        tasks = [t for t in asyncio.all_tasks() if t is not asyncio.current_task()]
        for task in tasks:
            task.cancel()
        await asyncio.gather(*tasks, return_exceptions=True)

    def close(self):
        asyncio.run_coroutine_threadsafe(self.shut_down(), self.loop).result(10)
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
        s.sendall(framing.frame(b"\x2a"))                  # PING_REQUEST
        self.assertEqual(read_frames(s, 1), [b"\x2a"])      # PONG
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
        for data in (struct.pack("<III", 0x12345678, 12, 4) + b"abcd",
                     struct.pack("<III", framing.FRAME_MAGIC, 12, framing.MOST_PAYLOAD + 1),
                     struct.pack("<III", framing.FRAME_MAGIC, 12, 100) + b"only part"):
            s = self.r.connect()
            s.recv(12, socket.MSG_WAITALL)
            s.sendall(data)
            if data.endswith(b"only part"):
                s.close()
            else:
                self.assertEqual(s.recv(64), b"")         # the server hung up
                s.close()
        steady.sendall(framing.frame(b"\x2a"))
        self.assertEqual(read_frames(steady, 1), [b"\x2a"])
        steady.close()

    def test_a_player_who_leaves_mid_message_leaves_the_world(self):
        s = self.r.connect()
        s.recv(12, socket.MSG_WAITALL)
        version = self.r.h.server.client_version
        for payload in (b"\x00" + text("Ann") + text("secret1") + text("") + text(""),
                        b"\x01" + text("Ann") + text("secret1") + text(version) + text("") + text(""),
                        b"\x02" + text("Ann"), b"\xdc\x01", b"\xdd"):
            s.sendall(framing.frame(payload))
        read_frames(s, 3)
        s.sendall(struct.pack("<III", framing.FRAME_MAGIC, 12, 50) + b"\x0d")
        s.close()
        for _ in range(100):
            if self.r.call(lambda: self.r.h.server.player("Ann")) is None:
                break
            threading.Event().wait(0.05)
        self.assertIsNone(self.r.call(lambda: self.r.h.server.player("Ann")))


if __name__ == "__main__":
    unittest.main()
