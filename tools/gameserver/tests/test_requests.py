"""The requests of the client's whole table: each is answered, or declared
quiet, and the answers of each family read with struct."""
import struct
import unittest

from harness import Harness, text, texts

from gameserver import character, codec, combat


def of(payloads, message_id):
    return [p for p in payloads if p[0] == message_id]


def one(payloads, message_id):
    found = of(payloads, message_id)
    assert found, "no message %d among %s" % (message_id, [p[0] for p in payloads])
    return found[-1]


def save_halves(equipment, consumables, cosmetics="", storage=""):
    """SAVE_STATE and SAVE_STATE_SECOND with these tab lists."""
    first = b"\x2c" + text(equipment + "__eo") + struct.pack("<IIBB", 0, 0, 0, 0) + text("") + text(consumables)
    first += text("1:1:1:1:0_0_0_0_0_0_0_0:2") + text("") + text("spr_punch:spr_punch:spr_punch:spr_punch:spr_kick")
    first += text("S:D:Q:W:E:1:2:1") + text("_eop")
    second = b"\xa3\x00\x00" + text(cosmetics) + text(storage) + text("_eop")
    return first, second


def entries(character, tab):
    return {e["unique"]: (e["key"], e["count"], e["slot"]) for e in character["tabs"][tab]}


class EveryRequest(unittest.TestCase):
    def test_every_request_of_the_client_has_an_answer_or_is_declared_quiet(self):
        h = Harness()
        self.addCleanup(h.close)
        for message in codec.REQUESTS:
            self.assertIn(message.id, h.server.handlers, message.name)
        self.assertTrue(all(reason for reason in h.server.ignored.values()))

    def test_a_request_in_every_form_leaves_the_server_sound(self):
        """Every request with values at their edges, from a player in the
        world: the strict server stops at any answer that does not fit the
        client's table and at any handler's failure."""
        import random
        from test_codec import sample_values

        h = Harness()
        self.addCleanup(h.close)
        c = h.client()
        c.log_in("Ann")
        rng = random.Random(7)
        for message in codec.REQUESTS:
            for layout in message.layouts:
                for _ in range(3):
                    c.request(bytes([message.id]) + layout.pack(sample_values(layout, rng)))
            h.ticks(2)
        h.ticks(40)


class Cosmetics(unittest.TestCase):
    def test_a_cosmetic_worn_is_kept_and_shown_to_the_room_until_taken_off(self):
        h = Harness()
        self.addCleanup(h.close)
        ann, bob = h.players("Ann", "Bob")
        h.give("Ann", "spr_trailskin_keen")
        bob.new()
        for on in (1, 0):
            ann.request(b"\x17" + text("spr_trailskin_keen") + bytes([on]))
            self.assertEqual(one(bob.new(), 77), b"\x4d" + text("Ann") + bytes([on]) + text("spr_trailskin_keen"))
            self.assertEqual(
                h.server.store.character("Ann")["skins"]["trail"], "spr_trailskin_keen" if on else "no_skin"
            )


class ItemDocument(unittest.TestCase):
    def test_the_document_sent_holds_the_rules_items_numbered_on_from_the_games(self):
        import base64
        import json

        h = Harness()
        self.addCleanup(h.close)
        got = h.client().log_in("Ann")
        document = json.loads(base64.b64decode(texts(one(got, 250))[0]))
        self.assertEqual(sorted(document, key=int), [str(n) for n in range(len(document))])
        added = {r["sprite"]: r for r in document.values() if r["sprite"] in h.rules["items"]["extra"]}
        self.assertEqual(set(added), set(h.rules["items"]["extra"]))
        self.assertEqual(added["spr_storagekey_1"]["class"], "2")
        self.assertEqual(set(added["spr_booshy_1"]), set(document["0"]))  # every field of a record
        # The client keeps its own database for ITEM_DATABASE: the rows come
        # first as ITEM_DEFINITION, the rules' records past the game's.
        ids = [m[0] for m in got]
        self.assertLess(ids.index(4), ids.index(250))
        (rows,) = codec.SERVER[4].decode(one(got, 4))
        self.assertEqual([row[1] for row in rows], [document[str(n)]["sprite"] for n in range(len(document))])
        storage_key = rows[[row[1] for row in rows].index("spr_storagekey_1")]
        self.assertEqual((storage_key[0], storage_key[30]), ("Storage Key", "2"))  # its name and its class


