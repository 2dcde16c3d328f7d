"""Circles in the whole client: the circle requests, the player's circle
record from the login and the server's texts (roster, unlocks, shop
catalogue, buff times, competition), the circle window and its shortcuts,
the shop and competition windows, and the interaction wheel opened under
Ctrl. One client logs in to a local session whose character belongs to the
circle "Oaks" and whose login texts carry its roster, shop and unlocks; the
pointer and keys go through the window, server messages through the
networking event, and sent bytes are decoded with Python's struct."""
import struct
import unittest

from net.peer.local_server import character_record
from fixtures import GameCase, World, click, item_table, message, sent_by, what_the_world_sets

LOCAL, CIRCLE, FUNDS = "Ann", "Oaks", 12345
LOGIN_ROSTER = "bob:3;Amy:3;carl:2;Dan:1;Ann:2;"
LOGIN_SHOP = "1:fun>super:20000;2:str>5:500;3:spr_weaponskin_bone>x:900;"
LOGIN_UNLOCKS = "spr_cape_red:"
PLAYER, CLIENT = "obj_player", "obj_client"
CIRCLE_ACTION, CIRCLE_SHOP_PURCHASE, PROMPT_RESPONSE, SAVE_STATE = 235, 121, 239, 44
REQUEST_CIRCLE_BUFF_TIMES, REQUEST_CIRCLE_COMP_DATA = 123, 209
# fmt: off
CIRCLE_SET, CIRCLE_SHOP_LIST, CIRCLE_BUFF_TIMES, CIRCLE_COMP_DATA, CIRCLE_ROSTER, CIRCLE_INVITE = (
    93, 120, 123, 209, 236, 239)
# fmt: on
CTRL, PAGE_UP, PAGE_DOWN = 17, 33, 34
WINDOW = (200, 100)  # where the tests put a window's top-left corner
STAND = (640, 400)  # open sky, far from shops and flags: the player stands on a block there


def list_values(game, list_id):
    return [
        game.call("none", "ds_list_find_value", list_id, i)
        for i in range(int(game.call("none", "ds_list_size", list_id)))
    ]


def rank_list(game, name):
    return list_values(game, game.get("obj_mycircle", name))


def client_list(game, name):
    return list_values(game, game.get(CLIENT, name))


def strings(payload):
    """The zero-ended texts of a message after its id."""
    return payload[1:].split(b"\x00")[:-1]


AT_LOGIN = {}  # what the login left, as it stood then


def what_the_login_left(game):
    AT_LOGIN.update(
        {name: game.get(PLAYER, name) for name in ("circle", "circle_rank", "circle_funds", "circle_unlocks")}
    )
    AT_LOGIN.update({name: rank_list(game, name) for name in ("royal", "elite", "trainee")})
    AT_LOGIN.update(
        {
            name: client_list(game, name)
            for name in ("circle_shop_1", "circle_shop_2", "circle_shop_3", "circle_shop_3_price")
        }
    )


def in_play_without_timed_traffic(game):
    """The local player named, the item table carried, the client's timed
    traffic held (what it sends is only its answers), and in play."""
    game.set(PLAYER, "character", LOCAL)
    item_table(game)
    for alarm in range(12):
        game.set(CLIENT, "alarm", -1, alarm)
    game.set("global", "connected", 1)


# fmt: off
WORLD = World({"texts": {"data_one": character_record(name=LOCAL, circle="%s:2:%d" % (CIRCLE, FUNDS)),
                         "data_twelve": LOGIN_ROSTER, "circle_shop": LOGIN_SHOP,
                         "initial_circle_unlocks": LOGIN_UNLOCKS}},
              name=LOCAL, frames=0, then=(what_the_login_left, what_the_world_sets, in_play_without_timed_traffic),
              scope="module")
# fmt: on


class CircleCase(GameCase):
    world = WORLD

    def setUp(self):
        g = self.game
        self.made = []
        for window in ("obj_mycircle", "obj_circleshop", "obj_circlecomp"):
            g.set(window, "visible", 0)
            g.set(window, "moving", 0)
            g.set(window, "x", WINDOW[0])
            g.set(window, "y", WINDOW[1])
        g.set("obj_prompt", "active", 0)
        g.set("obj_circleshop", "waiting", 0)
        g.set("obj_iwheel", "active", 0)
        self.player(circle=CIRCLE, circle_rank=2, circle_funds=FUNDS, character=LOCAL, circle_unlocks="")
        self.roster("bob:3;Amy:3;carl:2;Dan:1;Ann:2;")
        g.step()
        self.chat_at_start = len(g.chat())

    def tearDown(self):
        for one in self.made:
            if self.game.call("none", "instance_exists", one):
                self.game.call(str(one), "instance_destroy")
        self.game.command("keyup %d" % CTRL)
        self.game.step()

    # --- helpers ---------------------------------------------------------
    def player(self, **variables):
        for name, value in variables.items():
            self.game.set(PLAYER, name, value)

    def send(self, message_id, layout="", *values):
        return self.game.inject(message(message_id, layout, *values))

    def roster(self, text):
        self.send(CIRCLE_ROSTER, "s", text)

    def ranks(self):
        return [rank_list(self.game, name) for name in ("royal", "elite", "trainee")]

    def make(self, object_name, x=0, y=0, **variables):
        one = self.game.instance(object_name, x, y)
        for name, value in variables.items():
            self.game.set(str(one), name, value)
        self.made.append(one)
        return one

    def sent(self, action):
        return [m for m in sent_by(self.game, self.server, action) if m[0] not in (222, 92, 55)]

    def lines(self):
        return [tuple(row[1:]) for row in self.game.chat()[self.chat_at_start :]]

    def prompt(self, *names):
        return [self.game.get("obj_prompt", n) for n in names]

    def answer(self, value):
        """The player answers the open prompt (its answer event, as its buttons run it)."""
        self.game.set("obj_prompt", "answer", value)
        self.game.call("obj_prompt", "event_user", 0)

    def press_prompt_button(self, label):
        """A click on a button of the open prompt (drawn once first, in the window's lower right)."""
        self.game.step()
        sx, sy, w, h = self.prompt("startx", "starty", "width", "height")
        cx = sx + w // 2
        click(self.game, cx + {"YES": -55, "CREATE": -55, "NO": 55, "CANCEL": 55}[label], sy + h - 30)

    def asset(self, name):
        return int(self.game.call("none", "asset_get_index", name))

    def drawn(self, builtin):
        return [c[1:] for c in self.game.traced() if c[0] == builtin]


# ---------------------------------------------------------------------------
# The record from the login, and the requests


