"""A player's items on the local server, played with keys and the mouse
through the game's own windows: the welcome parcel claimed in the claim
window, its loot box opened, a hat worn and taken off, two hats fused, an
item put into storage, an ability learned and used from the hotbar on a
monster, a sale and a purchase at a shop and the spawn saved at a flag,
right after the login; and an ability's pose cut short by a room change.
The server hands out what the
journeys need as parcels, as staff would. The cases run in order on one
client."""
import unittest

# fmt: off
from fixtures.local_game import (ANSWER_WAIT, CLAIMS_BUTTON, CONTROL, ESCAPE, INVENTORY_BUTTON, RIGHT, SHIFT, STILL_MONSTERS,
                                 LocalGame, load_rules, staff_parcel)
# fmt: on
from gameserver.character import NO_ABILITIES

NAME, PASSWORD = "Tester", "secret1"
SHOP = "First Stop Shop"
STACK = ("spr_kodachi", 3)


class Items(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The character starts beside the first shop, and comes back there
        # from the square room; the monsters about stand still and leave it
        # alone; an ability's blow reaches up and down a block's height.
        # The character holds a stack of a weapon, as one of long standing
        # may, and has Agility and Attack Speed at their top level.
        cls.world = LocalGame(
            new_character__spawn=[5900, 9400],
            new_character__spawn_flag=2,
            new_character__equipment=load_rules()["new_character"]["equipment"] + [list(STACK)],
            new_character__abilities=["3", "3"] + NO_ABILITIES[2:],
            combat__monster_reach=-1,
            abilities__height=300,
            **STILL_MONSTERS,
        )
        cls.game = cls.world.client()
        cls.game.register(NAME, PASSWORD)
        cls.game.log_in(NAME, PASSWORD, typed_name=False)
        cls.game.step(30)

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def held(self, tab=None):
        tabs = (tab,) if tab else ("equipment", "consumables", "cosmetics", "storage")
        return [key for key, _ in self.world.held(NAME, tabs)]

    def parcel(self, *keys):
        for key in keys:
            staff_parcel(self.world, self.game, NAME, key)

    def test_1_the_welcome_parcel_is_claimed_in_the_claim_window(self):
        g = self.game
        gold = g.get("obj_player", "gold")
        g.click(*CLAIMS_BUTTON)
        x, y = g.get("obj_claim", "x"), g.get("obj_claim", "y")
        g.press_at(x + 60, y + 32)  # the parcel, chosen: its page shows
        g.shot("claim")
        g.claim_first()
        g.until(lambda: "spr_lootbox_weak_1" in self.held("consumables"), 300)
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["claims"]), [])
        self.assertEqual(g.get("obj_player", "gold"), gold + 100)
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["gold"]), 100)

    def test_2_its_loot_box_opens_into_the_inventory(self):
        g = self.game
        purse = lambda: (
            self.held(),
            self.world.query(lambda s: (dict(s.store.character(NAME)["potions"]), s.store.character(NAME)["gold"])),
        )
        before = purse()
        g.open_inventory("consumables")
        g.click_slot("spr_lootbox_weak_1", "consumables")
        g.step(10)
        after = purse()
        self.assertNotIn("spr_lootbox_weak_1", after[0])
        self.assertNotEqual(after, before)  # its content is the character's
        self.assertIsNone(g.slot_holding("spr_lootbox_weak_1", "consumables"))

    def test_3_a_hat_is_worn_and_taken_off_in_the_inventory_window(self):
        g = self.game
        self.parcel("spr_newspaperhat")
        g.open_inventory("equipment")
        hat = lambda: self.world.query(lambda s: s.player(NAME).c["hat"])
        g.click_slot("spr_newspaperhat")
        g.shot("tooltip")  # the pointer rests on the hat
        self.assertEqual((g.get("obj_player", "equipped_hat"), hat()), ("spr_newspaperhat", "spr_newspaperhat"))
        g.click_slot("spr_newspaperhat")
        self.assertEqual((g.get("obj_player", "equipped_hat"), hat()), ("", ""))

    def test_4_two_hats_and_a_voucher_fuse_into_one(self):
        g = self.game
        self.parcel("spr_vikinghelm", "spr_bowlerhat", "spr_voucher_hf_1")
        g.open_inventory("consumables")
        g.click_slot("spr_voucher_hf_1", "consumables")
        self.assertEqual(g.get("obj_hatfuse", "visible"), 1)
        g.click_slot("spr_vikinghelm")
        g.click_slot("spr_bowlerhat")
        g.shot("hat-fusion")
        x, y = g.get("obj_hatfuse", "startx"), g.get("obj_hatfuse", "starty")
        g.press_at(x + 500, y + 378)  # FUSE
        g.answer_prompt(yes=True)
        g.until(lambda: "spr_vikinghelm" not in self.held(), 120)
        g.pick_up_drops()
        held = self.held()
        self.assertIn("spr_fused_vh_bow", held)
        for gone in ("spr_vikinghelm", "spr_bowlerhat", "spr_voucher_hf_1"):
            self.assertNotIn(gone, held)
        self.assertIsNotNone(g.slot_holding("spr_fused_vh_bow"))

    def test_5_an_item_goes_into_storage(self):
        g = self.game
        self.parcel("spr_storagekey_1")
        hats = self.held("equipment").count("spr_newspaperhat")
        g.open_inventory("consumables")
        g.click_slot("spr_storagekey_1", "consumables")
        self.assertEqual(g.get("obj_storage", "visible"), 1)
        g.open_inventory("equipment")
        g.click_slot("spr_newspaperhat")  # a right click stores it
        g.key(ESCAPE)  # closing the storage saves
        g.answer_prompt(yes=True)
        g.until(lambda: "spr_newspaperhat" in self.held("storage"), 300)
        self.assertEqual(self.held("equipment").count("spr_newspaperhat"), hats - 1)
        self.assertNotIn("spr_storagekey_1", self.held())  # used up

    def test_6_an_ability_learned_from_an_item_is_used_from_the_hotbar_on_a_monster(self):
        g = self.game
        self.parcel("spr_ability_str_1")
        g.open_inventory("consumables")
        g.click_slot("spr_ability_str_1", "consumables")
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["abilities"][5]), "1")
        g.click(317, 60)  # the inventory window closes

        # A monster comes out of the ground beside the player, as a spawn
        # token would call one.
        def spawn_beside(s):
            p = s.player(NAME)
            ground = min(s.world.ground_near(p.x - 10, p.x + 10, 60), key=lambda b: abs(b[2] - p.y))
            return s.monsters.spawn("spr_blig", ground, p.x + 60, announce=True).mid

        target = self.world.query(spawn_beside)
        monster = lambda: self.world.query(
            lambda s: (s.monsters.by_id[target].x, s.monsters.by_id[target].hp, s.monsters.by_id[target].hpmax)
            if target in s.monsters.by_id
            else None
        )
        g.step(10)
        self.assertLess(abs(monster()[0] - g.get("obj_player", "x")), 160)
        g.key(ord("1"))
        g.until(lambda: g.get("obj_player", "ability_str_cd") > 0, 60)
        struck = monster()
        self.assertTrue(struck is None or struck[1] < struck[2], "the monster was not struck")
        self.assertIn("You used str (level 1).", g.chat_lines())
        # The pose plays out, and the server ends the ability in its time.
        g.until(lambda: g.get("obj_player", "ability_start") == 0, 300)
        g.until(lambda: g.get("obj_player", "ability") == 0, 600)

    def test_6b_a_hybrid_learned_from_an_item_is_boosted_in_the_hybrid_window(self):
        g = self.game
        hybrid = lambda: self.world.query(lambda s: s.store.character(NAME)["abilities"][6])  # AGI+ASPD
        self.parcel("spr_ability_agiaspd_1", "spr_booshy_1")
        g.open_inventory("consumables")
        g.click_slot("spr_ability_agiaspd_1", "consumables")
        g.until(lambda: hybrid() == "50:50", 120)
        g.click(*INVENTORY_BUTTON)  # the inventory window closes
        # The world has no dojo: the chat command opens the window.
        g.say("/hybrid__")
        g.until(lambda: g.get("obj_hybrid", "visible") == 1, 30)
        x, y = g.get("obj_hybrid", "x"), g.get("obj_hybrid", "y")
        g.click(x + 4 + 27, y + 69 + 9)  # the first button, AGI+ASPD
        self.assertEqual(g.get("obj_hybrid", "_selected"), "agiaspd")
        self.assertEqual((g.get("obj_hybrid", "_left_value"), g.get("obj_hybrid", "_right_value")), (50, 50))
        g.shot("hybrid")
        g.click(x + 118, y + 304)  # the AGI side's boost
        g.until(lambda: hybrid() == "55:50", 120)
        g.until(lambda: g.get("obj_hybrid", "_left_value") == 55, 60)
        self.assertNotIn("spr_booshy_1", self.held())
        g.say("/hybrid__")
        g.until(lambda: g.get("obj_hybrid", "visible") == 0, 30)

    def test_7_a_refusal_a_sale_and_a_purchase_at_the_shop_right_after_the_login(self):
        """The server names the room at the start of play, so the shop
        answers Control with no room change before it."""
        self.shop_and_sell_the_fused_hat()

    def shop_and_sell_the_fused_hat(self):
        g = self.game
        g.walk_to(self.world.query(lambda s: s.world.shops[SHOP][0]), near=20, limit=3000)
        g.key(CONTROL)
        g.until(lambda: g.get("obj_store", "visible") == 1, 30)
        gold = self.world.query(lambda s: s.store.character(NAME)["gold"])
        # The gold the monsters gave does not pay for a Newspaper: the store
        # says so and asks the server for nothing.
        self.assertLess(gold, 500)
        x, y = g.get("obj_store", "x"), g.get("obj_store", "y")
        said = len(g.chat_lines())
        g.press_at(x + 60, y + 100, button=2)  # the first row: a Newspaper for 500
        g.step(10)
        self.assertEqual(g.chat_lines()[said:], ["Cannot purchase item. Not enough gold or credits."])
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["gold"]), gold)
        self.assertNotIn("PURCHASE_ITEM", self.world.query(lambda s: set(s.requests_seen)))
        g.open_inventory("equipment")
        g.shot("shop")  # the inventory over the store
        # The inventory window goes down to the left, off the store's rows.
        x, y = g.get("obj_inventory", "x"), g.get("obj_inventory", "y")
        g.drag((x + 100, y + 8), (170, 400))
        g.with_key(SHIFT, lambda: g.click_slot("spr_fused_vh_bow"))
        g.until(lambda: "spr_fused_vh_bow" not in self.held(), 60)
        sold = self.world.query(lambda s: s.store.character(NAME)["gold"])
        self.assertEqual(sold, gold + 4000)
        self.assertEqual(g.get("obj_player", "gold"), sold)  # as the client shows it
        newspapers = self.held("equipment").count("spr_newspaper")
        shown = lambda: [g.get(slot, "sprite") for slot in g.get("obj_inventory", "iarray")[1:]].count("spr_newspaper")
        in_the_inventory, lying = shown(), g.count("instances:obj_item")
        x, y = g.get("obj_store", "x"), g.get("obj_store", "y")
        g.press_at(x + 60, y + 100, button=2)  # the first row: a Newspaper for 500
        # It goes straight into the inventory, the player standing where it
        # was: the client reports taking it in, and nothing lies in the world.
        g.until(lambda: self.held("equipment").count("spr_newspaper") == newspapers + 1, ANSWER_WAIT)
        self.assertEqual(shown(), in_the_inventory + 1)
        self.assertEqual(g.count("instances:obj_item"), lying)
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["gold"]), sold - 500)
        self.assertEqual(g.get("obj_player", "gold"), sold - 500)

    def test_7b_a_stack_is_sold_whole_through_the_quantity_question(self):
        g = self.game
        key, units = STACK
        self.assertIn(STACK, self.world.held(NAME, ("equipment",)))
        if not g.get("obj_store", "visible"):
            g.walk_to(self.world.query(lambda s: s.world.shops[SHOP][0]), near=20, limit=3000)
            g.key(CONTROL)
            g.until(lambda: g.get("obj_store", "visible") == 1, 30)
        g.open_inventory("equipment")
        self.assertEqual(g.get(g.slot_holding(key), "count"), units)
        gold = self.world.query(lambda s: s.store.character(NAME)["gold"])
        price = self.world.query(lambda s: int(s.items.number(key, "sells")))
        # The question "How many are you selling?" is answered with the
        # whole stack.
        g.answer_dialog(str(units))
        g.with_key(SHIFT, lambda: g.click_slot(key))
        g.until(lambda: key not in self.held(), 120)
        self.assertEqual(self.world.query(lambda s: s.store.character(NAME)["gold"]), gold + units * price)
        g.until(lambda: g.get("obj_player", "gold") == gold + units * price, 60)
        self.assertIsNone(g.slot_holding(key))

    def test_8_the_spawn_flag_beside_the_shop_saves_the_spawn(self):
        g = self.game
        g.walk_to(self.world.query(lambda s: s.world.flags[2][0]), near=20, limit=3000)
        g.key(CONTROL)
        g.until(lambda: "Spawn saved." in g.chat_lines(), 60)

    def test_9_every_request_the_client_sent_fitted_the_servers_table(self):
        self.assertEqual(self.world.query(lambda s: list(s.dropped)), [])
        seen = self.world.query(lambda s: set(s.requests_seen))
        for name in (
            "SAVE_SPAWN",
            "CLAIM_ITEM",
            "CLAIM_ITEMS_ACK",
            "OPEN_LOOTBOX",
            "PLAYER_EQUIP",
            "FUSE_HATS",
            "SAVE_STATE",
            "SAVE_STATE_SECOND",
            "ABILITY_UPGRADE",
            "ABILITY_ACTIVATE",
            "SOLD_ITEM",
            "PURCHASE_ITEM",
            "PICKUP_TO_SERVER",
        ):
            self.assertIn(name, seen)


