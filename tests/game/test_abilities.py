"""The player's abilities, hotbar, combo bar, emotes, cosmetics and
collection book in the whole client. One client logs in to a local session
whose login texts hold a hotbar, an abilities text, a combo bar and the
emotes; the server's end of the login data (221) builds them. Keys and the
pointer go through the window in window pixels; sent bytes are decoded with
Python's struct."""
import math
import struct
import unittest

from net.peer.local_server import character_record
from fixtures import GameCase, World, bytes_of, item_table, player_spawn, sent_by, text_of, what_the_world_sets
from fixtures.messages import ROW

PLAYER, CLIENT = "obj_player", "obj_client"
SESSION_DATA_DONE = 221
EMOTES_DATA = 147
HAT_STATE = 56
EMOTE = 153
HOTBAR_DATA = 63
ABILITY_ACTIVATE, ABILITY_UPGRADE, SEND_COMBO_EQUIP, LEARN_EMOTE, DO_EMOTE = 35, 61, 120, 152, 153
BOOST_HYBRID, ADD_STAT = 167, 201
SHIFT = 16
GP_SHOULDERL = 32773

# fmt: off
NAMES = ["agi", "aspd", "cd", "def", "jump", "str", "agiaspd", "agicd", "agidef", "agijump", "agistr", "aspdcd",
         "aspddef", "aspdjump", "aspdstr", "cddef", "cdjump", "cdstr", "defjump", "defstr", "jumpstr", "bigh"]
# fmt: on
# agi 1, def 1, jump 2, str 1; the hybrids unlearned.
LOGIN_ABILITIES = "1;0;0;1;2;1;" + "0:0;" * 15 + "0;"
LOGIN_HOTBAR = "spr_ability_str_1:1:1;spr_ability_jump_2:1:2;spr_ability_agi_1:1:5;spr_ability_def_1:1:10;"
LOGIN_BAR = "spr_punch:spr_rapier:spr_punch:spr_punch:spr_kick"
LOGIN_BAR_SETTINGS = "S:D:Q:W:E:400:600:1"
EMOTE_TABLE = "1:spr_emote_wave1:Wave::0:1:0.25;2:spr_emote_dance1:Dance::1:2:0.5;"

AT_LOGIN = {}  # what the end of the login data built, as it stood then


def headphones_on():
    """The test character, wearing the headphones."""
    record = character_record().split(">")
    record[5] = "spr_headphones"
    return ">".join(record)


def end_of_login_data(game):
    """The end of the login data, which builds the hotbar, abilities and
    combo bar: what it built, kept in AT_LOGIN; then the player lands."""
    game.inject(bytes([SESSION_DATA_DONE]))
    slots = [str(s) for s in game.get("obj_hotbar", "iarray")[1:]]
    bar = [str(s) for s in game.get("obj_combo", "carray")[1:]]
    AT_LOGIN.update(
        hotbar=[[game.get(s, v) for v in ("slot", "name", "sprite", "x", "y")] for s in slots],
        levels={n: game.call(CLIENT, "ability_level", n) for n in NAMES},
        names=game.get(CLIENT, "abilities_list"),
        bar=[[game.get(s, v) for v in ("name", "sprite", "cooldown")] for s in bar],
        place=[game.get("obj_combo", v) for v in ("x", "y")],
        keys=[game.get(CLIENT, "combo_key%d" % n) for n in range(1, 6)],
        notes=[
            game.get(PLAYER, "equipped_hat"),
            game.get(PLAYER, "headphones_on"),
            game.call("none", "part_system_exists", game.get(PLAYER, "headphones")),
        ],
    )
    game.step_until(lambda: game.get(PLAYER, "inair") == 0, limit=600)


# fmt: off
WORLD = World({"texts": {"data_one": headphones_on(), "data_three": LOGIN_HOTBAR, "data_four": LOGIN_ABILITIES,
                         "data_cbar": LOGIN_BAR, "cbar_more": LOGIN_BAR_SETTINGS, "emote_info": EMOTE_TABLE}},
              frames=0, then=(what_the_world_sets, item_table, end_of_login_data), scope="module")
# fmt: on


class Case(GameCase):
    world = WORLD

    # --- helpers ----------------------------------------------------------
    def call(self, name, *args):
        return self.game.call(CLIENT, name, *args)

    def sent_by(self, action):
        """What the client sent while `action` ran, without its periodic
        reports and key reports."""
        return [m for m in sent_by(self.game, self.server, action) if m[0] not in (222, 92, 55, 6)]

    def record(self, entries):
        self.call("save_abilities", "".join("%s;" % e for e in entries))

    def hotbar(self):
        return [str(s) for s in self.game.get("obj_hotbar", "iarray")[1:]]

    def bar(self):
        return [str(s) for s in self.game.get("obj_combo", "carray")[1:]]

    def entry(self, slot):
        return [self.game.get(slot, v) for v in ("name", "sprite", "count", "level", "type")]

    def set_entry(self, slot, sprite=None, level=0, kind=""):
        name = self.call("get_item_info", sprite, "name") if sprite else "open"
        for var, value in (("name", name), ("sprite", sprite or ""), ("count", 0), ("level", level), ("type", kind)):
            self.game.set(slot, var, value)

    def press_keys(self, *keys):
        for key in keys:
            self.game.command("keydown %d" % key)
        self.game.step()
        for key in keys:
            self.game.command("keyup %d" % key)

    def point(self, x, y):
        self.game.command("mouse %d %d" % (x, y))
        self.game.step()

    def click(self, x, y, button=1, held=()):
        for key in held:
            self.game.command("keydown %d" % key)
        self.point(x, y)
        self.game.command("press %d" % button)
        self.game.step()
        self.game.command("release %d" % button)
        self.game.step()
        for key in held:
            self.game.command("keyup %d" % key)


def activate(name):
    return struct.pack("<B", ABILITY_ACTIVATE) + name.encode() + b"\0"


class LoginData(Case):
    def test_the_end_of_the_login_data_fills_the_hotbar_abilities_and_combo_bar(self):
        self.assertEqual(self.game.get("obj_hotbar", "iarray")[0], "")
        filled = {1: "spr_ability_str_1", 2: "spr_ability_jump_2", 5: "spr_ability_agi_1", 10: "spr_ability_def_1"}
        expected = []
        for n in range(1, 11):
            key = filled.get(n)
            expected.append(
                [n, self.call("get_item_info", key, "name") if key else "open", key or "", 258 + 40 * (n - 1), 6]
            )
        self.assertEqual(AT_LOGIN["hotbar"], expected)
        self.assertEqual(AT_LOGIN["names"], NAMES)
        self.assertEqual([AT_LOGIN["levels"][n] for n in NAMES[:7]], [1, 0, 0, 1, 2, 1, 0])
        # fmt: off
        self.assertEqual(AT_LOGIN["bar"], [["Punch", "spr_punch", 60], ["Rapier", "spr_rapier", 60],
                                           ["Punch", "spr_punch", 60], ["Punch", "spr_punch", 60],
                                           ["Kick", "spr_kick", 60]])
        # fmt: on
        self.assertEqual(AT_LOGIN["place"], [400, 600])
        self.assertEqual(AT_LOGIN["keys"], list("SDQWE"))
        # The headphones worn at login play their notes.
        self.assertEqual(AT_LOGIN["notes"], ["spr_headphones", 1, 1])

    def test_the_server_replaces_the_abilities_and_a_hotbar_slot(self):
        game = self.game
        slot3 = self.hotbar()[2]
        before = self.entry(self.hotbar()[0])
        game.inject(bytes([38]) + b"3;" + b"\0")
        self.assertEqual(self.call("ability_level", "agi"), 3)
        game.inject(bytes([63]) + b"spr_ability_cd_1:1:3;spr_ability_x:1:0;spr_ability_y:1:11;" + b"\0")
        self.assertEqual(game.get(slot3, "sprite"), "spr_ability_cd_1")
        self.assertEqual(self.entry(self.hotbar()[0]), before)
        self.assertIn("names no slot from 1 to 10", game.log())
        self.set_entry(slot3)
        self.record(LOGIN_ABILITIES.split(";")[:-1])


