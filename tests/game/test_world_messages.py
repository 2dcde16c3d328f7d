"""The server's messages about the world around the player: players' chat
lines and pings, announcements, notices and the world's characters, the
server's events, circles, fireworks and balloons, merchants, platforms and
deployables. Messages are built with Python's struct from each id's layout
and delivered into the client object's networking event as the network poll
delivers them (GameClient.inject); the whole-client case sends them over
the connection. Every client has logged in to a local session and stands in
the world; where another area's object or script has not come yet, the
test sets what that owner would set."""
import struct
import unittest

# fmt: off
from fixtures import (GameCase, LayoutChecks, ServerMessageCase, World, as_later_subsystems_set_it, clear_sent, first,
                      hold_timed_traffic, message, sent_so_far)
# fmt: on

LOCAL = "Tester"
SEND_CHAT, SAVE_STATE = 13, 44
ENTER = 13


def named(game):
    game.set("obj_player", "character", LOCAL)  # as the player's set-up names it


WORLD = World(frames=0, then=(hold_timed_traffic, named), scope="module")


def rows_to_lines(rows):
    """Chat rows (stamp, channel, name, piece) joined back into lines: a
    piece of the full 50 characters goes on in the next row of the same
    stamp, channel and name."""
    lines = []
    for stamp, channel, name, piece in rows:
        last = lines[-1] if lines else None
        if last and last[0] == (stamp, channel, name) and last[2]:
            last[1] += piece
            last[2] = len(piece) == 50
            continue
        lines.append([(stamp, channel, name), piece, len(piece) == 50])
    return [(key[1], key[2], text) for key, text, _ in lines]


class WorldCase(GameCase):
    """One client for the whole file, in the world with its connection up
    (as the player's first end step reports it)."""

    world = WORLD

    def setUp(self):
        self.game.set("global", "connected", 1)
        clear_sent(self.game, self.server)
        self.chat_at_start = len(self.game.chat())
        self.made = []

    def tearDown(self):
        for instance in self.made:
            if self.game.call("none", "instance_exists", instance):
                self.game.call(str(instance), "instance_destroy")

    # --- helpers ---------------------------------------------------------
    def send(self, message_id, layout="", *values):
        return self.game.inject(message(message_id, layout, *values))

    def lines(self, since=None):
        """The chat lines (channel, name, text) written since `since` rows
        (by default since the test started)."""
        return rows_to_lines(self.game.chat()[self.chat_at_start if since is None else since :])

    def mark(self):
        return len(self.game.chat())

    def make(self, object_name, x=0, y=0, **variables):
        instance = self.game.instance(object_name, x, y)
        for name, value in variables.items():
            self.game.set(str(instance), name, value)
        self.made.append(instance)
        return instance

    def remote(self, name, status=1, host=0, x=0, y=0):
        """A remote player, as the arrival messages make one."""
        return self.make("obj_player_dummy", x, y, character=name, status=status, unofficial_host=host)

    def get(self, place, name, index=None):
        return self.game.get(str(place), name, index)

    def client(self, name):
        return self.game.get("obj_client", name)

    def count(self, object_name):
        return self.game.count("instances:" + object_name)

    def instances(self, object_name):
        """The live instances of an object, oldest first."""
        index = self.asset(object_name)
        return [self.game.call("none", "instance_find", index, n) for n in range(self.count(object_name))]

    def asset(self, name):
        return self.game.call("none", "asset_get_index", name)

    def fresh(self, object_name, *names):
        """What a new instance's own creation leaves in these variables
        (what the handlers leave unset stays so)."""
        instance = self.game.instance(object_name)
        values = [self.get(instance, n) for n in names]
        self.game.call(str(instance), "instance_destroy")
        return values

    def flashes(self):
        return self.game.window()["flashes"]

    def player(self, **variables):
        for name, value in variables.items():
            self.game.set("obj_player", name, value)

    def sent(self):
        """What the client sent, after a frame for it to go."""
        self.game.step()
        messages = sent_so_far(self.game, self.server)
        self.server.clear()
        return messages


# ---------------------------------------------------------------------------
# Players' chat lines


class ChatLines(WorldCase):
    def test_pings_the_staff_channel_and_who_may_speak(self):
        """(sender, channel, text, local status) -> the lines shown and whether the window flashed."""
        self.remote("Staffer", status=95)
        self.remote("Helper", status=94)
        self.remote("Hosty", status=1, host=1)
        self.remote("Joe", status=1)
        cases = [
            ("Staffer", 0, "@ALL meet at the castle", 0, [("9", "Staffer", "@ALL meet at the castle")], 1),
            ("Staffer", 0, "hi @all", 0, [("0", "Staffer", "hi @all")], 0),
            ("Staffer", 1, "@tEsTeR come here", 0, [("9", "Staffer", "@tEsTeR come here")], 1),
            ("Staffer", 0, "@Tester, come here", 0, [("0", "Staffer", "@Tester, come here")], 0),
            ("Staffer", 10, "staff only", 0, [("10", "Staffer", "staff only")], 0),
            ("Helper", 0, "@all hello", 0, [("0", "Helper", "@all hello")], 0),
            ("Hosty", 2, "@all fight!", 0, [("9", "Hosty", "@all fight!")], 1),
            ("Joe", 10, "psst", 91, [("10", "Joe", "psst")], 0),
            ("Joe", 10, "psst", 90, [], 0),
            ("joe", 3, "found ignoring case", 0, [("3", "joe", "found ignoring case")], 0),
            ("Ghost", 0, "boo", 95, [], 0),
            ("tESTER", 0, "my own line", 0, [("0", "tESTER", "my own line")], 0),
            ("Tester", 10, "my own staff line", 95, [], 0),
        ]
        for sender, channel, text, status, lines, flashed in cases:
            with self.subTest(sender=sender, text=text, status=status):
                self.player(status=status)
                at, flashes = self.mark(), self.flashes()
                self.assertTrue(self.send(13, "s u8 s", sender, channel, text))
                self.assertEqual(self.lines(at), lines)
                self.assertEqual(self.flashes() - flashes, flashed)
                self.assertEqual([self.client(n) for n in ("cwho", "ctype", "cmsg")], [sender, channel, text])

    def test_world_messages_wait_for_the_connection(self):
        """The gated ids fall through, unread, while `connected` is below 1."""
        self.game.set("obj_client", "cwho", "before")
        self.game.set("global", "fireworks", 1)
        self.game.set("global", "particles", 1)
        fireworks = self.count("obj_firework")
        for connected in (0, 0.99):
            self.game.set("global", "connected", connected)
            for payload in [
                message(13, "s u8 s", LOCAL, 0, "hi"),
                message(52, "s s", LOCAL, "Type 1"),
                message(53, "s s", "Joe", "b"),
                message(57, "s s u32 s u32 u8", "Ruzer", "", 1, "", 1, 1),
                message(58),
                message(59, "s s", LOCAL, "b"),
                message(60, "s s", LOCAL, "b"),
            ]:
                with self.subTest(id=payload[0], connected=connected):
                    self.assertFalse(self.game.inject(payload))  # unhandled: the client deletes the buffer
        self.assertEqual(self.client("cwho"), "before")
        self.assertEqual(self.count("obj_firework"), fireworks)
        self.assertEqual(self.lines(), [])

    def test_announcements_show_when_all_are_wanted_or_both_first_words_are_the_player(self):
        cases = [
            (1, "Joe found a rare hat", True),
            (0, "Joe found a rare hat", False),
            (0, "Tester Tester found it", True),
            (0, "Tester found it", False),
            (0, "found Tester", False),
            (0, "Tester", True),
        ]  # one word: word 2 is the whole text
        for showrares, text, shown in cases:
            with self.subTest(showrares=showrares, text=text):
                self.game.set("obj_client", "__showrares", showrares)
                at = self.mark()
                self.send(47, "s", text)
                self.assertEqual(self.lines(at), [("8", "", text)] if shown else [])
        self.game.set("obj_client", "__showrares", 1)