class AbilityAcrossRooms(unittest.TestCase):
    def test_a_room_change_during_the_ability_pose_leaves_the_player_free_to_walk(self):
        """The square room's entry puts the player in the air, whose sprite
        takes the pose's place before its blast frame."""
        with LocalGame(new_character__spawn=[5900, 9400], new_character__spawn_flag=2, **STILL_MONSTERS) as world:
            g = world.client()
            g.register("Poser", PASSWORD)
            g.log_in("Poser", PASSWORD, typed_name=False)
            g.claim_first()  # the welcome parcel
            staff_parcel(world, g, "Poser", "spr_ability_str_1")
            g.open_inventory("consumables")
            g.click_slot("spr_ability_str_1", "consumables")
            g.click(317, 60)  # the inventory window closes
            g.step(10)
            g.key(ord("1"))
            g.until(lambda: g.get("obj_player", "ability_start") == 1, 60)
            g.say("/enter2_to_squared")
            g.until(lambda: g.room() == "rm_squared_1", 300)
            g.until(lambda: g.get("obj_player", "ability_start") == 0, 60)
            start = g.get("obj_player", "x")
            g.hold(RIGHT)
            g.step(30)
            g.release(RIGHT)
            self.assertGreater(g.get("obj_player", "x"), start + 100)


if __name__ == "__main__":
    unittest.main()