class LoginAndRequests(CircleCase):
    def test_the_login_texts_fill_the_circle_record_the_rank_lists_and_the_shop(self):
        self.assertEqual(
            [AT_LOGIN[n] for n in ("circle", "circle_rank", "circle_funds", "circle_unlocks")],
            [CIRCLE, 2, FUNDS, LOGIN_UNLOCKS],
        )
        self.assertEqual(
            [AT_LOGIN[n] for n in ("royal", "elite", "trainee")], [["Amy", "bob"], ["Ann", "carl"], ["Dan"]]
        )
        self.assertEqual(
            [AT_LOGIN[n] for n in ("circle_shop_1", "circle_shop_2", "circle_shop_3", "circle_shop_3_price")],
            [["fun>super"], ["str>5"], ["spr_weaponskin_bone>x"], [900]],
        )

    def test_each_request_is_one_message_of_its_layout(self):
        g = self.game
        # fmt: off
        cases = [
            ("circle_action", ["leave", CIRCLE, LOCAL],
             bytes.fromhex("EB 6C 65 61 76 65 00 4F 61 6B 73 00 41 6E 6E 00")),
            ("circle_action", ["", "", ""], struct.pack("<B", CIRCLE_ACTION) + b"\0\0\0"),  # the smallest: 4 bytes
            ("circle_action", ["create", "Elm Tree", ""], struct.pack("<B", CIRCLE_ACTION) + b"create\0Elm Tree\0\0"),
            ("circle_shop_purchase", [3, "spr_cape>x", 70000.9],
             struct.pack("<BB", CIRCLE_SHOP_PURCHASE, 3) + b"spr_cape>x\0" + struct.pack("<I", 70000)),
            ("circle_shop_purchase", ["1", "fun>super", 4294967295],
             struct.pack("<BB", CIRCLE_SHOP_PURCHASE, 1) + b"fun>super\0" + struct.pack("<I", 4294967295)),
            ("request_circle_buff_times", [], b"\x7b"),
            ("request_circle_comp_data", [], b"\xd1"),
            ("circle_action_response", ["invite", 1, 7], struct.pack("<B", PROMPT_RESPONSE) + b"invite\0\x017\0"),
        ]
        # fmt: on
        for script, arguments, expected in cases:
            with self.subTest(script=script, arguments=arguments):
                sent = self.sent(lambda: g.call(PLAYER, script, *arguments))
                self.assertEqual(sent, [expected])
        self.assertEqual(len(cases[1][2]), 4)
        self.assertEqual(
            struct.unpack("<BB", cases[3][2][:2]) + struct.unpack("<I", cases[3][2][-4:]),
            (CIRCLE_SHOP_PURCHASE, 3, 70000),
        )

    def test_the_servers_circle_questions_are_answered_either_way(self):
        for action, calling in (("invite", "circleinvited"), ("create", "circlecreatesecond")):
            for answer in (0, 1):
                with self.subTest(action=action, answer=answer):
                    self.send(CIRCLE_INVITE, "3*s", action, "bob", "Elms")
                    self.assertEqual(self.prompt("active", "calling"), [1, calling])
                    sent = self.sent(lambda: self.press_prompt_button("YES" if answer else "NO"))
                    self.assertEqual(
                        sent,
                        [struct.pack("<B", PROMPT_RESPONSE) + action.encode() + b"\0" + str(answer).encode() + b"\0"],
                    )
                    self.assertEqual(self.prompt("active"), [0])


# ---------------------------------------------------------------------------
# Membership: the roster, the unlocks, leaving


class Membership(CircleCase):
    def test_rosters_sort_bytewise_into_the_three_ranks(self):
        g = self.game
        lists = [g.get("obj_mycircle", n) for n in ("royal", "elite", "trainee")]
        count = g.count("ds_list")
        cases = [  # roster -> (royal, elite, trainee), the player's rank afterwards
            ("bob:3;Amy:3;carl:2;Dan:1;", ([["Amy", "bob"], ["carl"], ["Dan"]]), 2),
            ("bob:3;Amy:3;carl:2;Dan:1;Zed:1", ([["Amy", "bob"], ["carl"], ["Dan"]]), 2),  # after the last ";"
            ("ANN:3;zoe:1;Bo:1;Bo:1;", ([["ANN"], [], ["Bo", "Bo", "zoe"]]), 3),  # own entry in any case
            ("ann:0;eve:4;ivy:x;", ([[], [], []]), 0),  # no list for these ranks; the rank taken all the same
            # Ranks past every integer, or no number: no list, the number itself kept.
            ("bob:1e10;carl:nan;Dan:-inf;eve:2.999;Ann:1e308;", ([[], ["eve"], []]), 1e308),
            ("Ann:-1e308;", ([[], [], []]), -1e308),
            ("Ann:2.5;", ([[], ["Ann"], []]), 2.5),  # the list by the whole rank, the rank itself kept
            ("", ([[], [], []]), 2.5),  # nothing for the player: the rank stays
            ("ann:1", ([[], [], []]), 2.5),  # one entry without its ";"
        ]
        for text, ranks, rank in cases:
            with self.subTest(roster=text):
                self.roster(text)
                self.assertEqual(self.ranks(), ranks)
                self.assertEqual(g.get(PLAYER, "circle_rank"), rank)
                self.assertEqual(g.get("global", "data_twelve"), text)
        self.assertEqual([g.get("obj_mycircle", n) for n in ("royal", "elite", "trainee")], lists)
        self.assertEqual(g.count("ds_list"), count)

    def test_leaving_and_rejoining_keep_the_lists_and_leaving_takes_the_circles_items(self):
        g = self.game
        count = g.count("ds_list")
        slots = [g.call("none", "instance_find", self.asset("obj_islot2"), n) for n in range(5)]
        held = ["spr_hat_red", "spr_hat_red", "spr_cape", "spr_boots", "spr_hat"]
        for slot, key in zip(slots, held):
            for name, value in (("name", key), ("sprite", key), ("count", 2), ("unique", "u" + key)):
                g.set(str(slot), name, value)
        # The last key has no ":" after it, so it is not the circle's.
        self.player(circle_unlocks="spr_hat_red:spr_cape:spr_boots")
        sent = self.sent(lambda: self.send(CIRCLE_SET, "s s", LOCAL.lower(), "--"))
        self.assertEqual([m[0] for m in sent], [SAVE_STATE])
        self.assertEqual([g.get(PLAYER, n) for n in ("circle", "circle_rank")], ["", 0])
        self.assertEqual(
            [[g.get(str(s), n) for n in ("name", "sprite", "count", "unique")] for s in slots],
            [["open", "", 0, ""]] * 3
            + [["spr_boots", "spr_boots", 2, "uspr_boots"], ["spr_hat", "spr_hat", 2, "uspr_hat"]],
        )
        self.assertEqual(g.get(PLAYER, "circle_unlocks"), "spr_hat_red:spr_cape:spr_boots")  # until 241
        g.step()
        self.assertEqual([g.get("obj_mycircle", n) for n in ("allowed", "visible")], [0, 0])
        # No unlocks: nothing emptied, the state saved all the same.
        self.player(circle_unlocks="")
        self.assertEqual([m[0] for m in self.sent(lambda: self.send(CIRCLE_SET, "s s", LOCAL, "--"))], [SAVE_STATE])
        self.send(CIRCLE_SET, "s s", LOCAL, CIRCLE + ":1")
        self.roster("Ann:1;bob:3;")
        self.assertEqual(self.ranks(), [["bob"], [], ["Ann"]])
        self.assertEqual(g.count("ds_list"), count)
        for slot in slots:
            g.set(str(slot), "name", "open")
            g.set(str(slot), "sprite", "")

    def test_the_window_frees_its_lists_when_it_goes(self):
        count = self.game.count("ds_list")
        window = self.game.instance("obj_mycircle", 0, 0)
        self.assertEqual(self.game.count("ds_list"), count + 3)
        self.game.call(str(window), "instance_destroy")
        self.assertEqual(self.game.count("ds_list"), count)

    def test_a_roster_with_no_circle_window_is_not_read(self):
        g = self.game
        window = g.call("none", "instance_find", self.asset("obj_mycircle"), 0)
        g.call(str(window), "instance_destroy")
        lines = sum(1 for line in g.log().splitlines() if "before the circle window exists" in line)
        self.roster("Ann:3;")
        self.assertEqual(
            sum(1 for line in g.log().splitlines() if "before the circle window exists" in line), lines + 1
        )
        self.assertEqual(g.get(PLAYER, "circle_rank"), 2)
        g.instance("obj_mycircle", 200, 200)  # as the player's creation makes it
        self.roster("Ann:3;")
        self.assertEqual(self.ranks(), [["Ann"], [], []])

    def test_unlockables_are_found_anywhere_in_the_unlocks(self):
        g = self.game
        for unlocks, key, owned in [
            ("spr_hat_red:spr_cape:", "spr_cape", 1),
            ("spr_hat_red:spr_cape:", "spr_hat", 1),
            ("spr_hat_red:spr_cape:", "spr_boots", 0),
            ("", "spr_cape", 0),
        ]:
            with self.subTest(unlocks=unlocks, key=key):
                self.player(circle_unlocks=unlocks)
                self.assertEqual(g.call(PLAYER, "has_circle_unlockable", key), owned)

    def test_typed_circle_names_keep_letters_and_inner_spaces(self):
        for typed, formatted in [
            ("", ""),
            ("   ", ""),
            ("Elm  Tree", "Elm  Tree"),
            ("G0ld! Oaks", "Gld Oaks"),
            (" x y ", "x y"),
            ("Oak#9", "Oak"),
        ]:
            with self.subTest(typed=typed):
                self.assertEqual(self.game.call(PLAYER, "circlename_format", typed), formatted)