# ---------------------------------------------------------------------------
# Notices and the world's characters


class Notices(WorldCase):
    def test_lines_with_fixed_and_numbered_senders(self):
        news0 = (
            "Due to starvation caused by overpopulation, the Colossal Sea Urchins have gone extinct from our "
            "beaches. We will keep you updated on the situation as we get more information."
        )
        news1 = (
            "The Colossal Sea Urchin has come back from extinction! Beach goers reported seeing a single "
            "Colossal Sea Urchin on our beaches again!"
        )
        cases = [
            (message(50, "s", "Server restart soon"), [("4", "Notice", "Server restart soon")]),
            (message(71), [("5", "Castle Guard", "I don't think I recognize you...")]),
            (message(134, "s", "Now playing"), [("8", "", "\u266b   Now playing \u266b")]),
            (message(140, "u8 s", 1, "Leave!"), [("7", "Elder Spirit", "Leave!")]),
            (message(140, "u8 s", 2, "Hello"), [("4", "Dovod GM", "Hello")]),
            (message(140, "u8 s", 3, "Arr"), [("1", "Pirate Captain", "Arr")]),
            (message(140, "u8 s", 0, "dropped"), []),
            (message(140, "u8 s", 4, "dropped"), []),
            (message(141, "s", "You cannot win"), [("8", "", "You cannot win")]),
            (message(172, "u8", 0), [("5", "BREAKING NEWS", news0)]),
            (message(172, "u8", 1), [("5", "BREAKING NEWS", news1)]),
            (message(172, "u8", 2), []),
            (message(173, "s", "Nice hat"), [("0", "Zerovudo", "Nice hat")]),
            (message(174, "u8", 0), [("4", "Disconnected", "Zerovudo has logged out.")]),
            (message(174, "u8", 1), [("4", "Connected", "Zerovudo has logged in.")]),
            (message(174, "u8", 2), []),
            (message(175, "s", "Beware"), [("7", "Elder Spirit", "Beware")]),
            (message(130, "u8", 1), [("6", "", "You got tricked!")]),
            (message(130, "u8", 2), [("6", "", "You got a treat!")]),
            (message(130, "u8", 3), []),
        ]
        for payload, lines in cases:
            with self.subTest(payload=payload):
                at = self.mark()
                self.assertTrue(self.game.inject(payload))
                self.assertEqual(self.lines(at), lines)
        self.assertEqual(self.client("rclu"), "Beware")  # 173 and 175 share it

    def test_nobody_answers_the_door_in_one_of_three_ways(self):
        answers = {"No one is home.", "GO AWAY!", "No one is answering."}
        seen = set()
        for _ in range(30):
            at = self.mark()
            self.send(130, "u8", 0)
            [(channel, name, text)] = self.lines(at)
            self.assertEqual((channel, name), ("6", ""))
            seen.add(text)
        self.assertEqual(seen, answers)

    def test_the_billboard_text(self):
        boards = [self.make("obj_billboard"), self.make("obj_billboard")]
        for text in ["Vote today", ""]:
            self.send(98, "s", text)
            self.assertEqual(self.game.get("global", "billboard_option"), text)
            self.assertEqual([self.get(b, "content") for b in boards], [text, text])
        later = self.make("obj_billboard", content="own")
        self.assertEqual(self.get(later, "content"), "own")

    def test_the_remix_window_opens_for_the_local_player_only(self):
        for name in ["_remix_active", "_remix_secondsleft", "_remix_start_datetime"]:
            self.game.set("obj_client", name, -1)
        self.send(148, "3*s", "tester", "tok", "Remix for someone")  # exact: another player
        self.assertEqual([self.client("_remix_active"), self.client("_remix_secondsleft")], [-1, -1])
        self.send(148, "3*s", LOCAL, "tok2", "Your remix starts")
        self.assertEqual([self.client("_remix_active"), self.client("_remix_secondsleft")], [1, 600])
        start, end = self.client("_remix_start_datetime"), self.client("_remix_end_datetime")
        self.assertAlmostEqual((end - start) * 86400, 600, places=3)
        self.assertEqual(self.client("_remix_token"), "tok2")
        self.assertEqual(self.lines(), [("0", "", "Remix for someone"), ("0", "", "Your remix starts")])

    def test_unofficial_hosts_and_their_countdowns(self):
        joe = self.remote("Joe", x=0, y=0)
        granted = [
            ("9", "", "You've been granted Unofficial Host access."),
            ("9", "", "You can now ping players (@Player or @all <message>"),
            (
                "9",
                "/countdown",
                "Starts a visual for nearby players that by default counts down from 3 and ends with FIGHT!",
            ),
        ]
        cases = [
            (("TESTER", "1", "set"), ("obj_player", 1), granted),
            (("tester", "2", "set"), ("obj_player", 1), []),
            (("tester", "0", "set"), ("obj_player", 0), [("9", "", "Your Unofficial Host access has been revoked.")]),
            (("joe", "1", "set"), (joe, 1), []),
            (("Joe", "2", "set"), (joe, 1), []),
            (("Joe", "0", "set"), (joe, 0), []),
            (("Nobody", "1", "set"), (joe, 0), []),
            (("Joe", "1", "other"), (joe, 0), []),
        ]
        for fields, (place, value), lines in cases:
            with self.subTest(fields=fields):
                at = self.mark()
                self.send(217, "3*s", *fields)
                self.assertEqual(self.get(place, "unofficial_host"), value)
                self.assertEqual(self.lines(at), lines)
        # A countdown reaches players within 1280 pixels of the host (named
        # by the first word), and the host.
        self.player(x=1280, y=0)
        countdowns = [
            (("Joe", "countdown1 5 GO"), 1280, True),
            (("Joe extra", "countdown1 4 GO"), 0, True),
            (("Joe", "countdown1 5 GO"), 1281, False),
            (("Ghost", "countdown1 5 GO"), 0, False),
            ((LOCAL, "countdown1 3 FIGHT"), 99999, True),
            (("tester", "countdown1 3 FIGHT"), 99999, False),
        ]
        for (who, mechanism), distance, runs in countdowns:
            with self.subTest(who=who, mechanism=mechanism, distance=distance):
                self.player(x=distance)
                self.game.set("obj_client", "uh_cd_start", "none")
                self.game.set("obj_client", "uh_cd_end", "none")
                self.send(217, "3*s", who, "", mechanism)
                self.assertEqual(
                    [self.client("uh_cd_start"), self.client("uh_cd_end")],
                    mechanism.split()[1:] if runs else ["none", "none"],
                )
        self.assertEqual(self.lines()[3:], [("9", "", "Your Unofficial Host access has been revoked.")])
        # The local player's next step shows the countdown's first number.
        system = self.game.get("obj_player", "uh_cd_sys")
        self.game.call("none", "part_particles_clear", system)
        self.send(217, "3*s", LOCAL, "", "countdown1 3 go")
        self.assertEqual(self.game.get("obj_player", "uh_cd_starting_point"), 3)
        self.game.step()
        self.assertEqual(
            [self.game.get("obj_player", "uh_cd_start"), self.game.call("none", "part_particles_count", system)], [0, 1]
        )


