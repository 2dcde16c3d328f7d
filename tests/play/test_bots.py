"""What a client shows of the server's bots: the client moves another
player between its reports by its own physics, and takes its heights
only from those reports, so a bot the client walks off a ledge that the
server keeps it on comes back to where the server has it, standing on
the ground."""
import unittest

from fixtures.local_game import ANSWER_WAIT, LocalGame
from gameserver import world as world_area

NAME, PASSWORD = "Watcher", "secret1"
# The block the bot stands on ends in a ledge at 3296, over a gap; the
# next ground starts at 3424, 32 pixels lower.
LEDGE_X_FROM, LEDGE_X_TO = 2600, 3290
STILL = [3600, 3600]


class Bots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One bot on the block by the pit, which acts, talks and leaves
        # only as the test says.
        # fmt: off
        cls.world = LocalGame(bots=1, bots__x_from=LEDGE_X_FROM, bots__x_to=LEDGE_X_TO, bots__act_seconds=STILL,
                          bots__say_seconds=STILL, bots__stay_seconds=STILL, combat__monster_reach=-1)
        # fmt: on
        cls.game = cls.world.client()
        cls.game.register(NAME, PASSWORD)
        cls.game.log_in(NAME, PASSWORD, typed_name=False)

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def test_a_bot_that_walks_off_a_ledge_on_the_client_lands_where_the_server_has_it(self):
        g, w = self.game, self.world
        bot = w.query(lambda s: s.bots.bots[0])
        name, ground = bot.player.name, bot.ground
        dummy = lambda: g.call("none", "ds_map_find_value", g.get("obj_client", "clients"), name)
        g.until(lambda: isinstance(dummy(), (int, float)), ANSWER_WAIT)
        shown = lambda variable: g.get(str(dummy()), variable)
        # The server walks the bot right, and then stops answering: the
        # client walks it on by itself, off the ledge and down onto the
        # lower ground beyond.
        w.query(lambda s: world_area.move(s, bot.player, world_area.RIGHT, 1, int(bot.player.x), int(bot.player.y), 1))
        w.freeze()
        try:
            g.until(lambda: shown("x") > ground[1] and shown("y") > ground[2] and not shown("inair"), ANSWER_WAIT)
        finally:
            w.thaw()
        # The server has kept it on its block, stopped at the end of it; the
        # client shows it there, standing, and it stays.
        stands = lambda: w.query(lambda s: (int(bot.player.x), int(bot.player.y), bot.player.hspd))
        at_rest = lambda: stands()[2] == 0 and (shown("x"), shown("y"), shown("inair")) == (*stands()[:2], 0)
        g.until(at_rest, ANSWER_WAIT)
        self.assertEqual(stands()[:2], (ground[1] - 10, ground[2]))
        g.step(30)
        self.assertTrue(at_rest())


if __name__ == "__main__":
    unittest.main()