# ---------------------------------------------------------------------------
# The shop's catalogue and the buff timers


class Catalogue(CircleCase):
    def tearDown(self):
        self.send(CIRCLE_SHOP_LIST, "s", LOGIN_SHOP)
        super().tearDown()

    def shop(self):
        return [client_list(self.game, "circle_shop_%d%s" % (n, kind)) for n in (1, 2, 3) for kind in ("", "_price")]

    def test_shop_texts_replace_the_six_lists(self):
        cases = [
            ("4:str>5:100;01:str>5:100;", [[], [], [], [], [], []]),
            ("2:str>5;", [[], [], ["str>5"], [0], [], []]),
            ("1:fun>super:100;2:str>5:200", [["fun>super"], [100], [], [], [], []]),
            ("3:a>b:x;3:a>b:12.5;1:q:7;", [["q"], [7], [], [], ["a>b", "a>b"], [0, 12.5]]),
            ("", [[], [], [], [], [], []]),
        ]
        for text, lists in cases:
            with self.subTest(text=text):
                self.send(CIRCLE_SHOP_LIST, "s", text)
                self.assertEqual(self.shop(), lists)

    def test_entry_names(self):
        # fmt: off
        cases = {
            "str>5": "Small Strength Boost", "str>0": "Small Strength Boost", "str": "Small Strength Boost",
            "str>5.5": "Medium Strength Boost", "str>10": "Medium Strength Boost",
            "str>10.5": "Large Strength Boost", "agi>11": "Large Agility Boost", "def>2": "Medium Defense Boost",
            "regen>16": "Quickest Regeneration", "fun>super": "Super Fun Mode", "fun>mega": " Mode",
            "gravity>20": "Handful of Balloons", "spawn>normal": "Many Normal Mobs", "spawn>boss": "Many ",
            "boss>300": "Medium Boss Bonus", "summon>circle": "Circle Summon", "summon>party": " Summon",
            "spc>s": "Spawn Party Fund +25k", "spc>l": "Spawn Party Fund +100k", "spc>m": "err", "spc": "err",
            "Fun>super": " ", "spr_nothing>x": " ", "": " ",
            "spr_newspaper>x": "Newspaper ", "spr_weaponskin_bone>x": " Bone ",
        }
        # fmt: on
        for key, name in cases.items():
            with self.subTest(key=key):
                self.assertEqual(self.game.call(PLAYER, "circle_shop_item_info", key), name)

    def test_at_most_a_thousand_buff_timers_run(self):
        g = self.game
        before = g.count("instances:obj_circlebuff")
        for _ in range(1000 - before + 1):
            self.send(CIRCLE_BUFF_TIMES, "s", "2:str>10:900")
        self.assertEqual(g.count("instances:obj_circlebuff"), 1000)
        self.assertTrue(any("Circle buff str>10 dropped" in line for line in g.log().splitlines()))
        self.send(CIRCLE_BUFF_TIMES, "s", "cleared")
        self.assertEqual(g.count("instances:obj_circlebuff"), 0)

    def test_a_timer_counts_down_then_goes(self):
        g = self.game
        for time, held in [(3, [2, 1, 0]), (2.5, [1.5, 0.5, -0.5]), (0, [])]:
            with self.subTest(time=time):
                before = g.count("instances:obj_circlebuff")
                self.send(CIRCLE_BUFF_TIMES, "s", "2:str>10:%s" % time)
                timer = g.get(CLIENT, "ccbt")
                for value in held:
                    g.step()
                    self.assertEqual(g.get(str(timer), "time"), value)
                g.step()
                self.assertEqual(g.count("instances:obj_circlebuff"), before)

    def test_running_buffs_block_their_type_and_show_their_time(self):
        g = self.game
        self.send(CIRCLE_BUFF_TIMES, "s", "2:regen>8:900")
        timer = g.get(CLIENT, "ccbt")
        cases = [("regen>15", 0, 0), ("regen", 0, 0), ("regen>8", 0, 900), ("str>5", 1, 0)]
        for key, allowed, left in cases:
            with self.subTest(key=key):
                self.assertEqual(g.call(PLAYER, "circle_buff_allowed", key), allowed)
                self.assertEqual(g.call(PLAYER, "get_circle_buff_timer", key), left)
        g.set(str(timer), "time", 0)  # used up, not yet gone: still blocks
        self.assertEqual(
            [g.call(PLAYER, "circle_buff_allowed", "regen>8"), g.call(PLAYER, "get_circle_buff_timer", "regen>8")],
            [0, 0],
        )
        self.send(CIRCLE_BUFF_TIMES, "s", "cleared")
        self.assertEqual(g.count("instances:obj_circlebuff"), 0)
        self.assertEqual(g.call(PLAYER, "circle_buff_allowed", "regen>8"), 1)

    def test_buffs_running_at_the_start_are_announced_by_name(self):
        g = self.game
        for initial, lines in [
            (
                1,
                [
                    ("2", "Active Circle Buff for Server", "Super Fun Mode"),
                    ("2", "Active Circle Buff for Circle", "Small Strength Boost"),
                ],
            ),
            (0, []),
        ]:
            with self.subTest(initial=initial):
                g.set(CLIENT, "cbt_initial", initial)
                self.chat_at_start = len(g.chat())
                self.send(CIRCLE_BUFF_TIMES, "s", "1:fun>super:300")
                self.send(CIRCLE_BUFF_TIMES, "s", "2:str>5:30")
                self.assertEqual(self.lines(), lines)
        self.send(CIRCLE_BUFF_TIMES, "s", "cleared")


