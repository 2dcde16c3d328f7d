"""Two clients on one server, and a world of bots: each sees the other
arrive, walk and talk, and one asks the other into a circle through the
interaction wheel; they talk on the circle's channel, and the second
leaves it again through the circle window; the second walks off the
world's end and dies once; each types circle commands and reads their
answers. The cases run in order."""
import unittest

from fixtures.local_game import ENTER, LEFT, RIGHT, TAB, LocalGame

CIRCLE = "Blades"


class TwoPlayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The bots keep to the far east, out of the wheel's way; the
        # monsters leave the players alone.
        cls.world = LocalGame(bots=5, bots__x_from=20000, bots__x_to=30000, combat__monster_reach=-1)
        # Each client starts when the one before is in: a client that runs
        # no frames cannot answer the server's greeting, which it gives up
        # on after ten seconds.
        games = []
        for name in ("Ann", "Bob"):
            game = cls.world.client()
            game.register(name, "secret1")
            game.log_in(name, "secret1", typed_name=False)
            games.append(game)
        cls.ann, cls.bob = games
        for game in (cls.ann, cls.bob):
            game.step(30)

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def circles(self):
        return self.world.query(lambda s: {name: dict(c["members"]) for name, c in s.store.circles.items()})

    def stands(self, name):
        """Where the server has a player stand."""
        return self.world.query(lambda s: (s.player(name).x, s.player(name).y))

    def test_1_each_sees_the_other_and_the_bots(self):
        for game in (self.ann, self.bob):
            self.assertEqual(game.count("instances:obj_player_dummy"), 1 + 5)

    def test_2_a_walk_and_a_chat_line_reach_the_other(self):
        before = self.world.query(lambda s: s.player("Bob").x)
        self.bob.hold(RIGHT)
        self.bob.step(30)
        self.bob.release(RIGHT)
        self.bob.step(30)
        self.assertGreater(self.world.query(lambda s: s.player("Bob").x), before + 50)
        self.ann.step(10)
        self.assertGreater(self.ann.get("obj_player_dummy", "x"), before + 50)  # Ann saw Bob go
        self.bob.say("hello Ann")
        self.bob.step(5)
        self.ann.until(lambda: "hello Ann" in self.ann.chat_lines(), 120)
        # Bob's own line comes back from the server too, in its own time.
        self.bob.until(lambda: "hello Ann" in self.bob.chat_lines(), 120)

    def test_3_a_circle_founded_on_the_wheel_with_the_other_who_says_yes(self):
        ann, bob = self.ann, self.bob
        # Away from the spawn flag, where Control saves the spawn instead.
        ann.walk_to(1500, near=10, limit=3000)
        bob.walk_to(1580, near=10, limit=3000)
        self.world.step_all(30)
        # Ann's client shows Bob where his last report put him: until it
        # has caught up, the wheel opens on Ann herself.
        option = ""
        for _ in range(4):
            option = ann.wheel_option(*self.stands("Bob"))
            if option == "Create":
                break
            self.world.step_all(30)
        self.assertEqual(option, "Create")
        ann.type_keys(CIRCLE)
        ann.answer_prompt(yes=True)  # CREATE
        self.world.step_all(10)
        bob.answer_prompt(yes=True)  # Bob joins
        ann.until(lambda: ann.get("obj_player", "circle") == CIRCLE, 120)
        bob.until(lambda: bob.get("obj_player", "circle") == CIRCLE, 120)
        self.assertEqual(self.circles(), {CIRCLE: {"Ann": 3, "Bob": 1}})

    def test_4_a_line_on_the_circle_channel_reaches_the_member(self):
        self.bob.key(ENTER)
        self.bob.key(TAB)  # the circle's channel
        self.bob.typed("hello circle")
        self.bob.step()
        self.bob.shot("circle-channel")
        self.bob.key(ENTER)
        self.world.step_all(10)
        self.ann.until(lambda: "hello circle" in self.ann.chat_lines(), 120)
        # The bots talk too: the row is found among theirs.
        rows = [row[1:] for row in self.ann.get("obj_client", "chat") if row[-1] == "hello circle"]
        self.assertEqual(rows, [["2", "Bob", "hello circle"]])

    def test_5_the_member_leaves_through_the_circle_window(self):
        bob = self.bob
        bob.walk_to(1720, near=10, limit=3000)  # away from Ann too
        self.world.step_all(30)
        self.assertEqual(bob.wheel_option(bob.get("obj_player", "x"), bob.get("obj_player", "y")), "My Circle")
        x, y = bob.get("obj_mycircle", "startx"), bob.get("obj_mycircle", "starty")
        bob.press_at(x + 450, y + 110)  # Bob among the trainees
        bob.shot("circle-window")
        bob.pointer(x + 520, y + 380)
        bob.step(2)
        bob.press_at(x + 520, y + 380)  # leave
        bob.answer_prompt(yes=True)
        bob.until(lambda: bob.get("obj_player", "circle") != CIRCLE, 120)
        self.assertEqual(self.circles(), {CIRCLE: {"Ann": 3}})

    def tombstones_near(self, game, x, near=200):
        """The places of the tombstones a client shows within `near` pixels
        of x."""
        kind = game.call("none", "asset_get_index", "obj_tombstone")
        found = [int(game.call("none", "instance_find", kind, n)) for n in range(game.count("instances:obj_tombstone"))]
        return [game.get(t, "x") for t in found if abs(game.get(t, "x") - x) < near]

    def test_6_a_walk_off_the_world_s_west_end_is_one_death_however_long_the_fall_is_reported(self):
        ann, bob = self.ann, self.bob
        tombstones = lambda: [game.count("instances:obj_tombstone") for game in (ann, bob)]
        before = tombstones()
        flag_x, _ = self.world.query(lambda s: s.world.flags[s.player("Bob").c["spawn_flag"]])
        reports = lambda: self.world.query(lambda s: s.requests_seen["SEND_DEATH"])
        reported = reports()
        bob.hold(LEFT)
        bob.until(lambda: bob.get("obj_player", "x") < 300, 1500)
        # The server is slow to answer: Bob's client reports the fall in
        # every step below the world meanwhile.
        self.world.freeze()
        try:
            bob.until(lambda: bob.get("obj_player", "y") > 10200, 600)
            bob.step(15)
        finally:
            bob.release(LEFT)
            self.world.thaw()
        bob.until(lambda: bob.get("obj_player", "y") < 10200, 300)
        self.world.step_all(120)
        self.assertGreater(reports() - reported, 10)
        # Bob stands again at his flag, and no tombstone of a second death
        # stands there. The one death's tombstone stands where the server
        # last knew him (his place reports come every 10 to 22 steps), most
        # often in the air, so that it falls below the world with him.
        self.assertLess(abs(bob.get("obj_player", "x") - flag_x), 100)
        self.assertFalse(self.world.query(lambda s: s.player("Bob").dead))
        for game in (ann, bob):
            self.assertEqual(self.tombstones_near(game, flag_x), [])
        for now, then in zip(tombstones(), before):
            self.assertLessEqual(now - then, 1)

    def test_7_each_reads_the_answer_to_the_circle_command_it_typed(self):
        ann, bob = self.ann, self.bob
        ann.say("/ginvite Bob")
        ann.until(lambda: "You asked Bob to join %s." % CIRCLE in ann.chat_lines(), 120)
        bob.answer_prompt(yes=False)
        ann.until(lambda: "Bob said no." in ann.chat_lines(), 120)
        bob.say("/gstart Otters")
        bob.until(lambda: "You founded the circle Otters." in bob.chat_lines(), 120)
        self.assertEqual(bob.get("obj_player", "circle"), "Otters")
        self.assertEqual(self.circles(), {CIRCLE: {"Ann": 3}, "Otters": {"Bob": 3}})


if __name__ == "__main__":
    unittest.main()