class AbilityLevels(Case):
    def tearDown(self):
        self.record(LOGIN_ABILITIES.split(";")[:-1])

    def test_levels_of_single_and_hybrid_entries(self):
        entries = ["2", "3abc", "x", "0", "", "1"] + ["0:0"] * 15 + ["1"]
        entries[6] = "50:50"  # agiaspd
        entries[7] = "0"  # agicd: no ":", twice its number
        entries[8] = "7"  # agidef
        entries[9] = "30:"  # agijump: no right side
        entries[10] = "1:2:9"  # agistr: a third field is no side
        self.record(entries)
        # fmt: off
        cases = [("agi", 2), ("aspd", 3), ("cd", 0), ("jump", 0), ("agiaspd", 100), ("agicd", 0), ("agidef", 14),
                 ("agijump", 30), ("agistr", 3), ("bigh", 1), ("AGI", 0), ("agi ", 0), (5, 0), ("", 0)]
        # fmt: on
        for name, level in cases:
            with self.subTest(name=name):
                self.assertEqual(self.call("ability_level", name), level)
        self.assertEqual([self.call("hybrid_level", "agijump", side) for side in (1, 2, 3)], [30, 0, 0])
        self.assertEqual([self.call("hybrid_level", n, 1) for n in ("agi", "bigh", "AGIASPD")], [0, 0, 0])
        # Ten entries after 22 replace 0 to 9; 10 to 21 keep theirs.
        self.record(["1"] * 10)
        self.assertEqual(self.game.get(CLIENT, "player_abilities")[8:12], ["1", "1", "1:2:9", "0:0"])
        # A hybrid takes any entry from the server; a single ability none.
        self.call("update_ability", "agidef", "70:30")
        self.call("update_ability", "agi", "9")
        self.call("update_ability", "bigh", "9")
        self.assertEqual([self.call("hybrid_level", "agidef", s) for s in (1, 2)], [70, 30])
        self.assertEqual([self.call("ability_level", n) for n in ("agidef", "agi", "bigh")], [100, 1, 1])


# (entries set first, item, may it be used)
# fmt: off
UPGRADE_CASES = [
    ({0: 0}, "spr_ability_agi_2", 1), ({0: 1}, "spr_ability_agi_2", 1), ({0: 2}, "spr_ability_agi_2", 0),
    ({0: 2}, "spr_ability_agi_3", 1), ({0: 1}, "spr_ability_agi_3", 0), ({0: 3}, "spr_ability_agi_3", 0),
    ({0: 0}, "spr_ability_agi_1", 1), ({0: 1}, "spr_ability_agi_1", 0),
    ({21: 0}, "spr_ability_bigh_1", 1), ({21: 1}, "spr_ability_bigh_1", 0),
    ({0: 3, 1: 3, 6: "0"}, "spr_ability_agiaspd_1", 1), ({0: 3, 1: 2, 6: "0"}, "spr_ability_agiaspd_1", 0),
    ({0: 3, 1: 3, 6: "50:50"}, "spr_ability_agiaspd_1", 0),
    ({0: 1}, "spr_ability_agi_2_icon", 1), ({0: 2}, "spr_ability_agi_2_icon", 0),
    ({}, "spr_ability_gilded", 0), ({}, "spr_ability_nosuch_1", 0),
]
# fmt: on


class Upgrades(Case):
    def tearDown(self):
        self.record(LOGIN_ABILITIES.split(";")[:-1])
        for n, key in ((3, None), (4, None), (5, "spr_ability_agi_1")):
            self.set_entry(self.hotbar()[n - 1], key, 1 if key else 0, "agi" if key else "")

    def test_which_items_may_be_used(self):
        for entries, key, allowed in UPGRADE_CASES:
            with self.subTest(entries=entries, key=key):
                self.record(LOGIN_ABILITIES.split(";")[:-1])
                for index, value in entries.items():
                    self.game.set(CLIENT, "player_abilities", value, index)
                self.assertEqual(self.call("ability_can_upgrade", key), allowed)

    def test_an_upgrade_records_the_level_shows_it_and_tells_the_server(self):
        game = self.game
        slot5 = self.hotbar()[4]  # shows spr_ability_agi_1
        for key in ("spr_ability_agi_2", "spr_ability_agi_2_icon"):
            with self.subTest(key=key):
                sent = self.sent_by(lambda: self.call("ability_upgrade", key))
                self.assertEqual(sent, [struct.pack("<B", ABILITY_UPGRADE) + b"agi\0" + struct.pack("<B", 2)])
                self.assertEqual(self.call("ability_level", "agi"), 2)
                # Rewritten in place; no open slot is taken.
                self.assertEqual(
                    self.entry(slot5)[1:], [game.call(CLIENT, "get_item_info", key, "sprite"), 0, 2, "agi"]
                )
                self.assertEqual(game.get(self.hotbar()[2], "name"), "open")
        # A new hybrid: "50:50", on the first open slot (3).
        sent = self.sent_by(lambda: self.call("ability_upgrade", "spr_ability_agiaspd_1"))
        self.assertEqual(sent, [struct.pack("<B", ABILITY_UPGRADE) + b"agiaspd\0" + struct.pack("<B", 1)])
        self.assertEqual(game.get(CLIENT, "player_abilities")[6], "50:50")
        self.assertEqual(self.entry(self.hotbar()[2])[1:], ["spr_ability_agiaspd_1", 0, 1, "agiaspd"])

    def test_ability_items_are_used_from_both_slot_kinds(self):
        game = self.game
        game.set("obj_inventory", "x", 600)
        game.set("obj_inventory", "y", 100)
        game.set("obj_inventory", "visible", 1)
        for array, tab, key, level, sent_level in (
            ("iarray2", 2, "spr_ability_agi_2", 0, 2),
            ("iarray", 1, "spr_ability_bigh_1", 21, 1),
        ):
            with self.subTest(key=key):
                game.set("obj_inventory", "tab", tab)
                s = str(game.get("obj_inventory", array)[1])
                for var, value in (
                    ("name", "x"),
                    ("sprite", key),
                    ("count", 1),
                    ("unique", ""),
                    ("delay", 0),
                    ("locked", 0),
                ):
                    game.set(s, var, value)
                word = key.split("_")[2]
                sent = self.sent_by(lambda: self.click(613, 152, button=2))
                expected = bytes([ABILITY_UPGRADE]) + word.encode() + b"\0" + bytes([sent_level])
                self.assertEqual([m for m in sent if m[0] == ABILITY_UPGRADE], [expected])
                self.assertEqual(game.get(s, "name"), "open")
                # Once learned, the same item stays, and is drawn faded.
                for var, value in (("name", "x"), ("sprite", key), ("count", 1), ("delay", 0)):
                    game.set(s, var, value)
                game.trace("draw_sprite_ext")
                game.traced()
                sent = self.sent_by(lambda: self.click(613, 152, button=2))
                self.assertEqual([m for m in sent if m[0] == ABILITY_UPGRADE], [])
                self.assertEqual(game.get(s, "sprite"), key)
                if array == "iarray2":
                    icon = game.call("none", "asset_get_index", key)
                    faded = [c for c in game.traced() if c[0] == "draw_sprite_ext" and c[1] == icon]
                    self.assertTrue(faded and faded[-1][-1] == 0.5)
                game.set(s, "name", "open")
                game.set(s, "sprite", "")
        game.set("obj_inventory", "visible", 0)
        game.command("mouse 5 5")
        game.step()

    def test_stat_points_and_hybrid_boosts_are_asked_for(self):
        # fmt: off
        sent = self.sent_by(lambda: (self.call("add_stat", "drt"), self.call("boost_hybrid", "cdstr", 1),
                                     self.call("boost_hybrid", "agiaspd", 0)))
        self.assertEqual(sent, [bytes([ADD_STAT]) + b"drt\0", bytes([BOOST_HYBRID]) + b"cdstr\0\x01",
                                bytes([BOOST_HYBRID]) + b"agiaspd\0\x00"])
        # fmt: on
        self.record(["3", "3", "2"])
        self.assertEqual(
            [self.call("can_learn_hybrid", n) for n in ("agiaspd", "agicd", "agi", "AGIASPD")], [1, 0, 0, 0]
        )


