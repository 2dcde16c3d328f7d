"""The world scene's scripted server starts a session for every client that
connects, one after another as the rounds run them, and ends it with the
player's health (a player without any sees the view tilt at random every
frame, and no two frames drawn alike)."""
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
from game_server import ANSWER_A, ANSWER_B, GREETING, codec, frame, read_exact  # noqa: E402

CONFIRMATION_BYTES = 12
FRAME_HEADER = struct.Struct("<III")


def read_message(conn):
    _, _, size = FRAME_HEADER.unpack(read_exact(conn, FRAME_HEADER.size))
    return read_exact(conn, size)


def connect(scene):
    """A client's connection to the scene's server, the handshake done."""
    conn = socket.create_connection(("127.0.0.1", scene.server.port), timeout=10)
    assert read_exact(conn, len(GREETING)) == GREETING
    conn.sendall(struct.pack("<IIII", ANSWER_A, ANSWER_B, 16, 0))
    read_exact(conn, CONFIRMATION_BYTES)
    return conn


class WorldScene(unittest.TestCase):
    def test_the_session_ends_with_the_players_health(self):
        scene = frame_ratios.Scene("world")
        self.addCleanup(scene.close)
        with connect(scene) as conn:
            self.assertEqual(read_message(conn)[0], codec.SERVER["SESSION_START"].id)
            conn.sendall(frame(bytes([frame_ratios.SESSION_READY, 1])))
            stats, vitals, end = (read_message(conn) for _ in range(3))
        # The most health the player object lets it keep comes first: a step
        # between the two would otherwise hold the health to none.
        most = codec.SERVER["EFFECTIVE_STATS"].decode(stats)[7]
        hp, _, hpmax, _ = codec.SERVER["PLAYER_VITALS"].decode(vitals)
        self.assertGreater(hp, 0)
        self.assertEqual((hp, hpmax), (most, most))
        self.assertEqual(end, bytes([frame_ratios.SESSION_DATA_DONE]))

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
