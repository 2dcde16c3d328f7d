"""The server's messages about other players, in the whole client: remote
players arriving (with their whole state, or just logged in), leaving,
kicked, warped, possessed, flagged for combat, moving, dressing, emoting
and attacking, and the local player's room changes; the client's map
`clients` and the moderator's list `mod_move` they keep. Messages are built
with Python's struct (fixtures.message) and delivered into the
client object's networking event as the network poll delivers them; the
last case has the scripted server send them over the real connection."""
import base64
import json
import struct
import unittest

from net.peer.local_server import character_record

# fmt: off
from fixtures import (ITEM_DOCUMENT, PLAYER_SPAWN, PLAYER_SPAWN_LAYOUT, GameCase, World, clear_sent, in_play, message,
                      player_spawn, what_the_world_sets)
# fmt: on

LOCAL = "Tester"
ITEM_DATABASE = 250
SAVE_STATE = 44

# fmt: off
LOGIN = [("character", "s", "Cid"), ("x", "u32", 650), ("y", "u16", 9200), ("hspd", "s16", 5), ("vspd", "s16", -2),
         ("status", "u8", 3), ("hat", "s", "spr_vintagehat"), ("title", "s", "Newbie"), ("circle", "s", "Elsewhere"),
         ("sit", "s", "spr_sit_log"), ("mount", "s", "spr_mount_cart"), ("mounted", "u8", 1),
         ("weaponskin", "s", "w1"), ("hatskin", "s", "h1"), ("trailskin", "s", "t1"), ("airskin", "s", "a1"),
         ("hitskin", "s", "x1"), ("balloonskin", "s", "b1"), ("platformskin", "s", "p1"),
         ("weaponeffect", "s", "e1"), ("sub", "u8", 1), ("gravity", "s", "0.7"), ("replay", "u32", 4)]
# fmt: on
LOGIN_LAYOUT = "s u32 u16 s16 s16 u8 s s s s s u8 8*s u8 s u32"

# fmt: off
SKINS = ["equipped_weaponskin", "equipped_hatskin", "equipped_trailskin", "equipped_airskin", "equipped_hitskin",
         "equipped_balloonskin", "equipped_platformskin", "equipped_weaponeffect"]
# fmt: on


def logged_in(**changes):
    values = [changes.get(name, value) for name, _, value in LOGIN]
    return message(8, LOGIN_LAYOUT, *values)


def key(name, code, updown, x=500, y=9000, hspd="0", vspd="0", grav="0.5", facing="1"):
    return message(6, "s u8 u8 u32 u16 4*s", name, code, updown, x, y, hspd, vspd, grav, facing)


def triple(message_id, who, state, value):
    return message(message_id, "s u8 s", who, state, value)


class RemoteCase(GameCase):
    """One client of a staff character (status 90) in the world; remote
    players made by the server's messages, and gone again after each case."""

    world = World({"data_one": character_record(status=90)})

    def setUp(self):
        in_play(self.game)
        self.game.set("obj_client", "status", 90)
        self.game.set("obj_player", "status", 90)
        self.game.set("obj_player", "character", LOCAL)
        self.game.set("obj_player", "circle", "")
        self.chat_at_start = len(self.game.chat())

    def tearDown(self):
        clients = self.clients()
        for name in list(self.names()):
            self.game.call("none", "ds_map_delete", clients, name)
        for _ in range(self.game.count("instances:obj_player_dummy")):
            found = self.game.call("none", "instance_find", self.index("obj_player_dummy"), 0)
            self.game.call("none", "instance_destroy", found)
        self.game.step()

    # --- reading the client -------------------------------------------------
    def clients(self):
        return self.game.get("obj_client", "clients")

    def names(self):
        clients, names = self.clients(), []
        key_ = self.game.call("none", "ds_map_find_first", clients)
        for _ in range(int(self.game.call("none", "ds_map_size", clients))):
            names.append(key_)
            key_ = self.game.call("none", "ds_map_find_next", clients, key_)
        return sorted(names)

    def remote(self, name):
        """The remote player that `clients` holds under `name`."""
        found = self.game.call("none", "ds_map_find_value", self.clients(), name)
        self.assertIsNotNone(found, name)
        return str(int(found))

    def of(self, instance, *names):
        return [self.game.get(instance, n) for n in names]

    def moderator_list(self):
        listed = self.game.get("obj_client", "mod_move")
        size = int(self.game.call("none", "ds_list_size", listed))
        return sorted(self.game.call("none", "ds_list_find_value", listed, n) for n in range(size))

    def arrive(self, name, x=600, y=9000):
        self.game.inject(player_spawn(character=name, x=x, y=y, state="standing", emoting="0", possession="0:0:0"))
        return self.remote(name)


# ---------------------------------------------------------------------------
# Arrivals and departures


