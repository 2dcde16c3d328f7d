"""The item rules in the whole client: the server's ITEM_DATABASE (base64-
encoded JSON) rebuilds the item table from the document built into the
client, whatever the text, and the table is checked against Python's own
reading of that document's JSON; weapon ranks and item traits from
tables of cases; the inventory tabs filled from the server's texts, grown by
rows and searched; picked-up drops, with the report the server receives
decoded by Python's struct. Every client has logged in to a local session
and stands in the world."""
import base64
import json
import math
import random
import struct
import unittest

from fixtures import ITEM_DOCUMENT, ROW, GameCase, World, clear_sent, document_items, message

ITEM_DEFINITION, ITEM_DATABASE, ITEM_DROP, ITEM_REMOVED = 4, 250, 15, 229
PICKUP_TO_SERVER = 46

# The table's columns by field name (the description is "info").
# fmt: off
COLUMNS = ["name", "sprite", "info", "rarity", "type", "agi", "int", "str", "vit", "def", "trades", "sells",
           "atk1power", "atk1energy", "addedpower", "addedhealth", "addedenergy", "addeddefence", "addedspeed",
           "atk1cooldown", "addedjump", "addedgravity", "knockbackx", "knockbacky", "targets", "hitimage", "extras",
           "attackspeed", "stacks", "grade", "class", "traits", "power_rank", "energy_rank", "cd_rank",
           "aspeed_rank", "fuses", "fuseid", "cooldown"]
# fmt: on


def rows(table):
    """A 2-D array's rows as tuples (the probe gives a one-row array as its
    row alone); a value that is not an array as it is."""
    if not isinstance(table, list):
        return table
    return [tuple(table)] if table and not isinstance(table[0], list) else [tuple(row) for row in table]


def str_message(message_id, text):
    return bytes([message_id]) + text.encode() + b"\0"


def table_height(game):
    table = game.get("global", "items")
    return len(table) if isinstance(table, list) else 0


AT_LOAD = {}  # the document the server sent, and the data structures before the load


def load_the_servers_document(game, server):
    """The item table loaded as the server's ITEM_DATABASE (the game's own
    document, base64-encoded) has it loaded."""
    with open(ITEM_DOCUMENT, "rb") as f:
        AT_LOAD["encoded"] = base64.b64encode(f.read()).decode()
    game.set("global", "items", "")
    AT_LOAD["maps"] = game.count("ds_map")
    server.send(str_message(ITEM_DATABASE, AT_LOAD["encoded"]))
    game.step_until(lambda: table_height(game) >= 1914, limit=600)


# One client in the world of a local session, its item table from the server.
WORLD = World(frames=0, then=(load_the_servers_document,), scope="module")


class ItemsCase(GameCase):
    world = WORLD

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.encoded, cls.maps_before = AT_LOAD["encoded"], AT_LOAD["maps"]
        cls.items = document_items()

    def setUp(self):
        clear_sent(self.game, self.server)
        self.chat_at_start = len(self.game.chat())

    def info(self, key, field):
        return self.game.call("obj_client", "get_item_info", key, field)

    def sent(self, count):
        """The next `count` messages the client sent (waiting for them)."""
        return self.server.wait_for(lambda m: len(m) >= count)

    def first(self, object_name):
        """The first instance of an object, made when there is none."""
        game = self.game
        found = game.call("none", "instance_find", game.call("none", "asset_get_index", object_name), 0)
        return str(found if found >= 100000 else game.instance(object_name))


class ItemTable(ItemsCase):
    def test_the_servers_document_fills_the_table(self):
        table = self.game.get("global", "items")[:1914]
        self.assertEqual(len(table), 1914)
        self.assertEqual({len(row) for row in table}, {39})
        self.assertEqual([row[0] for row in table[:3]], ["Punch", "Kick", "Newspaper"])
        # The decoded map is gone again: the loader destroys it.
        self.assertEqual(self.game.count("ds_map"), self.maps_before)

    def test_lookups_equal_pythons_reading_of_the_json(self):
        last = {}
        for item in self.items:  # a key listed twice: the later entry wins
            last[item["sprite"]] = item
        self.assertEqual(sum(1 for item in self.items if last[item["sprite"]] is not item), 9)
        fields = [c for c in COLUMNS if c not in ("traits", "power_rank", "energy_rank", "cd_rank", "aspeed_rank")]
        keys = sorted(last)
        rng = random.Random(1914)
        for n in range(10000):
            key, field = rng.choice(keys), rng.choice(fields)
            expected = last[key]["desc" if field == "info" else field]
            self.assertEqual(self.info(key, field), expected, (n, key, field))

    def test_missing_keys_and_unknown_fields(self):
        # fmt: off
        cases = [("spr_punch", "name", "Punch"), ("spr_punch", "sprite", "spr_punch"),
                 ("spr_punch", "desc", "Punch"), ("spr_punch", "Name", "Punch"), ("spr_punch", 3, "Punch"),
                 ("spr_punch", "info", ""), ("SPR_PUNCH", "name", 0), ("spr_nothing", "name", 0),
                 ("", "name", 0), (5, "name", 0), ("spr_punch", "traits", 0), ("spr_gold", "class", 0)]
        # fmt: on
        for key, field, expected in cases:
            with self.subTest(key=key, field=field):
                self.assertEqual(self.info(key, field), expected)

    def test_weapon_ranks_of_the_document(self):
        ranks = ["power_rank", "energy_rank", "cd_rank", "aspeed_rank"]
        self.assertEqual([self.info("spr_punch", r) for r in ranks], [1, 5, 5, 5])
        self.assertEqual([self.info("spr_newspaper", r) for r in ranks], [2, 5, 4, 3])
        self.assertEqual([self.info("spr_bithat", r) for r in ranks], [0, 0, 0, 0])

    def test_a_second_document_leaves_the_map_count_at_baseline(self):
        self.server.send(str_message(ITEM_DATABASE, self.encoded))
        self.game.step(5)
        self.assertEqual(self.game.count("ds_map"), self.maps_before)
        self.assertEqual(self.info("spr_kick", "name"), "Kick")

    def test_a_row_sent_again_holds_the_texts_of_the_last(self):
        """Row 0 sent as the table holds it, then with texts changed where a
        comparison of a cell's text with the message's could go wrong (the
        same length, past two words, accented, emptied, over a number), then
        as it was: each message leaves the row holding its texts, and the
        traits worked out from them."""
        game = self.game
        before = game.get("global", "items")[0]
        # The document's ranks are numbers; the server sends every field as a text.
        sent = [f if isinstance(f, str) else "%g" % f for f in before[:31] + before[32:36]]

        def send_row_0(fields):
            game.set("obj_client", "geti", -1)
            self.server.send(
                bytes([ITEM_DEFINITION]) + struct.pack("<H", 1) + b"".join(str(f).encode() + b"\0" for f in fields)
            )
            game.step_until(lambda: game.get("obj_client", "geti") == 1, limit=120)
            row = game.get("global", "items")[0]
            return row[:31] + row[32:36], row[31]

        long_info = "A text longer than two words of eight bytes"
        # fmt: off
        cases = [
            ("as held", {}),
            ("the same length", {0: "Pinch"}),
            ("two words", {2: "ten bytes!"}),
            ("the second word", {2: "ten bytes?"}),
            ("past two words", {2: long_info}),
            ("its last byte", {2: long_info[:-1] + "S"}),
            ("accented", {0: "Punch\u00e9"}),
            ("accented otherwise", {0: "Punch\u00e8"}),
            ("emptied", {0: ""}),
            ("filled", {0: "Punch"}),
            ("extras for a trait", {26: "xpe"}),
            ("extras as held", {}),
        ]
        # fmt: on
        fields = list(sent)
        for name, changes in cases:
            with self.subTest(case=name):
                for column, text in changes.items():
                    fields[column] = text
                texts, traits = send_row_0(fields)
                self.assertEqual(texts, fields)
                self.assertEqual(rows(traits), rows(game.call("obj_client", "set_item_traits", "spr_punch")))
        with self.subTest(case="over a number"):
            game.set("global", "items", 7, 29)
            fields[29] = "7"
            self.assertEqual(send_row_0(fields)[0], fields)
        with self.subTest(case="as it was"):
            self.assertEqual(send_row_0(sent)[0], sent)
            for column in range(32, 36):  # the document's numbers again, for the cases after this one
                game.set("global", "items", before[column], column)
            self.assertEqual(game.get("global", "items")[0], before)

    def test_whatever_the_servers_text_the_table_is_the_built_in_database(self):
        """Another document (its first item renamed, one item of its own),
        text that is no document and no text at all, each after the server
        rewrote row 0 (ITEM_DEFINITION), and one after the table was dropped:
        every message rebuilds the table from the client's own database and
        leaves no map behind. One that finds the table as the last rebuild
        left it decodes nothing."""
        game = self.game
        game.call("obj_client", "save_items_to_array_json_hardcoded")
        built_in = game.get("global", "items")[:1914]
        fields = ["Rewritten"] + built_in[0][1:31] + ["1", "5", "5", "5"]
        rewrite_row_0 = bytes([ITEM_DEFINITION]) + struct.pack("<H", 1) + b"".join(f.encode() + b"\0" for f in fields)
        forged = {"0": dict(self.items[0], name="Forged"), "1": dict(self.items[1], sprite="spr_forged")}
        texts = [
            base64.b64encode(json.dumps(forged).encode()).decode(),
            "",
            "!!!",
            base64.b64encode(b"[1, 2]").decode(),
            base64.b64encode(b"not json").decode(),
        ]

        def item_database(text):
            game.set("obj_client", "ii_fe", "(none yet)")
            self.server.send(str_message(ITEM_DATABASE, text))
            game.step_until(lambda: game.get("obj_client", "ii_fe") == text, limit=120)

        for text in texts:
            with self.subTest(text=text[:24]):
                self.server.send(rewrite_row_0)
                game.step_until(lambda: self.info("spr_punch", "name") == "Rewritten", limit=120)
                item_database(text)
                self.assertEqual(game.get("global", "items")[:1914], built_in)
                self.assertEqual((self.info("spr_punch", "name"), self.info("spr_forged", "name")), ("Punch", 0))
                self.assertEqual(game.count("ds_map"), self.maps_before)
        with self.subTest(case="the table dropped"):
            game.set("global", "items", "")
            item_database("dropped")
            self.assertEqual(game.get("global", "items")[:1914], built_in)
        with self.subTest(case="nothing written since the last rebuild"):
            game.trace("json_decode")
            game.traced()
            item_database("again")
            self.assertEqual([c for c in game.traced() if c[0] == "json_decode"], [])
            game.untrace("json_decode")
            self.assertEqual(game.get("global", "items")[:1914], built_in)


