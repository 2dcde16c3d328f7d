"""The scripted game server started by hand as a small local server
("python3 tests/net/peer/game_server.py --serve", as the README says) and a
client pointed at it through its endpoint settings: the login is accepted
and the client enters the world."""
import os
import socket
import subprocess
import sys
import unittest

from fixtures import GameCase, World, press_action_button

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net", "peer", "game_server.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LocalServerProcess:
    """The scripted server run as its own program on a free port; its first
    line of output is kept."""

    def __init__(self):
        self.port = free_port()
        self.process = subprocess.Popen(
            [sys.executable, SERVER, "--serve", "--port", str(self.port)],
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
        )
        self.first_line = self.process.stdout.readline()

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


class LocalServer(GameCase):
    world = World(server=LocalServerProcess, log_in=False, frames=0)

    def test_a_client_pointed_at_the_local_server_logs_in(self):
        self.assertIn("Serving the game on 127.0.0.1:%d" % self.server.port, self.server.first_line)
        game = self.game
        game.set("global", "character", "Tester")
        game.set("global", "password", "anything")
        game.set("global", "focus", "none")
        # Play, as soon as the screen is up: the request leaves once the
        # connection is made.
        press_action_button(game)
        game.step_until(lambda: game.room() == "rm_world", limit=300)
        # The login reply was taken (its text "ok;Tester:1"); on loopback
        # the world may follow within the button's own steps, so the login
        # screen's passing "Successful login." is not looked for.
        self.assertEqual(game.get("global", "login_data"), "Tester:1")
        self.assertEqual(game.count("instances:obj_player"), 1)
        self.assertEqual(game.get("global", "spawn_room"), "rm_world")


if __name__ == "__main__":
    unittest.main()