# ---------------------------------------------------------------------------
# The circle window, driven by the pointer


class CircleWindow(CircleCase):
    def setUp(self):
        super().setUp()
        self.game.set("obj_mycircle", "visible", 1)
        self.game.set("obj_mycircle", "list_selection", "")
        self.game.trace("draw_sprite_ext", "draw_text")
        self.game.step()

    def row(self, column, i):
        """A point in row i of a column (0 royal, 1 elite, 2 trainee), away from its arrows."""
        return WINDOW[0] + (90, 270, 450)[column], WINDOW[1] + 92 + 42 * i + 5

    def hover(self, x, y):
        """(sprite, scale) of the window's sprites drawn with the pointer at (x, y); its texts in `self.texts`."""
        self.game.command("mouse %d %d" % (x, y))
        self.game.step()
        self.game.traced()
        self.game.step()
        calls = self.game.traced()
        self.texts = [c[3] for c in calls if c[0] == "draw_text"]
        return [(c[1], c[5]) for c in calls if c[0] == "draw_sprite_ext"]

    def sprites(self):
        return {name: self.asset("spr_iwheel_circle_" + name) for name in ("leftarrow", "rightarrow", "kick", "leave")}

    def test_a_royal_gets_the_arrows_on_a_selected_elite_and_may_kick_him(self):
        s = self.sprites()
        self.roster("Ann:3;bob:3;carl:2;Dan:1;")
        click(self.game, *self.row(1, 0))
        self.assertEqual([self.game.get("obj_mycircle", n) for n in ("list_selection", "list_rank")], ["carl", 2])
        drawn = self.hover(*self.row(1, 0))
        self.assertIn((s["leftarrow"], 1), drawn)
        self.assertIn((s["rightarrow"], 1), drawn)
        self.assertIn((s["kick"], 0.5), drawn)
        # Over the left arrow only it is drawn, larger; the right one likewise.
        left = (WINDOW[0] + 200, WINDOW[1] + 92 + 20)
        self.assertEqual(
            [d for d in self.hover(*left) if d[0] in (s["leftarrow"], s["rightarrow"])], [(s["leftarrow"], 1.2)]
        )
        self.assertEqual(
            [d for d in self.hover(left[0] + 140, left[1]) if d[0] in (s["leftarrow"], s["rightarrow"])],
            [(s["rightarrow"], 1.2)],
        )
        # Elsewhere, the selected row shows no arrows.
        self.assertNotIn(s["leftarrow"], [d[0] for d in self.hover(*self.row(0, 1))])
        # The kick button names the member; a press asks first.
        drawn = self.hover(WINDOW[0] + 520, WINDOW[1] + 380)
        self.assertIn((s["kick"], 0.65), drawn)
        self.assertIn("Kick carl", self.texts)
        click(self.game, WINDOW[0] + 520, WINDOW[1] + 380)
        self.assertEqual(
            self.prompt("active", "type", "text", "text_alt", "calling", "extra_info_one"),
            [1, "yesno", "Kicking carl from circle.", "Are you sure?", "circlekick", "carl"],
        )
        self.assertEqual(self.game.get("obj_mycircle", "visible"), 0)  # the prompt closes the windows
        self.assertEqual(self.sent(lambda: self.answer(0)), [])  # no sends nothing
        # A press on an arrow asks to promote or demote.
        for point, text, calling in [
            (left, "Promoting carl.", "circlepromote"),
            ((left[0] + 140, left[1]), "Demoting carl.", "circledemote"),
        ]:
            with self.subTest(calling=calling):
                self.game.set("obj_mycircle", "visible", 1)
                self.game.step()
                click(self.game, *point)
                self.assertEqual(self.prompt("text", "calling", "extra_info_one"), [text, calling, "carl"])
                self.answer(0)

    def test_an_elite_gets_nothing_on_a_royal_and_leave_only_on_his_own_row(self):
        s = self.sprites()
        self.roster("bob:3;ANN:2;carl:2;Dan:1;")
        buttons = (s["leftarrow"], s["rightarrow"], s["kick"], s["leave"])
        click(self.game, *self.row(0, 0))  # bob, a royal
        self.assertEqual(self.game.get("obj_mycircle", "list_selection"), "bob")
        self.assertEqual([d for d in self.hover(*self.row(0, 0)) if d[0] in buttons], [])
        # carl, an elite like the player: arrows need a royal, kick too.
        click(self.game, *self.row(1, 1))
        self.assertEqual([d for d in self.hover(*self.row(1, 1)) if d[0] in buttons], [])
        # Dan, a trainee: an elite may promote him, but not kick him.
        click(self.game, *self.row(2, 0))
        self.assertEqual([d for d in self.hover(*self.row(2, 0)) if d[0] in buttons], [(s["leftarrow"], 1)])
        # His own row, whatever its letter case: leave.
        click(self.game, *self.row(1, 0))
        self.assertEqual(self.game.get("obj_mycircle", "list_selection"), "ANN")
        self.assertIn((s["leave"], 0.5), self.hover(*self.row(1, 0)))
        click(self.game, WINDOW[0] + 520, WINDOW[1] + 380)
        self.assertEqual(self.prompt("text", "calling", "extra_info_one"), ["Leaving Oaks.", "circleleave", CIRCLE])
        self.answer(0)

    def test_a_yes_to_the_windows_questions_sends_its_request_and_a_no_nothing(self):
        g = self.game
        self.roster("Ann:3;bob:3;carl:2;Dan:1;")
        left, button = (WINDOW[0] + 200, WINDOW[1] + 92 + 20), (WINDOW[0] + 520, WINDOW[1] + 380)
        cases = [  # (row picked, point pressed) -> the texts a yes sends, the line it writes
            (((1, 0), button), ([b"kick", b"Oaks", b"carl"], [])),
            (((1, 0), left), ([b"promote", b"Oaks", b"carl"], [])),
            (((1, 0), (left[0] + 140, left[1])), ([b"demote", b"Oaks", b"carl"], [])),
            (((0, 0), button), ([b"leave", b"Oaks", b"Ann"], [("2", "", "You left Oaks")])),
        ]
        for (row, point), (texts, lines) in cases:
            for label in ("NO", "YES"):
                with self.subTest(action=texts[0], answer=label):
                    g.set("obj_mycircle", "visible", 1)
                    g.step()
                    click(g, *self.row(*row))
                    click(g, *point)
                    self.assertEqual(self.prompt("active"), [1])
                    self.chat_at_start = len(g.chat())
                    sent = self.sent(lambda: self.press_prompt_button(label))
                    self.assertEqual(self.prompt("active"), [0])
                    if label == "NO":
                        self.assertEqual((sent, self.lines()), ([], []))
                    else:
                        self.assertEqual([(m[0], strings(m)) for m in sent], [(CIRCLE_ACTION, texts)])
                        self.assertEqual(self.lines(), lines)
        # The leave goes out byte for byte: the circle action's id (235), then
        # "leave", the circle and the player's own name, each ended by a zero.
        self.assertEqual(sent, [bytes.fromhex("EB 6C 65 61 76 65 00 4F 61 6B 73 00 41 6E 6E 00")])

    def test_names_of_members_not_here_are_silver(self):
        self.roster("Ann:3;bob:3;carl:2;")
        self.make("obj_player_dummy", 3000, 400, character="CARL", circle=CIRCLE)
        self.game.trace("draw_set_colour")
        self.game.step()
        self.game.traced()
        self.game.step()
        calls = self.game.traced()
        colours = {}
        for i, c in enumerate(calls):
            if c[0] == "draw_text" and c[3] in ("Ann", "bob", "carl") and calls[i - 1][0] == "draw_set_colour":
                colours[c[3]] = calls[i - 1][1]
        self.assertEqual(colours, {"Ann": 0xFFFFFF, "bob": 0xC0C0C0, "carl": 0xFFFFFF})

    def test_a_long_roster_draws_only_the_rows_on_the_screen(self):
        g = self.game
        self.roster("".join("m%04d:1;" % n for n in range(2000)))
        g.step()
        g.traced()
        g.step()
        names = [c[3] for c in g.traced() if c[0] == "draw_text" and str(c[3]).startswith("m")]
        # Rows from y 192, 42 apart, while their top is on the 720 pixels of the screen: 13, each with its shadow.
        self.assertEqual(len(names), 2 * 13)
        self.assertEqual(names[-1], "m0012")

    def test_the_shortcuts_open_the_shop_and_the_competition_and_ask_for_their_data(self):
        g = self.game
        for point, window, request in [
            ((WINDOW[0] + 12, WINDOW[1] + 368), "obj_circleshop", b"\x7b"),
            ((WINDOW[0] + 29, WINDOW[1] + 385), "obj_circleshop", b"\x7b"),
            ((WINDOW[0] + 520, WINDOW[1] + 20), "obj_circlecomp", b"\xd1"),
        ]:
            with self.subTest(window=window, point=point):
                g.set("obj_mycircle", "visible", 1)
                g.set(window, "visible", 0)
                g.command("mouse %d %d" % point)
                g.step()
                sent = self.sent(lambda: (g.command("press 1"), g.step(), g.command("release 1"), g.step()))
                self.assertEqual(sent, [request])
                self.assertEqual([g.get("obj_mycircle", "visible"), g.get(window, "visible")], [0, 1])
                g.set(window, "visible", 0)
        # A press elsewhere, or just past the shop's box, sends nothing and changes nothing.
        for point in [
            (WINDOW[0] + 60, WINDOW[1] + 377),
            (WINDOW[0] + 30, WINDOW[1] + 377),
            (WINDOW[0] + 21, WINDOW[1] + 386),
            (WINDOW[0] + 11, WINDOW[1] + 377),
        ]:
            with self.subTest(point=point):
                g.set("obj_mycircle", "visible", 1)
                self.assertEqual(self.sent(lambda: click(g, *point)), [])
                self.assertEqual([g.get("obj_mycircle", "visible"), g.get("obj_circleshop", "visible")], [1, 0])

    def test_the_funds_label_shows_the_shop_while_its_button_is_pointed_at(self):
        g = self.game
        self.player(circle_funds=1234567)
        labels = []
        for point in [
            (WINDOW[0] + 300, WINDOW[1] + 300),
            (WINDOW[0] + 21, WINDOW[1] + 377),
            (WINDOW[0] + 21, WINDOW[1] + 377),
        ]:
            g.command("mouse %d %d" % point)
            g.step()
            labels.append(g.get("obj_mycircle", "bottom_left_text"))
        self.assertEqual(labels, ["1,234,567", "Circle Shop", "Circle Shop"])

    def test_the_top_strip_drags_the_window_within_the_view(self):
        g = self.game
        g.command("mouse %d %d" % (WINDOW[0] + 5, WINDOW[1] + 5))
        g.step()
        g.command("press 1")
        g.step()
        self.assertEqual([g.get("obj_mycircle", n) for n in ("moving", "x", "y")], [1, 3, WINDOW[1] - 5])
        for (mx, my), corner in [((2000, 2000), [1280 - 543, 720 - 403]), ((0, 0), [3, 20])]:
            g.command("mouse %d %d" % (mx, my))
            g.step()
            self.assertEqual([g.get("obj_mycircle", n) for n in ("x", "y")], corner)
        g.command("release 1")
        g.step()
        self.assertEqual(g.get("obj_mycircle", "moving"), 0)