class RanksAndTraits(ItemsCase):
    """Rows written past the document's end, then ranked or traited."""

    next_row = 1914

    def add_row(self, fields):
        """A new row of the table: its key first (as every writer of the
        table writes it), then the given fields."""
        row = RanksAndTraits.next_row
        RanksAndTraits.next_row += 1
        key = "spr_case_%d" % row
        self.game.set("global", "items", key, row * ROW + 1)
        for field, value in fields.items():
            self.game.set("global", "items", value, row * ROW + COLUMNS.index(field))
        return key

    def test_rank_bands(self):
        cases = [  # (atk1power, atk1energy, atk1cooldown, attackspeed) -> ranks
            (("10", "40", "4", "0.19"), [1, 1, 1, 1]),
            (("19", "25", "3.5", "0.2"), [2, 2, 2, 2]),
            (("25", "16", "3", "0.3"), [3, 3, 3, 3]),
            (("40", "10", "2", "0.4"), [4, 4, 3, 4]),
            (("40.5", "9.99", "1.5", "0.5"), [5, 5, 4, 5]),
            (("9", "4", "1", "0.55"), [1, 5, 5, 5]),
            (("abc", "", "x", "0"), [1, 5, 5, 1]),
            (("19.00000000001", "10", "1", "0.3"), [2, 4, 5, 3]),
        ]
        keys = [
            self.add_row({"type": "Weapon", "atk1power": p, "atk1energy": e, "atk1cooldown": c, "attackspeed": s})
            for (p, e, c, s), _ in cases
        ]
        skin = self.add_row({"type": "Weapon Skin", "atk1power": "50", "attackspeed": "1"})
        self.game.call("obj_client", "set_weapon_ranks")
        ranks = ["power_rank", "energy_rank", "cd_rank", "aspeed_rank"]
        for key, (values, expected) in zip(keys, cases):
            with self.subTest(values=values):
                self.assertEqual([self.info(key, r) for r in ranks], expected)
        self.assertEqual(self.info(skin, "power_rank"), 0)  # never written: the lookup's 0

    def traits(self, fields):
        key = self.add_row(fields)
        return rows(self.game.call("obj_client", "set_item_traits", key))

    def test_traits(self):
        # fmt: off
        cases = [
            ({"targets": "1", "hitimage": "0", "extras": "x"}, 0),
            ({"addedhealth": "5.99"}, [("Basic", "Enduring")]), ({"addedhealth": "6"}, [("Advanced", "Enduring")]),
            ({"addedhealth": "-6"}, [("Advanced", "Rotting")]), ({"addedhealth": "75.9"}, [("Ultra", "Enduring")]),
            ({"addedhealth": "76"}, [("Hyper", "Enduring")]), ({"addedhealth": "-72"}, [("Ultra", "Rotting")]),
            ({"addedhealth": 6 - 1e-11}, [("Advanced", "Enduring")]),
            ({"addedhealth": "14", "addedenergy": "-78"}, [("Greater", "Enduring"), ("Hyper", "Decaf")]),
            ({"targets": "2"}, [("Basic", "Piercing")]), ({"targets": "7"}, [("Ultra", "Piercing")]),
            ({"targets": "10"}, [("Hyper", "Piercing")]), ({"targets": "2.9"}, [("Basic", "Piercing")]),
            ({"targets": "1.5"}, [("Hyper", "Piercing")]),
            ({"hitimage": "1-3-"}, [("Basic", "Echo")]), ({"hitimage": "11-12-13-14-15-16-"}, [("Extreme", "Echo")]),
            ({"hitimage": "2-"}, 0), ({"hitimage": "1-3-", "extras": "xlr2"},
                                      [("Basic", "Lasting Strike"), ("Advanced", "Freeze")]),
            ({"knockbackx": "2", "knockbacky": "4"}, [("Greater", "Force")]),
            ({"knockbackx": "0.05", "knockbacky": "0.15"}, [("Basic", "Force")]),
            ({"knockbackx": "3"}, [("Advanced", "Force")]), ({"knockbackx": "13"}, [("Hyper", "Force")]),
            ({"knockbackx": "-3"}, 0),
            ({"extras": "xQT1"}, [("Greater", "Unyielding"), ("Basic", "React")]),
            ({"extras": "xqQw"}, [("Basic", "Unyielding"), ("Greater", "Unyielding"), ("Hyper", "Unyielding")]),
            ({"extras": "xpcbg1"}, [("Basic", "Entity"), ("Basic", "Hop"), ("Basic", "Stagger")]),
            ({"extras": "xhpi1"}, [("Basic", "Entity"), ("Basic", "Fear")]),
            ({"extras": "xvenl"}, [("Basic", "Vaccum"), ("Basic", "Explosive"), ("Basic", "Lasting Strike"),
                                   ("Basic", "Plant")]),
            ({"addedgravity": "2"}, [("Basic", "Light Foot")]), ({"addedgravity": "2.01"}, [("Advanced", "Light Foot")]),
            ({"addedgravity": "12"}, [("Ultra", "Light Foot")]), ({"addedgravity": "21"}, [("Hyper", "Light Foot")]),
            ({"addedgravity": "-10"}, [("Extreme", "Heavy Foot")]),
            ({"addedgravity": "-12.01"}, [("Hyper", "Heavy Foot")]), ({"addedgravity": "-2"}, [("Basic", "Heavy Foot")]),
            ({"addedjump": "0.5"}, [("Basic", "Launch")]), ({"addedjump": "0.74"}, [("Advanced", "Launch")]),
            ({"addedjump": "1.65"}, [("Superb", "Launch")]), ({"addedjump": "5"}, [("Hyper", "Launch")]),
            ({"addedjump": "-1"}, [("Basic", "Sticky Foot")]), ({"addedjump": "-2"}, [("Advanced", "Sticky Foot")]),
            ({"addedspeed": "0.16"}, [("Superb", "Boost")]), ({"addedspeed": "0.25"}, [("Superb", "Boost")]),
            ({"addedspeed": "0.28"}, [("Extreme", "Boost")]), ({"addedspeed": "2.5"}, [("Hyper", "Boost")]),
            ({"addedspeed": "-0.3"}, [("Ultra", "Drag")]), ({"addedspeed": "-0.31"}, [("Hyper", "Drag")]),
            ({"extras": "xu3"}, [("Greater", "Burn")]),
            ({"extras": "xt3d4"}, [("Superb", "Bleed"), ("Greater", "Stun")]),
            ({"extras": "xU6"}, [("Ultra", "Aloe Vera")]), ({"extras": "xD4"}, [("Superb", "Pressure")]),
            ({"extras": "xg"}, [("Basic", "Stagger")]), ({"extras": "xu2u5"}, [("Advanced", "Burn")]),
            ({"extras": "xU7O7R7D7"}, [("Hyper", "Aloe Vera"), ("Hyper", "Antidote"), ("Hyper", "Layers"),
                                       ("Hyper", "Pressure")]),
            ({"extras": "xY3K4"}, [("Greater", "Specs"), ("Superb", "Advantage")]),
            ({"extras": "xG7"}, [("Basic", "Focus")]), ({"extras": "xz"}, [("Basic", "Gravity Glitch")]),
            ({"extras": "xZ"}, [("Basic", "Patched")]), ({"extras": "xF"}, [("Basic", "Blessing")]),
            ({"extras": "xY2Y7"}, [("Advanced", "Specs")]), ({"extras": "x!6~1"}, [("Ultra", "Shock"), ("Basic", "Calm")]),
            ({"extras": "xIJ2"}, [("Advanced", "Dive")]),  # "I" followed by no level: no tier, no row
            ({"extras": "xu9"}, 0), ({"extras": "xu"}, 0),
            ({"extras": "x\u00e9u3\u00e9g"}, [("Greater", "Burn"), ("Basic", "Stagger")]),
            ({"extras": "xu\u00e9"}, 0),  # a level that is no digit
            ({"type": "Hat", "attackspeed": "0.1"}, [("Hyper", "Blitz")]),
            ({"type": "Hat", "attackspeed": "0.03"}, [("Greater", "Blitz")]),
            ({"type": "Hat", "attackspeed": "-0.02"}, [("Advanced", "Sloth")]),
            ({"type": "Hat", "attackspeed": "0.015"}, 0), ({"type": "Hat", "attackspeed": "0"}, 0),
            ({"type": "Weapon", "attackspeed": "1"}, 0), ({"type": "Hat Skin", "attackspeed": "0.1"}, 0),
            ({"addeddefence": "-5"}, [("Extreme", "Humble")]), ({"addeddefence": "-6.5"}, [("Hyper", "Humble")]),
            ({"addeddefence": "-7"}, [("Hyper", "Humble")]), ({"addeddefence": "-1.5"}, 0),
            ({"addeddefence": "4"}, 0),
            ({"cooldown": "-100"}, [("Hyper", "Frenzy")]), ({"cooldown": "-10"}, [("Basic", "Frenzy")]),
            ({"cooldown": "-10.5"}, [("Advanced", "Frenzy")]), ({"cooldown": "25"}, [("Advanced", "Glutton")]),
            ({"cooldown": "99"}, [("Ultra", "Glutton")]), ({"cooldown": "99.5"}, [("Hyper", "Glutton")]),
            ({"cooldown": 1e-11}, 0),
            ({"extras": 7, "hitimage": 3}, 0),  # not texts: no codes
        ]
        # fmt: on
        for fields, expected in cases:
            with self.subTest(fields=fields):
                self.assertEqual(self.traits(fields), expected)

    def test_number_fields_read_as_pythons_float_where_the_game_follows_it(self):
        """A text field read as a number: Python's float() is the oracle for
        a text that is one number; the game reads the longest number at the
        start of any other text (as C's atof), and a word as 0 (the letters
        that may begin "inf" or "nan" in either case aside). The builtin
        real() and a trait's own read of the field agree."""
        # fmt: off
        as_float = ["12", "007", " \t-3", "+4", "12.5", "7.", ".5", "2e3", "-0", "1e-400", "0.1", "-6",
                    "98765432109876543210", "1e400", "-1e400", "inf", "-inf", "Inf", "INF", "infinity",
                    "-Infinity", "nan", "NaN", "-nan"]
        own_rules = [("12abc", 12), ("field15", 0), ("Field15", 0), ("zebra", 0), ("Z9", 0), ("e5", 0),
                     ("x1", 0), ("-abc", -0.0), ("", 0), ("12_3", 12), ("0x1F", 31), ("Night", 0), ("n5", 0),
                     ("i5", 0), ("Information", float("inf")), ("nano", float("nan")), ("@5", 0), ("[5", 0),
                     ("`5", 0), ("{5", 0), ("--5", 5)]
        # fmt: on
        cases = [(text, float(text)) for text in as_float] + own_rules
        for text, expected in cases:
            with self.subTest(text=text):
                got = self.game.call("none", "real", text)
                if math.isnan(expected):
                    self.assertTrue(math.isnan(got))
                else:
                    self.assertEqual((got, math.copysign(1, got)), (expected, math.copysign(1, expected)))
                if math.isfinite(expected):
                    self.assertEqual(self.traits({"addedhealth": text}), self.traits({"addedhealth": expected}))

    def test_traits_read_the_last_row_of_their_key(self):
        first = self.add_row({"addedhealth": "6"})
        self.add_row({"addedhealth": "-76", "type": "Hat", "attackspeed": "0.02"})
        later_row = RanksAndTraits.next_row - 1
        self.game.set("global", "items", first, later_row * ROW + 1)  # the later row takes the first's key
        cases = [(first, [("Hyper", "Rotting"), ("Advanced", "Blitz")]), ("spr_no_such_item", 0), (5, 0)]
        for key, expected in cases:
            with self.subTest(key=key):
                self.assertEqual(rows(self.game.call("obj_client", "set_item_traits", key)), expected)

    def test_the_documents_traits(self):
        self.assertEqual(self.info("spr_punch", "traits"), 0)
        traits = rows(self.info("spr_bithat", "traits"))
        self.assertEqual(traits[-2:], [("Greater", "Unyielding"), ("Basic", "React")])


