"""The welcome room in the whole client: the login and registration
exchange with the scripted game server (bytes decoded by Python's struct),
the client version check and updater against a local HTTP server, and the
login screen's fields, menu options, action button, window drag, link and
drawing."""
import http.server
import os
import socket
import struct
import tempfile
import threading
import time
import unittest

# fmt: off
from fixtures import (ACTION_BUTTON, NO_VERSION_ANSWER, GameCase, GameServer, ProbeError, World, clear_sent, click, connected, ids, press_action_button,
                      serve_locally, session_start, start_client, u8_message)
# fmt: on
from net.peer.game_server import pack_message
from net.peer.local_server import character_record

LOGIN_CHARACTER, REGISTER_CHARACTER, CHARACTER_DATA, SESSION_READY = 1, 0, 2, 220
REGISTER_RESULT, LOGIN_RESULT, CHARACTER_INFO, SESSION_START = 0, 1, 2, 220
SCREEN = "obj_welcome_control"


class WebSite:
    """The game's web host on loopback: the version reply, and the new
    client, which can be held back after a part of it."""

    def __init__(self, version_reply, client_size=0, hold_after=None, status=200):
        self.version_reply = version_reply
        self.client_status = 200
        self.client = bytes(i % 251 for i in range(client_size))
        self.hold_after = hold_after
        self.status = status
        self.release = threading.Event()
        self.paths = []
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                site.paths.append(self.path)
                if self.path.endswith("/version.php"):
                    body = site.version_reply.encode()
                    self.send_response(site.status)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                if site.client_status != 200:
                    self.send_error(site.client_status)
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(site.client)))
                self.end_headers()
                first = len(site.client) if site.hold_after is None else site.hold_after
                self.wfile.write(site.client[:first])
                self.wfile.flush()
                if first < len(site.client):
                    site.release.wait(60)
                    self.wfile.write(site.client[first:])

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.host = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.release.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def refused(code):
    return pack_message(LOGIN_RESULT, ("u8", 0), ("str", code))