# ---------------------------------------------------------------------------
# The server's events


class ServerEvents(WorldCase):
    VESK = "Vesk"

    def rates(self):
        return [
            self.client(n)
            for n in ("server_attack_speed", "server_cooldowns", "server_drop_rate", "server_respawns", "server_xp")
        ]

    def test_keys_and_values(self):
        """Each (key, value) in turn: the variables it leaves and its lines."""
        boost = "Level 100 credits earned is doubled, XP gained is 10x and Drop Rate is doubled for 1 hour!"
        extreme = "Extreme Fun Mode is active for 1 hour!"
        c = "obj_client"
        # fmt: off
        cases = [
            ("drop", "2", [(c, "server_drop_rate", "2")], []),
            ("cooldown", "90", [(c, "server_cooldowns", "90")], []),
            ("respawns", "50", [(c, "server_respawns", "50")], []),
            ("attackspeed", "150", [(c, "server_attack_speed", "150")], []),
            ("xp", "3", [(c, "server_xp", "3")], []),
            ("debug", "1", [(c, "server_debugging", "1")], []),
            ("0000", "", [(c, "server_xp", 100), (c, "server_drop_rate", 1), (c, "server_respawns", 100),
                          (c, "server_cooldowns", 100), (c, "server_attack_speed", 100)], []),
            ("welcome", "Hello all", [(c, "server_welcome", "Hello all")], ["Hello all"]),
            ("gamemode", "Fun", [(c, "server_attack_speed", 100), (c, "server_cooldowns", 100)], []),
            ("gamemode", "fun", [(c, "server_attack_speed", 125), (c, "server_cooldowns", 80)],
             ["Fun mode enabled."]),
            ("gamemode", "super", [(c, "server_attack_speed", 150), (c, "server_cooldowns", 65)],
             ["Super Fun mode enabled."]),
            ("gamemode", "extreme", [(c, "server_attack_speed", 200), (c, "server_cooldowns", 25)],
             ["Extreme Fun mode enabled."]),
            ("esce", "fun", [(c, "server_attack_speed", 200)], []),
            ("esce", "normal", [(c, "server_attack_speed", 100), (c, "server_cooldowns", 100)], []),
            ("gamemode", "super", [], ["Super Fun mode enabled."]),
            ("gamemode", "normal", [(c, "server_attack_speed", 100), (c, "server_cooldowns", 100)],
             ["Attack speed and cooldowns set to normal."]),
            ("pve", "On", [], ["PvE has been turned on. Monsters will start spawning."]),
            ("pve", "on", [], []),
            ("ability", "1", [], []),
            ("tembal", "1", [(c, "event_im", 1)], []),
            ("tembal", "yes", [(c, "event_im", 0)], []),
            ("pcol", "7", [("global", "platcol", 7)], []),
            ("08", "1", [(c, "server_attack_speed", 200), (c, "server_cooldowns", 20)], [extreme]),
            ("020", "0", [(c, "server_attack_speed", 100), (c, "server_cooldowns", 100)], []),
            ("68", "1", [(c, "server_attack_speed", 200)], [extreme]),
            ("620", "x", [(c, "server_attack_speed", 100)], []),
            ("38", "0", [], []),
            ("bogus", "1", [], []),
        ] + [(key, "1", [], [boost]) for key in ("38", "320", "48", "420", "58", "520", "013", "613")]
        # fmt: on
        for key, value, state, lines in cases:
            with self.subTest(key=key, value=value):
                at = self.mark()
                self.assertTrue(self.send(14, "s s", key, value))
                for place, name, expected in state:
                    self.assertEqual(self.game.get(place, name), expected, name)
                self.assertEqual(self.lines(at), [("4", self.VESK, line) for line in lines])
                self.assertEqual([self.client("ev"), self.client("eup")], [key, value])

    def test_seasonal_events_start_on_1_and_end_on_0(self):
        seasons = {
            "halloween": ("Halloween event has begun!", "Halloween event has ended!"),
            "christmas": ("Christmas event has begun!", "Christmas event has ended!"),
            "anniversary": ("Anniversary event has begun!", "Anniversary event has ended!"),
            "valentines": ("<3", "</3"),
            "darkness": ("Darkness comes to Vesk.", "Darkness has left Vesk."),
            "patricks": (
                "It is March and you are feeling lucky!",
                "It is still March but, I feel your luck has run out.",
            ),
            "henrybd": (
                "Our beloved Ruzer is celebrating his birthday and giving some monsters a balloon for you "
                "to try to steal!",
                "Ruzer is exhausted from giving out balloons.",
            ),
            "ham": ("Lets celebrate HAM!", "The celebration of HAM has ended."),
        }
        for key, (begun, ended) in seasons.items():
            with self.subTest(key=key):
                flag = "event_" + key
                for value, expected, line in [("1", 1, begun), ("2", 1, None), ("0", 0, ended), ("", 0, None)]:
                    at = self.mark()
                    self.send(14, "s s", key, value)
                    self.assertEqual(self.game.get("global", flag), expected)
                    self.assertEqual(self.lines(at), [("4", self.VESK, line)] if line else [])

    def test_the_doorbell_text(self):
        bell = self.make("obj_doorbell", name="7", home=0)
        self.send(14, "s s", "e_db", "7:1")
        self.assertEqual(self.game.get("global", "doorbell_update"), "7:1")
        self.assertEqual(self.get(bell, "home"), 1)

    def monsters(self, kinds):
        registry = self.client("livemonsters")
        made = []
        for kind in kinds:
            monster = self.make("obj_monster", sprite=kind)
            self.game.call("none", "ds_map_add", registry, monster, monster)
            made.append(monster)
        return registry, made

    def alive(self, instances):
        return [bool(self.game.call("none", "instance_exists", i)) for i in instances]

    def test_monsters_removed_by_kind_or_all(self):
        registry, made = self.monsters(["spr_pirate", "spr_pirate_cook", "spr_blig", "spr_pirates"])
        self.send(14, "s s", "remove", "spr_blig")
        self.assertEqual(self.alive(made), [True, True, False, True])
        self.send(14, "s s", "remove", "spr_pirate")
        self.assertEqual(self.alive(made), [False, False, False, True])
        self.assertEqual(self.game.call("none", "ds_map_size", registry), 1)
        self.assertEqual(self.lines(), [])
        for key, value, line in [
            ("reset", "", "Server reset monster spawns. Removing all monsters."),
            ("pve", "Off", "PvE has been turned off. Monsters despawned."),
        ]:
            with self.subTest(key=key):
                _, more = self.monsters(["spr_a", "spr_b"])
                at = self.mark()
                self.send(14, "s s", key, value)
                self.assertEqual(self.count("obj_monster"), 0)
                self.assertEqual(self.game.call("none", "ds_map_size", registry), 0)
                self.assertEqual(self.lines(at), [("4", self.VESK, line)])


