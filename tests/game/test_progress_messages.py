"""The server's messages about the local player's own progress and
belongings, in the whole client: stats, experience and levels, the replay
and Trihard+ levels, secrets, abilities and their cooldowns, potions,
combos and energy, drops, sales, claims with their acknowledgement,
inventory rows, collections, hybrid boosts and currency. Messages are built
with Python's struct from each id's layout (test_server_messages) and
delivered into the client object's networking event as the network poll
delivers them; what the client answers travels on the real connection to
the scripted server, which records it. One client, logged in to a local
session, stands in the world; its item table is the one the client carries
("/reloaditems")."""
import unittest

from fixtures import clear_sent, document_items, encode, first, message, sent_so_far
from fixtures.play import InPlayCase

SAVE_STATE, PLAYER_EQUIP, PICKUP_TO_SERVER, CLAIM_ITEMS_ACK = 44, 23, 46, 79
LOCAL = "Tester"

# Every id of this area: (name, layout, a message's values).
LAYOUTS = {
    15: ("ITEM_DROP", "s u32 u16 u32 s s", ["spr_gold", 900, 9000, 0, "Blig", "u"]),
    23: (
        "EFFECTIVE_STATS",
        "6*u8 s u16 u16 4*s u16 u8 s",
        [1, 2, 3, 4, 5, 6, "1.5", 7, 8, "2", "3", "4", "5", 9, 1, "0"],
    ),
    26: ("XP_UPDATE", "u32", [0]),
    35: ("ABILITY_USED", "u8 4*s", [1, "Nobody", "str", "1", ""]),
    40: ("STATS_RESET", "u8 u8", [0, 0]),
    48: ("LEVEL_SET", "u8 u8", [1, 0]),
    61: ("CREDITS_AT", "3*u32", [0, 900, 9000]),
    65: ("ITEM_SOLD", "s u8", ["spr_nothing", 1]),
    79: ("ITEM_CLAIM_LIST", "s", ["zero"]),
    80: ("CLAIMS_UPDATE", "s", [""]),
    81: ("CURRENT_CLAIMS", "s", [""]),
    90: ("SECRET_FOUND", "u8 u8", [1, 0]),
    92: ("REPLAY_LEVEL", "s u32", ["Nobody", 2]),
    111: ("DROPRATE_BOOST", "s u8", ["Nobody", 2]),
    115: ("TRIHARD_RESULT", "s u16", ["Nobody", 2]),
    119: ("U16_119", "u16", [100]),
    129: ("DROP_AT", "s u32 u16", ["spr_punch", 900, 9000]),
    138: ("PRIZEWHEEL_BROADCAST", "3*s", ["Nobody", "spr_punch", "x"]),
    139: ("PRIZEWHEEL_RESULT", "s s", ["spr_nothing", "x"]),
    142: ("ABILITY_COOLDOWNS_RESET", "", []),
    159: ("INVENTORY_ROW_ADDED", "u8", [0]),
    161: ("POTION_USED", "s u8 s", ["Nobody", 1, "spr_vial_speed_1"]),
    162: ("POTION_SETTINGS", "s", ["1:2:3:4:5"]),
    167: ("HYBRID_BOOST_RESULT", "u8 s", [1, "x"]),
    168: ("HYBRID_MAXED", "s s", ["Nobody", "agicd"]),
    181: ("COLLECTION_ITEM", "3*s u8 u8", ["Nobody", "m", "x", 1, 0]),
    200: ("LEVEL_UP", "u8 u16 u16 u32 u8", [2, 3, 4, 5, 6]),
    201: ("STATS_UPDATE", "5*u8 u16 u16 u8", [1, 2, 3, 4, 5, 6, 7, 8]),
    202: ("LEVEL_RESET", "u16 u16 u32 u8", [1, 2, 3, 4]),
    203: ("CURRENCY_REMOVED", "s u32", ["none", 0]),
    229: ("ITEM_REMOVED", "s", ["spr_nothing"]),
    230: ("COMBO_RESULT", "s u8 s", ["no", 0, "0"]),
    231: ("ENERGY_GAIN", "u8", [0]),
    243: ("DART_SETTINGS", "3*s", ["1", "2", "3"]),
}


def texts(payload):
    return [t.decode() for t in payload[1:].split(b"\0")[:-1]]


class ProgressCase(InPlayCase):
    """Cases on the client of their own module, in play."""

    def send(self, message_id, *values):
        """The message of this id with these values, delivered."""
        return self.game.inject(message(message_id, LAYOUTS[message_id][1], *values))


# ---------------------------------------------------------------------------
# The item table the client carries


class ReloadItems(ProgressCase):
    def test_the_item_table_from_the_document_the_client_carries(self):
        # The module's client typed "/reloaditems" before any case.
        table = self.game.get("global", "items")
        last = document_items()[-1]["sprite"]
        self.assertEqual((len(table), table[0][0], table[1913][1]), (1914, "Punch", last))
        self.assertEqual(self.game.get(self.inventory, "visible"), 0)
        self.assertIn(["0", "", "Reloaded item list."], [row[1:] for row in self.game.chat()])