class LoginExchange(GameCase):
    """The replies to the login and register requests, on one client that
    stays on the login screen (its version is the current one)."""

    # fmt: off
    world = World(server=GameServer, site=lambda: WebSite("1.3.11:VeskClient.exe"), log_in=False, frames=0,
                  traced=("get_save_filename", "room_goto"), then=(connected,))
    # fmt: on

    def setUp(self):
        clear_sent(self.game, self.server, via=SCREEN)
        self.game.traced()
        self.game.set(SCREEN, "info", "before")

    def reply(self, payload, steps=3):
        self.server.send(payload)
        # The reply arrives with a network poll of a later frame.
        time.sleep(0.05)
        self.game.step(steps)

    def info(self):
        return self.game.get(SCREEN, "info")

    def test_the_current_version_changes_nothing(self):
        self.game.step_until(lambda: self.site.paths, limit=100)
        self.game.step(5)
        self.assertEqual(self.site.paths, ["/downloads/client/version.php"])
        self.assertEqual(self.game.get(SCREEN, "version_check_version"), "1.3.11")
        self.assertEqual(self.game.get(SCREEN, "version_update"), 0)
        self.assertEqual(self.game.traced(), [])

    def test_play_sends_the_login_request_with_the_machine_texts(self):
        self.game.set("global", "character", "Ann-1")
        self.game.set("global", "password", "pässword")
        press_action_button(self.game)
        sent = self.server.wait_for(lambda m: LOGIN_CHARACTER in ids(m))
        (payload,) = [m for m in sent if m[0] == LOGIN_CHARACTER]
        self.assertEqual(struct.unpack_from("<B", payload), (1,))
        fields = payload[1:].split(b"\x00")
        self.assertEqual(fields[-1], b"")  # every text ends with its zero byte
        # COMPUTERNAME and USERNAME are unset: their base64 forms are empty.
        self.assertEqual([f.decode() for f in fields[:-1]], ["Ann-1", "pässword", "1.3.11", "", ""])

    def test_refused_logins_show_their_text(self):
        # fmt: off
        cases = [("0", "Account not found."), ("-1", "Account is banned."), ("-3", "Bad account information."),
                 ("-4", "Too many connections."), ("-5", "Character already online."),
                 ("-6", "Game client outdated."), ("-7", "You are banned."), ("-2", "before"), ("99", "before"),
                 ("-4 ", "before")]
        # fmt: on
        for code, expected in cases:
            with self.subTest(code=code):
                self.game.set(SCREEN, "info", "before")
                self.reply(refused(code))
                self.assertEqual(self.info(), expected)
        self.assertEqual(self.server.received(), [])

    def test_an_accepted_login_asks_for_the_character_data(self):
        self.reply(pack_message(LOGIN_RESULT, ("u8", 1), ("str", "7;Bob:12:x;rest")))
        self.assertEqual(self.info(), "Successful login.")
        sent = self.server.wait_for(lambda m: CHARACTER_DATA in ids(m))
        self.assertEqual(sent, [b"\x02Bob\x00"])
        self.assertEqual(self.game.get("global", "login_data"), "Bob:12:x")

    def test_register_replies(self):
        self.game.set(SCREEN, "option", "register")
        self.game.set("global", "password", "hunter2")
        self.game.set("global", "password_hide", "*******")
        self.game.set("global", "focus", "character")
        self.game.set("global", "character", "Ann")
        self.reply(u8_message(REGISTER_RESULT, 0))
        self.assertEqual(self.info(), "Character name already taken.")
        self.assertEqual(self.game.get(SCREEN, "option"), "register")
        self.game.set(SCREEN, "keyboard_string", "hunter2")
        self.reply(u8_message(REGISTER_RESULT, 1))
        self.assertTrue(self.info().startswith("Successfully registered.#"))
        self.assertEqual([self.game.get(SCREEN, "option"), self.game.get("global", "focus")], ["login", "password"])
        # fmt: off
        self.assertEqual([self.game.get("global", "password"), self.game.get("global", "password_hide"),
                          self.game.get(SCREEN, "keyboard_string")], ["", "", ""])
        # fmt: on
        self.assertEqual(self.game.get("global", "character"), "Ann")  # the name stays
        self.game.set(SCREEN, "info", "before")
        self.reply(u8_message(REGISTER_RESULT, 2))
        self.assertEqual(self.info(), "before")

    def test_short_messages_and_other_sockets_change_nothing(self):
        for payload in [b"\x01", b"\x01\x00", b"\x01\x00-4", b"\x00", b"\x02abc\x00", b"", b"\x07\x01"]:
            with self.subTest(payload=payload):
                self.reply(payload)
                self.assertEqual(self.info(), "before")
                self.assertEqual(self.game.room(), "rm_welcome")
        self.assertIn("Server message 1 ends after 4 bytes", self.game.log())
        # A datagram on the game's UDP server is not the server's reply.
        udp = self.game.get("global", "udp2")
        if udp >= 0:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.sendto(refused("-4"), ("127.0.0.1", 6512))
            time.sleep(0.05)
            self.game.step(3)
            self.assertEqual(self.info(), "before")

    def test_a_session_start_with_a_length_one_off_is_answered_and_not_used(self):
        # Field 3 announces the bytes of data_five, one more than its
        # characters ("é" is one character of two bytes).
        record = "é:a:b"
        payload = session_start(data_five=record, lengths=[0, 0, len(record.encode()), 0, 0])
        self.game.set("global", "settings_agi_base", "unchanged")
        self.game.set("global", "spawn_room", "unchanged")
        self.game.set("global", "password", "secret")
        self.reply(payload)
        self.server.wait_for(lambda m: m)
        self.game.step(5)
        # Exactly one SESSION_READY, with 0.
        self.assertEqual([struct.unpack("<BB", m) for m in self.server.received()], [(SESSION_READY, 0)])
        self.assertEqual(self.info(), "Logging in..")
        self.assertEqual(self.game.get("global", "password"), "")
        self.assertEqual(self.game.get("global", "data_five"), record)  # stored whole, not split
        for name in ["settings_agi_base", "spawn_room"]:
            self.assertEqual(self.game.get("global", name), "unchanged")
        self.assertEqual(self.game.room(), "rm_welcome")
        self.assertEqual(self.game.traced(), [])

    def test_a_spawn_room_that_names_no_room_leaves_the_player_here(self):
        for room in ["rm_nowhere", "spr_edit", "font_welcome", "rm_welcome"]:
            with self.subTest(room=room):
                self.reply(session_start(data_one=character_record(spawn=(room, 10, 20))))
                self.assertEqual(self.game.room(), "rm_welcome")
                self.assertEqual(self.game.get("global", "spawn_room"), room)
                self.assertIn("The server named no room to spawn in: " + room, self.game.log())
        # A record without a spawn field names no room either.
        self.reply(session_start(data_one=""))
        self.assertEqual([self.game.room(), self.game.get("global", "spawn_room")], ["rm_welcome", "0"])
        self.assertEqual(self.game.traced(), [])

    def test_a_session_start_splits_the_character_data(self):
        # The room is switched at the end of the frame: the split globals
        # are read in a frame that the probe stops before the switch ends it
        # (room_goto is stubbed to keep the client here).
        self.game.stub("room_goto", None)
        try:
            settings = "4:0.2:11:6:0.6:3:Hello there:2:5:77"
            # fmt: off
            self.reply(session_start(rates="d:c:x:r:a:1:spr_billboard_x", settings=settings,
                                     data_one=character_record(status=95, level=12, spawn=("rm_world", 640, 9000)),
                                     data_skins="s1:s2:s3:s4:s5:s6:s7:s8:s9:s10:s11:s12",
                                     data_nine="1:bells:1:0:1:2", data_ten="ann:bob;cy", boss_battle=(2, 9)))
            # fmt: on
            g = lambda name: self.game.get("global", name)  # noqa: E731
            # fmt: off
            self.assertEqual([g(n) for n in ["drop_rate", "cooldowns", "xp_rate", "respawns", "attack_speed",
                                             "debugging", "billboard"]],
                             ["d", "c", "x", "r", "a", "1", "spr_billboard_x"])
            self.assertEqual([g(n) for n in ["settings_agi_base", "settings_agi", "settings_jump", "settings_leap",
                                             "settings_gravity", "pcnt", "settings_motd", "defoption", "platcol",
                                             "iabcd"]], [4, 0.2, 11, 6, 0.6, 3, "Hello there", 2, 5, 77])
            self.assertEqual([g(n) for n in ["status", "level", "spawn_room", "spawn_x", "spawn_y", "weapon", "hat",
                                             "islots", "credits", "replay_level"]],
                             [95, 12, "rm_world", 640, 9000, "stick", "nohat", 12, 0, 0])
            self.assertEqual([g(n) for n in ["skin_sit", "skin_mount", "skin_weapon", "skin_finisher"]],
                             ["s1", "s2", "s3", "s12"])
            self.assertEqual([g(n) for n in ["guip2", "chatsize", "sounds", "clouds", "parallax", "titles"]],
                             ["20_120_20_420_300_120_600_120", "1", 1, 1, 1, 1])
            self.assertEqual([g(n) for n in ["event_halloween", "event_doorbells", "event_christmas",
                                             "event_anniversary", "event_darkness", "event_tembal"]],
                             [1, "bells", 1, 0, 1, 2])
            # fmt: on
            self.assertEqual([g("blocklist_data"), g("friendlist_data")], ["ann:bob", "cy"])
            self.assertEqual([g("init_bb_info"), g("init_bb_info_e")], [2, 9])
            self.assertEqual(self.game.traced(), [["room_goto", 1]])
        finally:
            self.game.unstub("room_goto")

    def test_replies_holding_a_number_no_world_can_use_are_dropped_whole(self):
        """A movement setting or a spawn point out of its range (as the
        world's messages check theirs) leaves the login screen as it was."""
        # fmt: off
        info = pack_message(CHARACTER_INFO, ("str", "rm_world-1312-nan"), ("str", "1:2:3:4:5:1"), ("str", "shop"),
                            ("u8", 3), ("u8", 7), ("u32", 1234), ("str", "sword"), ("str", "cap"), ("u8", 9),
                            ("u32", 55))
        cases = [
            ("Session start dropped: its gravity (1e+308) lies outside 0 to 100",
             session_start(settings="4:0.2:11:6:1e308:0:Welcome to a local server.:1:0:100")),
            ("Session start dropped: its jump (-inf) lies outside -1000 to 1000",
             session_start(settings="4:0.2:-inf:6:0.6:0:Welcome to a local server.:1:0:100")),
            ("Session start dropped: its place's x (1e+39) lies outside -4294967296 to 4294967296",
             session_start(data_one=character_record(spawn=("rm_world", 10 ** 39, 9400)))),
            ("Character info dropped: its place's y (nan)", info),
        ]
        # fmt: on
        kept = ["settings_agi_base", "settings_gravity", "spawn_room", "spawn_x", "spawn_y", "status", "data_one"]
        held = {name: self.game.get("global", name) for name in kept}
        self.addCleanup(lambda: [self.game.set("global", name, value) for name, value in held.items()])
        for line, payload in cases:
            with self.subTest(line):
                for name in kept:
                    self.game.set("global", name, "unchanged")
                lines = self.game.debug_lines(line)
                self.reply(payload)
                self.assertEqual(self.game.debug_lines(line), lines + 1)
                self.assertEqual([self.game.get("global", name) for name in kept], ["unchanged"] * len(kept))
                self.assertEqual(self.info(), "before")
                self.assertEqual(self.game.room(), "rm_welcome")
                self.assertEqual(self.game.traced(), [])

    def test_a_replay_level_past_any_world_is_kept_to_the_worlds_most(self):
        """Shown over the player in roman numerals, thousands as repeated
        "M": a level of 1e15 would be written a thousand billion times."""
        self.game.stub("room_goto", None)
        self.addCleanup(self.game.unstub, "room_goto")
        for level, kept in [("1e15", 9999), ("inf", 9999), ("9999", 9999), ("12", 12)]:
            with self.subTest(level):
                self.reply(session_start(data_one=character_record(replay_level=level)))
                self.assertEqual(self.game.get("global", "replay_level"), kept)
        self.assertEqual(self.game.debug_lines("clamped to 9999"), 2)

    def test_z_character_info_reaches_the_spawn_room(self):
        # The last of the class: the client leaves the login screen.
        self.game.set("global", "password", "secret")
        # fmt: off
        info = pack_message(CHARACTER_INFO, ("str", "rm_world-1312-9400"), ("str", "1:2:3:4:5:1"), ("str", "shop"),
                            ("u8", 3), ("u8", 7), ("u32", 1234), ("str", "sword"), ("str", "cap"), ("u8", 9),
                            ("u32", 55))
        # fmt: on
        self.reply(info)
        self.game.step_until(lambda: self.game.room() == "rm_world")
        g = lambda name: self.game.get("global", name)  # noqa: E731
        self.assertEqual(
            [g(n) for n in ["status", "level", "xp", "weapon", "hat", "islots", "credits", "shopinfo"]],
            [3, 7, 1234, "sword", "cap", 9, 55, "shop"],
        )
        self.assertEqual(
            [g("drop_rate"), g("debugging"), g("spawn_x"), g("spawn_y"), g("password")], ["1", "1", 1312, 9400, ""]
        )
        self.assertEqual(self.game.count("instances:obj_client"), 1)