class Arrivals(RemoteCase):
    def test_a_spawn_sets_the_whole_state_it_carries(self):
        self.game.inject(player_spawn())
        bob = self.remote("Bob")
        # fmt: off
        expected = {
            "character": "Bob", "x": 700, "y": 9300, "hspd": -4, "before_wet_hspd": -4, "vspd": 3, "pvp": 1,
            "status": 7, "title": "Hero", "circle": "Knights", "state": "sitting", "hat": "spr_fused_hr_santa",
            "fused_hat_style": "santa", "sit": "spr_sit_chair", "mount": "spr_mount_horse", "mounted": 1,
            "sub": 2, "unofficial_host": 1, "sd": -1, "image_xscale": -1, "realgrav": 0.5, "sitting": 1,
            "crouching": 0, "emoting": 1, "emote": "wave", "ability": "1", "abilitytype": "str",
            "abilitylevel": 3, "possessed": 1, "possessed_by": "spr_flowa", "possessed_rare": 0, "conbal": "",
            "trihard_level": 4, "trihard_getroman": 1, "replay_level": 9, "replay_roman": "IX",
            "sprite_index": self.index("spr_character_idle"),
        }
        # fmt: on
        expected.update(zip(SKINS, ["ws", "hs", "ts", "as", "his", "bs", "ps", "we"]))
        self.assertEqual(dict(zip(expected, self.of(bob, *expected))), expected)
        self.assertEqual(self.names(), ["Bob"])
        self.assertEqual(self.moderator_list(), ["Bob"])  # staff rank: rebuilt from the map

    def test_spawn_fields_with_rules(self):
        cases = [
            (dict(abilitylevel="1:2"), "abilitylevel", 1),
            (dict(abilitylevel="2.5"), "abilitylevel", 2.5),
            (dict(state="crouching"), "crouching", 1),
            (dict(state="crouching"), "sitting", 0),
            (dict(state="walking"), "sitting", 0),
            (dict(emoting="yes"), "emoting", 0),
            (dict(hat="spr_vintagehat"), "fused_hat_style", ""),
            (dict(hat="spr_fusedx_a_b_c"), "fused_hat_style", "b"),
            (dict(hat="spr_xfused_a_b_c"), "fused_hat_style", ""),
            (dict(trihard=0), "trihard_level", 0),
            (dict(trihard=0), "trihard_getroman", 0),
            (dict(possession="0"), "possessed_by", "0"),
            (dict(facing="x"), "sd", 0),
            # A replay level no player reaches is clamped, so its numerals stay short.
            (dict(replay=9999), "replay_roman", "M" * 9 + "CMXCIX"),
            (dict(replay=4294967295), "replay_level", 9999),
            (dict(replay=4294967295), "replay_roman", "M" * 9 + "CMXCIX"),
        ]
        for changes, name, value in cases:
            with self.subTest(changes=changes, name=name):
                self.game.inject(player_spawn(character="Dee", **changes))
                self.assertEqual(self.game.get(self.remote("Dee"), name), value)
                self.tearDown()

    def test_a_login_record_and_its_arrival_line(self):
        self.game.set("obj_player", "circle", "Knights")
        cases = [  # (circle, local status, the line's channel or None)
            ("Knights", 10, "2"),
            ("Knights", 90, "2"),
            ("Elsewhere", 90, "4"),
            ("Elsewhere", 89, None),
            ("Kn", 10, None),
        ]
        for circle, rank, channel in cases:
            with self.subTest(circle=circle, rank=rank):
                self.game.set("obj_player", "circle", circle if circle == "Kn" else "Knights")
                self.game.set("obj_player", "status", rank)
                lines = len(self.game.chat())
                self.game.inject(logged_in(circle=circle))
                cid = self.remote("Cid")
                added = [row[1:] for row in self.game.chat()[lines:]]
                self.assertEqual(added, [[channel, "Connected", "Cid has logged in."]] if channel else [])
                self.tearDown()
        self.game.inject(logged_in())
        cid = self.remote("Cid")
        # fmt: off
        expected = {"character": "Cid", "x": 650, "y": 9200, "hspd": 5, "before_we_hspd": 5, "vspd": -2,
                    "status": 3, "hat": "spr_vintagehat", "fused_hat_style": "", "title": "Newbie",
                    "circle": "Elsewhere", "sit": "spr_sit_log", "mount": "spr_mount_cart", "mounted": 0,
                    "weaponskin": "w1", "hatskin": "h1", "trailskin": "t1", "airskin": "a1", "hitskin": "x1",
                    "sub": 1, "realgrav": 0.7, "replay_level": 4, "replay_roman": "IV", "pvp": 0, "sd": 1,
                    "sprite_index": self.index("spr_character_idle")}
        # fmt: on
        expected.update(zip(SKINS, ["w1", "h1", "t1", "a1", "x1", "b1", "p1", "e1"]))
        self.assertEqual(dict(zip(expected, self.of(cid, *expected))), expected)
        lines = self.debug_lines("Replay level 4294967295 clamped to 9999")
        self.game.inject(logged_in(character="Dan", replay=4294967295))
        self.assertEqual(self.of(self.remote("Dan"), "replay_level", "replay_roman"), [9999, "M" * 9 + "CMXCIX"])
        self.assertEqual(self.debug_lines("Replay level 4294967295 clamped to 9999"), lines + 1)

    def test_the_moderator_list_follows_the_map_by_rank(self):
        """Above 90 an arrival appends its name; at 90 and above spawns,
        logouts and kicks rebuild the list from the map (at exactly 90 the
        list exists, made at the client's creation), leaving out a player
        who bears the local player's own name; below, nothing."""
        listed = self.game.get("obj_client", "mod_move")
        self.assertIsNotNone(listed)
        for rank in (95, 90, 50):
            with self.subTest(rank=rank):
                self.game.set("obj_client", "status", rank)
                self.game.call("none", "ds_list_clear", listed)
                self.game.inject(logged_in(character="Cid"))
                self.assertEqual(self.moderator_list(), ["Cid"] if rank > 90 else [])
                self.game.inject(player_spawn(character=LOCAL))
                self.assertEqual(self.moderator_list(), ["Cid"] if rank >= 90 else [])
                self.game.inject(player_spawn(character="Bob"))
                self.assertEqual(self.moderator_list(), ["Bob", "Cid"] if rank >= 90 else [])
                self.game.inject(message(41, "s", "Bob"))
                self.assertEqual(self.moderator_list(), ["Cid"] if rank >= 90 else [])
                self.game.inject(message(51, "s", "Cid"))
                self.assertEqual(self.moderator_list(), [])
                self.tearDown()

    def test_a_player_reported_again_replaces_the_earlier_one(self):
        first = self.arrive("Bob", x=100)
        self.game.inject(player_spawn(character="Bob", x=200))
        second = self.remote("Bob")
        self.assertNotEqual(first, second)
        self.assertEqual(self.game.get(first, "remove"), 1)
        self.assertEqual(self.game.get(second, "x"), 200)
        self.game.step()
        self.assertEqual(self.game.count("instances:obj_player_dummy"), 1)
        self.assertEqual(self.debug_lines("Player Bob arrived again"), 1)

    def test_past_a_thousand_players_a_new_name_is_not_shown(self):
        clients = self.clients()
        for n in range(999):
            self.game.call("none", "ds_map_add", clients, "filler%d" % n, -4)
        bob = self.arrive("Bob")  # the thousandth
        lines = self.debug_lines("not shown: 1000 players are shown already")
        for payload in (player_spawn(character="Zed"), logged_in(character="Zed")):
            self.game.inject(payload)
        self.assertEqual(self.game.count("instances:obj_player_dummy"), 1)
        self.assertEqual(self.debug_lines("not shown: 1000 players are shown already"), lines + 2)
        self.assertEqual(self.game.chat_since(self.chat_at_start), [])
        # A name already shown is still reported again.
        self.game.inject(player_spawn(character="Bob", x=333))
        self.assertEqual(self.game.get(self.remote("Bob"), "x"), 333)
        self.assertEqual(self.game.get(bob, "remove"), 1)