# ---------------------------------------------------------------------------
# Every layout: whole, short and garbled


class Layouts(ProgressCase):
    def test_every_layout_is_read_whole_and_a_short_or_garbled_one_is_dropped(self):
        for message_id, (name, layout, values) in sorted(LAYOUTS.items()):
            with self.subTest(message_id=message_id, name=name):
                whole = message(message_id, layout, *values)
                # Python's struct lays out exactly the layout: nothing left over.
                self.assertEqual(len(whole), 1 + len(encode(layout, values)))
                dropped, partial = self.debug_lines("(%s) dropped" % name), self.debug_lines("(%s): its handler" % name)
                past_end = self.debug_lines("Server message %d ends after" % message_id)
                self.assertTrue(self.game.inject(whole))
                self.assertEqual(self.debug_lines("(%s): its handler" % name), partial)  # read to its end
                self.assertEqual(self.debug_lines("Server message %d ends after" % message_id), past_end)  # not past it
                self.assertEqual(self.debug_lines("(%s) dropped" % name), dropped)
                if len(whole) > 1:
                    self.assertTrue(self.game.inject(whole[:-1]))
                    self.assertEqual(self.debug_lines("(%s) dropped" % name), dropped + 1)
                    # A text without its end, or the id alone.
                    garbled = whole.replace(b"\0", b"\xff") if "s" in layout.split() or "*s" in layout else whole[:1]
                    self.assertTrue(self.game.inject(garbled))
                    self.assertEqual(self.debug_lines("(%s) dropped" % name), dropped + 2)
        # Nothing ended the client: a later message is still handled.
        self.game.set(self.player, "xp", 5)
        self.send(26, 7)
        self.assertEqual(self.of_player("xp"), [12])


# ---------------------------------------------------------------------------
# Bytes in, state out


class Stats(ProgressCase):
    def test_stats_levels_and_resets(self):
        game = self.game
        game.set("obj_client", "_remix_active", 1)
        base = {"str": 9, "agi": 9, "vit": 9, "int": 9, "def": 9, "dart": 9, "xp": 50, "level": 9, "statpoints": 0}
        # fmt: off
        cases = [
            # (id, values, expected on the player, chat lines)
            (23, [20, 2, 3, 4, 5, 6, "1.5", 7, 8, "2", "3", "4", "5", 300, 1, "0.25"],
             {"realagi": 300, "realstr": 2, "realvit": 3, "realint": 4, "realdef": 5, "dart": 6, "realbspeed": 1.5,
              "realhpmax": 7, "realnrgmax": 8, "realjump": 2, "realgrav": 3, "realaspeed": 4, "cdr": 5,
              "soaked_value_unused": 0.25}, []),
            (26, [40], {"xp": 90}, []),
            (200, [7, 110, 120, 999, 3], {"level": 7, "realhpmax": 110, "realnrgmax": 120, "xpmax": 999,
                                         "statpoints": 3, "xp": 1}, [["4", "", "You are now level 7"]]),
            (201, [2, 3, 4, 5, 6, 700, 800, 9], {"str": 2, "agi": 3, "vit": 4, "int": 5, "dart": 6, "hpmax": 700,
                                                "nrgmax": 800, "statpoints": 9, "def": 9}, []),
            (202, [100, 200, 300, 4], {"level": 1, "agi": 1, "str": 1, "vit": 1, "int": 1, "dart": 1, "hpmax": 100,
                                      "nrgmax": 200, "xpmax": 300, "statpoints": 4, "def": 9, "xp": 50},
             [["4", "SERVER", "Reset back to level 1."]]),
            (40, [0, 12], {"agi": 1, "str": 1, "vit": 1, "int": 1, "def": 0, "dart": 1, "statpoints": 12}, []),
            (40, [1, 5], {"statpoints": 5}, [["0", "", "Successfully set all stats to 1."]]),
            (48, [7, 2], {"level": 7, "statpoints": 2, "xp": 1, "xpmax": 1242}, [["4", "", "Your are now level 7"]]),
        ]
        # fmt: on
        for message_id, values, expected, lines in cases:
            with self.subTest(message_id=message_id, values=values):
                for n, v in base.items():
                    game.set(self.player, n, v)
                chat = len(game.chat())
                self.send(message_id, *values)
                self.assertEqual(dict(zip(expected, self.of_player(*expected))), expected)
                self.assertEqual([row[1:] for row in game.chat()[chat:]], lines)
        # The remix flag only ever ends the remix period.
        self.assertEqual(game.get("obj_client", "_remix_active"), 1)
        self.send(23, *LAYOUTS[23][2][:14], 0, "0")
        self.assertEqual(game.get("obj_client", "_remix_active"), 0)

    def test_energy_combos_and_settings(self):
        game = self.game
        game.set(self.player, "nrg", 10)
        game.set(self.player, "nrgmax", 12)
        self.send(231, 5)
        self.assertEqual(self.of_player("nrg"), [15])  # above the maximum: not clamped
        self.send(231, 0)
        self.assertEqual(self.of_player("nrg"), [15])
        combo = ["combos_timer", "combos_combo", "combos_skill", "combos_reward", "combos_display"]
        game.set(self.player, "combos_combo", "old")
        for values, expected in [
            (["no", 3, "0"], [0, "old"]),
            (["no", 3, "1"], [150, "old"]),
            (["no", 3, "2"], [150, "no", 3, "2", 60]),
            (["Triple", 2, "50"], [150, "Triple", 2, "50", 60]),
        ]:
            game.set(self.player, "combos_display", 0)
            self.send(230, *values)
            self.assertEqual(self.of_player(*combo)[: len(expected)], expected, values)
        self.send(243, "120", "3.5", "x12")
        self.assertEqual(
            [game.get("obj_client", n) for n in ("s_dart_length", "s_dart_cd", "s_dart_speed")], [120, 3.5, 0]
        )
        self.send(119, 80)
        self.assertEqual(game.get("global", "iabcd"), 80)
        self.send(119, 100)
        self.send(162, "600:900:1.5")
        self.assertEqual(
            [
                game.get("obj_client", n)
                for n in ("potions_duration", "potions_cooldown", "potions_speed", "potions_jump", "potions_impatience")
            ],
            [600, 900, 1.5, 0, 0],
        )  # missing fields are 0

    def test_secrets(self):
        game = self.game
        game.set("global", "data_eight", "00000000")
        game.set("obj_client", "ags_init", 1)
        self.send(90, 5, 1)  # before any named secret: no sender
        self.assertEqual(self.chat_since(), [["8", "", "Secret found!"]])
        self.chat_at_start = len(game.chat())
        game.set("global", "data_eight", "00000000")
        self.send(90, 2, 1)
        self.send(90, 3, 1)  # no name of its own: the last one announced
        self.send(90, 5, 0)  # not found
        self.assertEqual(game.get("global", "data_eight"), "01100000")
        self.assertEqual(game.get("obj_client", "ags_init"), 0)
        self.assertEqual(self.chat_since(), [["8", "When Bligs Fly!", "Secret found!"]] * 2)
        # Past the text: the message is dropped (no line comes), the text
        # stays, and nothing ends.
        self.send(90, 40, 1)
        self.assertEqual(game.get("global", "data_eight"), "01100000")
        self.assertEqual(len(self.chat_since()), 2)