class Abilities(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)
        self.ann, self.bob = self.h.client("ann"), self.h.client("bob")
        self.ann.log_in("Ann")
        self.bob.log_in("Bob")

    def learn(self, key="spr_ability_str_1"):
        self.h.give("Ann", key)
        name, level = key.split("_")[2], int(key.split("_")[3])
        self.ann.request(b"\x3d" + text(name) + bytes([level]))

    def test_an_item_teaches_the_ability_once_and_leaves(self):
        self.learn()
        c = self.h.server.store.character("Ann")
        self.assertEqual(c["abilities"][5], "1")  # "str"
        self.assertFalse(any(e["key"] == "spr_ability_str_1" for e in c["tabs"]["consumables"]))
        self.learn("spr_ability_str_3")  # 3 only from 2
        self.assertEqual(c["abilities"][5], "1")
        self.ann.request(b"\x3d" + text("str") + b"\x02")  # no item held
        self.assertEqual(c["abilities"][5], "1")

    def test_using_it_strikes_the_monsters_about_and_the_room_sees_it(self):
        self.learn()
        p = self.h.server.player("Ann")
        m = self.h.server.monsters.alive()[0]
        p.x, p.y = m.x + 40, m.y
        self.ann.new(), self.bob.new()
        self.ann.request(b"\x23" + text("str"))
        got = self.ann.new()
        started = one(got, 35)
        self.assertEqual(started[1], 1)
        self.assertEqual(texts(started, 2)[:3], ["Ann", "str", "1"])
        hits = [h for h in of(got, 24) if texts(h)[0] == m.mid]  # among the monsters about
        self.assertEqual(len(hits), 1)
        self.assertLess(struct.unpack_from("<I", hits[0], 2 + len(m.mid))[0], m.hpmax)
        self.assertEqual(one(self.bob.new(), 35)[1], 1)
        # On cooldown it is refused; when it has run its time it ends.
        self.ann.request(b"\x23" + text("str"))
        self.assertEqual(one(self.ann.new(), 35)[1], 2)
        self.h.ticks(self.h.server.seconds(self.h.rules["abilities"]["seconds"]) + 1)
        self.assertEqual(one(self.bob.new(), 35)[1], 0)

    def test_an_ability_not_learned_is_refused(self):
        self.ann.new()
        self.ann.request(b"\x23" + text("agi"))
        self.assertEqual([p[1] for p in of(self.ann.new(), 35)], [2])

    def test_a_boost_spends_a_booster_and_answers_the_new_sides(self):
        c = self.h.server.store.character("Ann")
        c["abilities"][6] = "50:50"  # "agiaspd" learned
        self.h.give("Ann", "spr_booshy_1", 2)
        self.ann.new()
        self.ann.request(b"\xa7" + text("agiaspd") + b"\x01")
        got = self.ann.new()
        self.assertEqual(one(got, 167), b"\xa7\x00" + text("50:55"))
        self.assertEqual(texts(one(got, 229)), ["spr_booshy_1"])
        self.ann.request(b"\xa7" + text("agicd") + b"\x00")  # not learned
        self.assertEqual(one(self.ann.new(), 167), b"\xa7\x01" + text(""))