class Departures(RemoteCase):
    def test_a_logout_marks_the_player_removed_and_forgets_it(self):
        self.game.set("obj_player", "circle", "Knights")
        cases = [("Knights", 10, "2"), ("Elsewhere", 90, "4"), ("Elsewhere", 89, None), ("Kn", 10, None)]
        for circle, rank, channel in cases:
            with self.subTest(circle=circle, rank=rank):
                self.game.set("obj_player", "circle", "Kn" if circle == "Kn" else "Knights")
                self.game.set("obj_player", "status", rank)
                bob = self.arrive("Bob")
                self.game.set(bob, "circle", circle)
                lines = len(self.game.chat())
                self.game.inject(message(41, "s", "Bob"))
                self.assertEqual(
                    [row[1:] for row in self.game.chat()[lines:]],
                    [[channel, "Disconnected", "Bob has logged out."]] if channel else [],
                )
                self.assertEqual([self.game.get(bob, "remove"), self.game.get(bob, "kicked")], [1, 0])
                self.assertEqual(self.names(), [])
                self.game.step()
                self.assertEqual(self.game.count("instances:obj_player_dummy"), 0)

    def test_a_logout_of_a_name_not_in_the_map_or_without_its_player(self):
        bob = self.arrive("Bob")
        self.game.inject(message(41, "s", "bob"))  # the map's keys are exact
        self.assertEqual([self.names(), self.game.get(bob, "remove")], [["Bob"], 0])
        self.assertEqual(self.game.chat_since(self.chat_at_start), [])
        # Its instance gone another way: the key still leaves the map.
        self.game.call("none", "instance_destroy", int(bob))
        self.game.inject(message(41, "s", "Bob"))
        self.assertEqual(self.names(), [])
        self.assertEqual(self.game.chat_since(self.chat_at_start), [["4", "Disconnected", "Bob has logged out."]])

    def test_kicks(self):
        self.game.inject(message(51, "s", LOCAL))
        self.assertEqual(self.game.chat_since(self.chat_at_start), [["4", "", "You have been kicked."]])
        bob = self.arrive("Bob")
        tester = self.arrive("tester")  # the local name in other letter case is another player
        self.game.inject(message(51, "s", "tester"))
        self.assertEqual(self.game.get(tester, "kicked"), 1)
        self.game.inject(message(51, "s", "Nobody"))
        self.game.inject(message(51, "s", "Bob"))
        self.assertEqual([self.game.get(bob, "kicked"), self.game.get(bob, "remove")], [1, 0])
        self.assertEqual(self.names(), [])
        self.assertEqual(
            self.game.chat_since(self.chat_at_start)[1:],
            [["4", "", "tester has been kicked."], ["4", "", "Bob has been kicked."]],
        )
        self.game.step()
        self.assertEqual(self.game.count("instances:obj_player_dummy"), 0)


# ---------------------------------------------------------------------------
# What the server does to a player as a whole