class Levels(ProgressCase):
    def setUp(self):
        super().setUp()
        self.bob = str(self.game.instance("obj_player_dummy", 100, 100))
        self.game.set(self.bob, "character", "Bob")

    def tearDown(self):
        self.game.call(self.bob, "instance_destroy")

    def test_replay_levels(self):
        game = self.game
        for n, v in {
            "level": 30,
            "str": 5,
            "def": 4,
            "statpoints": 0,
            "xp": 77,
            "spawn": 3,
            "equipped_hat": "spr_bithat",
        }.items():
            game.set(self.player, n, v)
        replay = self.tab("iarray2")[2]
        self.hold(replay, "spr_replay_1", 2)
        self.send(92, "tESTER", 4)
        # fmt: off
        self.assertEqual(self.of_player("replay_level", "replay_roman", "level", "str", "def", "statpoints", "xp",
                                        "spawn", "xpmax", "equipped_hat"),
                         [4, "IV", 1, 1, 0, 10, 0, 1, 175, ""])
        # fmt: on
        self.assertEqual(game.get(replay, "count"), 1)
        self.send(92, "Bob", 4294967295)  # clamped: its numerals stay short
        self.assertEqual([game.get(self.bob, n) for n in ("replay_level", "replay_roman")], [9999, "M" * 9 + "CMXCIX"])
        self.send(92, "Nobody", 3)
        self.assertEqual(
            self.chat_since(),
            [
                ["8", "", "You used Big Death and are at Replay level 4"],
                ["8", "", "Bob used Big Death and is now on Replay level 9999"],
                ["8", "", "Nobody used Big Death and is now on Replay level 3"],
            ],
        )

    def test_trihard_levels(self):
        game = self.game
        token = self.tab("iarray2")[4]
        cases = [  # (old level, new level, count before, count after)
            (4, 5, 3, 2),
            (4, 5, 1, 0),
            (4, 6, 3, 3),
            (4, 3, 3, 3),
            (4, 4, 3, 3),
        ]
        for old, new, before, after in cases:
            with self.subTest(old=old, new=new, before=before):
                self.hold(token, "spr_trihard_1", before)
                game.set(self.player, "trihard_level", old)
                game.set(self.player, "trihard_getroman", 0)
                self.send(115, LOCAL, new)
                self.assertEqual(self.of_player("trihard_level", "trihard_getroman"), [new, 1])
                self.assertEqual(game.get(token, "count"), after)
                if after == 0:
                    self.assertEqual(self.slot_state(token), ["open", "", 0, ""])
        self.send(115, "tester", 9)  # the local name only exactly
        self.assertEqual(self.of_player("trihard_level"), [4])
        self.send(115, "bob", 7)
        self.assertEqual([game.get(self.bob, n) for n in ("trihard_level", "trihard_getroman")], [7, 1])
        self.send(115, "ON COOLDOWN", 2)
        self.assertEqual(self.chat_since(), [["5", "", "Trihard+ still on cooldown"]])