def links_open_nothing(game):
    game.stub("url_open", 1)


def traces_the_screens_work(game):
    game.trace("audio_play_sound", "window_set_cursor", "draw_text", "draw_sprite", "window_set_position")


class LoginScreen(GameCase):
    """The login screen's frame: its fields, menu options and action button
    under the mouse and keyboard, the window drag, the web-site link and the
    drawing; started with both game options, so no version is asked."""

    world = World(
        server=GameServer,
        arguments=("skip_dns", "skip_http_version_check"),
        log_in=False,
        frames=0,
        then=(links_open_nothing, traces_the_screens_work, connected),
    )

    def setUp(self):
        clear_sent(self.game, self.server, via=SCREEN)
        g = self.game
        g.set(SCREEN, "option", "login")
        g.set("global", "focus", "character")
        g.set("global", "sounds", 1)
        g.set(SCREEN, "info", "before")
        g.step()
        g.traced()

    # --- input -----------------------------------------------------------
    def click(self, x, y):
        click(self.game, x, y)

    def key(self, code, text=None, hold=False):
        self.game.command("keydown %d" % code)
        if text is not None:
            self.game.command("type " + text)
        self.game.step()
        if not hold:
            self.game.command("keyup %d" % code)

    def name(self):
        return self.game.get("global", "character")

    def clear_name(self):
        self.game.set("obj_input_character", "key_user", "")
        self.game.set("global", "character", "")

    # --- the version line and the options of the command line ---------------
    def test_the_game_options_skip_the_check_and_show_in_the_version_line(self):
        # The words after the program's path, from element 0.
        words = self.game.get(SCREEN, "p_string")
        self.assertEqual(words[words.index("skip_dns") + 1], "skip_http_version_check")
        self.assertEqual(self.game.get(SCREEN, "version_check_version"), "1.3.11")
        self.game.step()
        drawn = [c[1:] for c in self.game.traced() if c[0] == "draw_text"]
        self.assertIn([3, 702, "1.3.11/skipped http version check/skipping dns"], drawn)
        self.assertIn([340, 375, "before"], drawn)
        self.assertEqual(self.server.connected_count(), 1)  # to the fixed address

    # --- the name and password fields ----------------------------------------
    def test_the_name_field_takes_letters_digits_and_hyphens_up_to_twenty(self):
        self.clear_name()
        for letter in "abcdefghijklmnopqrstuvwxy":
            self.key(ord(letter.upper()), letter)
        self.assertEqual(self.name(), "abcdefghijklmnopqrst")
        self.clear_name()
        for code, text in [(32, " "), (189, "_"), (222, "é"), (189, "-"), (48, "0")]:
            self.key(code, text)
        self.assertEqual(self.name(), "-0")
        # A key that types nothing adds nothing (the last character is taken).
        for code in [39, 17, 112]:
            self.key(code)
        self.assertEqual(self.name(), "-0")
        # Shift alone adds nothing; held with a letter, the capital.
        self.key(16, hold=True)
        self.key(ord("Q"), "Q")
        self.game.command("keyup 16")
        self.assertEqual(self.name(), "-0Q")

    def test_a_held_backspace_deletes_at_once_then_every_seven_steps(self):
        self.game.set("obj_input_character", "key_user", "abcdefgh")
        self.game.set("obj_input_character", "bk_delay", 0)
        self.game.command("keydown 8")
        lengths = []
        for _ in range(16):
            self.game.step()
            lengths.append(len(self.name()))
        self.game.command("keyup 8")
        self.assertEqual(lengths, [7] * 7 + [6] * 7 + [5] * 2)

    def test_tab_moves_to_the_password_which_goes_on_after_its_text(self):
        self.game.set("global", "password", "abc")
        self.key(9)
        self.assertEqual(self.game.get("global", "focus"), "password")
        self.assertEqual(self.game.get(SCREEN, "keyboard_string"), "abc")
        self.key(ord("D"), "d")
        self.assertEqual(
            [self.game.get("global", "password"), self.game.get("global", "password_hide")], ["abcd", "****"]
        )
        self.game.set(SCREEN, "keyboard_string", "x" * 120)
        self.game.step()
        self.assertEqual(self.game.get("global", "password"), "x" * 100)
        self.assertEqual(self.game.get("global", "password_hide"), "*" * 100)

    def test_fields_take_the_focus_under_the_mouse_and_hide_behind_pictures(self):
        self.game.set("global", "character", "Ann")
        self.game.set("global", "password", "secret")
        self.click(450, 355)
        self.assertEqual(
            [self.game.get("global", "focus"), self.game.get(SCREEN, "keyboard_string")], ["password", "secret"]
        )
        self.click(450, 325)
        self.assertEqual(
            [self.game.get("global", "focus"), self.game.get(SCREEN, "keyboard_string")], ["character", "Ann"]
        )
        cursors = [c[1] for c in self.game.traced() if c[0] == "window_set_cursor"]
        self.assertIn(-4, cursors)  # the text cursor over a field
        for option in ["credits", "control"]:
            with self.subTest(option=option):
                self.game.set(SCREEN, "option", option)
                self.game.command("mouse 100 600")
                self.game.step()
                self.game.traced()
                self.game.command("mouse 450 355")
                self.game.step(2)
                self.assertEqual(
                    [self.game.get("obj_input_character", "visible"), self.game.get("obj_input_password", "visible")],
                    [0, 0],
                )
                calls = self.game.traced()
                self.assertNotIn(["window_set_cursor", -4], calls)
                panels = [c[1] for c in calls if c[0] == "draw_sprite"]
                picture = "spr_control_" + ("credits" if option == "credits" else "info")
                self.assertIn(self.game.call("none", "asset_get_index", picture), panels)
                self.assertNotIn(self.game.call("none", "asset_get_index", "spr_userpass"), panels)

    # --- the menu options and the action button ------------------------------
    def test_menu_options_select_with_a_click(self):
        click1 = self.game.call("none", "asset_get_index", "click1")
        for word, y in [("register", 352), ("control", 384), ("credits", 416), ("login", 320)]:
            with self.subTest(option=word):
                self.game.traced()
                self.click(234, y + 10)
                self.assertEqual(self.game.get(SCREEN, "option"), word)
                self.assertEqual(
                    [c for c in self.game.traced() if c[0] == "audio_play_sound"], [["audio_play_sound", click1, 5, 0]]
                )
                pressed = self.game.call("none", "asset_get_index", "spr_%s_press" % word)
                self.assertEqual(self.game.get("obj_option_" + word, "sprite_index"), pressed)
        self.game.set("global", "sounds", 0)
        self.click(234, 362)
        self.assertEqual(self.game.get(SCREEN, "option"), "register")
        self.assertEqual([c for c in self.game.traced() if c[0] == "audio_play_sound"], [])

    def test_the_action_button_by_option(self):
        spr = lambda name: self.game.call("none", "asset_get_index", name)  # noqa: E731
        for option, idle, pressed in [
            ("login", "spr_play_nopress", "spr_play_press"),
            ("register", "spr_registerb_nopress", "spr_registerb_press"),
            ("credits", "spr_blank", "spr_blank"),
        ]:
            with self.subTest(option=option):
                self.game.set(SCREEN, "option", option)
                self.game.command("mouse 690 340")
                self.game.step()
                self.assertEqual(self.game.get("obj_option_action", "sprite_index"), spr(idle))
                self.game.command("press 1")
                self.game.step()
                self.assertEqual(self.game.get("obj_option_action", "sprite_index"), spr(pressed))
                self.game.command("release 1")
                self.game.step()
        # Over "control" or "credits" a click only plays the click.
        self.game.set(SCREEN, "option", "control")
        self.game.traced()
        time.sleep(0.1)
        clear_sent(self.game, self.server, via=SCREEN)
        self.click(672, 320)
        self.assertEqual([c[0] for c in self.game.traced() if c[0] == "audio_play_sound"], ["audio_play_sound"])
        time.sleep(0.1)
        self.assertEqual(self.server.received(), [])

    def test_register_checks_the_name_and_password_first(self):
        name_text = "Character name must be at least 3 characters long."
        password_text = "Password must be at least 6 characters long."
        invalid_text = "Invalid characters in username. Only letters, numbers, hyphens."
        # fmt: off
        cases = [("ab", "secret", name_text, False), ("abc", "12345", password_text, False),
                 ("ab", "12345", password_text, False), ("abc", "'secret", "before", False),
                 ("abc", "secret'", "before", False), ("a-b-c", "secret", "before", True),
                 ("Ann", "secret", "before", True), ("an_n", "secret", invalid_text, False),
                 ("ann ", "secret", invalid_text, False)]
        # fmt: on
        self.game.set(SCREEN, "option", "register")
        for name, password, info, sent in cases:
            with self.subTest(name=name, password=password):
                clear_sent(self.game, self.server, via=SCREEN)
                self.game.set(SCREEN, "info", "before")
                self.game.set("global", "character", name)
                self.game.set("global", "password", password)
                self.game.set("global", "focus", "none")
                self.click(680, 330)
                self.assertEqual(self.game.get(SCREEN, "info"), info)
                if sent:
                    request = self.server.wait_for(lambda m: REGISTER_CHARACTER in ids(m))
                    self.assertEqual(request, [b"\x00" + name.encode() + b"\x00" + password.encode() + b"\x00\x00\x00"])
                else:
                    time.sleep(0.1)
                    self.assertEqual(self.server.received(), [])

    def test_an_empty_login_is_sent_as_it_stands(self):
        self.game.set("global", "character", "")
        self.game.set("global", "password", "")
        self.game.set("global", "focus", "none")
        self.click(680, 330)
        self.assertEqual(self.server.wait_for(lambda m: m), [b"\x01\x00\x001.3.11\x00\x00\x00"])

    # --- the window, the link and Esc ------------------------------------------
    def test_the_top_strip_drags_the_window(self):
        for x, y, drags in [(0, 5, 0), (100, 14, 1), (100, 15, 0)]:
            with self.subTest(x=x, y=y):
                self.game.set("global", "reposition", 0)
                self.game.command("mouse %d %d" % (x, y))
                self.game.command("press 1")
                self.game.traced()
                self.game.step()
                self.assertEqual(self.game.get("global", "reposition"), drags)
                moves = [c for c in self.game.traced() if c[0] == "window_set_position"]
                # The pointer hangs at the window's middle, 10 pixels down (the
                # dummy screen's pointer is at its corner).
                self.assertEqual(moves, [["window_set_position", -640, -10]] * drags)
                self.game.command("release 1")
                self.game.step()
        # Released outside the strip, the drag goes on.
        self.game.command("mouse 100 5")
        self.game.command("press 1")
        self.game.step()
        self.game.command("mouse 100 400")
        self.game.command("release 1")
        self.game.step(2)
        self.assertEqual(self.game.get("global", "reposition"), 1)
        self.game.command("mouse 100 5")
        self.game.step()
        self.assertEqual(self.game.get("global", "reposition"), 0)

    def test_the_logo_opens_the_web_site_once_a_press(self):
        self.game.command("mouse 300 150")
        self.game.command("press 1")
        self.game.step(5)
        self.game.command("release 1")
        self.game.step()
        self.click(510, 150)  # beside the logo
        opened = [c for c in self.game.traced() if c[0] == "url_open"]
        self.assertEqual(opened, [["url_open", "http://127.0.0.1:9/"]])

    def test_z_escape_ends_the_game(self):
        self.game.command("keydown 27")
        with self.assertRaises(ProbeError):
            self.game.step(2)
        self.assertEqual(self.game.close(), 0)


