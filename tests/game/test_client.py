"""The world's client object in the whole client, reached by logging in
against the scripted game server: its start-up (what it builds, in which
order, and its edge cases), the timed traffic over thousands of steps, the
no-traffic watchdog, distance culling, gamepad detection, the window drag,
size toggle and hot keys and its counters, and what a logout's restart
gives back of the objects alive then. The whole logout, and what it leaves
behind, is played on the local server (tests/play/test_journey.py). Bytes
are decoded by Python's struct."""
import struct
import time
import unittest

from fixtures import NO_VERSION_ANSWER, GameCase, ProbeError, World, clear_sent, ids, what_the_world_sets

SESSION_READY, SEND_UDP_POS, AUTO_PING, SAVE_STATE, SERVER_SYNC = 220, 222, 55, 44, 92
CLIENT = "obj_client"
SKY = (5000, 2000)  # open sky in the grassland


def count_before_login(game):
    game.before_login = game.resources()


def in_world(traced=()):
    """A client logged in to the world of a local session, what it held
    before the login counted; untraced, with what later areas set."""
    return World(traced=traced, before=(count_before_login,), frames=0, then=() if traced else (what_the_world_sets,))


def object_index(game, name):
    return int(game.call("none", "asset_get_index", name))


class WorldEntry(GameCase):
    """One client in the world: what its start-up built, then the cases of
    its step, begin step and alarms, each on the running client."""

    world = in_world(traced=("instance_create", "network_send_packet", "part_system_create"))

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.entry_trace = cls.game.traced()
        cls.received_at_entry = cls.server.wait_for(lambda m: SESSION_READY in ids(m))
        cls.at_entry = cls.game.resources()
        cls.alarms_at_entry = [cls.game.get(CLIENT, "alarm", i) for i in range(12)]
        what_the_world_sets(cls.game)

    def setUp(self):
        clear_sent(self.game, self.server)
        self.game.traced()

    # --- start-up --------------------------------------------------------
    def test_session_ready_follows_the_player_windows_and_platforms(self):
        # The login request, the character data request, the HUD's first
        # keep-alive (made with the player), then SESSION_READY.
        self.assertEqual(ids(self.received_at_entry), [1, 2, AUTO_PING, SESSION_READY])
        self.assertEqual(self.received_at_entry[-1], b"\xdc\x01")
        calls = self.entry_trace
        sent_at = [i for i, c in enumerate(calls) if c[0] == "network_send_packet"]
        created = [(i, c[3]) for i, c in enumerate(calls) if c[0] == "instance_create"]
        ready = sent_at[3]
        before = [obj for i, obj in created if i < ready]
        names = {
            object_index(self.game, n): n
            for n in ["obj_player", "obj_inventory", "obj_hotbar", "obj_castleplat", "obj_prompt", "obj_potions"]
        }
        self.assertEqual(before[0], object_index(self.game, "obj_player"))
        self.assertEqual(before.count(object_index(self.game, "obj_castleplat")), 11)
        for name in ["obj_inventory", "obj_hotbar"]:
            self.assertIn(object_index(self.game, name), before)
        after = [obj for i, obj in created if i > ready]
        for name in ["obj_prompt", "obj_potions"]:
            self.assertIn(object_index(self.game, name), after, names)
        # The player's fight countdown, mount puff, dash streak, weapon
        # particles (the petal trail's two systems, the fused sparkle's, the
        # six weapon effects' and the electric arcs' sparks), lit-up hat glow and gold-plated hat sparkles,
        # its 59 systems of the hit, hat, trail, seat and emote effects, the
        # sky's stars and the mountain fog are made with the player, and the
        # shared firework system by the client, before it; the client's own
        # effects (the castle fire first) after it.
        systems = [i for i, c in enumerate(calls) if c[0] == "part_system_create"]
        self.assertEqual(sum(1 for i in systems if i < ready), 18 + 59)
        self.assertEqual(sum(1 for i in systems if i > ready), 2)

    def test_alarms_are_armed_for_the_periodic_traffic(self):
        armed = {i: a for i, a in enumerate(self.alarms_at_entry) if a > 0}
        self.assertEqual(armed, {0: 1800, 4: 900, 5: 150, 8: 300})

    def test_the_world_effects_are_built_once(self):
        # The client's castle fire and snow, the shared firework system and
        # its 28 types, the 84 types every rocket shares, the sky's stars, the player's fight countdown (a type
        # for each number and the close), its mount puff, dash streak,
        # weapon particles (10 systems, 20 types, 18 emitters), hat glow and
        # hat sparkles, its hit, hat, trail, seat and emote effects (59
        # systems, 122 types, 71 emitters), and the mountain fog.
        made = {what: self.at_entry[what] - self.game.before_login[what] for what in self.game.SESSION_RESOURCES}
        self.assertEqual(
            [made["particle_systems"], made["particle_types"], made["emitters"], made["audio_emitters"]],
            [20 + 59, 69 + 84 + 122, 28 + 71, 1],
        )
        self.assertEqual(self.game.get(CLIENT, "chat"), [0, 4, "Vesk", "1.3.11"])
        self.assertEqual(
            [self.game.get("global", "equiptimer"), self.game.get("global", "firework")], [0, "spr_firework_1_random"]
        )
        # The inventory where the saved window places put it.
        self.assertEqual([self.game.get("obj_inventory", "x"), self.game.get("obj_inventory", "y")], [300, 120])

    # --- alarms ----------------------------------------------------------
    def test_alarm_4_syncs_a_slow_client(self):
        cases = [(29.9, 0, True), (30, 169, False), (60, 170, True), (60, 169.9999999999, True), (30, 0, False)]
        for fps, ping, syncs in cases:
            with self.subTest(fps_real=fps, auto_pingr=ping):
                self.game.command("fps_real %r" % fps)
                self.game.set(CLIENT, "auto_pingr", ping)
                self.game.set(CLIENT, "alarm", 1, 4)
                clear_sent(self.game, self.server)
                self.game.step()
                if syncs:
                    sync = [m for m in self.server.wait_for(lambda m: SERVER_SYNC in ids(m)) if m[0] == SERVER_SYNC]
                    self.assertEqual(len(sync), 1)
                    x, y = struct.unpack("<II", sync[0][1:])
                    self.assertEqual((x, y), (self.game.get("obj_player", "x"), self.game.get("obj_player", "y")))
                else:
                    time.sleep(0.1)
                    self.assertNotIn(SERVER_SYNC, ids(self.server.received()))
                self.assertEqual(self.game.get(CLIENT, "alarm", 4), 900)
        self.game.command("fps_real -1")

    def test_a_save_is_skipped_while_not_connected(self):
        self.game.set("global", "connected", 0)
        self.game.set(CLIENT, "alarm", 1, 0)
        self.game.step()
        time.sleep(0.1)
        self.assertNotIn(SAVE_STATE, ids(self.server.received()))
        self.assertEqual(self.game.get(CLIENT, "alarm", 0), 1800)

    def test_alarm_2_without_a_logout_does_nothing(self):
        self.game.set(CLIENT, "logout", 0)
        self.game.set(CLIENT, "alarm", 1, 2)
        self.game.step(2)
        self.assertEqual(self.game.room(), "rm_world")
        self.assertEqual(self.server.connected_count(), 1)

    # --- begin step: distance culling --------------------------------------
    def test_distance_culling(self):
        monster = object_index(self.game, "obj_monster")
        dummy = object_index(self.game, "obj_player_dummy")
        self.game.set("obj_player", "x", 10000)
        self.game.set("obj_player", "y", 5000)
        # Distances run from the player's mask: its left, right and bottom edges.
        left = int(self.game.get("obj_player", "bbox_left"))
        right = int(self.game.get("obj_player", "bbox_right"))
        bottom = int(self.game.get("obj_player", "bbox_bottom"))
        # Bounding boxes are whole pixels: 1201 across and 1600 down is just
        # over 2000 pixels away (2000.6).
        placed = [
            (right + 2000, bottom, "spr_slime", True),
            (right + 1201, bottom + 1600, "spr_slime", False),
            (right + 1200, bottom + 1600, "spr_slime", True),
            (30000, 5000, "spr_zerovudo", True),
            (left - 2001, bottom, 0, False),
            (left - 2000, bottom, "spr_ship", True),
        ]
        made = []
        for x, y, sprite, _ in placed:
            i = int(self.game.call("none", "instance_create", x, y, monster))
            self.game.set(str(i), "sprite", sprite)
            made.append(i)
        # A remote player's box rises from its feet, its origin, to its head.
        mask = int(self.game.call("none", "asset_get_index", "spr_character_mask"))
        rise = int(self.game.call("none", "sprite_get_yoffset", mask))
        near = int(self.game.call("none", "instance_create", 10000, bottom + 1999 + rise, dummy))
        far = int(self.game.call("none", "instance_create", 10000, bottom + 2001 + rise, dummy))
        self.game.set(CLIENT, "status", 0)
        self.game.step()
        self.assertEqual([self.game.get(str(i), "visible") for i in made], [int(v) for *_, v in placed])
        self.assertEqual([self.game.get(str(near), "visible"), self.game.get(str(far), "visible")], [1, 0])
        # A ship far away shows while the long-eye view lasts.
        ship = int(self.game.call("none", "instance_create", 40000, 5000, monster))
        self.game.set(str(ship), "sprite", "spr_ship")
        self.game.set(CLIENT, "longeye", 1)
        self.game.step()
        self.assertEqual(self.game.get(str(ship), "visible"), 1)
        self.game.set(CLIENT, "longeye", 0)
        self.game.step()
        self.assertEqual(self.game.get(str(ship), "visible"), 0)
        # Staff from 95 on: no pass, no countdown.
        self.game.set(CLIENT, "status", 95)
        self.game.set(str(far), "visible", 1)
        countdown = self.game.get(CLIENT, "__dit")
        self.game.step(3)
        self.assertEqual([self.game.get(str(far), "visible"), self.game.get(CLIENT, "__dit")], [1, countdown])
        self.game.set(CLIENT, "status", 0)
        for i in made + [near, far, ship]:
            self.game.call(str(i), "instance_destroy")

    # --- gamepads ----------------------------------------------------------
    def test_the_first_connected_gamepad_is_used(self):
        cases = [({2: 1}, 4, 2), ({0: 1, 2: 1}, 4, 0), ({}, 4, 7), ({3: 1}, 0, 7)]
        for connected, slots, expected in cases:
            with self.subTest(connected=connected, slots=slots):
                self.game.stub("gamepad_get_device_count", slots)
                self.game.stub_by_first_argument("gamepad_is_connected", connected, 0)
                self.game.set("global", "gamepad", 7)
                self.game.traced()
                self.game.call(CLIENT, "check_gamepad")
                self.assertEqual(self.game.get("global", "gamepad"), expected)
                asked = [c[1] for c in self.game.traced() if c[0] == "gamepad_is_connected"]
                self.assertEqual(asked, list(range(min(slots, (min(connected) + 1) if connected else slots))))
        self.game.unstub("gamepad_get_device_count")
        self.game.unstub("gamepad_is_connected")
        self.game.set("global", "gamepad", 0)

    # --- the window and the hot keys ---------------------------------------
    def press(self, x, y):
        self.game.command("mouse %d %d" % (x, y))
        self.game.command("press 1")
        self.game.step()

    def release(self):
        self.game.command("release 1")
        self.game.step()

    def test_the_window_drags_by_its_top_strip(self):
        for x, y, drags in [(100, 14, 1), (100, 15, 0), (0, 5, 0), (1279, 0, 1), (1280, 3, 0)]:
            with self.subTest(x=x, y=y):
                self.game.set("global", "reposition", 0)
                self.press(x, y)
                self.assertEqual(self.game.get("global", "reposition"), drags)
                self.release()
        # A GUI window being dragged keeps the game window still.
        self.game.set("obj_inventory", "moving", 1)
        self.press(100, 5)
        self.assertEqual(self.game.get("global", "reposition"), 0)
        self.release()
        self.game.set("obj_inventory", "moving", 0)

    def keys(self, *codes, up=True):
        for code in codes:
            self.game.command("keydown %d" % code)
        self.game.step()
        if up:
            for code in codes:
                self.game.command("keyup %d" % code)
            self.game.step()

    def resized(self):
        """Steps until the runner has made a pending change of the window's
        size (it waits ten frames, as the system's runner does)."""
        self.game.step(11)

    def window_width(self):
        return self.game.call("none", "window_get_width")

    def test_alt_and_enter_in_one_step_toggle_the_display_size(self):
        self.game.command("screen 1920 1080")
        self.assertEqual(self.window_width(), 1280)
        self.game.set("global", "swx", 40)
        self.game.set("global", "swy", 30)
        self.keys(18, 13)
        self.resized()
        self.assertEqual([self.window_width(), self.game.call("none", "window_get_height")], [1920, 1080])
        self.assertEqual([self.game.call("none", "window_get_x"), self.game.call("none", "window_get_y")], [0, 0])
        self.assertEqual([self.game.get(CLIENT, "view_wport", 0), self.game.get(CLIENT, "view_hport", 0)], [1920, 1080])
        # The drag strip works only in the small window.
        self.game.set("global", "reposition", 0)
        self.press(100, 5)
        self.assertEqual(self.game.get("global", "reposition"), 0)
        self.release()
        self.keys(18, 13)
        self.resized()
        self.assertEqual([self.window_width(), self.game.call("none", "window_get_height")], [1280, 720])
        self.assertEqual([self.game.call("none", "window_get_x"), self.game.call("none", "window_get_y")], [40, 30])
        # Alt held, Enter a step later: nothing.
        self.keys(18, up=False)
        self.keys(13)
        self.game.command("keyup 18")
        self.resized()
        self.assertEqual(self.window_width(), 1280)

    def test_i_toggles_the_inventory_unless_something_holds_the_keys(self):
        self.game.set("obj_inventory", "visible", 0)
        self.keys(ord("I"))
        self.assertEqual(self.game.get("obj_inventory", "visible"), 1)
        self.keys(ord("I"))
        self.assertEqual(self.game.get("obj_inventory", "visible"), 0)
        for place, name in [
            (CLIENT, "typing"),
            (CLIENT, "storage"),
            ("global", "placing_platform"),
            ("obj_prompt", "active"),
        ]:
            with self.subTest(held_by=name):
                self.game.set(place, name, 1)
                self.keys(ord("I"))
                self.assertEqual(self.game.get("obj_inventory", "visible"), 0)
                self.game.set(place, name, 0)
        self.game.set("obj_stats", "visible", 0)
        self.keys(ord("T"))
        self.assertEqual(self.game.get("obj_stats", "visible"), 1)
        self.game.set(CLIENT, "storage", 1)  # the storage holds only 'I'
        self.keys(ord("T"))
        self.assertEqual(self.game.get("obj_stats", "visible"), 0)
        self.game.set(CLIENT, "storage", 0)

    # --- counters ----------------------------------------------------------
    def test_step_counters(self):
        g = self.game
        g.set(CLIENT, "online", 148)
        g.set(CLIENT, "cbt_initial", 1)
        g.step()
        self.assertEqual([g.get(CLIENT, "online"), g.get(CLIENT, "cbt_initial")], [149, 1])
        g.step()
        self.assertEqual([g.get(CLIENT, "online"), g.get(CLIENT, "cbt_initial")], [150, 0])
        g.set("global", "resisttimer", 0.5)
        g.step(3)
        self.assertEqual(g.get("global", "resisttimer"), -0.5)
        g.set(CLIENT, "_packet_timer", 29)
        g.set(CLIENT, "_packet_count", 12)
        g.step()
        self.assertEqual([g.get(CLIENT, v) for v in ["_packet_timer", "_packet_numsec", "_packet_count"]], [1, 12, 0])

    def test_the_timed_event_counts_down_every_eleventh_step(self):
        g = self.game
        # The clock stands still: what the countdown shows depends on the
        # steps alone, not on how fast they run.
        now = g.call("none", "date_current_datetime")
        g.stub("date_current_datetime", now)
        self.addCleanup(g.unstub, "date_current_datetime")
        g.set(CLIENT, "_remix_end_datetime", now + 65.5 / 86400)
        g.set(CLIENT, "_remix_recount", 0)
        g.set(CLIENT, "_remix_active", 1)
        g.step()
        self.assertEqual(g.get(CLIENT, "_remix_recount"), 10)
        self.assertEqual(g.get(CLIENT, "_remix_texttime"), "01:05")
        g.set(CLIENT, "_remix_texttime", "stale")
        g.step(10)
        self.assertEqual([g.get(CLIENT, "_remix_recount"), g.get(CLIENT, "_remix_texttime")], [0, "stale"])
        g.step()
        self.assertEqual(g.get(CLIENT, "_remix_texttime"), "01:05")
        g.set(CLIENT, "_remix_active", 0)
        g.step(3)
        self.assertEqual(g.get(CLIENT, "_remix_recount"), 10)

    # --- the world room ----------------------------------------------------
    def test_placed_flags_and_shops_carry_their_names(self):
        flags = [
            self.game.get(str(i), "name")
            for i in [100132, 100133, 100134, 100136, 100137, 100139, 100140, 100142, 100143]
        ]
        self.assertEqual(flags, ["1", 3, 2, 4, 5, 6, 7, 8, 9])
        shops = [(self.game.get(str(i), "name"), self.game.get(str(i), "shop_desc")) for i in [100135, 100138, 100141]]
        self.assertEqual([name for name, _ in shops], ["First Stop Shop", "Willy", "Zudir"])
        self.assertEqual(shops[2][1], "Nothing costs more than 0 gold!")

    def test_z_the_world_is_built_once(self):
        # The last of the class: the player goes to the second map and back.
        self.game.trace("display_reset")
        self.game.traced()
        flags = self.game.count("instances:obj_flag")
        self.game.call(CLIENT, "room_goto", self.game.call("none", "asset_get_index", "rm_squared_1"))
        self.game.step(2)
        self.assertEqual(self.game.room(), "rm_squared_1")
        self.game.call(CLIENT, "room_goto", self.game.call("none", "asset_get_index", "rm_world"))
        self.game.step(2)
        self.assertEqual(self.game.room(), "rm_world")
        traced = self.game.traced()
        # rm_squared_1's creation code only: its 26 terrain blocks, then its display reset.
        self.assertEqual([c for c in traced if c[0] == "display_reset"], [["display_reset", 0, 1]])
        self.assertEqual(sum(1 for c in traced if c[0] == "instance_create"), 26)
        self.assertEqual(self.game.count("instances:obj_flag"), flags)
        self.assertEqual(self.game.count("instances:obj_client"), 1)