# ---------------------------------------------------------------------------
# Circles


class Circles(WorldCase):
    def setUp(self):
        super().setUp()
        self.player(circle="Knights")
        self.shop = self.make("obj_circleshop", waiting=1)

    def test_circle_buffs(self):
        """(target, circle, entry, on, time) -> the paces, the shop's wait and the lines, which name the
        entry as the circle shop shows it (a key that names no item shows as a blank)."""
        self.game.set("obj_client", "server_attack_speed", 100)
        self.game.set("obj_client", "server_cooldowns", 100)

        def sponsored(circle, name="Super Fun Mode"):
            return [("2", "", circle + " Sponsored a Circle Buff for Server: " + name)]

        cases = [
            ((1, "Others", "fun>super", 0, 60), (100, 100), 1, sponsored("Others")),
            ((1, "Others", "fun>super", 1, 60), (150, 60), 1, sponsored("Others")),
            ((1, "Knights", "xp>double", 1, 0), (150, 60), 0, sponsored("Knights", " ")),
            ((2, "Knights", "fun>extreme", 1, 5), (200, 20), 0, [("2", "", "Activated Circle Buff: Extreme Fun Mode")]),
            (
                (3, "Knights", "hat>red", 0, 0),
                (200, 20),
                0,
                [("2", "", "Bought Circle Unlockable:  "), ("2", "", "Unlocked item is in your item claim.")],
            ),
            ((2, "Others", "fun>super", 1, 0), (150, 60), 1, []),
            ((3, "Others", "hat>red", 0, 0), (150, 60), 1, []),
            ((4, "Knights", "hat>red", 0, 0), (150, 60), 1, []),
        ]
        for fields, paces, waiting, lines in cases:
            with self.subTest(fields=fields):
                self.game.set(str(self.shop), "waiting", 1)
                at = self.mark()
                self.send(122, "u8 s s u8 u16", *fields)
                self.assertEqual((self.client("server_attack_speed"), self.client("server_cooldowns")), paces)
                self.assertEqual(self.get(self.shop, "waiting"), waiting)
                self.assertEqual(self.lines(at), lines)
                self.assertEqual(self.client("cb_time"), fields[4])

    def test_buff_timers(self):
        before = self.count("obj_circlebuff")
        self.send(123, "s", "1:fun>super:300")
        self.assertEqual(
            [self.get(self.shop, "active_server_buff"), self.get(self.shop, "active_server_buff_timer")],
            ["fun>super", 300],
        )
        for n in (1, 2):
            self.send(123, "s", "2:xp>double:%d" % (120 * n))
            buff = self.client("ccbt")
            self.made.append(buff)
            self.assertEqual([self.get(buff, "buff"), self.get(buff, "time")], ["xp>double", 120 * n])
        self.assertEqual(self.count("obj_circlebuff"), before + 2)
        self.send(123, "s", "0:5000:10000")
        self.assertEqual(
            [self.get(self.shop, "spawnparty_balance"), self.get(self.shop, "spawnparty_trigger")], [5000, 10000]
        )
        self.send(123, "s", "9:a:1")
        self.assertEqual(self.get(self.shop, "active_server_buff"), "fun>super")
        self.send(123, "s", "cleared")
        self.assertEqual(self.count("obj_circlebuff"), 0)
        self.assertEqual(
            [self.get(self.shop, "active_server_buff"), self.get(self.shop, "active_server_buff_timer")], [0, 0]
        )

    def test_spawn_party_fund(self):
        # fmt: off
        cases = [
            (("Knights", 2500, 7500, 10000), 0, [("2", "", "Knights added 2,500 to the Spawn Party Fund!")]),
            (("abc", 1, 7501, 10000), 1, [("2", "", "abc added 1 to the Spawn Party Fund!")]),
            (("p1", 0, 10000, 10000), 1, [("2", "", "A Spawn Party has been fully funded"),
                                          ("2", "", "and will begin in 10 minutes just east"),
                                          ("2", "", "of the Castle Training Grounds!")]),
            (("p2", 0, 1, 2), 1, [("2", "", "A Spawn Party will begin in 5 minutes.")]),
            (("p3", 0, 3, 4), 1, [("2", "", "A Spawn Party will begin in 1 minute.")]),
            (("p4", 0, 5, 6), 1, []),
        ]
        # fmt: on
        for fields, waiting, lines in cases:
            with self.subTest(fields=fields):
                self.game.set(str(self.shop), "waiting", 1)
                at = self.mark()
                self.send(210, "s 3*u32", *fields)
                self.assertEqual(
                    [self.get(self.shop, "spawnparty_balance"), self.get(self.shop, "spawnparty_trigger")],
                    list(fields[2:]),
                )
                self.assertEqual(self.get(self.shop, "waiting"), waiting)
                self.assertEqual(self.lines(at), lines)

    def test_roster_funds_unlocks_errors_and_the_shop(self):
        self.player(circle_funds=1000)
        self.send(238, "s32", -500)
        self.assertEqual(self.game.get("obj_player", "circle_funds"), 500)
        self.send(238, "s32", 250)
        self.assertEqual(self.game.get("obj_player", "circle_funds"), 750)
        self.send(236, "s", "Ann:1;Bob:2;")
        self.assertEqual(self.game.get("global", "data_twelve"), "Ann:1;Bob:2;")
        self.send(241, "s", "hat>red;")
        self.assertEqual(self.game.get("obj_player", "circle_unlocks"), "hat>red;")
        self.send(120, "s", "a;b;c")
        self.assertEqual(self.client("cslist"), "a;b;c")
        self.send(209, "s", "comp")
        self.assertEqual(self.client("cc_cdata"), "comp")
        at = self.mark()
        self.send(237, "s", "NOT_LEADER")
        self.send(237, "s", "not a leader")
        self.assertEqual(self.lines(at), [("5", "Error", "NOT_LEADER")])
        at = self.mark()
        self.send(240, "s", "Not enough funds.")
        self.assertEqual(self.get(self.shop, "waiting"), 1)
        self.send(240, "s", "Unlocked item is in your item claim.")
        self.assertEqual(self.get(self.shop, "waiting"), 0)
        self.assertEqual(
            self.lines(at), [("2", "", "Not enough funds."), ("2", "", "Unlocked item is in your item claim.")]
        )
        self.game.set(str(self.shop), "waiting", 1)
        self.send(124)
        self.assertEqual(self.get(self.shop, "waiting"), 0)

    def test_invitations_open_a_question(self):
        box = first(self.game, "obj_prompt")
        for action, calling in [("invite", "circleinvited"), ("create", "circlecreatesecond"), ("leave", None)]:
            with self.subTest(action=action):
                self.game.set(str(box), "active", 0)
                self.game.set(str(box), "calling", "")
                flashes = self.flashes()
                self.send(239, "3*s", action, "Ann", "Knights")
                self.assertEqual(self.flashes() - flashes, 1 if calling else 0)
                self.assertEqual(self.get(box, "active"), 1 if calling else 0)
                if calling:
                    self.assertEqual(
                        [self.get(box, n) for n in ("type", "text", "text_alt", "calling")],
                        ["yesno", "Ann is inviting you to join Knights", "Join?", calling],
                    )
        self.game.set(str(box), "active", 0)


