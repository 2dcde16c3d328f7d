"""The seams of a session on the local server, as a player meets them: no
server yet when Play is pressed, the server ending under a player in the
world, and the server started again. Driven by keys, the mouse and the
server alone; the cases run in order."""
import unittest

from playfixture import ACTION_BUTTON, ANSWER_WAIT, GAME_PACE, ProbeError, World

NAME, PASSWORD = "Seamus", "secret1"
LOST = "Connection to the game server lost."
TIMED_OUT = "Timed out, closing game in 10 seconds."


class Seams(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = World()
        cls.world.stop()            # its port is known, and nobody listens there yet
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def test_1_play_without_a_server_says_so_and_works_once_the_server_is_up(self):
        g = self.game
        line = "Cannot reach the game server at 127.0.0.1:%d." % self.world.port
        screen = lambda: g.get("obj_welcome_control", "info")
        g.until(lambda: screen() == line, 6 * GAME_PACE)
        g.step(5)
        g.click(*ACTION_BUTTON)     # Play, still nobody there
        g.until(lambda: screen() == line, 6 * GAME_PACE)
        self.world.start()
        g.register(NAME, PASSWORD)
        g.log_in(NAME, PASSWORD, typed_name=False)
        self.assertEqual(g.count("instances:obj_player"), 1)

    def test_2_the_server_ending_under_the_player_is_said_at_once_and_the_game_ends(self):
        g = self.game
        g.step(150)                 # the position reports run (their first comes 5 s after the start)
        self.__class__.kept = self.world.query(lambda s: {k: s.store.character(NAME)[k] for k in ("gold", "credits")})
        self.__class__.held = self.world.held(NAME)
        self.world.stop()
        g.until(lambda: LOST in g.chat_lines(), 2 * GAME_PACE)
        self.assertIn(TIMED_OUT, g.chat_lines())
        frames = 0
        with self.assertRaises(ProbeError):
            while frames < 400:
                g.step()
                frames += 1
        self.assertLessEqual(frames, 301)   # the watchdog's ending, ten seconds after its line
        self.assertEqual(g.close(), 0)      # an end, not an error

    def test_3_after_the_restart_a_new_client_finds_the_character_as_it_was(self):
        self.world.start()
        g = self.world.client()
        g.log_in(NAME, PASSWORD)
        found = lambda: {k: g.get("obj_player", k) for k in ("gold", "credits")}
        g.until(lambda: found() == self.kept, ANSWER_WAIT)
        self.assertEqual(self.world.held(NAME), self.held)


if __name__ == "__main__":
    unittest.main()
