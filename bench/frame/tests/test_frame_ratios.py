"""The world scene's scripted server starts a session for every client that
connects, one after another as the rounds run them."""
import gc
import os
import socket
import struct
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import frame_ratios  # noqa: E402
from game_server import ANSWER_A, ANSWER_B, GREETING, read_exact  # noqa: E402

CONFIRMATION_BYTES = 12
FRAME_HEADER = struct.Struct("<III")


class WorldScene(unittest.TestCase):
    def test_each_client_in_turn_is_sent_its_session(self):
        scene = frame_ratios.Scene("world")
        self.addCleanup(scene.close)
        for client in range(10):
            with self.subTest(client=client):
                with socket.create_connection(("127.0.0.1", scene.server.port), timeout=10) as conn:
                    self.assertEqual(read_exact(conn, len(GREETING)), GREETING)
                    conn.sendall(struct.pack("<IIII", ANSWER_A, ANSWER_B, 16, 0))
                    read_exact(conn, CONFIRMATION_BYTES)
                    _, _, size = FRAME_HEADER.unpack(read_exact(conn, FRAME_HEADER.size))
                    self.assertGreater(size, 0)
                # The next client comes once the server has let this one go,
                # its socket collected, as a round's client ends before the next.
                deadline = time.monotonic() + 10
                while scene.server.connected_count() > 0 and time.monotonic() < deadline:
                    time.sleep(0.01)
                gc.collect()


if __name__ == "__main__":
    unittest.main()