class WholePlayer(RemoteCase):
    def test_warps(self):
        bob = self.arrive("Bob")
        cases = [
            (LOCAL.upper(), "obj_player", "rm_world-46992-9744", (46992, 9744, 1)),
            ("bob", bob, "rm_world-120-340", (120, 340, 0)),
            ("Bob", bob, "x", (0, 0, 0)),
        ]
        for name, place, location, expected in cases:
            with self.subTest(name=name, location=location):
                self.game.inject(message(49, "s s", name, location))
                self.assertEqual(tuple(self.of(place, "x", "y", "in_cu")), expected)
        # Naming nobody changes nothing.
        self.game.set(bob, "x", 5)
        self.game.inject(message(49, "s s", "Nobody", "rm_world-1-2"))
        self.assertEqual(self.of(bob, "x", "in_cu"), [5, 0])

    def test_possession_and_its_end(self):
        """The local player's name in other letter case counts as its own
        for both messages."""
        self.game.set("obj_player", "character", "Ann")
        self.game.set("obj_player", "y", 9000)
        for name in ("mounted", "sitting", "emoting", "crouching", "attacking"):
            self.game.set("obj_player", name, 1)
        self.game.inject(message(94, "s s u8", "ANN", "spr_flowa", 1))
        # fmt: off
        self.assertEqual(self.of("obj_player", "possessed", "possessed_by", "possessed_rare", "y", "mounted",
                                 "sitting", "emoting", "crouching", "attacking"),
                         [1, "spr_flowa", 1, 8995, 0, 0, 0, 0, 0])
        # fmt: on
        for name, value in (("hp", 400), ("nrg", 90), ("vspd", 2), ("kxamt", 7), ("knock", 0)):
            self.game.set("obj_player", name, value)
        self.game.inject(message(97, "s", "ann"))
        self.assertEqual(
            self.of("obj_player", "possessed", "possessed_by", "hp", "nrg", "knock", "kxamt", "vspd", "mask_index"),
            [0, "", 50, 10, 1, -3, -2, self.index("spr_character_mask")],
        )
        # A remote player: its health is its own.
        bob = self.arrive("Bob", y=9100)
        self.game.set(bob, "hp", 30)
        self.game.inject(message(94, "s s u8", "bob", "spr_ninja", 0))
        self.assertEqual(self.of(bob, "possessed", "possessed_by", "y"), [1, "spr_ninja", 9095])
        self.game.inject(message(97, "s", "Bob"))
        self.assertEqual(self.of(bob, "possessed", "possessed_by", "knock", "kxamt", "hp"), [0, "", 1, -3, 30])
        # Naming nobody changes nothing.
        before = self.of("obj_player", "y", "possessed", "hp")
        self.game.inject(message(94, "s s u8", "Nobody", "spr_flowa", 1))
        self.game.inject(message(97, "s", "Nobody"))
        self.assertEqual(self.of("obj_player", "y", "possessed", "hp"), before)

    def test_the_pvp_flag(self):
        bob = self.arrive("Bob")
        self.game.set("obj_player", "pvp", 0)
        self.game.inject(message(146, "s", LOCAL.lower()))
        self.assertEqual(self.of("obj_player", "pvp", "pvptimer"), [1, 300])
        self.game.inject(message(146, "s", "BOB"))
        self.assertEqual(self.of(bob, "pvp", "pvptimer"), [1, None])
        self.game.inject(message(146, "s", "Nobody"))

    def test_room_changes(self):
        """A name of no room is dropped; the square room counts y 1000
        lower; back in the world the views are set and the player ready."""
        self.game.set("obj_player", "inroom", "rm_world")
        self.game.inject(message(160, "s u32 u32", "rm_nowhere", 10, 20))
        self.game.inject(message(160, "s u32 u32", "obj_player", 10, 20))  # an asset, but no room
        self.game.inject(message(160, "s u32 u32", "rm_" + "x" * 100000, 10, 20))  # named in 64 characters
        self.game.step(2)
        self.assertEqual(self.game.room(), "rm_world")
        self.assertEqual(self.game.get("obj_player", "inroom"), "rm_world")
        self.assertEqual(self.debug_lines("dropped: no room of the game has that name"), 3)
        self.assertEqual(self.debug_lines("Room change to rm_%s dropped" % ("x" * 61)), 1)
        self.game.inject(message(160, "s u32 u32", "rm_squared_1", 300, 1500))
        self.assertEqual(self.of("obj_player", "x", "y", "inroom"), [300, 500, "rm_squared_1"])
        self.game.step(2)
        self.assertEqual(self.game.room(), "rm_squared_1")
        self.game.set("obj_player", "ready", 0)
        self.game.inject(message(160, "s u32 u32", "rm_world", 1312, 1500))
        self.assertEqual(self.of("obj_player", "x", "y", "inroom", "ready"), [1312, 1500, "rm_world", 1])
        self.assertEqual([self.game.get("obj_client", "view_visible", i) for i in (0, 1)], [1, 0])
        self.game.step(2)
        self.assertEqual(self.game.room(), "rm_world")


# ---------------------------------------------------------------------------
# Movement


