"""The chat line, its slash commands, the staff tools, Escape and the
logout, the key history and the chat box, in the whole client logged in to
the world of a local session: keys and text go in through the window's
message pump, the forwarded lines are read from the scripted server and
decoded by Python's struct, the chat box from the traced drawing calls."""
import struct
import unittest

from fixtures import GameCase, World, as_later_subsystems_set_it, ids, sent_so_far

CLIENT = "obj_client"
SEND_CHAT, SEND_COMMAND, SEND_GUILOCK, KICKPLAYER, PING_REQUEST, ONLINE_REQUEST = 13, 149, 148, 85, 42, 43
UNOFFICIAL_HOST_SEND, CHANGE_ROOMS, FOSE, USE_PLATFORM = 217, 160, 90, 118
MOVEPLAYER, MOVETOPLAYER, BANPLAYER, SAVE_STATE, SEND_CLEAN_REQUEST = 70, 71, 86, 44, 98
ENTER, ESCAPE, TAB, SLASH, SHIFT, CTRL, PAGE_UP, PAGE_DOWN, END, HOME = 13, 27, 9, 191, 16, 17, 33, 34, 35, 36
BACKSPACE = 8
F1, F2, F3, F9, F10, F11 = 112, 113, 114, 120, 121, 122
# What "/help" writes, in order: the sender and the text.
HELP = [
    ("Help", "Here are a list of commands and keys used."),
    ("/ping", "Displays your ping to the server."),
    ("/fps", "Displays your current FPS."),
    ("/sound", "Enables or disables sounds."),
    ("/online", "Displays the current number of players online."),
    ("/parallax", "Enables or disables parallax backgrounds."),
    ("/clouds", "Enables or disables the moving clouds."),
    ("/fog", "Enables or disables the fog effect from the upper mountain."),
    ("/snow", "Enables or disables the snow effect during the Christmas event."),
    ("/fireworks", "Enables or disables the display of all fireworks."),
    ("/gui", "Enables or disables all GUI window displays."),
    ("/guilock", "Enables or disables moving GUI windows."),
    ("/asecretclue", "I was the first but not the last.  Jump from the tree and enter me fast."),
    ("/resetgui", "Resets all GUI windows to their default locations."),
    ("/combokey1 <key>", "Changes the 1st combo key to <key>. Single keys only."),
    ("/combokey2 <key>", "Changes the 2nd combo key to <key>. Single keys only."),
    ("/combokey3 <key>", "Changes the 3rd combo key to <key>. Single keys only."),
    ("/combokey4 <key>", "Changes the 4th combo key to <key>. Single keys only."),
    ("/combokey5 <key>", "Changes the 5th combo key to <key>. Single keys only."),
    ("/resetcombokeys", "Resets all 5 combo keys to their default keys."),
    ("/titles", "Enables or disables always-on titles above all players."),
    ("/chatsize <s,m,l>", "Changes the chat size to (s)mall, (m)edium, or (l)arge."),
    ("/chatdim <on,off>", "Sets the chat to hide after a certain period of inactivity."),
    ("/chatdimtimer <NUMBER>", "If chatdim is set to on, chat will hide after NUMBER minutes of inactivity."),
    ("/chat", "Enables or disables the chat display."),
    ("/nope", "Toggles particle effects. Does not apply to rare mobs."),
    ("Hotkeys", "Here are a list of default keys and their function."),
    ("ESC", "First press closes any GUI windows that are open and takes your chat input away."),
    ("ESC", "If there aren't any GUI windows open, or text in your chat input, this triggers the game closing."),
    ("ESC", "If you press ESC a second time with a couple of seconds, the disconnect from game process begins."),
    (
        "ESC",
        "To cancel, press ESC once more within 10 seconds of starting the disconnect process. If you do not, you will be disconnected and returned to the login screen.",
    ),
    ("I", "This opens your player's inventory."),
    ("P", "This turns on or off PvP mode for your player."),
    ("M", "This mounts or dismounts your equipped mount, if any."),
    ("A", "This is the jump key."),
    ("X", "This is the sit key. Sitting regenerates your health and stamina"),
    ("Arrow Keys", "These are your movement keys."),
    ("Arrow Keys", "Left and right move your character left and right."),
    ("Arrow Keys", "Down makes your character crouch. If you crouch and then jump, you will jump higher."),
    ("Combo Keys", "S D Q W E are the default five keys of your combo bar used for attacking"),
    ("Tilde", "Opens your Emotes UI."),
    ("Tilde", "Hover over an emote to see it play."),
    ("Tilde", "Left click the emote to use."),
]
# Messages the client sends on its own timers, beside what a test does.
PERIODIC = {6, 55, 92, 222, 44}


def command_bytes(line):
    return bytes([SEND_COMMAND]) + line.encode() + b"\x00"


class ChatTestCase(GameCase):
    """A logged-in client with what later subsystems would have set."""

    world = World(frames=0, then=(as_later_subsystems_set_it,))

    def key(self, code, up=True, extended=False):
        self.game.command("keydown %d%s" % (code, " 1" if extended else ""))
        self.game.step()
        if up:
            self.game.command("keyup %d" % code)
            self.game.step()

    def type_text(self, text):
        """Typed characters, in pieces the window's text event can carry."""
        for start in range(0, len(text), 20):
            self.game.command("type " + text[start : start + 20])
        self.game.step()

    def submit(self, line):
        """Enter opens the chat input, the line is typed, Enter sends it."""
        self.key(ENTER)
        self.type_text(line)
        self.key(ENTER)

    def sent(self):
        """What the client sent since the last call, without its timed
        traffic."""
        messages = [m for m in sent_so_far(self.game, self.server) if m and m[0] not in PERIODIC]
        self.server.clear()
        return messages

    def rows(self):
        return self.game.chat()


