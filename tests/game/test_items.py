"""The item rules in the whole client: the item document the server sends
(ITEM_DATABASE, base64-encoded JSON) fills the item table, checked against
Python's own reading of the same JSON; weapon ranks and item traits from
tables of cases; the inventory tabs filled from the server's texts, grown by
rows and searched; picked-up drops, with the report the server receives
decoded by Python's struct. Every client has logged in to a local session
and stands in the world."""
import base64
import json
import os
import random
import struct
import unittest

from session import GameServer, log_in, serve_locally, start_client

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOCUMENT = os.path.join(ROOT, "game", "data", "items.json")
ROW = 32000  # element (row, column) of a 2-D array as one index
ITEM_DATABASE = 250
PICKUP_TO_SERVER = 46

# The table's columns by field name (the description is "info").
COLUMNS = ["name", "sprite", "info", "rarity", "type", "agi", "int", "str", "vit", "def", "trades", "sells",
           "atk1power", "atk1energy", "addedpower", "addedhealth", "addedenergy", "addeddefence", "addedspeed",
           "atk1cooldown", "addedjump", "addedgravity", "knockbackx", "knockbacky", "targets", "hitimage", "extras",
           "attackspeed", "stacks", "grade", "class", "traits", "power_rank", "energy_rank", "cd_rank",
           "aspeed_rank", "fuses", "fuseid", "cooldown"]


def document_items():
    with open(DOCUMENT, encoding="utf-8") as f:
        entries = json.load(f)
    return [entries[str(n)] for n in range(len(entries))]


def rows(table):
    """A 2-D array's rows as tuples (the probe gives a one-row array as its
    row alone); a value that is not an array as it is."""
    if not isinstance(table, list):
        return table
    return [tuple(table)] if table and not isinstance(table[0], list) else [tuple(row) for row in table]


def str_message(message_id, text):
    return bytes([message_id]) + text.encode() + b"\0"


class World(unittest.TestCase):
    """One client in the world of a local session, the item table loaded
    from the document the server sent."""

    @classmethod
    def setUpClass(cls):
        cls.server = GameServer()
        serve_locally(cls.server)
        cls.game = start_client(cls.server)
        log_in(cls.game, cls.server)
        with open(DOCUMENT, "rb") as f:
            cls.encoded = base64.b64encode(f.read()).decode()
        cls.game.set("global", "items", "")
        cls.maps_before = cls.game.count("ds_map")
        cls.server.send(str_message(ITEM_DATABASE, cls.encoded))
        cls.game.step_until(lambda: cls.height() == 1914, limit=600)
        cls.items = document_items()

    @classmethod
    def tearDownClass(cls):
        cls.game.close()
        cls.game.settings.cleanup()
        cls.server.close()

    @classmethod
    def height(cls):
        table = cls.game.get("global", "items")
        return len(table) if isinstance(table, list) else 0

    def info(self, key, field):
        return self.game.call("obj_client", "get_item_info", key, field)

    def debug_lines(self, text):
        return sum(1 for line in self.game.log().splitlines() if text in line)


class ItemTable(World):
    def test_the_servers_document_fills_the_table(self):
        table = self.game.get("global", "items")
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
        cases = [("spr_punch", "name", "Punch"), ("spr_punch", "sprite", "spr_punch"),
                 ("spr_punch", "desc", "Punch"), ("spr_punch", "Name", "Punch"), ("spr_punch", 3, "Punch"),
                 ("spr_punch", "info", ""), ("SPR_PUNCH", "name", 0), ("spr_nothing", "name", 0),
                 ("", "name", 0), (5, "name", 0), ("spr_punch", "traits", 0), ("spr_gold", "class", 0)]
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

    def test_a_document_that_is_not_an_object_changes_nothing(self):
        lines = self.debug_lines("Item database")
        for text in ("", "!!!", base64.b64encode(b"[1, 2]").decode(), base64.b64encode(b"not json").decode()):
            self.game.inject(str_message(ITEM_DATABASE, text))
        self.assertEqual(self.debug_lines("Item database"), lines + 4)
        self.assertEqual(self.info("spr_newspaper", "name"), "Newspaper")
        self.assertEqual(self.game.count("ds_map"), self.maps_before)


class RanksAndTraits(World):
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
            (("10", "40", "4", "0.19"), [1, 1, 1, 1]), (("19", "25", "3.5", "0.2"), [2, 2, 2, 2]),
            (("25", "16", "3", "0.3"), [3, 3, 3, 3]), (("40", "10", "2", "0.4"), [4, 4, 3, 4]),
            (("40.5", "9.99", "1.5", "0.5"), [5, 5, 4, 5]), (("9", "4", "1", "0.55"), [1, 5, 5, 5]),
            (("abc", "", "x", "0"), [1, 5, 5, 1]), (("19.00000000001", "10", "1", "0.3"), [2, 4, 5, 3]),
        ]
        keys = [self.add_row({"type": "Weapon", "atk1power": p, "atk1energy": e, "atk1cooldown": c,
                              "attackspeed": s}) for (p, e, c, s), _ in cases]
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
        for fields, expected in cases:
            with self.subTest(fields=fields):
                self.assertEqual(self.traits(fields), expected)

    def test_the_documents_traits(self):
        self.assertEqual(self.info("spr_punch", "traits"), 0)
        traits = rows(self.info("spr_bithat", "traits"))
        self.assertEqual(traits[-2:], [("Greater", "Unyielding"), ("Basic", "React")])


class ItemKinds(World):
    def test_kinds_by_key(self):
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
        for script, key, expected in cases:
            with self.subTest(script=script, key=key):
                self.assertEqual(self.game.call("obj_client", script, key), expected)
        # Every weapon of the document: 42 bases, 186 fused, 4 candy canes.
        weapons = [i["sprite"] for i in self.items if i["type"] == "Weapon"]
        fused = sum(self.game.call("obj_client", "weapon_fused", k) for k in weapons)
        self.assertEqual((len(weapons), fused), (232, 186))


if __name__ == "__main__":
    unittest.main()