class Movement(RemoteCase):
    world = World({"data_one": character_record(status=90)}, traced=("part_emitter_burst",))

    def test_key_reports(self):
        """(key, up/down, speeds) -> what the remote player then holds."""
        # fmt: off
        cases = [
            (37, 1, "-4", "0", {"x": 500, "hspd": -4, "realbspeed": -4, "direction": 180, "image_xscale": -1,
                                "darting": 0, "sitting": 0, "y": 9100, "vspd": 7}),
            (203, 1, "0", "16", {"vspd": 16, "y": 9000, "plant": 0, "planting": 1, "sitting": 0}),
            (203, 1, "0", "14.9", {"vspd": 14.9, "plant": 1, "planting": 0}),
            (210, 3, "6", "0", {"darting": 1, "vspd": 0, "dart": 3, "dart_start": 500, "direction": 90,
                                "image_xscale": -1}),
            (210, 1, "-6", "0", {"darting": 1, "direction": 90, "image_xscale": -1}),
            (40, 1, "0", "0", {"crouching": 1, "emoting": 0, "sitting": 1}),
            (40, 2, "0", "0", {"crouching": 0}),
            (88, 1, "0", "0", {"sitting": 1, "emoting": 0}),
            (80, 1, "0", "0", {"pvp": 1}), (80, 0, "0", "0", {"pvp": 0}),
            (0, 0, "0", "0", {"sitting": 1, "emoting": 1, "direction": 90, "sd": 1}),
        ]
        # fmt: on
        for code, updown, hspd, vspd, expected in cases:
            with self.subTest(code=code, updown=updown, hspd=hspd, vspd=vspd):
                bob = self.arrive("Bob", x=100, y=9100)
                # fmt: off
                given = {"sitting": 1, "emoting": 1, "plant": 1, "planting": 0, "direction": 90, "vspd": 7,
                         "darting": 0, "pvp": 0}
                # fmt: on
                for name, value in given.items():
                    self.game.set(bob, name, value)
                self.game.inject(key("Bob", code, updown, x=500, y=9000, hspd=hspd, vspd=vspd, grav="0.25"))
                self.assertEqual(dict(zip(expected, self.of(bob, *expected))), expected)
                self.assertEqual(self.of(bob, "realgrav", "sd"), [0.25, 1])
                self.tearDown()

    def test_the_mount_key_toggles_and_bursts_only_when_mounting(self):
        bob = self.arrive("Bob")
        self.game.set(bob, "mounted", 0)
        self.game.set(bob, "sitting", 1)
        self.game.traced()
        self.game.inject(key("Bob", 77, 0))
        self.assertEqual(self.of(bob, "mounted", "sitting"), [1, 0])
        calls = [c for c in self.game.traced() if c[0] == "part_emitter_burst"]
        self.assertEqual(
            [c[1:] for c in calls], [self.of(bob, "mount_part_sys", "mount_part_emit", "mount_part_mount") + [20]]
        )
        self.game.inject(key("Bob", 77, 1))
        self.assertEqual(self.game.get(bob, "mounted"), 0)
        self.assertEqual([c for c in self.game.traced() if c[0] == "part_emitter_burst"], [])

    def test_key_reports_of_the_local_player(self):
        self.game.set("obj_player", "pvp", 0)
        self.game.set("obj_player", "dot_mnv", 0)
        self.game.set("obj_player", "hspd", 0)
        self.game.inject(key(LOCAL.lower(), 80, 1, facing="-1"))
        self.assertEqual(self.of("obj_player", "pvp", "pvptimer", "hspd"), [1, 300, 0])
        # Held by a movement effect, its relayed keys steer it.
        for name, value in (("dot_mnv", "i"), ("realbspeed", 4), ("pot_speed", 1.5), ("direction", 0)):
            self.game.set("obj_player", name, value)
        self.game.inject(key(LOCAL, 37, 1, facing="-1"))
        self.assertEqual(self.of("obj_player", "direction", "sd", "hspd", "movement_pressed"), [180, -1, -5.5, 1])
        self.assertEqual(self.names(), [])

    def test_air_moved_and_position_reports(self):
        bob = self.arrive("Bob")
        for air, inair in (("air", 1), ("AIR", 0), ("", 0)):
            self.game.inject(message(12, "s u32 u16 s", "Bob", 321, 8765, air))
            self.assertEqual(self.of(bob, "x", "y", "inair"), [321, 8765, inair])
        self.game.inject(message(12, "s u32 u16 s", "bob", 1, 2, "air"))  # the map's keys are exact
        self.assertEqual(self.of(bob, "x", "inair"), [321, 0])

        moved = ["hspd", "vspd", "kxamt", "knock", "sitting", "emoting", "attacking", "crouching"]
        for place in ("obj_player", bob):
            for name in moved:
                self.game.set(place, name, 3)
        self.game.inject(message(70, "s u32 u16", LOCAL, 1400, 9050))
        self.assertEqual(self.of("obj_player", "x", "y", *moved), [1400, 9050] + [0] * 8)
        self.game.inject(message(70, "s u32 u16", "BOB", 800, 9010))
        self.assertEqual(self.of(bob, "x", "y", *moved), [800, 9010] + [0] * 8)
        self.game.set(bob, "x", 5)
        self.game.inject(message(70, "s u32 u16", LOCAL.lower(), 1, 2))  # exact test: nobody
        self.game.inject(message(70, "s u32 u16", "Nobody", 1, 2))
        self.assertEqual([self.game.get(bob, "x"), self.game.get("obj_player", "x")], [5, 1400])

        self.game.inject(message(222, "s u32 u32 3*s", "bob", 900, 9020, "2.5", "-1", "1"))
        self.assertEqual(self.of(bob, "x", "y", "hspd", "vspd", "sitting"), [900, 9020, 2.5, -1, 1])
        self.game.set("obj_player", "hspd", 7)
        self.game.inject(message(222, "s u32 u32 3*s", LOCAL.upper(), 1500, 9030, "9", "9", "1"))
        self.assertEqual(self.of("obj_player", "x", "y", "hspd", "sitting"), [1500, 9030, 7, 0])
        self.game.inject(message(222, "s u32 u32 3*s", "Nobody", 1, 1, "1", "1", "1"))
        self.assertEqual(self.game.get(bob, "x"), 900)

    def test_status_effects(self):
        bob = self.arrive("Bob")
        self.game.set(bob, "hspd", 1)
        self.game.inject(message(73, "4*s", "bob", "6", "0.8", "1"))
        self.assertEqual(self.of(bob, "realgrav", "hspd"), [0.8, 6])
        self.game.inject(message(73, "4*s", "Bob", "9", "0.3", "0"))
        self.assertEqual(self.of(bob, "realgrav", "hspd"), [0.3, 6])
        # The local player's and nobody's: only the name is read.
        self.game.inject(message(73, "s", LOCAL))
        self.game.inject(message(73, "s", "Nobody"))
        # A remote player's without its numbers is dropped.
        lines = self.debug_lines("(PLAYER_STATUS_FX) dropped")
        self.game.inject(message(73, "s s", "Bob", "5"))
        self.assertEqual(self.of(bob, "realgrav", "hspd"), [0.3, 6])
        self.assertEqual(self.debug_lines("(PLAYER_STATUS_FX) dropped"), lines + 1)
        self.assertEqual(self.debug_lines("its handler read"), 0)


# ---------------------------------------------------------------------------
# Looks and attacks


# fmt: off
COSMETICS = [(72, "sit", "spr_character_sit"), (74, "mount", "no_skin"), (75, "equipped_weaponskin", "no_skin"),
             (76, "equipped_hatskin", "no_skin"), (77, "equipped_trailskin", "no_skin"),
             (78, "equipped_airskin", "no_skin"), (82, "equipped_hitskin", "no_skin"),
             (108, "equipped_balloonskin", "no_skin"), (109, "equipped_platformskin", "no_skin"),
             (110, "equipped_weaponeffect", "no_skin")]
# fmt: on