# ---------------------------------------------------------------------------
# Fireworks and balloons


class FireworksAndBalloons(WorldCase):
    def test_fireworks_go_up_where_their_firer_stands(self):
        # Positions as instances keep them and the rocket starts at them: in
        # single precision.
        self.remote("Joe", x=700.3, y=800.7)
        self.player(x=100, y=200)
        single = [struct.unpack("<f", struct.pack("<f", v))[0] for v in (700.3, 800.7)]
        # fmt: off
        cases = [((1, 1), LOCAL, (100, 200)), ((1, 1), "joe", tuple(single)), ((0, 1), LOCAL, None),
                 ((1, 0), "Joe", None), ((0.9, 1), LOCAL, None), ((1, 1), "Nobody", None)]
        # fmt: on
        for (fireworks, particles), firer, place in cases:
            with self.subTest(fireworks=fireworks, particles=particles, firer=firer):
                self.game.set("global", "fireworks", fireworks)
                self.game.set("global", "particles", particles)
                before = self.instances("obj_firework")
                self.send(52, "s s", firer, "Firework: Type 3 Red")
                new = [f for f in self.instances("obj_firework") if f not in before]
                self.made.extend(new)
                if place is None:
                    self.assertEqual(new, [])
                    continue
                [rocket] = new
                self.assertEqual(self.client("fwo"), rocket)
                self.assertEqual(
                    [self.get(rocket, "x"), self.get(rocket, "y"), self.get(rocket, "fw")],
                    [*place, "Firework: Type 3 Red"],
                )

    def test_balloons_find_their_players(self):
        joe = self.remote("Joe")
        self.game.set("obj_client", "bai", "unset")
        self.send(53, "s s", LOCAL, "spr_balloon_red")
        self.assertEqual(self.client("bai"), "unset")  # the local player's own: nothing
        self.send(53, "s s", "JOE", "spr_balloon_red")
        self.assertEqual(self.client("bai"), joe)
        self.send(53, "s s", "Nobody", "spr_balloon_red")
        self.assertEqual(self.client("bai"), "--")
        self.send(59, "s s", "joe", "spr_balloon_red")
        self.assertEqual([self.client("rbu"), self.client("bsprf")], [joe, "spr_balloon_red"])
        self.send(60, "s s", "Joe", "spr_balloon_blue")
        self.assertEqual([self.client("balchrp"), self.client("bsprp")], ["Joe", "spr_balloon_blue"])


# ---------------------------------------------------------------------------
# Merchants


