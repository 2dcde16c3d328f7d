"""A newcomer's first sessions on the local server, played with keys and
the mouse: register, log in, fight a monster and take what it drops, drink
a potion, visit the square room, log out and in again with everything kept.
The cases run in order on one client."""
import unittest

from playfixture import ATTACK, POTION, RIGHT, STILL_MONSTERS, World

NAME, PASSWORD = "Tester", "secret1"


class FirstSessions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Every kill drops an item; the monsters stand still and strike no
        # one (the server keeps its own time, which a slow client's frames
        # would let them fill with blows); a kill is worth a level or two.
        cls.world = World(monsters__drop_chance_scale=1000.0, combat__monster_reach=-1, levels__base=1,
                          **STILL_MONSTERS)
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def server_player(self, what):
        return self.world.query(lambda s: what(s.player(NAME)))

    def hud_level(self):
        """The level the HUD's badge shows."""
        g = self.game
        g.trace("draw_text")
        g.traced()
        g.step(2)
        badge = [c[3] for c in g.traced() if c[0] == "draw_text" and c[1:3] == [45, 4]]
        g.untrace("draw_text")
        return badge[-1] if badge else None

    def test_1_a_new_player_registers_and_stands_in_the_world_with_its_hud_and_chat(self):
        g = self.game
        g.register(NAME, PASSWORD)
        g.log_in(NAME, PASSWORD, typed_name=False)
        g.step(30)
        self.assertEqual(g.count("instances:obj_player"), 1)
        self.assertEqual(g.count("instances:obj_hud"), 1)
        self.assertIn("Welcome to a local Vesk server.", g.chat_lines())
        self.assertEqual(g.chat_lines().count("You have new items!"), 1)   # the welcome parcel, said once
        self.assertGreater(g.count("instances:obj_monster"), 10)
        self.assertGreater(g.get("obj_player", "realbspeed"), 0)     # the server's speed: it can walk
        # It has come down at its spawn flag onto the ground the flag's
        # lantern stands on.
        flag_x, flag_y = self.world.query(lambda s: s.world.flags[1])
        g.until(lambda: not g.get("obj_player", "inair"), 120)
        self.assertLess(abs(g.get("obj_player", "x") - flag_x), 40)
        self.assertEqual(g.get("obj_player", "bbox_bottom") + 1, flag_y)
        # The HUD's badge shows the level the character's record holds.
        self.assertEqual(self.hud_level(), str(self.world.query(lambda s: s.store.character(NAME)["level"])))

    def test_2_a_monster_killed_drops_gold_and_an_item_the_player_picks_up(self):
        g = self.game
        target = self.world.query(lambda s: min((m for m in s.monsters.alive() if m.x > s.player(NAME).x),
                                                key=lambda m: m.x).mid)
        where = lambda: self.world.query(lambda s: (s.monsters.by_id[target].x if target in s.monsters.by_id
                                                    else None))
        items_before = self.server_player(lambda p: sum(len(t) for t in p.c["tabs"].values()))
        for _ in range(80):
            monster_x = where()
            if monster_x is None:
                break
            # Up close on its left, facing it, a blow.
            g.walk_to(monster_x - 35, near=15, limit=1200)
            g.key(RIGHT)
            g.key(ATTACK, 2)
            g.step(8)
        self.assertIsNone(where(), "the monster still lives")
        self.assertGreater(g.get("obj_player", "xp"), 0)
        # Its experience took the player up, as the server counts levels:
        # the chat and the HUD's badge say so.
        level = self.server_player(lambda p: p.c["level"])
        self.assertGreater(level, 1)
        g.until(lambda: "You are now level %d" % level in g.chat_lines(), 60)
        self.assertEqual(self.hud_level(), str(level))
        # The coins fly to the player; the item lies where the monster fell.
        g.until(lambda: g.get("obj_player", "gold") > 0, 300)
        g.pick_up_drops()
        self.assertGreater(self.server_player(lambda p: sum(len(t) for t in p.c["tabs"].values())), items_before)

    def test_3_a_potion_gives_health_back(self):
        g = self.game
        from gameserver import combat
        full = g.get("obj_player", "hp")
        self.world.query(lambda s: combat.hurt(s, s.player(NAME), 40))
        g.until(lambda: g.get("obj_player", "hp") <= full - 40, 120)     # the blow has arrived
        hurt = g.get("obj_player", "hp")
        potions = self.server_player(lambda p: p.c["potions"]["health"])
        g.key(POTION)
        g.until(lambda: g.get("obj_player", "hp") > hurt, 120)
        self.assertEqual(self.server_player(lambda p: p.c["potions"]["health"]), potions - 1)

    def test_4_the_square_room_and_back(self):
        g = self.game
        from gameserver import creatures, placed
        # Two platforms, umbrellas and decoys another player and the staff
        # set down by the player; one of each goes while the player is away.
        x, y = self.server_player(lambda p: (int(p.x), int(p.y)))
        placed_objects = ("obj_platform", "obj_dotresist", "obj_decoy")
        counts = lambda: [g.count("instances:" + o) for o in placed_objects]
        before = counts()
        setting = [self.world.query(lambda s, n=n: (
            placed.place_platform(s, "Somebody", "spr_platform_personal", x + 200 + 100 * n, y - 80, "rm_world"),
            placed.place_deployable(s, "Somebody", "umbrella", x + 300 + 100 * n, y, "rm_world"),
            creatures.spawn_decoy(s, "spr_blig", x + 400 + 100 * n, y))) for n in range(2)]
        g.until(lambda: counts() == [n + 2 for n in before], 120)
        g.say("/enter2_to_squared")
        g.until(lambda: g.room() == "rm_squared_1", 300)
        self.assertEqual(self.server_player(lambda p: p.room), "rm_squared_1")
        platform, deployable, decoy = setting[0]

        def take_away(s):
            s.placed.platforms[platform]["leaves"] = s.placed.deployables[deployable]["leaves"] = 0
            creatures.remove_decoy(s, decoy)
        self.world.query(take_away)
        g.step(30)
        seen = len(g.log())
        g.say("/leave2_from_squared")
        g.until(lambda: g.room() == "rm_world", 300)
        g.step(30)
        self.assertEqual(g.count("instances:obj_player"), 1)
        # The world's monsters and merchants reach the world room, not the
        # square room the client was leaving.
        self.assertNotIn("physics world", g.log()[seen:])
        self.assertEqual(g.count("instances:obj_monster"), self.world.query(lambda s: len(s.monsters.alive())))
        # The client kept the world room: what stood there stands once, what
        # went meanwhile is gone.
        self.assertEqual(counts(), [n + 1 for n in before])

    def test_5_after_logging_out_and_in_the_items_and_credits_are_kept(self):
        g = self.game
        credits = g.get("obj_player", "credits")
        held = self.server_player(lambda p: sorted(e["key"] for t in p.c["tabs"].values() for e in t))
        g.key(27)
        g.step(5)
        g.key(27)
        g.until(lambda: g.room() == "rm_welcome", 600)
        self.assertIsNone(self.world.query(lambda s: s.player(NAME)))
        g.step(10)
        g.log_in(NAME, PASSWORD)
        g.step(30)
        self.assertEqual(g.get("obj_player", "credits"), credits)
        inventory = str(g.get("global", "data_two")) + str(g.get("global", "data_five"))
        for key in held:
            self.assertIn(key, inventory)

    def test_6_after_a_new_session_the_hud_shows_the_money_the_server_keeps(self):
        """The login's record carries the character's gold and credits, and
        the player starts the session with them."""
        g = self.game
        gold, credits = self.world.query(lambda s: (s.store.character(NAME)["gold"], s.store.character(NAME)["credits"]))
        self.assertGreater(gold + credits, 0)
        self.assertEqual((g.get("obj_player", "gold"), g.get("obj_player", "credits")), (gold, credits))

    def test_7_every_request_the_client_sent_fitted_the_servers_table(self):
        self.assertEqual(self.world.query(lambda s: list(s.dropped)), [])
        seen = self.world.query(lambda s: set(s.requests_seen))
        for name in ("REGISTER_CHARACTER", "LOGIN_CHARACTER", "CHARACTER_DATA", "SESSION_READY", "SESSION_LOADED",
                     "ECHO_REPLY_197", "SEND_KEY", "SEND_UDP_POS", "DO_ATTACK", "PICKUP_TO_SERVER", "SAVE_STATE",
                     "USE_POTION", "SEND_COMMAND", "CHANGE_ROOMS", "AUTO_PING"):
            self.assertIn(name, seen)


if __name__ == "__main__":
    unittest.main()