class Looks(RemoteCase):
    def test_cosmetic_states(self):
        bob = self.arrive("Bob")
        for message_id, name, none in COSMETICS:
            with self.subTest(id=message_id):
                self.game.inject(triple(message_id, "bob", 1, "spr_thing"))
                self.assertEqual(self.game.get(bob, name), "spr_thing")
                self.game.inject(triple(message_id, "Bob", 2, "spr_other"))
                self.game.inject(triple(message_id, LOCAL, 1, "spr_other"))
                self.game.inject(triple(message_id, "Nobody", 1, "spr_other"))
                self.assertEqual(self.game.get(bob, name), "spr_thing")
                self.game.inject(triple(message_id, "Bob", 0, "spr_other"))
                self.assertEqual(self.game.get(bob, name), none)

    def test_hats_and_the_broom(self):
        bob = self.arrive("Bob")
        self.game.inject(triple(56, "Bob", 1, "spr_fused_hr_santa"))
        self.assertEqual(self.of(bob, "hat", "fused_hat_style"), ["spr_fused_hr_santa", "santa"])
        self.game.inject(triple(56, "Bob", 1, "spr_vintagehat"))
        self.assertEqual(self.of(bob, "hat", "fused_hat_style"), ["spr_vintagehat", ""])
        self.game.inject(triple(56, "Bob", 0, "spr_vintagehat"))
        self.assertEqual(self.of(bob, "hat", "fused_hat_style"), ["", ""])
        # The broom: no state 1 yet, so state 0 leaves the gravity.
        self.game.set(bob, "realgrav", 0.6)
        self.game.inject(triple(56, "Bob", 0, "MOUNTEDWITCH"))
        self.assertEqual(self.game.get(bob, "realgrav"), 0.6)
        self.game.inject(triple(56, "Bob", 1, "MOUNTEDWITCH"))
        self.assertEqual(self.of(bob, "realgrav", "hat"), [50, ""])
        self.game.inject(triple(56, "Bob", 0, "MOUNTEDWITCH"))
        self.assertEqual(self.game.get(bob, "realgrav"), 0.6)
        self.game.inject(triple(56, LOCAL, 1, "spr_vintagehat"))
        self.assertEqual(self.game.get(bob, "hat"), "")

    def test_titles_circles_and_emotes(self):
        bob = self.arrive("Bob")
        self.game.inject(message(91, "s s", LOCAL.lower(), "Champion"))
        self.game.inject(message(91, "s s", "BOB", "Squire"))
        self.game.inject(message(91, "s s", "Nobody", "x"))
        self.assertEqual([self.game.get("obj_player", "title"), self.game.get(bob, "title")], ["Champion", "Squire"])

        self.game.set("obj_client", "typing_to", 1)
        self.game.inject(message(93, "s s", "Bob", "Knights:3"))
        self.assertEqual(self.of(bob, "circle", "circle_rank"), ["Knights", 3])
        self.assertEqual(self.game.get("obj_client", "typing_to"), 1)
        self.game.inject(message(93, "s s", "Bob", "--"))
        self.assertEqual(self.of(bob, "circle", "circle_rank"), ["", 0])
        self.game.inject(message(93, "s s", LOCAL, "Owls:2"))
        self.assertEqual(self.of("obj_player", "circle", "circle_rank"), ["Owls", 2])
        self.assertEqual(self.game.get("obj_client", "typing_to"), 0)
        self.game.set("obj_client", "typing_to", 1)
        what_the_world_sets(self.game)  # what the save of the circle's items reads
        clear_sent(self.game, self.server)
        self.game.inject(message(93, "s s", LOCAL.upper(), "--"))
        self.assertEqual(self.of("obj_player", "circle", "circle_rank"), ["", 0])
        self.assertEqual(self.game.get("obj_client", "typing_to"), 0)
        # Losing the circle saves the state, its circle items taken away.
        self.server.wait_for(lambda messages: any(m and m[0] == SAVE_STATE for m in messages))

        self.game.set(bob, "sitting", 1)
        self.game.set(bob, "image_index", 3)
        self.game.inject(message(153, "s s", "bob", "dance"))
        self.assertEqual(self.of(bob, "emoting", "emote", "image_index", "sitting"), [1, "dance", 0, 0])
        self.game.inject(message(153, "s s", LOCAL.upper(), "wave"))
        self.game.inject(message(153, "s s", "Nobody", "wave"))
        self.assertEqual(self.game.get(bob, "emote"), "dance")

    def test_morphs(self):
        """Size 1 uses up a shrink item, 2 a grow item; another size or
        another player's morph uses up nothing."""
        inventory = self.game.call("none", "instance_find", self.index("obj_inventory"), 0)
        inventory = str(int(inventory)) if inventory >= 100000 else str(self.game.instance("obj_inventory"))
        slot = str(self.game.instance("obj_islot"))
        self.game.set(inventory, "iarray", [0, slot])
        self.game.set(inventory, "iarray2", [0, int(slot)])
        for name, value in (
            ("sprite", "spr_morph_grow"),
            ("count", 2),
            ("unique", "u1"),
            ("name", "Grow"),
            ("row", 0),
            ("column", 0),
        ):
            self.game.set(slot, name, value)
        self.game.inject(message(99, "s u8", LOCAL, 2))
        self.assertEqual(self.of(slot, "count", "sprite"), [1, "spr_morph_grow"])
        self.assertEqual(self.game.get("obj_player", "size"), 2)
        self.game.inject(message(99, "s u8", LOCAL, 1))  # no shrink item held
        self.game.inject(message(99, "s u8", LOCAL, 0))
        self.assertEqual(self.of(slot, "count", "sprite"), [1, "spr_morph_grow"])
        self.assertEqual(self.game.get("obj_player", "size"), 0)
        self.game.inject(message(99, "s u8", LOCAL, 2))
        self.assertEqual(self.of(slot, "count", "sprite", "unique", "name"), [0, "", "", "open"])
        bob = self.arrive("Bob")
        self.game.inject(message(99, "s u8", "bob", 1))
        self.assertEqual([self.game.get(bob, "size"), self.game.get("obj_client", "moinst")], [1, int(bob)])
        self.game.inject(message(99, "s u8", "Nobody", 2))
        self.game.call("none", "instance_destroy", int(slot))

    def test_attacks(self):
        """The attack sprite by weapon, skin and the particle setting."""
        sprite = self.index
        cases = [  # (weapon, skin, particles, possessed by, sprite expected, weapons expected)
            ("spr_classicsword", "no_skin", 1, None, sprite("spr_classicsword_attack"), "spr_classicsword"),
            ("spr_nothing", "no_skin", 1, None, -1, "spr_nothing"),
            ("spr_classicsword", "spr_weaponskin_iticip", 0, None, sprite("spr_classicsword_attack"), None),
            ("spr_nothing", "spr_weaponskin_iticip", 0, None, "kept", None),
            ("spr_classicsword", "spr_weaponskin_iticip", 1, None, sprite("spr_classicsword_iticipf_attack"), None),
            ("spr_punch", "spr_weaponskin_iticip", 1, None, sprite("spr_punch_attack"), None),
            ("spr_classicsword", "spr_weaponskin_golden", 0.7, None, sprite("spr_classicsword_golden_attack"), None),
            ("spr_punch", "spr_weaponskin_golden", 1, None, sprite("spr_punch_attack"), None),
            ("spr_classicsword_fused_x", "no_skin", 1, None, sprite("spr_classicsword_attack"), "spr_classicsword"),
            ("spr_classicsword", "no_skin", 1, "spr_flowa", sprite("spr_flowa_attack"), "spr_punch"),
        ]
        kept = sprite("spr_character_idle")
        for weapon, skin, particles, possessed_by, expected, weapons in cases:
            with self.subTest(weapon=weapon, skin=skin, particles=particles, possessed_by=possessed_by):
                bob = self.arrive("Bob")
                self.game.set(bob, "equipped_weaponskin", skin)
                self.game.set("global", "particles", particles)
                self.game.set(bob, "possessed", 1 if possessed_by else 0)
                self.game.set(bob, "possessed_by", possessed_by or "")
                for name in ("sitting", "crouching", "emoting", "hspd", "image_index", "shot"):
                    self.game.set(bob, name, 1)
                self.game.inject(message(18, "s s u32 u16 s s", "Bob", weapon, 640, 9100, "0.5", "spr_x"))
                # fmt: off
                self.assertEqual(self.of(bob, "x", "y", "attacking", "weapon", "hspd", "sitting", "crouching",
                                         "emoting", "image_index", "shot"), [640, 9100, 1, weapon] + [0] * 6)
                # fmt: on
                self.assertEqual(self.game.get(bob, "sprite_index"), kept if expected == "kept" else expected)
                if weapons:
                    self.assertEqual(self.game.get(bob, "weapons"), weapons)
                if not possessed_by:
                    self.assertEqual(self.game.get(bob, "image_speed"), 0.5)
                else:
                    # The monster's own "atkspeed", not the message's: 0 for
                    # a kind the (here empty) monster table does not hold.
                    self.assertEqual(self.game.get(bob, "image_speed"), 0)
                self.tearDown()
        self.game.set("global", "particles", 1)
        # An attacker the map does not hold: nothing, `player` as it was.
        self.game.set("obj_client", "player", 77)
        self.game.inject(message(18, "s s u32 u16 s s", "bob", "spr_punch", 1, 1, "1", ""))
        self.assertEqual(self.game.get("obj_client", "player"), 77)

    def test_the_weapon_s_own_attack_speed_adds_to_the_message_s(self):
        """The item table holds the game's own item document, which an
        ITEM_DATABASE (here one of two of its rows) rebuilds whatever it
        carries; the speeds come from Python's reading of the document."""
        with open(ITEM_DOCUMENT, encoding="utf-8") as f:
            document = json.load(f)
        rows = [entry for entry in document.values() if entry["sprite"] in ("spr_punch", "spr_rapier")]
        speeds = {entry["sprite"]: float(entry["attackspeed"]) for entry in rows}
        self.assertEqual(len(set(speeds.values())), 2)  # two weapons of different speeds
        kept_items = self.game.get("global", "items")
        kept_rate = self.game.get("obj_client", "server_attack_speed")
        self.addCleanup(self.game.set, "global", "items", kept_items)
        self.addCleanup(self.game.set, "obj_client", "server_attack_speed", kept_rate)
        encoded = base64.b64encode(json.dumps({str(n): r for n, r in enumerate(rows)}).encode())
        self.game.inject(bytes([ITEM_DATABASE]) + encoded + b"\0")
        self.game.step_until(
            lambda: self.game.call("none", "get_item_info", "spr_rapier", "attackspeed") != 0, limit=60
        )
        for rate, weapon in ((100, "spr_punch"), (100, "spr_rapier"), (150, "spr_rapier"), (100, "spr_none")):
            with self.subTest(rate=rate, weapon=weapon):
                bob = self.arrive("Bob")
                self.game.set("obj_client", "server_attack_speed", rate)
                self.game.inject(message(18, "s s u32 u16 s s", "Bob", weapon, 640, 9100, "0.25", weapon))
                own = speeds.get(weapon, 0) * rate / 100
                # An instance keeps its animation speed in single precision.
                single = struct.unpack("<f", struct.pack("<f", 0.25 + own))[0]
                self.assertEqual(self.game.get(bob, "image_speed"), single)
                self.tearDown()