class LootBoxesFusionsClaims(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)
        self.c = self.h.client()
        self.got = self.c.log_in("Ann")
        self.character = self.h.server.store.character("Ann")

    def pick_up(self, drop):
        key = texts(drop)[0]
        source, unique = texts(drop, 1 + len(key) + 1 + 10)[:2]
        amount = struct.unpack_from("<I", drop, 1 + len(key) + 1 + 6)[0]
        self.c.request(b"\x2e" + text(key) + text(source) + text(unique) + struct.pack("<I", amount))
        return key, source, unique

    def test_the_loot_box_table_lists_every_box_of_the_rules(self):
        table = texts(one(self.got, 137))[0]
        records = table.split(";")[:-1]
        self.assertEqual([r.split(":")[0] for r in records], [k for k in self.h.rules["lootboxes"] if k != "about"])
        fields = records[0].split(":")
        self.assertEqual((len(fields) - 2) % 3, 0)

    def test_a_box_opened_is_taken_and_its_content_handed_over(self):
        self.h.give("Ann", "spr_lootbox_weak_1", 2)
        self.c.request(b"\x25" + text("Weak Lootbox"))  # the equipment slots send the name
        drop = one(self.c.new(), 15)
        key, source, unique = self.pick_up(drop)
        self.assertEqual(source, "spr_lootbox_weak_1")  # a source the client takes straight in
        self.assertEqual(self.character["tabs"]["consumables"][0]["count"], 1)
        if unique:
            self.assertTrue(any(e["unique"] == unique for t in self.character["tabs"].values() for e in t))
        self.c.request(b"\x25" + text("spr_lootbox_coin_1"))  # one it does not hold
        self.assertEqual(of(self.c.new(), 15), [])

    def test_two_hats_and_a_voucher_fuse_into_the_first_hats_fusion(self):
        self.h.give("Ann", "spr_vikinghelm")
        self.h.give("Ann", "spr_bowlerhat")
        self.c.request(b"\xe4" + text("spr_bowlerhat") + text("spr_vikinghelm"))  # second hat first
        self.assertEqual(of(self.c.new(), 229), [])  # no voucher: nothing taken
        self.h.give("Ann", "spr_voucher_hf_1")
        self.c.request(b"\xe4" + text("spr_bowlerhat") + text("spr_vikinghelm"))
        got = self.c.new()
        self.assertEqual(
            sorted(texts(p)[0] for p in of(got, 229)), ["spr_bowlerhat", "spr_vikinghelm", "spr_voucher_hf_1"]
        )
        key, _, unique = self.pick_up(one(got, 15))
        self.assertEqual(key, "spr_fused_vh_bow")
        held = [e["key"] for t in self.character["tabs"].values() for e in t]
        self.assertIn("spr_fused_vh_bow", held)
        self.assertNotIn("spr_vikinghelm", held)

    def test_three_weapons_of_a_kind_fuse_into_a_fused_one(self):
        for key in ("spr_shoddysword", "spr_shoddysword", "spr_shoddysword", "spr_voucher_wf_1"):
            self.h.give("Ann", key)
        self.c.request(b"\xe5" + text("spr_shoddysword:spr_shoddysword:spr_shoddysword"))
        key, _, _ = self.pick_up(one(self.c.new(), 15))
        self.assertTrue(key.startswith("spr_shoddysword_"), key)
        self.assertEqual(sum(e["key"] == "spr_shoddysword" for e in self.character["tabs"]["equipment"]), 0)

    def test_the_welcome_parcel_is_claimed_and_leaves_the_list(self):
        listed = texts(one(self.got, 64))[0]
        self.assertEqual(listed.count("|"), 2)  # "claims|" and one record
        record = listed.split("|")[1].split("~")
        self.assertEqual(len(record), 7)
        gold = self.character["gold"]
        self.c.request(b"\x4e" + text(record[6]))
        content = texts(one(self.c.new(), 79))[0]
        items, paid_gold, _credits, ack = content.split(">")
        self.assertEqual(self.character["gold"], gold + int(paid_gold))
        for entry in items.split(";")[:-1]:
            key, count, unique = entry.split(":")
            if unique:
                self.c.request(b"\x2e" + text(key) + text("ItemClaim") + text(unique) + struct.pack("<I", int(count)))
        self.assertTrue(any(e["key"] == "spr_lootbox_weak_1" for e in self.character["tabs"]["consumables"]))
        self.c.request(b"\x4f" + text(ack))
        self.assertEqual(one(self.c.new(), 80), b"\x50" + text(""))
        self.c.request(b"\x4e" + text(record[6]))  # claimed once only
        self.assertEqual(one(self.c.new(), 79), b"\x4f" + text("er"))