class Abilities(ProgressCase):
    # fmt: off
    COOLDOWNS = ["ability_%s_cd" % n for n in (
        "str", "agi", "cd", "jump", "def", "aspd", "agiaspd", "agicd", "agidef", "agijump", "agistr", "aspdcd",
        "aspddef", "aspdjump", "aspdstr", "cddef", "cdjump", "cdstr", "defjump", "defstr", "jumpstr", "bigh")]
    # fmt: on

    def test_the_local_players_abilities_and_cooldowns(self):
        game = self.game
        game.set(self.player, "inair", 0)
        # fmt: off
        cases = [  # (ability, level, iabcd, its cooldown)
            ("str", "3", 100, 5400), ("str", "2", 100, 9000), ("str", "3:1", 100, 9000), ("agi", "1", 80, 7200),
            ("agicd", "3", 100, 5400), ("jumpstr", "1", 100, 5400), ("bigh", "3", 50, 4500)]
        # fmt: on
        for ability, level, factor, cooldown in cases:
            with self.subTest(ability=ability, level=level):
                game.set("global", "iabcd", factor)
                game.set(self.player, "ability", 0)
                self.send(35, 1, LOCAL, ability, level, "Go!")
                self.assertEqual(game.get(self.player, "ability_%s_cd" % ability), cooldown)
                # fmt: off
                self.assertEqual(self.of_player("ability", "abilitytype", "ability_start", "abilitylevel",
                                                "sprite_index", "image_speed"),
                                 [1, ability, 1, 1 if ":" in level else int(level),
                                  game.call("none", "asset_get_index", "spr_ability_stick"), 0.25])
                # fmt: on
        game.set("global", "iabcd", 100)
        self.assertEqual(self.chat_since(), [["5", "", "Go!"]] * len(cases))
        # In the air: the cooldown and the line, no ability.
        game.set(self.player, "inair", 1)
        game.set(self.player, "ability", 0)
        self.send(35, 1, LOCAL, "def", "1", "Up!")
        self.assertEqual(self.of_player("ability", "ability_def_cd"), [0, 9000])
        game.set(self.player, "inair", 0)
        self.send(35, 0, LOCAL, "def", "1", "")
        self.assertEqual(self.of_player("ability", "abilitytype"), [0, ""])
        self.send(35, 2, LOCAL, "def", "1", "ignored")
        self.assertEqual(self.chat_since()[-2:], [["5", "", "Up!"], ["5", "", "Selected ability still on cooldown."]])
        # Every cooldown ends at once, the unknown too.
        self.send(35, 1, LOCAL, "unknown", "1", "")
        self.send(142)
        self.assertEqual(self.of_player(*self.COOLDOWNS), [0] * 22)

    def test_a_remote_players_ability_colours(self):
        game = self.game
        bob = str(game.instance("obj_player_dummy", 100, 100))
        game.set(bob, "character", "Bob")
        merge = lambda a, b, t: game.call("none", "merge_color", a, b, t)  # noqa: E731
        cases = [
            ("def", "2", 0, 8421504),
            ("def", "1", merge(16777215, 8421504, 0.4), 8421504),
            ("jumpstr", "1", merge(65535, 255, 0.5), 16777215),
            ("bigh", "1", 0, 0),
            ("str", "1:2", merge(16777215, 255, 0.4), 255),
        ]
        for ability, level, start, end in cases:
            with self.subTest(ability=ability, level=level):
                self.send(35, 1, "bob", ability, level, "not shown")
                self.assertEqual(
                    [
                        game.get(bob, n)
                        for n in ("effect_scol", "effect_ecol", "ability", "abilitytype", "abilitylevel", "hspd")
                    ],
                    [start, end, 1, ability, 1 if ":" in level else level, 0],
                )
        self.send(35, 0, "Bob", "str", "1", "")
        self.assertEqual([game.get(bob, n) for n in ("ability", "abilitytype")], [0, ""])
        self.send(35, 1, "Nobody", "str", "1", "")
        self.assertEqual(self.chat_since(), [])  # a remote player's notice is not shown
        game.call(bob, "instance_destroy")


