"""Each area's answers, read with struct (no decoding of ours)."""
import asyncio
import os
import struct
import threading
import unittest
from unittest import mock

from harness import Harness, settled, stored_accounts, text, texts

from gameserver import database
from gameserver.limits import Turns
from gameserver.server import Limits


def message(payloads, message_id):
    found = [p for p in payloads if p[0] == message_id]
    assert found, "no message %d among %s" % (message_id, [p[0] for p in payloads])
    return found[-1]


class Accounts(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)

    def test_register_and_login_answers(self):
        c = self.h.client()
        c.request(b"\x00" + text("Ann") + text("secret1") + text("") + text(""))
        c.request(b"\x00" + text("ann") + text("secret1") + text("") + text(""))
        self.assertEqual(c.new(), [b"\x00\x01", b"\x00\x00"])  # made, then taken (letter case aside)
        version = self.h.server.client_version
        cases = [("Bob", "secret1", version, "0"), ("Ann", "wrong!!", version, "-3"), ("Ann", "secret1", "0.9", "-6")]
        for name, password, client_version, code in cases:
            c.request(b"\x01" + text(name) + text(password) + text(client_version) + text("") + text(""))
            self.assertEqual(c.new(), [b"\x01\x00" + text(code)], name)
        c.request(b"\x01" + text("Ann") + text("secret1") + text(version) + text("") + text(""))
        self.assertEqual(c.new(), [b"\x01\x01" + text("ok;Ann:1")])
        # A second connection may not log in while the character plays.
        c.request(b"\x02" + text("Ann"))
        c.request(b"\xdc\x01")
        other = self.h.client()
        other.request(b"\x01" + text("Ann") + text("secret1") + text(version) + text("") + text(""))
        self.assertEqual(other.new(), [b"\x01\x00" + text("-5")])

    def test_wrong_passwords_at_an_account_hold_back_its_logins_from_that_address_however_it_reconnects(self):
        now = [1000.0]
        h = Harness(limits=Limits(wrong_passwords=3, wrong_password_seconds=60), clock=lambda: now[0])
        self.addCleanup(h.close)
        h.client().request(b"\x00" + text("Ann") + text("secret1") + text("") + text(""))
        version = h.server.client_version

        def answer(client, password):
            client.request(b"\x01" + text("Ann") + text(password) + text(version) + text("") + text(""))
            return texts(message(client.new(), 1), 2)[0]

        # (seconds on, the address, the password, the answer)
        cases = [
            (0, "here", "wrong1", "-3"),
            (10, "here", "wrong2", "-3"),
            (20, "here", "wrong3", "-3"),
            (21, "here", "secret1", "-4"),  # held back: not even the right one is tried
            (21, "there", "wrong4", "-3"),  # another address is not
            (59, "here", "secret1", "-4"),
            (60, "here", "wrong5", "-3"),  # the first has counted out; a try, wrong again
            (61, "here", "secret1", "-4"),
            (70, "here", "secret1", "ok;Ann:1"),
        ]
        for seconds, address, password, said in cases:
            with self.subTest(seconds=seconds, address=address, password=password):
                now[0] = 1000.0 + seconds
                self.assertEqual(answer(h.client(address), password), said)  # a new connection each time

    def test_a_wrong_password_flood_at_one_account_holds_back_no_other_account_s_login(self):
        """Every local player comes from one address: guesses at Ann from
        there hold back Ann's logins from there, and nobody else's."""
        now = [1000.0]
        h = Harness(limits=Limits(wrong_passwords=3, wrong_password_seconds=60), clock=lambda: now[0])
        self.addCleanup(h.close)
        for name in ("Ann", "Bob"):
            h.client("here").request(b"\x00" + text(name) + text("secret1") + text("") + text(""))
        version = h.server.client_version

        def answer(address, name, password):
            client = h.client(address)  # a new connection each time
            client.request(b"\x01" + text(name) + text(password) + text(version) + text("") + text(""))
            return texts(message(client.new(), 1), 2)[0]

        self.assertEqual([answer("here", "Ann", "guess%d" % n) for n in range(20)], ["-3"] * 3 + ["-4"] * 17)
        # (the address, the name, the password, the answer)
        cases = [
            ("here", "Bob", "secret1", "ok;Bob:1"),  # another account, from the flood's own address
            ("here", "Bob", "wrong!!", "-3"),  # tried: guesses at Bob count for Bob
            ("here", "Ann", "secret1", "-4"),  # the account guessed at is held back from there
            ("there", "Ann", "secret1", "ok;Ann:1"),
        ]
        for address, name, password, said in cases:
            with self.subTest(address=address, name=name, password=password):
                self.assertEqual(answer(address, name, password), said)

    def test_a_registration_flood_makes_a_newcomer_wait_its_turn_and_refuses_no_one(self):
        """Two accounts are made at once, then one each 10 s, from every
        address together: the registrations of a flood past them wait in
        line, and a newcomer from the same address, behind them, is made in
        its turn, as each of them is."""
        now = [1000.0]
        h = Harness(limits=Limits(new_accounts=2, new_account_seconds=10), clock=lambda: now[0])
        self.addCleanup(h.close)
        line = h.server.account_turns.line

        async def register(name):
            client = h.client("here")  # a connection each, all from one address
            await client.ask(b"\x00" + text(name) + text("secret1") + text("") + text(""))
            return client.new()

        async def registrations():
            flood = [asyncio.ensure_future(register("Flood%d" % n)) for n in range(5)]
            await settled(lambda: sum(f.done() for f in flood) + len(line) == 5, "the flood answered or in line")
            self.assertEqual(([f.done() for f in flood], len(line)), ([True] * 2 + [False] * 3, 3))
            newcomer = asyncio.ensure_future(register("Newcomer"))
            await settled(lambda: len(line) == 4, "the newcomer in line")
            for waiting in flood[2:]:
                now[0] += 10  # a turn more has come due
                h.server.account_turns.serve()  # as the loop's timer would, 10 s on
                await settled(waiting.done, "the answer to a registration in its turn")
                self.assertFalse(newcomer.done())  # the pace holds for everyone
            now[0] += 10
            h.server.account_turns.serve()
            return [await f for f in flood], await newcomer

        flood, newcomer = asyncio.run(registrations())
        self.assertEqual((flood, newcomer), ([[b"\x00\x01"]] * 5, [b"\x00\x01"]))
        self.assertIsNotNone(h.server.store.account("Newcomer"))

    def test_a_turn_whose_caller_went_away_in_line_goes_to_the_next(self):
        """A caller waiting its turn is cancelled (its connection's task
        ended) and the turn comes before it has woken: the next in line
        has it, and the line is empty."""
        now = [1000.0]
        turns = Turns(1, 10, lambda: now[0])

        async def line_up():
            self.assertTrue(await turns.take())
            gone, next_in_line = asyncio.ensure_future(turns.take()), asyncio.ensure_future(turns.take())
            await settled(lambda: len(turns.line) == 2, "both in line")
            gone.cancel()
            now[0] += 10
            turns.serve()
            return await next_in_line, gone.cancelled(), len(turns.line)

        self.assertEqual(asyncio.run(line_up()), (True, True, 0))

    def test_a_registration_waits_for_its_save_while_the_world_goes_on(self):
        """The disk holds the save's write: meanwhile the world ticks and
        another client is answered, and no one logs in as the account yet;
        the registration is answered once the account is in the database."""
        h, disk, writing = self.h, threading.Event(), threading.Event()
        flooder, other, early = h.client("there"), h.client("here"), h.client("early")
        real_write = database.write

        def slow_write(connection, changes):
            writing.set()
            disk.wait(5)
            real_write(connection, changes)

        async def register_on_a_slow_disk():
            loop = asyncio.get_running_loop()
            ticks = asyncio.ensure_future(h.server.run_ticks())
            pending = asyncio.ensure_future(
                h.server.handle(flooder.session, b"\x00" + text("Ann") + text("secret1") + text("") + text(""))
            )
            self.assertTrue(await loop.run_in_executor(None, writing.wait, 30))
            ticked = h.server.tick_count
            await asyncio.sleep(0.2)
            other.request(b"\x2a")  # a ping
            version = h.server.client_version
            await h.server.handle(early.session, b"\x01" + text("Ann") + text("secret1") + text(version) + b"\0\0")
            held = (h.server.tick_count > ticked, other.new(), flooder.new(), early.new())
            disk.set()
            await pending
            ticks.cancel()
            return held

        with mock.patch.object(database, "write", slow_write):
            ticked, pong, answered, login = asyncio.run(register_on_a_slow_disk())
        self.assertEqual((ticked, pong, answered, login), (True, [b"\x2a"], [], [b"\x01\x00" + text("0")]))
        self.assertEqual(flooder.new(), [b"\x00\x01"])
        self.assertEqual(stored_accounts(h.folder.name)["ann"]["name"], "Ann")

    def test_a_session_s_end_is_saved_by_the_writer_thread_while_the_loop_goes_on(self):
        h = self.h
        (ann,) = h.players("Ann")
        threads, real_write = [], database.write

        def noting_write(connection, changes):
            threads.append(threading.current_thread().name)
            real_write(connection, changes)

        async def leave_after_play():
            h.server.store.character("Ann")["credits"] = 321
            h.server.store.touch("Ann")  # what the session changed
            h.server.leave(ann.session)
            while h.server.store.pending_writes:
                await asyncio.sleep(0.01)

        with mock.patch.object(database, "write", noting_write):
            asyncio.run(leave_after_play())
        self.assertTrue(threads)
        self.assertEqual([name for name in threads if not name.startswith("store-writer")], [])
        self.assertEqual(stored_accounts(h.folder.name)["ann"]["character"]["credits"], 321)

    def test_only_salted_hashes_are_stored(self):
        c = self.h.client()
        c.request(b"\x00" + text("Ann") + text("secret1") + text("") + text(""))
        c.request(b"\x00" + text("Bob") + text("secret1") + text("") + text(""))
        folder = self.h.folder.name
        for name in os.listdir(folder):  # the database and its log
            with open(os.path.join(folder, name), "rb") as f:
                self.assertNotIn(b"secret1", f.read(), name)
        accounts = stored_accounts(folder)
        self.assertNotEqual(accounts["ann"]["hash"], accounts["bob"]["hash"])

    def test_a_register_the_login_screen_would_refuse_makes_nothing(self):
        c = self.h.client()
        for name, password in [("ab", "secret1"), ("a_b", "secret1"), ("Ann", "short"), ("Ann", "'quoted")]:
            c.request(b"\x00" + text(name) + text(password) + text("") + text(""))
        self.assertEqual(c.new(), [])