class Activation(Case):
    def setUp(self):
        for var, value in (
            ("abilitytimer", 0),
            ("mounted", 0),
            ("attacking", 0),
            ("ability_nojump", 0),
            ("ability_nojump_wait", 0),
            ("hspd", 0),
            ("inair", 0),
            ("possessed", 0),
        ):
            self.game.set(PLAYER, var, value)
        self.game.step()

    def tearDown(self):
        self.game.unstub("gamepad_button_check_pressed")
        self.game.set(PLAYER, "mounted", 0)
        self.game.set(PLAYER, "abilitytimer", 0)

    def test_a_digit_fires_its_slot_once_in_two_seconds(self):
        game = self.game
        since = len(game.chat())
        self.assertEqual(self.sent_by(lambda: self.press_keys(ord("1"))), [activate("str")])
        self.assertEqual([game.get(PLAYER, v) for v in ("abilitytimer", "ability_nojump")], [60, 1])
        game.step(29)
        self.assertEqual(self.sent_by(lambda: self.press_keys(ord("1"))), [])
        self.assertEqual(
            "".join(self.game.chat_texts(since)), "You need to wait 2 seconds in between activating abilities."
        )
        game.step(29)
        self.assertEqual(self.sent_by(lambda: self.press_keys(ord("1"))), [activate("str")])

    def test_the_first_key_of_a_step_wins(self):
        for keys, name in (((ord("1"), ord("2")), "str"), ((ord("0"), ord("1")), "def")):
            with self.subTest(keys=keys):
                self.game.set(PLAYER, "abilitytimer", 0)
                self.assertEqual(self.sent_by(lambda: self.press_keys(*keys)), [activate(name)])

    def test_the_left_shoulder_fires_slot_5(self):
        self.game.stub_by_second_argument("gamepad_button_check_pressed", {GP_SHOULDERL: 1}, 0)
        sent = self.sent_by(lambda: self.game.step())
        self.game.unstub("gamepad_button_check_pressed")
        self.assertEqual(sent, [activate("agi")])

    def test_refusals_name_the_first_reason(self):
        game = self.game
        # (abilitytimer, mounted, attacking, gg_stage, the line)
        wait = "You need to wait 2 seconds in between activating abilities."
        # fmt: off
        cases = [(0, 1, 0, 0, "You cannot be mounted and activate an ability."), (30, 1, 0, 0, wait),
                 (30, 1, 1, 0, "You cannot be attacking and activate an ability."), (0, 0.7, 0, 0, wait),
                 (0, 0, 0, 2, wait), (0, 0, 0, "x", wait), (1, 0, 0, 0, wait)]
        # fmt: on
        for timer, mounted, attacking, stage, line in cases:
            with self.subTest(timer=timer, mounted=mounted, attacking=attacking, stage=stage):
                for var, value in (
                    ("abilitytimer", timer),
                    ("mounted", mounted),
                    ("attacking", attacking),
                    ("gg_stage", stage),
                ):
                    game.set(PLAYER, var, value)
                since = len(game.chat())
                self.assertEqual(self.sent_by(lambda: game.call(PLAYER, "ability_activate", "str")), [])
                self.assertEqual("".join(self.game.chat_texts(since)), line)
        for var, value in (("abilitytimer", 0), ("mounted", 0), ("attacking", 0), ("gg_stage", 0)):
            game.set(PLAYER, var, value)
        # The mounted player's key reaches the refusal too.
        game.set(PLAYER, "mounted", 1)
        since = len(game.chat())
        self.assertEqual(self.sent_by(lambda: self.press_keys(ord("1"))), [])
        self.assertEqual("".join(self.game.chat_texts(since)), "You cannot be mounted and activate an ability.")

    def test_a_slot_fires_only_a_ready_learned_ability_of_a_still_player(self):
        game = self.game
        slot2 = self.hotbar()[1]
        cases = [("ability_jump_cd", 5), ("hspd", 2), ("inair", 1), ("possessed", 1)]
        for var, value in cases:
            with self.subTest(var=var):
                game.set(PLAYER, var, value)
                self.assertEqual(self.sent_by(lambda: game.call(PLAYER, "hotbar_activate", 2)), [])
                game.set(PLAYER, var, 0)
        self.set_entry(slot2, "spr_ability_cd_1", 1, "cd")  # cd is not learned
        self.assertEqual(self.sent_by(lambda: game.call(PLAYER, "hotbar_activate", 2)), [])
        self.set_entry(slot2, "spr_rapier")
        self.assertEqual(self.sent_by(lambda: game.call(PLAYER, "hotbar_activate", 2)), [])
        self.set_entry(slot2, "spr_ability_jump_2", 2, "jump")
        self.assertEqual(self.sent_by(lambda: game.call(PLAYER, "hotbar_activate", 2)), [activate("jump")])

    def test_without_an_answer_the_jump_hold_ends_after_300_steps(self):
        game = self.game
        self.assertEqual(self.sent_by(lambda: self.press_keys(ord("1"))), [activate("str")])
        game.step(299)
        self.assertEqual(game.get(PLAYER, "ability_nojump"), 1)
        game.step()
        self.assertEqual(game.get(PLAYER, "ability_nojump"), 0)
        self.assertIn("No answer to the ability's activation", game.log())