class Potions(ProgressCase):
    def test_vials_and_potions_on_both_players(self):
        game = self.game
        bob = str(game.instance("obj_player_dummy", 100, 100))
        game.set(bob, "character", "Bob")
        self.send(162, "600:900:1.5:2.5:75")
        for who, target, ended in ((LOCAL, self.player, 100), ("bob", bob, 0)):
            with self.subTest(who=who):
                for item, effect, active, started in (
                    ("spr_vial_speed_1", "pot_speed", "pot_active_speed", 1.5),
                    ("spr_vial_launch_1", "pot_jump", "pot_active_jump", 2.5),
                    ("spr_vial_impatience_1", "pot_cd", "pot_active_cd", 75),
                    ("spr_vial_strength_1", "pot_str", "pot_active_str", 1),
                ):
                    self.send(161, who, 1, item)
                    self.assertEqual([game.get(target, effect), game.get(target, active)], [started, 1], item)
                    self.send(161, who, 0, item)
                    expected_end = ended if effect == "pot_cd" else 0
                    self.assertEqual([game.get(target, effect), game.get(target, active)], [expected_end, 0], item)
                for item, kind in (("spr_potion_health_1", "hp"), ("spr_potion_stamina_1", "stamina")):
                    game.set(target, "potion_used", 0)
                    self.send(161, who, 0, item)
                    self.assertEqual(
                        [game.get(target, n) for n in ("potion_used", "potion_used_type", "potion_used_timer")],
                        [1, kind, 15],
                    )
        # A second-level vial and a stranger change nothing.
        game.set(self.player, "pot_speed", 0)
        self.send(161, LOCAL, 1, "spr_vial_speed_2")
        self.send(161, "Nobody", 1, "spr_vial_speed_1")
        self.assertEqual(self.of_player("pot_speed"), [0])
        game.call(bob, "instance_destroy")


# ---------------------------------------------------------------------------
# Items, money and claims