class StartOfPlay(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)

    def test_the_session_start_announces_the_lengths_it_carries(self):
        c = self.h.client()
        c.request(b"\x00" + text("Ann") + text("secret1") + text("") + text(""))
        c.request(b"\x01" + text("Ann") + text("secret1") + text(self.h.server.client_version) + text("") + text(""))
        c.request(b"\x02" + text("Ann"))
        start = message(c.new(), 220)
        lengths = struct.unpack_from("<5H", start, 1)
        strings = texts(start, 11)
        # rates, settings, then 22 texts, two bytes, four texts; the bytes are
        # zero, so they show as two empty texts here.
        whole = strings[2:24]
        cbar, two, five, six, thirteen = whole[12], whole[2], whole[5], whole[6], whole[19]
        self.assertEqual(lengths, tuple(len(t) for t in (cbar, two, five, six, thirteen)))
        record = whole[1].split(">")
        self.assertEqual((record[9], record[1], record[13]), ("Ann", "1", "--"))
        self.assertEqual(strings[1].split(":")[6], "Welcome to a local Vesk server.")

    def test_the_loading_steps_frame_the_tables_and_221_ends_them(self):
        got = self.h.client().log_in("Ann")
        ids = [p[0] for p in got]
        steps = [i for i in ids if 190 <= i <= 197]
        self.assertEqual(steps, list(range(190, 198)))
        self.assertLess(ids.index(250), ids.index(3))  # item names known before the inventory
        self.assertEqual(ids.index(221), ids.index(197) + 1)
        vitals = struct.unpack("<4H", message(got, 5)[1:])
        self.assertEqual(vitals[0], vitals[2])  # whole health
        # The effective maxima come first: the client holds health to them.
        self.assertLess(ids.index(23), ids.index(5))
        self.assertIn(21, ids)  # the monsters there
        # The room is named once the client has built the world (221 back):
        # the client learns the room it stands in from a room change only.
        spawn = self.h.rules["new_character"]["spawn"]
        self.assertEqual(message(got, 160), b"\xa0" + text("rm_world") + struct.pack("<II", *spawn))
        self.assertGreater(ids.index(160), ids.index(221))

    def test_a_session_start_counted_otherwise_is_sent_again_a_few_times(self):
        c = self.h.client()
        c.request(b"\x00" + text("Ann") + text("secret1") + text("") + text(""))
        c.request(b"\x01" + text("Ann") + text("secret1") + text(self.h.server.client_version) + text("") + text(""))
        c.request(b"\x02" + text("Ann"))
        c.new()
        for _ in range(5):
            c.request(b"\xdc\x00")
        self.assertEqual(c.ids(), [220, 220, 220])