class Hotbar(Case):
    def tearDown(self):
        for n, key, level, kind in (
            (1, "spr_ability_str_1", 1, "str"),
            (2, "spr_ability_jump_2", 2, "jump"),
            (3, None, 0, ""),
            (4, None, 0, ""),
            (5, "spr_ability_agi_1", 1, "agi"),
        ):
            self.set_entry(self.hotbar()[n - 1], key, level, kind)
        self.game.set("obj_abilitymenu", "visible", 0)
        self.game.command("mouse 5 5")
        self.game.step()

    def test_dragging_moves_into_an_open_slot_and_swaps_with_a_full_one(self):
        game = self.game
        slots = self.hotbar()
        str_entry = self.entry(slots[0])
        jump_entry = self.entry(slots[1])
        self.point(268, 16)  # slot 1
        game.command("press 1")
        game.step()
        self.point(348, 16)  # slot 3, open
        game.command("release 1")
        game.step()
        self.assertEqual(self.entry(slots[2]), str_entry)
        self.assertEqual(game.get(slots[0], "name"), "open")
        self.point(308, 16)  # slot 2 onto slot 3
        game.command("press 1")
        game.step()
        self.point(348, 16)
        game.command("release 1")
        game.step()
        self.assertEqual((self.entry(slots[1]), self.entry(slots[2])), (str_entry, jump_entry))
        self.assertEqual(game.get("global", "hb_moving"), 0)
        # Shift and a right click empty a slot.
        self.click(348, 16, button=2, held=(SHIFT,))
        self.assertEqual(game.get(slots[2], "name"), "open")

    def test_a_cooling_ability_is_greyed_and_the_active_one_pulses(self):
        game = self.game
        slot1 = self.hotbar()[0]
        game.set("global", "connected", 1)

        def drawn():
            game.trace("draw_sprite", "draw_sprite_ext")
            game.traced()
            game.step()
            return [c for c in game.traced() if c[3:5] == [278, 26]]

        icon = {n: game.call("none", "asset_get_index", n) for n in ("spr_ability_str_0", "spr_ability_str_1")}
        self.assertEqual(drawn(), [["draw_sprite", icon["spr_ability_str_1"], 0, 278, 26]])
        game.set(PLAYER, "ability_str_cd", 50)
        self.assertEqual(drawn(), [["draw_sprite", icon["spr_ability_str_0"], 0, 278, 26]])
        # Active: the coloured icon, fading for 11 steps and rising in 5.
        game.set(PLAYER, "abilitytype", "str")
        game.set(PLAYER, "abilitylevel", 1)  # as the ability's activation sets it, for the player's label
        game.set(PLAYER, "ability", 1)
        calls = drawn()
        self.assertEqual(calls[0][:5], ["draw_sprite_ext", icon["spr_ability_str_1"], -1, 278, 26])
        self.assertAlmostEqual(calls[0][-1], 0.91)
        game.step(10)
        self.assertAlmostEqual(game.get(slot1, "abalpha"), 0.01)
        game.step(5)
        self.assertAlmostEqual(game.get(slot1, "abalpha"), 1.21)
        for var, value in (("ability", 0), ("abilitytype", ""), ("ability_str_cd", 0)):
            game.set(PLAYER, var, value)
        game.set(slot1, "abalpha", 1)
        game.set(slot1, "pdir", 0)

    def test_the_ability_menu_scrolls_over_the_learned_abilities(self):
        game = self.game
        game.set("obj_abilitymenu", "x", 600)
        game.set("obj_abilitymenu", "y", 200)
        game.set("obj_abilitymenu", "ab_start", 0)
        game.set("obj_abilitymenu", "visible", 1)
        # Listed: a level above 0, or an entry with ":" (def's "0:0", unlearned).
        self.record(["1", "0", "2", "0:0", "", "1"])

        def rows():
            game.trace("draw_text")
            game.traced()
            game.step()
            return [c[3] for c in game.traced() if c[1] == 600 + 53]

        # agi, aspd and cd are examined; aspd is not listed.
        self.assertEqual(rows(), ["AGI", "Level :1", "CD", "Level :2"])
        self.point(650, 300)
        game.command("wheel -1")
        game.step()
        self.assertEqual(game.get("obj_abilitymenu", "ab_start"), 1)
        game.command("keydown 33")  # Page Up
        game.step()
        game.command("keyup 33")
        self.assertEqual(game.get("obj_abilitymenu", "ab_start"), 0)
        game.set("obj_abilitymenu", "ab_start", 3)
        self.assertEqual(rows(), ["DEF", "Unlearned", "STR", "Level :1"])
        self.record(LOGIN_ABILITIES.split(";")[:-1])

    def test_a_hotbar_of_damaged_utf8_from_the_server_is_split_as_get_word_splits_it(self):
        # Per hotbar text, the slots it fills (sprite as bytes, count); the
        # rest stay open. An entry's fields are the characters the string
        # builtins read (test_kit's damaged texts).
        cases = [
            (b"k\xc3:1:2;", {}),  # "k\xc3\xba1" and "2": no slot field
            (b"k:\x801:4;", {4: (b"k", 1)}),  # 80 31 reads as "1"
            (b"k\xc0\xba1:5;", {5: (b"k", 1)}),  # C0 BA reads as ":"
            (b"\xe2:a:1:6;", {6: (b"\xe2\xba\xa1", 1)}),  # E2 takes ":a"
            (b"\xc3\xa9:2:7;", {7: (b"\xc3\xa9", 2)}),  # whole UTF-8 as it is
            (b"\xc3\xa9\xe0\x80\xba3:8;", {8: (b"\xc3\xa9", 3)}),  # E0 80 BA reads as ":"
            (b"spr_abcd\xe0\x80\xba5:9;", {9: (b"spr_abcd", 5)}),  # the same after eight bytes
        ]
        game = self.game
        slots = self.hotbar()
        kept = [self.entry(slot) for slot in slots]
        self.addCleanup(self.put_entries, slots, kept)
        for text, filled in cases:
            with self.subTest(text=text):
                for slot in slots:
                    self.set_entry(slot)
                game.set(CLIENT, "hbar", "")
                self.server.send(bytes([HOTBAR_DATA]) + text + b"\0")
                game.step_until(lambda: bytes_of(game.get(CLIENT, "hbar")) == text)
                shown = [
                    "open"
                    if game.get(slot, "name") == "open"
                    else (bytes_of(game.get(slot, "sprite")), game.get(slot, "count"))
                    for slot in slots
                ]
                self.assertEqual(shown, [filled.get(n, "open") for n in range(1, 11)])
                # Each field counts its characters as the builtins read them
                # (one taken for one-byte characters alone answers by bytes).
                for n, (sprite, _) in filled.items():
                    length = game.get(slots[n - 1], "string_length|sprite")
                    self.assertEqual(length, len(sprite.decode("utf-8")))

    def test_a_hotbar_entrys_numbers_are_read_as_real_reads_their_texts(self):
        # The slot and count fields in every form a text of a number takes,
        # a field too long for the usual number among them.
        forms = ["3", " 4", "5abc", "+6", "7.0", "8e0", "0x9", "0" * 70 + "2", "2" + "0" * 70, "", "x1"]
        game = self.game
        slots = self.hotbar()
        kept = [self.entry(slot) for slot in slots]
        self.addCleanup(self.put_entries, slots, kept)
        for form in forms:
            with self.subTest(form=form):
                for slot in slots:
                    self.set_entry(slot)
                game.inject(bytes([HOTBAR_DATA]) + ("spr_ability_agi_1:%s:%s;" % (form, form)).encode() + b"\0")
                number = game.call("none", "real", form)
                shown = [(game.get(slot, "sprite"), game.get(slot, "count")) for slot in slots]
                expected = [("", 0)] * 10
                if 1 <= number < 11:
                    expected[int(number) - 1] = ("spr_ability_agi_1", number)
                self.assertEqual(shown, expected)

    def put_entries(self, slots, entries):
        for slot, entry in zip(slots, entries):
            for var, value in zip(("name", "sprite", "count", "level", "type"), entry):
                self.game.set(slot, var, value)

    def test_the_ability_menu_puts_a_learned_ability_on_the_first_open_slot(self):
        game = self.game
        game.set("obj_abilitymenu", "x", 600)
        game.set("obj_abilitymenu", "y", 200)
        game.set("obj_abilitymenu", "ab_start", 0)
        game.set("obj_abilitymenu", "visible", 1)
        # Row 1 lists "agi" (level 1); "aspd" and "cd" are not learned.
        self.click(600 + 40, 200 + 45, button=2)
        self.assertEqual(self.entry(self.hotbar()[2])[1:], ["spr_ability_agi_1", 0, 1, "agi"])
        self.assertEqual(self.call("get_next_open_hotbar_slot", "i"), 4)
        self.assertEqual(self.call("get_next_open_hotbar_slot", "ability"), 0)