class StartUp(GameCase):
    """The start-up's edge cases: further client objects made in the world
    of one logged-in client, each with the login globals of its case; and
    what the runner's own start-up set for the process."""

    world = in_world()

    def start_another(self, **globals_):
        """A second client object made with these login globals; its id."""
        for name, value in globals_.items():
            self.game.set("global", name, value)
        return int(self.game.call("none", "instance_create", 0, 0, object_index(self.game, CLIENT)))

    def forget(self, instance):
        self.game.call(str(instance), "instance_destroy")

    def test_start_up_cases(self):
        cases = [
            ({"status": 90}, {"mod_spawn": "", "mod_moveplayer": "", "mod_spawn_fool": 0}, True),
            ({"status": 91}, {"mod_spawn": 0, "mod_moveplayer": 0, "mod_spawn_fool": 0}, True),
            ({"status": 89.5}, {"mod_spawn": "", "mod_moveplayer": "", "mod_spawn_fool": 0}, False),
            ({"status": 0, "debugging": "1"}, {"server_debugging": "true"}, False),
            ({"status": 0, "debugging": "0"}, {"server_debugging": "false"}, False),
            ({"status": 0, "debugging": ""}, {"server_debugging": "false"}, False),
            ({"status": 0, "debugging": 1}, {"server_debugging": "false"}, False),
            # The chat dims three minutes after the last line with a sender.
            ({"status": 0}, {"chat_dim_level": 1, "chat_dim_timer": 5400, "chat_dim_timer_setting": 5400}, False),
        ]
        for globals_, expected, has_list in cases:
            with self.subTest(**globals_):
                lists = self.game.count("ds_list")
                client = self.start_another(**globals_)
                for name, value in expected.items():
                    self.assertEqual(self.game.get(str(client), name), value, name)
                self.assertEqual(self.game.get(str(client), "mod_move") is not None, has_list)
                # The client's own lists, and the circle window's three rank lists.
                self.assertEqual(self.game.count("ds_list") - lists, 11 + (1 if has_list else 0))
                self.forget(client)

    def test_boss_battle_start_up(self):
        # Past the first stage the login's stage is applied: stage 2 is the
        # second phase.
        for stage, expected in [(0, None), (1, (1, 0, 0, 0)), (2, (2, 83550, 9872, 7))]:
            with self.subTest(stage=stage):
                for _ in range(self.game.count("instances:obj_bb")):
                    self.game.call("obj_bb", "instance_destroy")
                client = self.start_another(init_bb_info=stage, init_bb_info_e=7)
                if expected is None:
                    self.assertEqual(self.game.count("instances:obj_bb"), 0)
                else:
                    self.assertEqual(self.game.count("instances:obj_bb"), 1)
                    got = tuple(self.game.get("obj_bb", v) for v in ["phase", "x", "y", "p3_extra"])
                    self.assertEqual(got, expected)
                self.forget(client)
        self.game.set("global", "init_bb_info", 0)

    def test_christmas_snow_only_on_a_whole_flag(self):
        self.game.trace("effect_create_below")
        for flag, made in [(1, 1), (0.9, 0), (0, 0), (2, 1)]:
            with self.subTest(event_christmas=flag):
                self.game.traced()
                client = self.start_another(event_christmas=flag)
                snow = [c for c in self.game.traced() if c[0] == "effect_create_below"]
                self.assertEqual(snow, [["effect_create_below", 11, 0, 0, 1, 8421504]] * made)
                self.forget(client)
        self.game.set("global", "event_christmas", 0)

    def test_the_runner_s_start_up_keeps_large_blocks_in_the_c_heap(self):
        """The C heap's policy is the process's, set as the runner starts:
        a block of some megabytes comes from the kept heap, where the
        allocator's default would map it afresh (and fault it in page by
        page at each use)."""
        mapped = self.game.command("large_block_mapped")
        if mapped is None:
            self.skipTest("the address sanitiser's allocator maps its own blocks")
        self.assertIs(mapped, False)