class Storage(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)
        self.c = self.h.client()
        self.c.log_in("Ann")
        self.character = self.h.server.store.character("Ann")
        self.hat = self.h.give("Ann", "spr_newspaperhat")
        self.keys = self.h.give("Ann", "spr_storagekey_1", 3)

    def save(self, *halves):
        first, second = save_halves(*halves)
        self.c.request(first)
        self.assertEqual(self.c.ids(), [163])
        self.c.request(second)

    def equipment_list(self, but=()):
        return "".join(
            "%s:%d:%d:%s:0;" % (e["key"], e["count"], e["slot"], e["unique"])
            for e in self.character["tabs"]["equipment"]
            if e["unique"] not in but
        )

    def test_an_item_moved_into_storage_and_out_again(self):
        hat = self.hat["unique"]
        keys = "spr_storagekey_1:3:1:%s;" % self.keys["unique"]
        self.save(self.equipment_list(but=[hat]), keys, "", "spr_newspaperhat:1:4:%s;" % hat)
        self.assertEqual(entries(self.character, "storage"), {hat: ("spr_newspaperhat", 1, 4)})
        self.assertNotIn(hat, entries(self.character, "equipment"))
        self.save(self.equipment_list() + "spr_newspaperhat:1:9:%s:0;" % hat, keys, "", "")
        self.assertEqual(entries(self.character, "equipment")[hat], ("spr_newspaperhat", 1, 9))
        self.assertEqual(self.character["tabs"]["storage"], [])

    def test_a_save_makes_no_units_and_uses_up_only_what_the_client_uses_up(self):
        hat, keys = self.hat["unique"], self.keys["unique"]
        # Two hats from one, and more keys than held: both refused.
        self.save(self.equipment_list(), "spr_storagekey_1:5:1:%s;" % keys, "", "spr_newspaperhat:1:2:%s;" % hat)
        self.assertEqual(entries(self.character, "consumables")[keys][1], 3)
        self.assertEqual(self.character["tabs"]["storage"], [])
        # A key used up on the client (it sends nothing for it) is gone; a
        # hat missing from the save is not.
        self.save(self.equipment_list(but=[hat]), "spr_storagekey_1:2:1:%s;" % keys)
        self.assertEqual(entries(self.character, "consumables")[keys][1], 2)
        self.assertIn(hat, entries(self.character, "equipment"))

    def test_a_first_half_alone_is_taken_as_far_as_it_goes_when_the_client_leaves(self):
        hat = self.hat["unique"]
        moved = self.equipment_list(but=[hat]) + "spr_newspaperhat:1:12:%s:0;" % hat
        first, _ = save_halves(moved, "")
        self.c.request(first)
        self.h.server.leave(self.c.session)
        self.assertEqual(entries(self.character, "equipment")[hat][2], 12)
        self.assertEqual(entries(self.character, "consumables")[self.keys["unique"]][1], 3)


class WorldObjects(unittest.TestCase):
    def setUp(self):
        self.h = Harness(merchants__ruzer__first_seconds=1, new_character__gold=5000)
        self.addCleanup(self.h.close)
        self.ann, self.bob = self.h.client("ann"), self.h.client("bob")
        self.ann.log_in("Ann")
        self.bob.log_in("Bob")

    def test_ruzer_comes_sells_balloons_straight_into_the_inventory_and_goes(self):
        self.h.ticks(self.h.server.seconds(1) + 1)
        came = one(self.ann.new(), 57)
        name, look = texts(came)[:2]
        self.assertEqual(name, "Ruzer")
        stock = texts(came, 1 + len(name) + 1 + len(look) + 1 + 4)[0]
        key, price = stock.split(";")[0].split(":")
        self.ann.request(b"\x22" + text("Ruzer") + text(key))
        drop = one(self.ann.new(), 15)
        self.assertEqual(texts(drop, 1 + len(key) + 1 + 10)[0], "Ruzer")
        self.assertEqual(self.h.server.store.character("Ann")["gold"], 5000 - int(price))
        self.assertEqual(of(self.bob.new(), 129), [])  # nothing lies in the world for Bob
        self.h.ticks(self.h.server.seconds(self.h.rules["merchants"]["ruzer"]["stay_seconds"]) + 1)
        self.assertEqual(of(self.ann.new(), 58), [b"\x3a"])

    def test_a_player_merchant_is_named_by_its_owner_to_whoever_sees_it_come_and_go(self):
        # MERCHANT_TO names the owner, and the client matches it against the
        # owner a merchant was made with: a MERCHANT_SPAWN record carries a
        # number there, so a player's merchant is always sent as MERCHANT_AT.
        self.h.give("Ann", "spr_merchant_public")
        self.ann.request(b"\x8f" + text("spr_merchant_public"))
        self.assertEqual(texts(one(self.bob.new(), 144))[:2], ["Ann", "spr_merchant_public"])
        late = self.h.client("cat")
        arrived = late.log_in("Cat")
        self.assertEqual(texts(one(arrived, 144))[:2], ["Ann", "spr_merchant_public"])
        for record in of(arrived, 62):
            self.assertNotIn(b"spr_merchant_", record)
        self.h.ticks(self.h.server.seconds(self.h.rules["merchants"]["player_stay_seconds"]) + 1)
        for c in (self.bob, late):
            self.assertEqual(one(c.new(), 145), b"\x91" + text("Ann"))

    def test_a_platform_stands_for_a_while_one_a_player(self):
        self.h.give("Ann", "spr_platform_public_grass", 2)
        self.bob.new()
        for _ in range(2):
            self.ann.request(b"\x76" + text("spr_platform_public_grass") + struct.pack("<II", 1500, 9300))
        placed = of(self.bob.new(), 118)
        self.assertEqual(len(placed), 1)
        fields = texts(placed[0])
        self.assertEqual(fields[:2], ["Ann", "spr_platform_public_grass"])
        self.assertEqual(placed[0][-1], 1)
        self.h.ticks(self.h.server.seconds(self.h.rules["placed"]["platform_seconds"]) + 1)
        self.assertEqual(one(self.bob.new(), 118)[-1], 0)

    def test_a_spin_takes_the_wheel_and_names_the_prize(self):
        self.h.give("Ann", "spr_pwheel_1")
        self.ann.new()
        self.ann.request(b"\x8b" + text("spr_pwheel_1"))
        got = self.ann.new()
        self.assertEqual(texts(one(got, 139))[0], "spr_pwheel_1")
        self.assertEqual(len(of(got, 15)), 1)
        self.ann.request(b"\x8b" + text("spr_pwheel_1"))  # none left
        self.assertEqual(of(self.ann.new(), 139), [])

    def test_a_balloon_tied_on_is_seen_and_floats_away_when_its_time_is_up(self):
        self.h.give("Ann", "spr_balloon_basic_blue_clear")
        self.bob.new()
        self.ann.request(b"\x35" + text("Basic Blue Clear Balloon") + text("spr_balloon_blue"))
        self.assertEqual(one(self.bob.new(), 53), b"\x35" + text("Ann") + text("Basic Blue Clear Balloon"))
        self.ann.request(b"\x3b" + text("spr_balloon_blue"))
        for c in (self.ann, self.bob):
            self.assertEqual(one(c.new(), 59), b"\x3b" + text("Ann") + text("spr_balloon_blue"))


