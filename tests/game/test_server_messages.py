"""The client object's networking event: the frame every server message
passes (events taken, counters, gates, buffer deletion, messages too short
for their fields), and the messages of the connection, of the log-in data
and reference tables, and the player's vitals. Messages are built with
Python's struct from each id's layout and delivered into the event as the
network poll delivers them (GameClient.inject), or sent by the scripted
server over the real connection. Every client has logged in to a local
session and stands in the world, as a player's does."""
import struct
import threading
import unittest

# fmt: off
from fixtures import (ROW, GameCase, LayoutChecks, ServerMessageCase, World, bytes_of, clear_sent, first,
                      hold_timed_traffic, in_play, message, text_of)
# fmt: on

# Per ping id: the step count when it went and when its answer came.
PINGS = {42: (94, 100), 55: (300, 304)}


def place_on_grid(game, slot, number):
    """The cell the inventory window gives every slot it makes."""
    game.set(str(slot), "row", (number - 1) // 8)
    game.set(str(slot), "column", (number - 1) % 8)


# ---------------------------------------------------------------------------
# The frame


class Frame(ServerMessageCase):
    def counters(self):
        return [self.var(n) for n in ("howmanyevents", "_packet_count", "showthisevent", "timesincelast")]

    def test_a_size_mismatch_and_id_zero_count_but_run_nothing_and_keep_the_buffer(self):
        self.game.set("obj_client", "timesincelast", 77)
        for payload, size, shown in [
            (b"\x2a", 2, 42),
            (b"\x2a\x00", 1, 42),
            (b"\x00", 1, 0),
            (b"\x00\x2a", 2, 0),
            (b"\x05\x00", 1, 0),
            (b"", 0, 0),
        ]:
            with self.subTest(payload=payload, size=size):
                self.game.set("obj_client", "showthisevent", 0)
                before = self.counters()
                self.assertTrue(self.game.inject(payload, size=size))
                self.assertEqual(self.counters(), [before[0] + 1, before[1] + 1, shown, 0])
                self.assertEqual(self.var("packet_size"), size)
                self.assertEqual(self.var("pingr"), None)  # PONG never ran
        self.assertEqual(self.chat_since(), [])

    def test_vitals_and_monster_sync_keep_the_shown_id(self):
        self.game.set("global", "connected", 1)
        self.game.inject(message(43, "u16", 3))
        for payload in [message(5, "4*u16", 1, 2, 3, 4), b"\x1d"]:
            self.game.inject(payload)
            self.assertEqual(self.var("showthisevent"), 43)
        self.assertEqual(self.game.get(str(self.player), "hp"), 1)
        self.assertEqual(self.var("howmanyevents"), 3)

    def test_unhandled_and_closed_gates_count_then_delete_the_buffer(self):
        cases = [(b"\x2c", 0), (b"\x0dAnn\x00", 0), (b"\x0dAnn\x00", 0.5), (b"\x06", 0.99), (b"\x1d", -3)]
        for payload, connected in cases:
            with self.subTest(payload=payload, connected=connected):
                self.game.set("global", "connected", connected)
                before = self.counters()
                self.assertFalse(self.game.inject(payload))
                shown = before[2] if payload[0] == 29 else payload[0]
                self.assertEqual(self.counters(), [before[0] + 1, before[1] + 1, shown, 0])
        self.assertEqual(self.chat_since(), [])

    def test_every_id_without_a_handler_is_dropped_by_deleting_its_buffer(self):
        # fmt: off
        handled = {3, 4, 5, 16, 17, 19, 20, 33, 38, 42, 43, 55, 63, 64, 66, 137, 147, 151, 163, 221, 250, 251,
                   *range(190, 198)}
        # Chat, notices, server events, circles and what the server places.
        handled |= {13, 14, 47, 50, 52, 53, 57, 58, 59, 60, 62, 71, 98, 118, 120, 122, 123, 124, 130, 134, 140, 141,
                    144, 145, 148, 170, 171, 172, 173, 174, 175, 209, 210, 217, 236, 237, 238, 239, 240, 241}
        # Other players' messages (test_remote_messages.py).
        handled |= {6, 7, 8, 12, 18, 41, 49, 51, 56, 70, 72, 73, 74, 75, 76, 77, 78, 82, 91, 93, 94, 97, 99, 108,
                    109, 110, 146, 153, 160, 222}
        # The local player's progress and belongings (test_progress_messages.py).
        handled |= {15, 23, 26, 35, 40, 48, 61, 65, 79, 80, 81, 90, 92, 111, 115, 119, 129, 138, 139, 142, 159, 161,
                    162, 167, 168, 181, 200, 201, 202, 203, 229, 230, 231, 243}
        # Monsters, hits, deaths, effects, decoys, fools and the boss (test_monster_messages.py).
        handled |= {9, 11, 21, 24, 25, 27, 28, 29, 30, 31, 32, 54, 95, 96, 100, 154, 155, 232, 233, 234, 235, 242,
                    245, 246, 247}
        # fmt: on
        self.game.set("global", "connected", 1)
        for message_id in sorted(set(range(1, 256)) - handled):
            self.assertFalse(self.game.inject(bytes([message_id, 0, 0])), message_id)
        self.assertEqual(self.var("howmanyevents"), 255 - len(handled))
        self.assertEqual(self.chat_since(), [])
        self.assertEqual(self.server.received(), [])

    def test_only_data_from_the_games_own_connection_is_heard(self):
        self.game.set("obj_client", "timesincelast", 9)
        self.game.set("global", "udp1", 900)
        self.game.inject(b"\x2c", ip="127.0.0.1")  # the connection tells the server's address
        self.game.set("obj_client", "timesincelast", 9)
        cases = [
            dict(type=1),
            dict(type=2),
            dict(type=4),
            dict(type=3, socket=self.socket + 100),
            dict(type=3, socket=900, ip="10.0.0.7"),
            dict(type=3, socket=901, ip="127.0.0.1"),
        ]
        for n, event in enumerate(cases):
            with self.subTest(event=event):
                before = self.counters()
                event = dict(event, port=5000 + n)
                self.assertTrue(self.game.inject(message(43, "u16", 5), **event))
                self.assertEqual(self.counters(), before[:3] + [9])
                self.assertEqual(
                    [self.var("eventid"), self.var("type"), self.var("port")],
                    [event.get("socket", self.socket), event["type"], 5000 + n],
                )
        self.assertEqual(self.chat_since(), [])
        # A datagram from the server's address on a socket of the game is heard.
        self.game.inject(message(43, "u16", 5), socket=900, ip="127.0.0.1")
        self.assertEqual(self.var("nplay"), 5)
        self.assertEqual(self.var("timesincelast"), 0)

    def test_a_message_too_short_for_its_fields_is_dropped_whole(self):
        self.game.set(str(self.player), "hp", 50)
        lines = self.debug_lines("(PLAYER_VITALS) dropped")
        self.assertTrue(self.game.inject(message(5, "4*u16", 1, 2, 3, 4)[:-1]))
        self.assertEqual(self.game.get(str(self.player), "hp"), 50)
        self.assertEqual(self.var("re1"), None)
        self.assertEqual(self.var("howmanyevents"), 1)
        self.assertEqual(self.debug_lines("(PLAYER_VITALS) dropped: it ends before its fields do"), lines + 1)

    def test_a_runtime_error_in_a_handler_drops_the_message_with_one_debug_line(self):
        # SECRET_FOUND marks its slot in the character's secrets text: slot
        # 255 of an empty text is past its end.
        self.game.set("global", "data_eight", "")
        lines = self.debug_lines("message 90 SECRET_FOUND")
        dropped = self.debug_lines("; the message is dropped")
        self.game.inject(message(90, "u8 u8", 255, 1))
        self.assertEqual(self.debug_lines("message 90 SECRET_FOUND"), lines + 1)
        self.assertEqual(self.debug_lines("; the message is dropped"), dropped + 1)
        self.assertFalse(any(line.startswith("____") for line in self.game.log().splitlines()), "no error report")
        self.assertEqual(self.game.get("global", "data_eight"), "")
        # The game goes on: frames run and the next message is handled.
        online = self.var("online")
        self.game.step(3)
        self.assertGreater(self.var("online"), online)
        self.game.inject(message(43, "u16", 7))
        self.assertEqual(self.var("nplay"), 7)


# ---------------------------------------------------------------------------
# Every handled id: bytes in, state or reply out


class Handlers(ServerMessageCase):
    def test_the_loading_steps_are_echoed_until_the_last_one(self):
        combo = first(self.game, "obj_combo")
        self.game.set(str(combo), "visible", 0)
        for n in range(190, 198):
            self.game.inject(bytes([n]))
        self.assertEqual(self.replies(8), [bytes([n]) for n in range(190, 198)])
        self.assertEqual([self.var("info_%d" % n) for n in range(190, 198)], ["OK"] * 8)
        self.assertEqual(self.game.get(str(combo), "visible"), 1)
        self.assertEqual(self.var("__clean_init"), 1)
        # After 197: 192 and 193 are not answered, the others are.
        clear_sent(self.game, self.server)
        self.game.set("obj_client", "info_192", "")
        self.game.set(str(combo), "visible", 0)
        for n in (192, 193, 197, 190):
            self.game.inject(bytes([n]))
        self.assertEqual(self.replies(2), [b"\xc5", b"\xbe"])
        self.assertEqual(self.var("info_192"), "")
        self.assertEqual(self.game.get(str(combo), "visible"), 1)
        self.assertEqual(self.var("__clean_init"), 1)

    def test_the_end_of_the_initial_data_answers_and_greets(self):
        self.game.set("global", "settings_motd", "Welcome back")
        cases = [
            (0, 0, "Currently 0 player online."),
            (1, 0, "Currently 1 player online."),
            (2, 1, "Currently 2 players online."),
        ]
        for players, halloween, count_line in cases:
            with self.subTest(players=players, halloween=halloween):
                clear_sent(self.game, self.server)
                self.game.set(str(self.player), "ready", 0)
                self.game.set("global", "pcnt", players)
                self.game.set("global", "event_halloween", halloween)
                self.game.set("obj_client", "got221", 0)
                lines = len(self.game.chat())
                self.assertTrue(self.game.inject(b"\xdd"))
                self.assertEqual(self.replies(1), [b"\xdd"])
                self.assertEqual(self.var("got221"), 1)
                self.assertEqual(self.var("info_end"), "sent final 221")
                self.assertEqual(self.game.get(str(self.player), "ready"), 1)
                self.assertEqual([self.var("view_visible", i) for i in (0, 1)], [1, 0])
                self.assertEqual(self.var("background_visible", 1), 0)
                expected = [["4", "Vesk", "Welcome back"], ["4", "Vesk", count_line]]
                if halloween:
                    expected.append(["4", "Vesk", "Halloween event is active!"])
                self.assertEqual(self.chat_since(lines), expected)

    def test_the_end_of_the_initial_data_builds_the_players_state_in_order_then_answers(self):
        # Each builder reads its own stored text first, as a text: each stored
        # as a number of its own, the string builtin's conversion shows which
        # ran when (a text from the server is read where it lies, unconverted).
        texts = [
            ("global", "data_three", 7001.25),
            ("global", "data_two", 7002.25),
            ("global", "data_four", 7003.25),
            ("global", "shopinfo", 7004.25),
            ("obj_client", "_current_claims", 7005.25),
            ("global", "data_cbar", 7006.25),
        ]
        for place, name, text in texts:
            self.game.set(place, name, text)
        self.game.trace("string", "network_send_packet")
        self.game.traced()
        self.assertTrue(self.game.inject(b"\xdd"))
        calls = self.game.traced()
        marks = [text for _, _, text in texts]
        read = [c[1] for c in calls if c[0] == "string" and c[1] in marks]
        self.assertEqual([m for n, m in enumerate(read) if m not in read[:n]], marks)
        last_read = max(n for n, c in enumerate(calls) if c[0] == "string" and c[1] in marks)
        sent = [n for n, c in enumerate(calls) if c[0] == "network_send_packet"]
        self.assertEqual(len(sent), 1)
        self.assertGreater(sent[0], last_read)

    def test_a_received_text_counts_its_characters_as_the_builtins_count_them(self):
        # A message's text becomes its string as its handler reads it, knowing
        # whether it holds longer characters: one-byte, accented and damaged
        # texts, short, and longer than the check keeps unmade, each counted
        # as string_length counts the same bytes.
        # fmt: off
        texts = [b"claim1~spr_hat~1|", "\u00e9p\u00e9e~\u76fe~1|".encode(), b"k\xc3~x\xe2~1|", b"a" * 5000,
                 "\u00e9".encode() * 3000, b"c" * 4095, b""]
        # fmt: on
        for text in texts:
            with self.subTest(text=text[:12], length=len(text)):
                self.game.inject(bytes([64]) + text + b"\0")  # CLAIMS_INIT keeps it in _current_claims
                self.assertEqual(bytes_of(self.var("_current_claims")), text)
                self.assertEqual(
                    self.game.get("obj_client", "string_length|_current_claims"),
                    self.game.call("none", "string_length", text_of(text)),
                )

    def test_the_inventory_snapshot_counts_its_entries_as_string_count_does(self):
        # Its entries are the list's ";" characters: a damaged character may
        # take ";" bytes in, and an over-long form may be a ";".
        # fmt: off
        lists = [b"a:1:1:0:0;b:1:2:0:0;", "\u00e9:1:1:0:0;\u00fc:1:2:0:0;".encode(), b"a:1:1:0:0;\xe2;;b:1:2:0:0;",
                 b"a:1:1:0:0\xc0\xbbb:1:2:0:0;", b"\xf0;;;x;", b""]
        # fmt: on
        for listed in lists:
            with self.subTest(listed=listed):
                self.game.inject(bytes([3]) + listed + b"\0" + struct.pack("<HHIB", 1, 2, 3, 4))
                self.assertEqual(self.var("tot_items"), self.game.call("none", "string_count", ";", text_of(listed)))

    def test_the_inventory_snapshot(self):
        inventory = first(self.game, "obj_inventory")
        slots = [self.game.instance("obj_islot") for _ in range(20)]
        table = list(slots)
        # Holds no slot: the slots' object, whose every instance a write through it would reach.
        table[5] = self.game.call("none", "asset_get_index", "obj_islot")
        self.game.set(str(inventory), "iarray", table)
        for n, s in enumerate(slots):
            self.game.set(str(s), "count", -1)
            place_on_grid(self.game, s, n + 1)
        lines = self.debug_lines("names no slot")
        inv = "spr_a:3:12:907:1;spr_b:2:99:0:0;spr_c:1:5:0:0;spr_d:4:-1:0:0;spr_e:9:2.7:0:0;spr_f:8:3:0:1"
        self.assertFalse(self.game.inject(message(3, "s u16 u16 u32 u8", inv, 812, 400, 70000, 6)))
        self.assertEqual([self.game.get(str(slots[12]), n) for n in ("sprite", "count", "locked")], ["spr_a", 3, 1])
        self.assertEqual([self.game.get(str(slots[2]), n) for n in ("sprite", "count", "locked")], ["spr_e", 9, 0])
        # The entry without its ";" is lost; slots 99, 5 (no slot) and -1 are skipped.
        self.assertEqual([self.game.get(str(s), "count") for n, s in enumerate(slots) if n not in (2, 12)], [-1] * 18)
        self.assertEqual(self.debug_lines("names no slot"), lines + 3)
        self.assertEqual(self.var("tot_items"), 5)
        # The loop's variables as its last entry read leaves them, get_word's `s` after the last field.
        self.assertEqual(
            [self.var(n) for n in ("v", "citem", "csprite", "ccount", "cslot", "clock", "slt", "s")],
            [6, "spr_e:9:2.7:0:0", "spr_e", "9", "2.7", "0", slots[2], 16],
        )
        self.assertEqual(
            [self.game.get(str(self.player), n) for n in ("hpmax", "nrgmax", "xpmax", "statpoints")],
            [812, 400, 70000, 6],
        )
        # An empty list changes no slot and still sets the maxima; without
        # the inventory window every entry is skipped.
        self.game.inject(message(3, "s u16 u16 u32 u8", "", 1, 2, 3, 4))
        self.assertEqual(self.game.get(str(self.player), "statpoints"), 4)
        self.game.call(str(inventory), "instance_destroy")
        self.game.inject(message(3, "s u16 u16 u32 u8", "spr_a:1:1:0:0;", 1, 2, 3, 5))
        self.assertEqual(self.game.get(str(slots[1]), "count"), -1)
        self.assertEqual(self.game.get(str(self.player), "statpoints"), 5)
        for s in slots:
            self.game.call(str(s), "instance_destroy")

    def test_the_inventory_snapshot_reads_every_field_as_get_word_does_from_the_start(self):
        # The list is read entry by entry and each entry field by field, each
        # walk going on from the last field it found: the slots and the loop's
        # variables, `s` included, must be what get_word gives called afresh
        # for every field, over one-byte, accented and damaged characters.
        lists = [
            b"spr_a:3:1:901:1;spr_b:1:2:902:0;spr_c:7:3:903:1;",
            "spr_a:3:1:901:1;\u00e9p\u00e9e:1:2:902:0;\u76fe\u00df:7:3:903:1;".encode(),
            "\u00fc:3:1:901:1;spr_b:1:2:902:0;\u00e9:7:3:903:1;".encode(),
            "a:3:1:901:1;b:4:2:902:0;c:\u00e9:3:9\u00e9:1".encode(),  # the last entry without its ";"
            b"spr_a:3:1:901:1;b\xc3:1:2:902:0;spr_c:7:3:903:0;",  # C3 takes a ":" in
            b"spr_a:3:1:901:1;spr_b:1:2:902:0;\xe2:7:3:903:0;",  # E2 takes ":7" in
            b"spr_a:3:1:901:1\xc0\xbbspr_b:1:2:902:0;spr_c:5:3:0:1;",  # an over-long ";"
            b"spr_a:3:1:901:\xc3;spr_b:1:2:902:0;spr_c:5:3:0:1;",  # C3 takes a ";" in
            b"spr_a:3:1:901:1;\xc3\xa9:1:2:902:0;k\xc3:5:3:0:1;",  # C3 takes the appended ":" in
            b"a:1:1;b:2:2:0:1:9;c:3:3;",  # entries short of a field and past the last
        ]
        inventory = first(self.game, "obj_inventory")
        slots = [self.game.instance("obj_islot") for _ in range(4)]
        self.game.set(str(inventory), "iarray", slots)
        self.addCleanup(lambda: [self.game.call(str(s), "instance_destroy") for s in slots])
        fresh = ["untouched", -1, -1]
        loop = ("v", "citem", "csprite", "ccount", "cslot", "clock", "s")
        for listed in lists:
            with self.subTest(listed=listed):
                for s in slots:
                    for name, value in zip(("sprite", "count", "locked"), fresh):
                        self.game.set(str(s), name, value)
                self.game.set("obj_client", "s", -5)
                self.game.inject(bytes([3]) + listed + b"\0" + struct.pack("<HHIB", 1, 2, 3, 4))
                filled = [[self.game.get(str(s), n) for n in ("sprite", "count", "locked")] for s in slots[1:]]
                left = [self.var(n) for n in loop]
                # The same reads, each get_word called afresh on the client.
                self.game.set("obj_client", "s", -5)
                text = text_of(listed)
                expected = [list(fresh) for _ in slots[1:]]
                last = []
                for n in range(1, int(self.game.call("none", "string_count", ";", text)) + 1):
                    entry = self.game.call("obj_client", "get_word", text, n, ord(";"))
                    fields = [
                        self.game.call("obj_client", "get_word", text_of(bytes_of(entry)), k, ord(":"))
                        for k in (1, 2, 3, 5)
                    ]
                    slot = self.game.call("none", "real", fields[2])
                    if slot in (1, 2, 3):
                        expected[int(slot) - 1] = [
                            fields[0],
                            *(self.game.call("none", "real", f) for f in fields[1::2]),
                        ]
                    last = [n + 1, entry, *fields]  # v stands one past the last entry
                self.assertEqual(filled, expected)
                self.assertEqual(left, last + [self.var("s")])

    def test_inventory_entries_of_damaged_text_are_read_as_the_string_builtins_read_it(self):
        # Each lead byte takes the byte after it into its character: 0x80 ";"
        # is an over-long ";", which ends an entry, 0xC3 ";" is "\u00fb" and
        # 0xC3 ":" is "\u00fa", which end nothing, and each field is written
        # back from the characters read.
        maxima = message(0, "u16 u16 u32 u8", 1, 2, 3, 4)[1:]
        self.game.inject(bytes([3]) + b"a;\x80;\xc3;b:\xc3:7;" + b"\0" + maxima)
        self.assertEqual([self.var("tot_items"), self.var("citem")], [3, "\u00fbb:\u00fa7"])
        self.assertEqual([self.var(n) for n in ("csprite", "ccount", "cslot", "clock")], ["\u00fbb", "\u00fa7", 0, 0])

    def test_item_rows(self):
        for column in (0, 30, 32):
            self.game.set("global", "items", "old", 2 * ROW + column)
        row = lambda r: ["r%dc%d" % (r, f) for f in range(35)]  # noqa: E731
        self.assertTrue(self.game.inject(message(4, "u16[35*s]", 2, *row(0), *row(1))))
        items = self.game.get("global", "items")
        for r in (0, 1):
            self.assertEqual(items[r][:31], row(r)[:31])
            self.assertEqual(items[r][32:36], row(r)[31:])  # field 32 lands in column 32
        self.assertEqual([items[2][c] for c in (0, 30, 32)], ["old"] * 3)
        self.assertEqual(self.var("geti"), 2)
        # A count of 0 reads nothing more and changes no row.
        self.game.inject(message(4, "u16[35*s]", 0))
        self.assertEqual(self.game.get("global", "items"), items)
        # Each row's traits are those of its own key, from the fields just
        # written: a row whose health bonus makes a trait, then one without.
        keyed = lambda key, health: ["Thing", key] + ["0"] * 13 + [health] + ["0"] * 19  # noqa: E731
        self.game.inject(message(4, "u16[35*s]", 2, *keyed("spr_trait_a", "50"), *keyed("spr_trait_b", "0")))
        traits = [self.game.get("global", "items")[r][31] for r in (0, 1)]
        self.assertNotEqual(traits[0], traits[1])
        self.assertEqual(
            traits, [self.game.call("obj_client", "set_item_traits", k) for k in ("spr_trait_a", "spr_trait_b")]
        )

    def test_monster_rows(self):
        row = lambda r, tag: ["%s%d_%d" % (tag, r, c) for c in range(18)]  # noqa: E731
        self.game.inject(message(19, "u16[18*s]", 5, *[v for r in range(5) for v in row(r, "a")]))
        self.game.inject(message(19, "u16[18*s]", 3, *[v for r in range(3) for v in row(r, "b")]))
        self.assertEqual(
            self.game.get("global", "monsters"), [row(r, "b") for r in range(3)] + [row(r, "a") for r in (3, 4)]
        )

    def test_every_handled_id(self):
        """Each handled id once: what it is given, its bytes, then what it
        leaves, the chat lines it adds and the replies it sends."""
        player = str(self.player)
        inventory = first(self.game, "obj_inventory")
        slot = self.game.instance("obj_islot")
        place_on_grid(self.game, slot, 1)
        combo = first(self.game, "obj_combo")
        # fmt: off
        given = [(str(inventory), "iarray", [0, slot]), (str(inventory), "iarray3", [0]),
                 (str(inventory), "iarray4", [0]), (player, "ready", 0), ("obj_client", "view_visible", 0, 0),
                 ("obj_client", "view_visible", 1, 1), ("global", "settings_motd", "Hello"), ("global", "pcnt", 2),
                 ("global", "items", 0), ("global", "monsters", 0), (player, "csg", 7), ("global", "shops", "stock"),
                 (str(combo), "visible", 0)]
        # fmt: on
        for place, name, value, *index in given:
            self.game.set(place, name, value, *index)
        row = ["c%d" % n for n in range(35)]
        # fmt: off
        cases = [
            (message(3, "s u16 u16 u32 u8", "spr_a:2:1:0:1;", 10, 20, 30, 4),
             [(str(slot), "sprite", "spr_a"), (str(slot), "count", 2), (str(slot), "locked", 1),
              (player, "hpmax", 10), (player, "nrgmax", 20), (player, "xpmax", 30), (player, "statpoints", 4)], [], []),
            (message(4, "u16[35*s]", 1, *row), [("global", "items", "c0", 0), ("global", "items", "c30", 30),
                                                ("global", "items", "c31", 32), ("global", "items", "c34", 35)], [], []),
            (message(5, "4*u16", 900, 80, 850, 100),
             [("obj_client", "re1", 900), (player, "hp", 900), (player, "nrg", 80), (player, "hpmax", 850),
              (player, "nrgmax", 100)], [], []),
            (message(16, "6*s u16", "1.5", "-2", "3e1", "x", "4.25", "Hi all", 1),
             [("global", "settings_agi_base", 1.5), ("global", "settings_agi", -2), ("global", "settings_jump", 30),
              ("global", "settings_leap", 0), ("global", "settings_gravity", 4.25),
              ("global", "settings_motd", "Hi all"), ("global", "pcnt", 1)],
             [["4", "", "Hi all"], ["4", "", "Currently 1 player online."]], []),
            (message(17), [("obj_client", "item_to_array", 0)], [], []),
            (message(19, "u16[18*s]", 1, *row[:18]), [("global", "monsters", row[:18])], [], []),
            (message(20), [("obj_client", "monster_to_array", 0)], [], []),
            (message(33, "s", "sword:10;"), [("global", "shops", ["sword"]), ("global", "shopinfo", "sword:10;")], [], []),
            (message(38, "s", "a;b;"), [("obj_client", "abl", "a;b;")], [], []),
            (message(42), [("obj_client", "pong", 6), ("obj_client", "pingr", 198)], [["4", "Pong", "198ms"]], []),
            (message(43, "u16", 2), [("obj_client", "nplay", 2)], [["4", "Vesk", "Currently 2 players online."]], []),
            # The periodic ping, answered four steps after it went: no chat line.
            (message(55), [("obj_client", "auto_pong", 4), ("obj_client", "auto_pingr", 132)], [], []),
            (message(63, "s", "spr_x:1:1;"), [("obj_client", "hbar", "spr_x:1:1;"), (player, "ready", 1)], [], []),
            (message(64, "s", "c1~c2|"), [("obj_client", "_current_claims", "c1~c2|")], [], []),
            (message(66, "s", "act"), [("obj_client", "newactions", "act")], [], []),
            (message(137, "s", "box:a:b;"), [("obj_client", "lbd", "box:a:b;")], [], []),
            (message(147, "s", "wave;dance;"), [("global", "emote_info", "wave;dance;")], [], []),
            (message(151, "u8", 200), [("global", "defoption", 200)], [], []),
            (message(250, "s", "eyJhIjoxfQ=="), [("obj_client", "ii_fe", "eyJhIjoxfQ==")], [], []),
        ] + [(bytes([n]), [("obj_client", "info_%d" % n, "OK")], [], [bytes([n])]) for n in range(190, 197)] + [
            (message(197), [("obj_client", "info_197", "OK"), ("obj_client", "__clean_init", 1),
                            (str(combo), "visible", 1)], [], [b"\xc5"]),
            (message(221), [("obj_client", "got221", 1), ("obj_client", "info_end", "sent final 221")],
             [["4", "Vesk", "Hi all"], ["4", "Vesk", "Currently 1 player online."]], [b"\xdd"]),
            (message(251), [(player, "csg", 0)], [["0", "", "Resending save..."]], []),
            (message(163), [], [], [b"\xa3\x00\x00\x00\x00_eop\x00"]),
        ]
        # fmt: on
        for payload, state, lines, replies in cases:
            with self.subTest(id=payload[0]):
                self.game.set("global", "connected", 1 if payload[0] == 163 else 0)
                # The pings' answers: the step count (`online`, which the client's
                # step advances) against the count when the ping went.
                if payload[0] in PINGS:
                    self.game.set("obj_client", "ping", PINGS[payload[0]][0])
                    self.game.set("obj_client", "online", PINGS[payload[0]][1])
                clear_sent(self.game, self.server)
                chat = len(self.game.chat())
                self.assertEqual(self.game.inject(payload), payload[0] != 3)
                for place, name, value, *index in state:
                    self.assertEqual(self.game.get(place, name, *index), value, name)
                self.assertEqual(self.chat_since(chat), lines)
                if replies:
                    self.assertEqual(self.replies(len(replies)), replies)
                else:
                    self.game.step()
                    self.assertEqual(self.server.received(), [])
        self.assertEqual([self.var("view_visible", i) for i in (0, 1)], [1, 0])
        self.game.call(str(slot), "instance_destroy")

    def test_the_same_claims_twice_are_applied_once(self):
        self.game.inject(message(64, "s", "a~b|"))
        self.assertEqual(self.var("_current_claims"), "a~b|")
        self.game.set("obj_client", "_current_claims", "a~b|")
        self.game.inject(message(64, "s", "a~b|"))
        self.assertEqual(self.var("_current_claims"), "a~b|")


# ---------------------------------------------------------------------------
# Layouts: round trips, and short or garbled messages


def layout_cases(player):
    """Per id: its layout, values, and what must then hold (place, name, index, value)."""
    items_row = ["i%d" % n for n in range(35)]
    monster_row = ["m%d" % n for n in range(18)]
    # fmt: off
    return [
        (3, "s u16 u16 u32 u8", ["", 65535, 1, 4294967295, 255],
         [(player, "hpmax", None, 65535), (player, "xpmax", None, 4294967295), (player, "statpoints", None, 255)]),
        (4, "u16[35*s]", [1] + items_row,
         [("global", "items", 30, "i30"), ("global", "items", 32, "i31"), ("global", "items", 35, "i34")]),
        (5, "4*u16", [1, 2, 3, 65535], [("obj_client", "re4", None, 65535), (player, "nrgmax", None, 65535)]),
        (16, "6*s u16", ["1", "2", "3", "4", "5", "motd", 7],
         [("global", "settings_gravity", None, 5), ("global", "pcnt", None, 7)]),
        (19, "u16[18*s]", [1] + monster_row, [("global", "monsters", 17, "m17")]),
        (33, "s", ["é shop"], [("global", "shopinfo", None, "é shop")]),
        (38, "s", ["abl"], [("obj_client", "abl", None, "abl")]),
        (43, "u16", [40000], [("obj_client", "nplay", None, 40000)]),
        (63, "s", ["bar"], [("obj_client", "hbar", None, "bar")]),
        (64, "s", ["claims"], [("obj_client", "_current_claims", None, "claims")]),
        (66, "s", ["actions"], [("obj_client", "newactions", None, "actions")]),
        (137, "s", ["loot"], [("obj_client", "lbd", None, "loot")]),
        (147, "s", ["emotes"], [("global", "emote_info", None, "emotes")]),
        (151, "u8", [7], [("global", "defoption", None, 7)]),
        (250, "s", ["database"], [("obj_client", "ii_fe", None, "database")]),
    ]
    # fmt: on


# fmt: off
NAMES = {3: "JUST_CONNECTED_INFO", 4: "ITEM_DEFINITION", 5: "PLAYER_VITALS", 16: "PLAYERS_ONLINE_INFO",
         19: "MONSTER_DEFINITION", 33: "SHOPS_DATA", 38: "ABILITIES_DATA", 43: "ONLINE_COUNT", 63: "HOTBAR_DATA",
         64: "CLAIMS_INIT", 66: "ACTIONS_DATA", 137: "LOOTBOXES_DATA", 147: "EMOTES_DATA", 151: "DEFOPTION_SET",
         250: "ITEM_DATABASE"}
# fmt: on


class Layouts(LayoutChecks, ServerMessageCase):
    # Per id: its layout, values and the state they leave; the ids' names.
    layout_cases = staticmethod(layout_cases)
    names = NAMES


# ---------------------------------------------------------------------------
# The start of play over the connection


class StartOfPlay(GameCase):
    world = World(frames=0, then=(hold_timed_traffic,))

    def test_after_the_login_the_start_of_play_is_answered_and_greets(self):
        """From the welcome room through the login into the world; then the
        server's start of play over the connection: the loading steps and
        the end of the initial data answered, the tables stored, the
        greeting shown."""
        server, game = self.server, self.game
        clear_sent(game, server)
        events = game.get("obj_client", "howmanyevents")
        chat = len(game.chat())
        start = [bytes([n]) for n in range(190, 198)] + [
            message(16, "6*s u16", "1", "1", "1", "1", "1", "Be kind", 3),
            message(4, "u16[35*s]", 1, *["x%d" % n for n in range(35)]),
            message(17),
            message(19, "u16[18*s]", 1, *["m%d" % n for n in range(18)]),
            message(20),
            message(63, "s", "hot"),
            message(151, "u8", 2),
            message(3, "s u16 u16 u32 u8", "", 100, 50, 1000, 2),
            b"\xdd",
        ]
        for payload in start:
            server.send(payload)
        game.step_until(lambda: game.get("obj_client", "got221") == 1)
        self.assertEqual(server.wait_for(lambda m: len(m) >= 9), [bytes([n]) for n in range(190, 198)] + [b"\xdd"])
        self.assertEqual(game.get("obj_client", "howmanyevents"), events + len(start))
        self.assertEqual(game.get("obj_client", "info_end"), "sent final 221")
        self.assertEqual(game.get("obj_player", "hpmax"), 100)
        self.assertEqual(game.get("global", "items")[1], "x1")
        # fmt: off
        self.assertEqual([row[1:] for row in game.chat()[chat:]],
                         [["4", "", "Be kind"], ["4", "", "Currently 3 players online."],
                          ["4", "Vesk", "Be kind"], ["4", "Vesk", "Currently 3 players online."]])
        # fmt: on
        self.assertEqual(game.room(), "rm_world")


# ---------------------------------------------------------------------------
# The server's own forms after a real login


class LongTexts(ServerMessageCase):
    def test_a_long_text_the_client_keeps_stays_whole_after_the_next_long_message(self):
        """Two messages of long texts over the connection, one after the
        other (each a good part of its message, which arrives in memory of
        its own): the text the first left in the client's variables is
        whole after the second has come through the same memory."""
        self.game.set("global", "connected", 1)
        unlocks = "".join(chr(97 + n % 26) for n in range(300000))
        error = "not one word " * 25000
        for payload in (message(241, "s", unlocks), message(237, "s", error)):
            events = self.var("howmanyevents")
            # The server's send may wait for the client to read.
            sending = threading.Thread(target=self.server.send, args=(payload,))
            sending.start()
            self.game.step_until(lambda: self.var("howmanyevents") > events)
            sending.join()
        self.assertEqual(self.var("ca_err"), error)
        self.assertEqual(self.var("cul_list"), unlocks)
        self.assertEqual(self.game.get(str(self.player), "circle_unlocks"), unlocks)


class ServerFormsAfterTheLogin(ServerMessageCase):
    def test_messages_as_the_server_sends_them_are_applied_without_a_runtime_error(self):
        """In the world a real login built, each message in the form the
        local game server sends it runs its handler through: none is
        dropped for a runtime error (a global the login never set would
        raise one)."""
        in_play(self.game)
        claims = (
            "claims|Vesk~Welcome!~A few things to start with.~spr_lootbox_weak_1:1;spr_potion_health_1:2;~100~0~u4|"
        )
        cases = [
            ("RESEND_SAVE", message(251)),
            ("LEVEL_SET", message(48, "u8 u8", 2, 3)),
            ("CLAIMS_UPDATE", message(80, "s", claims)),
            ("CLAIMS_UPDATE none", message(80, "s", "")),
            ("ITEM_REMOVED", message(229, "s", "spr_kick")),
            ("ITEM_SOLD", message(65, "s u8", "spr_newspaper", 3)),
            ("PLAYER_ATTACK", message(18, "s s u32 u16 s s", "Other", "spr_punch", 1312, 9400, "1", "0")),
            ("SESSION_DATA_DONE", message(221)),
        ]
        for name, payload in cases:
            with self.subTest(name):
                dropped = self.debug_lines("the message is dropped")
                self.game.inject(payload)
                self.game.step()
                self.assertEqual(self.debug_lines("the message is dropped"), dropped)


if __name__ == "__main__":
    unittest.main()
