"""The scripted game server started by hand as a small local server
("python3 tests/net/peer/game_server.py --serve", as the README says) and a
client pointed at it through its endpoint settings: the login is accepted
and the client enters the world."""
import os
import socket
import subprocess
import sys
import unittest

from fixtures import press_action_button, start_client

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net", "peer", "game_server.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LocalServer(unittest.TestCase):
    def test_a_client_pointed_at_the_local_server_logs_in(self):
        port = free_port()
        server = subprocess.Popen([sys.executable, SERVER, "--serve", "--port", str(port)], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        self.assertIn("Serving the game on 127.0.0.1:%d" % port, server.stdout.readline())

        class Endpoint:  # what start_client needs of a server
            pass
        endpoint = Endpoint()
        endpoint.port = port
        game = start_client(endpoint)
        self.addCleanup(game.close)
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