class PeriodicTraffic(GameCase):
    """3,000 steps in the world from the start-up, the character counted as
    connected: the position reports, pings and the save, stamped with the
    step they went out in (the client's step calls audio_emitter_position
    once a step; alarms run before it)."""

    world = in_world()

    def test_reports_pings_and_the_save_keep_their_periods(self):
        server, game = self.server, self.game
        game.set("global", "connected", 1)
        game.command("fps_real 60")
        game.trace("audio_emitter_position", "network_send_packet")
        for _ in range(3):
            game.step(1000)
            # What the networking event does when the server speaks.
            game.set(CLIENT, "timesincelast", 0)
        calls = game.traced()
        received = server.wait_for(lambda m: len(m) >= 4 + sum(c[0] == "network_send_packet" for c in calls))
        sends = []
        step = 1
        for call in calls:
            if call[0] == "audio_emitter_position":
                step += 1
            else:
                sends.append(step)
        # After the login request, the data request, the HUD's keep-alive and
        # SESSION_READY.
        stamped = list(zip(sends, [m[0] for m in received[4:]]))
        by_id = {}
        for step, message in stamped:
            by_id.setdefault(message, []).append(step)
        reports, pings = by_id[SEND_UDP_POS], by_id[AUTO_PING]
        self.assertEqual(reports[0], 150)
        self.assertTrue(all(10 <= b - a <= 22 for a, b in zip(reports, reports[1:])), reports)
        self.assertGreater(len(set(b - a for a, b in zip(reports, reports[1:]))), 5)
        self.assertEqual(pings[0], 300)
        self.assertTrue(all(210 <= b - a <= 270 for a, b in zip(pings, pings[1:])), pings)
        self.assertEqual(by_id[SAVE_STATE], [1800])
        self.assertNotIn(SERVER_SYNC, by_id)
        payload = [m for m in received if m[0] == SEND_UDP_POS][0]
        name, rest = payload[1:].split(b"\x00", 1)
        self.assertEqual(name, b"Tester")
        x, y = struct.unpack("<II", rest[:8])
        self.assertEqual((x, y), (1312, 9400))


