"""A newcomer's first sessions on the local server, played with keys and
the mouse: register, log in, fight a monster and take what it drops (and
the game's top level with it), spend a stat point, drink a potion, warp
to the mountain's shop for the top level and buy there in credits, visit
the square room, fight the boss staff call up by the pirates' ship, log
out and in again with everything kept. The cases run
in order on one client."""
import unittest

# fmt: off
from fixtures.local_game import (ANSWER_WAIT, CONTROL, INVENTORY_BUTTON, JUMP, MONSTER_KINDS, POTION, RIGHT,
                                 STATS_BUTTON, STILL_MONSTERS, LocalGame, staff_parcel)
# fmt: on
from fixtures.probe import NO_VERSION_ANSWER
from gameserver.circles import ROYAL

NAME, PASSWORD = "Tester", "secret1"
# The character starts a level short of the last one before the game's top
# (100), rich in credits; a kill is worth what takes it to the top.
FIRST_LEVEL, TOP_LEVEL, CREDITS = 98, 100, 1234567
COSMETIC = "spr_mount_bligrider"
KILL_XP = 200000
TO_THE_TOP = {"monsters__kinds__%s__xp" % kind: str(KILL_XP) for kind in MONSTER_KINDS}


class FirstSessions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Every kill drops an item; a boss falls to a few blows; the
        # monsters stand still and strike no one (the server keeps its own
        # time, which a slow client's frames would let them fill with
        # blows); a kill is worth the last two levels. One bot keeps to the
        # far east all along: another player for the client to show.
        # fmt: off
        cls.world = LocalGame(bots=1, bots__x_from=20000, bots__x_to=30000, bots__stay_seconds=[3600, 3600],
                          monsters__drop_chance_scale=1000.0, combat__monster_reach=-1, levels__base=1,
                          new_character__level=FIRST_LEVEL, new_character__credits=CREDITS,
                          creatures__boss_hp=10, creatures__step_seconds=1,
                          **dict(STILL_MONSTERS, **TO_THE_TOP))
        # fmt: on
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def server_player(self, what):
        return self.world.query(lambda s: what(s.player(NAME)))

    def hud_drawn(self):
        """The HUD's calls of a drawn frame: (the level its badge shows, the
        frame sprites it draws at the corner, the tops of its rectangles,
        its texts as [x, y, text])."""
        g = self.game
        builtins = ("draw_text", "draw_sprite", "draw_rectangle")
        g.trace(*builtins)
        g.traced()
        g.step()
        calls = g.traced()
        g.untrace(*builtins)
        badge = [c[3] for c in calls if c[0] == "draw_text" and c[1:3] == [45, 4]]
        return (
            badge[-1] if badge else None,
            [c[1] for c in calls if c[0] == "draw_sprite" and c[3:5] == [0, 0]],
            [c[2] for c in calls if c[0] == "draw_rectangle"],
            [c[1:] for c in calls if c[0] == "draw_text"],
        )

    def sprite(self, name):
        """A sprite's index in the game's files."""
        return int(self.game.call("none", "asset_get_index", name))

    def from_the_top_level(self):
        """The cases after the fight start where its kill left the
        character, at the top level. When the fight has failed (and said so),
        the server gives the experience of the kill, so that each later case
        still plays and judges its own steps."""
        from gameserver import progress

        if self.server_player(lambda p: p.c["level"]) < TOP_LEVEL:
            self.world.query(lambda s: progress.gain_xp(s, s.player(NAME), KILL_XP))
        self.game.until(lambda: self.game.get("obj_player", "level") == TOP_LEVEL, ANSWER_WAIT)

    def test_1_a_new_player_registers_and_stands_in_the_world_with_its_hud_and_chat(self):
        g = self.game
        # The login screen's version check holds its request's header map
        # until its refused answer comes, on the request's own thread: what
        # the screen holds is counted once that answer is in.
        g.until(lambda: g.debug_lines(NO_VERSION_ANSWER) >= 1, 150)
        g.step(5)
        self.__class__.at_the_login_screen = g.resources()
        g.register(NAME, PASSWORD)
        g.shot("registered")
        g.log_in(NAME, PASSWORD, typed_name=False)
        g.step(30)
        self.assertEqual(g.count("instances:obj_player"), 1)
        self.assertEqual(g.count("instances:obj_hud"), 1)
        self.assertIn("Welcome to a local Vesk server.", g.chat_lines())
        self.assertEqual(g.chat_lines().count("You have new items!"), 1)  # the welcome parcel, said once
        self.assertGreater(g.count("instances:obj_monster"), 10)
        self.assertGreater(g.get("obj_player", "realbspeed"), 0)  # the server's speed: it can walk
        # It has come down at its spawn flag onto the ground the flag's
        # lantern stands on.
        flag_x, flag_y = self.world.query(lambda s: s.world.flags[1])
        g.until(lambda: not g.get("obj_player", "inair"), 120)
        self.assertLess(abs(g.get("obj_player", "x") - flag_x), 40)
        self.assertEqual(g.get("obj_player", "bbox_bottom") + 1, flag_y)
        # The HUD's badge shows the level the character's record holds; below
        # the top its frame is the plain one, over the experience bar.
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["level"]), FIRST_LEVEL)
        level, frames, rectangle_tops, _ = self.hud_drawn()
        self.assertEqual(level, str(FIRST_LEVEL))
        self.assertEqual(frames, [self.sprite("spr_hud")])
        self.assertIn(82, rectangle_tops)

    def test_2_a_monster_killed_drops_gold_and_an_item_the_player_picks_up(self):
        g = self.game
        target = self.world.query(
            lambda s: min((m for m in s.monsters.alive() if m.x > s.player(NAME).x), key=lambda m: m.x).mid
        )
        where = lambda: self.world.query(lambda s: (s.monsters.by_id[target].x if target in s.monsters.by_id else None))
        items_before = self.server_player(lambda p: sum(len(t) for t in p.c["tabs"].values()))
        # The first monsters live beyond the first shop: the player walks
        # there and jumps the pit where the shop's ground ends.
        shop_x, shop_y = self.world.query(lambda s: s.world.shops["First Stop Shop"])
        edge = self.world.query(
            lambda s: next(end for start, end, top in s.world.ground if start <= shop_x < end and top == shop_y)
        )
        g.walk_to(edge - 40, near=10, limit=9000)

        def leap():
            g.key(JUMP)
            g.until(lambda: g.get("obj_player", "x") > edge + 150 and not g.get("obj_player", "inair"), 120)

        g.with_key(RIGHT, leap)
        # Up close on its left, blows until the client takes it away, each
        # waited on until the health the client shows of it falls.
        g.until(lambda: g.monster_shown(target) is not None, ANSWER_WAIT)
        monster = g.monster_shown(target)
        g.fight(where, 35, 15, shown=lambda: g.get(monster, "hp"), down=lambda: g.monster_shown(target) is None)
        self.assertIsNone(where(), "the server's monster still lives")
        self.assertGreater(g.get("obj_player", "xp"), 0)
        # Its experience took the player up to the top, as the server counts
        # levels: the chat and the HUD's badge say so; the HUD's frame is
        # the top one, with the credits, commas between their thousands,
        # where the experience bar was.
        level = self.server_player(lambda p: p.c["level"])
        self.assertEqual(level, TOP_LEVEL)
        g.until(lambda: "You are now level %d" % level in g.chat_lines(), 60)
        self.assertIn("You are now level %d" % (level - 1), g.chat_lines())
        badge, frames, rectangle_tops, texts = self.hud_drawn()
        self.assertEqual(badge, str(level))
        self.assertEqual(frames, [self.sprite("spr_hud100")])
        self.assertNotIn(82, rectangle_tops)
        self.assertIn([35, 73, "{:,}".format(CREDITS)], texts)
        # The coins fly to the player; the item lies where the monster fell.
        g.until(lambda: g.get("obj_player", "gold") > 0, 300)
        g.pick_up_drops()
        self.assertGreater(self.server_player(lambda p: sum(len(t) for t in p.c["tabs"].values())), items_before)

    def test_3_a_point_of_the_levels_is_spent_in_the_stats_window_and_the_server_counts_it(self):
        g = self.game
        self.from_the_top_level()
        stats = lambda: self.server_player(lambda p: (p.c["stats"]["statpoints"], p.c["stats"]["str"]))
        points, strength = stats()
        self.assertGreater(points, 0)  # the levels' points
        g.until(lambda: g.get("obj_player", "statpoints") == points, 60)
        g.click(*STATS_BUTTON)
        self.assertEqual(g.get("obj_stats", "visible"), 1)
        # Dragged by its title strip over the chat, whose lines it hides.
        x, y = g.get("obj_stats", "x"), g.get("obj_stats", "y")
        g.drag((x + 50, y + 8), (110, 140))
        x, y = g.get("obj_stats", "x"), g.get("obj_stats", "y")
        self.assertEqual((x, y), (110 - 61, 140 - 10))
        g.press_at(x + 100, y + 29)  # STR's plus
        g.until(lambda: stats() == (points - 1, strength + 1), 60)
        g.until(
            lambda: (g.get("obj_player", "statpoints"), g.get("obj_player", "str")) == (points - 1, strength + 1), 60
        )
        g.shot("stats")
        g.click(*STATS_BUTTON)
        self.assertEqual(g.get("obj_stats", "visible"), 0)

    def test_4_a_potion_gives_health_back(self):
        g = self.game
        from gameserver import combat

        full = g.get("obj_player", "hp")
        self.world.query(lambda s: combat.hurt(s, s.player(NAME), 40))
        g.until(lambda: g.get("obj_player", "hp") <= full - 40, 120)  # the blow has arrived
        hurt = g.get("obj_player", "hp")
        potions = self.server_player(lambda p: p.c["potions"]["health"])
        g.key(POTION)
        g.until(lambda: g.get("obj_player", "hp") > hurt, 120)
        self.assertEqual(self.server_player(lambda p: p.c["potions"]["health"]), potions - 1)

    def test_4b_at_the_top_level_a_mountain_warp_leads_to_zudir_who_sells_for_credits(self):
        g = self.game
        self.from_the_top_level()
        staff_parcel(self.world, g, NAME, "spr_warp_mountain")
        g.open_inventory("consumables")
        g.click_slot("spr_warp_mountain", "consumables")
        g.click(*INVENTORY_BUTTON)  # the inventory window closes
        shop_x, shop_y = self.world.query(lambda s: s.world.shops["Zudir"])
        g.until(lambda: abs(g.get("obj_player", "x") - shop_x) < 40, 120)
        g.until(lambda: not g.get("obj_player", "inair"), 120)
        # The warp was used up; the player stands on Zudir's ledge.
        self.assertNotIn("spr_warp_mountain", [key for key, _ in self.world.held(NAME)])
        self.assertEqual(g.get("obj_player", "bbox_bottom") + 1, shop_y)
        g.key(CONTROL)
        g.until(lambda: g.get("obj_store", "visible") == 1, 30)
        self.assertEqual(g.get("obj_store", "currency"), self.sprite("spr_credit_icon_small"))
        money = lambda: self.server_player(lambda p: (p.c["gold"], p.c["credits"]))
        gold, credits = money()
        price = dict(self.world.rules["shops"]["Zudir"])["spr_leafhat"]
        self.assertGreater(price, gold)  # only credits could pay for it
        x, y = g.get("obj_store", "x"), g.get("obj_store", "y")
        # The store takes a purchase a second after it opens.
        g.until(lambda: g.get("obj_player", "buytimer") <= 0, 60)
        g.press_at(x + 60, y + 100, button=2)  # the first row: a Leaf Hat
        g.until(lambda: "spr_leafhat" in [key for key, _ in self.world.held(NAME, ("equipment",))], 120)
        self.assertEqual(money(), (gold, credits - price))
        g.until(lambda: g.slot_holding("spr_leafhat") is not None, 60)
        g.shot("zudir")
        self.assertEqual((g.get("obj_player", "gold"), g.get("obj_player", "credits")), (gold, credits - price))
        # Big Death, which only a character of the top level may use, is in
        # the second column.
        credits -= price
        price = dict(self.world.rules["shops"]["Zudir"])["spr_replay_1"]
        g.until(lambda: g.get("obj_player", "buytimer") <= 0, 60)
        g.press_at(x + 183 + 60, y + 100, button=2)
        g.until(lambda: "spr_replay_1" in [key for key, _ in self.world.held(NAME, ("consumables",))], 120)
        self.assertEqual(money(), (gold, credits - price))
        g.key(CONTROL)
        g.until(lambda: g.get("obj_store", "visible") == 0, 30)

    def test_4c_big_death_sets_the_top_level_character_back_to_level_1_one_replay_level_up(self):
        g = self.game
        g.open_inventory("consumables")
        g.click_slot("spr_replay_1", "consumables")
        g.until(lambda: g.get("obj_prompt", "active") == 1, 60)
        self.assertEqual(g.get("obj_prompt", "text"), "This will reset your character to level 1.")
        g.answer_prompt(yes=True)
        g.until(lambda: g.get("obj_player", "level") == 1, 120)
        self.assertEqual(self.server_player(lambda p: (p.c["level"], p.c["replay"])), (1, 1))
        self.assertEqual((g.get("obj_player", "replay_level"), g.get("obj_player", "statpoints")), (1, 10))
        self.assertIn("You used Big Death and are at Replay level 1", g.chat_lines())
        self.assertNotIn("spr_replay_1", [key for key, _ in self.world.held(NAME)])
        self.assertIsNone(g.slot_holding("spr_replay_1", "consumables"))
        if g.get("obj_inventory", "visible"):
            g.click(*INVENTORY_BUTTON)  # the inventory window closes

    def test_5_the_square_room_and_back(self):
        g = self.game
        from gameserver import creatures, placed

        # Two platforms, umbrellas and decoys another player and the staff
        # set down by the player; one of each goes while the player is away.
        x, y = self.server_player(lambda p: (int(p.x), int(p.y)))
        placed_objects = ("obj_platform", "obj_dotresist", "obj_decoy")
        counts = lambda: [g.count("instances:" + o) for o in placed_objects]
        before = counts()
        # fmt: off
        setting = [self.world.query(lambda s, n=n: (
            placed.place_platform(s, "Somebody", "spr_platform_personal", x + 200 + 100 * n, y - 80, "rm_world"),
            placed.place_deployable(s, "Somebody", "umbrella", x + 300 + 100 * n, y, "rm_world"),
            creatures.spawn_decoy(s, "spr_blig", x + 400 + 100 * n, y))) for n in range(2)]
        # fmt: on
        g.until(lambda: counts() == [n + 2 for n in before], 120)
        g.say("/enter2_to_squared")
        g.until(lambda: g.room() == "rm_squared_1", 300)
        self.assertEqual(self.server_player(lambda p: p.room), "rm_squared_1")
        platform, deployable, decoy = setting[0]

        def take_away(s):
            s.placed.platforms[platform]["leaves"] = s.placed.deployables[deployable]["leaves"] = 0
            creatures.remove_decoy(s, decoy)

        self.world.query(take_away)
        # The server takes them away at its next tick, which a loaded
        # machine may hold back past the client's steps.
        gone = lambda s: platform not in s.placed.platforms and deployable not in s.placed.deployables
        g.until(lambda: self.world.query(gone), 300)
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

    def test_5b_a_boss_battle_staff_start_is_fought_to_its_close_and_pays_its_gold(self):
        g = self.game
        boss_x, _ = self.world.rules["creatures"]["boss_at"]
        boss = lambda: self.world.query(lambda s: s.creatures.boss and s.creatures.boss["step"])
        # The boss comes ashore by the pirates' ship, which a beach warp
        # leads to.
        staff_parcel(self.world, g, NAME, "spr_warp_beach")
        g.open_inventory("consumables")
        g.click_slot("spr_warp_beach", "consumables")
        g.click(*INVENTORY_BUTTON)  # the inventory window closes
        g.until(lambda: g.get("obj_player", "x") > boss_x - 1000, 120)
        gold = g.get("obj_player", "gold")
        self.world.command("boss start")
        g.until(lambda: g.count("instances:obj_bb") == 1, 120)
        g.walk_to(boss_x - 100, near=20, limit=1500)
        g.shot("boss")
        # Blows until the chat says it is beaten, each waited on until the
        # battle's phase the client shows moves on.
        g.fight(
            lambda: boss_x,
            100,
            20,
            shown=lambda: g.get("obj_bb", "phase"),
            down=lambda: "The Pirate Captain is beaten!" in g.chat_lines(),
        )
        # The server says it is beaten as it falls, and moves the battle on to
        # its closing steps at its next tick.
        g.until(lambda: boss() in (None, 0) or boss() >= 10, ANSWER_WAIT)
        # Its closing steps play out and it goes; its gold flies to the
        # player who struck it.
        g.until(lambda: g.count("instances:obj_bb") == 0, 900)
        self.assertIsNone(self.world.query(lambda s: s.creatures.boss))
        g.until(lambda: g.get("obj_player", "gold") >= gold + self.world.rules["creatures"]["boss_gold"], 300)

    def test_6_after_logging_out_and_in_the_items_and_credits_are_kept(self):
        g = self.game
        # Before leaving the player founds a circle and is sent a mount.
        g.say("/gstart Owls")
        g.until(lambda: g.get("obj_player", "circle") == "Owls", 120)
        staff_parcel(self.world, g, NAME, COSMETIC)
        credits = g.get("obj_player", "credits")
        held = self.server_player(
            lambda p: {tab: sorted((e["key"], e["count"]) for e in t) for tab, t in p.c["tabs"].items()}
        )
        # Staff set off a show of fireworks; with rockets in the air, Escape
        # twice quits cleanly: ten seconds later the game starts over at the
        # login screen, and the session, its monsters, the rockets and the
        # other player seen have given back all they held.
        self.world.command("fireworks")
        g.until(lambda: g.count("instances:obj_firework") > 0, 120)
        refused = g.debug_lines(NO_VERSION_ANSWER)
        g.key(27)
        g.step(5)
        g.key(27)
        quit_at = g.frame
        g.until(lambda: g.room() == "rm_welcome", 600)
        self.assertIn(g.frame - quit_at, range(295, 302))
        self.assertEqual(g.count("instances:obj_client"), 0)
        self.assertIsNone(self.world.query(lambda s: s.player(NAME)))
        # The new login screen's version check is answered in its own time.
        g.until(lambda: g.debug_lines(NO_VERSION_ANSWER) > refused, 150)
        self.assertEqual(g.resources(), self.at_the_login_screen)
        g.step(5)
        g.log_in(NAME, PASSWORD)
        g.step(30)
        self.assertEqual(g.count("instances:obj_client"), 1)
        self.assertEqual(self.world.query(lambda s: len(s.sessions)), 1)
        self.assertEqual(g.get("obj_player", "credits"), credits)
        # The login's record gives the replay level Big Death reached, and
        # the circle with the founder's rank and its funds.
        self.assertEqual(g.get("obj_player", "replay_level"), 1)
        self.assertEqual(
            [g.get("obj_player", v) for v in ("circle", "circle_rank", "circle_funds")],
            ["Owls", ROYAL, self.world.rules["circles"]["funds"]],
        )
        self.assertIn((COSMETIC, 1), held["cosmetics"])
        # The inventory window's tabs hold what the server keeps, each item
        # with its count, as the login's data filled them.
        for tab, items in held.items():
            self.assertEqual(g.held(tab), items, tab)

    def test_7_after_a_new_session_the_hud_shows_the_money_the_server_keeps(self):
        """The login's record carries the character's gold and credits, and
        the player starts the session with them."""
        g = self.game
        gold, credits = self.world.query(
            lambda s: (s.store.character(NAME)["gold"], s.store.character(NAME)["credits"])
        )
        self.assertGreater(gold + credits, 0)
        self.assertEqual((g.get("obj_player", "gold"), g.get("obj_player", "credits")), (gold, credits))

    def test_8_every_request_the_client_sent_fitted_the_servers_table(self):
        self.assertEqual(self.world.query(lambda s: list(s.dropped)), [])
        seen = self.world.query(lambda s: set(s.requests_seen))
        for name in (
            "REGISTER_CHARACTER",
            "LOGIN_CHARACTER",
            "CHARACTER_DATA",
            "SESSION_READY",
            "SESSION_LOADED",
            "ECHO_REPLY_197",
            "SEND_KEY",
            "SEND_UDP_POS",
            "DO_ATTACK",
            "PICKUP_TO_SERVER",
            "SAVE_STATE",
            "USE_POTION",
            "SEND_COMMAND",
            "CHANGE_ROOMS",
            "AUTO_PING",
            "ADD_STAT",
            "CLAIM_ITEM",
            "USE_WARP",
            "PURCHASE_ITEM",
            "SEND_REPLAY",
        ):
            self.assertIn(name, seen)


if __name__ == "__main__":
    unittest.main()