class MonstersStrike(unittest.TestCase):
    def test_a_monster_within_reach_strikes_until_the_player_falls_and_stands_again_at_its_flag(self):
        h = Harness(combat__monster_attack_every_seconds=0.1)
        self.addCleanup(h.close)
        c = h.client()
        c.log_in("Ann")
        p = h.server.player("Ann")
        m = min(h.server.monsters.alive(), key=lambda m: m.x)
        c.new()
        for _ in range(400):
            p.x, p.y = m.x + 10, m.y
            h.ticks(5)
            got = c.new()
            if of(got, 32):
                break
        hurt = [struct.unpack_from("<H", q, 1)[0] for q in of(got, 27)]
        self.assertTrue(hurt)
        died = one(got, 32)
        self.assertEqual(
            texts(died)[:2], ["Ann", "rm_world-%d-%d" % (h.server.world.flags[1][0], h.server.world.flags[1][1] - 100)]
        )
        self.assertEqual(p.hp, p.hpmax)

    def test_monsters_about_a_player_strike_it_once_a_second_all_together(self):
        """Five monsters of a group close about a player and swing often;
        their blows land on it once a second (its hit shows that long), and
        each of them turns on it (its target named to the client) before
        its first swing."""
        h, c, p, first = ann_and_the_westmost_monster(self, combat__monster_attack_every_seconds=0.1)
        about = [m for m in h.server.monsters.alive() if m.kind == first.kind][:5]
        for n, m in enumerate(about):
            m.x, m.y, m.ground = first.x + 4 * n, first.y, first.ground
        p.x, p.y = first.x + 8, first.y
        c.new()
        hurt_at, actions = [], []
        for tick in range(h.server.seconds(4)):
            h.ticks(1)
            got = c.new()
            if of(got, 27):
                hurt_at.append(tick)
            actions += [monster_action(q) for q in of(got, 11)]
        self.assertGreaterEqual(len(hurt_at), 3, hurt_at)
        self.assertGreaterEqual(min(b - a for a, b in zip(hurt_at, hurt_at[1:])), h.server.seconds(1), hurt_at)
        for m in about:
            told = [what for mid, what in actions if mid == m.mid]
            self.assertIn("a", told, m.mid)
            self.assertEqual(told[: told.index("a")], ["Ann"], m.mid)

    def test_a_monster_stands_through_its_attack_then_walks_on_as_the_client_s_copy_does(self):
        """The client's copy stands from the attack to its animation's end
        (a blig's attack: 6 frames at 0.3 a step, 20 steps) and then walks
        on the way it faces, its target kept; so does the server's."""
        h, c, p, m = ann_and_the_westmost_monster(self, combat__monster_attack_every_seconds=100)
        self.assertEqual(m.kind, "spr_blig")
        m.x = (m.ground[0] + m.ground[1]) / 2
        p.x, p.y = m.x + 10, m.y
        c.new()
        for _ in range(h.server.seconds(2)):
            h.ticks(1)
            if "a" in [what for mid, what in map(monster_action, of(c.new(), 11)) if mid == m.mid]:
                break
        else:
            self.fail("no attack")
        struck_at, facing = m.x, m.facing
        places = []
        for _ in range(24):
            h.ticks(1)
            places.append(m.x)
        self.assertEqual(places[:19], [struck_at] * 19)
        self.assertEqual([round(b - a, 6) for a, b in zip(places[18:], places[19:])], [facing * m.speed] * 5)
        self.assertEqual(m.target, "Ann")