class SilentServer(GameCase):
    world = in_world()

    def test_a_minute_without_data_ends_the_game_ten_seconds_later(self):
        server, game = self.server, self.game
        game.set(CLIENT, "timesincelast", 1795)
        game.step(5)
        self.assertEqual(game.get(CLIENT, "timesincelast"), 1800)
        game.step()  # 1800 is still counted
        self.assertEqual(game.get(CLIENT, "timesincelast"), 1801)
        game.step()  # it fires
        line = ["", "Timed out, closing game in 10 seconds."]
        self.assertEqual([r[2:] for r in game.chat() if r[3].startswith("Timed out")], [line])
        self.assertEqual(game.get(CLIENT, "alarm", 3), 300)
        game.step(200)
        self.assertEqual([r[2:] for r in game.chat() if r[3].startswith("Timed out")], [line])
        self.assertEqual(game.get(CLIENT, "timesincelast"), -1)
        steps = 200
        with self.assertRaises(ProbeError):
            while steps < 400:
                steps += 1
                game.step()
        self.assertEqual(steps, 300)  # the 300th step after the line ends the game
        self.assertEqual(game.close(), 0)


class LostServer(GameCase):
    """The server's end, seen from the world: the line that says the
    connection is lost, the watchdog's ending, and the lines drawn once the
    world is no more connected. A save then resent is played on the local
    server (tests/play/test_seams.py)."""

    world = in_world()

    def test_a_lost_connection_is_said_within_two_seconds_and_the_game_ends(self):
        game, server = self.game, self.server
        start = len(game.chat())
        game.set("global", "connected", 1)
        game.set(CLIENT, "alarm", 22, 5)  # the position reports' cycle, as it runs after its first round
        server.hang_up()
        lost, timed_out = "Connection to the game server lost.", "Timed out, closing game in 10 seconds."
        # The close reaches the client through the network in its own time.
        game.until(lambda: lost in game.chat_texts(start), 60)
        self.assertEqual(game.chat_texts(start), [lost, timed_out])
        self.assertEqual(game.get(CLIENT, "alarm", 3), 300)
        self.assertEqual(game.get(CLIENT, "timesincelast"), -1)

        # The ending is read in the chat even once the world is no more connected.
        game.set("global", "connected", 0)
        game.trace("draw_text")
        game.step()
        drawn = [c[3] for c in game.traced() if c[0] == "draw_text"]
        self.assertIn(lost, drawn)
        self.assertIn(timed_out, drawn)