# ---------------------------------------------------------------------------
# The shop window


class ShopWindow(CircleCase):
    SHOP = "1:fun>super:1000;1:fun>extreme:2000;2:str>5:500;2:agi>5:501;3:spr_cape_red>x:100;3:spr_hat_blue>y:100;"

    def setUp(self):
        super().setUp()
        self.send(CIRCLE_SHOP_LIST, "s", self.SHOP)
        self.player(circle_funds=500)
        for name in ("shop_start_1", "shop_start_2", "shop_start_3", "active_server_buff"):
            self.game.set("obj_circleshop", name, 0)
        self.game.set("obj_circleshop", "visible", 1)

    def tearDown(self):
        self.send(CIRCLE_SHOP_LIST, "s", LOGIN_SHOP)
        super().tearDown()

    def row(self, column, r):
        return WINDOW[0] + (90, 270, 450)[column], WINDOW[1] + 100 + 42 * r

    def press_row(self, column, r):
        self.game.set("obj_prompt", "active", 0)
        self.game.set("obj_circleshop", "visible", 1)
        click(self.game, *self.row(column, r))
        return self.prompt("active", "calling", "text", "extra_info_one", "extra_info_two")

    def test_a_purchase_is_asked_first_and_the_question_answers_no_in_its_451st_step(self):
        g = self.game
        asked = self.press_row(1, 0)
        self.assertEqual(
            asked, [1, "circleshop2", "Purchasing (Circle) Small Strength Boost for 500 credits", "str>5", 500]
        )
        self.assertEqual(self.prompt("auto_close", "auto_timer", "auto_action"), [1, 450, 0])
        self.assertEqual(g.get("obj_circleshop", "visible"), 0)

        def wait_it_out():
            g.step(448)  # the click's last step was the question's first
            self.assertEqual(self.prompt("active"), [1])
            g.step()
            self.assertEqual(self.prompt("active"), [1])  # its 450th step
            g.step()
            self.assertEqual(self.prompt("active", "answer"), [0, ""])

        self.assertEqual(self.sent(wait_it_out), [])

    def test_a_yes_buys_the_entry_and_waits_for_the_server_a_no_sends_nothing(self):
        g = self.game
        cases = [  # (column, row) -> list, entry, price
            ((0, 0), (1, b"fun>super", 1000)),
            ((1, 0), (2, b"str>5", 500)),
            ((2, 1), (3, b"spr_hat_blue>y", 100)),
        ]
        self.player(circle_funds=5000, circle_rank=3)
        for (column, r), (shop_list, entry, price) in cases:
            for label in ("NO", "YES"):
                with self.subTest(shop_list=shop_list, answer=label):
                    g.set("obj_circleshop", "waiting", 0)
                    self.assertEqual(self.press_row(column, r)[:2], [1, "circleshop%d" % shop_list])
                    sent = self.sent(lambda: self.press_prompt_button(label))
                    if label == "NO":
                        self.assertEqual((sent, g.get("obj_circleshop", "waiting")), ([], 0))
                        continue
                    self.assertEqual(len(sent), 1)
                    head, (price_sent,) = struct.unpack("<BB", sent[0][:2]), struct.unpack("<I", sent[0][-4:])
                    self.assertEqual(
                        (head, sent[0][2:-4], price_sent), ((CIRCLE_SHOP_PURCHASE, shop_list), entry + b"\0", price)
                    )
                    self.assertEqual(g.get("obj_circleshop", "waiting"), 1)

    def test_who_may_buy_what(self):
        g = self.game
        cases = [  # (column, row, player and shop state) -> whether the press asks
            ((1, 0, {}), 1),  # a price equal to the funds
            ((1, 1, {}), 0),  # one credit more
            ((1, 0, {"circle_rank": 1}), 0),  # buffs want rank 2
            ((2, 0, {"circle_rank": 1}), 1),  # unlockables do not
            ((2, 0, {"circle_unlocks": "spr_cape_red:"}), 0),  # owned already
            ((0, 0, {"circle_funds": 5000, "active_server_buff": "fun>extreme"}), 0),  # one runs already
            ((0, 0, {"circle_funds": 5000}), 1),
            ((2, 1, {"waiting": 1}), 0),
        ]
        for (column, r, state), asks in cases:
            with self.subTest(column=column, row=r, state=state):
                self.player(circle_rank=2, circle_funds=500, circle_unlocks="")
                g.set("obj_circleshop", "waiting", 0)
                g.set("obj_circleshop", "active_server_buff", 0)
                g.set("obj_circleshop", "active_server_buff_timer", 0)
                for name, value in state.items():
                    g.set("obj_circleshop" if name in ("waiting", "active_server_buff") else PLAYER, name, value)
                if "active_server_buff" in state:
                    g.set("obj_circleshop", "active_server_buff_timer", 900)
                self.assertEqual(self.press_row(column, r)[0], asks)

    def test_owned_unlockables_and_running_buffs_show_their_state(self):
        g = self.game
        self.player(circle_unlocks="spr_cape_red:", circle_funds=5000)
        g.set("obj_circleshop", "active_server_buff", "fun>super")
        g.set("obj_circleshop", "active_server_buff_timer", 30 * 65 + 2)  # two steps before the draw
        self.send(CIRCLE_BUFF_TIMES, "s", "2:agi>5:92")
        g.command("mouse 5 5")
        g.trace("draw_text")
        g.step()
        g.traced()
        g.step()
        texts = [c[2] for c in self.drawn("draw_text")]
        for shown in ("UNLOCKED", "00:01:05", "00:00:03", "Small Agility Boost", "Super Fun Mode", "2,000"):
            self.assertIn(shown, texts)
        self.assertNotIn("00:00:00", texts)
        self.assertIn("Spawn Party Fund: 0/0", texts)
        self.send(CIRCLE_BUFF_TIMES, "s", "cleared")

    def test_the_wheel_and_the_page_keys_scroll_the_column_under_the_pointer(self):
        g = self.game
        self.send(CIRCLE_SHOP_LIST, "s", "".join("2:str>%d:1;" % n for n in range(10)))
        g.command("mouse %d %d" % self.row(1, 2))
        g.step()
        self.assertEqual(g.get("obj_circleshop", "c_l"), 6)  # six of the ten rows are drawn

        def key(code):
            g.command("keydown %d" % code)
            g.step()
            g.command("keyup %d" % code)
            g.step()
            return g.get("obj_circleshop", "shop_start_2")

        self.assertEqual([key(PAGE_DOWN) for _ in range(10)], [1, 2, 3, 4, 5, 6, 7, 8, 8, 8])
        self.assertEqual([key(PAGE_UP) for _ in range(8)], [7, 6, 5, 4, 3, 2, 1, 1])
        g.command("wheel 1")
        g.step()
        self.assertEqual(g.get("obj_circleshop", "shop_start_2"), 0)
        # Away from the columns the keys do nothing.
        g.command("mouse %d %d" % (WINDOW[0] + 270, WINDOW[1] + 40))
        g.step()
        self.assertEqual(key(PAGE_DOWN), 0)

    def test_the_running_server_buff_is_forgotten_a_step_after_its_time(self):
        g = self.game
        g.set("obj_circleshop", "visible", 0)
        g.set("obj_circleshop", "active_server_buff", "fun>super")
        g.set("obj_circleshop", "active_server_buff_timer", 1)
        g.step()
        self.assertEqual(
            [g.get("obj_circleshop", n) for n in ("active_server_buff", "active_server_buff_timer")], ["fun>super", 0]
        )
        g.step()
        self.assertEqual(g.get("obj_circleshop", "active_server_buff"), 0)


