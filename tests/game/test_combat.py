"""Combat in the whole client, logged in to the world: the combat requests
as the server receives them (decoded with struct), the staff spawn tools,
the damage numbers and the damage-over-time table, the ability visuals of
the local and a remote player, the attack hitbox and the possessed attack,
the boss battle from the login's stage to its end, decoys, fools and the
pinata with its anchor.

Until the server's messages about monsters, decoys, fools, the boss and
abilities arrive through their handlers, the tests set what those handlers
set, as they will."""
import struct
import unittest

from fixtures import GameCase, World, Placing, definition, player_spawn, row
from net.peer.local_server import character_record

PLAYER, CLIENT = "obj_player", "obj_client"
SEND_KEY, SPAWN_FOOL = 6, 248
LEFT, RIGHT, F1, F8, F12 = 37, 39, 112, 119, 123
# A quiet strip far from the map's blocks (as the monsters' tests use it).
FIELD_X, FIELD_Y = 2000, -3000
SKY = (5000, 2000)  # open sky in the grassland
DOTS = "burn:5:3;poison:2:1;slow:1:2;chill:4:4;burn:9:9;tail"


TABLE = [
    row("spr_shipcannon", name="Ship Cannon"),
    row("spr_blig", name="Blig", speed=2, jump=6),
    row("spr_pinata", name="Pinata"),
    row("spr_pirate_1"),
    row("spr_bleep"),
]


def key_reports(messages):
    """(key, state, facing) of each SEND_KEY."""
    return [(struct.unpack_from("<HB", m, 1) + (m[11:-1].decode(),)) for m in messages if m and m[0] == SEND_KEY]