class SlashCommands(ChatTestCase):
    """Each line typed as keys: what it changes, what it writes into the
    chat, and the whole line forwarded afterwards."""

    # (line, values set first, values expected after, chat lines expected)
    # fmt: off
    CASES = [
        ("/monsters", {}, {}, [("", 5, "Instances: 0")]),
        ("/settings", {("global", "settings_agi_base"): 3, ("global", "settings_agi"): 2.5, ("global", "settings_jump"): 7,
                       ("global", "settings_leap"): 1, ("global", "settings_gravity"): 0.5},
         {}, [("Settings", 0, "3, 2.50, 7, 1, 0.50")]),
        ("/pps", {(CLIENT, "__pps"): 0}, {(CLIENT, "__pps"): 1}, []),
        ("/rares", {(CLIENT, "__showrares"): 0}, {(CLIENT, "__showrares"): 1}, [("", 0, "Enabled yellow text")]),
        ("/sound", {("global", "sounds"): 1}, {("global", "sounds"): 0}, [("", 5, "Sounds disabled.")]),
        ("/sound", {}, {("global", "sounds"): 1}, [("", 5, "Sounds enabled.")]),
        ("/fps 2", {}, {("global", "particles"): 0, ("global", "fpshelper"): 0},
         [("", 5, "Particles OFF, FPSHelper OFF")]),
        ("/fps 1", {}, {("global", "particles"): 1, ("global", "fpshelper"): 1},
         [("", 5, "Particles ON, FPSHelper ON")]),
        ("/snowdisplay", {(CLIENT, "snow_display"): 0}, {(CLIENT, "snow_display"): 1}, [("", 0, "Snow enabled")]),
        ("/snowdisplay", {}, {(CLIENT, "snow_display"): 0}, [("", 0, "Snow disabled")]),
        ("/resetgui", {("obj_stats", "x"): 3}, {("obj_stats", "x"): 44, ("obj_stats", "y"): 128,
                                               ("obj_inventory", "x"): 877, ("obj_claim", "x"): 445}, []),
        ("/dit", {(CLIENT, "__dit_active"): 1}, {(CLIENT, "__dit_active"): 0}, [("", 0, "DIT 0")]),
        ("/dittime 5", {}, {(CLIENT, "__dit_time"): 5}, [("DIT Interval", 0, "5")]),
        ("/ditrange 2000", {}, {(CLIENT, "__dit_range"): 2000}, [("DIT Range", 0, "2000")]),
        ("/roman__ 14", {}, {}, [("", 0, "XIV")]),
        ("/roman__ 1994", {}, {}, [("", 0, "MCMXCIV")]),  # every subtractive pair but IX
        ("/roman__ 2449", {}, {}, [("", 0, "MMCDXLIX")]),
        ("/roman__ abc", {}, {}, []),
        ("/replay__ 4", {}, {("obj_player", "replay_level"): 4, ("obj_player", "replay_roman"): "IV"}, []),
        # The player's step then takes the numeral's request.
        ("/trihard__ 3.7", {}, {("obj_player", "trihard_level"): 3, ("obj_player", "trihard_getroman"): 0,
                                ("obj_player", "trihard_roman"): "III"}, []),
        ("/dt abc", {}, {("obj_player", "dart_test"): 0}, [("", 0, "Dart Test: abc")]),
        ("/ab__", {}, {}, []),
        ("/clouds", {("global", "clouds"): 1}, {("global", "clouds"): 0}, [("", 5, "Clouds disabled.")]),
        ("/cloudspeed fast", {}, {(CLIENT, "cloudspeed"): 0}, []),
        ("/cloudspeed 3", {}, {(CLIENT, "cloudspeed"): 3}, []),
        ("/titles", {("global", "titles"): 0}, {("global", "titles"): 1}, [("", 5, "Titles always visible.")]),
        ("/chatsize l", {}, {(CLIENT, "chatsize"): 3}, []),
        ("/chatsize L", {}, {(CLIENT, "chatsize"): 1}, []),
        ("/chatdimlevel 2", {}, {(CLIENT, "chat_dim_level"): 0.5}, [("", 0, "Chat set to dim to level 2")]),
        ("/chatdimlevel 2.5", {}, {(CLIENT, "chat_dim_level"): 0}, [("", 0, "Chat set to dim to level 2.50")]),
        ("/chat", {(CLIENT, "showchat"): 1}, {(CLIENT, "showchat"): 0}, []),
        ("/chat", {}, {(CLIENT, "showchat"): 1}, []),
        ("/fireworks", {("global", "fireworks"): 0}, {("global", "fireworks"): 1},
         [("Fireworks", 5, "Firework display enabled.")]),
        ("/gogonumbers", {}, {("global", "damage_numbers"): 1}, [("", 0, "Showing damage numbers")]),
        ("/stopitnumbers", {("global", "damage_numbers"): 1}, {("global", "damage_numbers"): 0},
         [("", 0, "Hiding damage numbers")]),
        ("/screenshake", {(CLIENT, "screen_shake_hp"): 1}, {(CLIENT, "screen_shake_hp"): 1}, [("", 0, "Nice try.")]),
        ("/actualscreenshake", {}, {(CLIENT, "screen_shake_hp"): 0},
         [("", 0, "Good job. Screen shake for hp disabled.")]),
        ("/nofocus", {}, {(CLIENT, "view_hborder"): 340, (CLIENT, "view_vborder"): 240}, []),
        # With particles off the weather waits to take the rain down, so the
        # command's marks stay to be read.
        ("/rain_stopitnow", {("obj_weather", "rain"): 1, ("obj_weather", "init"): 0, ("global", "particles"): 0},
         {("obj_weather", "rain"): 0, ("obj_weather", "rain_leave"): 1, ("obj_weather", "init"): 0}, []),
        ("/snowbyefps", {("global", "event_christmas"): 0, ("global", "showsnow"): 1, ("global", "particles"): 1},
         {("global", "showsnow"): 1}, []),
        ("/snowamt", {}, {("global", "snownum"): 0}, []),
        ("/fogalpha2 0.3", {("obj_mountain_fog", "fog_alpha_three"): 7},
         {("obj_mountain_fog", "fog_alpha_two"): 0.3, ("obj_mountain_fog", "fog_alpha_three"): 7}, []),
        ("/fognum -5", {}, {("obj_mountain_fog", "fog_num"): -5}, []),
        ("/fognum abc", {}, {("obj_mountain_fog", "fog_num"): 0}, []),
        ("/ied", {("global", "ie_display"): 0}, {("global", "ie_display"): 1}, []),
        ("/iet 3", {("global", "ie_size"): 9}, {("global", "ie_type"): 3, ("global", "ie_size"): 9}, []),
        ("/ies 2.5", {("global", "ie_type"): 7}, {("global", "ie_size"): 2.5, ("global", "ie_type"): 7}, []),
        # A word that is no number names sprite 0, which exists.
        ("/billboard_set hello big world", {},
         {("obj_billboard", "display_type"): "image", ("obj_billboard", "content"): "hello"}, []),
        ("/billboard_set 99999 big world", {},
         {("obj_billboard", "display_type"): "text", ("obj_billboard", "content"): " 99999 big world"}, []),
        ("/resetcombokeys", {(CLIENT, "combo_key3"): "Z"}, {(CLIENT, "combo_key3"): "Q", (CLIENT, "combo_key5"): "E"},
         [("", 0, "Combo Keys reset to default.")]),
        ("/emotekey E", {}, {(CLIENT, "emote_key"): 69}, [("Emote Key", 0, "Set to 69")]),
        ("/emotekey", {}, {(CLIENT, "emote_key"): 47}, [("Emote Key", 0, "Set to 47")]),
        ("/setfriction x", {}, {("obj_player", "f"): 0}, [("", 0, "Friction set to x")]),
        ("/setfriction 0.5", {}, {("obj_player", "f"): 0.5}, [("", 0, "Friction set to 0.5")]),
        ("/dance", {("obj_player", "mounted"): 1}, {}, []),
        ("/playerobjects", {("obj_player", "mounted"): 0}, {}, [("", 4, "Player Objects: 0")]),
        ("/showplayers", {}, {}, [("", 0, "0 player objects"), ("", 0, "0 balloons"), ("", 0, "0 abilities"),
                                  ("", 0, "0 hitedummy"), ("", 0, "0 attackdummy"), ("", 0, "0 ds map players")]),
        ("/showmemysecrets", {("global", "data_eight"): "0101"}, {}, [("", 0, "0101")]),
        ("/blocksize", {}, {}, [("", 5, "0")]),
        ("/block remove Bob", {}, {}, []),
        ("/ginvite Bob", {}, {}, []),
        ("/chatdim ON", {(CLIENT, "chat_dim_timer_setting"): 5400}, {(CLIENT, "chat_dim_level"): 0},
         [("", 0, "Chat set to hide after 3 minutes")]),
        ("/chatdim", {}, {(CLIENT, "chat_dim_level"): 0}, []),
        ("/chatdimtimer 2", {}, {(CLIENT, "chat_dim_timer_setting"): 3600},
         [("", 0, "Chat set to hide after 2 minutes")]),
        ("/chatdim off", {}, {(CLIENT, "chat_dim_level"): 1}, [("", 0, "Chat set to not hide")]),
        ("/castlefire", {(CLIENT, "castlefire_display"): 0}, {(CLIENT, "castlefire_display"): 1},
         [("", 0, "Castle fire particles now active.")]),
        ("/comboalpha 0.5", {}, {(CLIENT, "combo_alpha"): "05"}, []),
        ("/ttd x", {}, {(CLIENT, "tooltipd"): 0}, []),
        ("/nope", {("global", "particles"): 1}, {("global", "particles"): 0},
         [("", 0, "All particle effects turned off")]),
        ("/quickswitchforme", {(CLIENT, "status"): 94, ("global", "equiptimer"): 150},
         {("global", "equiptimer"): 150}, []),
        ("/quickswitchforme", {(CLIENT, "status"): 95}, {("global", "equiptimer"): 5},
         [("", 0, "Faster Equips enabled.")]),
        ("/quickswitchforme", {("global", "equiptimer"): 30}, {("global", "equiptimer"): 30}, []),
        ("/mnotify", {("obj_player", "sub"): 0, (CLIENT, "show_miniboss_notifications"): 1},
         {(CLIENT, "show_miniboss_notifications"): 1}, []),
        ("/abilitycd", {("global", "iabcd"): 1}, {}, [("", 0, "Ability Cooldowns: 1")]),
        ("/showmybs", {}, {}, [("", 0, "Your Balloons: 0")]),
        ("/mycirclesize", {}, {}, [("", 0, "0")]),
        ("/HELP", {}, {}, []),
        ("/sailor", {(CLIENT, "sailor_fuse_effect"): 0}, {(CLIENT, "sailor_fuse_effect"): 1}, []),
        ("/showreal", {(CLIENT, "showrealfps"): 0}, {(CLIENT, "showrealfps"): 1}, []),
        ("/showreal", {}, {(CLIENT, "showrealfps"): 0}, []),
        ("/noscale", {}, {}, [("", 0, "Stopped scaling application.")]),
        ("/doscale", {}, {}, [("", 0, "Started scaling application.")]),
        ("/noscale", {}, {}, [("", 0, "Stopped scaling application.")]),
        ("/gui", {("global", "gui_display"): 1}, {("global", "gui_display"): 0}, []),
        ("/gui", {}, {("global", "gui_display"): 1}, []),
        ("/parallax", {("global", "parallax"): 1}, {("global", "parallax"): 0},
         [("", 5, "Parallax background disabled.")]),
        ("/parallax", {}, {("global", "parallax"): 1}, [("", 5, "Parallax background enabled.")]),
        ("/vibration", {(CLIENT, "gamepad_vibration"): 0}, {(CLIENT, "gamepad_vibration"): 1},
         [("", 0, "Gamepad vibration enabled.")]),
        ("/vibration", {}, {(CLIENT, "gamepad_vibration"): 0}, [("", 0, "Gamepad vibration disabled.")]),
        # The view keeps the followed player in its middle; the client's view is 1280 x 720.
        ("/focus", {}, {(CLIENT, "view_hborder"): 640, (CLIENT, "view_vborder"): 360}, []),
        ("/nofocus", {}, {(CLIENT, "view_hborder"): 340, (CLIENT, "view_vborder"): 240}, []),
        ("/fog", {("obj_mountain_fog", "fog_enabled"): 1}, {("obj_mountain_fog", "fog_enabled"): 0},
         [("", 0, "Mountain Fog Disabled")]),
        ("/fog", {}, {("obj_mountain_fog", "fog_enabled"): 1}, [("", 0, "Mountain Fog Enabled")]),
        *[("/%s %s" % (command, value), {}, {("obj_mountain_fog", variable): value}, [])
          for command, variable, value in [
              ("fogsizemin", "fog_size_min", 1.5), ("fogsizemax", "fog_size_max", 2.5),
              ("fogsizeinc", "fog_size_inc", 0.25), ("fogspeedmin", "fog_speed_min", 3),
              ("fogspeedmax", "fog_speed_max", 4), ("fogspeedinc", "fog_speed_inc", 0.5),
              ("fogscalex", "fog_scale_x", 6), ("fogscaley", "fog_scale_y", 7), ("foggravspeed", "fog_grav_speed", 8),
              ("foggravdir", "fog_grav_dir", 270), ("foglifemin", "fog_life_min", 11),
              ("foglifemax", "fog_life_max", 12),
              ("fogcountdown", "fog_countdown_timer", 13), ("fogalpha1", "fog_alpha_one", 0.125),
              ("fogalpha3", "fog_alpha_three", 0.75)]],
        ("/ie2step 7", {}, {("global", "ie2_timer_start"): 7}, []),
        ("/ie2inc 2", {}, {("global", "ie2_inc"): 2}, []),
        ("/ie2max 9", {}, {("global", "ie2_max"): 9}, []),
        ("/ie2d", {("global", "ie2_display"): 0}, {("global", "ie2_display"): 1}, []),
        ("/ie2d", {}, {("global", "ie2_display"): 0}, []),
        *[("/combokey%d %s" % (n, key), {}, {(CLIENT, "combo_key%d" % n): key.upper()}, [])
          for n, key in [(1, "a"), (2, "B"), (3, "c"), (4, "d"), (5, "e")]],
        ("/combokey3 ab", {}, {(CLIENT, "combo_key3"): "C"}, [("", 3, "Invalid key.")]),
        ("/resetcombokeys", {}, {(CLIENT, "combo_key1"): "S"}, [("", 0, "Combo Keys reset to default.")]),
        ("/csu", {}, {}, [("", 0, "0")]),
        ("/comboposition", {("obj_combo", "x"): 123, ("obj_combo", "y"): 45.5}, {}, [("", 0, "123 45.50")]),
        ("/movemeto_tem 2345 -3000", {}, {("obj_player", "x"): 2345, ("obj_player", "y"): -3000}, []),
        # A word that is no number, and one past the line's end: 0.
        ("/movemeto_tem abc", {}, {("obj_player", "x"): 0, ("obj_player", "y"): 0}, []),
        ("/curmount", {("obj_player", "mount"): "spr_mount_cloud"}, {}, [("", 5, "spr_mount_cloud")]),
        ("/wave", {("obj_player", "mounted"): 1}, {}, []),
        ("/showmyview_tem", {}, {}, [("", 0, "0")]),
    ]
    # fmt: on

    def setUp(self):
        self.sent()

    def test_each_command_changes_writes_and_forwards_its_line(self):
        # The player goes back to where it stood after the lines that move it.
        for name in ("x", "y"):
            self.addCleanup(self.game.set, "obj_player", name, self.game.get("obj_player", name))
        for line, before, after, chat in self.CASES:
            with self.subTest(line=line):
                for (place, name), value in before.items():
                    self.game.set(place, name, value)
                rows = len(self.rows())
                self.submit(line)
                for (place, name), value in after.items():
                    index = 0 if name.startswith("view_") else None
                    got = self.game.get(place, name, index)
                    if isinstance(value, float):
                        self.assertAlmostEqual(got, value, places=9, msg=name)
                    else:
                        self.assertEqual(got, value, name)
                self.assertEqual(self.game.chat_messages(rows), chat)
                self.assertEqual(self.sent(), [command_bytes(line)])

    def test_commands_that_resize_the_window_and_its_surface(self):
        g = self.game
        width, height = g.call("none", "display_get_width"), g.call("none", "display_get_height")
        g.set("global", "swx", 40)
        g.set("global", "swy", 30)
        calls = ("surface_resize", "display_set_gui_size", "window_set_size", "window_set_position")
        # fmt: off
        cases = [("/doscale", [["surface_resize", 5120, 2880], ["display_set_gui_size", 1280, 720]]),
                 ("/noscale", [["surface_resize", 1280, 720], ["display_set_gui_size", 1280, 720]]),
                 ("/fullscreen", [["surface_resize", width, height], ["window_set_size", width, height],
                                  ["window_set_position", 0, 0]]),
                 ("/smallscreen", [["surface_resize", 1280, 720], ["window_set_size", 1280, 720],
                                   ["window_set_position", 40, 30]])]
        # fmt: on
        g.trace(*calls)
        for line, expected in cases:
            with self.subTest(line=line):
                g.traced()
                self.submit(line)
                made = [c[:1] + c[2:] if c[0] == "surface_resize" else c for c in g.traced() if c[0] in calls]
                self.assertEqual(made, expected)
                if line == "/fullscreen":
                    self.assertEqual([g.get(CLIENT, v, 0) for v in ("view_wport", "view_hport")], [width, height])
        self.assertEqual([g.get(CLIENT, v, 0) for v in ("view_wport", "view_hport")], [1280, 720])
        self.sent()

    def test_the_window_flash_and_the_size_switch(self):
        g = self.game
        with self.subTest(line="/testflash1"):
            flashes = g.window()["flashes"]
            g.trace("window_flash_raw")
            self.addCleanup(g.untrace, "window_flash_raw")
            g.traced()
            self.submit("/testflash1")
            self.assertEqual(g.window()["flashes"], flashes + 1)
            # The wrapper hands the library the window, then its own three arguments.
            handle = g.call("none", "window_handle")
            self.assertEqual(g.traced(), [["window_flash_raw", handle, 2, 5, 100]])
        # A display larger than the window; a window of exactly 1280 x 720
        # grows to it, one of any other size goes back to 1280 x 720.
        for builtin, answer in (("display_get_width", 1920), ("display_get_height", 1080)):
            g.stub(builtin, answer)
            self.addCleanup(g.unstub, builtin)
        g.trace("window_set_size")
        self.addCleanup(g.untrace, "window_set_size")
        for window, size in (
            ((1280, 720), [1920, 1080]),
            ((1920, 1080), [1280, 720]),
            ((1280, 1080), [1280, 720]),
            ((1920, 720), [1280, 720]),
        ):
            with self.subTest(window=window):
                for builtin, answer in zip(("window_get_width", "window_get_height"), window):
                    g.stub(builtin, answer)
                g.traced()
                self.submit("/s")
                self.assertEqual([c[1:] for c in g.traced() if c[0] == "window_set_size"], [size])
                for builtin in ("window_get_width", "window_get_height"):
                    g.unstub(builtin)
        self.sent()

    def test_savestate_saves_at_once_and_clean_empties_the_world_of_others(self):
        g = self.game
        clear = len(sent_so_far(g, self.server))
        self.submit("/savestate")
        ids_sent = [m[0] for m in sent_so_far(g, self.server)[clear:] if m]
        self.assertIn(SAVE_STATE, ids_sent)
        self.assertLess(ids_sent.index(SAVE_STATE), ids_sent.index(SEND_COMMAND))
        self.server.clear()
        other = g.instance("obj_player_dummy")
        g.call("none", "ds_map_add", g.get(CLIENT, "clients"), "Other", other)
        g.call("none", "ds_map_add", g.get(CLIENT, "livemonsters"), "m1", "m1")
        rows = len(self.rows())
        self.submit("/clean")
        self.assertEqual(g.count("instances:obj_player_dummy"), 0)
        self.assertEqual([g.call("none", "ds_map_size", g.get(CLIENT, m)) for m in ("clients", "livemonsters")], [0, 0])
        self.assertEqual(
            self.game.chat_messages(rows), [("", 0, "Sending clean request, removing all monsters and players")]
        )
        self.assertEqual(self.sent(), [bytes([SEND_CLEAN_REQUEST]), command_bytes("/clean")])

    def test_countdown_asks_for_an_unofficial_host_countdown_then_forwards(self):
        # A word past the line's last is the number 0, written "0".
        for line, text in (
            ("/countdown", "countdown1 3 fight"),
            ("/countdown 5 1 go", "countdown5 1 go"),
            ("/countdown 2", "countdown2 0 0"),
        ):
            with self.subTest(line=line):
                self.submit(line)
                self.assertEqual(
                    self.sent(), [bytes([UNOFFICIAL_HOST_SEND]) + text.encode() + b"\x00", command_bytes(line)]
                )

    def test_fps_tells_the_frames_run_in_the_last_whole_second(self):
        # (microseconds each frame takes, 0 for the room's pace; frames shown)
        for frame_us, shown in [(0, 30), (50000, 20)]:
            with self.subTest(frame_us=frame_us):
                self.game.frame_us(frame_us)
                self.game.step(45)  # a whole second counted, at least
                rows = len(self.rows())
                self.submit("/fps")
                self.assertEqual(self.game.chat_messages(rows), [("", 4, "Current FPS: %d" % shown)])
                self.assertEqual(self.sent(), [command_bytes("/fps")])
        self.game.frame_us(0)

    def test_help_writes_its_43_lines_then_forwards(self):
        rows = len(self.rows())
        self.submit("/help extra words")
        pieces = [["0", name, text[i : i + 50]] for name, text in HELP for i in range(0, len(text), 50)]
        self.assertEqual(len(HELP), 43)
        self.assertEqual([r[1:] for r in self.rows()[rows:]], pieces)
        self.assertEqual(self.sent(), [command_bytes("/help extra words")])

    def test_facts_of_the_screen_and_the_system(self):
        rows = len(self.rows())
        self.submit("/showmyscreen")
        lines = self.game.chat_messages(rows)
        # fmt: off
        self.assertEqual([text.split(": ")[0] for _, _, text in lines],
                         ["view_xview", "view_yview", "view_xport", "view_yport", "application_surface width",
                          "application_surface height", "window_get_width", "window_get_height",
                          "display_get_width", "display_get_height"])
        # fmt: on
        self.assertEqual(lines[6][2], "window_get_width: 1280")
        maps = self.game.count("ds_map")
        rows = len(self.rows())
        self.submit("/osinfo")
        lines = self.game.chat_messages(rows)
        self.assertGreater(len(lines), 0)
        self.assertEqual(len(lines), len(self.game.get(CLIENT, "map_data")))
        self.assertEqual(self.game.count("ds_map"), maps)  # the facts' map is given back
        self.sent()

    def test_clear_leaves_the_version_and_the_count(self):
        count = len(self.rows())
        self.submit("/clear")
        self.assertEqual(
            [r[1:] for r in self.rows()], [["4", "Vesk", "1.3.11"], ["0", "", "%d chat messages cleared" % count]]
        )
        self.sent()

    def test_requests_and_guilock_send_their_own_message_before_the_line(self):
        cases = [
            ("/ping", [bytes([PING_REQUEST])]),
            ("/online", [bytes([ONLINE_REQUEST])]),
            ("/enter2_to_squared", [bytes([CHANGE_ROOMS, 1]) + b"rm_squared_1\x00"]),
            ("/leave2_from_squared", [bytes([CHANGE_ROOMS, 0]) + b"rm_squared_1\x00"]),
        ]
        self.game.set("global", "guilock", 0)
        cases.append(("/guilock", [bytes([SEND_GUILOCK, 1])]))
        for line, own in cases:
            with self.subTest(line=line):
                self.submit(line)
                self.assertEqual(self.sent(), own + [command_bytes(line)])
        self.assertEqual(self.game.get(CLIENT, "ping") > 0, True)
        self.assertEqual(self.game.get("global", "guilock"), 1)

    def test_the_staff_kick_needs_a_level_above_90_and_a_name_of_three(self):
        for level, line, kicked in [
            (95, "/kickforreal Bob", b"bob"),
            (90, "/kickforreal Bob", None),
            (95, "/kickforreal Al", None),
        ]:
            with self.subTest(level=level, line=line):
                self.game.set(CLIENT, "status", level)
                self.submit(line)
                expected = ([bytes([KICKPLAYER]) + kicked + b"\x00"] if kicked else []) + [command_bytes(line)]
                self.assertEqual(self.sent(), expected)
        self.game.set(CLIENT, "status", 0)