class ComboBar(Case):
    def setUp(self):
        self.game.set(PLAYER, "weapon_equip_timer", 0)
        self.game.set(PLAYER, "pot_cd", 100)
        for var in ("storage", "weaponfusing"):
            self.game.set(CLIENT, var, 0)
        self.inventory = [str(s) for s in self.game.get("obj_inventory", "iarray")[1:]]

    def tearDown(self):
        self.game.set(CLIENT, "combat", "combo")
        self.game.set("obj_inventory", "visible", 0)
        for s in self.inventory:
            for var, value in (("name", "open"), ("sprite", ""), ("count", 0), ("unique", ""), ("locked", 0)):
                self.game.set(s, var, value)
        self.game.command("mouse 5 5")
        self.game.step()

    def fill_bar(self, *moves):
        for s, key in zip(self.bar(), moves):
            self.game.set(s, "sprite", key)
            self.game.set(s, "name", self.call("get_item_info", key, "name"))
            self.game.set(s, "cooldown", 0)
            self.game.set(s, "unique", "")

    def test_the_cooldown_time_of_a_weapon_attack_and_its_edges(self):
        game = self.game
        items = game.get("global", "items")
        row = len(items)
        # (key, column, value): a weapon whose first attack cools 2 seconds,
        # and hats that lengthen and shorten cooldowns (the last rows of a
        # key win).
        for n, (key, column, value) in enumerate(
            [("spr_cd_blade", 19, 2), ("spr_cd_hat", 38, 25), ("spr_cd_cap", 38, -100)]
        ):
            game.set("global", "items", key, (row + n) * ROW + 1)
            game.set("global", "items", value, (row + n) * ROW + column)
        event_hat = self.call("get_item_info", "spr_strawhat", "cooldown")
        saved = [
            game.get(CLIENT, "server_cooldowns"),
            game.get(CLIENT, "event_im"),
            game.get(PLAYER, "cdr"),
            game.get(PLAYER, "equipped_hat"),
        ]
        # (hat, server rate, cooldown reduction, event, frames)
        # fmt: off
        cases = [("spr_cd_hat", 100, 0.1, 0, 68), ("spr_cd_cap", 100, 0, 0, 1), ("", 100, 0, 0, 60),
                 ("", 100, 1, 0, 1), ("", 50, 0, 0, 30), ("", 100, 2, 0, 1), ("", 33, 0, 0, 20),
                 ("", 100, 0, 1, max(1, math.ceil(60 * (1 + float(event_hat or 0) / 100)))),
                 ("spr_cd_hat", 100, 0, 1, 75)]
        # fmt: on
        try:
            for hat, rate, cdr, event, frames in cases:
                with self.subTest(hat=hat, rate=rate, cdr=cdr, event=event):
                    game.set(PLAYER, "equipped_hat", hat)
                    game.set(PLAYER, "cdr", cdr)
                    game.set(CLIENT, "server_cooldowns", rate)
                    game.set(CLIENT, "event_im", event)
                    self.assertEqual(self.call("get_cooldown_time", "spr_cd_blade", "1"), frames)
        finally:
            for (place, name), value in zip(
                [(CLIENT, "server_cooldowns"), (CLIENT, "event_im"), (PLAYER, "cdr"), (PLAYER, "equipped_hat")], saved
            ):
                game.set(place, name, value)

    def test_a_move_cools_down_longer_with_more_moves_on_the_bar(self):
        game = self.game
        rate = game.get(CLIENT, "server_cooldowns")
        game.set(CLIENT, "server_cooldowns", 66.6666)  # the rapier's 2 seconds: 40 frames
        self.assertEqual(self.call("get_cooldown_time", "spr_rapier", "1"), 40)
        defaults = ["spr_punch"] * 4 + ["spr_kick"]
        for moves, pot, full in ((0, 100, 40), (3, 100, 52), (5, 100, 60), (3, 80, 41)):
            with self.subTest(moves=moves, pot_cd=pot):
                self.fill_bar(*(["spr_rapier"] * moves + defaults[moves:]))
                game.set(PLAYER, "pot_cd", pot)
                self.assertEqual(self.call("combo_slots_used"), moves)
                self.assertEqual(self.call("combo_cd_mod", "spr_rapier"), full)
        self.assertEqual(self.call("get_next_open_combo_slot"), 4)
        game.set(CLIENT, "server_cooldowns", rate)
        self.fill_bar(*LOGIN_BAR.split(":"))

    def test_a_right_click_gives_the_weapon_back_to_the_inventory(self):
        game = self.game
        self.fill_bar(*LOGIN_BAR.split(":"))
        game.set(self.bar()[1], "unique", "u77")
        game.set("global", "equiptimer", 150)
        game.set(self.inventory[0], "name", "Whip")
        game.set(self.inventory[0], "sprite", "spr_whip")
        game.step()
        bx, by = game.get("obj_combo", "x"), game.get("obj_combo", "y")
        sent = self.sent_by(lambda: self.click(bx + 95 + 10, by + 5 + 10, button=2))
        self.assertEqual(sent, [struct.pack("<BB", SEND_COMBO_EQUIP, 2) + b"spr_rapier\0\0"])
        self.assertEqual(
            [game.get(self.bar()[1], v) for v in ("name", "sprite", "cooldown", "unique")],
            ["Punch", "spr_punch", 0, ""],
        )
        self.assertEqual(
            [game.get(self.inventory[1], v) for v in ("name", "sprite", "count", "unique", "locked")],
            ["Rapier", "spr_rapier", 1, "u77", 0],
        )
        self.assertAlmostEqual(game.get(PLAYER, "weapon_equip_timer"), 150, delta=2)
        # A default move has nothing to give back.
        game.set(PLAYER, "weapon_equip_timer", 0)
        for n in (1, 5):
            with self.subTest(slot=n):
                self.assertEqual(self.sent_by(lambda: self.click(bx + 5 + 45 * n + 10, by + 15, button=2)), [])

    def test_an_equipped_weapon_takes_the_first_default_move(self):
        game = self.game
        self.fill_bar("spr_rapier", "spr_punch", "spr_punch", "spr_punch", "spr_kick")
        game.set(CLIENT, "combat", "combo")
        game.set("global", "equiptimer", 150)
        game.set("obj_inventory", "x", 600)
        game.set("obj_inventory", "y", 100)
        game.set("obj_inventory", "tab", 1)
        game.set("obj_inventory", "visible", 1)
        s = self.inventory[0]
        for var, value in (("name", "Whip"), ("sprite", "spr_whip"), ("count", 1), ("unique", "u5"), ("delay", 0)):
            game.set(s, var, value)
        sent = self.sent_by(lambda: self.click(603 + 10, 142 + 10, button=2))
        self.assertEqual(sent, [struct.pack("<BB", SEND_COMBO_EQUIP, 2) + b"spr_whip\0\x01"])
        move = self.bar()[1]
        self.assertEqual([game.get(move, v) for v in ("name", "sprite", "unique")], ["Whip", "spr_whip", "u5"])
        # Both count down from the step of the click on.
        self.assertAlmostEqual(game.get(move, "cooldown"), self.call("get_cooldown_time", "spr_whip", "1"), delta=2)
        self.assertEqual(game.get(s, "name"), "open")
        self.assertAlmostEqual(game.get(PLAYER, "weapon_equip_timer"), 150, delta=2)

    def test_the_bar_is_dragged_by_its_strip_and_stays_in_view(self):
        game = self.game
        game.set("obj_combo", "x", 400)
        game.set("obj_combo", "y", 600)
        game.set("obj_combo", "moving", 0)
        # Locked windows stay put; the strip's edge is outside it.
        game.set("global", "guilock", 1)
        self.click(500, 610)
        self.assertEqual(game.get("obj_combo", "moving"), 0)
        game.set("global", "guilock", 0)
        self.click(400, 610)
        self.assertEqual(game.get("obj_combo", "moving"), 0)
        self.point(500, 610)
        game.command("press 1")
        game.step()
        self.assertEqual((game.get("obj_combo", "moving"), game.get("global", "gui")), (1, "combo"))
        for (mx, my), place in (((700, 300), (585, 290)), ((1270, 5), (1002, 20)), ((0, 719), (3, 667))):
            self.point(mx, my)
            self.assertEqual((game.get("obj_combo", "x"), game.get("obj_combo", "y")), place)
        game.command("release 1")
        game.step()
        self.assertEqual(game.get("obj_combo", "moving"), 0)
        # The slots ride along in the next step.
        game.step()
        self.assertEqual([game.get(self.bar()[0], v) for v in ("x", "y")], [3 + 50, 667 + 5])
        game.set("obj_combo", "x", 400)
        game.set("obj_combo", "y", 600)
        game.step()

    def test_the_dash_cooldown_shows_as_a_ring_or_as_seconds(self):
        game = self.game
        game.set("obj_combo", "visible", 1)
        for helper, builtin in ((0, "surface_create"), (1, "draw_text")):
            with self.subTest(fpshelper=helper):
                game.set("global", "fpshelper", helper)
                game.set(PLAYER, "dart_cd", 46)  # 45 when it is drawn
                game.trace(builtin)
                game.traced()
                game.step()
                calls = [c for c in game.traced() if c[0] == builtin]
                if helper:
                    self.assertIn("1.5", [c[3] for c in calls])
                else:
                    self.assertGreaterEqual(calls.count(["surface_create", 30, 30]), 2)
        game.set("global", "fpshelper", 0)
        game.set(PLAYER, "dart_cd", 0)
        game.set("obj_combo", "visible", 0)

    def test_keys_are_single_characters(self):
        game = self.game
        since = len(game.chat())
        for slot, key in ((3, "QQ"), (1, ""), (6, "A")):
            self.call("set_combo_key", slot, key)
        self.assertEqual(self.game.chat_texts(since), ["Invalid key.", "Invalid key."])
        self.call("set_combo_key", 2, "z")
        self.assertEqual([game.get(CLIENT, "combo_key%d" % n) for n in range(1, 6)], ["S", "z", "Q", "W", "E"])
        self.call("set_combo_key", 2, "D")