class World(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.close)
        self.ann, self.bob = self.h.client("ann"), self.h.client("bob")
        self.ann.log_in("Ann")
        got = self.bob.log_in("Bob")
        self.assertIn(b"Ann\0", message(got, 7))  # Bob sees Ann standing there

    def test_arrivals_moves_and_chat_reach_the_other(self):
        self.assertEqual(texts(message(self.ann.new(), 8))[0], "Bob")  # Ann sees Bob log in
        self.bob.request(b"\x06" + struct.pack("<HBIHB", 39, 1, 1400, 9888, 0) + text("1"))
        key = message(self.ann.new(), 6)
        name_end = key.index(b"\0")
        self.assertEqual(key[1:name_end], b"Bob")
        self.assertEqual(struct.unpack_from("<BBIH", key, name_end + 1), (39, 1, 1400, 9888))
        self.assertEqual(texts(key, name_end + 9)[0], "4.20")  # walking right at its speed
        self.bob.request(b"\x0d" + text("Bob") + b"\x00" + text("hello"))
        for c in (self.ann, self.bob):
            self.assertEqual(message(c.new(), 13), b"\x0dBob\x00\x00hello\x00")

    def test_the_square_room_and_back(self):
        self.bob.request(b"\xa0\x01" + text("rm_squared_1"))
        change = message(self.bob.new(), 160)
        self.assertEqual(change, b"\xa0" + text("rm_squared_1") + struct.pack("<II", 200, 1600))
        self.assertEqual(texts(message(self.ann.new(), 41)), ["Bob"])  # gone from Ann's room
        self.bob.request(b"\xbe")  # the probe answered
        self.bob.request(b"\xa0\x00" + text("rm_squared_1"))
        self.assertEqual(texts(message(self.bob.new(), 160))[0], "rm_world")
        self.assertNotIn(7, self.ann.ids())  # not yet: Bob's client has not switched
        self.bob.request(b"\xbe")
        self.assertEqual(texts(message(self.ann.new(), 7))[0], "Bob")

    def test_what_a_room_holds_waits_for_the_answer_to_the_probe_after_the_change(self):
        # The client switches rooms once it has handled all it read with the
        # change: the monsters of the world sent with it would land in the
        # square room, which cannot hold them.
        self.bob.request(b"\xa0\x01" + text("rm_squared_1"))
        self.bob.request(b"\xbe")
        self.bob.new()
        from gameserver import monsters

        victim = self.h.server.monsters.alive()[0]
        self.gone = str(victim.mid)
        monsters.kill(self.h.server, victim, self.h.server.player("Ann"))
        self.bob.request(b"\xa0\x00" + text("rm_squared_1"))
        ids = self.bob.ids()
        self.assertEqual(ids[-2:], [160, 190])
        self.assertNotIn(21, ids)
        self.bob.request(b"\xbe")
        got = self.bob.new()
        ids = [payload[0] for payload in got]
        # Bob's client kept the world room as it was: the monsters it holds
        # move to where they are now, the one killed meanwhile goes, nothing
        # comes twice.
        self.assertNotIn(21, ids)
        self.assertEqual(len([i for i in ids if i == 29]), len(self.h.server.monsters.alive()))
        self.assertEqual([texts(payload)[0] for payload in got if payload[0] == 25], [self.gone])
        self.assertIn(7, ids)  # and Ann
        self.bob.request(b"\xbe")  # a second answer changes nothing
        self.assertEqual(self.bob.ids(), [])

    def test_back_in_the_world_the_decoys_and_the_boss_come_as_they_changed(self):
        from gameserver import creatures

        server = self.h.server
        kept, gone = (creatures.spawn_decoy(server, "spr_blig", 2000 + 100 * n, 9800) for n in range(2))
        creatures.command_boss(server, ["start"], "operator")
        # fmt: off
        server.creatures.fools["f1"] = {"sprite": "spr_blig", "target": "Bob", "x": 2000, "y": 9800,
                                        "room": "rm_world", "leaves": 0}
        # fmt: on
        self.bob.request(b"\xa0\x01" + text("rm_squared_1"))
        self.bob.request(b"\xbe")
        self.bob.new()
        creatures.remove_decoy(server, gone)
        creatures.end_battle(server)
        creatures.tick(server)  # the fool's time is up
        fresh = creatures.spawn_decoy(server, "spr_bleep", 2500, 9800)
        self.bob.request(b"\xa0\x00" + text("rm_squared_1"))
        self.bob.request(b"\xbe")
        got = self.bob.new()
        first_texts = lambda i, n=0: [texts(payload)[n] for payload in got if payload[0] == i]
        # The client holds the decoys it saw and the boss: the one kept walks
        # on, the one gone goes, the new one comes, the battle ends once and
        # the fool gone goes.
        self.assertEqual(first_texts(233), [kept])
        self.assertEqual(first_texts(235), [gone])
        self.assertEqual(first_texts(232, 1), [fresh])
        self.assertEqual([payload[1] for payload in got if payload[0] == 246], [0])
        self.assertNotIn(245, [payload[0] for payload in got])
        self.assertEqual([payload[:2] for payload in got if payload[0] == 247], [b"\xf7\x00"])

    def test_a_session_left_in_the_square_room_starts_again_at_the_spawn_flag(self):
        self.bob.request(b"\xa0\x01" + text("rm_squared_1"))
        self.h.server.leave(self.bob.session)
        again = self.h.client("bob again").log_in("Bob", register=False)
        place = texts(message(again, 220), 11)[3].split(">")[2]
        flag = self.h.server.world.flags[self.h.rules["new_character"]["spawn_flag"]]
        self.assertEqual(place, "rm_world-%d-%d" % (flag[0], flag[1] - 100))
        self.assertEqual(texts(message(again, 160))[0], "rm_world")

    def test_a_circle_invite_answered_yes(self):
        self.ann.request(b"\xeb" + text("create") + text("Blades") + text(""))
        self.assertEqual(message(self.ann.new(), 236), b"\xec" + text("Ann:3;"))
        self.ann.request(b"\xeb" + text("invite") + text("Blades") + text("Bob"))
        self.assertEqual(message(self.bob.new(), 239), b"\xef" + text("invite") + text("Ann") + text("Blades"))
        self.bob.request(b"\xef" + text("invite") + text("1"))
        self.assertEqual(message(self.ann.new(), 236), b"\xec" + text("Ann:3;Bob:1;"))
        self.bob.request(b"\x0d" + text("Bob") + b"\x02" + text("hi circle"))
        self.assertEqual(message(self.ann.new(), 13), b"\x0dBob\x00\x02hi circle\x00")