class ChatEntry(ChatTestCase):
    """Opening, editing, switching and sending the chat line."""

    def setUp(self):
        self.game.set(CLIENT, "typing", 0)
        self.game.set(CLIENT, "typing_to", 0)
        self.game.set("obj_player", "circle", "--")
        self.game.set("obj_player", "possessed", 0)
        self.sent()

    def test_enter_and_slash_open_the_input(self):
        self.game.set(CLIENT, "u_string", "left over")
        self.key(ENTER)
        self.assertEqual((self.game.get(CLIENT, "typing"), self.game.get(CLIENT, "u_string")), (1, ""))
        self.key(ESCAPE)
        self.assertEqual(self.game.get(CLIENT, "typing"), 0)
        self.key(SLASH)
        self.assertEqual((self.game.get(CLIENT, "typing"), self.game.get(CLIENT, "u_string")), (1, "/"))
        self.key(ESCAPE)
        # Not with Shift held, nor while a prompt is open.
        self.game.command("keydown %d" % SHIFT)
        self.key(ENTER)
        self.game.command("keyup %d" % SHIFT)
        self.assertEqual(self.game.get(CLIENT, "typing"), 0)
        self.game.set("obj_prompt", "active", 1)
        self.key(ENTER)
        self.key(SLASH)
        self.game.set("obj_prompt", "active", 0)
        self.assertEqual(self.game.get(CLIENT, "typing"), 0)

    def test_escape_while_typing_discards_the_line(self):
        self.key(ENTER)
        self.type_text("half a line")
        self.assertEqual(self.game.get(CLIENT, "u_string"), "half a line")
        self.key(ESCAPE)
        self.assertEqual((self.game.get(CLIENT, "typing"), self.game.get(CLIENT, "u_string")), (0, ""))
        self.assertEqual(self.game.get(CLIENT, "keyboard_string"), "")
        self.assertEqual(self.sent(), [])

    def test_tab_switches_world_and_circle_only_for_a_member(self):
        for circle, start, expected in [
            ("--", 0, 0),
            ("", 0, 0),
            ("Owls", 0, 2),
            ("Owls", 2, 0),
            ("Owls", 1, 1),
            ("Owls", 3, 3),
        ]:
            with self.subTest(circle=circle, start=start):
                self.game.set("obj_player", "circle", circle)
                self.game.set(CLIENT, "typing_to", start)
                self.key(ENTER)
                self.key(TAB)
                self.assertEqual(self.game.get(CLIENT, "typing_to"), expected)
                self.key(ESCAPE)

    def test_circle_and_world_prefixes_switch_at_once(self):
        self.game.set("obj_player", "circle", "Owls")
        self.key(ENTER)
        self.type_text("/c ")
        self.assertEqual((self.game.get(CLIENT, "typing_to"), self.game.get(CLIENT, "u_string")), (2, ""))
        self.type_text("/g ")
        self.assertEqual((self.game.get(CLIENT, "typing_to"), self.game.get(CLIENT, "u_string")), (0, ""))
        self.key(ESCAPE)
        self.game.set("obj_player", "circle", "--")
        self.key(ENTER)
        self.type_text("/c ")
        self.assertEqual((self.game.get(CLIENT, "typing_to"), self.game.get(CLIENT, "u_string")), (0, "/c "))
        self.key(ESCAPE)

    def test_lines_sent_as_chat(self):
        word = "abcdefghijklmnopqrstu"
        cases = [
            ("  hello there  ", [(0, "hello there")]),
            ("a # b", [(0, "a \\# b")]),
            (word, []),
            (word[:10] + " " + word[10:], [(0, word[:10] + " " + word[10:])]),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.submit(line)
                sent = self.sent()
                self.assertEqual(
                    sent,
                    [
                        bytes([SEND_CHAT]) + b"Tester\x00" + bytes([ch]) + text.encode() + b"\x00"
                        for ch, text in expected
                    ],
                )

    def test_a_hash_in_a_command_and_a_slash_while_possessed(self):
        self.submit("/blocksize #1")
        self.assertEqual(self.sent(), [command_bytes("/blocksize \\#1")])
        self.game.set("obj_player", "possessed", 1)
        self.submit("/help")
        self.assertEqual(self.sent(), [bytes([SEND_CHAT]) + b"Tester\x00\x00/help\x00"])


class StaffToolsAndEscape(ChatTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The staff's list of players, as the start-up makes it for a staff login.
        if not isinstance(cls.game.get(CLIENT, "mod_move"), (int, float)):
            cls.game.set(CLIENT, "mod_move", cls.game.call("none", "ds_list_create"))

    def setUp(self):
        self.game.set(CLIENT, "status", 95)
        self.game.set("obj_prompt", "active", 0)
        self.game.call("none", "ds_list_clear", self.game.get(CLIENT, "mod_move"))
        self.game.set(CLIENT, "mod_moveplayer", 0)
        self.game.command("mouse 300 300")
        self.sent()

    def hold_and_click(self, *keys):
        for k in keys:
            self.game.command("keydown %d" % k)
        self.game.step()
        self.game.command("press 1")
        self.game.step()
        self.game.command("release 1")
        for k in keys:
            self.game.command("keyup %d" % k)
        self.game.step()

    def test_tools_by_level_prompt_and_list(self):
        mod_move = self.game.get(CLIENT, "mod_move")
        self.game.call("none", "ds_list_add", mod_move, "Alice")
        # F1 is a level-96 tool: at 95 it passes on, and F2 with it runs F2.
        self.hold_and_click(F1)
        self.assertEqual(self.sent(), [])
        self.hold_and_click(F1, F2)
        sent = self.sent()
        self.assertEqual(len(sent), 1)
        self.assertEqual(sent[0][:7], bytes([MOVEPLAYER]) + b"Alice\x00")
        for key, expected in [
            (F3, bytes([MOVETOPLAYER]) + b"Alice\x00"),
            (F9, bytes([KICKPLAYER]) + b"Alice\x00"),
            (F10, bytes([BANPLAYER]) + b"Alice\x00"),
        ]:
            with self.subTest(key=key):
                self.hold_and_click(key)
                self.assertEqual(self.sent(), [expected])
        # While a prompt is open no tool runs.
        self.game.set("obj_prompt", "active", 1)
        self.hold_and_click(F2)
        self.game.set("obj_prompt", "active", 0)
        self.assertEqual(self.sent(), [])
        # Below 95 no tool acts, and the chain goes on: Enter in the same step opens the line.
        self.game.set(CLIENT, "status", 94)
        self.game.command("keydown %d" % F2)
        self.key(ENTER)
        self.game.command("keyup %d" % F2)
        self.assertEqual(self.game.get(CLIENT, "typing"), 1)
        self.key(ESCAPE)
        self.assertEqual(self.sent(), [])

    def test_an_empty_list_sends_nothing_and_the_wheel_stays(self):
        for key in (F2, F3, F9, F10, F11):
            with self.subTest(key=key):
                self.game.command("keydown %d" % key)
                self.game.command("wheel -1")
                self.game.step()
                self.assertEqual(self.game.get(CLIENT, "mod_moveplayer"), 0)
                self.game.command("keyup %d" % key)
                self.hold_and_click(key)
        self.assertEqual(self.sent(), [])
        self.assertEqual(self.game.get(CLIENT, "spectating"), 0)

    def test_the_overlay_names_the_tool_while_its_key_is_held(self):
        self.game.command("keydown %d" % F10)
        self.game.step()
        # fmt: off
        self.assertEqual([self.game.get(CLIENT, v) for v in ("screen_message", "screen_message_type",
                                                            "screen_message_color", "screen_message_line1",
                                                            "screen_message_line2")],
                         [1, 4, 255, "Ban Player", "Character Ban"])
        # fmt: on
        self.game.command("keyup %d" % F10)
        self.game.step()
        self.assertEqual([self.game.get(CLIENT, v) for v in ("screen_message", "screen_message_line1")], [0, ""])

    def test_spectating_a_player_and_escape_back(self):
        mod_move = self.game.get(CLIENT, "mod_move")
        for name in ("Zed", "Alice"):
            self.game.call("none", "ds_list_add", mod_move, name)
        dummy = self.game.instance("obj_player_dummy", 500, 500)
        self.game.set(dummy, "character", "Alice")
        view = self.game.get(CLIENT, "view_object", 0)
        # A name no player here bears: spectating, but the view stays.
        self.hold_and_click(F11)
        self.assertEqual((self.game.get(CLIENT, "spectating"), self.game.get(CLIENT, "spectate_id")), (1, ""))
        self.assertEqual(self.game.get(CLIENT, "view_object", 0), view)
        self.game.command("keydown %d" % F11)
        self.game.command("wheel -1")
        self.game.step()
        self.game.command("keyup %d" % F11)
        self.assertEqual(self.game.get(CLIENT, "screen_message_line2"), "Alice")
        self.hold_and_click(F11)
        self.assertEqual(
            [self.game.get(CLIENT, v) for v in ("spectating", "spectate_who", "spectate_id")], [1, "Alice", dummy]
        )
        self.assertEqual(self.game.get(CLIENT, "view_object", 0), dummy)
        self.key(ESCAPE)
        self.assertEqual(self.game.get(CLIENT, "spectating"), 0)
        self.assertEqual(self.game.get(CLIENT, "view_object", 0), self.game.get("obj_player", "id"))
        self.game.call("none", "instance_destroy", dummy)
        self.game.step(31)

    def test_escape_with_the_storage_open_or_a_long_eye(self):
        self.game.set(CLIENT, "status", 0)
        self.game.set("obj_inventory", "visible", 1)
        self.game.set(CLIENT, "storage", 1)
        self.game.set(CLIENT, "spectating", 1)
        self.key(ESCAPE)
        self.assertEqual(
            [self.game.get("obj_prompt", v) for v in ("active", "calling", "type")], [1, "storageexit1", "yesno"]
        )
        # Only the question: nothing of the closing, no double-press window.
        self.assertEqual((self.game.get(CLIENT, "spectating"), self.game.get(CLIENT, "escquit")), (1, 0))
        self.game.set("obj_prompt", "active", 0)
        self.game.set("obj_prompt", "calling", "")  # Escape answers every prompt, open or not
        self.game.set(CLIENT, "storage", 0)
        self.game.set(CLIENT, "spectating", 0)
        self.game.set("obj_inventory", "visible", 1)
        # During a long-eye view Escape is not taken: Enter in the same step opens the line.
        self.game.set(CLIENT, "longeye", 100)
        self.game.command("keydown %d" % ESCAPE)
        self.key(ENTER)
        self.game.command("keyup %d" % ESCAPE)
        self.assertEqual((self.game.get("obj_inventory", "visible"), self.game.get(CLIENT, "typing")), (1, 1))
        self.game.set(CLIENT, "longeye", 0)
        self.key(ESCAPE)
        self.assertEqual((self.game.get("obj_inventory", "visible"), self.game.get(CLIENT, "typing")), (0, 0))
        self.game.step(31)

    def test_an_input_prompt_takes_the_typed_keys(self):
        self.game.set(CLIENT, "status", 0)
        for name, value in [("active", 1), ("type", "input"), ("input_text", "")]:
            self.game.set("obj_prompt", name, value)
        self.game.set(CLIENT, "keyboard_string", "")
        self.type_text("my# circle  name!")
        self.game.step()
        self.assertEqual(self.game.get("obj_prompt", "input_text"), "my circle name")
        self.assertEqual(self.game.get(CLIENT, "typing"), 0)
        self.type_text("s")
        self.assertEqual(self.game.get("obj_prompt", "input_text"), "my circle name")
        # Backspace held shortens the full answer, and the box keeps the
        # shortened text as its keyboard input too.
        self.game.command("keydown %d" % BACKSPACE)
        self.game.step()
        self.game.command("keyup %d" % BACKSPACE)
        self.assertEqual(
            [self.game.get("obj_prompt", v) for v in ("input_text", "keyboard_input")], ["my circle nam"] * 2
        )
        self.game.set("obj_prompt", "active", 0)

    def test_escape_twice_logs_out_and_a_third_press_cancels(self):
        self.game.set(CLIENT, "status", 0)
        self.game.set(CLIENT, "storage", 0)
        self.game.set(CLIENT, "longeye", 0)
        self.game.step(2)
        # A second press 30 steps after the first does not leave.
        self.key(ESCAPE, up=False)
        self.game.command("keyup %d" % ESCAPE)
        self.game.step(29)
        self.key(ESCAPE, up=False)
        self.game.command("keyup %d" % ESCAPE)
        self.assertEqual(self.game.get(CLIENT, "logout"), 0)
        self.game.step(40)
        rows = len(self.rows())
        # 1 to 29 steps: leaving starts, the state is saved, alarm 2 at 300.
        self.key(ESCAPE, up=False)
        self.game.command("keyup %d" % ESCAPE)
        self.game.step(4)
        self.key(ESCAPE, up=False)
        self.game.command("keyup %d" % ESCAPE)
        self.assertEqual(self.game.get(CLIENT, "logout"), 1)
        self.assertEqual(self.game.get(CLIENT, "alarm", 2), 300)
        self.assertEqual(
            self.game.chat_messages(rows), [("", 4, "Leaving world in 10 seconds. Press escape again to cancel.")]
        )
        self.assertIn(SAVE_STATE, ids(sent_so_far(self.game, self.server)))
        # A third press 30 or more steps after the first cancels.
        self.game.step(40)
        self.key(ESCAPE, up=False)
        self.game.command("keyup %d" % ESCAPE)
        self.assertEqual(self.game.get(CLIENT, "logout"), 0)
        self.assertEqual(self.game.chat_messages(rows)[-1], ("", 4, "Cancelled logout."))
        self.game.step(300)
        self.assertEqual(self.game.room(), "rm_world")


class ChatBoxAndUpkeep(ChatTestCase):
    """The chat box from the traced drawing calls, the scrolling keys and
    wheel, the dimming countdown, the key history, and the upkeep and world
    effects of every step."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The HUD draws over the world too: these cases read the chat box's
        # calls alone.
        cls.game.set("obj_hud", "visible", 0)

    def fresh_log(self, rows=0, name=""):
        """The log holding its version row and `rows` more, each a short line."""
        self.game.set(CLIENT, "chat", -1)
        self.game.set(CLIENT, "chat_start", 0)
        self.game.set(CLIENT, "chatnew", 0)
        self.game.call(CLIENT, "display_chat", "Vesk", 4, "1.3.11")
        for n in range(rows):
            self.game.call(CLIENT, "display_chat", name, 0, "line %d" % n)

    def drawn(self, *builtins):
        """The calls of one drawn frame, the player's own labels left out (it
        is not drawn in that frame)."""
        self.game.trace(*(builtins or ("draw_text", "draw_rectangle", "draw_set_colour", "draw_set_alpha")))
        self.game.traced()
        self.game.set("obj_player", "visible", 0)
        try:
            self.game.step()
        finally:
            self.game.set("obj_player", "visible", 1)
        return self.game.traced()

    def texts_at(self, calls, ys):
        """The texts drawn at the rows' heights: an outlined text is nine
        draws of one text, the outline's eight and then the text itself."""
        texts = [c for c in calls if c[0] == "draw_text"]
        last_of_each = [c for i, c in enumerate(texts) if i + 1 == len(texts) or texts[i + 1][3] != c[3]]
        return [(c[1], c[2], c[3]) for c in last_of_each if c[2] in ys]

    def test_the_log_draws_ten_rows_with_senders_once_per_message(self):
        self.game.command("mouse 900 600")
        self.fresh_log()
        self.assertEqual([c for c in self.drawn() if c[0] in ("draw_text", "draw_rectangle")], [])
        self.game.call(CLIENT, "display_chat", "Bob", 0, "x" * 120)
        self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", "font_chat"))
        indent = 4 + self.game.call("none", "string_width", "Bob: ")
        calls = self.drawn()
        rows = self.texts_at(calls, [110, 125, 140, 155, 170])
        self.assertEqual(
            rows,
            [(4, 110, "Vesk: 1.3.11"), (4, 125, "Bob: " + "x" * 50), (indent, 140, "x" * 50), (indent, 155, "x" * 20)],
        )
        for n in range(10):
            self.game.call(CLIENT, "display_chat", "", 0, "line %d" % n)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 4)
        rows = self.texts_at(self.drawn(), [110 + 15 * k for k in range(12)])
        self.assertEqual(len(rows), 10)
        self.assertEqual((rows[0], rows[-1]), ((4, 110, "line 0"), (4, 245, "line 9")))
        # Scrolled back: the top line always carries its sender.
        self.game.set(CLIENT, "chat_start", 2)
        rows = self.texts_at(self.drawn(), [110 + 15 * k for k in range(12)])
        self.assertEqual(rows[:3], [(4, 110, "Bob: " + "x" * 50), (indent, 125, "x" * 20), (4, 140, "line 0")])

    def test_a_frame_reads_the_log_as_often_however_long_it_is(self):
        # The box walks the ten rows it draws from `chat_start`, not every
        # row after them: the log's height is read as often for 300 rows as
        # for 20.
        self.game.command("mouse 900 600")
        reads = {}
        for rows in (20, 300):
            self.fresh_log(rows)
            self.game.set(CLIENT, "chat_start", 0)
            calls = self.drawn("array_height_2d", "draw_text")
            reads[rows] = sum(
                1 for c in calls if c[0] == "array_height_2d" and isinstance(c[1], list) and len(c[1]) == rows + 1
            )
            self.assertEqual(len(self.texts_at(calls, [110 + 15 * k for k in range(12)])), 10)
        self.assertGreaterEqual(reads[20], 1)
        self.assertEqual(reads[300], reads[20])

    def test_age_markers_the_new_line_bar_and_dimming(self):
        self.game.command("mouse 900 600")
        self.game.set(CLIENT, "online", 1000)
        self.fresh_log(1)
        colours = {}
        for seconds, colour in [(120, 65280), (121, 65535), (599, 65535), (600, 255)]:
            self.game.set(CLIENT, "online", 1000 + seconds * 30 - 1)  # the step counts one more
            calls = self.drawn()
            markers = [i for i, c in enumerate(calls) if c[0] == "draw_rectangle" and c[1] == 1 and c[3] == 2]
            colour_before = [c[1] for c in calls[: markers[-1]] if c[0] == "draw_set_colour"][-1]
            colours[seconds] = colour_before
            self.assertEqual(colour_before, colour, seconds)
        # The red bar under the tenth slot while newer rows wait below.
        self.game.set(CLIENT, "chatnew", 1)
        calls = self.drawn()
        self.assertIn(["draw_rectangle", 1, 262, 10, 264, False], calls)
        self.game.set(CLIENT, "chatnew", 0)
        self.assertNotIn(["draw_rectangle", 1, 262, 10, 264, False], self.drawn())
        # A quiet chat dims unless the pointer rests on it.
        self.game.set(CLIENT, "chat_dim_level", 0.25)
        self.game.set(CLIENT, "chat_dim_timer", 0)
        for x, y, alpha in [(401, 100, 0.25), (400, 100, 1), (200, 80, 0.25), (200, 260, 0.25), (200, 259, 1)]:
            with self.subTest(x=x, y=y):
                self.game.command("mouse %d %d" % (x, y))
                calls = [c for c in self.drawn("draw_set_alpha") if c[0] == "draw_set_alpha"]
                self.assertEqual(calls[0], ["draw_set_alpha", alpha])
        self.game.set(CLIENT, "chat_dim_level", 1)
        # The countdown stops at 0.
        self.game.set(CLIENT, "chat_dim_timer", 1)
        self.game.step(3)
        self.assertEqual(self.game.get(CLIENT, "chat_dim_timer"), 0)

    def test_the_entry_line_shows_the_end_of_a_long_line_and_the_cursor(self):
        self.game.set(CLIENT, "typing_to", 2)
        self.game.set(CLIENT, "typing", 1)
        line = "".join(chr(ord("a") + n % 26) for n in range(150))
        self.game.set(CLIENT, "keyboard_string", line)
        self.game.set(CLIENT, "u_string", line)
        calls = self.drawn("draw_text", "draw_line_width", "draw_set_colour")
        self.key(ESCAPE)
        self.game.set(CLIENT, "typing_to", 0)
        bottom = self.game.get(CLIENT, "view_hport", 0)
        shown = line[49:]
        self.assertIn(["draw_text", 9, bottom - 25, "Circle"], calls)
        self.assertIn(["draw_text", 59, bottom - 25, shown], calls)
        self.assertIn(["draw_text", 60, bottom - 26, shown], calls)
        self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", "font_chat"))
        cursor = 66 + self.game.call("none", "string_width", shown)
        self.assertIn(["draw_line_width", cursor, bottom - 27, cursor, bottom - 10, 3], calls)
        self.assertEqual(calls[calls.index(["draw_text", 10, bottom - 26, "Circle"]) - 1], ["draw_set_colour", 65280])

    def test_the_chat_and_message_fonts_have_the_note_sign(self):
        for font in [
            "font_chat",
            "font_chat_medium",
            "font_chat_large",
            "font_hover",
            "font_screen_message",
            "font_screen_message_small",
            "font_smallfont_18",
        ]:
            with self.subTest(font=font):
                self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", font))
                self.assertGreater(self.game.call("none", "string_width", "\u266b"), 0)
                self.assertGreater(self.game.call("none", "string_width", "~"), 0)

    def test_nothing_is_drawn_before_the_connection_without_f12(self):
        self.fresh_log(3)
        self.game.set("global", "connected", 0)
        try:
            self.assertEqual([c for c in self.drawn("draw_text") if c[0] == "draw_text"], [])
            self.game.command("keydown %d" % 123)
            texts = [c[3] for c in self.drawn("draw_text") if c[0] == "draw_text"]
            self.game.command("keyup %d" % 123)
            self.assertEqual(texts[1:], ["%d... " % n for n in range(190, 198)] + ["end... "])
        finally:
            self.game.set("global", "connected", 1)
            self.game.step()

    def test_scrolling_by_keys_and_wheel(self):
        self.fresh_log(10)  # eleven rows
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 1)
        self.key(HOME)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 0)
        self.key(END)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 0)
        self.key(PAGE_DOWN)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 1)
        self.key(PAGE_DOWN)
        self.key(PAGE_UP)
        self.key(PAGE_UP)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 0)
        self.key(PAGE_UP)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 0)
        self.game.set(CLIENT, "chatnew", 1)
        for x, y, notches, expected in [
            (401, 81, -1, 0),
            (400, 80, -1, 0),
            (400, 260, -1, 0),
            (400, 81, -1, 1),
            (0, 100, 1, 1),
            (400, 81, 1, 0),
        ]:
            with self.subTest(x=x, y=y, notches=notches):
                self.game.command("mouse %d %d" % (x, y))
                self.game.command("wheel %d" % notches)
                self.game.step()
                self.assertEqual(self.game.get(CLIENT, "chat_start"), expected)
                if (x, y, expected) == (400, 81, 1):
                    self.assertEqual(self.game.get(CLIENT, "chatnew"), 0)
        self.game.call(CLIENT, "display_chat", "", 0, "twelfth")
        self.key(END)
        self.assertEqual(self.game.get(CLIENT, "chat_start"), 2)

    def test_the_key_history_keeps_its_end(self):
        self.game.set(CLIENT, "agss", "1" * 100)
        self.key(F1)
        self.assertEqual(len(self.game.get(CLIENT, "agss")), 103)
        self.game.set(CLIENT, "agss", "2" * 101)
        self.key(65)
        history = self.game.get(CLIENT, "agss")
        self.assertEqual((len(history), history[-2:], history[:-2]), (101, "65", "2" * 99))
        self.game.set(CLIENT, "agss", "")
        self.key(38)
        self.key(65)
        self.assertEqual(self.game.get(CLIENT, "agss"), "3865")

    def test_typed_key_sequences_report_their_codes(self):
        def typed(codes):
            return "".join(str(c) for c in codes)

        first = typed([72, 69, 76, 76, 79, 87, 79, 82, 76, 68])
        third, fourth = typed([84, 69, 77, 66, 65, 76]), typed([75, 69, 83, 84, 82, 65])
        g = self.game
        g.set("global", "data_eight", "0000000")
        g.set(CLIENT, "typing", 0)
        for name in ("ags_init", "___ws_2", "___ws_3"):
            g.set(CLIENT, name, 0)
        g.set("obj_player", "x", 1000)
        g.set("obj_player", "y", 9870)
        # The first: anywhere, once armed by the player's step, and once only;
        # not when another key follows it, nor when the arming truncates to 0.
        cases = [(0.9, first, []), (1, first + "16", []), (1, first, [bytes([FOSE, 1])]), (1, first, [])]
        for trigger, keys, sent in cases:
            with self.subTest(trigger=trigger, keys=keys[-4:]):
                g.set("global", "s1_trigger1", trigger)
                g.set(CLIENT, "agss", keys)
                g.step()
                self.assertEqual(self.sent(), sent)
        g.set("global", "s1_trigger1", 0)
        # The third and the fourth: in the far east's small area only, not
        # while typing, each once; the area's bounds count.
        for x, y, typing, keys, sent in [
            (83261, 9870, 0, third, []),
            (83260, 9870, 1, third, []),
            (83260, 9870, 0, third, [bytes([FOSE, 11])]),
            (83220, 9840, 0, third, []),
            (83220, 9840, 0, fourth, [bytes([FOSE, 12])]),
        ]:
            with self.subTest(x=x, y=y, typing=typing, keys=keys):
                g.set("obj_player", "x", x)
                g.set("obj_player", "y", y)
                g.set(CLIENT, "typing", typing)
                g.set(CLIENT, "agss", keys)
                g.step()
                self.assertEqual(self.sent(), sent)
        # The second is reported in every step while the keys end the text.
        g.set(CLIENT, "typing", 0)
        g.set(CLIENT, "agss", typed([75, 79, 82, 65]))
        g.step(2)
        self.assertEqual(self.sent(), [bytes([FOSE, 6])] * 2)
        g.set(CLIENT, "agss", "")
        g.set("obj_player", "x", 1000)

    def test_a_click_places_the_platform_where_the_preview_shows_it_free(self):
        g = self.game
        g.set("global", "placing_platform", 1)
        g.set("global", "platform_type", "spr_platform_personal")
        picture = g.call("none", "asset_get_index", "spr_platform_personal_1")
        half = (g.call("none", "sprite_get_width", picture) / 2, g.call("none", "sprite_get_height", picture) / 2)
        for tint, placed in [(255, False), (16777215, True)]:
            with self.subTest(tint=tint):
                g.set("obj_player", "pp_tint", tint)
                g.command("mouse 600 300")
                g.command("press 1")
                g.step()
                pointer = (g.get(CLIENT, "mouse_x"), g.get(CLIENT, "mouse_y"))
                g.command("release 1")
                g.step()
                requests = [m for m in self.sent() if m[0] == USE_PLATFORM]
                self.assertEqual(len(requests), 1 if placed else 0)
                if placed:
                    name, place = requests[0][1:].split(b"\x00", 1)
                    self.assertEqual(name, b"spr_platform_personal")
                    at = struct.unpack("<II", place)
                    for got, p, h in zip(at, pointer, half):
                        self.assertLessEqual(abs(got - (p - h)), 1)
        g.set("global", "placing_platform", 0)

    def test_the_emote_window_shows_while_space_is_held_on_the_ground(self):
        g = self.game
        if g.count("instances:obj_emotes") == 0:
            g.instance("obj_emotes")

        def step_on_the_ground(inair=0):
            # The client's step reads it before the player's own end step
            # finds the ground again.
            g.set("obj_player", "inair", inair)
            g.step()

        g.set("obj_inventory", "visible", 1)
        g.command("keydown 32")
        step_on_the_ground()
        self.assertEqual((g.get("obj_emotes", "visible"), g.get("obj_inventory", "visible")), (1, 0))
        g.command("keyup 32")
        step_on_the_ground()
        self.assertEqual(g.get("obj_emotes", "visible"), 0)
        # In the air nothing changes.
        g.command("keydown 32")
        step_on_the_ground(inair=1)
        self.assertEqual(g.get("obj_emotes", "visible"), 0)
        g.command("keyup 32")
        g.step()

    def test_right_control_and_enter_minimise_but_not_while_typing(self):
        before = self.game.window()["minimises"]
        self.game.command("keydown %d 1" % CTRL)
        self.game.command("keydown %d" % ENTER)
        self.game.step()
        self.assertEqual(self.game.window()["minimises"], before + 1)
        self.game.step()
        self.assertEqual(self.game.window()["minimises"], before + 2)  # again while both stay held
        self.game.command("keyup %d" % ENTER)
        self.game.command("keyup %d 1" % CTRL)
        self.game.step()
        before += 2
        self.assertEqual(self.game.window()["minimises"], before)
        self.assertEqual(self.game.get(CLIENT, "typing"), 0)
        self.key(ENTER)  # the line opens
        self.game.command("keydown %d 1" % CTRL)
        self.key(ENTER)  # and is sent, so the step goes on as one without a line
        self.game.command("keyup %d 1" % CTRL)
        self.game.step()
        self.assertEqual(self.game.window()["minimises"], before + 1)
        self.key(ESCAPE)
        # Enter opens the line and stays held; right Ctrl joins it while the
        # line stays open: no step minimises.
        before += 1
        self.game.command("keydown %d" % ENTER)
        self.game.step()
        self.game.command("keydown %d 1" % CTRL)
        for _ in range(2):
            self.game.step()
            self.assertEqual((self.game.get(CLIENT, "typing"), self.game.window()["minimises"]), (1, before))
        self.game.command("keyup %d 1" % CTRL)
        self.game.command("keyup %d" % ENTER)
        self.game.step()
        self.key(ESCAPE)
        self.assertEqual(self.game.get(CLIENT, "typing"), 0)

    def test_a_drag_released_over_no_slot_ends(self):
        # fmt: off
        drag = {"moving": 1, "movingitem": "spr_sword", "movingsprite": "spr_sword", "movingcount": 2,
                "prevtype": "bag", "prevslot": 3, "iunique": "u1"}
        # fmt: on
        for name, value in drag.items():
            self.game.set("global", name, value)
        self.game.command("mouse 5 700")
        self.game.command("press 1")
        self.game.step()
        self.game.command("release 1")
        self.game.step()
        # fmt: off
        self.assertEqual({name: self.game.get("global", name) for name in drag},
                         {"moving": 0, "movingitem": "", "movingsprite": "", "movingcount": 0, "prevtype": "",
                          "prevslot": "", "iunique": ""})
        # A hotbar drag ends the same way.
        hotbar_drag = {"hb_moving": 1, "hbm_name": "Ability", "hbm_sprite": "spr_sword", "hbm_count": 1,
                       "hbm_level": 2, "hbm_type": "ability", "hbm_slot": 4}
        # fmt: on
        for name, value in hotbar_drag.items():
            self.game.set("global", name, value)
        self.game.command("press 1")
        self.game.step()
        self.game.command("release 1")
        self.game.step()
        # fmt: off
        self.assertEqual({name: self.game.get("global", name) for name in hotbar_drag},
                         {"hb_moving": 0, "hbm_name": "", "hbm_sprite": "", "hbm_count": 0, "hbm_level": 0,
                          "hbm_type": "", "hbm_slot": ""})
        # fmt: on

    def test_the_arena_camera_switches_inside_the_entrance_only(self):
        # Ctrl also tries the interaction wheel, which reads the player's state.
        for name in ("pvp", "inair"):
            self.game.set("obj_player", name, 0)
        self.game.set(CLIENT, "arena_view", 0)
        for x, switched in [(38528, 0), (38529, 1), (38529, 0)]:
            with self.subTest(x=x):
                self.game.set("obj_player", "x", x)
                self.game.set("obj_player", "y", 9100)
                self.key(CTRL)
                self.assertEqual(self.game.get(CLIENT, "arena_view"), switched)
        self.assertEqual(self.game.get(CLIENT, "view_object", 0), 11)  # obj_player

    def shadowed(self, calls, text, y, drop):
        """The two draws of a centred line over its black copy `drop` pixels
        right and below, as they stand in the frame's calls."""
        font = "font_screen_message" if drop == 3 else "font_screen_message_small"
        self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", font))
        left = self.game.call("none", "window_get_width") / 2 - self.game.call("none", "string_width", text) / 2
        texts = [c for c in calls if c[0] == "draw_text"]
        shadow = ["draw_text", left + drop, y + drop, text]
        self.assertIn(shadow, texts)
        self.assertEqual(texts[texts.index(shadow) + 1], ["draw_text", left, y, text])

    def test_the_banners_the_tool_overlay_and_the_control_hint(self):
        calls_of = lambda: self.drawn("draw_text", "draw_set_colour", "draw_set_alpha")
        # A staff tool's overlay, while its key is held.
        status, mod_move = self.game.get(CLIENT, "status"), self.game.get(CLIENT, "mod_move")
        self.game.set(CLIENT, "status", 95)
        self.game.set(CLIENT, "mod_move", self.game.call("none", "ds_list_create"))  # as a staff login makes it
        self.game.command("keydown %d" % F10)
        calls = calls_of()
        self.game.command("keyup %d" % F10)
        self.game.call("none", "ds_list_destroy", self.game.get(CLIENT, "mod_move"))
        self.game.set(CLIENT, "status", status)
        self.game.set(CLIENT, "mod_move", mod_move)
        self.shadowed(calls, "Ban Player", 177, 3)
        self.shadowed(calls, "Character Ban", 258, 2)
        # The combo banner takes its colour from the whole part of the skill;
        # a skill past the table keeps the colour it had.
        self.game.set(CLIENT, "combo_alpha", "05")
        for skill, colour in [(3.7, 5701119), (0, 14337983), (9, 14337983)]:
            with self.subTest(skill=skill):
                self.game.set("obj_player", "combos_display", 100)
                self.game.set("obj_player", "combos_skill", skill)
                self.game.set("obj_player", "combos_combo", "x3")
                calls = calls_of()
                self.shadowed(calls, "COMBO!", 177, 3)
                self.shadowed(calls, "x3", 258, 2)
                after_alpha = calls[calls.index(["draw_set_alpha", 5]) :]
                self.assertEqual(self.game.get(CLIENT, "combo_display_color"), colour)
                self.assertIn(["draw_set_colour", colour], after_alpha)
                self.assertEqual(after_alpha[-1], ["draw_set_alpha", 1])
        # The combo's name is the server's: a long one is drawn cut.
        self.game.set("obj_player", "combos_combo", "c" * 100)
        self.shadowed(calls_of(), "c" * 64, 258, 2)
        self.game.set("obj_player", "combos_display", 0)
        self.game.set(CLIENT, "combo_alpha", 1)
        # Placing a platform: its three lines, and no window stays open.
        self.game.set("obj_inventory", "visible", 1)
        self.game.set("global", "placing_platform", 1)
        try:
            calls = calls_of()
        finally:
            self.game.set("global", "placing_platform", 0)
        self.shadowed(calls, "Placing Platform", 177, 3)
        self.shadowed(calls, "Press Left Mouse Button to place.", 258, 2)
        self.shadowed(calls, "Press ESC to cancel.", 278, 2)
        self.assertEqual(self.game.get("obj_inventory", "visible"), 0)
        # The control hint stands 10 pixels from the view's right edge.
        self.game.set("global", "ctrltext", "CTRL to shop.")
        self.game.call("none", "draw_set_font", self.game.call("none", "asset_get_index", "font_chat"))
        right = self.game.get(CLIENT, "view_wview", 0) - 10
        left = right - self.game.call("none", "string_width", "CTRL to shop.")
        texts = [c for c in calls_of() if c[0] == "draw_text" and c[3] == "CTRL to shop."]
        self.game.set("global", "ctrltext", "")
        self.assertEqual(texts[-1], ["draw_text", left, 5, "CTRL to shop."])

    def test_the_castle_fire_burns_only_with_particles_on(self):
        self.game.set(CLIENT, "castlefire_display", 1)
        for particles, bursts in [(1, 4), (0, 0)]:
            with self.subTest(particles=particles):
                self.game.set("global", "particles", particles)
                calls = self.drawn("part_emitter_burst")
                self.assertEqual(len([c for c in calls if c[0] == "part_emitter_burst"]), bursts)
        self.game.set(CLIENT, "castlefire_display", 0)

    def test_clouds_come_when_the_countdown_reaches_or_passes_zero(self):
        self.game.set("global", "clouds", 1)
        clouds = lambda: self.game.count("instances:obj_cloud")
        start = clouds()
        self.game.set(CLIENT, "cloudspeed", 3)
        self.game.set(CLIENT, "cloud", 1)
        self.game.step()
        self.assertEqual((clouds(), self.game.get(CLIENT, "cloud")), (start + 1, 800))
        # 2400 / 7 is not whole: the countdown steps past 0 and still brings one.
        self.game.set(CLIENT, "cloudspeed", 7)
        self.game.set(CLIENT, "cloud", 0.5)
        self.game.step()
        self.assertEqual(clouds(), start + 2)
        self.assertAlmostEqual(self.game.get(CLIENT, "cloud"), 2400 / 7)
        self.game.set("global", "clouds", 0)
        self.game.set(CLIENT, "cloud", 0)
        self.game.step(3)
        self.assertEqual(clouds(), start + 2)


if __name__ == "__main__":
    unittest.main()