class ItemKinds(ItemsCase):
    def test_kinds_by_key(self):
        # fmt: off
        cases = [
            ("weapon_fused", "spr_hydro", 0), ("weapon_fused", "spr_hydro_mighty", 1),
            ("weapon_fused", "spr_candycane_peppermint", 0), ("weapon_fused", "spr_a_b_c", 1),
            ("weapon_fused", "", 0), ("weapon_fused", 5, 0),
            ("is_potion", "spr_vial_launch_1", 1), ("get_potion_slot", "spr_vial_launch_1", 3),
            ("get_potion_slot", "spr_vial_strength_1", 0), ("is_potion", "spr_Vial_launch_1", 0),
            ("get_potion_slot", "spr_vial_launch_1 ", -1), ("is_potion", "spr_vial_speed_small_1", 0),
            ("get_potion_slot", "", -1), ("is_potion", 5, 0), ("get_potion_slot", None, -1),
            ("is_perm", "spr_balloon_basic_blue_clear", 1), ("is_perm", "spr_clear_x_balloon", 1),
            ("is_perm", "spr_balloon_basic_blue", 0), ("is_perm", "spr_warp_forest_cc", 1),
            ("is_perm", "spr_warp_gm", 1), ("is_perm", "spr_warp_forest", 0),
        ]
        # fmt: on
        for script, key, expected in cases:
            with self.subTest(script=script, key=key):
                self.assertEqual(self.game.call("obj_client", script, key), expected)
        # Every weapon of the document: 42 bases, 186 fused, 4 candy canes.
        weapons = [i["sprite"] for i in self.items if i["type"] == "Weapon"]
        fused = sum(self.game.call("obj_client", "weapon_fused", k) for k in weapons)
        self.assertEqual((len(weapons), fused), (232, 186))


