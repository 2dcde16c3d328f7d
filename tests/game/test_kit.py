"""The game kit's shared scripts in the whole client: fields of delimited
texts, number and time formats, the chat log, outlined text, the name
lists, the prompt, and every request message, decoded by Python's struct."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

# fmt: off
from fixtures import (GameCase, GameClient, GameServer, ProbeError, World, bytes_of, clear_sent, connect_directly,
                      text_of)
# fmt: on
from net.peer.local_server import character_record

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

WORLD_CALLER = "obj_welcome_control"  # an instance of the first room, to run scripts on

# Damaged UTF-8 read as the string builtins read it: a lead byte of 0x80 or
# more takes one byte after it (two when its bit 0x20 is set), whatever that
# byte is, and the character is its decoded code point. Per text (":"
# delimited): field n from 1 for each n up to one past the last, as bytes
# (0: none), and `s` after each (None: left as it was).
DAMAGED_FIELDS = [
    # C3 takes the ":" after it: one character, U+00FA.
    (b"k\xc3:1:2", [(b"k\xc3\xba1", 4), (b"2", 6), (0, 7)]),
    # 80 31 is a longer form of "1": the ":" before it stands alone.
    (b"k:\x801:4", [(b"k", 2), (b"1", 4), (b"4", 6), (0, 7)]),
    # C0 BA is a longer form of ":", a delimiter too.
    (b"k\xc0\xba1:5", [(b"k", 2), (b"1", 4), (b"5", 6), (0, 7)]),
    # E2 takes ":a" after it: U+2EA1.
    (b"\xe2:a:1", [(b"\xe2\xba\xa1", 2), (b"1", 4), (0, 5)]),
    # A four-byte sequence reads as three bytes (U+07D8) and a stray 80,
    # which takes the ":" after it, read as ":" again.
    (b"\xf0\x9f\x98\x80:x", [(b"\xdf\x98", 2), (b"x", 4), (0, 5)]),
    # The last C3 takes the appended delimiter: one delimiter in all, so the
    # text less that last character is every field.
    (b"a:b\xc3", [(b"a:b", None)] * 3),
    # The appended delimiter taken, with none before it: no field at all.
    (b"ab\xe2", [(0, 4)] * 2),
    # One character with the appended delimiter in it.
    (b"\xc3", [(0, None)] * 2),
]

# Longer characters written back as their bytes stand, beside forms that
# only look like them (over-long forms, a lead byte without its
# continuation bytes), which are written back from their code points: per
# text as in DAMAGED_FIELDS.
# fmt: off
LONGER_CHARACTER_FIELDS = [
    # The first and last two- and three-byte forms, and a surrogate: each as
    # it stands.
    (b"\xc2\x80:\xdf\xbf:\xe0\xa0\x80:\xef\xbf\xbf:\xed\xa0\x80",
     [(b"\xc2\x80", 2), (b"\xdf\xbf", 4), (b"\xe0\xa0\x80", 6), (b"\xef\xbf\xbf", 8), (b"\xed\xa0\x80", 10),
      (0, 11)]),
    # E0 80 BA is a three-byte over-long ":", a delimiter after the accent.
    (b"\xc3\xa9\xe0\x80\xba1:5", [(b"\xc3\xa9", 2), (b"1", 4), (b"5", 6), (0, 7)]),
    # Over-long U+007F and U+07FF, written back in their short forms.
    (b"\xc3\xa9\xc1\xbf:x", [(b"\xc3\xa9\x7f", 3), (b"x", 5), (0, 6)]),
    (b"a\xe0\x9f\xbf:b", [(b"a\xdf\xbf", 3), (b"b", 5), (0, 6)]),
    # C3 takes the "A" after it: U+00C1.
    (b"\xc3\xa9\xc3A:b", [(b"\xc3\xa9\xc3\x81", 3), (b"b", 5), (0, 6)]),
    # A C3 that takes the ":" after it, as the eighth byte and the ninth.
    (b"abcdefg\xc3:x:y", [(b"abcdefg\xc3\xbax", 10), (b"y", 12), (0, 13)]),
    (b"abcdefgh\xc3:x:y", [(b"abcdefgh\xc3\xbax", 11), (b"y", 13), (0, 14)]),
    # Whole fields before a last C3, which takes the appended delimiter.
    (b"\xc3\xa9:b:\xc3", [(b"\xc3\xa9", 2), (b"b", 4), (0, 6), (0, 6)]),
    # A whole longer character last: the appended delimiter stands alone.
    (b"a:b\xc3\xa9", [(b"a", 2), (b"b\xc3\xa9", 5), (0, 6)]),
]
# fmt: on


def what_the_login_stores(game):
    """The globals the login stores that the local player's creation, its
    step and the sky it makes read, and the emote catalogue and list that
    the emote window reads."""
    record = character_record(name="Tester")
    # fmt: off
    login = {"spawn_x": 0, "spawn_y": 0, "data_one": record, "hat": "nohat", "skin_hat": "", "skin_sit": "",
             "guip2": record.split(">")[11].split(":")[4], "initial_circle_unlocks": "", "data_twelve": "",
             "circle_shop": "", "collection": "",
             "replay_level": 0, "clouds": 1, "particles": 1, "gamepad": 0, "settings_jump": 11,
             "settings_gravity": 0.6, "event_halloween": 0, "event_darkness": 0, "emote_info": "",
             "data_eleven": ""}
    # fmt: on
    for name, value in login.items():
        game.set("global", name, value)


def client_object(game):
    """The world's client object, made where the login would put the
    player; its start-up makes the player (with its windows), the prompt
    and the other windows."""
    what_the_login_stores(game)
    return game.instance("obj_client")


class Words(GameCase):
    world = World(offline=True, frames=0)

    def word(self, text, n, code=58):
        return self.game.call(WORLD_CALLER, "get_word", text, n, code)

    def test_get_word_fields(self):
        # fmt: off
        cases = [
            ("a:b:c", 1, "a"), ("a:b:c", 2, "b"), ("a:b:c", 3, "c"), ("a:b:c", 4, 0), ("a:b:c", 0, 0),
            ("a:b:c", -1, 0), ("abc", 7, "abc"), ("", 1, 0), ("a::b", 2, ""), (":a", 1, ""), ("a:b:", 3, ""),
            ("a:b:", 4, 0), (1234, 1, "1234"), ("a:b:c", 2.00000000001, "b"), ("a:b:c", 1.5, 0),
            ("é:ü:ß", 2, "ü"), ("one two", 2, "two"), ("a:" + "b" * 300000, 1, "a"),
            ("a:" + "b" * 300000 + ":c", 3, "c"), ("ab", 1, 0, 0), ("a", 1, 0, 0),
        ]
        # fmt: on
        for text, n, expected, *given in cases:
            code = given[0] if given else 32 if text == "one two" else 58
            with self.subTest(text=str(text)[:20], n=n):
                self.assertEqual(self.word(text, n, code), expected)

    def assert_fields(self, table):
        for text, fields in table:
            for n, (field, position) in enumerate(fields, 1):
                with self.subTest(text=text, n=n):
                    self.game.set(WORLD_CALLER, "s", -5)
                    self.assertEqual(bytes_of(self.word(text_of(text), n)), field)
                    self.assertEqual(self.game.get(WORLD_CALLER, "s"), -5 if position is None else position)

    def test_get_word_splits_damaged_utf8_at_the_characters_the_string_builtins_read(self):
        self.assert_fields(DAMAGED_FIELDS)

    def test_get_word_reads_a_longer_character_as_its_bytes_only_where_they_stand(self):
        self.assert_fields(LONGER_CHARACTER_FIELDS)

    def test_get_word_reads_every_form_of_a_delimiter_code_as_its_text_form(self):
        # A whole ASCII code is taken as it stands; every other form goes
        # through its text: both ends must agree.
        cases = [
            (58, "a:b:c", "b"),
            ("58", "a:b:c", "b"),
            (58.0000000001, "a:b:c", "b"),
            (200, "a\u00c8b\u00c8c", "b"),
            (127, "a\x7fb", "b"),
        ]
        for code, text, expected in cases:
            with self.subTest(code=code):
                self.game.set(WORLD_CALLER, "s", -5)
                self.assertEqual(self.word(text, 2, code), expected)
                self.assertEqual(self.game.get(WORLD_CALLER, "s"), 4)

    def test_get_word_leaves_its_position_in_the_caller(self):
        self.game.set(WORLD_CALLER, "s", -5)
        self.word("ab:cd:ef", 2)
        self.assertEqual(self.game.get(WORLD_CALLER, "s"), 6)
        self.word("ab:cd", 5)
        self.assertEqual(self.game.get(WORLD_CALLER, "s"), 7)
        self.word("abc", 1)
        self.assertEqual(self.game.get(WORLD_CALLER, "s"), 7)
        self.word("ab", 1, 0)  # no character is the empty delimiter
        self.assertEqual(self.game.get(WORLD_CALLER, "s"), 3)

    def test_get_word_counts_its_position_in_characters(self):
        # `s` is the characters up to the field's delimiter, whatever mix of
        # the one- to three-byte characters script text holds comes before it.
        fields = ["", "a", "\u00e9" * 9, "ab\u00e9\u20ac\u4e2d" * 5, "\u20ac" * 3 + "x" * 17, "z"]
        text = ":".join(fields)
        for n in range(1, len(fields) + 1):
            with self.subTest(n=n):
                self.game.set(WORLD_CALLER, "s", -5)
                self.assertEqual(self.word(text, n), fields[n - 1])
                self.assertEqual(self.game.get(WORLD_CALLER, "s"), len(":".join(fields[:n])) + 1)

    def test_get_word_fields_answer_the_string_builtins_by_their_characters(self):
        # A field is taken as one-byte characters alone only where it is one:
        # string_length then answers from its bytes.
        for text in [
            "a:bc:def",
            "\u00e9:\u00fc:\u00df",
            "ab:\u20acuro:\u4e2d\u6587",
            "plain:\u00fcn\u00efcode",
            "\u00fc",
        ]:
            for n, field in enumerate(text.split(":"), 1):
                with self.subTest(text=text, n=n):
                    self.assertEqual(self.game.call(WORLD_CALLER, "string_length|get_word", text, n, 58), len(field))

    def test_get_word_range(self):
        cases = [((1, 1), " a b"), ((2, 9), " b c d"), ((3, 1), ""), ((0, 0), "  a")]
        for (first, last), expected in cases:
            with self.subTest(first=first, last=last):
                self.assertEqual(self.game.call(WORLD_CALLER, "get_word_range", "a b c d", first, last), expected)

    def test_trim_text_is_pythons_strip_of_the_blanks(self):
        texts = ["  a b\t", "   ", "", "a", "\n\r\x0b\x0cx y\t\t", "\xa0a\xa0", " é ", "\x08a\x08", "x  "]
        for text in texts:
            with self.subTest(text=repr(text)):
                self.assertEqual(self.game.call("none", "trim_text", text), text.strip(" \t\n\v\f\r"))

    def test_formats(self):
        # fmt: off
        cases = [
            ("to_roman", 1994, "MCMXCIV"), ("to_roman", 4000, "MMMM"), ("to_roman", 4, "IV"), ("to_roman", 3.7, "III"),
            ("to_roman", 0, ""), ("to_roman", -5, ""), ("to_roman", 5000, "MMMMM"),
            ("format_commas", 0, "0"), ("format_commas", 999, "999"), ("format_commas", 1000, "1,000"),
            ("format_commas", 100000, "100,000"), ("format_commas", 1234567, "1,234,567"),
            ("format_commas", "5000", "5,000"),
            ("format_time", 0, "00:00:00"), ("format_time", 29, "00:00:00"), ("format_time", 30, "00:00:01"),
            ("format_time", 1800, "00:01:00"), ("format_time", 108000, "01:00:00"), ("format_time", 113430, "01:03:01"),
            ("format_timetil", 0, ""), ("format_timetil", 1, "1 Minute"), ("format_timetil", 2, "2 Minutes"),
            ("format_timetil", 61, "1 Hour 1 Minute"), ("format_timetil", 90.5, "1 Hour 30 Minutes"),
            ("format_timetil", 1500, "1 Day 1 Hour "), ("format_timetil", 2880, "2 Days "),
            ("time_format", 30 * 125, "0:02:05"), ("time_format", 30 * 3600, "1:00:00"), ("time_format", 29, "0:00:00"),
            ("time_format", 1800, "0:01:00"),
            ("minsec", 65, "01:05"), ("minsec", 0, "00:00"), ("minsec", 59.9, "00:59"), ("minsec", 3600, "60:00"),
            ("minsec", 6000, "100:00"),
        ]
        # fmt: on
        for script, argument, expected in cases:
            with self.subTest(script=script, argument=argument):
                self.assertEqual(self.game.call("none", script, argument), expected)


class ChatLog(GameCase):
    world = World(offline=True, frames=0)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        client_object(cls.game)

    def setUp(self):
        # What the client object's creation sets (an empty log is -1).
        for name, value in [
            ("online", 7),
            ("chat", -1),
            ("chat_start", 0),
            ("chatnew", 0),
            ("chat_dim_timer", 5),
            ("chat_dim_timer_setting", 300),
        ]:
            self.game.set("obj_client", name, value)

    def chat(self, name, channel, text):
        self.game.call(WORLD_CALLER, "display_chat", name, channel, text)

    def test_a_long_message_is_cut_every_fifty_characters_in_arrival_order(self):
        text = "".join(chr(ord("a") + i % 26) for i in range(120))
        self.chat("Bob", 5, 12)
        self.chat("Ann", 2, text)
        rows = self.game.chat()
        self.assertEqual(rows[0], [7, "5", "Bob", "12"])
        self.assertEqual([r[3] for r in rows[1:]], [text[:50], text[50:100], text[100:]])
        self.assertEqual({(r[0], r[1], r[2]) for r in rows[1:]}, {(7, "2", "Ann")})
        self.assertEqual(self.game.get("obj_client", "chat_dim_timer"), 300)

    def test_the_view_follows_the_newest_rows_unless_scrolled_away(self):
        for n in range(3):
            self.chat("", 0, "line %d" % n)
        self.assertEqual(self.game.get("obj_client", "chat_start"), 0)
        self.assertEqual(self.game.get("obj_client", "chat_dim_timer"), 5)  # no sender: no reset
        for n in range(3, 12):
            self.chat("", 0, "line %d" % n)
        self.assertEqual(self.game.get("obj_client", "chat_start"), 2)
        self.assertEqual(self.game.get("obj_client", "chatnew"), 0)
        self.game.set("obj_client", "chat_start", 0)  # scrolled up
        self.chat("", 0, "while away")
        self.assertEqual(self.game.get("obj_client", "chat_start"), 0)
        self.assertEqual(self.game.get("obj_client", "chatnew"), 1)

    def test_the_log_keeps_its_newest_rows_and_a_long_line_is_cut_before_it_is_split(self):
        # 6,000 characters: the first 5,000 make 100 pieces, the rest is lost.
        text = "".join(chr(ord("a") + i % 26) for i in range(6000))
        self.chat("Ann", 2, text)
        rows = self.game.chat()
        self.assertEqual(len(rows), 100)
        self.assertEqual("".join(r[3] for r in rows), text[:5000])
        # 1,900 more one-row lines: at 2,000 rows the oldest go, down to 1,000.
        self.game.repeat(1900, WORLD_CALLER, "display_chat", "", 0, "newer")
        rows = self.game.chat()
        self.assertEqual(len(rows), 1000)
        self.assertEqual({r[3] for r in rows}, {"newer"})
        self.assertEqual(self.game.get("obj_client", "chat_start"), 990)  # the view follows the newest
        # A view scrolled up keeps the rows it showed; past the oldest kept, it
        # shows the oldest.
        for start, after in [(1600, 600), (100, 0)]:
            with self.subTest(start=start):
                self.game.repeat(999, WORLD_CALLER, "display_chat", "", 0, "newest")
                self.game.set("obj_client", "chat_start", start)
                self.game.repeat(1, WORLD_CALLER, "display_chat", "", 0, "newest")
                self.assertEqual(len(self.game.chat()), 1000)
                self.assertEqual(self.game.get("obj_client", "chat_start"), after)
                self.assertEqual(self.game.get("obj_client", "chatnew"), 1)

    def test_level_zero_closes_the_connection_instead(self):
        self.game.set("global", "client", -1)
        self.chat("", 4, "You are now level 0")
        self.assertEqual(self.game.chat(), [[7, "5", "", "Level error detected. Disconnecting."]])

    def test_channel_colours(self):
        # fmt: off
        expected = [16777215, 8421376, 65280, 16711935, 202 * 65536 + 149 * 256 + 96, 255, 4235519, 32768, 65535,
                    16776960, 12632256]
        # fmt: on
        for channel, colour in enumerate(expected):
            with self.subTest(channel=channel):
                self.assertEqual(self.game.call("none", "get_chat_color", channel), colour)
                self.assertEqual(self.game.call("none", "get_chat_color", str(channel)), colour)
        for channel in (11, -1):
            self.assertEqual(self.game.call("none", "get_chat_color", channel), 0)

    def test_chat_lines_break_at_three_hundred_pixels_of_the_chat_font(self):
        text = " ".join("word%d" % n for n in range(60))
        lines = []
        n = 1
        while True:
            line = self.game.call(WORLD_CALLER, "get_chat_line", n, text)
            if line == 0:
                break
            lines.append(line)
            n += 1
        self.assertGreater(len(lines), 2)
        # Whole words in order, each line from where the last one stopped.
        self.assertTrue(text.startswith(" ".join(l.strip() for l in lines)))
        self.assertTrue(all(l.startswith(" ") for l in lines))
        self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", "font_chat"))
        for line in lines:
            self.assertLessEqual(self.game.call("none", "string_width", line), 300)
        self.assertEqual(self.game.call(WORLD_CALLER, "get_chat_line", 1, ""), 0)
        self.assertEqual(self.game.call(WORLD_CALLER, "get_chat_line", 1, "short text"), " short text")
        self.assertEqual(self.game.call(WORLD_CALLER, "get_chat_line", 2, "short text"), 0)


# A client a case, alone, which must end cleanly.
EACH_CASE_ALONE = World(offline=True, frames=0, scope="case", clean_end=True)


class OutlinedText(GameCase):
    world = EACH_CASE_ALONE

    def test_the_outline_passes_then_the_text_in_the_callers_colour(self):
        game = self.game
        game.trace("draw_text", "draw_set_colour")
        game.call("none", "draw_set_colour", 65280)
        game.traced()
        game.call(WORLD_CALLER, "draw_text_outline", 10, 20, "Hi")
        calls = game.traced()
        texts = [c[1:3] for c in calls if c[0] == "draw_text"]
        self.assertEqual(
            texts,
            [[10 + dx, 20 + dy] for dx, dy in [(-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)]]
            + [[10, 20]],
        )
        self.assertEqual([c[1] for c in calls if c[0] == "draw_set_colour"], [0, 65280])
        self.assertEqual(game.get(WORLD_CALLER, "c1"), 0)
        game.call(WORLD_CALLER, "draw_text_outline_bold", 0, 0, "Hi", 255)
        calls = game.traced()
        self.assertEqual(len([c for c in calls if c[0] == "draw_text"]), 33)
        self.assertEqual(game.get(WORLD_CALLER, "c1"), 255)

    def test_a_ring_draws_whole_segments_only(self):
        game = self.game
        game.trace("draw_vertex", "surface_create")
        for value, maximum in [(0, 100), (1, 100), (5, 0)]:
            game.call(WORLD_CALLER, "draw_donut", 50, 50, value, maximum, 255, 20, 1, 4, 90)
        self.assertEqual(game.traced(), [])
        game.call(WORLD_CALLER, "draw_donut", 50, 50, 1, 1, 255, 20, 1, 4, 0)
        self.assertEqual(len([c for c in game.traced() if c[0] == "draw_vertex"]), 1 + 65)
        game.call(WORLD_CALLER, "draw_donut", 50, 50, 1, 2, 255, 20, 1, 4, 90)
        self.assertEqual(len([c for c in game.traced() if c[0] == "draw_vertex"]), 1 + 33)
        # Past its maximum the ring goes on turning, up to 64 turns however far past it is.
        for value, rim in [(2, 129), (64, 64 * 64 + 1), (65, 64 * 64 + 1), (1e12, 64 * 64 + 1)]:
            game.call(WORLD_CALLER, "draw_donut", 50, 50, value, 1, 255, 20, 1, 4, 0)
            self.assertEqual(len([c for c in game.traced() if c[0] == "draw_vertex"]), 1 + rim, value)


class NameLists(GameCase):
    world = EACH_CASE_ALONE

    def test_lists_lookups_and_players_by_name(self):
        game = self.game
        cases = [("Alice:bob:", ["alice", "bob"]), ("alice:bob", ["alice"]), (":", []), ("::", ["", ""])]
        for text, names in cases:
            game.set("global", "friendlist_data", text)
            game.set("global", "friendlist", "")
            game.call(WORLD_CALLER, "init_friendlist")
            lst = game.get("global", "friendlist")
            size = int(game.call("none", "ds_list_size", lst))
            self.assertEqual([game.call("none", "ds_list_find_value", lst, i) for i in range(size)], names, text)
        game.set("global", "blocklist_data", "")
        game.set("global", "blocklist", "")
        game.call(WORLD_CALLER, "init_blocklist")
        self.assertNotEqual(game.get("global", "blocklist"), game.get("global", "friendlist"))
        game.set("global", "friendlist_data", "alice:")
        game.call(WORLD_CALLER, "init_friendlist")
        self.assertEqual(game.call(WORLD_CALLER, "is_friend", "ALICE"), 1)
        self.assertEqual(game.call(WORLD_CALLER, "is_blocked", "alice"), 0)

        self.assertEqual(game.call(WORLD_CALLER, "get_instance_from_character", "Bob"), "--")
        self.assertEqual(game.get(WORLD_CALLER, "gifc_found"), 0)
        bob = game.instance("obj_player_dummy")
        game.set(str(bob), "character", "BOB")
        self.assertEqual(game.call(WORLD_CALLER, "get_instance_from_character", "Bob"), bob)
        self.assertEqual(game.get(WORLD_CALLER, "gifc_found"), 1)
        # Names match but for the case of their letters, in one-byte
        # characters or longer ones, however long.
        long_name = "Ab" * 150000
        block = "Ab" * 8192  # the length the other name is measured and compared by at a time
        for name, asked, found in [
            ("BOB", "bob", True),
            ("Bobby", "Bob", False),
            ("Bob", "Bobby", False),
            ("Bob1", "bob2", False),
            ("ÉLAN", "élan", True),
            ("Zoë", "ZOË", True),
            ("Zoë", "Zoe", False),
            ("aÉ", "Bé", False),
            (long_name, long_name.upper(), True),
            (long_name + "x", long_name.lower() + "y", False),
            (block, block.upper(), True),
            (block + "c", block.upper(), False),
            (block, block.upper() + "C", False),
            (block + "É", block.upper() + "é", True),
            (long_name, long_name[:-1], False),
        ]:
            with self.subTest(name=name[:8], asked=asked[:8]):
                game.set(str(bob), "character", name)
                self.assertEqual(game.call(WORLD_CALLER, "get_instance_from_character", asked), bob if found else "--")


def a_clean_chat_log(game):
    game.set("obj_client", "online", 0)
    game.set("obj_client", "chat", -1)
    game.set("obj_client", "chat_start", 0)


class Prompt(GameCase):
    world = World(
        server=GameServer,
        offline=True,
        frames=0,
        then=(connect_directly, client_object, a_clean_chat_log),
        scope="case",
    )

    def tearDown(self):
        self.assertEqual(self.game.close(), 0)

    def open(self, *arguments):
        self.game.call(WORLD_CALLER, "prompt", *arguments)

    def test_a_timed_prompt_answers_itself_with_its_default(self):
        self.game.set("obj_client", "typing", 1)
        self.game.set("obj_client", "u_string", "half a line")
        self.open("yesno", "Purchasing (Server) hat for 5 credits", "Are you sure?", 1, 1, 0, "circleinvited", 0, 0)
        self.assertEqual(self.game.get("obj_client", "typing"), 0)
        self.assertEqual(self.game.get("obj_client", "u_string"), "")
        self.assertEqual(self.game.get("obj_inventory", "visible"), 0)
        self.assertEqual(self.game.get("obj_prompt", "auto_timer"), 30)
        self.open("yesno", "second", "", 0, 0, 0, "replay1", 0, 0)
        self.assertEqual(self.game.chat()[-1][3], "Already waiting for a response...")
        self.assertEqual(self.game.get("obj_prompt", "calling"), "circleinvited")
        self.game.step(30)
        self.assertEqual(self.game.get("obj_prompt", "active"), 1)
        self.game.step(1)  # the 31st step of a one-second question answers it
        self.assertEqual(self.game.get("obj_prompt", "active"), 0)
        self.assertEqual(self.game.get("obj_prompt", "calling"), 0)
        messages = self.server.wait_for(lambda m: any(p[0] == 239 for p in m))
        self.assertEqual([p for p in messages if p[0] == 239], [b"\xefinvite\x000\x00"])

    def test_a_yes_click_on_an_invitation_reaches_the_server(self):
        self.open("yesno", "Ann is inviting you to join Fox", "Join?", 0, 0, 0, "circleinvited", 0, 0)
        self.game.step()  # the GUI draw lays the window out
        x = self.game.get("obj_prompt", "startx") + self.game.get("obj_prompt", "width") // 2 - 100
        y = self.game.get("obj_prompt", "starty") + self.game.get("obj_prompt", "height") - 30
        self.game.command("mouse %d %d" % (x, y))
        self.game.command("press 1")
        self.game.step()
        messages = self.server.wait_for(lambda m: any(p[0] == 239 for p in m))
        self.assertEqual([p for p in messages if p[0] == 239], [b"\xefinvite\x001\x00"])
        self.assertEqual(self.game.get("obj_prompt", "active"), 0)


class Requests(GameCase):
    """Every request message of the kit, as the server receives it."""

    world = World(server=GameServer, offline=True, frames=0, then=(connect_directly,), scope="case", clean_end=True)

    def test_every_sender(self):
        server, game = self.server, self.game
        game.set("global", "sec_cn", "Q04=")
        game.set("global", "sec_un", "VVNS")
        what_the_login_stores(game)
        game.set("global", "placing_platform", 0)  # as the client object's creation sets it
        player = game.instance("obj_player", 1234, 567)
        game.set("global", "grey", 0)
        cases = [
            (("send_chat", "Ann", 2, "hello"), bytes.fromhex("0D416E6E000268656C6C6F00")),
            (("send_guilock", 1), bytes.fromhex("9401")),
            (("send_guilock", 0), bytes.fromhex("9400")),
            (("send_key", 40, 1, 0, -1), bytes.fromhex("06280001D2040000370200") + b"-1\x00"),
            (("send_key", "X", 1, 0, 1), struct.pack("<BHBIHB", 6, 88, 1, 1234, 567, 0) + b"1\x00"),
            (("send_key", "", 1, 0, 1), struct.pack("<BHBIHB", 6, 0, 1, 1234, 567, 0) + b"1\x00"),
            (("send_action", 4), bytes.fromhex("4304")),
            (("server_sync",), struct.pack("<BII", 92, 1234, 567)),
            (
                ("send_udp_pos", "Ann", 10, 20, 1.5, 3, 0, -1, 0),
                struct.pack("<B", 222) + b"Ann\x00" + struct.pack("<II", 10, 20) + b"1.50\x003\x000\x00-1\x000\x00",
            ),
            (("send_command", "/guilock"), b"\x95/guilock\x00"),
            (("login_character", "Ann", "secret1", "1.3.11"), b"\x01Ann\x00secret1\x001.3.11\x00Q04=\x00VVNS\x00"),
            (("register_character", "Annie", "secret"), b"\x00Annie\x00secret\x00Q04=\x00VVNS\x00"),
            (("character_data", 42), b"\x0242\x00"),
            (("get_just_connected_info", "Ann"), b"\x03Ann\x00"),
            (("auto_ping",), b"\x37"),
            (("banplayer", "bob"), b"\x56bob\x00"),
            (("kickplayer", "bob"), b"\x55bob\x00"),
            (("moveplayer", "bob", 1200.7, 300.2), b"\x46bob\x00" + bytes([176, 4, 0, 0, 44, 1])),
            (("movetoplayer", ""), b"\x47\x00"),
            (("send_clean_request",), b"\x62"),
            (("send_replay",), b"\x5b"),
            (("prompt_response", "invite", 1), b"\xefinvite\x001\x00"),
        ]
        # There is no client object here: the player sends the fences.
        for call, payload in cases:
            with self.subTest(call=call):
                clear_sent(game, server, via=str(player))
                game.call(str(player), *call)
                game.step()
                self.assertEqual(server.wait_for(lambda m: len(m) >= 1), [payload])
        # Grey: keys are dropped until the player's first end step.
        clear_sent(game, server, via=str(player))
        game.set("global", "grey", 1)
        game.call(str(player), "send_key", 40, 1, 0, -1)
        game.step(3)
        self.assertEqual(server.received(), [])


class LoadCheck(unittest.TestCase):
    """The client checks the game's built-in resource indexes against the
    container it loads: a container built from another manifest fails."""

    def test_a_container_with_other_indexes_is_refused_naming_each_mismatch(self):
        with tempfile.TemporaryDirectory() as folder:
            assets = os.path.join(folder, "assets")
            shutil.copytree(os.path.join(ROOT, "game", "assets"), assets)
            with open(os.path.join(assets, "objects.json")) as f:
                objects = json.load(f)
            for o in objects:  # two objects change places
                if o["name"] in ("obj_input_character", "obj_input_password"):
                    o["index"] = 3 - o["index"]
            with open(os.path.join(assets, "objects.json"), "w") as f:
                json.dump(objects, f)
            container = os.path.join(folder, "other.win")
            # fmt: off
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "gameassets", "__main__.py"), assets,
                            os.path.join(ROOT, "game"), container], check=True)
            # fmt: on
            with self.assertRaises(ProbeError) as refused:
                GameClient(container=container)
        text = str(refused.exception)
        self.assertIn("The game's resource obj_input_character is 1; the container has it at 2", text)
        self.assertIn("The game's resource obj_input_password is 2; the container has it at 1", text)
        self.assertIn("The game's names do not match its container", text)


if __name__ == "__main__":
    unittest.main()