def ann_and_the_westmost_monster(test, **rules):
    """A server of these rules, Ann logged in with health enough to last,
    and the monster furthest west: (harness, client, player, monster)."""
    h = Harness(levels__hp_base=100000, **rules)
    test.addCleanup(h.close)
    c = h.client()
    c.log_in("Ann")
    return h, c, h.server.player("Ann"), min(h.server.monsters.alive(), key=lambda m: m.x)


def monster_action(payload):
    """MONSTER_ACTION's monster id and action."""
    mid, rest = payload[1:].split(b"\0", 1)
    return mid.decode(), rest[6:].split(b"\0")[0].decode()


class FirstMinutes(unittest.TestCase):
    def test_a_new_character_walks_to_the_first_shop_before_a_monster_sees_it_and_meets_them_beyond(self):
        h = Harness()
        self.addCleanup(h.close)
        world, rules = h.server.world, h.rules
        shop_x, _ = world.shops["First Stop Shop"]
        safe = {
            "the spawn flag": world.flags[rules["new_character"]["spawn_flag"]][0],
            "the first shop": shop_x,
            "the flag beside it": world.flags[2][0],
        }
        sight = rules["combat"]["sight"]  # no monster sees further
        monsters = h.server.monsters.alive()
        for m in monsters:
            low, high = m.ground[:2]  # it keeps to its block, and comes back there
            for place, x in safe.items():
                with self.subTest(monster=m.mid, place=place):
                    self.assertGreater(abs(min(max(x, low), high) - x), sight)
        self.assertLess(min(m.x for m in monsters if m.x > shop_x) - shop_x, 2000)


class Deaths(unittest.TestCase):
    """The client reports a fall below the world in every step until it has
    handled the death, which it shows by answering the probe after it."""

    def test_one_death_per_life_however_many_reports_cross_it(self):
        h = Harness()
        self.addCleanup(h.close)
        c = h.client()
        c.log_in("Ann")
        p = h.server.player("Ann")
        spawn_x, spawn_y = h.server.world.flags[1]
        pit = struct.pack("<HBIHB", 39, 1, 1500, 10300, 0) + text("1")
        for life in range(2):
            with self.subTest(life=life):
                c.new()
                for _ in range(4):  # four steps below the world, the first death on the way
                    c.request(b"\x27")
                    c.request(b"\x06" + pit)  # a key report from the pit, sent before the death was read
                    h.ticks(1)
                got = c.ids()
                self.assertEqual(got.count(32), 1)
                self.assertEqual(got[got.index(32) :].count(190), 1)  # the probe after the death
                self.assertEqual((p.x, p.y), (spawn_x, spawn_y - 100))  # where the death put it
                combat.hurt(h.server, p, 5)  # a blow meanwhile lands on no one
                self.assertEqual(p.hp, p.hpmax)
                c.request(b"\xbe")  # the client has put its player at the flag
                self.assertFalse(p.dead)

    def test_a_death_in_the_square_room_is_answered_there_and_takes_the_player_to_its_spawn_flag(self):
        h = Harness()
        self.addCleanup(h.close)
        c, there = h.players("Ann", "Bob")
        for client in (c, there):
            client.request(b"\xa0\x01" + text("rm_squared_1"))
            client.request(b"\xbe")  # in the square room
        c.new(), there.new()
        c.request(b"\x06" + struct.pack("<HBIHB", 39, 1, 640, 10300, 0) + text("1"))  # fallen below it
        c.request(b"\x27")
        c.request(b"\x27")  # the next step's report, sent before the death was read
        got = c.new()
        spawn_x, spawn_y = h.server.world.flags[1]
        died = ["Ann", "rm_world-%d-%d" % (spawn_x, spawn_y - 100), h.server.player("Ann").hpmax]
        self.assertEqual([p[0] for p in got], [32, 41, 160, 190, 190])  # the death, Bob gone, the world room
        self.assertEqual(list(codec.SERVER[32].decode(got[0])[:3]), died)
        self.assertEqual(texts(got[2])[0], "rm_world")
        # Bob saw it fall, and its tombstone stands where it fell.
        self.assertEqual(codec.SERVER[32].decode(one(there.new(), 32))[4], "640:10300")
        c.request(b"\xbe")  # the client stands in the world room
        c.request(b"\xbe")  # and has handled the death
        self.assertFalse(h.server.player("Ann").dead)
        self.assertEqual(h.server.player("Ann").room, "rm_world")

    def test_a_death_left_of_the_room_s_origin_leaves_its_tombstone_there(self):
        """The client writes its place as a u32: one left of the origin comes
        as its two's complement, and the tombstone stands at the place."""
        h = Harness()
        self.addCleanup(h.close)
        c = h.client()
        c.log_in("Ann")
        c.new()
        c.request(b"\x06" + struct.pack("<HBIHB", 37, 1, 2**32 - 293, 10300, 0) + text("-1"))
        self.assertEqual(h.server.player("Ann").x, -293)
        c.request(b"\x27")
        _name, _spawn, _hp, _nrg, tomb, _skin, _ = codec.SERVER[32].decode(one(c.new(), 32))
        self.assertEqual(tomb, "-293:10300")