class Emotes(Case):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        game = cls.game
        game.call("obj_emotes", "save_emotes")
        # The emote window's 48 slots, as the window's own creation makes them.
        cls.slots = []
        for _ in range(48):
            s = game.instance("obj_eslot")
            for var, value in (("name", ""), ("sprite", ""), ("tier", 1)):
                game.set(str(s), var, value)
            cls.slots.append(s)
        game.set("obj_emotes", "earray", [""] + cls.slots)

    def tearDown(self):
        for s in self.slots:
            self.game.set(str(s), "name", "")
            self.game.set(str(s), "sprite", "")

    def test_the_server_table_answers_each_field(self):
        game = self.game
        self.assertEqual(self.call("get_emote_info", "spr_emote_wave1", "speed"), "0.25")
        game.inject(
            bytes([EMOTES_DATA]) + b"2:spr_emote_dance1:Dance::1:2:0.5;3:spr_emote_dance1:Dance II::1:3;"
            b"spr_emote_hula1;1:spr_emote_wave1:Wave::0:1:0.25" + b"\0"
        )
        self.assertEqual(self.call("get_emote_info", "spr_emote_dance1", "name"), "Dance II")  # the last row wins
        self.assertEqual(self.call("get_emote_info", "spr_emote_dance1", "speed"), 0)  # a short record
        self.assertEqual(self.call("get_emote_info", "spr_emote_hula1", "tier"), "spr_emote_hula1")
        self.assertEqual(self.call("get_emote_info", "spr_emote_wave1", "speed"), "--")  # no closing ";"
        self.assertEqual(self.call("get_emote_info", "spr_emote_dance1", "colour"), "--")
        game.inject(bytes([EMOTES_DATA]) + EMOTE_TABLE.encode() + b"\0")
        table = game.get("global", "emotes")
        self.assertEqual(table[2], [-1] * 7)  # the third row is cleared

    def test_each_record_of_the_table_is_read_as_get_word_reads_it(self):
        # Each record of the list is cut again into its cells: one of an
        # accented list as the standing characters it was found to hold,
        # one of a damaged list as the characters read from it. Every cell
        # must be get_word's field of get_word's record, and the string
        # builtins must count the same characters in both.
        game = self.game
        self.addCleanup(game.inject, bytes([EMOTES_DATA]) + EMOTE_TABLE.encode() + b"\0")
        columns = ("id", "sprite", "name", "desc", "loop", "tier", "speed")
        lists = [
            "1:spr_emote_wave1:W\u00e4ve:\u00e9t\u00e9 \u76fe:0:1:0.25;2:spr_emote_dance1:Dance:plain:1:2:0.5;".encode(),
            b"1:spr_emote_wave1:Wave:k\xc3:1:2;2:spr_emote_dance1:D\xc3\xa9:x:1:2:0.5;",  # C3 takes a ":" in
            # C3 takes the appended ";" in: the one record is the list less
            # it, a C3 that takes a ":" in among its bytes.
            b"1:spr_emote_wave1:W\xc3:a;b\xc3",
        ]
        for listed in lists:
            with self.subTest(listed=listed):
                game.inject(bytes([EMOTES_DATA]) + listed + b"\0")
                table = game.get("global", "emotes")
                text = text_of(listed)
                for i in range(int(game.call("none", "string_count", ";", text))):
                    record = text_of(bytes_of(game.call(CLIENT, "get_word", text, i + 1, ord(";"))))
                    fields = [game.call(CLIENT, "get_word", record, k, ord(":")) for k in range(1, 8)]
                    self.assertEqual([bytes_of(cell) for cell in table[i]], [bytes_of(f) for f in fields])
                    lengths = [game.call(CLIENT, "string_length|get_word", record, k, ord(":")) for k in range(1, 8)]
                    key = fields[1]
                    self.assertEqual(
                        [game.call(CLIENT, "string_length|get_emote_info", key, c) for c in columns], lengths
                    )

    def test_owned_emotes_fill_the_48_slots_and_no_more(self):
        game = self.game
        records = "".join("spr_emote_x%d:%d;" % (n, n % 2) for n in range(1, 61))
        game.set("obj_emotes", "emotes", records)
        game.call("obj_emotes", "populate_my_emotes")
        self.assertEqual(
            [game.get(str(s), "sprite") for s in (self.slots[0], self.slots[47])], ["spr_emote_x1", "spr_emote_x48"]
        )
        self.assertEqual([game.get(str(s), "fav") for s in self.slots[:2]], [1, 0])
        self.assertEqual(len(game.get("obj_emotes", "earray")), 49)
        self.assertIn("Owned emotes: 60 records for 48 slots", game.log())

    def test_learning_an_emote_fills_the_first_empty_slot(self):
        game = self.game
        for s in self.slots[:2]:
            game.set(str(s), "name", "taken")
            game.set(str(s), "sprite", "spr_emote_x")
        self.assertEqual(self.call("can_learn_emote", "spr_emote_dance1_icon"), 1)
        since = len(game.chat())
        sent = self.sent_by(lambda: self.call("learn_emote", "spr_emote_dance1_icon"))
        self.assertEqual(sent, [bytes([LEARN_EMOTE]) + b"spr_emote_dance1_icon\0"])
        third = str(self.slots[2])
        self.assertEqual(
            [game.get(third, v) for v in ("name", "sprite", "fav", "tier")], ["Dance", "spr_emote_dance1", 0, 2]
        )
        frame = game.call("none", "asset_get_index", "spr_emote_dance1_frame")
        self.assertEqual(game.get(third, "sprite_index"), frame)
        self.assertEqual(self.game.chat_texts(since), ["Learned Emote: Dance"])
        self.assertEqual(self.call("can_learn_emote", "spr_emote_dance1_icon"), 0)

    def test_an_emote_plays_at_its_speed_and_ends_unless_it_loops(self):
        game = self.game
        sent = self.sent_by(lambda: game.call(PLAYER, "do_emote", "spr_emote_wave1"))
        self.assertEqual(sent, [bytes([DO_EMOTE]) + b"spr_emote_wave1\0"])
        game.step()
        self.assertEqual([game.get(PLAYER, v) for v in ("emoting", "image_speed", "sitting")], [1, 0.25, 0])
        # 16 frames at a quarter a step: over within 64 steps.
        game.step_until(lambda: game.get(PLAYER, "emoting") == 0, limit=70)
        self.assertEqual(game.get(PLAYER, "sprite_index"), game.call("none", "asset_get_index", "spr_character_idle"))
        game.call(PLAYER, "do_emote", "spr_emote_dance1")  # loops
        game.step(40)
        self.assertEqual([game.get(PLAYER, v) for v in ("emoting", "image_speed")], [1, 0.5])
        game.set(PLAYER, "emoting", 0)
        # A remote player plays the server's emote the same way.
        other = game.instance("obj_player_dummy", game.get(PLAYER, "x"), game.get(PLAYER, "y"))
        game.set(str(other), "character", "Ann")
        game.call(CLIENT, "ds_map_add", game.get(CLIENT, "clients"), "Ann", other)
        game.step(2)
        self.server.send(bytes([EMOTE]) + b"Ann\0spr_emote_wave1\0")
        game.step_until(lambda: game.get(str(other), "emoting") == 1)
        game.step()
        self.assertEqual(game.get(str(other), "image_speed"), 0.25)
        game.step_until(lambda: game.get(str(other), "emoting") == 0, limit=70)
        game.call(CLIENT, "ds_map_delete", game.get(CLIENT, "clients"), "Ann")
        game.call(str(other), "instance_destroy")