class Combat(Placing, GameCase):
    # The login finds the boss battle at its stage 10, and a damage-over-time text.
    world = World({"boss_battle": (10, 0), "dinfo": DOTS, "data_one": character_record(name="Tester")})

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.boss_at_login = {v: g.get("obj_bb", v) for v in ("phase", "solids", "p3e_init", "x", "y")}
        cls.dots_at_login = g.get(CLIENT, "dots")
        g.inject(definition(TABLE))
        g.call(CLIENT, "save_items_to_array_json_hardcoded")  # the item table, as the server's document fills it
        g.set(PLAYER, "vspd", 0)
        g.set("global", "grey", 0)  # key reports open, as the local player's tests have them
        g.set("global", "connected", 1)  # the gated server messages open

    # --- helpers ------------------------------------------------------------

    def call(self, *arguments):
        return self.game.call(PLAYER, *arguments)

    def count(self, object_name):
        return self.game.count("instances:" + object_name)

    def ground(self, x, y, width=20, obj="obj_step_on", **variables):
        return self.make(obj, x, y, sprite_index=self.index("spr_block1"), image_xscale=width, **variables)

    # --- requests -----------------------------------------------------------

    def test_requests_as_the_server_reads_them(self):
        shipcannon = b"spr_shipcannon\x00"
        cases = [
            (("send_death",), [b"\x27"]),
            (("send_pvpheal",), [b"\x8d"]),
            (("healnpc_full",), [b"\x2d"]),
            (("trihard_plus",), [b"\x73"]),
            (("attacked_monster",), []),
            (("hit_monster", 12), [b"\x16" + b"12\x00"]),
            (
                ("spawn_monster", "spr_shipcannon", 300, 200),
                [bytes.fromhex("09 73 70 72 5F 73 68 69 70 63 61 6E 6E 6F 6E 00 2C 01 00 00 C8 00")],
            ),
            (("spawn_decoy", "spr_shipcannon", 300, 200), [b"\xe7" + shipcannon + struct.pack("<IH", 300, 200)]),
            (
                ("spawn_monster", "spr_shipcannon", -1, 70000),
                [b"\x09" + shipcannon + bytes.fromhex("FF FF FF FF 70 11")],
            ),
            (("spawn_decoy", "spr_shipcannon", 300.9, 200.7), [b"\xe7" + shipcannon + struct.pack("<IH", 300, 200)]),
            (("use_possession", "spr_possession_arcticfox_rare"), [b"\x5e" + b"spr_possession_arcticfox\x00\x01"]),
            (("use_possession", "_rare"), [bytes.fromhex("5E 00 01")]),
            (("use_possession", "spr_possession_truffle"), [b"\x5e" + b"spr_possession_truffle\x00\x00"]),
            (("use_possession", "spr_possession_fox_RARE"), [b"\x5e" + b"spr_possession_fox_RARE\x00\x00"]),
            (("use_possession", "spr_rare_fox"), [b"\x5e" + b"spr_rare_fox\x00\x00"]),
            (("use_possession", "rare"), [b"\x5e" + b"rare\x00\x00"]),
        ]
        for call, expected in cases:
            with self.subTest(call=call):
                self.assertEqual(self.sent_by(lambda: self.call(*call)), expected)
        self.assertEqual(len(cases[10][1][0]), 27)
        # The spawn leaves its three values on the caller; the decoy's are its own.
        self.assertEqual([self.game.get(PLAYER, v) for v in ("sm", "sx", "sy")], ["spr_shipcannon", -1, 70000])

    def test_a_possessed_attack_only_reports(self):
        g = self.game
        state = {"character": "Ann", "equipped_weapon": "spr_rapier", "x": 1000, "y": 500, "sd": -1}
        kept = {v: g.get(PLAYER, v) for v in list(state) + ["buff"]}
        for name, value in state.items():
            g.set(PLAYER, name, value)
        pose = ["sprite_index", "image_speed", "image_index", "movement_pressed", "buff"]
        before = [g.get(PLAYER, v) for v in pose]
        sent = self.sent_by(lambda: g.call(PLAYER, "do_possessed_attack"))
        after = [g.get(PLAYER, v) for v in pose]
        for name, value in kept.items():
            g.set(PLAYER, name, value)
        self.assertEqual(
            sent, [bytes.fromhex("12 41 6E 6E 00 73 70 72 5F 72 61 70 69 65 72 00 E8 03 00 00 F4 01 FF 00")]
        )
        self.assertEqual(after, before)

    def test_the_consumable_slot_asks_for_possession_and_trihard(self):
        g = self.game
        items = g.get("global", "items")
        height = len(items)
        g.set("global", "items", "spr_possession_arcticfox_rare", height * 32000 + 1)
        g.set("global", "items", "Consumable", height * 32000 + 4)
        inventory = "obj_inventory"
        g.set(inventory, "visible", 1)
        g.set(inventory, "tab", 2)
        try:
            for sprite, expected in (
                ("spr_possession_arcticfox_rare", b"\x5e" + b"spr_possession_arcticfox\x00\x01"),
                ("spr_trihard_1", b"\x73"),
            ):
                with self.subTest(sprite=sprite):
                    slot = self.make(
                        "obj_islot2", sprite=sprite, count=2, name="An item", unique="u1", row=0, column=0, delay=0
                    )
                    g.step()
                    g.command("mouse %d %d" % (g.get(slot, "x") + 5, g.get(slot, "y") + 5))
                    g.step()

                    def use():
                        g.command("press 2")
                        g.step()
                        g.command("release 2")
                        g.step()

                    sent = [m for m in self.sent_by(use) if m and m[0] in (0x5E, 0x73)]
                    self.assertEqual(sent, [expected])
                    g.call(slot, "instance_destroy")
        finally:
            g.set(inventory, "visible", 0)

    def test_the_staff_spawn_tools(self):
        g = self.game
        kept = g.get(CLIENT, "status")
        g.command("mouse 640 360")
        g.step()
        at = (g.get(PLAYER, "mouse_x"), g.get(PLAYER, "mouse_y"))

        def click_with(key):
            def clicking():
                self.key_down(key)
                g.step()
                g.command("press 1")
                g.step()
                g.command("release 1")
                g.step()
                self.key_up(key)
                g.step()

            return clicking

        try:
            spawn = b"spr_blig\x00" + struct.pack("<IH", int(at[0]), int(at[1]))
            for status, key, expected in (
                (96, F1, [b"\x09" + spawn]),
                (95, F1, []),
                (96, F12, [b"\xe7" + spawn]),
                (95, F12, []),
                (98, F8, []),
            ):
                with self.subTest(status=status, key=key):
                    g.set(CLIENT, "status", status)
                    g.set(CLIENT, "mod_spawn", 1)
                    sent = [m for m in self.sent_by(click_with(key)) if m and m[0] in (9, 231, 248)]
                    self.assertEqual(sent, expected)
            # The overlay names the tool and the kind; the wheel wraps at both ends.
            g.set(CLIENT, "status", 96)
            g.set(CLIENT, "mod_spawn", 0)
            self.key_down(F1)
            g.step()
            self.assertEqual(
                [g.get(CLIENT, v) for v in ("screen_message_line1", "screen_message_line2")],
                ["Spawn Monster", "Ship Cannon"],
            )
            for notches, pick in ((1, len(TABLE) - 1), (-1, 0), (-1, 1)):
                g.command("wheel %d" % notches)
                g.step()
                self.assertEqual(g.get(CLIENT, "mod_spawn"), pick)
            self.key_up(F1)
            # A fool at 99 from the item table, which stops at its ends.
            g.set(CLIENT, "status", 99)
            g.set(CLIENT, "mod_spawn_fool", 0)
            item = g.get("global", "items", 1)  # row 0's key
            sent = [m for m in self.sent_by(click_with(F8)) if m and m[0] == SPAWN_FOOL]
            self.assertEqual(
                sent, [bytes([SPAWN_FOOL]) + item.encode() + b"\x00" + struct.pack("<II", int(at[0]), int(at[1]))]
            )
            self.key_down(F8)
            g.command("wheel 1")
            g.step()
            self.assertEqual(g.get(CLIENT, "mod_spawn_fool"), 0)
            self.assertEqual(g.get(CLIENT, "screen_message_line1"), "Spawn Fool")
        finally:
            g.set(CLIENT, "status", kept)

    # --- damage -------------------------------------------------------------

    def test_the_server_s_hits_show_numbers_and_splash(self):
        g = self.game
        damage = self.index("obj_damage")
        monster = self.make("obj_monster", FIELD_X, FIELD_Y, sprite="spr_bleep", mid="m12345", hp=50)
        g.call("none", "ds_map_add", g.get(CLIENT, "livemonsters"), monster, monster)
        before = self.count("obj_damage")
        g.inject(
            struct.pack("<B", 24) + b"m12345\x00" + struct.pack("<I", 30) + b"noskin\x00" + b"1\x00"
        )  # MONSTER_HIT
        number = g.call("none", "instance_find", damage, before)
        self.assertEqual([g.get(number, v) for v in ("type", "dmg", "x", "y")], ["x", 20, FIELD_X, FIELD_Y])
        # PLAYER_HURT with a knock-back: the number at the player, and a
        # fused sailor hat's splash.
        kept = {v: g.get(PLAYER, v) for v in ("equipped_hat", "hp")}
        self.addCleanup(lambda: [g.set(PLAYER, k, v) for k, v in kept.items()])
        g.set(PLAYER, "equipped_hat", "spr_fused_sail_bh")
        g.set(PLAYER, "hp", 100)
        g.set(PLAYER, "sailor_effect", 0)
        before, drops = self.count("obj_damage"), self.count("obj_fuseeffect")
        g.inject(struct.pack("<BH", 27, 60) + b"4:6\x00")
        number = g.call("none", "instance_find", damage, before)
        self.assertEqual([g.get(number, v) for v in ("dmg", "x", "y")], [40, g.get(PLAYER, "x"), g.get(PLAYER, "y")])
        self.assertTrue(15 <= self.count("obj_fuseeffect") - drops <= 25)
        self.assertEqual(g.get(PLAYER, "sailor_effect"), 1)

    def test_damage_numbers_rise_fade_and_go(self):
        g = self.game
        before = self.count("obj_damage")
        g.call(PLAYER, "show_damage", SKY[0], SKY[1], "u", 120)
        number = g.call("none", "instance_find", self.index("obj_damage"), before)
        self.assertEqual(
            [g.get(number, v) for v in ("type", "dmg", "timer", "x", "y", "depth")],
            ["u", 120, 15, SKY[0], SKY[1], -9999999],
        )
        g.set(PLAYER, "sub", 1)
        g.trace("draw_set_colour", "draw_set_alpha", "draw_text")
        g.traced()
        drawn = []
        for steps in range(1, 16):
            g.step()
            calls = g.traced()
            if steps < 15:
                self.assertEqual(g.get(number, "y"), SKY[1] - steps)
            # The number's own drawing: its colour and alpha, then the
            # outline's eight texts and its own.
            texts = [k for k, c in enumerate(calls) if c[0] == "draw_text" and c[3] == "120"]
            drawn.append(calls[texts[0] - 3 : texts[0]] + [len(texts)] if texts else [])
        self.assertEqual(self.count("obj_damage"), before)
        # Drawn after each of its first 14 steps (red on orange), opaque
        # while the timer is 10 or more.
        self.assertEqual(
            drawn[:14],
            [
                [["draw_set_colour", 255], ["draw_set_alpha", t / 10], ["draw_set_colour", 4235519], 9]
                for t in range(14, 0, -1)
            ],
        )
        self.assertEqual(drawn[14], [])

    def test_damage_numbers_drawn_only_when_wanted(self):
        g = self.game
        g.set(PLAYER, "sub", 1)
        damage = self.index("obj_damage")
        kept = {"showdamage": g.get("global", "showdamage"), "damage_numbers": g.get("global", "damage_numbers")}
        # Amounts no other text of the screen shows.
        for name, value, amount, made, drawn in (
            ("showdamage", 0, 7771, 0, 0),
            ("damage_numbers", 0.9, 8882, 1, 0),
            ("amount", 0, -5, 1, 0),
            ("sub", 0, 9993, 1, 0),
            ("none", 0, 11114, 1, 9),
        ):
            with self.subTest(setting=name, value=value):
                try:
                    if name in kept:
                        g.set("global", name, value)
                    if name == "sub":
                        g.set(PLAYER, "sub", 0)
                    before = self.count("obj_damage")
                    g.call(PLAYER, "show_damage", SKY[0], SKY[1], "x", amount)
                    self.assertEqual(self.count("obj_damage") - before, made)
                    g.trace("draw_text")
                    g.traced()
                    g.step()
                    self.assertEqual(len([c for c in g.traced() if c[3] == str(amount)]), drawn)
                finally:
                    for setting, was in kept.items():
                        g.set("global", setting, was)
                    g.set(PLAYER, "sub", 1)
                    while self.count("obj_damage"):
                        g.call(g.call("none", "instance_find", damage, 0), "instance_destroy")

    def test_damage_over_time_table(self):
        g = self.game
        # The login's text, as the client's creation read it: a last piece
        # without ";" is no entry.
        self.assertEqual(
            self.dots_at_login,
            [["burn", "5", "3"], ["poison", "2", "1"], ["slow", "1", "2"], ["chill", "4", "4"], ["burn", "9", "9"]],
        )
        info = lambda name, field: g.call(PLAYER, "get_dot_info", name, field)  # noqa: E731
        self.assertEqual(
            [info("burn", "value1"), info("poison", "value2"), info("slow", "name"), info("tail", "name")],
            ["9", "1", "slow", "--"],
        )
        self.assertEqual(g.get(PLAYER, "eid"), 0)
        self.assertEqual(info("chill", "other"), "chill")  # the column of the last call
        cases = [
            ("a:1;b:2:3:4;", [["a", "1", 0], ["b", "2", "3"], [-1, -1, -1], [-1, -1, -1], [-1, -1, -1]]),
            (";x:1:2;", [[0, 0, 0], ["x", "1", "2"], [-1, -1, -1], [-1, -1, -1], [-1, -1, -1]]),
            ("plain;", [["plain", "plain", "plain"], [-1, -1, -1], [-1, -1, -1], [-1, -1, -1], [-1, -1, -1]]),
            ("", [[-1, -1, -1]] * 5),
        ]
        for text, table in cases:
            with self.subTest(text=text):
                g.set(CLIENT, "dot_info_result", text)
                g.call(CLIENT, "save_dot_info")
                self.assertEqual(g.get(CLIENT, "dots"), table)

    # --- ability visuals ----------------------------------------------------

    def start_ability(self, kind):
        """What the server's confirmation of an ability sets, with the blast
        moment already reached."""
        g = self.game
        for name, value in (
            ("ability", 1),
            ("abilitytype", kind),
            ("abilitylevel", 1),
            ("abilityblast", 1),
            ("ability_start", 1),
            ("canattack", 0),
            ("image_speed", 0.25),
            ("image_index", 0),
        ):
            g.set(PLAYER, name, value)
        g.set(PLAYER, "sprite_index", self.index("spr_ability_stick"))
        g.set("obj_ability", "image_index", 0)

    def test_the_local_ability_blast(self):
        g = self.game
        # Held still in the air (no gravity): the player's own steps neither
        # disarm nor re-arm its attacks, so what the blast does shows.
        gravity = g.get("global", "settings_gravity")
        self.addCleanup(g.set, "global", "settings_gravity", gravity)
        g.set("global", "settings_gravity", 0)
        g.set(PLAYER, "x", SKY[0])
        g.set(PLAYER, "y", SKY[1])
        g.set(PLAYER, "vspd", 0)
        g.step()
        blast, blank = self.index("spr_ability_blast"), self.index("spr_blank")
        for held, sends in (((LEFT, RIGHT), [(LEFT, 1, "-1")]), ((), [])):
            with self.subTest(held=held):
                self.start_ability("aspdcd")
                for key in held:
                    self.key_down(key)
                steps, seen = [], []

                def blast_plays():
                    for _ in range(12):
                        g.step()
                        seen.append((g.get("obj_ability", "sprite_index"), g.get(PLAYER, "canattack")))
                        steps.append(g.get(PLAYER, "ability_start"))

                sent = key_reports(self.sent_by(blast_plays))
                for key in held:
                    self.key_up(key)
                self.assertEqual(seen[:10], [(blast, 0)] * 10)
                # Ten steps of blast: the tenth advance of its frame ends it,
                # before the eleventh step.
                self.assertEqual(steps.index(0), 10)
                self.assertEqual(seen[10], (blank, 1))
                self.assertEqual([r for r in sent if r[0] in (LEFT, RIGHT)], sends)
                self.assertEqual(g.get("obj_ability", "image_blend"), 253 + 84 * 256 + 128 * 65536)
        # A name outside the table keeps the tint.
        g.set(PLAYER, "abilitytype", "bigh")
        g.step()
        self.assertEqual(g.get("obj_ability", "image_blend"), 253 + 84 * 256 + 128 * 65536)
        g.set(PLAYER, "ability", 0)
        g.set(PLAYER, "vspd", 0)

    def test_the_server_s_ability_message_plays_the_blast_once(self):
        g = self.game
        self.ground(SKY[0] - 100, SKY[1], width=8)  # the player stands on its feet
        g.set(PLAYER, "x", SKY[0])
        g.set(PLAYER, "y", SKY[1])
        g.set(PLAYER, "vspd", 0)
        g.step(3)
        self.assertEqual(g.get(PLAYER, "inair"), 0)  # an ability starts on the ground only
        # ABILITY_USED for the local player: the stick pose, then at its frame
        # 5 the blast.
        g.inject(bytes([35, 1]) + b"Tester\x00str\x001\x00Strength!\x00")
        self.assertEqual(
            [g.get(PLAYER, v) for v in ("ability_start", "abilityblast", "sprite_index")],
            [1, 0, self.index("spr_ability_stick")],
        )
        self.assert_blasts_and_ends()
        self.assertEqual(g.get("obj_ability", "image_blend"), 207)  # the strength colour
        g.set(PLAYER, "ability", 0)

    def assert_blasts_and_ends(self):
        """Over the next 40 steps the ability shows its blast for 10 and
        leaves the player free to move again."""
        g = self.game
        blast = self.index("spr_ability_blast")
        sprites = []
        for _ in range(40):
            g.step()
            sprites.append(g.get("obj_ability", "sprite_index"))
        self.assertEqual(sprites.count(blast), 10)
        self.assertEqual([g.get(PLAYER, "ability_start"), g.get(PLAYER, "abilityblast")], [0, 0])

    def test_the_stick_pose_cut_short_in_the_air_still_blasts_and_ends(self):
        g = self.game
        self.ground(SKY[0] - 100, SKY[1], width=8)
        g.set(PLAYER, "x", SKY[0])
        g.set(PLAYER, "y", SKY[1])
        g.set(PLAYER, "vspd", 0)
        g.step(3)
        g.inject(bytes([35, 1]) + b"Tester\x00str\x001\x00Strength!\x00")
        g.step(2)
        g.set(PLAYER, "y", SKY[1] - 300)  # carried off its feet, as a room change does
        self.assert_blasts_and_ends()
        g.set(PLAYER, "ability", 0)

    def test_a_remote_blast_and_the_blindfold(self):
        g = self.game
        # Another player as the server brings one: its spawn message.
        # fmt: off
        g.inject(player_spawn(character="Blaster", x=SKY[0] + 300, y=SKY[1], state="standing", mounted=0,
                              emoting="0", possession="0:0:0", ability="0", abilitytype="", hat="spr_sailorhat"))
        # fmt: on
        remote = g.call(CLIENT, "ds_map_find_value", g.get(CLIENT, "clients"), "Blaster")
        self.made.append(remote)
        visual = g.get(remote, "abeffect")
        self.assertEqual(g.get(visual, "owner"), remote)
        kept = g.get(PLAYER, "status")
        for name, value in (("ability", 1), ("abilitytype", "str"), ("ability_start", 1), ("abilityblast", 0.7)):
            g.set(remote, name, value)
        g.set(visual, "image_index", 0)
        try:
            for hat, status, visible in (("spr_blind", 2, 0), ("spr_blind", 3, 1), ("spr_sailorhat", 0, 1)):
                with self.subTest(hat=hat, status=status):
                    g.set(remote, "hat", hat)
                    g.set(PLAYER, "status", status)
                    g.step()
                    self.assertEqual(g.get(visual, "visible"), visible)
                    # 0.7 is set for the remote visual, whose tests ask above 0.5.
                    self.assertEqual(g.get(visual, "sprite_index"), self.index("spr_ability_blast"))
                    self.assertEqual(g.get(visual, "image_blend"), 207)
        finally:
            g.set(PLAYER, "status", kept)
        g.step(12)
        self.assertEqual([g.get(remote, "ability_start"), g.get(remote, "abilityblast")], [0, 0])
        self.assertAlmostEqual(g.get(visual, "image_speed"), 1.65, places=6)
        g.call(CLIENT, "ds_map_delete", g.get(CLIENT, "clients"), "Blaster")
        g.call(remote, "instance_destroy")
        g.step()
        self.assertFalse(g.call("none", "instance_exists", visual))

    # --- the attack hitbox --------------------------------------------------

    def test_the_attack_hitbox_fires_once_and_ends_the_swing(self):
        g = self.game
        hitbox = self.make("obj_attack", 0, 0)
        self.assertEqual(g.get(hitbox, "depth"), g.get(PLAYER, "depth") + 1)
        g.set(PLAYER, "x", SKY[0])
        g.set(PLAYER, "y", SKY[1])
        self.ground(SKY[0] - 100, SKY[1] + 1)
        kept = g.get(PLAYER, "equipped_weapon")
        g.set(PLAYER, "equipped_weapon", "spr_kodachi")  # "xpa": an arrow at the hitbox's frame 5
        g.step(2)
        g.set(PLAYER, "sd", -1)
        g.set(hitbox, "sprite_index", self.index("spr_punch_attack"))
        g.set(hitbox, "image_speed", 0)
        before = self.count("obj_projectile")
        for frame, made in ((4, 0), (5, 1), (5, 1)):
            g.set(hitbox, "attacking", 1)
            g.set(hitbox, "image_index", frame)
            g.call(hitbox, "event_perform", 3, 0)  # its step alone: the player's own frame would end the swing
            self.assertEqual(self.count("obj_projectile") - before, made)
        arrow = g.call("none", "instance_find", self.index("obj_projectile"), before)
        self.made.append(arrow)
        self.assertEqual(
            [g.get(arrow, v) for v in ("type", "x", "y", "hspd", "owner", "sprite_index")],
            ["arrow", SKY[0] - 14, SKY[1] - 52, -12, "", self.index("spr_arrow1")],
        )
        self.assertEqual([g.get(hitbox, v) for v in ("x", "y", "shot", "oia")], [SKY[0], SKY[1], 1, 140])
        # Its end with nothing held: the kick gives the fists back and the player stands.
        g.set(PLAYER, "equipped_weapon", "spr_kick")
        g.set(PLAYER, "attacking", 1)
        sent = self.sent_by(lambda: g.call(hitbox, "event_perform", 7, 7))
        self.assertEqual([g.get(hitbox, v) for v in ("attacking", "shot", "image_speed")], [0, 0, 0])
        self.assertEqual(
            [g.get(PLAYER, v) for v in ("equipped_weapon", "attacking", "hspd", "sprite_index")],
            ["spr_punch", 0, 0, self.index("spr_character_idle")],
        )
        self.assertEqual(key_reports(sent), [])
        # A fall cuts a swing short.
        g.set(hitbox, "attacking", 1)
        g.set(PLAYER, "vspd", 3)
        g.call(hitbox, "event_perform", 3, 1)
        self.assertEqual(g.get(hitbox, "attacking"), 0)
        g.set(PLAYER, "equipped_weapon", kept)
        g.set(PLAYER, "vspd", 0)

    def test_the_hit_skin_marks_set_up_and_show_nothing(self):
        g = self.game
        for name, others in (("obj_hite", None), ("obj_hite_dummy", "noskin")):
            mark = self.make(name)
            self.assertEqual(
                [g.get(mark, v) for v in ("init", "hval", "hite", "image_speed", "sprite_index", "draw_skin")],
                [0, 0, 0, 0.5, self.index("spr_hite1"), self.index("spr_hite1")],
            )
            if others:
                self.assertEqual(g.get(mark, "others_hitskin"), others)
        self.make("obj_attack_dummy")

    # --- the boss battle ----------------------------------------------------

    def bb_solids(self):
        return self.count("obj_jump_through"), self.count("obj_wall")

    def test_the_boss_battle_from_login_to_its_end(self):
        g = self.game
        # A login at stage 10: the ground is built, no volley starts, the phase stays 1.
        self.assertEqual(self.boss_at_login, {"phase": 1, "solids": 1, "p3e_init": 0, "x": 83550, "y": 9872})
        pirate = self.make("obj_monster", 83600, 9000, sprite="spr_pirate_1")
        bleep = self.make("obj_monster", 83700, 9000, sprite="spr_bleep")
        platforms, walls = self.bb_solids()
        g.call("obj_bb", "instance_destroy")
        g.step()
        self.assertEqual(self.bb_solids(), (platforms - 18, walls - 2))
        self.assertFalse(g.call("none", "instance_exists", pirate))
        self.assertTrue(g.call("none", "instance_exists", bleep))
        # Without a controller no stage builds anything: a hundred BOSS_PHASE 10.
        for _ in range(100):
            g.inject(struct.pack("<BBIIBI", 246, 10, 0, 0, 0, 0))
        self.assertEqual(self.count("obj_bb"), 0)
        self.assertEqual(self.bb_solids(), (platforms - 18, walls - 2))
        # Stage 2 at phase 1: the ground of the table.
        boss = self.make("obj_bb", 83550, 9872)
        g.call(PLAYER, "progress_bb", 2)
        self.assertEqual([g.get(boss, v) for v in ("phase", "solids")], [2, 1])
        self.assertEqual(self.bb_solids(), (platforms, walls))
        jt = self.index("obj_jump_through")
        first = g.call("none", "instance_find", jt, platforms - 18)
        last_rung = g.call("none", "instance_find", jt, platforms - 11)
        self.assertEqual(
            [g.get(first, v) for v in ("x", "y", "image_xscale", "image_yscale", "type", "sprite_index")],
            [83185, 9844, 64, 1, "bb", self.index("spr_scale")],
        )
        self.assertEqual([g.get(last_rung, v) for v in ("x", "y")], [83185, 9564])
        g.call(PLAYER, "progress_bb", 3)
        self.assertEqual([g.get(boss, v) for v in ("phase", "p3e_init", "p3_shield")], [3, 0, 0])
        self.assertEqual(self.bb_solids(), (platforms, walls))
        for stage, init, shield in ((10, 1, 0), (11, 1, 1), (12, 1, 2), (13, 1, 0)):
            g.call(PLAYER, "progress_bb", stage)
            self.assertEqual([g.get(boss, "p3e_init"), g.get(boss, "p3_shield")], [init, shield])
        self.assertEqual(g.get(boss, "phase"), 3)
        # The volley: a ball every 10 steps, ten in all; each rises 30 a step
        # and goes at its 61st end step.
        balls = []
        for step in range(1, 101):
            g.step()
            if step == 10:
                ball = g.call("none", "instance_find", self.index("obj_bb_p3e"), 0)
                balls.append(ball)
                self.assertEqual(g.get(ball, "y"), 9500 - 30)
            if step == 59:
                self.assertEqual(g.get(balls[0], "y"), 8000 - 30 * 0)
        self.assertEqual(g.get(boss, "p3e_init"), 0)
        self.assertEqual(self.count("obj_bb_p3e"), 6)  # the balls of steps 50 to 100 are still up
        g.step(61)
        self.assertEqual(self.count("obj_bb_p3e"), 0)
        g.call(boss, "instance_destroy")
        self.assertEqual(self.bb_solids(), (platforms - 18, walls - 2))

    # --- decoys and fools ---------------------------------------------------

    def test_a_decoy_falls_walks_stops_at_a_wall_and_goes(self):
        g = self.game
        self.ground(FIELD_X - 200, FIELD_Y + 40, width=30)
        decoys = g.get(CLIENT, "decoys")
        before = g.call("none", "ds_map_size", decoys)
        # DECOY_SPAWN: a Blig look-alike over the block.
        g.inject(bytes([232]) + b"spr_blig\x00d1\x00" + struct.pack("<IH", FIELD_X, 0))
        decoy = g.call(CLIENT, "get_decoy_instance_from_mid", "d1")
        self.made.append(decoy)
        g.set(decoy, "y", FIELD_Y)  # above the room, where the map has nothing
        self.assertEqual(
            [g.get(decoy, v) for v in ("percent_text", "movement_speed", "sprite")], ["100%", 2, "spr_blig"]
        )
        # Gravity goes on on the ground: it lands again whenever its fall
        # reaches a pixel.
        g.step_until(lambda: g.get(decoy, "inair") == 0 and g.get(decoy, "y") == FIELD_Y + 40, limit=120)
        # DECOY_MOVE: walk right at its speed 2.
        walk = bytes([233]) + b"d1\x00" + struct.pack("<IH", FIELD_X + 500, 0)
        g.inject(walk + b"w\x001\x00")
        x = g.get(decoy, "x")
        g.step()
        self.assertEqual(g.get(decoy, "x"), x + 3)  # 2 + 1: the passes go on after a move
        g.step()
        self.assertEqual([g.get(decoy, "sprite_index"), g.get(decoy, "image_xscale")], [self.index("spr_blig_walk"), 1])
        wall = self.make("obj_wall", x + 40, FIELD_Y - 100, sprite_index=self.index("spr_block1"), image_yscale=10)
        g.step(10)
        self.assertLess(g.get(decoy, "bbox_right"), g.get(wall, "x"))
        stopped = g.get(decoy, "x")
        g.step(3)
        self.assertEqual(g.get(decoy, "x"), stopped)
        # Back to the left, mirrored; then a stop.
        g.inject(walk + b"w\x00-1\x00")
        g.step(2)
        self.assertEqual([g.get(decoy, "image_xscale"), g.get(decoy, "x") < stopped], [-1, True])
        g.inject(walk + b"0\x000\x00")
        g.step()
        self.assertEqual(g.get(decoy, "hspd"), 0)
        # DECOY_HP 37: its label.
        g.inject(bytes([234]) + b"d1\x00" + bytes([37]))
        g.trace("draw_text")
        g.traced()
        g.step()
        self.assertIn("37%", [c[3] for c in g.traced()])
        # DECOY_REMOVED: gone, and out of the client's map.
        g.inject(bytes([235]) + b"d1\x00")
        self.assertFalse(g.call("none", "instance_exists", decoy))
        self.assertEqual(g.call("none", "ds_map_size", decoys), before)
        self.assertEqual(g.call(CLIENT, "get_decoy_instance_from_mid", "d1"), "--")

    def test_a_decoy_or_fool_of_no_sprite_draws_and_meets_nothing(self):
        g = self.game
        g.call(CLIENT, "spawned_decoy", "spr_nothing", "d2", FIELD_X, FIELD_Y)
        decoy = g.call(CLIENT, "get_decoy_instance_from_mid", "d2")
        fool = self.make("obj_fool", FIELD_X + 100, FIELD_Y, sprite="spr_nothing", sprite_index=-1, mask_index=-1)
        self.made.append(decoy)
        g.step(5)
        self.assertEqual(g.get(decoy, "y"), FIELD_Y)
        self.assertNotIn("ERROR", g.log())
        g.call(fool, "instance_destroy")

    def test_a_fool_lands_on_a_platform_for_creatures_and_shows_to_its_target(self):
        g = self.game
        blig = self.index("spr_blig")
        # fmt: off
        self.make("obj_jump_through", FIELD_X - 50, FIELD_Y + 100, sprite_index=self.index("spr_block1"),
                  image_xscale=5, image_yscale=0.1, nomob=1)
        lower = self.make("obj_jump_through", FIELD_X - 50, FIELD_Y + 200, sprite_index=self.index("spr_block1"),
                          image_xscale=5, image_yscale=0.1, nomob=0)
        # fmt: on
        fools = self.index("obj_fool")
        for target, colour, alpha in (("TESTER", 16777215, 1), ("a", 16777215, 1), ("Ann", 0, 0.4)):
            with self.subTest(target=target):
                # FOOL_SPAWN, mode 1: made 30 pixels above the spot.
                g.inject(
                    bytes([247, 1]) + b"f1\x00spr_blig\x00" + target.encode() + b"\x00" + struct.pack("<II", FIELD_X, 0)
                )
                fool = g.call("none", "instance_find", fools, 0)
                self.made.append(fool)
                self.assertEqual([g.get(fool, v) for v in ("unique", "sprite_index", "mask_index")], ["f1", blig, blig])
                g.set(fool, "y", FIELD_Y - 30)  # above the room, where the map has nothing
                self.assertIn(g.get(fool, "vspd"), [-3, -4, -5, -6, -7])
                g.step_until(lambda: g.get(fool, "vspd") == 0 and g.get(fool, "y") > FIELD_Y, limit=200)
                g.step(3)
                self.assertEqual(
                    g.get(fool, "bbox_bottom"), g.get(lower, "y")
                )  # its bottom row in the platform's top row
                g.trace("draw_sprite_ext")
                g.traced()
                g.step()
                drawn = [c[1:] for c in g.traced() if c[1] == blig]
                self.assertEqual([(d[7], d[8]) for d in drawn], [(colour, alpha)])
                g.inject(bytes([247, 0]) + b"f1\x00\x00\x00" + struct.pack("<II", 0, 0))  # mode 0: this one goes
                self.assertFalse(g.call("none", "instance_exists", fool))

    # --- the pinata ---------------------------------------------------------

    def pinata_on(self, monster):
        """The pinata and anchor of a pinata monster, as MONSTER_SPAWN makes them."""
        g = self.game
        mx, my = g.get(monster, "x"), g.get(monster, "y")
        anchor = self.make("obj_pinata_anchor", mx, my, owner=monster)
        pinata = self.make("obj_pinata", mx, my, anchor=anchor, owner=monster)
        g.set(anchor, "pinata", pinata)
        g.set(monster, "pinata", pinata)
        g.set(monster, "pinata_anchor", anchor)
        fixture = g.get(monster, "pinata_fixture")
        g.call("none", "physics_fixture_bind", fixture, anchor)
        g.call("none", "physics_fixture_bind", fixture, pinata)
        joint = g.call("none", "physics_joint_distance_create", anchor, pinata, mx + 54, my - 119, mx + 54, my, False)
        g.set(pinata, "joint", joint)
        g.call("none", "physics_joint_set_value", joint, 15, 3)
        g.call("none", "physics_fixture_delete", fixture)
        return anchor, pinata

    def test_the_pinata_swings_from_its_monster_and_goes_with_it(self):
        g = self.game
        before = g.count("particle_systems")
        monster = self.make("obj_monster", FIELD_X, FIELD_Y, sprite="spr_pinata", mid="p1")
        g.call(CLIENT, "set_monster_variables", monster)
        systems = g.count("particle_systems")  # with the monster's own effects
        anchor, pinata = self.pinata_on(monster)
        self.assertEqual(g.count("particle_systems"), systems + 1)
        self.assertEqual([g.get(pinata, v) for v in ("cys", "cxs", "confetti")], [10, -0.15, 0])
        g.step(3)
        self.assertEqual([g.get(anchor, "x"), g.get(anchor, "y")], [FIELD_X + 54, FIELD_Y - 119])
        self.assertAlmostEqual(g.get(pinata, "cxs"), -0.05)
        # A hit (MONSTER_HIT): 4.2 more sideways, no fall, and candy.
        g.set(pinata, "cxs", g.get(pinata, "cxs") + 4.2)
        g.set(pinata, "cys", 0)
        g.set(pinata, "confetti", 1)
        drives = []
        for _ in range(3):
            g.step()
            drives.append(round(g.get(pinata, "cxs"), 6))
        self.assertEqual(drives, [4.05, 3.95, 3.85])
        self.assertEqual(g.get(pinata, "confetti"), 0)
        self.assertIn(g.call("none", "part_particles_count", g.get(pinata, "confetti_hit_sys")), range(4, 9))
        self.assertEqual(g.get(pinata, "cys"), 0.75)
        # Far below its anchor: back to 100 pixels below, in its own step.
        g.set(pinata, "phy_position_y", g.get(anchor, "y") + 150)
        g.call(pinata, "event_perform", 3, 0)
        self.assertAlmostEqual(g.get(pinata, "phy_position_y"), g.get(anchor, "y") + 100, places=3)
        # The monster goes: the anchor at its next step, and the pinata with it.
        g.call(monster, "instance_destroy")
        g.step(2)
        self.assertFalse(g.call("none", "instance_exists", anchor))
        self.assertFalse(g.call("none", "instance_exists", pinata))
        self.assertEqual(g.count("particle_systems"), before)


if __name__ == "__main__":
    unittest.main()