PARTICLES = ("particle_systems", "particle_types", "emitters")


def particles(game):
    return {what: game.count(what) for what in PARTICLES}


class LogoutRestart(GameCase):
    """A logout restarts the game, which runs the Game End event of every
    instance and no Destroy event: whatever is alive at that moment gives
    back its particles and emitters all the same."""

    world = in_world()

    # One of each kind that holds particles of its own, in the open sky,
    # where it lives on for the few steps before the restart.
    # fmt: off
    LIVING = {"obj_hitimage": {"type": "coins", "hspd": 0, "vspd": 0}, "obj_finisher": {}, "obj_finisher_part": {},
              "obj_pinata": {}, "obj_firework_old": {}, "obj_projectile": {}}
    # fmt: on

    def test_what_lives_at_a_logout_gives_back_its_particles_at_the_restart(self):
        g = self.game
        g.step(3)  # past the world's display reset, which loses every surface
        in_world = particles(g)
        g.set("global", "firework", "Firework: Type 2 Blue")
        for name, variables in self.LIVING.items():
            one = g.instance(name, *SKY)
            for variable, value in variables.items():
                g.set(one, variable, value)
        g.set("obj_weather", "rain", 1)
        g.set("obj_weather", "init", 1)
        g.step(2)
        for name in self.LIVING:
            self.assertEqual(g.count("instances:" + name), 1, name)
        self.assertTrue(g.call("none", "part_system_exists", g.get("obj_weather", "partrain_sys")))
        self.assertGreater(particles(g)["particle_systems"] - in_world["particle_systems"], len(self.LIVING))
        # The count of surfaces moves with drawing (the device may drop one
        # and its user make it again), so the finisher's own surface is
        # followed by the calls that free it.
        surface = g.get("obj_finisher", "erased_surface")
        self.assertTrue(g.call("none", "surface_exists", surface))
        g.trace("surface_free")
        g.traced()

        # The logout's own path, its ten seconds cut short.
        refused = g.debug_lines(NO_VERSION_ANSWER)
        g.call(CLIENT, "quit_game", "clean")
        g.set(CLIENT, "logout", 1)
        g.set(CLIENT, "alarm", 1, 2)
        g.step_until(lambda: g.room() == "rm_welcome", limit=10)
        self.assertIn(["surface_free", surface], g.traced())
        g.untrace("surface_free")
        # In the first frame of the login screen its version check is on its
        # way: the runner's HTTP request holds a map for the answer's
        # headers until the answer (here a refusal) has been handed out.
        self.assertEqual(g.count("ds_map"), g.before_login["ds_map"])
        # The refusal comes from the request's own thread, in its own time,
        # however fast the frames run.
        g.until(lambda: g.debug_lines(NO_VERSION_ANSWER) > refused, 150)
        self.assertEqual(particles(g), {what: g.before_login[what] for what in PARTICLES})
        self.assertEqual(g.count("ds_map"), g.before_login["ds_map"] - 1)


if __name__ == "__main__":
    unittest.main()