class Cosmetics(Case):
    def setUp(self):
        self.tab = [str(s) for s in self.game.get("obj_inventory", "iarray3")[1:]]
        self.consumables = [str(s) for s in self.game.get("obj_inventory", "iarray2")[1:]]

    def tearDown(self):
        for s in self.tab + self.consumables:
            for var, value in (("name", "open"), ("sprite", ""), ("count", 0), ("unique", "")):
                self.game.set(s, var, value)
        self.game.set("obj_inventory", "visible", 0)
        self.game.set(PLAYER, "mount", "no_skin")
        self.game.command("mouse 5 5")
        self.game.step()

    def test_learning_a_skin_fills_the_first_open_cosmetic_slot(self):
        game = self.game
        game.set(self.tab[0], "name", "x")
        game.set(self.tab[0], "sprite", "spr_mount_bligrider")  # the key without "_icon" blocks nothing
        self.assertEqual(self.call("can_learn_skin", "spr_mount_bligrider"), 1)
        game.set(self.tab[2], "sprite", "spr_mount_bligrider_icon")
        self.assertEqual(
            [self.call("can_learn_skin", k) for k in ("spr_mount_bligrider", "spr_mount_witchsbroom")], [0, 1]
        )
        since = len(game.chat())
        self.assertEqual(self.call("learn_sit_pose", "spr_sit_bucket_1"), 1)
        self.assertEqual(
            [game.get(self.tab[1], v) for v in ("sprite", "count", "name")], ["spr_sit_bucket_1_icon", 1, 0]
        )  # the item table does not list it
        self.assertEqual("".join(self.game.chat_texts(since)), "Learned: ")
        self.assertEqual(str(game.chat()[-1][1]), "5")
        self.assertEqual(self.call("can_learn_skin", "spr_sit_bucket_1"), 0)
        # Worn cosmetics: ten places; the GUI skin and the finisher are not asked.
        game.set(PLAYER, "mount", "spr_mount_bligrider_icon")
        self.assertEqual(self.call("cosmetic_equipped", "spr_mount_bligrider_icon"), 1)
        game.set(PLAYER, "mount", "no_skin")
        game.set(PLAYER, "equipped_guiskin", "spr_guiskin_a_icon")
        game.set(PLAYER, "equipped_finisher", "spr_finisher_b_icon")
        self.assertEqual(
            [
                self.call("cosmetic_equipped", k)
                for k in ("spr_mount_bligrider_icon", "spr_guiskin_a_icon", "spr_finisher_b_icon")
            ],
            [0, 0, 0],
        )
        game.set(PLAYER, "equipped_guiskin", "no_skin")
        game.set(PLAYER, "equipped_finisher", "no_skin")

    def test_a_learning_item_stays_while_the_cosmetics_tab_is_full(self):
        game = self.game
        for n, s in enumerate(self.tab):
            game.set(s, "name", "Skin %d" % n)
            game.set(s, "sprite", "spr_skin_%d_icon" % n)
        game.set("obj_inventory", "x", 600)
        game.set("obj_inventory", "y", 100)
        game.set("obj_inventory", "tab", 2)
        game.set("obj_inventory", "visible", 1)
        item = self.consumables[0]
        for var, value in (("name", "Hat Skin: On Fire"), ("sprite", "spr_hatskin_onfire"), ("count", 2), ("delay", 0)):
            game.set(item, var, value)
        since = len(game.chat())
        self.click(613, 152, button=2)
        self.assertEqual([game.get(item, v) for v in ("sprite", "count")], ["spr_hatskin_onfire", 2])
        self.assertEqual(self.game.chat_texts(since), [])
        # With room it is learned and leaves the slot whole.
        game.set(self.tab[3], "name", "open")
        game.set(item, "delay", 0)
        self.click(613, 152, button=2)
        self.assertEqual([game.get(item, v) for v in ("name", "count")], ["open", 0])
        self.assertEqual(game.get(self.tab[3], "sprite"), "spr_hatskin_onfire_icon")
        self.assertEqual(self.game.chat_texts(since), ["Learned: Hat Skin: On Fire"])

    def test_hit_skins_flag_their_target_once(self):
        game = self.game
        game.set(PLAYER, "pi_hit", 0)
        game.set(PLAYER, "comical_hit", 0)
        for key in ("noskin", "spr_hitskin_pi", "spr_hitskin_pi_icon"):
            self.call("check_hitskin", game.call("none", "asset_get_index", "obj_player"), key)
        self.assertEqual([game.get(PLAYER, v) for v in ("pi_hit", "comical_hit")], [1, 0])

    def test_skins_list_what_they_cover(self):
        self.assertIn("Newspaper Hat", self.call("get_hatskin_includes", "spr_hatskin_goldplated_icon"))
        self.assertEqual(self.call("get_hatskin_includes", "spr_hatskin_onfire_icon"), "")
        self.assertIn("Classic Sword", self.call("get_weaponskin_includes", "spr_weaponskin_onyx_icon"))

    def test_headphones_on_and_off_leave_no_particles_behind(self):
        game = self.game
        counts = ("particle_systems", "particle_types", "emitters")
        game.call(PLAYER, "player_equip", "spr_headphones", 0)
        baseline = [game.count(c) for c in counts]
        for _ in range(100):
            game.call(PLAYER, "player_equip", "spr_headphones", 1)
            game.call(PLAYER, "player_equip", "spr_headphones", 1)  # on again frees the first
            game.call(PLAYER, "player_equip", "spr_headphones", 0)
            game.call(PLAYER, "player_equip", "spr_headphones", 0)  # off with none: nothing
        self.assertEqual([game.count(c) for c in counts], baseline)
        game.call(PLAYER, "player_equip", "spr_headphones", 1)
        self.assertEqual([game.count(c) for c in counts], [n + 1 for n in baseline])
        game.call(PLAYER, "player_equip", "spr_headphones", 0)
        # Another hat, or a state other than 0 and 1, makes nothing.
        game.call(PLAYER, "player_equip", "spr_pot", 1)
        game.call(PLAYER, "hat_particles", game.call("none", "asset_get_index", "obj_player"), "spr_headphones", 2)
        self.assertEqual([game.count(c) for c in counts], baseline)
        # A remote player's hat message, and its leaving with the notes on.
        other = game.instance("obj_player_dummy", 3000, 9000)
        game.set(str(other), "character", "Bob")
        game.call(CLIENT, "ds_map_add", game.get(CLIENT, "clients"), "Bob", other)
        after_create = [game.count(c) for c in counts]
        game.inject(bytes([HAT_STATE]) + b"Bob\0\x01spr_headphones\0")
        self.assertEqual([game.count(c) for c in counts], [n + 1 for n in after_create])
        game.call(str(other), "instance_destroy")
        game.step()
        self.assertEqual([game.count(c) for c in counts], baseline)
        # One arriving with them on plays them at once.
        game.inject(player_spawn(character="Dee", hat="spr_headphones", mounted=0))
        dee = game.call(CLIENT, "ds_map_find_value", game.get(CLIENT, "clients"), "Dee")
        self.assertEqual(game.get(str(dee), "headphones_on"), 1)
        game.call(CLIENT, "ds_map_delete", game.get(CLIENT, "clients"), "Dee")
        game.call(str(dee), "instance_destroy")
        game.step()
        self.assertEqual([game.count(c) for c in counts], baseline)