class Merchants(WorldCase):
    def test_the_balloon_merchant_greets_by_side_and_distance(self):
        """The distance runs from the player's box to (the merchant's x, the
        player's y), its feet, a pixel below its box: 5,000 pixels beside
        the box is a little over 5,000 away."""
        self.player(x=10000, y=500)
        left, right = int(self.game.get("obj_player", "bbox_left")), int(self.game.get("obj_player", "bbox_right"))
        # fmt: off
        cases = [(10000, "Hello!"), (right + 4999, "Hello!"), (right + 5000, "Yo!"), (left - 4999, "Hey!"),
                 (left - 5000, "Hi!"), (9999, "Hey!")]
        # fmt: on
        for merchant_x, greeting in cases:
            with self.subTest(merchant_x=merchant_x):
                at = self.mark()
                self.send(57, "s s u32 s u32 u8", "Ruzer", "unused", merchant_x, "spr_balloon_red;100;", 7, 1)
                self.assertEqual(self.lines(at), [("3", "Ruzer", greeting)])
                self.assertEqual(self.client("tobx"), 10000)
        at = self.mark()
        self.send(57, "s s u32 s u32 u8", "Ruzer", "", 10, "a;1;b;2;", 7, 0)
        self.assertEqual(self.lines(at), [])
        self.assertEqual(self.game.get("global", "ruzer"), "a:1:b:2:")
        self.assertEqual([self.client("bms"), self.client("bmid")], ["", 7])

    def test_the_balloon_merchant_leaves_and_others_stay(self):
        ruzer = self.make("obj_merchant", name="Ruzer", close=0)
        rovev = self.make("obj_merchant", name="Rovev", close=0)
        self.send(58)
        self.assertEqual([self.get(ruzer, "close"), self.get(rovev, "close")], [1, 0])

    def test_the_merchants_in_the_world(self):
        self.game.set("obj_client", "total_shops", -1)  # counted by init_shops on its caller
        self.send(62, "u8[3*s u32]", 0)
        self.assertEqual(self.client("total_shops"), -1)  # no records: the shops are not built again
        before = self.instances("obj_merchant")
        records = [
            ("Ruzer", "150.5", "x;1;", 1),
            ("spr_merchant_public", "100:200", "", 11),
            ("spr_goblin", "5:5", "", 12),
            ("spr_merchant_private", "300:400", "", 13),
        ]
        self.send(62, "u8[3*s u32]", len(records), *[v for r in records for v in r])
        self.assertNotEqual(self.client("total_shops"), -1)  # the shops were built again
        self.assertEqual(self.game.get("global", "ruzer"), "x:1:")
        new = [m for m in self.instances("obj_merchant") if m not in before]
        self.made.extend(new)
        merchant_sprite = self.asset("spr_merchant")
        fields = ("x", "y", "owner", "type", "name", "shop_desc", "sprite_index")
        # The balloon merchant comes down from above the world at his x.
        ruzer = [self.asset("spr_balloonmerchant"), "I sell balloons. And boxes of balloons. Possibly even my hat..."]
        self.assertEqual(
            [[self.get(m, f) for f in fields] for m in new],
            [
                [150.5, 1000, "", None, "Ruzer", ruzer[1], ruzer[0]],
                [100, 200, 11, "spr_merchant_public", "Rovev", "I'm not rude...", merchant_sprite],
                [300, 400, 13, "spr_merchant_private", "Rezaz", "I only like you...", merchant_sprite],
            ],
        )
        self.assertEqual(self.client("m"), 3)

    def consumable(self, sprite, count):
        """A slot of the consumables tab, the only one the inventory holds."""
        slot = self.make("obj_islot2", sprite=sprite, count=count, name="An item", unique="u1", row=0, column=0)
        inventory = str(first(self.game, "obj_inventory"))
        kept = [(name, self.game.get(inventory, name)) for name in ("iarray", "iarray2")]
        self.addCleanup(lambda: [self.game.set(inventory, name, value) for name, value in kept])
        # The tabs are searched as far as the equipment tab reaches.
        self.game.set(inventory, "iarray", [0, 0])
        self.game.set(inventory, "iarray2", [0, slot])
        return slot

    def test_a_player_merchant_comes_and_goes(self):
        before = self.instances("obj_merchant")
        cases = [  # (owner, kind, usedmerchant, slot count) -> slot (count, name) afterwards
            ("tester", "spr_merchant_public", 1, 3, (2, "An item")),
            (LOCAL, "spr_merchant_public", 1, 1, (0, "open")),
            (LOCAL, "spr_merchant_private", 0.9, 1, (1, "An item")),
            (LOCAL, "spr_merchant_private", 0, 1, (1, "An item")),
            ("Joe", "spr_merchant_private", 1, 1, (1, "An item")),
        ]
        for owner, kind, used, count, (count_after, name_after) in cases:
            with self.subTest(owner=owner, used=used, count=count):
                slot = self.consumable(kind, count)
                self.game.set("global", "usedmerchant", used)
                self.send(144, "s s u32 u32", owner, kind, 40, 50)
                self.assertEqual([self.get(slot, "count"), self.get(slot, "name")], [count_after, name_after])
                self.assertEqual(
                    self.game.get("global", "usedmerchant"), 0 if owner.lower() == LOCAL.lower() and used >= 1 else used
                )
                self.game.call(str(slot), "instance_destroy")
        self.send(144, "s s u32 u32", "Ann", "spr_odd", 1, 2)  # another kind: the sprite, no name
        odd = self.client("mti")
        self.assertEqual(
            [self.get(odd, "name"), self.get(odd, "type")], self.fresh("obj_merchant", "name") + ["spr_odd"]
        )
        self.assertEqual(len(self.instances("obj_merchant")), len(before) + 6)
        self.send(145, "s", "TESTER")  # the owner compares exactly
        self.assertEqual(len(self.instances("obj_merchant")), len(before) + 6)
        self.send(145, "s", LOCAL)
        self.assertEqual(len(self.instances("obj_merchant")), len(before) + 3)
        for owner in ("tester", "Joe", "Ann", "nobody"):
            self.send(145, "s", owner)
        self.assertEqual(self.instances("obj_merchant"), before)


# ---------------------------------------------------------------------------
# Platforms and deployables