# ---------------------------------------------------------------------------
# The gates, and every layout


class GatesAndLayouts(RemoteCase):
    def test_the_gated_messages_wait_for_the_world(self):
        bob = self.arrive("Bob")
        self.game.set(bob, "x", 1)
        gated = [
            key("Bob", 37, 1, x=77, hspd="-1"),
            message(12, "s u32 u16 s", "Bob", 77, 1, "air"),
            message(18, "s s u32 u16 s s", "Bob", "spr_punch", 77, 1, "1", ""),
            triple(56, "Bob", 1, "spr_gatedhat"),
            message(41, "s", "Bob"),
        ]
        for connected in (0, 0.99):
            self.game.set("global", "connected", connected)
            for payload in gated:
                self.assertFalse(self.game.inject(payload), payload[0])
        self.assertEqual(self.of(bob, "x", "inair", "hat", "remove"), [1, 0, "spr_fused_hr_santa", 0])
        self.game.set("global", "connected", 1)
        for payload in gated[:4]:
            self.game.inject(payload)
            self.assertEqual(self.game.get(bob, "x"), 77, payload[0])
        self.assertEqual(self.game.get(bob, "hat"), "spr_gatedhat")
        self.game.inject(gated[4])
        self.assertEqual(self.game.get(bob, "remove"), 1)

    def layout_cases(self):
        """Per id: layout, values, and a (variable of obj_client, value) the
        whole message leaves."""
        spawn_values = [v for _, _, v in PLAYER_SPAWN]
        login_values = [v for _, _, v in LOGIN]
        # fmt: off
        cases = [(6, "s u8 u8 u32 u16 4*s", ["Bob", 203, 1, 4294967295, 65535, "1", "2", "3", "-1"], ("py", 65535)),
                 (7, PLAYER_SPAWN_LAYOUT, spawn_values, ("prpl", 9)), (8, LOGIN_LAYOUT, login_values, ("cprpl", 4)),
                 (12, "s u32 u16 s", ["Bob", 1, 2, "air"], ("pex", "air")),
                 (18, "s s u32 u16 s s", ["Bob", "spr_punch", 3, 4, "1", "w"], ("atkwf", "w")),
                 (41, "s", ["Zed"], ("dcuser", "Zed")), (51, "s", ["Zed"], ("kusr", "Zed")),
                 (97, "s", ["Zed"], ("poh", "Zed")), (146, "s", ["Zed"], ("fpvp", "Zed")),
                 (49, "s s", ["Zed", "a-1-2"], ("wploc", "a-1-2")), (91, "s s", ["Zed", "t"], ("twhat", "t")),
                 (93, "s s", ["Zed", "c:1"], ("gwhat", "c:1")), (153, "s s", ["Zed", "e"], ("en", "e")),
                 (56, "s u8 s", ["Zed", 1, "h"], ("hhat", "h")),
                 (70, "s u32 u16", ["Zed", 5, 6], ("mpy", 6)), (73, "4*s", ["Bob", "1", "2", "1"], ("estig", 2)),
                 (94, "s s u8", ["Zed", "spr_flowa", 255], ("ptisr", 255)), (99, "s u8", ["Zed", 200], ("mosize", 200)),
                 (160, "s u32 u32", ["rm_nowhere", 1, 4294967295], ("cr_y", 4294967295)),
                 (222, "s u32 u32 3*s", ["Zed", 1, 2, "3", "4", "5"], ("r_kxamt", 5))]
        value = {72: "hsit", 74: "hmount", 75: "hwskin", 76: "hhskin", 77: "habskin", 78: "hiaskin", 82: "hpskin",
                 108: "bsskin", 109: "pfskin", 110: "pfskin"}
        # fmt: on
        cases += [(n, "s u8 s", ["Zed", 1, "v%d" % n], (value[n], "v%d" % n)) for n, _, _ in COSMETICS]
        return cases

    def test_every_layout_round_trips_and_a_short_or_garbled_one_is_dropped(self):
        self.arrive("Bob")
        for message_id, layout, values, (name, value) in self.layout_cases():
            with self.subTest(id=message_id):
                payload = message(message_id, layout, *values)
                self.assertTrue(self.game.inject(payload))
                self.assertEqual(self.game.get("obj_client", name), value)
                self.game.set("obj_client", name, "before")
                broken = [
                    payload[:n] for n in range(1, len(payload)) if not (message_id == 73 and n >= len(b"\x49Bob\x00"))
                ]
                broken.append(payload.replace(b"\0", b"A"))  # a text without its end
                lines = self.debug_lines("dropped")
                for bad in broken:
                    self.assertTrue(self.game.inject(bad))
                self.assertEqual(self.game.get("obj_client", name), "before")
                self.assertEqual(self.debug_lines("dropped") - lines, len(broken))
                self.tearDown()
                self.arrive("Bob")
        self.assertEqual(self.debug_lines("its handler read"), 0)
        self.assertEqual(self.debug_lines("ends after"), 0)  # no read past a message's end
        self.game.step()  # still running