class Bots(unittest.TestCase):
    def test_a_player_arriving_sees_every_bot_named_from_the_rules_in_turn(self):
        from gameserver import bots

        h = Harness()
        self.addCleanup(h.close)
        names = h.rules["bots"]["names"]
        bots.install(h.server, len(names) + 2)
        arrivals = [texts(p)[0] for p in h.client("ann").log_in("Ann") if p[0] == 7]
        self.assertEqual(arrivals, names + [names[0] + "2", names[1] + "2"])

    def test_a_bot_walks_jumps_and_reports_its_place_as_a_client_does(self):
        from gameserver import bots, world

        # fmt: off
        h = Harness(bots__x_from=2600, bots__x_to=3290, bots__act_seconds=[3600, 3600],
                    bots__say_seconds=[3600, 3600], bots__stay_seconds=[3600, 3600])
        # fmt: on
        self.addCleanup(h.close)
        bots.install(h.server, 1)
        bot = h.server.bots.bots[0]
        p, ground = bot.player, bot.ground[2]
        ann = h.client("ann")
        ann.log_in("Ann")

        def reports(ticks):
            """(tick, x, y, hspd, vspd, seated) of the bot's reports Ann is sent."""
            out = []
            for tick in range(ticks):
                h.ticks(1)
                for payload in ann.new():
                    if payload[0] == 222:
                        name_end = payload.index(b"\0")
                        self.assertEqual(payload[1:name_end], p.name.encode())
                        x, y = struct.unpack_from("<II", payload, name_end + 1)
                        out.append((tick, x, y, *texts(payload, name_end + 9)))
            return out

        # Standing: as often as a client reports its own player (every 10
        # to 22 frames, a tick each), where the server has it.
        standing = reports(300)
        gaps = [b[0] - a[0] for a, b in zip(standing, standing[1:])]
        self.assertTrue(len(standing) > 10 and all(10 <= gap <= 22 for gap in gaps), gaps)
        self.assertEqual(set(r[1:] for r in standing), {(int(p.x), ground, "0", "0", "0")})
        # Walking right at 4.2 a frame goes 4.2 + 3.2 + 2.2 + 1.2 + 0.2 pixels
        # a tick, as a client's player walks.
        x = p.x
        world.move(h.server, p, world.RIGHT, 1, int(p.x), int(p.y), 1)
        h.ticks(3)
        self.assertAlmostEqual(p.x - x, 3 * 11.0)
        world.move(h.server, p, world.RIGHT, 0, int(p.x), int(p.y), 1)
        # A jump rises and falls back onto the ground, reported on the way.
        bots.jump(h.server, bot)
        jumping = reports(60)
        self.assertTrue(any(r[2] < ground - 20 for r in jumping), jumping)
        self.assertEqual((p.y, p.vspd), (ground, 0.0))
        self.assertEqual(jumping[-1][2:], (ground, "0", "0", "0"))