class SlashCommands(unittest.TestCase):
    def test_a_player_founds_lists_and_quits_a_circle_by_command(self):
        h = Harness()
        self.addCleanup(h.close)
        c = h.client()
        c.log_in("Ann")
        c.request(b"\x95" + text("/gstart Quiet Oaks"))
        self.assertEqual(one(c.new(), 236), b"\xec" + text("Ann:3;"))
        c.request(b"\x95" + text("/glist"))
        self.assertEqual(one(c.new(), 50), b"\x32" + text("Ann"))
        c.request(b"\x95" + text("/add Bob"))
        self.assertEqual(texts(one(c.new(), 50)), ["Friend and block lists are not kept on this server."])
        c.request(b"\x95" + text("/gquit"))
        self.assertEqual(h.server.store.circles, {})
        c.request(b"\x95" + text("/announce hi"))  # no staff: an operator command does nothing
        self.assertEqual(c.new(), [b"\x5d" + text("Ann") + text("--")])

    def test_the_player_who_types_a_circle_command_reads_its_answer(self):
        """A notice line (50) or a one-word circle error (237), which the
        client writes to the chat."""
        h = Harness()
        self.addCleanup(h.close)
        ann, bob = h.client("ann"), h.client("bob")
        ann.log_in("Ann")
        bob.log_in("Bob")
        cases = [
            ("/gstart Quiet Oaks", 50, "You founded the circle Quiet Oaks."),
            ("/gstart Other Oaks", 237, "AlreadyInCircle"),
            ("/ginvite Bob", 50, "You asked Bob to join Quiet Oaks."),
            ("/ginvite Nobody", 237, "NotOnline"),
        ]
        for line, answer, said in cases:
            with self.subTest(line=line):
                ann.new()
                ann.request(b"\x95" + text(line))
                answers = [p for p in ann.new() if p[0] in (50, 237)]
                self.assertEqual(answers, [bytes([answer]) + text(said)])
        self.assertEqual(texts(one(bob.new(), 239)), ["invite", "Ann", "Quiet Oaks"])


