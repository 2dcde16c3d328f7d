"""Two clients on one server, and a world of bots: each sees the other
arrive, walk and talk."""
import unittest

from playfixture import RIGHT, World


class TwoPlayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = World(bots=5)
        cls.ann, cls.bob = cls.world.client(), cls.world.client()
        for game, name in ((cls.ann, "Ann"), (cls.bob, "Bob")):
            game.register(name, "secret1")
            game.log_in(name, "secret1", typed_name=False)
        for game in (cls.ann, cls.bob):
            game.step(30)

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def test_each_sees_the_other_and_the_bots(self):
        for game in (self.ann, self.bob):
            self.assertEqual(game.count("instances:obj_player_dummy"), 1 + 5)

    def test_a_walk_and_a_chat_line_reach_the_other(self):
        before = self.world.query(lambda s: s.player("Bob").x)
        self.bob.hold(RIGHT)
        self.bob.step(30)
        self.bob.release(RIGHT)
        self.bob.step(30)
        self.assertGreater(self.world.query(lambda s: s.player("Bob").x), before + 50)
        self.bob.say("hello Ann")
        self.bob.step(5)
        self.ann.until(lambda: "hello Ann" in self.ann.chat_lines(), 120)
        self.assertIn("hello Ann", self.bob.chat_lines())


if __name__ == "__main__":
    unittest.main()