class Items(ProgressCase):
    def test_sales(self):
        game = self.game
        game.set(self.player, "gold", 1000)
        hat, stack, mount = self.tab("iarray")[1], self.tab("iarray2")[1], self.tab("iarray3")[2]
        self.hold(hat, "spr_bithat")
        self.hold(stack, "spr_invtoken", 3)
        self.hold(mount, "spr_mount_bligrider")
        self.send(65, "spr_bithat", 2)
        self.send(65, "spr_invtoken", 2)
        self.assertEqual(self.slot_state(stack, ("count", "sold", "sellvar")), [2, 0, 1])
        self.send(65, "spr_mount_bligrider", 3)
        self.assertEqual(
            [self.slot_state(s, ("name", "sprite", "count", "unique", "sold", "sellvar")) for s in (hat, mount)],
            [["open", "", 0, "", 0, 1]] * 2,
        )
        sells = {row["sprite"]: int(row["sells"]) for row in document_items()}  # the last row wins
        gold = 1000 + sells["spr_bithat"] + sells["spr_invtoken"] + sells["spr_mount_bligrider"]
        self.assertEqual(self.of_player("gold"), [gold])
        # A slot outside its tab, or slot 0: dropped before any write.
        lines = self.debug_lines("names no slot")
        self.send(65, "spr_bithat", 200)
        self.send(65, "spr_invtoken", 0)
        self.assertEqual(self.debug_lines("names no slot"), lines + 2)
        self.assertEqual(self.of_player("gold"), [gold])
        self.assertEqual(game.get(stack, "count"), 2)
        # An item of no tab: only the gold (0 for an unknown key).
        self.send(65, "spr_potion_health_1", 1)
        self.assertEqual(self.of_player("gold"), [gold + sells["spr_potion_health_1"]])
        self.assertEqual(self.sent_ids(), [SAVE_STATE] * 4)

    def test_drops_straight_to_the_player(self):
        game = self.game
        game.set("global", "shops", "Blacksmith", 0)
        game.set("global", "shops", "spr_newspaper", 1)
        game.set("global", "shops", "500", 2)
        # fmt: off
        cases = [("Blacksmith", True), ("blacksmith", True), ("Blig_lootbox_1", True), ("lootbox_Blig", False),
                 ("RUZER", True), ("Zudir", True), ("rezaz", True), ("Ruzerx", False)]
        # fmt: on
        for source, direct in cases:
            with self.subTest(source=source):
                clear_sent(self.game, self.server)
                before = game.count("instances:obj_item")
                self.send(15, "spr_newspaper", 900, 9000, 1, source, "u9")
                if direct:
                    self.assertEqual(self.sent_ids(), [PICKUP_TO_SERVER, SAVE_STATE])
                    self.assertEqual(game.count("instances:obj_item"), before)
                else:
                    self.assertEqual(self.sent_ids(), [])
                    self.assertEqual(game.count("instances:obj_item"), before + 1)
                    item = str(
                        game.call("none", "instance_find", game.call("none", "asset_get_index", "obj_item"), before)
                    )
                    self.assertEqual(
                        [game.get(item, n) for n in ("sprite", "amount", "from", "unique")],
                        ["spr_newspaper", 1, source, "u9"],
                    )
                    game.call(item, "instance_destroy")
        self.assertEqual(sum(s == "spr_newspaper" for s in (game.get(x, "sprite") for x in self.tab("iarray"))), 6)

    def test_other_players_drops_credits_and_removals(self):
        game = self.game
        before = game.count("instances:obj_item_others")
        for _ in range(2):
            self.send(129, "spr_punch", 700, 5)
        shape = str(game.call("none", "instance_find", game.call("none", "asset_get_index", "obj_item_others"), before))
        self.assertEqual(game.count("instances:obj_item_others"), before + 2)
        self.assertEqual(
            [game.get(shape, n) for n in ("y", "sprite", "sprite_index")][1:],
            ["spr_punch", game.call("none", "asset_get_index", "spr_punch")],
        )
        game.set(self.player, "credits", 10)
        credits_before = game.count("instances:obj_credit")
        self.send(61, 0, 800, 9000)
        self.assertEqual([self.of_player("credits")[0], game.count("instances:obj_credit")], [10, credits_before + 5])
        self.send(61, 25, 800, 9000)
        self.assertEqual(self.of_player("credits"), [35])
        # fmt: off
        sprites = {game.get(str(game.call("none", "instance_find", game.call("none", "asset_get_index", "obj_credit"),
                                          n)), "sprite_index") for n in range(credits_before, credits_before + 10)}
        self.assertLessEqual(sprites, {game.call("none", "asset_get_index", s)
                                       for s in ("spr_credit_small", "spr_credit_large")})
        # fmt: on
        # Currency taken away: any kind gets its line.
        game.set(self.player, "gold", 2000)
        for kind, amount in (("gold", 1500), ("credits", 30), ("gems", 7)):
            self.send(203, kind, amount)
        self.assertEqual(self.of_player("gold", "credits"), [500, 5])
        self.assertEqual(
            self.chat_since(),
            [["5", "", "Removed 1,500 gold"], ["5", "", "Removed 30 credits"], ["5", "", "Removed 7 gems"]],
        )
        # An item removed (held or not) is saved each time.
        replay = self.tab("iarray2")[3]
        self.hold(replay, "spr_replay_1", 2)
        self.send(229, "spr_replay_1")
        self.send(229, "spr_nothing")
        self.assertEqual(game.get(replay, "count"), 1)
        self.assertEqual(self.sent_ids(), [SAVE_STATE] * 2)

    def test_an_inventory_row_bought_with_a_token(self):
        # The row itself is inventory_add_row's (test_items); the login's 12
        # slots are no whole rows, so it adds none here and says so.
        token = self.tab("iarray2")[5]
        self.hold(token, "spr_invtoken", 3)
        rows = self.debug_lines("no row added")
        self.send(159, 0)
        self.assertEqual([self.debug_lines("no row added"), self.game.get(token, "count")], [rows, 3])
        self.send(159, 1)
        self.assertEqual(self.debug_lines("no row added"), rows + 1)
        self.assertEqual(self.game.get(token, "count"), 2)  # one token is used, the others stay
        self.game.set(token, "count", 1)
        self.send(159, 1)
        self.assertEqual(self.slot_state(token), ["open", "", 0, ""])  # the last one empties the slot
        self.send(159, 1)  # no token held: nothing else changes
        self.assertEqual(self.debug_lines("no row added"), rows + 3)

    def test_the_prize_wheel_and_rare_announcements(self):
        game = self.game
        wheel = self.tab("iarray2")[6]
        self.hold(wheel, "spr_bdr_1", 4)
        self.send(139, "spr_bdr_1", "a hat")
        self.assertEqual(game.get(wheel, "count"), 3)
        self.send(139, "spr_nothing", "gold")
        self.assertEqual(self.sent_ids(), [SAVE_STATE])
        for rares, who, shown in ((1, "Bob", True), (0, "Bob", False), (0, LOCAL, True), (0, "tester", False)):
            game.set("obj_client", "__showrares", rares)
            self.send(138, who, "spr_punch", "a hat")
            self.send(111, who, 3)
        game.set("obj_client", "__showrares", 1)
        self.send(138, "Bob", "spr_nothing", "a hat")
        wheel_line = " spun the wheel and got a hat from a Punch!"
        # fmt: off
        self.assertEqual(self.chat_since(), [
            ["4", "Prize Wheel", "Received a hat"], ["4", "Prize Wheel", "Received gold"],
            ["8", "", "Bob" + wheel_line], ["8", "", "Bob boosted their drop rate to 3x!"],
            ["8", "", LOCAL + wheel_line], ["8", "", LOCAL + " boosted their drop rate to 3x!"],
            ["8", "", "Bob spun the wheel and got a hat from a 0!"]])
        # fmt: on