# fmt: off
SECTIONS = [  # (section keys, [(entry key, slot, name)]) of the collection book
    (["spr_blig"], [("spr_shoddysword", 2, "Shoddy Sword"), ("spr_newspaper", 3, "Newspaper"),
                    ("spr_newspaperhat", 4, "Newspaper Hat"), ("spr_mount_bligrider", 5, "Mount: Blig Rider")]),
    (["spr_flowa"], [("spr_flowerflail", 7, "Flower Flail"), ("spr_flowerpin", 8, "Flower Pin")]),
    (["spr_inconmush"], [("spr_bithat", 10, "Bit Hat")]),
    (["spr_bleep"], [("spr_pot", 12, "Pot"), ("spr_bleephorns", 13, "Bleep's Horns"),
                     ("spr_rubberhammer", 14, "Rubber Sledge"), ("spr_whip", 15, "Whip")]),
    (["spr_fguard"], [("spr_leafhat", 17, "Leaf Hat"), ("spr_kitchenknife", 18, "Chef's Knife"),
                      ("spr_woodenclub", 19, "Wooden Club"), ("spr_maple2x4", 20, "Maple 2x4"),
                      ("spr_woodenmask", 21, "Wooden Mask")]),
    (["spr_truffle"], [("spr_truffletop", 23, "Truffle Top"), ("spr_leafblade", 24, "Tree Trimmer")]),
    (["spr_fspirit"], [("spr_classicsword", 26, "Classic Sword"), ("spr_spiritmask", 27, "Spirit Mask"),
                       ("spr_cuckooclock", 28, "Cuckoo Clock"), ("spr_oak2x4", 29, "Oak 2x4")]),
    (["spr_ninja"], [("spr_ninjacover", 31, "Ninja Cover"), ("spr_kodachi", 32, "Kodachi"),
                     ("spr_fighterheadband", 33, "Fighter's Headband")]),
    (["spr_forestbirdegg"], [("spr_wrenroost", 35, "Wren's Roost")]),
    (["spr_rareforestbirdegg"], [("spr_wrenroost", 35, "Wren's Roost"), ("spr_fieryfalcon", 36, "Fiery Falcon Veil")]),
    (["spr_arcticfox"], [("spr_snowhat", 38, "Snow Hat"), ("spr_earmuffs", 39, "Earmuffs"),
                         ("spr_foxears", 40, "Fox Ears")]),
    (["spr_rizard"], [("spr_carvedaxe", 42, "Carved Axe"), ("spr_stonepike", 43, "Stone Pike"),
                      ("spr_hstone", 44, "Heavy Stone"), ("spr_hardhat", 45, "Hard Hat")]),
    (["spr_vcg", "spr_tcg"], [("spr_shoddysword", 47, "Shoddy Sword"), ("spr_soldiercap", 48, "Soldier's Cap"),
                              ("spr_classicsword", 49, "Classic Sword")]),
    (["spr_scg", "spr_dcg"], [("spr_guardsdefense", 51, "Guard's Defense"), ("spr_guardsreach", 52, "Guard's Reach")]),
    (["spr_ncg", "spr_ecg", "spr_rcg"], [("spr_royalguard", 54, "Royal Guard Helm"), ("spr_rapier", 55, "Rapier")]),
    (["spr_mg"], [("spr_mightykeeperhelmet", 57, "Mighty Keeper Helmet"), ("spr_kingdomslayer", 58, "Kingdom Slayer"),
                  ("spr_keepersflail", 59, "Keeper's Flail")]),
    (["spr_wg"], [("spr_wisesentryhelmet", 60, "Wise Sentry Helmet"), ("spr_kingdomslayer", 58, "Kingdom Slayer"),
                  ("spr_keepersflail", 59, "Keeper's Flail")]),
    (["spr_cs"], [("spr_sorceresshat", 62, "Sorceress Hat")]),
    (["spr_dd"], [("spr_strawhat", 64, "Straw Hat"), ("spr_broom", 65, "Broom")]),
    (["spr_dr"], [("spr_10gallon", 67, "10 Gallon Hat"), ("spr_desertclaymore", 68, "Desert Claymore"),
                  ("spr_oak2x4", 69, "Oak 2x4")]),
    (["spr_de"], [("spr_dragonhelm", 71, "Dragon Helm"), ("spr_oildagger", 72, "Oil Dagger"),
                  ("spr_blazingedge", 73, "Blazing Edge")]),
    (["spr_desperado"], [("spr_desertclaymore", 75, "Desert Claymore"), ("spr_dshade", 76, "Desperado's Shade")]),
    (["spr_curchin"], [("spr_hydro", 78, "Ancient Hydro Spear"), ("spr_goldfish", 79, "Goldfish Bandana"),
                       ("spr_sharkhelm", 80, "Shark Helm")]),
    (["spr_ship"], [("spr_hygfbn3", 82, "HYGFBN3"), ("spr_sailorhat", 83, "Sailor's Hat"),
                    ("spr_sabre", 84, "Sailor's Sabre")]),
]
# fmt: on
RARE = {keys[0]: items[0][1] - 1 for keys, items in SECTIONS}
RARE.update({"spr_rareforestbirdegg": 34, "spr_tcg": 46, "spr_dcg": 50, "spr_ecg": 53, "spr_rcg": 53, "spr_wg": 56})


class Collections(Case):
    def test_the_sprite_keyed_table_holds_102_pairs_over_84_slots(self):
        pairs = {}
        for keys, items in SECTIONS:
            for key in keys:
                pairs[("rare_collection", key)] = (RARE[key], "Rare Collectible")
                for entry, slot, name in items:
                    pairs[(entry, key)] = (slot, name)
        section_keys = {key for keys, _ in SECTIONS for key in keys}
        entry_keys = {entry for entry, _ in pairs}
        self.assertEqual((len(section_keys), len(pairs), len({s for s, _ in pairs.values()})), (28, 102, 84))
        self.assertEqual(len(entry_keys - {"rare_collection"}), 58)
        for section in sorted(section_keys) + ["spr_fguardghost", "SPR_BLIG"]:
            for entry in sorted(entry_keys):
                slot, name = pairs.get((entry, section), (-1, -1))
                self.assertEqual(self.call("get_collection_slot", entry, section), slot, (entry, section))
                self.assertEqual(self.call("get_collection_slot_name2", entry, section), name, (entry, section))
        self.assertEqual(self.call("get_collection_slot", "spr_blig", "rare_collection"), -1)
        self.assertEqual(self.call("get_collection_slot", 5, "spr_blig"), -1)

    def test_every_slot_has_a_name_and_a_section(self):
        names = [self.call("get_collection_slot_name", n) for n in range(0, 86)]
        self.assertEqual((names[0], names[85]), (-1, -1))
        self.assertTrue(all(isinstance(n, str) and n for n in names[1:85]))
        self.assertEqual((names[1], names[64], names[84]), ("Rare Collectible", "Straw hat", "Sailor's Sabre"))
        for slot, name in ((2.9, "Shoddy Sword"), (0.5, -1), ("12", "Pot"), ("abc", -1), (-1, -1)):
            self.assertEqual(self.call("get_collection_slot_name", slot), name, slot)
        for slot, section in (
            (1, 1),
            (5, 1),
            (6, 2),
            (21, 5),
            (22, 6),
            (84, 22),
            (0, -1),
            (85, -1),
            (5.5, -1),
            ("12", 4),
        ):
            self.assertEqual(self.call("get_collection_section", slot), section, slot)
        # fmt: off
        self.assertEqual([self.call("get_collection_start", 22), self.call("get_collection_span", 5),
                          self.call("get_collection_span", 2.9), self.call("get_collection_span", 23),
                          self.call("get_collection_name_from_section", 9), self.call("get_collection_name", 81),
                          self.call("get_collection_name_from_section", 0)], [81, 6, 3, -1, "Egg", "Ship", -1])
        # fmt: on

    def test_the_book_lists_what_is_still_missing(self):
        game = self.game
        kept = game.get(PLAYER, "collection")
        game.set(PLAYER, "collection", "0" * 84)
        self.call("update_collection")
        table = game.get("obj_collection", "collection")
        self.assertEqual(
            table[0], ["Blig", "Rare Collectible", "Shoddy Sword", "Newspaper", "Newspaper Hat", "Mount: Blig Rider"]
        )
        self.assertEqual(table[21], ["Ship", "Rare Collectible", "HYGFBN3", "Sailor's Hat", "Sailor's Sabre"])
        game.set(PLAYER, "collection", "1" + "0" * 83)
        self.call("update_collection")
        self.assertEqual(
            game.get("obj_collection", "collection")[0][2:],
            ["Shoddy Sword", "Newspaper", "Newspaper Hat", "Mount: Blig Rider"],
        )
        self.assertEqual([self.call("has_collection_item", n) for n in (1, 2, 0, 85, -1)], [1, 0, 1, 0, -1])
        game.set(PLAYER, "collection", "1" * 84)
        self.call("update_collection")
        self.assertEqual(game.get("obj_collection", "collection")[5], ["Truffle"])
        game.set(PLAYER, "collection", "0" * 83)
        self.assertEqual(self.call("has_collection_item", 2), -1)
        game.set(PLAYER, "collection", kept)


if __name__ == "__main__":
    unittest.main()
