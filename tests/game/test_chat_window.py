"""What the chat box looks like in a real window: the log's rows in their
channels' colours with their age markers, and the line being typed with
its channel's name, read back from the screen."""
import os
import tempfile
import unittest

from fixtures import GameServer, as_later_subsystems_set_it, connected, serve_locally, start_client
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
CLIENT = "obj_client"


def pixels(rows, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def white(p):
    return min(p[:3]) > 200


def lime(p):
    return p[1] > 200 and p[0] < 80 and p[2] < 80


class ChatBoxLooks(unittest.TestCase):
    def test_the_log_and_the_typed_line(self):
        shot = os.path.join(SHOTS, "vesk_chat_box.png")
        server = GameServer()
        self.addCleanup(server.close)
        serve_locally(server)
        with start_client(server, "skip_http_version_check", env={"VESK_WINDOW": "sdl"}) as game:
            # A real window takes no input from the test: the login is sent
            # as the action button sends it.
            connected(game, server)
            game.call("obj_welcome_control", "login_character", "Tester", "secret", "1.3.11")
            game.step_until(lambda: game.room() == "rm_world", limit=300)
            as_later_subsystems_set_it(game)
            game.call(CLIENT, "display_chat", "Alice", 0, "Hello from the world channel")
            game.call(CLIENT, "display_chat", "Bob", 2, "A word to the circle")
            game.call(CLIENT, "display_chat", "", 5, "A notice of the client")
            game.set(CLIENT, "typing", 1)
            game.set(CLIENT, "u_string", "typing a line")
            game.set(CLIENT, "keyboard_string", "typing a line")
            game.step(2)
            game.screenshot(shot)
            game.step()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))
        # The rows: white World text, lime Circle text, each with a green marker at x 1-2.
        row_of = {n: (4, 110 + 15 * n, 400, 110 + 15 * n + 14) for n in range(4)}
        self.assertGreater(pixels(rows, row_of[1], white), 40, "Alice's line in white")
        self.assertGreater(pixels(rows, row_of[2], lime), 40, "Bob's circle line in lime")
        self.assertGreater(pixels(rows, (1, 110, 3, 170), lambda p: p[1] > 200 and p[0] < 60), 6, "age markers")
        # The entry line at the bottom: the channel's name and the typed text.
        self.assertGreater(pixels(rows, (10, 692, 50, 712), white), 20, "World in its white")
        self.assertGreater(pixels(rows, (60, 692, 300, 712), white), 40, "the typed line")
        self.assertEqual(pixels(rows, (400, 692, 1280, 712), white), 0, "nothing after the line")


if __name__ == "__main__":
    unittest.main()