class Fights(unittest.TestCase):
    def setUp(self):
        self.h = Harness(monsters__drop_chance_scale=1000.0)
        self.addCleanup(self.h.close)
        self.c = self.h.client()
        self.c.log_in("Ann")
        self.monster = min(self.h.server.monsters.alive(), key=lambda m: m.x)

    def attack(self, facing=1):
        m = self.monster
        self.c.request(
            b"\x12"
            + text("Ann")
            + text("spr_punch")
            + struct.pack("<IHbB", int(m.x) - 30, int(m.y), facing, 1)
            + text("0")
        )
        self.h.ticks(10)

    def test_an_attack_behind_the_player_hits_nothing(self):
        self.attack(facing=-1)
        self.assertNotIn(24, self.c.ids())

    def test_a_monster_killed_gives_xp_gold_and_an_item_to_pick_up(self):
        got = []
        for _ in range(20):
            self.attack()
            got += self.c.new()
            if any(p[0] == 25 for p in got):
                break
        hits = [p for p in got if p[0] == 24]
        self.assertEqual(struct.unpack_from("<I", hits[0], 1 + len(self.monster.mid) + 1)[0], self.monster.hpmax - 9)
        self.assertEqual(texts(message(got, 25)), [self.monster.mid])
        self.assertGreater(struct.unpack("<I", message(got, 26)[1:])[0], 0)
        drops = [p for p in got if p[0] == 15]
        kinds = [texts(p)[0] for p in drops]
        self.assertIn("spr_gold", kinds)
        item = next(p for p in drops if texts(p)[0] != "spr_gold")
        key = texts(item)[0]
        fields = texts(item, 1 + len(key) + 1 + 10)
        source, unique = fields[0], fields[1]
        # A forged pick-up takes nothing; the real one joins the character.
        self.c.request(b"\x2e" + text(key) + text(source) + text("u999") + struct.pack("<I", 1))
        self.c.request(b"\x2e" + text(key) + text(source) + text(unique) + struct.pack("<I", 1))
        self.c.request(b"\x2e" + text(key) + text(source) + text(unique) + struct.pack("<I", 1))
        character = self.h.server.store.character("Ann")
        held = [e for tab in character["tabs"].values() for e in tab if e["unique"] == unique]
        self.assertEqual(len(held), 1)