class WelcomeRoom(GameCase):
    """Started with words that differ from the game option "skip_dns" in
    letter case or by a leading minus, which are other words."""

    world = World(
        server=GameServer,
        arguments=("SKIP_DNS", "skip_http_version_check", "-skip_dns"),
        env={"VESK_PROBE_SCREEN": "1920x1080"},
        log_in=False,
        frames=0,
    )

    def test_the_view_port_takes_the_display_size(self):
        game = self.game
        view = [game.get(SCREEN, name, 0) for name in ["view_wview", "view_hview", "view_wport", "view_hport"]]
        self.assertEqual(view, [1280, 720, 1920, 1080])
        self.assertEqual(game.count("instances:obj_welcome_control"), 1)
        self.assertEqual(game.count("instances:obj_option_action"), 1)

    def test_a_command_line_word_is_found_only_as_it_is_written(self):
        game = self.game
        self.assertEqual(game.get(SCREEN, "skip_dns_addon"), "")  # the name server is asked
        self.assertEqual(game.get(SCREEN, "version_check_addon"), "/skipped http version check")
        cases = [
            ("skip_dns", 0),
            ("SKIP_DNS", 1),
            ("Skip_Dns", 0),
            ("-skip_dns", 1),
            ("skip_http_version_check", 1),
            ("SKIP_HTTP_VERSION_CHECK", 0),
            ("skip", 0),
            (0, 0),
        ]
        for word, found in cases:
            with self.subTest(word=word):
                self.assertEqual(game.call(SCREEN, "is_commandline", word), found)


