"""The welcome room in the whole client: the login and registration
exchange with the scripted game server (bytes decoded by Python's struct),
the client version check and updater against a local HTTP server, and the
login screen's fields, menu options, action button, window drag, link and
drawing."""
import http.server
import os
import socket
import struct
import threading
import time
import unittest

from gameprobe import ProbeError
from session import (GameServer, connected, ids, press_action_button, session_start, start_client, strings_of,
                     u8_message)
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


class LoginExchange(unittest.TestCase):
    """The replies to the login and register requests, on one client that
    stays on the login screen (its version is the current one)."""

    @classmethod
    def setUpClass(cls):
        cls.server = GameServer()
        cls.site = WebSite("1.3.11:VeskClient.exe")
        cls.game = start_client(cls.server, web_host=cls.site.host)
        cls.game.trace("get_save_filename", "room_goto")
        connected(cls.game, cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.game.close()
        cls.server.close()
        cls.site.close()

    def setUp(self):
        self.server.clear()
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
        fields = payload[1:].split(b"\x00")
        self.assertEqual(fields[-1], b"")  # every text ends with its zero byte
        # COMPUTERNAME and USERNAME are unset: their base64 forms are empty.
        self.assertEqual([f.decode() for f in fields[:-1]], ["Ann-1", "pässword", "1.3.11", "", ""])

    def test_refused_logins_show_their_text(self):
        cases = [("0", "Account not found."), ("-1", "Account is banned."), ("-3", "Bad account information."),
                 ("-4", "Too many connections."), ("-5", "Character already online."),
                 ("-6", "Game client outdated."), ("-7", "You are banned."), ("-2", "before"), ("99", "before"),
                 ("-4 ", "before")]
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
        self.assertEqual([self.game.get("global", "password"), self.game.get("global", "password_hide"),
                          self.game.get(SCREEN, "keyboard_string")], ["", "", ""])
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
        self.assertEqual(self.server.wait_for(lambda m: m), [b"\xdc\x00"])
        self.game.step(5)
        self.assertEqual(self.server.received(), [b"\xdc\x00"])  # exactly one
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
        self.assertEqual(self.game.traced(), [])

    def test_a_session_start_splits_the_character_data(self):
        # The room is switched at the end of the frame: the split globals
        # are read in a frame that the probe stops before the switch ends it
        # (room_goto is stubbed to keep the client here).
        self.game.stub("room_goto", None)
        try:
            settings = "4:0.2:11:6:0.6:3:Hello there:2:5:77"
            self.reply(session_start(rates="d:c:x:r:a:1:spr_billboard_x", settings=settings,
                                     data_one=character_record(status=95, level=12, spawn=("rm_world", 640, 9000)),
                                     data_skins="s1:s2:s3:s4:s5:s6:s7:s8:s9:s10:s11:s12",
                                     data_nine="1:bells:1:0:1:2", data_ten="ann:bob;cy", boss_battle=(2, 9)))
            g = lambda name: self.game.get("global", name)  # noqa: E731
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
            self.assertEqual([g("blocklist_data"), g("friendlist_data")], ["ann:bob", "cy"])
            self.assertEqual([g("init_bb_info"), g("init_bb_info_e")], [2, 9])
            self.assertEqual(self.game.traced(), [["room_goto", 1]])
        finally:
            self.game.unstub("room_goto")

    def test_z_character_info_reaches_the_spawn_room(self):
        # The last of the class: the client leaves the login screen.
        self.game.set("global", "password", "secret")
        info = pack_message(CHARACTER_INFO, ("str", "rm_world-1312-9400"), ("str", "1:2:3:4:5:1"), ("str", "shop"),
                            ("u8", 3), ("u8", 7), ("u32", 1234), ("str", "sword"), ("str", "cap"), ("u8", 9),
                            ("u32", 55))
        self.reply(info)
        self.game.step_until(lambda: self.game.room() == "rm_world")
        g = lambda name: self.game.get("global", name)  # noqa: E731
        self.assertEqual([g(n) for n in ["status", "level", "xp", "weapon", "hat", "islots", "credits", "shopinfo"]],
                         [3, 7, 1234, "sword", "cap", 9, 55, "shop"])
        self.assertEqual([g("drop_rate"), g("debugging"), g("spawn_x"), g("spawn_y"), g("password")],
                         ["1", "1", 1312, 9400, ""])
        self.assertEqual(self.game.count("instances:obj_client"), 1)


if __name__ == "__main__":
    unittest.main()