class Claims(ProgressCase):
    WAITING = "head|Mod~Gift~Hi~spr_punch:1~0~0~c1|tail"

    def claims_announced(self):
        return self.chat_since().count(["4", "Item Claim", "You have new items!"])

    def test_a_collected_claim(self):
        game = self.game
        game.set("obj_client", "_current_claims", self.WAITING)
        game.set(self.player, "gold", 5)
        game.set(self.player, "credits", 1)
        self.send(79, "spr_newspaper:1:9;>10>2>ack")
        self.assertEqual(self.of_player("gold", "credits"), [15, 3])
        self.game.step(4)
        received = sent_so_far(self.game, self.server)
        self.assertEqual([m[0] for m in received], [PICKUP_TO_SERVER, CLAIM_ITEMS_ACK])
        self.assertEqual(texts(received[0])[:3], ["spr_newspaper", "ItemClaim", "9"])
        self.assertEqual(received[1], b"\x4f" + b"ack\x00")
        self.assertEqual(self.claims_announced(), 0)  # no rebuild after a claim
        # The markers only rebuild (case counts: "Zero" is a claim).
        clear_sent(self.game, self.server)
        self.send(79, "zero")
        self.send(79, "er")
        self.assertEqual(self.claims_announced(), 2)
        self.send(79, "Zero")
        self.assertEqual(self.sent_ids(), [CLAIM_ITEMS_ACK])
        # An entry without its final ";" is no entry; gold and reply still come.
        clear_sent(self.game, self.server)
        self.send(79, "spr_newspaper:1:9>4>0>x2")
        self.assertEqual(self.sent_ids(), [CLAIM_ITEMS_ACK])
        self.assertEqual(self.of_player("gold"), [19])
        # Many entries are read in one pass.
        clear_sent(self.game, self.server)
        self.send(79, "spr_gold:1:u;" * 1000 + ">0>0>big")
        self.assertEqual(self.of_player("gold"), [1019])
        self.assertEqual(self.sent_ids(), [CLAIM_ITEMS_ACK])

    def test_an_unchanged_claim_list_is_not_rebuilt(self):
        game = self.game
        game.set("obj_client", "_current_claims", "")
        before = self.claims_announced()
        for text, rebuilt in ((self.WAITING, 1), (self.WAITING, 0), (self.WAITING.replace("Gift", "Prize"), 1)):
            with self.subTest(text=text):
                self.game.inject(message(64, "s", text))
                self.assertEqual(self.claims_announced() - before, rebuilt)
                before = self.claims_announced()
        self.assertEqual(game.get("obj_client", "_current_claims"), self.WAITING.replace("Gift", "Prize"))

    def test_the_waiting_list(self):
        game = self.game
        window = str(first(game, "obj_claim"))
        game.set(window, "claiming", 1)
        self.send(81, self.WAITING)
        self.assertEqual(self.sent_ids(), [])
        self.send(80, self.WAITING.replace("Gift", "Prize"))
        self.assertEqual(game.get(window, "claiming"), 0)
        self.assertEqual(game.get("global", "claims")[1], "Prize")
        self.send(80, "")
        self.assertEqual(game.get("global", "claims"), 0)
        self.assertEqual(self.sent_ids(), [SAVE_STATE] * 2)
        self.assertEqual(self.claims_announced(), 2)


class CollectionsAndHybrids(ProgressCase):
    def test_collection_finds_are_marked_and_told(self):
        game = self.game
        for text, slot, expected in (
            ("00000", 3, "00100"),
            ("00100", 3, "00100"),
            ("0000", 0, "0000"),
            ("0000", 5, "0000"),
        ):
            game.set(self.player, "collection", text)
            self.send(181, LOCAL, "spr_bleep", "x", slot, 0)
            self.assertEqual(self.of_player("collection"), [expected])
        name = lambda slot: str(game.call(self.player, "get_collection_name", slot))  # noqa: E731
        item = str(game.call(self.player, "get_collection_slot_name", 3))
        game.set(self.player, "collection", "0000")
        # The finder's own lines (a rare find that completes: two, the rare
        # one first); others hear of rare finds and completions only.
        cases = [
            ((LOCAL, "spr_bleep", "x", 3, 0), ["You got the %s for the %s collection!" % (item, name(3))]),
            (
                (LOCAL, "spr_bleep", "rc", 2, 1),
                [
                    "You got the Rare Collectible for the %s collection!" % name(2),
                    "You've completed the %s collection!" % name(2),
                ],
            ),
            (("Bob", "spr_bleep", "x", 3, 0), []),
            (
                ("Bob", "spr_bleep", "rc", 2, 1),
                [
                    "Bob got the Rare Collectible for the %s collection!" % name(2),
                    "Bob completed the %s collection!" % name(2),
                ],
            ),
        ]
        for fields, lines in cases:
            with self.subTest(fields=fields):
                rows = len(game.chat())
                self.send(181, *fields)
                # (a line longer than 50 characters takes several rows)
                new = game.chat()[rows:]
                self.assertEqual({(row[1], row[2]) for row in new}, {("8", "")} if lines else set())
                self.assertEqual("".join(row[3] for row in new), "".join(lines))
        self.assertEqual(self.of_player("collection"), ["0110"])  # another's find marks nothing

    def test_hybrid_boosts(self):
        game = self.game
        window = "obj_hybrid"  # the client's own window
        game.set(window, "_selected", "agiaspd")
        before = game.call(self.player, "hybrid_level", "agiaspd", 1)
        for result, shown in ((1, None), (0, (3, 2))):
            with self.subTest(result=result):
                game.set(window, "_wait", 1)
                game.set(window, "_left_value", None)
                self.send(167, result, "3:2")
                self.assertEqual(game.get(window, "_wait"), 0)
                if shown is None:  # a refusal changes nothing else
                    self.assertEqual(game.get(window, "_left_value"), None)
                    self.assertEqual(game.call(self.player, "hybrid_level", "agiaspd", 1), before)
                else:
                    self.assertEqual((game.get(window, "_left_value"), game.get(window, "_right_value")), shown)
        self.send(168, "Bob", "agicd")
        self.assertEqual(self.chat_since(), [["8", "Nice!", "Bob max'd out a Hybrid Ability: agicd!"]])