# ---------------------------------------------------------------------------
# Over the connection


class OverTheConnection(GameCase):
    world = World()

    def test_a_remote_player_appears_moves_and_leaves(self):
        server, game = self.server, self.game
        in_play(game)
        server.send(player_spawn(character="Eve", x=1300, y=9200, state="standing", possession="0:0:0"))
        game.step_until(lambda: game.count("instances:obj_player_dummy") == 1)
        eve = str(int(game.call("none", "ds_map_find_value", game.get("obj_client", "clients"), "Eve")))
        self.assertEqual([game.get(eve, "character"), game.get("obj_client", "ppx")], ["Eve", 1300])
        server.send(key("Eve", 37, 1, x=1320, y=9200, hspd="-4"))
        game.step_until(lambda: game.get(eve, "direction") == 180 and game.get(eve, "image_xscale") == -1)
        server.send(message(222, "s u32 u32 3*s", "Eve", 1400, 9150, "0", "0", "1"))
        game.step_until(lambda: game.get(eve, "sitting") == 1)
        server.send(message(41, "s", "Eve"))
        game.step_until(lambda: game.count("instances:obj_player_dummy") == 0)
        self.assertEqual(game.call("none", "ds_map_size", game.get("obj_client", "clients")), 0)


if __name__ == "__main__":
    unittest.main()