class Placements(WorldCase):
    def counts(self):
        return [self.count(o) for o in ("obj_platform", "obj_jump_through", "obj_step_on")]

    def saves(self):
        return [m for m in self.sent() if m and m[0] == SAVE_STATE]

    def test_the_local_players_platform_takes_its_item_from_the_consumables(self):
        # A hotbar slot showing the same item keeps it.
        hotbar = str(self.game.get("obj_hotbar", "iarray")[1])
        for name, value in (("sprite", "spr_platform_personal"), ("count", 1), ("name", "Platform")):
            self.game.set(hotbar, name, value)
        cases = [  # (placing, slot count) -> slot count and name afterwards
            (1, 1, (0, "open")),
            (1, 3, (2, "An item")),
            (0, 1, (1, "An item")),  # a repeated announcement takes nothing more
        ]
        for placing, count, (count_after, name_after) in cases:
            with self.subTest(placing=placing, count=count):
                # fmt: off
                slot = self.make("obj_islot2", sprite="spr_platform_personal", count=count, name="An item",
                                 unique="u9", row=0, column=0)
                # fmt: on
                self.game.set("global", "placing_platform", placing)
                self.game.set("global", "platform_type", "spr_platform_personal")
                clear_sent(self.game, self.server)
                self.send(
                    118, "3*s 2*u32 u8", LOCAL, "spr_platform_personal", "own%d%d" % (placing, count), 300, 400, 1
                )
                self.assertEqual([self.get(slot, "count"), self.get(slot, "name")], [count_after, name_after])
                self.assertEqual(self.game.get("global", "placing_platform"), 0)
                self.assertEqual(self.game.get("global", "platform_type"), "" if placing else "spr_platform_personal")
                self.assertEqual(len(self.saves()), 1)
                self.game.call(str(slot), "instance_destroy")
        self.assertEqual([self.get(hotbar, "count"), self.get(hotbar, "name")], [1, "Platform"])
        platform = self.instances("obj_platform")[0]
        self.assertEqual(self.get(platform, "ownerinst"), self.game.get("obj_player", "id"))
        for placing, count, _ in cases:
            self.send(118, "3*s 2*u32 u8", LOCAL, "spr_platform_personal", "own%d%d" % (placing, count), 0, 0, 0)
        for name, value in (("sprite", ""), ("count", 0), ("name", "open")):
            self.game.set(hotbar, name, value)

    def test_platforms_and_their_companions_come_and_go_by_their_key(self):
        joe = self.remote("Joe")
        baseline = self.counts()
        self.send(118, "3*s 2*u32 u8", "joe", "spr_platform_personal", "k1", 300, 400, 1)
        platform = self.instances("obj_platform")[baseline[0]]
        block = self.get(platform, "cpi")
        self.assertEqual(
            [self.get(platform, n) for n in ("x", "y", "owner", "type", "unique", "ownerinst")],
            [300, 400, "joe", "spr_platform_personal", "k1", joe],
        )
        self.assertEqual(self.get(platform, "sprite_index"), self.asset("spr_platform_personal_1"))
        upblock = self.asset("spr_upblock")
        self.assertEqual(
            [
                self.get(block, n)
                for n in ("x", "y", "sprite_index", "unique", "image_xscale", "image_yscale", "type", "owner", "nomob")
            ],
            [300, 400, upblock, "k1", 3, 1, "temp", "joe", 1],
        )
        self.send(118, "3*s 2*u32 u8", "Nobody", "spr_platform_public", "k2", 10, 20, 1)
        public = self.instances("obj_platform")[baseline[0] + 1]
        step_on = self.get(public, "cpi")
        self.assertEqual(
            [self.get(public, "ownerinst"), self.get(public, "pp_ic")], self.fresh("obj_platform", "ownerinst") + ["--"]
        )
        self.assertEqual(
            [self.get(step_on, "sprite_index"), self.get(step_on, "nomob")], [self.asset("spr_block1"), None]
        )
        self.send(118, "3*s 2*u32 u8", "Nobody", "spr_platform_public", "k2", 10, 20, 1)  # the same key twice
        self.assertEqual(self.counts(), [baseline[0] + 3, baseline[1] + 1, baseline[2] + 2])
        # A removal of the other kind leaves the companion; other io values do nothing.
        self.send(118, "3*s 2*u32 u8", "joe", "spr_platform_public", "k1", 0, 0, 0)
        self.assertEqual(self.counts(), [baseline[0] + 2, baseline[1] + 1, baseline[2] + 2])
        self.send(118, "3*s 2*u32 u8", "joe", "spr_platform_personal", "k1", 0, 0, 0)
        self.send(118, "3*s 2*u32 u8", "x", "spr_platform_public", "k2", 0, 0, 7)
        self.assertEqual(self.counts(), [baseline[0] + 2, baseline[1], baseline[2] + 2])
        self.send(118, "3*s 2*u32 u8", "x", "spr_platform_public", "k2", 0, 0, 0)
        self.assertEqual(self.counts(), baseline)
        self.send(118, "3*s 2*u32 u8", "x", "spr_platform_public", "k404", 0, 0, 0)
        self.assertEqual(self.counts(), baseline)

    def test_deployables(self):
        baseline = self.count("obj_dotresist")
        cases = [  # (kind, owner, online, slot sprite, slot count) -> slot count after, line
            ("wardingtotem", "Joe", 1000, "spr_wardingtotem", 2, 2, [("8", "", "Joe has placed a Warding Totem!")]),
            ("umbrella", "tester", 1000, "spr_bumbrella", 3, 2, []),
            ("umbrella", LOCAL, 1000, "spr_bumbrella", 1, 0, []),
            ("umbrella", LOCAL, 900, "spr_bumbrella", 1, 1, []),
            ("wardingtotem", LOCAL, 901, "spr_wardingtotem", 0, 0, [("8", "", "Tester has placed a Warding Totem!")]),
        ]
        for kind, owner, online, sprite, count, count_after, lines in cases:
            with self.subTest(kind=kind, owner=owner, online=online, count=count):
                slot = self.make(
                    "obj_islot2", sprite=sprite, count=count, name="A deployable", unique="d", row=0, column=0
                )
                self.game.set("global", "resisttimer", 77)
                self.game.set("obj_client", "online", online)
                at = self.mark()
                self.send(170, "s s 2*u32 s", "id-" + owner, kind, 5, 6, owner)
                deployable = self.instances("obj_dotresist")[baseline]
                self.assertEqual(
                    [self.get(deployable, n) for n in ("x", "y", "type", "owner")], [5, 6, kind, "id-" + owner]
                )
                self.assertEqual(self.get(slot, "count"), count_after)
                self.assertEqual(self.get(slot, "name"), "open" if count == 1 and count_after == 0 else "A deployable")
                used = owner.lower() == LOCAL.lower() and online > 900
                self.assertEqual(self.game.get("global", "resisttimer"), 0 if used else 77)
                self.assertEqual(self.lines(at), lines)
                self.send(171, "s", "id-" + owner)
                self.assertEqual(self.count("obj_dotresist"), baseline)
                self.game.call(str(slot), "instance_destroy")
        self.send(170, "s s 2*u32 s", "odd", "lamp", 1, 2, "Joe")  # another kind: bare
        odd = self.instances("obj_dotresist")[baseline]
        self.made.append(odd)
        self.assertEqual([self.get(odd, "type"), self.get(odd, "owner")], self.fresh("obj_dotresist", "type", "owner"))


# ---------------------------------------------------------------------------
# Every layout: round trips, and short or garbled messages


def layout_cases(player):
    """Per id: its layout, values, and what must then hold (place, name, index, value)."""
    c = "obj_client"
    # fmt: off
    return [
        (13, "s u8 s", ["Ghost", 255, "text"], [(c, "cwho", None, "Ghost"), (c, "ctype", None, 255),
                                                (c, "cmsg", None, "text")]),
        (14, "s s", ["nokey", "v"], [(c, "ev", None, "nokey"), (c, "eup", None, "v")]),
        (47, "s", ["a b"], [(c, "glomsg", None, "a b")]),
        (50, "s", ["n"], [(c, "gno", None, "n")]),
        (52, "s s", ["Nobody", "t"], [(c, "fwp", None, "Nobody"), (c, "fwt", None, "t")]),
        (53, "s s", ["Nobody", "b"], [(c, "bau", None, "Nobody"), (c, "bat", None, "b")]),
        (57, "s s u32 s u32 u8", ["Ruzer", "s", 4294967295, "a;b", 65536, 9],
         [(c, "bml", None, 4294967295), (c, "bmi", None, "a;b"), (c, "bmid", None, 65536), (c, "bmcho", None, 9)]),
        (59, "s s", ["Nobody", "f"], [(c, "balchrf", None, "Nobody"), (c, "bsprf", None, "f")]),
        (60, "s s", ["Nobody", "p"], [(c, "balchrp", None, "Nobody"), (c, "bsprp", None, "p")]),
        (62, "u8[3*s u32]", [2, "k1", "1:2", "s", 7, "k2", "3:4", "t", 4294967295],
         [(c, "mc", None, 2), (c, "men", None, "k2"), (c, "mel", None, "3:4"), (c, "meid", None, 4294967295)]),
        (98, "s", ["board"], [("global", "billboard_option", None, "board")]),
        (118, "3*s 2*u32 u8", ["Nobody", "spr_platform_public", "lay", 4294967295, 65536, 9],
         [(c, "pp_unique", None, "lay"), (c, "pp_x", None, 4294967295), (c, "pp_y", None, 65536),
          (c, "pp_io", None, 9)]),
        (120, "s", ["list"], [(c, "cslist", None, "list")]),
        (122, "u8 s s u8 u16", [9, "circle", "k>v", 0, 65535],
         [(c, "cb_target", None, 9), (c, "cb_type", None, "k>v"), (c, "cb_time", None, 65535)]),
        (123, "s", ["7:a:b"], [(c, "scbt", None, "7:a:b")]),
        (134, "s", ["tune"], [(c, "_pc_m", None, "tune")]),
        (140, "u8 s", [9, "boss"], [(c, "wbt", None, 9), (c, "esk", None, "boss")]),
        (141, "s", ["boss2"], [(c, "esk", None, "boss2")]),
        (144, "s s u32 u32", ["Nobody", "spr_x", 4294967295, 1], [(c, "mto", None, "Nobody"),
                                                                 (c, "mtx", None, 4294967295)]),
        (145, "s", ["nobody at all"], [(c, "mto", None, "nobody at all")]),
        (148, "3*s", ["Nobody", "t", "m"], [(c, "_remix_who", None, "Nobody"), (c, "_remix_msg", None, "m")]),
        (170, "s s 2*u32 s", ["lay", "nothing", 4294967295, 1, "Nobody"],
         [(c, "dr_id", None, "lay"), (c, "dr_x", None, 4294967295), (c, "dr_o", None, "Nobody")]),
        (171, "s", ["lay"], [(c, "drr_id", None, "lay")]),
        (173, "s", ["r"], [(c, "rclu", None, "r")]),
        (175, "s", ["r2"], [(c, "rclu", None, "r2")]),
        (130, "u8", [200], [(c, "db_response", None, 200)]),
        (172, "u8", [200], [(c, "cur_m", None, 200)]),
        (174, "u8", [200], [(c, "rstat", None, 200)]),
        (209, "s", ["cc"], [(c, "cc_cdata", None, "cc")]),
        (210, "s 3*u32", ["p9", 4294967295, 2, 3], [(c, "sp_amt", None, 4294967295), (c, "sp_trig", None, 3)]),
        (217, "3*s", ["Nobody", "1", "none"], [(c, "uh_who", None, "Nobody"), (c, "uh_mech", None, "none")]),
        (236, "s", ["roster"], [("global", "data_twelve", None, "roster")]),
        (237, "s", ["an error"], [(c, "ca_err", None, "an error")]),
        (238, "s32", [-2147483647], [(c, "cg_amt", None, -2147483647)]),
        (239, "3*s", ["none", "Ann", "K"], [(c, "cai_action", None, "none"), (c, "cai_circle", None, "K")]),
        (240, "s", ["a msg"], [(c, "scm_msg", None, "a msg")]),
        (241, "s", ["unlocks"], [(c, "cul_list", None, "unlocks")]),
        # Without fields: nothing to read, nothing left over.
        (58, "", [], []),
        (71, "", [], []),
        (124, "", [], []),
    ]
    # fmt: on