# ---------------------------------------------------------------------------
# What each message sends


class Sends(ProgressCase):
    def test_what_each_message_sends(self):
        game = self.game
        trihard, wheel = self.tab("iarray2")[7], self.tab("iarray2")[8]
        game.set("global", "shops", "Blacksmith", 0)
        game.set("global", "shops", "spr_bithat", 1)
        game.set("global", "shops", "1", 2)
        cases = [  # (id, values, what it does before, the ids sent)
            (15, ["spr_bithat", 0, 0, 1, "Blacksmith", "u"], None, [PICKUP_TO_SERVER, SAVE_STATE]),
            (15, ["spr_gold", 0, 0, 7, "rezaz", "u"], None, [SAVE_STATE]),
            (15, ["spr_gold", 900, 9000, 0, "Blig", "u"], None, []),
            (48, [3, 0], None, [SAVE_STATE]),
            (65, ["spr_potion_health_1", 1], None, [SAVE_STATE]),
            (79, ["spr_bithat:1:u;spr_gold:5:u;>0>0>c"], None, [PICKUP_TO_SERVER, CLAIM_ITEMS_ACK]),
            (79, ["zero"], None, []),
            (80, [""], None, [SAVE_STATE]),
            (81, [""], None, []),
            (229, ["spr_nothing"], None, [SAVE_STATE]),
            (92, [LOCAL, 1], None, [PLAYER_EQUIP, SAVE_STATE]),
            (92, ["Bob", 1], None, []),
            (
                115,
                [LOCAL, 3],
                lambda: (self.hold(trihard, "spr_trihard_1", 2), game.set(self.player, "trihard_level", 2)),
                [SAVE_STATE],
            ),
            (115, [LOCAL, 3], lambda: (self.empty(trihard), game.set(self.player, "trihard_level", 2)), []),
            (
                115,
                [LOCAL, 5],
                lambda: (self.hold(trihard, "spr_trihard_1", 2), game.set(self.player, "trihard_level", 2)),
                [],
            ),
            (139, ["spr_bdr_1", "x"], lambda: self.hold(wheel, "spr_bdr_1", 1), [SAVE_STATE]),
            (139, ["spr_bdr_1", "x"], lambda: self.empty(wheel), []),
        ]
        for message_id, values, before, expected in cases:
            with self.subTest(message_id=message_id, values=values):
                if before:
                    before()
                clear_sent(self.game, self.server)
                self.send(message_id, *values)
                self.assertEqual(self.sent_ids(), expected)
        # The replay takes the hat off before saving: PLAYER_EQUIP names it.
        game.set(self.player, "equipped_hat", "spr_bithat")
        clear_sent(self.game, self.server)
        self.send(92, LOCAL, 2)
        self.game.step(4)
        self.assertEqual(sent_so_far(self.game, self.server)[0], bytes([PLAYER_EQUIP]) + b"spr_bithat\0\0")
        # While not in play nothing is saved (the save waits for `connected`).
        game.set("global", "connected", 0)
        clear_sent(self.game, self.server)
        self.send(48, 2, 0)
        self.assertEqual(self.sent_ids(), [])
        game.set("global", "connected", 1)


class OverTheConnection(ProgressCase):
    def test_a_claim_from_the_server_is_acknowledged(self):
        self.game.set(self.player, "gold", 0)
        self.server.send(message(79, "s", ">25>0>from-the-server"))
        self.game.step_until(lambda: any(m[0] == CLAIM_ITEMS_ACK for m in self.server.received()), limit=120)
        self.assertIn(b"\x4ffrom-the-server\x00", self.server.received())
        self.assertEqual(self.of_player("gold"), [25])


if __name__ == "__main__":
    unittest.main()