# ---------------------------------------------------------------------------
# The competition


class Competition(CircleCase):
    def comp(self, *names):
        return [self.game.get("obj_circlecomp", n) for n in names]

    def test_the_week_its_caption_and_its_time(self):
        cases = [  # the text -> weeknum, weektype, timetext, timeuntil
            ("12|2|90", ["12", "2", "Time until reward week begins", "1 Hour 30 Minutes"]),
            ("3|1|1440", ["3", "1", "Time until competition begins", "1 Day "]),
            ("3|4|x", ["3", "4", "Time until reward week ends", ""]),
            ("3|5|0", ["3", "5", "Unknown. Press ESC and retry.", ""]),
            ("3|01|", ["3", "01", "Unknown. Press ESC and retry.", ""]),
            ("3||61", ["3", "", "Unknown. Press ESC and retry.", "1 Hour 1 Minute"]),
            ("", [0, 0, "Unknown. Press ESC and retry.", ""]),
            ("7", ["7", "7", "Unknown. Press ESC and retry.", "7 Minutes"]),  # every field the whole text
        ]
        for text, values in cases:
            with self.subTest(text=text):
                self.send(CIRCLE_COMP_DATA, "s", text)
                self.assertEqual(self.comp("weeknum", "weektype", "timetext", "timeuntil"), values)
                self.assertEqual(self.game.get(CLIENT, "cc_cdata"), text)

    def test_regions_rewards_and_winners(self):
        regions = ("grassland", "forest", "mountain", "castle", "desert", "beach")
        self.send(CIRCLE_COMP_DATA, "s", "1|3|5|luck>15:Owls|drop>2:|credits>1000:Foxes:x|Drop>9:Ox|luck>15|")
        cases = [  # region -> key, amount, winner, icon, line
            ("grassland", ["luck", "15", "Owls", self.asset("spr_iwheel_cc_luck"), "Luck increased by 15%"]),
            ("forest", ["drop", "2", "", self.asset("spr_iwheel_cc_drop"), "Drop rate increased by 2"]),
            (
                "mountain",
                ["credits", "1000", "Foxes", self.asset("spr_iwheel_cc_credits"), "1000 Bonus Circle credits"],
            ),
            ("castle", ["Drop", "9", "Ox", 0, ""]),
            ("desert", ["luck", "15", "luck>15", 241, "Luck increased by 15%"]),
            ("beach", ["0", "0", 0, 0, ""]),  # an empty record
        ]
        self.assertEqual(self.asset("spr_iwheel_cc_luck"), 241)
        for region, values in cases:
            with self.subTest(region=region):
                # fmt: off
                self.assertEqual(self.comp(*(region + s for s in ("_reward_type", "_reward_amount", "_winner",
                                                                   "_sprite", "_rtext"))), values)
                # fmt: on
        # fmt: off
        self.send(CIRCLE_COMP_DATA, "s", "1|3|5|credits:Owls|creditrate>2.50:A|goldrate>3:B|damage>4:C|"
                                         "takedamage>5:D")
        self.assertEqual([self.comp(r + "_rtext")[0] for r in regions],
                         ["credits Bonus Circle credits", "Credit rate increased to 2.50%",
                          "Gold rate increased to 3%", "Damage increased by 4%", "Damage received reduced by 5%", ""])
        self.assertEqual([self.comp(r + "_sprite")[0] for r in regions],
                         [238, 238, 239, 242, 243, 0])
        # fmt: on

    def test_winners_are_drawn_after_the_competition_the_players_own_in_green(self):
        g = self.game
        g.set("obj_circlecomp", "visible", 1)
        g.trace("draw_text", "draw_set_colour")
        for week, lines in [("4", {"Won by Oaks": 0x00FF00, "Won by Foxes": 0xFFFFFF}), ("2", None), ("3", {})]:
            with self.subTest(week=week):
                self.send(CIRCLE_COMP_DATA, "s", "1|%s|5|luck>1:Owls|drop>2:Oaks|x>1:Ox|y>1:Foxes|z>1:|" % week)
                g.step()
                g.traced()
                g.step()
                calls = g.traced()
                won = {}
                for i, c in enumerate(calls):
                    if c[0] == "draw_text" and str(c[3]).startswith("Won by"):
                        colour = [p for p in calls[:i] if p[0] == "draw_set_colour"][-1][1]
                        won[c[3]] = (colour, c[1], c[2])  # the outline first, the text last
                if lines is None:
                    self.assertEqual(set(won), {"Won by Owls", "Won by Oaks", "Won by Foxes"})
                    continue
                self.assertEqual({k: v[0] for k, v in won.items() if k != "Won by Owls"}, lines)
                if week == "4":
                    # Row 1 (the forest) at (220, 156).
                    self.assertEqual(won["Won by Oaks"][1:], (WINDOW[0] + 220, WINDOW[1] + 156))