def slot_values(game, slot, names=("name", "sprite", "count", "unique")):
    return [game.get(slot, n) for n in names]


class InventoryTabs:
    """The tabs as the inventory window makes them: 24 slots each."""

    TABS = [
        ("iarray", "obj_islot", "inventory"),
        ("iarray2", "obj_islot2", "consumables"),
        ("iarray3", "obj_islot3", "cosmetics"),
        ("iarray5", "obj_islot4", "storage2"),
        ("iarray4", "obj_islot5", "storage"),
    ]

    def setUp(self):
        super().setUp()
        game = self.game
        self.window = self.first("obj_inventory")
        game.set("global", "islots", 24)
        game.set(self.window, "inventory_columns", 3)
        self.tabs = {}
        for array, object_name, map_name in self.TABS:
            the_map = game.call("none", "ds_map_create")
            game.set(self.window, map_name, the_map)
            slots = [""]
            for n in range(1, 25):
                s = game.instance(object_name, 10 * n, 500)
                for name, value in (
                    ("slot", n),
                    ("row", (n - 1) // 8),
                    ("column", (n - 1) % 8),
                    ("name", "open"),
                    ("sprite", ""),
                    ("unique", ""),
                    ("count", 0),
                    ("sold", 0),
                ):
                    game.set(str(s), name, value)
                if array == "iarray":
                    game.set(str(s), "locked", 0)
                game.call("none", "ds_map_add", the_map, s, s)
                slots.append(s)
            game.set(self.window, array, slots)
            self.tabs[array] = [""] + [str(x) for x in slots[1:]]
        for name in ("data_two", "data_five", "data_six", "data_thirteen"):
            game.set("global", name, "")

    def tearDown(self):
        for array, _, map_name in self.TABS:
            for s in self.game.get(self.window, array)[1:]:
                self.game.call(str(s), "instance_destroy")
            self.game.call("none", "ds_map_destroy", self.game.get(self.window, map_name))

    def fill(self, array, numbers, key="spr_punch"):
        for n in numbers:
            self.game.set(self.tabs[array][n], "name", "Punch")
            self.game.set(self.tabs[array][n], "sprite", key)


class Inventory(InventoryTabs, ItemsCase):
    def test_the_inventory_texts_fill_the_tabs(self):
        game = self.game
        game.set(self.tabs["iarray2"][5], "locked", -7)
        game.set("global", "data_two", "spr_a:1:1:5:0;spr_b:2:2:6:1")
        game.call("obj_client", "init_inventory")
        self.assertEqual(slot_values(game, self.tabs["iarray"][1]), [0, "spr_a", 1, "5"])
        self.assertEqual(game.get(self.tabs["iarray"][2], "name"), "open")
        game.set("global", "data_two", "spr_punch:4:3:77;spr_kick:1:2:1:0;spr_newspaper:6:2:007:1;")
        game.set("global", "data_five", "spr_invtoken:2:5:8:1;")
        game.set("global", "data_six", "")
        game.set("global", "data_thirteen", "spr_bithat:1:7:123;")
        game.call("obj_client", "init_inventory")
        # fmt: off
        self.assertEqual(slot_values(game, self.tabs["iarray"][3]) + [game.get(self.tabs["iarray"][3], "locked")],
                         ["Punch", "spr_punch", 4, "77", 0])
        self.assertEqual(slot_values(game, self.tabs["iarray"][2]) + [game.get(self.tabs["iarray"][2], "locked")],
                         ["Newspaper", "spr_newspaper", 6, "007", 1])
        self.assertEqual(slot_values(game, self.tabs["iarray2"][5]) + [game.get(self.tabs["iarray2"][5], "locked")],
                         ["Inventory Expansion Token", "spr_invtoken", 2, "8", -7])
        # fmt: on
        for array in ("iarray4", "iarray5"):
            self.assertEqual(slot_values(game, self.tabs[array][7]), ["Bit Hat", "spr_bithat", 1, "123"])
        self.assertEqual([game.get("obj_client", n) for n in ("cslot", "cuni", "clok")], ["7", "123", "1"])
        self.assertTrue(all(game.get(s, "name") == "open" for s in self.tabs["iarray3"][1:]))

    def test_entries_naming_no_slot_are_skipped(self):
        game = self.game
        lines = self.debug_lines("names no slot")
        game.set(
            "global",
            "data_two",
            "spr_punch:1:0:1:0;spr_punch:1:999:1:0;spr_punch:1:x:1:0;spr_punch:1:2.5:1:0;" "spr_kick:1:24:1:0;",
        )
        game.call("obj_client", "init_inventory")
        self.assertEqual(self.debug_lines("names no slot"), lines + 3)
        self.assertEqual(game.get(self.tabs["iarray"][24], "sprite"), "spr_kick")
        self.assertEqual(game.get(self.tabs["iarray"][2], "sprite"), "spr_punch")  # 2.5 is slot 2, as an index cuts
        self.assertEqual(sum(game.get(s, "sprite") != "" for s in self.tabs["iarray"][1:]), 2)

    def test_the_end_of_the_initial_data_fills_the_inventory(self):
        self.game.set("global", "data_six", "spr_mount_bligrider:1:8:55;")
        self.game.set("global", "event_halloween", 0)  # as the login's settings set it
        self.game.set(self.first("obj_player"), "ready", 0)  # as the player's creation sets it
        self.game.inject(b"\xdd")
        self.assertEqual(
            slot_values(self.game, self.tabs["iarray3"][8]), ["Mount: Blig Rider", "spr_mount_bligrider", 1, "55"]
        )
        self.assertEqual(self.game.get("obj_client", "info_end"), "sent final 221")

    def test_a_row_is_added_to_the_growing_tabs(self):
        game = self.game
        self.fill("iarray", range(1, 25))
        self.assertEqual(game.call("obj_client", "get_next_open_inventory_slot", "i"), 0)
        game.call("obj_client", "inventory_add_row")
        for array in ("iarray", "iarray2", "iarray3"):
            slots = game.get(self.window, array)
            self.assertEqual(len(slots), 33)
            for n in range(25, 33):
                self.assertEqual(
                    [game.get(str(slots[n]), v) for v in ("slot", "row", "column", "name", "locked")],
                    [n, 3, n - 25, "open", 0],
                )
        self.assertEqual(len(game.get(self.window, "iarray4")), 25)
        self.assertEqual(game.get("global", "islots"), 32)
        self.assertEqual(game.get(self.window, "inventory_columns"), 4)
        self.assertEqual(self.game.chat_since(self.chat_at_start), [["0", "", "Successfully added 1 inventory row."]])
        self.assertEqual(game.call("obj_client", "get_next_open_inventory_slot", "i"), 25)
        game.call("obj_client", "inventory_add_row")
        self.assertEqual(game.get("global", "islots"), 40)
        self.assertEqual(len(game.get(self.window, "iarray2")), 41)
        # Storage searches only the slots it has.
        self.fill("iarray4", range(1, 25))
        self.assertEqual(game.call("obj_client", "get_next_open_inventory_slot", "sto"), 0)
        for array in ("iarray", "iarray2", "iarray3"):
            for s in game.get(self.window, array)[25:]:
                game.call(str(s), "instance_destroy")
            game.set(self.window, array, game.get(self.window, array)[:25])

    def test_no_row_is_added_outside_whole_rows(self):
        lines = self.debug_lines("no row added")
        for slots in (20, 4, 32):
            self.game.set("global", "islots", slots)
            self.game.call("obj_client", "inventory_add_row")
        self.assertEqual(self.debug_lines("no row added"), lines + 3)
        self.assertEqual(len(self.game.get(self.window, "iarray")), 25)

    def test_queries(self):
        game = self.game
        call = lambda *a: game.call("obj_client", *a)  # noqa: E731
        self.assertEqual(call("get_next_open_inventory_slot", "con"), 1)
        self.fill("iarray2", [1, 2])
        self.assertEqual(call("get_next_open_inventory_slot", "con"), 3)
        self.assertEqual(call("find_slot", "con", ""), int(self.tabs["iarray2"][3]))
        self.assertEqual(call("find_slot", "sto", ""), 0)
        for tab in (None, 5, "I", "pot"):
            self.assertEqual(call("get_next_open_inventory_slot", tab), 0)
        self.assertEqual(game.get("obj_client", "tot_slots"), 25)
        self.fill("iarray", [4], "spr_hat_x")
        self.fill("iarray3", [2], "spr_hat_x")
        self.assertEqual(call("have_item", "spr_hat_x"), 1)
        self.assertEqual(game.get("obj_client", "i"), 2)
        self.fill("iarray3", [2], "spr_other")
        self.assertEqual(call("have_item", "spr_hat_x"), 1)
        self.assertEqual(game.get("obj_client", "i"), 25)
        self.assertEqual(call("have_item", "spr_nothing"), 0)
        self.assertEqual(call("find_slot", "i", "spr_hat_x"), int(self.tabs["iarray"][4]))
        player = self.first("obj_player")
        game.set(player, "equipped_weapon", "spr_newspaper")
        game.set(player, "equipped_hat", "spr_bithat")
        game.set(player, "equipped_sit", "")
        for key, expected in (("spr_newspaper", 1), ("spr_bithat", 1), ("SPR_BITHAT", 0), ("spr_kick", 0)):
            self.assertEqual(call("is_equipped", key), expected, key)


class AddedRows(InventoryTabs, ItemsCase):
    def test_a_thousand_added_rows_stop_at_the_most_slots_a_tab_has(self):
        game = self.game
        refused = "no row added: 1024 slots in each tab already"
        lines = self.debug_lines(refused)
        for _ in range(1000):
            game.inject(b"\x9f\x01")
        for array in ("iarray", "iarray2", "iarray3"):
            self.assertEqual(len(game.get(self.window, array)), 1025)  # element 0 and 1,024 slots
        self.assertEqual(game.get("global", "islots"), 1024)
        self.assertEqual(self.debug_lines(refused), lines + 875)  # one line for each message past 1,024


class PickUp(Inventory):
    def report(self, message):
        """A PICKUP_TO_SERVER decoded: (key, source, unique, amount)."""
        self.assertEqual(message[0], PICKUP_TO_SERVER)
        texts = message[1:].split(b"\0", 3)
        return tuple(t.decode() for t in texts[:3]) + struct.unpack("<I", texts[3])

    def test_pick_ups(self):
        game = self.game
        player = self.first("obj_player")
        potions = self.first("obj_potions")
        game.set(potions, "slota", [0, 0, 0, 0, 0, 0])
        game.set(player, "gold", 10)
        game.set(player, "credits", 0)
        pick = lambda *a: game.call(player, "pick_up_item", *a)  # noqa: E731
        pick("spr_gold", 250, "Blig", "u1")
        pick("spr_credit", 3, "Blig", "u2")
        self.assertEqual([game.get(player, "gold"), game.get(player, "credits")], [260, 3])
        pick("spr_potion_health_1", 2, "Blig", "u3")
        self.assertEqual(game.get(potions, "slota"), [0, 2, 0, 0, 0, 0])
        self.assertEqual(self.game.chat_since(self.chat_at_start), [["5", "", "Obtained a Health Potion x2"]])
        game.step(2)
        self.assertEqual(self.server.received(), [])
        # A stack already held takes the amount, even with an open slot before it.
        self.fill("iarray2", [7], "spr_invtoken")
        game.set(self.tabs["iarray2"][7], "count", 4)
        pick("spr_invtoken", 3, "Shop", "u4")
        self.assertEqual(game.get(self.tabs["iarray2"][7], "count"), 7)
        self.assertEqual(game.get(self.tabs["iarray2"][1], "name"), "open")
        # Not held: the first open slot.
        game.set(self.tabs["iarray2"][7], "sprite", "")
        self.fill("iarray2", [1, 2, 3])
        pick("spr_invtoken", 3, "Shop", "u5")
        self.assertEqual(
            slot_values(game, self.tabs["iarray2"][4]), ["Inventory Expansion Token", "spr_invtoken", 3, "u5"]
        )
        # A hat: one to a slot, the report keeps the amount, the equip cool-down starts.
        game.set(player, "weapon_equip_timer", 0)
        game.set("global", "equiptimer", 150)
        pick("spr_bithat", 5, "Drop", "u6")
        self.assertEqual(slot_values(game, self.tabs["iarray"][1]), ["Bit Hat", "spr_bithat", 1, "u6"])
        self.assertEqual(game.get(player, "weapon_equip_timer"), 150)
        self.assertEqual(
            [self.report(m) for m in self.sent(3)],
            [("spr_invtoken", "Shop", "u4", 3), ("spr_invtoken", "Shop", "u5", 3), ("spr_bithat", "Drop", "u6", 5)],
        )
        self.assertEqual(
            self.game.chat_since(self.chat_at_start)[1:],
            [["5", "", "Obtained a Inventory Expansion Token x3"]] * 2 + [["5", "", "Obtained a Bit Hat"]],
        )
        self.assertEqual([game.get(player, n) for n in ("iamt", "ifr", "iuni", "iclass")], [5, "Drop", "u6", 1])

    def test_nothing_is_taken_without_room(self):
        game = self.game
        player = self.first("obj_player")
        self.fill("iarray", range(1, 25))
        game.set(player, "weapon_equip_timer", 0)
        chat = len(game.chat())
        lines = self.debug_lines("not on the dial")
        game.call(player, "pick_up_item", "spr_bithat", 1, "Drop", "u")
        game.call(player, "pick_up_item", "spr_unknown", 1, "Drop", "u")
        game.set("global", "items", "4", 2 * ROW + 30)  # Newspaper of the potion class, off the dial
        game.call(player, "pick_up_item", "spr_newspaper", 1, "Drop", "u")
        game.set("global", "items", "1", 2 * ROW + 30)
        self.assertEqual(self.debug_lines("not on the dial"), lines + 1)
        self.assertEqual(len(game.chat()), chat)
        self.assertEqual(game.get(player, "weapon_equip_timer"), 0)
        game.step(2)
        self.assertEqual(self.server.received(), [])


class Removal(Inventory):
    def test_one_unit_goes_at_a_time(self):
        game = self.game
        self.fill("iarray2", [3, 6], "spr_replay_1")
        game.set(self.tabs["iarray2"][3], "count", 1)
        game.set(self.tabs["iarray2"][3], "unique", "9")
        game.set(self.tabs["iarray2"][3], "locked", 1)
        game.set(self.tabs["iarray2"][6], "count", 5)
        game.call("obj_client", "remove_item", "spr_replay_1")
        self.assertEqual(
            slot_values(game, self.tabs["iarray2"][3], ("name", "sprite", "unique", "count", "locked")),
            ["open", "", "", 0, 0],
        )
        game.call("obj_client", "remove_item", "spr_replay_1")
        self.assertEqual(slot_values(game, self.tabs["iarray2"][6]), ["Punch", "spr_replay_1", 4, ""])
        for key in ("spr_potion_health_1", "spr_nothing", "spr_bithat"):
            game.call("obj_client", "remove_item", key)
        self.assertEqual(game.get(self.tabs["iarray2"][6], "count"), 4)


class ClassesPastTheIntegers(InventoryTabs, ItemsCase):
    """The server's row of an item whose class lies past every integer, or
    is no number, names no tab, as a class of no tab (7) does: the server's
    removal of it, its pick-up from a lootbox, its drop on the ground at
    the player's feet and its retrieval from the storage all end as they
    end for class 7 (an integer of the class was undefined, and ended the
    sanitised client)."""

    def outcome(self, item_class):
        """Punch's row rewritten with `item_class` (ITEM_DEFINITION), one
        Punch held in a stack of 2; then the server takes one (ITEM_REMOVED),
        gives one from a lootbox and drops one, which comes to rest at the
        player's feet (ITEM_DROP), and one is taken out of the storage:
        every slot's item and count, the chat's
        new lines, whether the drop still lies, the ground items."""
        game = self.game
        fields = [game.get("global", "items", column) for column in range(31)]
        fields[COLUMNS.index("class")] = item_class
        game.inject(message(ITEM_DEFINITION, "u16[35*s]", 1, *[str(f) for f in fields], "1", "5", "5", "5"))
        self.assertEqual(self.info("spr_punch", "class"), item_class)
        self.fill("iarray", [3])
        game.set(self.tabs["iarray"][3], "count", 2)
        chat = len(game.chat())
        player = self.first("obj_player")
        at = [int(game.get(player, n)) for n in ("x", "y")]
        lying = self.ground_items()
        game.inject(message(ITEM_REMOVED, "s", "spr_punch"))
        game.inject(message(ITEM_DROP, "s u32 u16 u32 s s", "spr_punch", at[0], at[1], 1, "x_lootbox", "u7"))
        game.inject(message(ITEM_DROP, "s u32 u16 u32 s s", "spr_punch", at[0], at[1], 1, "Drop", "u8"))
        # One taken out of the open storage, as its slot's click takes it.
        game.set("obj_client", "storage", 1)
        self.fill("iarray4", [2])
        game.set(self.tabs["iarray4"][2], "count", 1)
        game.call(self.tabs["iarray4"][2], "unstore_item", int(self.tabs["iarray4"][2]))
        # The drop at rest at the player's feet, where its step asks for its tab.
        (drop,) = [item for item in self.ground_items() if item not in lying]
        for name, value in (("x", at[0]), ("y", at[1]), ("hspd", 0), ("vspd", 0), ("inair", 0)):
            game.set(str(drop), name, value)
        game.step()
        slots = [[game.get(s, n) for n in ("sprite", "count")] for tab in self.tabs.values() for s in tab[1:]]
        return slots, game.chat_since(chat), drop in self.ground_items(), len(self.ground_items()) - len(lying)

    def test_a_class_past_the_integers_names_no_tab(self):
        game = self.game
        self.addCleanup(game.call, "obj_client", "save_items_to_array_json_hardcoded")
        self.addCleanup(lambda: [game.call(str(i), "instance_destroy") for i in self.ground_items()])
        none = self.outcome("7")
        for item_class in ("1e308", "-1e10", "nan"):
            with self.subTest(item_class=item_class):
                for item in self.ground_items():
                    game.call(str(item), "instance_destroy")
                self.assertEqual(self.outcome(item_class), none)
        self.assertEqual(none[2:], (False, 0))  # class 7 takes the first tab's open slot

    def ground_items(self):
        game = self.game
        index = game.call("none", "asset_get_index", "obj_item")
        return [game.call("none", "instance_find", index, n) for n in range(int(game.count("instances:obj_item")))]


class Storage(Inventory):
    def test_storing_and_retrieving(self):
        game = self.game
        player = self.first("obj_player")
        game.set(player, "equipped_hat", "spr_bithat")
        call = lambda *a: game.call(self.tabs["iarray"][1], *a)  # noqa: E731 (a slot calls them on itself)
        # Closed storage: nothing at all.
        game.set("obj_client", "storage", 0)
        self.fill("iarray", [1], "spr_kick")
        call("store_item", int(self.tabs["iarray"][1]))
        self.assertEqual(game.get(self.tabs["iarray"][1], "sprite"), "spr_kick")
        self.assertEqual(self.game.chat_since(self.chat_at_start), [])
        game.set("obj_client", "storage", 1)
        # The worn hat stays, even a second copy.
        self.fill("iarray", [2], "spr_bithat")
        call("store_item", int(self.tabs["iarray"][2]))
        self.assertEqual(game.get(self.tabs["iarray"][2], "sprite"), "spr_bithat")
        # Into the first open slot, with its unique id, mirrored.
        game.set(self.tabs["iarray"][1], "unique", "k1")
        game.set(self.tabs["iarray"][1], "count", 1)
        call("store_item", int(self.tabs["iarray"][1]))
        for array in ("iarray4", "iarray5"):
            self.assertEqual(slot_values(game, self.tabs[array][1]), ["Punch", "spr_kick", 1, "k1"])
        self.assertEqual(slot_values(game, self.tabs["iarray"][1]), ["open", "", 0, ""])
        # Stacks go onto the highest storage slot holding the item.
        for n in (3, 5):
            self.fill("iarray4", [n], "spr_invtoken")
            game.set(self.tabs["iarray4"][n], "count", 2)
            game.set(self.tabs["iarray4"][n], "unique", "s%d" % n)
        self.fill("iarray2", [4], "spr_invtoken")
        game.set(self.tabs["iarray2"][4], "count", 6)
        game.call(self.tabs["iarray2"][4], "store_item", int(self.tabs["iarray2"][4]))
        self.assertEqual([game.get(self.tabs["iarray4"][n], "count") for n in (3, 5)], [2, 8])
        self.assertEqual(game.get(self.tabs["iarray4"][5], "unique"), "s5")
        self.assertEqual(game.get(self.tabs["iarray4"][2], "name"), "open")
        self.assertEqual(game.call("obj_client", "storage_locate", "spr_invtoken"), 5)
        self.assertEqual(game.call("obj_client", "storage_has", "spr_nothing"), 0)
        # Back: onto the lowest held stack; a hat with count 1 and its unique id.
        self.fill("iarray2", [2, 9], "spr_invtoken")
        game.set(self.tabs["iarray2"][2], "count", 1)
        game.call(self.tabs["iarray4"][5], "unstore_item", int(self.tabs["iarray4"][5]))
        self.assertEqual(game.get(self.tabs["iarray2"][2], "count"), 9)
        self.assertEqual(game.get(self.tabs["iarray4"][5], "name"), "open")
        game.call(self.tabs["iarray4"][1], "unstore_item", int(self.tabs["iarray4"][1]))
        self.assertEqual(slot_values(game, self.tabs["iarray"][1]), ["Kick", "spr_kick", 1, "k1"])
        # A potion has no tab to go back to.
        self.fill("iarray4", [6], "spr_potion_health_1")
        game.call(self.tabs["iarray4"][6], "unstore_item", int(self.tabs["iarray4"][6]))
        self.assertEqual(game.get(self.tabs["iarray4"][6], "sprite"), "spr_potion_health_1")
        # fmt: off
        self.assertEqual(self.game.chat_since(self.chat_at_start), [
            ["5", "", "Cannot store a currently equipped hat."], ["5", "", "Stored a Punch x1"],
            ["5", "", "Stored a Punch x6"], ["5", "", "Retrieved a Inventory Expansion Token x8"],
            ["5", "", "Retrieved a Kick"], ["5", "", "Cannot retrieve item from storage. No inventory sp"],
            ["5", "", "ace."]])  # the chat log keeps lines in pieces of 50 characters
        # fmt: on
        # Full storage refuses, the hat line first.
        self.fill("iarray4", range(1, 25), "spr_x")
        call("store_item", int(self.tabs["iarray"][2]))
        call("store_item", int(self.tabs["iarray"][1]))
        self.assertEqual(
            self.game.chat_since(self.chat_at_start)[-2:],
            [
                ["5", "", "Cannot store a currently equipped hat."],
                ["5", "", "Can't place any more items into storage."],
            ],
        )
        game.set("obj_client", "storage", 0)


class Shops(ItemsCase):
    def setUp(self):
        super().setUp()
        game = self.game
        # The world's three shop NPCs, named by the room; their lists as
        # the NPC's creation makes them.
        shop = game.call("none", "asset_get_index", "obj_shop")
        npcs = [str(game.call("none", "instance_find", shop, n)) for n in range(3)]
        self.npcs = {game.get(npc, "name"): npc for npc in npcs}
        self.assertEqual(sorted(self.npcs), ["First Stop Shop", "Willy", "Zudir"])
        for npc in npcs:
            for variable in ("items", "col1", "col2", "col3"):
                game.set(npc, variable, game.call("none", "ds_list_create"))

    def tearDown(self):
        for npc in self.npcs.values():
            for variable in ("items", "col1", "col2", "col3"):
                self.game.call("none", "ds_list_destroy", self.game.get(npc, variable))

    def lists(self, name):
        npc = self.npcs[name]
        result = []
        for variable in ("items", "col1", "col2", "col3"):
            the_list = self.game.get(npc, variable)
            size = int(self.game.call("none", "ds_list_size", the_list))
            result.append([self.game.call("none", "ds_list_find_value", the_list, n) for n in range(size)])
        return result

    def test_the_shop_text_fills_the_npcs(self):
        game = self.game
        text = (
            "Rovev:" + "m" * 5100 + ";Willy:spr_punch:100:spr_invtoken:5:spr_mount_bligrider:7:"
            "spr_potion_health_1:3:spr_nothing:1:spr_kick;rovev:spr_kick:9;Nobody:spr_punch:1;Zudir;"
        )
        game.inject(str_message(33, text))
        self.assertEqual(game.get("global", "public_merchant_items"), "m" * 5000)
        # fmt: off
        self.assertEqual(self.lists("Willy"), [
            ["spr_punch:100", "spr_invtoken:5", "spr_mount_bligrider:7", "spr_potion_health_1:3", "spr_nothing:1"],
            ["spr_punch:100"], ["spr_invtoken:5", "spr_potion_health_1:3"], []])
        # fmt: on
        self.assertEqual(self.lists("Zudir"), [[], [], [], []])
        shops = game.get("global", "shops")
        self.assertEqual(
            [row[:1] if isinstance(row, list) else row for row in shops][1:],
            [["Willy"], ["rovev"], ["Nobody"], ["Zudir"]],
        )
        self.assertEqual(game.get("obj_client", "total_shops"), 5)
        cases = [("willy", "WILLY", -1), ("Willy", "spr_punch", -1), ("Nobody", "x", -1), ("rovev", "rovev", -1)]
        for shop, key, expected in cases:
            self.assertEqual(game.call("obj_client", "get_shop_info", shop, key), expected, (shop, key))
        for column, value in enumerate(("Willy", "spr_punch", "250")):
            game.set("global", "shops", value, column)
        self.assertEqual(game.call("obj_client", "get_shop_info", "WILLY", "SPR_PUNCH"), 250)
        # A shop text without records changes nothing.
        game.inject(str_message(33, "no records"))
        self.assertEqual(game.get("obj_client", "total_shops"), 0)
        self.assertEqual(self.lists("Willy")[1], ["spr_punch:100"])

    def test_a_purchase(self):
        player = self.first("obj_player")
        self.game.set(player, "buytimer", 0)
        self.game.call(player, "purchase_item", "Willy", "spr_punch")
        self.assertEqual(self.sent(1), [b"\x22Willy\x00spr_punch\x00"])
        self.assertEqual(self.game.get(player, "buytimer"), 30)


class Lootboxes(ItemsCase):
    def info(self, box, what):
        return self.game.call("obj_client", "get_lootbox_info", box, what)

    def test_lootbox_texts(self):
        # fmt: off
        self.game.inject(str_message(137, "spr_lootbox_weak_1:0:spr_punch:30:1:spr_kick:70:1;spr_lootbox_coin_1:5;"
                                          "spr_lootbox_credit_1:1:spr_punch:4;tail:1:2"))
        cases = [("spr_lootbox_weak_1", "totalitems", 2), ("spr_lootbox_weak_1", "totalweight", 100),
                 ("spr_lootbox_weak_1", 2, "spr_punch:30:1"), ("spr_lootbox_weak_1", "3", "spr_kick:70:1"),
                 ("spr_lootbox_weak_1", 1, "0"), ("spr_lootbox_weak_1", 0, 0), ("spr_lootbox_weak_1", -1, 0),
                 ("spr_lootbox_weak_1", 9, 0), ("spr_lootbox_weak_1", "TotalItems", 0),
                 ("spr_lootbox_coin_1", "totalitems", 0), ("spr_lootbox_coin_1", "totalweight", 5),
                 ("spr_lootbox_credit_1", 2, "spr_punch:4:0"), ("tail", "totalitems", 0), ("spr_none", 2, 0)]
        # fmt: on
        for box, what, expected in cases:
            with self.subTest(box=box, what=what):
                self.assertEqual(self.info(box, what), expected)
        self.game.inject(str_message(137, "no records"))
        self.assertEqual(self.game.get("global", "lootbox"), -1)
        self.assertEqual(self.info("spr_lootbox_weak_1", "totalitems"), 0)


class Claims(ItemsCase):
    def test_the_claims_text_becomes_the_table(self):
        game = self.game
        game.set("obj_client", "_current_claims", "")
        cases = [
            (
                "head|Ann~Hi~Take these~spr_punch:1;~100~5~c1|tail",
                [["Ann", "Hi", "Take these", "spr_punch:1;", "100", "5", "c1"]],
            ),
            ("|a~b~c~d~e~f~g|h~i~j~k~l~m~n|o~p~q~r~s~t~u~v|", [list("abcdefg"), list("hijklmn"), list("opqrstu")]),
            ("|whole|", [["whole"] * 7]),
            ("||", [[0] * 7]),
            ("|x~y|", [["x", "y", 0, 0, 0, 0, 0]]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                chat = len(game.chat())
                game.inject(str_message(64, text))
                table = game.get("global", "claims")
                self.assertEqual(table if isinstance(table[0], list) else [table], expected)
                self.assertEqual([row[1:] for row in game.chat()[chat:]], [["4", "Item Claim", "You have new items!"]])
        for text in ("", "one|"):
            chat = len(game.chat())
            game.inject(str_message(64, text))
            self.assertEqual(game.get("global", "claims"), 0)
            self.assertEqual(len(game.chat()), chat)

    def test_a_text_of_many_records_is_read_in_one_pass(self):
        # Thousands of records, each read in one pass over the text; sent by
        # the server, as texts this long travel.
        game = self.game
        self.server.send(str_message(64, "|" * 2001))
        game.step_until(lambda: isinstance(game.get("global", "claims"), list), limit=100)
        self.assertEqual(len(game.get("global", "claims")), 2000)
        self.server.send(str_message(33, "Willy" + ":spr_punch:1" * 2000 + ";" * 2000))
        game.step_until(lambda: game.get("obj_client", "total_shops") == 2000, limit=100)
        self.server.send(str_message(137, "box:1" + ":spr_punch:1:1" * 2000 + ";" * 2000))
        game.step_until(lambda: game.call("obj_client", "get_lootbox_info", "box", "totalitems") == 2000, limit=100)


class Colours(ItemsCase):
    def test_name_and_tier_colours(self):
        # fmt: off
        cases = [("spr_newspaper", "name1", 0xDAC7BF), ("spr_newspaper", "name2", 0x908989),
                 ("spr_whip", "name2", 0x41ADC1), ("spr_rapier", "name1", 0xFFFFFF), ("spr_rapier", "name2", 0x0024FF),
                 ("spr_hydro", "name2", 0xB21D74), ("spr_nothing", "name1", 0), ("Gold", "name1", 0xDAC7BF),
                 ("Credits", "name2", 0x908989), ("1 of 40 awesome prizes", "name2", 0xB21D74),
                 ("Gold", "trait1", 0), ("Basic", "name1", 0), ("spr_newspaper", "Name1", 0), (5, "name1", 0),
                 ("Basic", "trait1", 0xFFA987), ("Hyper", "trait2", 0xFFFFFF), ("Extreme", "trait2", 0),
                 ("Novice", "trait1", 0xDAC7BF), ("hyper", "trait1", 0), (5, "trait1", 0)]
        # fmt: on
        for subject, mode, expected in cases:
            with self.subTest(subject=subject, mode=mode):
                self.assertEqual(self.game.call("obj_client", "item_text_color", subject, mode), expected)


class Requests(ItemsCase):
    def test_request_bytes(self):
        game = self.game
        player = self.first("obj_player")
        game.set(player, "fused_hat_style", "old")
        cases = [
            (("player_equip", "spr_bithat", 1), b"\x17spr_bithat\x00\x01"),
            (("player_equip", "spr_newspaper", 0), b"\x17spr_newspaper\x00\x00"),
            (("fose", 6), b"\x5a\x06"),
            (("fose", 256), b"\x5a\x00"),
            (("fose", 300), b"\x5a\x2c"),
            (("fose", -1), b"\x5a\xff"),
            (("fuse_hats", "spr_vikinghelm", "spr_bowlerhat"), b"\xe4spr_bowlerhat\x00spr_vikinghelm\x00"),
            (("fuse_weapons", "spr_a:spr_b:spr_c"), b"\xe5spr_a:spr_b:spr_c\x00"),
            (("fuse_weapons", 12), b"\xe512\x00"),
            (("open_lootbox", "spr_lootbox_weak_1"), b"\x25spr_lootbox_weak_1\x00"),
            (
                ("pickup_to_server", "spr_a", "src", "7", 70000),
                b"\x2espr_a\x00src\x00" + b"7\x00" + struct.pack("<I", 70000),
            ),
            (("sold_item", "spr_bdr_1", 4, ""), bytes.fromhex("41 73 70 72 5F 62 64 72 5F 31 00 04 00")),
            (("sold_item", "spr_bdr_1", "4", "Willy"), b"\x41spr_bdr_1\x00\x04Willy\x00"),
            (("use_potion", 3), bytes.fromhex("A5 03")),
            (("use_potion", 256), b"\xa5\x00"),
            (("use_potion", 300), b"\xa5\x2c"),
            (("use_potion", -1), b"\xa5\xff"),
            (("use_stoken", "spr_stokenm_blig"), b"\x24spr_stokenm_blig\x00"),
            (("use_stoken_tier", "spr_stoken_1"), b"\x32spr_stoken_1\x00"),
            (("use_statreset", "901"), b"\x28901\x00"),
            (("use_invtoken", "902"), b"\x29902\x00"),
            (("use_leveltoken", "25"), b"\x30\x19"),
            (("use_bdr", "spr_bdr_1"), b"\x6fspr_bdr_1\x00"),
            (("use_morph", "spr_morph_x"), b"\x5fspr_morph_x\x00"),
            (("use_dotresist", "spr_bumbrella_1"), b"\xaaspr_bumbrella_1\x00"),
            (("use_voucher", 5), b"\x7c5\x00"),
            (("use_voucher", 2.5), b"\x7c2.50\x00"),
            (("use_atoken", "spr_atoken_1"), b"\xedspr_atoken_1\x00"),
            (("use_remix", "spr_remix_1"), b"\x92spr_remix_1\x00"),
        ]
        game.set(player, "level", 24)
        game.set("global", "resisttimer", 0)
        for call, expected in cases:
            game.call(player, *call)
        self.assertEqual(self.sent(len(cases)), [expected for _, expected in cases])
        self.assertEqual(game.get(player, "fused_hat_style"), "")  # Bit Hat is a hat, not fused; Newspaper is no hat
        self.assertEqual(game.get("global", "resisttimer"), 90)
        # A level token at or below the player's level, or not a number, sends nothing.
        game.set(player, "level", 25)
        for level in ("25", "abc", "3"):
            game.call(player, "use_leveltoken", level)
        game.step(2)
        self.assertEqual(len(self.server.received()), len(cases))
        game.call(player, "player_equip", "spr_fused_vh_bow", 1)
        # Waited for, so that it cannot land in the next test's messages.
        self.assertEqual(self.sent(len(cases) + 1)[-1], b"\x17spr_fused_vh_bow\x00\x01")
        self.assertEqual(game.get(player, "fused_hat_style"), "bow")
        self.assertEqual(game.get("obj_client", "ags_init"), 1)
        self.assertEqual(game.call(player, "send_new_equipped"), 0)


if __name__ == "__main__":
    unittest.main()