class Warps(unittest.TestCase):
    def test_a_warp_names_its_place_a_plain_one_is_used_up_and_a_crystal_lasts(self):
        # (the key held, the place the client names, goes, the key left)
        cases = [
            ("spr_warp_mountain", "mountain", True, 0),
            ("spr_warp_forest_cc", "forest", True, 1),
            ("spr_warp_forest", "mountain", False, 1),
            (None, "forest", False, 0),
            ("spr_warp_forest", "nowhere", False, 1),
        ]
        for key, place, goes, left in cases:
            with self.subTest(key=key, place=place):
                h = Harness()
                self.addCleanup(h.close)
                ann = h.client("ann")
                ann.log_in("Ann")
                if key:
                    h.give("Ann", key, tab="consumables")
                ann.new()
                p = h.server.player("Ann")
                before = (p.x, p.y)
                ann.request(b"\x31" + text(place))
                warped = of(ann.new(), 49)
                if goes:
                    x, y = h.rules["tokens"]["warps"][place]
                    self.assertEqual((p.x, p.y), (x, y))
                    self.assertEqual(texts(warped[0]), ["Ann", "rm_world-%d-%d" % (x, y)])
                else:
                    self.assertEqual(((p.x, p.y), warped), (before, []))
                if key:
                    self.assertEqual(character.count_held(h.server.store.character("Ann"), key), left)


class BigDeath(unittest.TestCase):
    def test_at_the_top_level_big_death_starts_the_character_again_one_replay_level_up(self):
        for level, goes in ((100, True), (99, False)):
            with self.subTest(level=level):
                h = Harness(new_character__level=level)
                self.addCleanup(h.close)
                ann = h.client("ann")
                ann.log_in("Ann")
                h.give("Ann", "spr_replay_1")
                ann.new()
                ann.request(b"\x5b")
                c = h.server.store.character("Ann")
                replays = of(ann.new(), 92)
                if goes:
                    self.assertEqual(replays, [bytes([92]) + text("Ann") + struct.pack("<I", 1)])
                    self.assertEqual((c["level"], c["replay"], c["stats"]["statpoints"]), (1, 1, 10))
                    # The login's record carries the replay level.
                    self.assertEqual(character.record(c, h.server.store.circles).split(">")[16], "1")
                else:
                    self.assertEqual((replays, c["level"], c.get("replay", 0)), ([], level, 0))
                self.assertEqual(character.count_held(c, "spr_replay_1"), 0 if goes else 1)


class Creatures(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)
        with open(self.h.folder.name + "/staff.txt", "w") as f:
            f.write("Ann\n")
        self.ann = self.h.client("ann")
        self.ann.log_in("Ann")
        self.ann.new()

    def strike(self, x, y):
        self.ann.request(b"\x12" + text("Ann") + text("spr_punch") + struct.pack("<IHbB", x - 30, y, 1, 0))
        self.h.ticks(10)

    def test_a_decoy_a_staff_member_sets_down_takes_blows_until_it_goes(self):
        self.ann.request(b"\xe7" + text("spr_blig") + struct.pack("<IH", 1500, 9300))
        spawned = one(self.ann.new(), 232)
        kind, ident = texts(spawned)[:2]
        self.assertEqual(kind, "spr_blig")
        shown = []
        decoys = self.h.server.creatures.decoys
        for _ in range(200):
            self.strike(int(decoys[ident]["x"]), 9300)
            got = self.ann.new()
            shown += [p[-1] for p in of(got, 234)]
            if of(got, 235):
                break
        self.assertEqual(shown[-1], 0)
        self.assertEqual(shown, sorted(shown, reverse=True))

    def test_the_boss_battle_moves_through_its_steps_and_closes(self):
        from gameserver import chat

        chat.run_command(self.h.server, "boss start")
        x, y = self.h.rules["creatures"]["boss_at"]
        steps = [struct.unpack_from("<B", p, 1)[0] for p in of(self.ann.new(), 246)]
        self.assertEqual(steps, [1])
        self.h.server.creatures.boss["hp"] = 30
        for _ in range(50):
            self.strike(x, y)
            steps += [p[1] for p in of(self.ann.new(), 246)]
            if 10 in steps:
                break
        self.h.ticks(self.h.server.seconds(self.h.rules["creatures"]["step_seconds"]) * 5)
        steps += [p[1] for p in of(self.ann.new(), 246)]
        self.assertEqual(steps[-5:], [10, 11, 12, 13, 0])
        self.assertIsNone(self.h.server.creatures.boss)

    def test_a_player_without_the_status_spawns_nothing(self):
        bob = self.h.client("bob")
        bob.log_in("Bob")
        self.ann.new()
        bob.request(b"\xe7" + text("spr_blig") + struct.pack("<IH", 1500, 9300))
        bob.request(b"\x09" + text("spr_blig") + struct.pack("<IH", 1500, 9300))
        self.assertEqual(of(self.ann.new(), 232) + of(self.ann.new(), 9), [])


if __name__ == "__main__":
    unittest.main()