class UnreachedServer(unittest.TestCase):
    """A client started while no server listens says so on the login
    screen, and the next Play connects again: a server started later is
    reached without restarting the client."""

    def test_no_server_at_start_is_said_and_play_connects_once_it_is_up(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        nobody = type("Nobody", (), {"port": port})()
        game = start_client(nobody, "skip_http_version_check")
        self.addCleanup(game.close)
        game.step()
        line = "Cannot reach the game server at 127.0.0.1:%d." % port
        self.assertEqual(game.get(SCREEN, "info"), line)
        game.set("global", "character", "Tester")
        game.set("global", "password", "secret")
        press_action_button(game)  # still nobody there
        self.assertEqual(game.get(SCREEN, "info"), line)

        server = GameServer(port=port)
        self.addCleanup(server.close)
        serve_locally(server)
        press_action_button(game)
        game.step_until(lambda: game.room() == "rm_world", limit=300)
        self.assertEqual(server.connected_count(), 1)


def registered(game):
    return str(game.get(SCREEN, "info")).startswith("Successfully registered")


def in_the_world(game):
    return game.room() == "rm_world"


class ARequestTheServersCloseCrossed(unittest.TestCase):
    """A press whose request meets the server's close of the connection
    (the server closes it as the request arrives, unanswered, or the write
    of it fails as the connection goes) is not lost: the client connects
    anew and sends the request once more, which the server answers; a
    request the server answered before it closed is not sent again, and a
    request is sent again once at most. Each case on a client of its own."""

    def start(self, server):
        game = start_client(server, "skip_http_version_check")
        self.addCleanup(game.settings.cleanup)
        self.addCleanup(game.close)
        connected(game, server)
        game.set("global", "character", "Tester")
        game.set("global", "password", "secret")
        return game

    def served(self, request, closes_at):
        """The scripted server of a local session; at its n-th `request`
        (from 1) it answers when closes_at(n) is None, hangs up on the
        connection unanswered when it is "unanswered", and answers and
        then hangs up when it is "answered"."""
        server = GameServer()
        self.addCleanup(server.close)
        serve_locally(server)
        answer = server.handlers[request]
        calls = []

        def handler(s, payload):
            calls.append(payload)
            kind = closes_at(len(calls))
            if kind != "unanswered":
                answer(s, payload)
            if kind is not None:
                s.hang_up()

        server.on(request, handler)
        return server

    def test_a_request_the_close_crossed_is_sent_again_on_a_new_connection(self):
        def first_closes(n):
            return "unanswered" if n == 1 else None

        def every_closes(n):
            return "unanswered"

        def first_answered_then_closes(n):
            return "answered" if n == 1 else None

        # (option, request, the server at the n-th request, the answer awaited, the requests the server gets)
        cases = [
            ("register", REGISTER_CHARACTER, first_closes, registered, 2),
            ("login", LOGIN_CHARACTER, first_closes, in_the_world, 2),
            ("register", REGISTER_CHARACTER, first_answered_then_closes, registered, 1),
            ("register", REGISTER_CHARACTER, every_closes, None, 2),
        ]
        for option, request, closes_at, answered, requests in cases:
            with self.subTest(option=option, server=closes_at.__name__):
                server = self.served(request, closes_at)
                game = self.start(server)
                game.set(SCREEN, "option", option)
                press_action_button(game)
                if answered is not None:
                    game.step_until(lambda: answered(game), limit=300)
                # Frames enough for a request lost with a close to go again.
                for _ in range(10):
                    time.sleep(0.02)
                    game.step()
                sent = [m for m in server.received() if m[0] == request]
                self.assertEqual(len(sent), requests)
                self.assertEqual(len(set(sent)), 1, "sent again as it was sent")
                self.assertNotIn("Cannot reach", str(game.get(SCREEN, "info")))
                if answered is None:
                    self.assertFalse(registered(game))

    def test_a_request_whose_write_failed_as_the_connection_went_is_sent_again(self):
        server = self.served(REGISTER_CHARACTER, lambda n: None)
        game = self.start(server)
        game.set(SCREEN, "option", "register")
        game.command("mouse %d %d" % (ACTION_BUTTON[0] + 10, ACTION_BUTTON[1] + 10))
        game.step()
        # The press's write fails, and the server's end of the connection
        # reaches the client a frame later.
        game.stub("network_send_packet", -1)
        game.command("press 1")
        game.step()
        game.unstub("network_send_packet")
        server.hang_up()
        while server.connected_count():
            time.sleep(0.01)
        time.sleep(0.05)
        game.command("release 1")
        game.step_until(lambda: registered(game), limit=300)
        self.assertEqual(ids(server.received()).count(REGISTER_CHARACTER), 1)
        self.assertEqual(server.connected_count(), 1)


class Updater(unittest.TestCase):
    """A version reply naming another version: the save dialog, the
    download with its progress lines, and the end of the game; replies
    that are no version change nothing. One client each."""

    def start(self, site, pick=None):
        world = World(
            server=GameServer,
            site=site,
            log_in=False,
            frames=0,
            traced=("get_save_filename", "url_open", "draw_text", "game_end"),
            before=(lambda game: game.pick_file(pick),),
        )
        self.server, game = world.open_in(self)
        self.site = site
        return game

    def test_cancelling_the_save_dialog_ends_the_game(self):
        game = self.start(WebSite("1.4.0:VeskClient.exe:more"))
        with self.assertRaises(ProbeError):
            game.step_until(lambda: False, limit=300)
        self.assertEqual(game.close(), 0)
        self.assertEqual(self.site.paths, ["/downloads/client/version.php"])  # nothing downloaded

    def test_the_download_shows_its_progress_and_ends_the_game_300_steps_after(self):
        folder = tempfile.TemporaryDirectory(prefix="vesk_update_")
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "VeskClient.exe")
        game = self.start(WebSite("1.4.0:VeskClient.exe", client_size=2000000, hold_after=500000), pick=path)
        game.step_until(lambda: game.get(SCREEN, "version_downloaded") == 500000, limit=600)
        # The save dialog proposed the reply's name.
        self.assertIn(["get_save_filename", "", "VeskClient.exe"], game.traced())
        self.assertEqual(game.get(SCREEN, "version_update"), 1)
        self.assertEqual(game.get(SCREEN, "updating"), 1)
        self.assertEqual(game.get(SCREEN, "file_whereto"), path)
        self.assertEqual(game.get(SCREEN, "version_size"), 2000000)
        game.traced()
        game.step()
        drawn = [c[1:] for c in game.traced() if c[0] == "draw_text"]
        self.assertIn([5, 120, "Downloading..."], drawn)
        self.assertIn([5, 140, "25%"], drawn)
        self.assertIn([5, 160, path], drawn)

        self.site.release.set()
        game.step_until(lambda: game.get(SCREEN, "update_complete") == 1, limit=600)
        self.assertEqual(
            game.get(SCREEN, "version_result"), "Update Complete. Game will close. Re-Open new client shown below."
        )
        steps = 0
        with self.assertRaises(ProbeError):
            while steps < 400:
                steps += 1
                game.step()
        self.assertEqual(steps, 300)
        self.assertEqual(game.close(), 0)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.site.client)
        self.assertEqual(self.site.paths, ["/downloads/client/version.php", "/downloads/client/VeskClient.exe"])
        # The new client is saved, never opened or started.
        self.assertFalse(os.access(path, os.X_OK))

    def test_a_failed_download_shows_an_error_and_the_game_goes_on(self):
        site = WebSite("1.4.0:VeskClient.exe")
        game = self.start(site, pick=os.path.join(tempfile.gettempdir(), "vesk_unused_client.exe"))
        site.client_status = 404
        game.step_until(lambda: game.get(SCREEN, "version_result") == "Error.", limit=600)
        self.assertEqual([game.get(SCREEN, "version_error"), game.get(SCREEN, "update_complete")], [404, 0])
        game.step(320)
        self.assertEqual(game.room(), "rm_welcome")

    def test_replies_that_name_no_version_change_nothing(self):
        for site in [WebSite("1.4.0:VeskClient.exe", status=404), WebSite("", status=200)]:
            with self.subTest(status=site.status, reply=site.version_reply):
                game = self.start(site)
                # The reply comes through the web thread in its own time.
                game.until(lambda: NO_VERSION_ANSWER in game.log())
                self.assertEqual(game.get(SCREEN, "version_update"), 0)
                self.assertEqual([c for c in game.traced() if c[0] in ("get_save_filename", "game_end")], [])
                game.close()


if __name__ == "__main__":
    unittest.main()