# fmt: off
NAMES = {13: "CHAT_MESSAGE", 14: "SERVER_EVENT", 47: "GLOBAL_MESSAGE", 50: "NOTICE", 52: "FIREWORK",
         53: "BALLOON_USED", 57: "BALLOON_MERCHANT", 59: "BALLOON_RELEASED_F", 60: "BALLOON_RELEASED_P",
         62: "MERCHANT_SPAWN", 98: "CONTENT", 118: "PLATFORM_PLACED", 120: "CIRCLE_SHOP_LIST", 122: "CIRCLE_BUFF",
         123: "CIRCLE_BUFF_TIMES", 134: "CHAT_NOTICE", 140: "BOSS_MESSAGE", 141: "BOSS_TEXT", 144: "MERCHANT_AT",
         145: "MERCHANT_TO", 148: "REMIX", 170: "DEPLOYABLE_PLACED", 171: "DEPLOYABLE_REMOVED", 173: "NPC_TEXT_173",
         175: "NPC_TEXT_175", 130: "DOORBELL_RESPONSE", 172: "NEWS", 174: "NPC_STATUS", 209: "CIRCLE_COMP_DATA",
         210: "SPAWN_PARTY_FUND", 217: "UNOFFICIAL_HOST", 236: "CIRCLE_ROSTER", 237: "CIRCLE_ERROR",
         238: "CIRCLE_FUNDS", 239: "CIRCLE_INVITE", 240: "CIRCLE_UNLOCK_MSG", 241: "CIRCLE_UNLOCKS",
         58: "MERCHANT_GONE", 71: "GUARD_TEXT", 124: "WAIT_CLEAR"}
# fmt: on


class Layouts(LayoutChecks, ServerMessageCase):
    """The frame's layout checks over this file's ids, the gated ones with
    the connection up."""

    layout_cases = staticmethod(layout_cases)
    names = NAMES

    def setUp(self):
        super().setUp()
        as_later_subsystems_set_it(self.game)  # with the connection up, the frames drawn read these

    def test_without_a_local_player_every_message_is_survived(self):
        """Messages that arrive while no local player stands in the world
        (the player's own ids named, a remote host near) end nothing; the
        funds, which need the player, are left alone with one debug line."""
        self.game.instance("obj_player_dummy", 0, 0)
        self.game.set("obj_player_dummy", "character", "Joe")
        self.game.call(str(self.player), "instance_destroy")
        self.assertFalse(self.game.call("none", "instance_exists", self.player))
        lines = self.debug_lines("Circle funds changed before the player is in the world")
        for message_id, layout, values, _ in self.layout_cases(""):
            with self.subTest(id=message_id):
                self.game.set("global", "connected", 1)
                self.assertTrue(self.game.inject(message(message_id, layout, *values)))
        for payload in [
            message(13, "s u8 s", "undefined", 0, "hi"),
            message(217, "3*s", "Joe", "1", "countdown1 1 2"),
            message(217, "3*s", "undefined", "1", "set"),
            message(57, "s s u32 s u32 u8", "R", "", 1, "", 1, 1),
            message(118, "3*s 2*u32 u8", "undefined", "spr_platform_personal", "n", 1, 1, 1),
            message(170, "s s 2*u32 s", "n", "umbrella", 1, 1, "undefined"),
        ]:
            self.assertTrue(self.game.inject(payload))
        self.assertEqual(self.debug_lines("Circle funds changed before the player is in the world"), lines + 1)
        self.assertEqual(self.game.get("obj_client", "event"), 170)  # still running


# ---------------------------------------------------------------------------
# Whole client: a line the player types comes back from the server


class OwnLineRelayed(WorldCase):
    def setUp(self):
        super().setUp()
        as_later_subsystems_set_it(self.game)  # what the frames drawn here read

    def key(self, code):
        self.game.command("keydown %d" % code)
        self.game.step()
        self.game.command("keyup %d" % code)
        self.game.step()

    def test_the_servers_relay_of_the_players_own_line_reaches_the_chat_log(self):
        self.server.on(SEND_CHAT, lambda server, payload: server.send(payload))  # the same layout back
        try:
            at = self.mark()
            self.key(ENTER)
            self.game.command("type hello everyone")
            self.game.step()
            self.key(ENTER)
            self.game.step_until(lambda: len(self.game.chat()) > at, limit=200)
            self.assertEqual(self.lines(at), [("0", LOCAL, "hello everyone")])
            sent = [m for m in self.server.received() if m and m[0] == SEND_CHAT]
            self.assertEqual(sent, [struct.pack("<B", SEND_CHAT) + b"Tester\x00\x00hello everyone\x00"])
        finally:
            self.server.handlers.pop(SEND_CHAT, None)


if __name__ == "__main__":
    unittest.main()