class TopLevel(unittest.TestCase):
    def test_experience_takes_a_player_up_to_level_100_and_no_further(self):
        from gameserver import progress

        h = Harness(new_character__level=98)
        self.addCleanup(h.close)
        c = h.client()
        c.log_in("Ann")
        c.new()
        p = h.server.player("Ann")
        progress.gain_xp(h.server, p, 10**7)
        # Level 98 needs (70 + 19) * 98 * 2.5 and level 99 the table's cap.
        ups = [struct.unpack("<BHHIB", m[1:]) for m in c.new() if m[0] == 200]
        self.assertEqual([(u[0], u[3]) for u in ups], [(99, 180000), (100, 180000)])
        self.assertEqual(p.c["level"], 100)
        progress.gain_xp(h.server, p, 10**7)
        self.assertNotIn(26, c.ids()[-5:])  # no experience counts at the top
        self.assertEqual(p.c["level"], 100)


class Items(unittest.TestCase):
    def setUp(self):
        self.h = Harness(new_character__gold=1000)
        self.addCleanup(self.h.close)
        self.c = self.h.client()
        self.c.log_in("Ann")

    def test_a_purchase_costs_its_price_and_a_sale_pays_the_sell_price(self):
        self.c.request(b"\x22" + text("First Stop Shop") + text("spr_newspaper"))
        got = self.c.new()
        # The store window lowers the player's gold itself: no removal follows.
        self.assertNotIn(203, [p[0] for p in got])
        self.assertEqual(self.h.server.store.character("Ann")["gold"], 1000 - 500)
        drop = message(got, 15)
        unique = texts(drop, 1 + len("spr_newspaper") + 1 + 10)[1]
        self.c.request(b"\x2e" + text("spr_newspaper") + text("First Stop Shop") + text(unique) + struct.pack("<I", 1))
        character = self.h.server.store.character("Ann")
        entry = next(e for e in character["tabs"]["equipment"] if e["unique"] == unique)
        self.c.request(b"\x41" + text("spr_newspaper") + bytes([entry["slot"]]) + text(unique))
        self.assertEqual(message(self.c.new(), 65), b"\x41" + text("spr_newspaper") + bytes([entry["slot"]]))
        self.assertEqual(character["gold"], 1000 - 500 + 500)
        # An item the player no longer holds there is not sold twice.
        self.c.request(b"\x41" + text("spr_newspaper") + bytes([entry["slot"]]) + text(unique))
        self.assertEqual(self.c.new(), [])

    def test_an_item_bought_of_any_shop_keeper_lies_nowhere_in_the_world(self):
        """It is handed to the buyer alone (ITEM_DROP); another player in
        the room sees no drop lie on the ground (DROP_AT)."""
        bob = self.h.client("bob")
        bob.log_in("Bob")
        c = self.h.server.store.character("Ann")
        c["gold"] = c["credits"] = 10**6
        for shop in self.h.server.world.shops:
            with self.subTest(shop=shop):
                key = self.h.rules["shops"][shop][0][0]
                self.c.request(b"\x22" + text(shop) + text(key))
                self.assertEqual(texts(message(self.c.new(), 15))[0], key)
                self.assertEqual([p for p in bob.new() if p[0] == 129], [])

    def test_a_potion_heals_and_the_save_only_moves_items(self):
        p = self.h.server.player("Ann")
        p.hp = 10
        self.c.request(b"\xa5\x01")  # the health potion's slot of the dial
        vitals = struct.unpack("<4H", message(self.c.new(), 5)[1:])
        self.assertEqual(vitals[0], 10 + self.h.rules["potions"]["health"])
        # fmt: off
        save = [("spr_punch:1:5:u1:1;spr_kick:9:6:u2:0;spr_newspaper:1:5:u3:0;__eo"), 0, 99999, 3, 0, "", "",
                "1:1:1:1:0_0_0_0_0_0_0_0:2", "", "spr_punch:spr_punch:spr_punch:spr_punch:spr_kick",
                "S:D:Q:W:E:1:2:1", "_eop"]
        # fmt: on
        payload = b"\x2c" + text(save[0]) + struct.pack("<IIBB", 0, 99999, 3, 0)
        for t in save[5:]:
            payload += text(t)
        self.c.request(payload)
        # The second half, which the server asks for, names the other tabs.
        self.assertEqual(self.c.ids(), [163])
        self.c.request(b"\xa3\x00\x00" + text("") + text("") + text("_eop"))
        tabs = {e["unique"]: e["slot"] for e in self.h.server.store.character("Ann")["tabs"]["equipment"]}
        self.assertEqual(tabs["u1"], 5)  # moved
        self.assertEqual(tabs["u2"], 2)  # a count it does not have: stays
        self.assertEqual(tabs["u3"], 3)  # a slot already taken: stays
        self.assertEqual(self.h.server.store.character("Ann")["credits"], 100)  # the save's credits are not taken

    def test_the_character_is_kept_from_one_session_to_the_next(self):
        self.h.server.store.character("Ann")["credits"] = 321
        self.h.server.leave(self.c.session)
        server = self.h.reopen()
        self.assertEqual(server.store.character("Ann")["credits"], 321)
        again = self.h.client()
        record = texts(message(again.log_in("Ann", register=False), 3))[0]
        self.assertIn("spr_newspaper:1:3:", record)


if __name__ == "__main__":
    unittest.main()
