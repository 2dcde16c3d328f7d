"""The world map in the whole client, reached by logging in against the
scripted game server: the terrain the world room builds on its first entry
(and never again), the second map room's terrain on every visit, the
action blocks and doorbells, the map's requests to the server (decoded by
Python's struct) and the server's action-block list."""
import os
import struct
import sys
import unittest

from fixtures import GameCase, clear_sent, sent_so_far

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "worldmap"))
import world_map  # noqa: E402

CLIENT = "obj_client"
TERRAIN = ["obj_step_on", "obj_jump_through", "obj_wall", "obj_water_block"]


class WorldMap(GameCase):
    def counts(self):
        return [self.game.count("instances:" + name) for name in TERRAIN]

    def sent_after(self, script, *arguments):
        """What the client sends when a script runs on the client object."""
        clear_sent(self.game, self.server)
        self.game.call(CLIENT, script, *arguments)
        self.game.step(2)
        return self.server.wait_for(lambda m: len(m) > 0)

    # --- the world's terrain ----------------------------------------------
    def test_the_world_room_builds_its_705_blocks_in_list_order(self):
        g = self.game
        self.assertEqual(self.counts(), [355, 315, 30, 5])
        blocks = world_map.read()
        first = int(g.call("none", "instance_position", 1, 9889, self.index("obj_step_on")))
        # Consecutive ids in list order: every block where the list puts it.
        for block in blocks:
            place = str(first + block.number)
            with self.subTest(entry=block.number):
                self.assertEqual(
                    (g.get(place, "object_index"), g.get(place, "x"), g.get(place, "y")),
                    (self.index(block.obj), block.x, block.y),
                )
        place = str(first)
        self.assertEqual(
            [g.get(place, v) for v in ("bbox_left", "bbox_top", "bbox_right", "bbox_bottom")], [0, 9888, 959, 9951]
        )
        self.assertEqual([g.get(place, v) for v in ("image_xscale", "image_yscale", "visible", "solid")], [30, 2, 0, 1])
        self.assertEqual(g.get(place, "sprite_index"), self.index("spr_block1"))
        last = str(first + 704)
        self.assertEqual(
            [g.get(last, v) for v in ("sprite_index", "image_xscale", "image_yscale", "depth")],
            [self.index("spr_water_block_noalpha"), 875, 12, -999999],
        )
        self.assertEqual(g.get(str(first + 487), "sprite_index"), self.index("spr_water_block"))
        # The markers keep the map's tags.
        self.assertEqual([g.get(str(first + 1), v) for v in ("owner", "type", "nomob")], ["0", "", 0])
        self.assertEqual(g.get(str(first + 2), "unique"), "")
        # The room's own artwork: its background tiles.
        self.assertEqual(g.call("none", "tile_get_count"), 7977)

    def test_a_mover_rests_on_the_first_ledge_of_the_world(self):
        g = self.game
        mover = g.instance("obj_doorbell", 1000, 9876 - 32)
        g.set(str(mover), "sprite_index", self.index("spr_block1"))
        g.set(str(mover), "vspd", 0)
        self.assertEqual(g.call(str(mover), "check_through", 1000, 9876 - 31), 1)
        self.assertEqual(g.call(str(mover), "check_ground"), 1)
        g.call(str(mover), "instance_destroy")

    def test_spawn_lanterns_light_for_the_saved_spawn(self):
        g = self.game
        flags = {}
        for n in range(g.count("instances:obj_flag")):
            flag = str(int(g.call("none", "instance_find", self.index("obj_flag"), n)))
            flags[g.get(flag, "name")] = flag
        self.assertEqual(
            sorted(k if isinstance(k, str) else "%g" % k for k in flags), ["1"] + [str(n) for n in range(2, 10)]
        )
        on, off = self.index("spr_lantern_on"), self.index("spr_lantern_off")
        # (the player's saved spawn, the flags lit)
        for spawn, lit in [(1, ["1"]), (7, [7]), (12, []), ("3", [3]), (None, [])]:
            with self.subTest(spawn=spawn):
                g.set("obj_player", "spawn", spawn)
                g.step()
                self.assertEqual([k for k, f in flags.items() if g.get(f, "sprite_index") == on], lit)
                self.assertTrue(all(g.get(f, "sprite_index") in (on, off) for f in flags.values()))
        self.assertAlmostEqual(g.get(flags["1"], "image_speed"), 0.3, places=6)

    def test_the_water_layers(self):
        g = self.game
        self.assertEqual(g.count("instances:obj_water_standing"), 118)
        surface = g.call("none", "instance_find", self.index("obj_water_standing"), 0)
        for variable, value in [("depth", 1000004), ("image_speed", 0.45), ("image_alpha", 0.9)]:
            self.assertAlmostEqual(g.get(str(int(surface)), variable), value, places=6)
        # The front bands the local player's creation made.
        front = int(g.call("none", "instance_find", self.index("obj_water_standing_front"), 0))
        self.assertEqual(g.count("instances:obj_water_standing_front"), 1)
        self.assertEqual(g.get(str(front), "depth"), -1000000)
        g.trace("draw_sprite_ext")
        g.traced()
        g.step()
        bands = [c[3:6] for c in g.traced() if c[1] == self.index("spr_water_anim_front")]
        self.assertEqual(len(bands), 20)
        self.assertEqual(bands[:3], [[32514, 6560, 732], [32386, 5248, 252], [76032, 9856, 128]])
        self.assertEqual(bands[-1], [83264, 9856, 7000])

    def test_a_ledge_made_visible_shows_its_owner(self):
        g = self.game
        ledge = g.instance("obj_jump_through", 500, 600)
        g.set(str(ledge), "visible", 1)
        g.trace("draw_text")
        g.traced()
        g.step()
        self.assertIn(["draw_text", 500, 600, "0"], g.traced())
        g.call(str(ledge), "instance_destroy")

    # --- action blocks and doorbells ---------------------------------------
    def test_action_blocks_and_their_numbers(self):
        g = self.game
        blocks = g.get(CLIENT, "action_blocks")
        self.assertEqual(len(blocks), 5)
        self.assertEqual(blocks[0], 0)
        positions = [(5888, 9750), (34944, 9808), (50000, 0), (29440, 9704)]
        for n in range(1, 5):
            with self.subTest(block=n):
                place = str(int(blocks[n]))
                self.assertEqual(g.get(place, "object_index"), self.index("obj_action_block"))
                self.assertEqual((g.get(place, "x"), g.get(place, "y")), positions[n - 1])
                self.assertEqual(g.get(place, "name"), n)
        self.assertEqual(g.count("instances:obj_action_block"), 4)

    def test_the_servers_action_block_list_is_applied_as_it_arrives(self):
        g = self.game
        blocks = [str(int(b)) for b in g.get(CLIENT, "action_blocks")[1:]]

        def triggers():
            return [(g.get(b, "trigger"), g.get(b, "text")) for b in blocks]

        g.inject(b"\x42" + b"A:1;B:2;C:9;D:0;" + b"\x00")
        self.assertEqual(triggers(), [(0, ""), (9, ""), (2, "Not this time..."), (1, "Not this time...")])
        g.inject(b"\x42" + b"A:3;B:0;" + b"\x00")
        self.assertEqual(
            triggers(), [(0, ""), (3, "Not this time..."), (2, "Not this time..."), (1, "Not this time...")]
        )
        # A fifth record names no block: the first four are applied, the
        # fifth changes nothing, with one debug line.
        g.inject(b"\x42" + b"A:4;B:5;C:6;D:7;E:8;" + b"\x00")
        self.assertEqual(
            triggers(),
            [(7, "Not this time..."), (6, "Not this time..."), (5, "Not this time..."), (4, "Not this time...")],
        )
        self.assertEqual(g.log().count("action-block list has 5 records"), 1)
        self.assertEqual(g.get(CLIENT, "newactions"), "A:4;B:5;C:6;D:7;E:8;")

    def test_is_action_and_required_action_follow_the_player(self):
        g = self.game
        # What the player set-up gives the local player: its mask.
        g.set("obj_player", "sprite_index", self.index("spr_character_mask"))
        blocks = [str(int(b)) for b in g.get(CLIENT, "action_blocks")[1:]]
        g.set(blocks[1], "trigger", 3)
        cases = [((34944 + 10, 9808 + 10), 1, 3), ((34944 - 40, 9808), 0, 3), ((50010, 5), 1, None)]
        for (px, py), inside, trigger in cases:
            with self.subTest(at=(px, py)):
                g.set("obj_player", "x", px)
                g.set("obj_player", "y", py)
                self.assertEqual(g.call("obj_player", "is_action"), inside)
                expected = g.get(blocks[2], "trigger") if trigger is None else trigger
                self.assertEqual(g.call("obj_player", "required_action"), expected)

    def test_doorbells(self):
        g = self.game
        bells = g.get("global", "event_doorbells")
        self.assertEqual(len(bells), 14)
        ninth = str(int(bells[9]))
        self.assertEqual((g.get(ninth, "x"), g.get(ninth, "y"), g.get(ninth, "name")), (14122, 9853, "10"))
        self.assertEqual([g.get(str(int(b)), "name") for b in bells], [str(n) for n in range(1, 15)])
        g.set("global", "doorbell_update", "7:1")
        g.call(CLIENT, "update_doorbell")
        self.assertEqual([g.get(str(int(b)), "home") for b in bells[5:8]], [None, 1, None])

    # --- requests ------------------------------------------------------------
    def test_the_maps_requests_on_the_wire(self):
        self.game.set("global", "sounds", 0)
        self.game.trace("audio_play_sound")
        self.game.traced()
        cases = [
            (("change_rooms", 1, "rm_squared_1"), bytes.fromhex("A0 01 72 6D 5F 73 71 75 61 72 65 64 5F 31 00")),
            (("change_rooms", 0, "rm_squared_1"), bytes.fromhex("A0 00") + b"rm_squared_1\x00"),
            (("change_rooms", 1, ""), bytes.fromhex("A0 01 00")),
            (("save_spawn", 3), bytes.fromhex("1F 03")),
            (("use_warp", "forest"), b"\x31forest\x00"),
            (("event_doorbell_knock",), b"\x82"),
            (("nonevent_knock",), b"\xbd"),
        ]
        for (script, *arguments), payload in cases:
            with self.subTest(script=script, arguments=arguments):
                sent = self.sent_after(script, *arguments)
                self.assertEqual(sent, [payload])
        self.assertEqual(self.game.get(CLIENT, "flag"), 3)
        # (Earlier cases traced the drawing too, which each frame does.)
        sounds = lambda: [c for c in self.game.traced() if c[0] == "audio_play_sound"]  # noqa: E731
        self.assertEqual(sounds(), [])  # sounds off: no save sound
        self.game.set("global", "sounds", 1)
        self.sent_after("save_spawn", 4)
        self.assertEqual([c[0] for c in sounds()], ["audio_play_sound"])

    def test_platform_requests(self):
        g = self.game
        g.set("obj_player", "character", "Tester")
        platform = self.index("obj_platform")

        def platforms(*owners):
            made = [g.instance("obj_platform", 100 * n, 100) for n, _ in enumerate(owners)]
            for one, owner in zip(made, owners):
                g.set(str(one), "owner", owner)
            return made

        request = struct.pack("<B", 118) + b"spr_platform_personal\x00" + struct.pack("<II", 640, 9000)
        # (status, platforms standing (their owners), sent)
        cases = [
            (98, [], True),
            (100, [], True),
            (98, ["Tester"], False),
            (98, ["Other"], True),
            (98, ["Other", "Else"], True),
            (99, ["Tester", "Tester"], True),
            (99, ["Other"], True),
            (100, ["Other"], False),
            (100, ["Tester"], False),
        ]
        for status, owners, sent in cases:
            with self.subTest(status=status, owners=owners):
                made = platforms(*owners)
                g.set("obj_player", "status", status)
                clear_sent(self.game, self.server)
                g.call(CLIENT, "use_platform", "spr_platform_personal", 640, 9000)
                g.step(3)
                self.assertEqual(sent_so_far(g, self.server), [request] if sent else [])
                for one in made:
                    g.call(str(one), "instance_destroy")
                g.step()
                self.assertEqual(g.count("instances:obj_platform"), 0, platform)

    # --- the second map room, last: the player leaves the world ----------------
    def test_z_the_second_map_room_holds_its_own_terrain_on_every_visit(self):
        g = self.game
        world = self.counts()
        squared = self.index("rm_squared_1")
        step_on = self.index("obj_step_on")
        for visit in range(2):
            with self.subTest(visit=visit):
                g.call(CLIENT, "room_goto", squared)
                g.step(2)
                self.assertEqual(g.room(), "rm_squared_1")
                here = self.counts()
                self.assertEqual([a - b for a, b in zip(here, world)], [16, 8, 0, 2])
                self.assertEqual(g.call("none", "tile_get_count"), 1325)
                in_front = g.call("none", "tile_get_ids_at_depth", -999999)
                self.assertEqual(len(in_front), 93)
                # The columns cover the floor's width, each to the room's bottom.
                for x in range(0, 3072, 32):
                    column = int(g.call("none", "instance_position", x, 1023, step_on))
                    self.assertGreater(column, 0, x)
                    self.assertEqual(g.get(str(column), "bbox_bottom"), 1023, x)
                g.call(CLIENT, "room_goto", self.index("rm_world"))
                g.step(2)
                self.assertEqual(g.room(), "rm_world")
                self.assertEqual(self.counts(), world)  # nothing built again, nothing carried back
        self.assertEqual(g.count("instances:obj_action_block"), 4)
        self.assertEqual(g.count("instances:obj_doorbell"), 14)


if __name__ == "__main__":
    unittest.main()