# ---------------------------------------------------------------------------
# The interaction wheel under Ctrl


class Wheel(CircleCase):
    def setUp(self):
        super().setUp()
        g = self.game
        self.block = self.make(
            "obj_step_on", STAND[0] - 40, STAND[1], sprite_index=self.asset("spr_block1"), image_xscale=5
        )
        self.stand()
        g.command("mouse %d %d" % (STAND[0], STAND[1] + 200))
        g.step(3)

    def stand(self, x=STAND[0], y=STAND[1]):
        for name, value in {
            "x": x,
            "y": y,
            "vspd": 0,
            "hspd": 0,
            "ready": 1,
            "inroom": "rm_world",
            "pvp": 0,
            "knock": 0,
            "kxamt": 0,
        }.items():
            self.game.set(PLAYER, name, value)

    def hold_ctrl(self, steps=1):
        self.game.command("keydown %d" % CTRL)
        self.game.step(steps)

    def release_ctrl(self):
        self.game.command("keyup %d" % CTRL)
        self.game.step()

    def wheel(self, *names):
        return [self.game.get("obj_iwheel", n) for n in names]

    def point(self, dx, dy):
        """The pointer dx, dy from the wheel's centre (10 above the player)."""
        self.game.command("mouse %d %d" % (STAND[0] + dx, STAND[1] - 10 + dy))
        self.game.step()

    def test_ctrl_opens_the_wheel_on_the_player_or_the_other_player_by_the_pointer(self):
        g = self.game
        self.hold_ctrl(2)
        self.assertEqual(self.wheel("active", "character_instance", "x", "y"), [1, 11, STAND[0], STAND[1] - 10])
        self.release_ctrl()
        self.assertEqual(self.wheel("active", "character_instance"), [0, ""])
        # Another player within 100 px of the pointer is the target; at 100 px he is not.
        other = self.make("obj_player_dummy", STAND[0] + 300, STAND[1], character="bob", circle="")
        for distance, target in [(99, other), (100, 11)]:
            with self.subTest(distance=distance):
                g.command("mouse %d %d" % (STAND[0] + 300 - distance, STAND[1]))
                g.step()
                self.hold_ctrl(2)
                self.assertEqual(self.wheel("active", "character_instance"), [1, target])
                if target == other:
                    self.assertEqual(g.get("global", "last_iwheel"), "bob")
                    self.assertEqual(self.wheel("x", "y"), [STAND[0] + 300, STAND[1] - 10])
                # The target stays while Ctrl is held.
                g.command("mouse %d %d" % (STAND[0] + 300, STAND[1]))
                g.step()
                self.assertEqual(self.wheel("character_instance"), [target])
                self.release_ctrl()

    def test_the_wheel_closes_near_a_flag_in_the_air_and_while_a_prompt_is_open(self):
        g = self.game
        self.hold_ctrl(2)
        self.assertEqual(self.wheel("active"), [1])
        flag = self.make("obj_flag", STAND[0] + 150, STAND[1])
        g.step()
        self.assertEqual(self.wheel("active"), [0])
        g.set(str(flag), "x", STAND[0] + 151)
        g.step()
        self.assertEqual(self.wheel("active"), [1])
        self.stand(y=STAND[1] - 300)  # off the block: falling
        g.step(2)
        self.assertEqual(self.wheel("active", "character_instance"), [0, ""])
        self.stand()
        g.step(3)
        self.assertEqual(self.wheel("active"), [1])
        g.set("obj_prompt", "active", 1)
        g.step()
        self.assertEqual(self.wheel("active"), [0])
        g.set("obj_prompt", "active", 0)
        g.step()
        self.assertEqual(self.wheel("active"), [1])
        # A shop NPC 150 px away, a walking or a PvP player close it too.
        shop = self.make("obj_shop", STAND[0] - 150, STAND[1])
        g.step()
        self.assertEqual(self.wheel("active"), [0])
        g.set(str(shop), "x", STAND[0] - 151)
        g.step()
        self.assertEqual(self.wheel("active"), [1])
        for name, value in (("pvp", 1), ("hspd", 2)):
            with self.subTest(name=name):
                self.player(**{name: value})
                g.step()
                self.assertEqual(self.wheel("active"), [0])
                self.stand()
                g.step(2)
                self.assertEqual(self.wheel("active"), [1])

    def test_the_ring_grows_then_its_sectors_follow_the_pointer(self):
        g = self.game
        self.point(75, 0)
        self.game.command("keydown %d" % CTRL)
        sweeps = []
        for _ in range(10):
            g.step()
            sweeps.append(self.wheel("draw_count_1", "draw_count_2", "draw_count_3", "init"))
        self.assertEqual(sweeps[0], [30, 0, 0, 0])
        self.assertEqual(sweeps[8], [90, 90, 90, 0])
        self.assertEqual(sweeps[9], [90, 90, 90, 1])
        # fmt: off
        cases = [((75, 0), 2, "My Circle"), ((-75, 0), 8, ""), ((0, 75), 5, ""), ((0, -75), 0, ""),
                 ((50, 0), 2, "My Circle"), ((100, 0), 0, ""), ((49, 0), 0, "")]
        # fmt: on
        for (dx, dy), area, text in cases:
            with self.subTest(pointer=(dx, dy)):
                self.point(dx, dy)
                self.assertEqual(
                    self.wheel("active_area", "wheel_text", "area_two"),
                    [area, text, self.asset("spr_iwheel_circle_menu")],
                )

    def test_my_circle_opens_the_circle_window_with_the_roster_rebuilt(self):
        g = self.game
        self.point(75, 0)
        self.hold_ctrl(3)  # a click works while the ring still grows
        g.set("global", "data_twelve", "Ann:2;zed:1;")
        g.command("press 1")
        g.step()
        g.command("release 1")
        g.step()
        self.assertEqual(g.get("obj_mycircle", "visible"), 1)
        self.assertEqual(self.ranks(), [[], ["Ann"], ["zed"]])
        g.step()
        self.assertEqual(self.wheel("active"), [0])  # the open window closes the wheel

    def test_a_target_that_leaves_leaves_the_wheel_where_it_was_with_nothing_on_it(self):
        g = self.game
        other = self.make("obj_player_dummy", STAND[0] + 300, STAND[1], character="Bob", circle="")
        self.player(circle="", circle_rank=0)
        g.command("mouse %d %d" % (STAND[0] + 300, STAND[1]))
        g.step()
        self.hold_ctrl(2)
        self.assertEqual(self.wheel("character_instance", "area_two"), [other, self.asset("spr_iwheel_circle_create")])
        g.call(str(other), "instance_destroy")
        g.step(2)
        self.assertEqual(
            self.wheel("active", "x", "y", "area_two", "wheel_text"), [1, STAND[0] + 300, STAND[1] - 10, -1, ""]
        )
        click(g, STAND[0] + 375, STAND[1] - 10)
        self.assertEqual(self.prompt("active"), [0])

    def ask_on(self, other, circle, rank, roster):
        """The wheel's question about the other player, opened by a click on its right sector."""
        g = self.game
        self.roster(roster)
        self.player(circle=circle, circle_rank=rank)
        g.set("obj_prompt", "active", 0)
        self.point(10, 10)
        self.hold_ctrl(2)
        self.assertEqual(self.wheel("character_instance"), [other])
        self.point(75, 0)
        click(g, STAND[0] + 75, STAND[1] - 10)
        self.release_ctrl()
        return self.prompt("active", "calling")

    def test_the_answers_to_the_wheels_questions_reach_the_server(self):
        g = self.game
        other = self.make("obj_player_dummy", STAND[0], STAND[1], character="Bob", circle="")
        # An invitation: a yes sends it, a no nothing.
        for label, sent in [("NO", []), ("YES", [[b"invite", b"Oaks", b"Bob"]])]:
            with self.subTest(invite=label):
                self.assertEqual(self.ask_on(other, CIRCLE, 2, "Ann:2;x:1;"), [1, "circleinvite"])
                self.assertEqual([strings(m) for m in self.sent(lambda: self.press_prompt_button(label))], sent)
        # A new circle: the typed name, its outer blanks gone, with the player picked; a name of two
        # letters after trimming, or CANCEL, sends nothing.
        for typed, label, sent in [
            ("  Elm  Tree ", "CREATE", [[b"create", b"Elm Tree", b"Bob"]]),
            (" Ab ", "CREATE", []),
            ("Elms", "CANCEL", []),
        ]:
            with self.subTest(typed=typed, button=label):
                self.assertEqual(self.ask_on(other, "", 0, ""), [1, "circlecreate"])
                g.command("type " + typed)
                g.step()
                self.assertEqual([strings(m) for m in self.sent(lambda: self.press_prompt_button(label))], sent)
                self.assertEqual(self.prompt("active"), [0])

    def test_the_options_on_another_player(self):
        g = self.game
        other = self.make("obj_player_dummy", STAND[0], STAND[1], character="Bob", circle="")
        # fmt: off
        cases = [  # (own circle, own rank, roster, target's circle) -> sprite, text, prompt
            ((CIRCLE, 2, "Ann:2;x:1;", ""), ("invite", "Invite",
                                              ["yesno", "Invite Bob to join Oaks", "Are you sure?", "circleinvite",
                                               CIRCLE, "Bob"])),
            ((CIRCLE, 2, "Ann:2;x:1;y:1;", ""), (None, "", None)),  # three members already
            ((CIRCLE, 1, "Ann:1;", ""), (None, "", None)),
            ((CIRCLE, 3, "Ann:3;", "Elms"), (None, "", None)),
            (("", 0, "", "El"), ("create", "Create",
                                 ["input", "Enter a Circle name",
                                  "Between 3 and 14 characters. Only letters and spaces.", "circlecreate", 0, 0])),
            (("", 0, "", "Elms"), (None, "", None)),
        ]
        # fmt: on
        for (circle, rank, roster, theirs), (sprite, text, asked) in cases:
            with self.subTest(circle=circle, rank=rank, roster=roster, theirs=theirs):
                self.roster(roster)
                self.player(circle=circle, circle_rank=rank)
                g.set(str(other), "circle", theirs)
                g.set("obj_prompt", "active", 0)
                self.point(10, 10)  # the pointer on the other player picks him
                self.hold_ctrl(2)
                self.assertEqual(self.wheel("character_instance"), [other])
                self.point(0, 75)  # over the bottom sector the label shows all the same
                self.assertEqual(
                    self.wheel("area_two", "wheel_text"),
                    [self.asset("spr_iwheel_circle_" + sprite) if sprite else -1, text],
                )
                self.point(75, 0)
                click(g, STAND[0] + 75, STAND[1] - 10)
                if asked:
                    self.assertEqual(
                        self.prompt(
                            "active", "type", "text", "text_alt", "calling", "extra_info_one", "extra_info_two"
                        ),
                        [1] + asked,
                    )
                else:
                    self.assertEqual(self.prompt("active"), [0])
                g.set("obj_prompt", "active", 0)
                self.release_ctrl()


if __name__ == "__main__":
    unittest.main()
