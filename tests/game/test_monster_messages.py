"""The server's messages about monsters, hits, deaths, lasting effects,
decoys, fools and the boss battle, in the whole client. Messages are built
with Python's struct from each id's layout (fixtures.message)
and delivered into the client object's networking event as the network
poll delivers them; the last case has the scripted server send them over
the real connection. One client, logged in to a local session, serves the
whole file. Where another area's object or script has not come yet (the
piñata's and the boss's creation, the decoys' state, the damage numbers),
the test sets what that owner would set."""
import struct
import unittest

# fmt: off
from fixtures import (MONSTER_DEFINITION, TABLE, GameCase, LayoutChecks, ServerMessageCase, World, action, died,
                      existing, hold_timed_traffic, message, monster_spawn)
# fmt: on
from fixtures.monsters import ACTION, DAMAGE, DIED, DOT, EXISTING, HURT, KNOCKED, MOVE, PVP, SKIN, SPAWN, SYNC

LOCAL = "Tester"
CLIENT = "obj_client"
SERVER_EVENT = 14
# What a flood of monsters may add to the heap's peak once a thousand have
# stood: a few monsters' worth, against tens of MiB that two hundred past the
# bound, or a thousand resets leaving a part of each monster, would hold.
FLOOD_GROWTH_KIB = 2 * 1024

WORLD = World(frames=0, then=(hold_timed_traffic,), scope="module")


class Case(GameCase):
    """The file's client in the world with its connection up; the monster
    table sent; instances each case makes destroyed after it."""

    world = WORLD

    def setUp(self):
        g = self.game
        g.set("global", "connected", 1)
        g.set("global", "sounds", 1)
        g.set(CLIENT, "gamepad_vibration", 0)
        g.set(CLIENT, "alarm", -1, 7)
        g.set("obj_player", "character", LOCAL)
        g.inject(
            struct.pack("<BH", MONSTER_DEFINITION, len(TABLE)) + b"".join(t.encode() + b"\0" for r in TABLE for t in r)
        )
        self.chat_at_start = len(g.chat())
        self.made = []

    def tearDown(self):
        g = self.game
        for name in [
            "obj_monster",
            "obj_pinata",
            "obj_pinata_anchor",
            "obj_projectile",
            "obj_mn",
            "obj_decoy",
            "obj_fool",
            "obj_bb",
            "obj_finisher",
            "obj_tombstone",
            "obj_coin",
            "obj_item",
        ]:
            for instance in self.instances(name):
                g.call(str(instance), "instance_destroy")
        for instance in self.made:
            if g.call("none", "instance_exists", instance):
                g.call(str(instance), "instance_destroy")
        g.call("none", "ds_map_clear", g.get(CLIENT, "livemonsters"))
        g.call("none", "ds_map_clear", g.get(CLIENT, "clients"))
        g.call("none", "ds_map_clear", g.get(CLIENT, "decoys"))
        g.unstub("audio_play_sound_on")

    # --- helpers ---------------------------------------------------------
    def send(self, payload):
        return self.game.inject(payload)

    def get(self, place, *names):
        return [self.game.get(str(place), n) for n in names]

    def set(self, place, **variables):
        for name, value in variables.items():
            self.game.set(str(place), name, value)

    def client(self, name):
        return self.game.get(CLIENT, name)

    def count(self, object_name):
        return self.game.count("instances:" + object_name)

    def asset(self, name):
        return self.game.call("none", "asset_get_index", name)

    def instances(self, object_name):
        index = self.asset(object_name)
        return [int(self.game.call("none", "instance_find", index, n)) for n in range(self.count(object_name))]

    def monster(self, mid):
        found = self.game.call("obj_client", "get_monster_instance_from_mid", mid)
        self.assertNotEqual(found, "--", mid)
        return int(found)

    def live(self):
        return int(self.game.call("none", "ds_map_size", self.client("livemonsters")))

    def remote(self, name, x=500, y=-2000, **variables):
        """A remote player as the arrival messages make one, in `clients`."""
        player = self.game.instance("obj_player_dummy", x, y)
        self.set(player, character=name, **variables)
        self.game.call("none", "ds_map_add", self.client("clients"), name, player)
        self.made.append(player)
        return player

    def lines(self):
        return [tuple(r[1:]) for r in self.game.chat()[self.chat_at_start :]]

    def sounds(self):
        """The hit sounds played since the last call: their emitters."""
        return [c[1] for c in self.game.traced() if c[0] == "audio_play_sound_on" and c[2] == self.asset("hit1")]

    def quiet(self):
        """Sounds are traced, and none is played."""
        self.game.stub("audio_play_sound_on", 0)
        self.game.traced()


# ---------------------------------------------------------------------------
# Monsters


class MonsterArrivals(Case):
    def test_a_spawn_dresses_the_monster_and_enters_it(self):
        self.send(monster_spawn("spr_bleep", "10001", x=2010, y=3020, hidden=1, balloon="short"))
        bleep = self.monster("10001")
        self.assertEqual(self.live(), 1)
        self.assertEqual(self.game.call("none", "ds_map_find_value", self.client("livemonsters"), bleep), bleep)
        # fmt: off
        expected = {"x": 2010, "y": 3020, "sprite": "spr_bleep", "mon": "spr_bleep", "mid": "10001", "hidden": 1,
                    "name": "Bleep", "info_aspd": 0.5, "balspr": "short", "hp": "100", "israre": 0, "issuper": 0,
                    "chasing": 0, "mask_index": self.asset("spr_bleep_mask"), "sprite_index": self.asset("spr_bleep"),
                    "info_speed": 3, "info_name": "Bleep"}  # the last two from set_monster_variables
        # fmt: on
        self.assertEqual(dict(zip(expected, self.get(bleep, *expected))), expected)
        self.assertEqual(self.client("inst"), bleep)

    def test_rarity_and_the_forest_birds_chase(self):
        # (rare byte, israre, issuper) after 9, then after 21.
        for rare, spawned, known in [
            (0, (0, 0), (0, 0)),
            (1, (1, 0), (1, 0)),
            (2, (0, 1), (0, 2)),
            (3, (0, 0), (0, 0)),
        ]:
            with self.subTest(rare=rare):
                self.send(monster_spawn("spr_forestbird_1", "s%d" % rare, rare=rare))
                self.send(existing("spr_forestbird_1", "e%d" % rare, rare=rare))
                self.assertEqual(tuple(self.get(self.monster("s%d" % rare), "israre", "issuper")), spawned)
                self.assertEqual(tuple(self.get(self.monster("e%d" % rare), "israre", "issuper")), known)
        self.assertEqual(self.get(self.monster("s0"), "chasing"), [1])
        self.assertEqual(self.get(self.monster("e0"), "chasing"), [0])  # 21 does not chase

    def test_an_existing_monster_keeps_its_hit_points_facing_and_rage(self):
        self.send(existing("spr_mg", "20002", hp=7, x=2200, y=3100, facing=180, enraged=1, hidden=1))
        mg = self.monster("20002")
        # fmt: off
        expected = {"hp": 7, "maxhp": "40", "direction": 180, "enraged": 1, "hidden": 1, "x": 2200, "y": 3100,
                    "sprite": "spr_mg", "info_name": "Mighty Keeper"}
        # fmt: on
        self.assertEqual(dict(zip(expected, self.get(mg, *expected))), expected)
        self.assertEqual(self.client("cminst"), mg)

    def test_a_mini_boss_is_announced_to_subscribers_only(self):
        for sub, setting, notices in [(0, 1, 0), (1, 0, 0), (1, 1, 1)]:
            with self.subTest(sub=sub, setting=setting):
                self.set("obj_player", sub=sub)
                self.set(CLIENT, show_miniboss_notifications=setting)
                self.send(monster_spawn("spr_mg", "mb%d%d" % (sub, setting), x=2345))
                self.assertEqual(self.count("obj_mn"), notices)
        notice = self.instances("obj_mn")[0]
        self.assertEqual(
            self.get(notice, "inst", "type", "sprite", "mobx"),
            [self.monster("mb11"), "mighty", self.asset("spr_mn_mighty"), 2345],
        )
        self.send(monster_spawn("spr_bleep", "bleep"))
        self.assertEqual(self.get(self.instances("obj_mn")[1], "type"), ["bleep"])
        self.send(monster_spawn("spr_forestbird_1", "bird"))  # no mini-boss
        self.assertEqual(self.count("obj_mn"), 2)
        self.set("obj_player", sub=0)

    def test_a_pinata_hangs_from_its_anchor_and_its_fixture_is_given_back(self):
        g = self.game
        fixtures = g.count("fixtures")
        g.trace("physics_joint_distance_create", "physics_joint_set_value")
        g.traced()
        self.send(monster_spawn("spr_pinata", "p1", x=2400, y=2800))
        calls = g.traced()
        self.assertEqual([self.count("obj_pinata"), self.count("obj_pinata_anchor")], [1, 1])
        pinata, anchor = self.instances("obj_pinata")[0], self.instances("obj_pinata_anchor")[0]
        monster = self.monster("p1")
        self.assertEqual(self.get(monster, "pinata", "pinata_anchor"), [pinata, anchor])
        self.assertEqual(self.get(pinata, "anchor", "owner"), [anchor, monster])
        self.assertEqual(self.get(anchor, "owner", "pinata"), [monster, pinata])
        joint = [c for c in calls if c[0] == "physics_joint_distance_create"]
        self.assertEqual(len(joint), 1)
        _, first, second, x1, y1, x2, y2, collide = joint[0]
        ax, ay = self.get(anchor, "x", "y")
        self.assertEqual(
            [first, second, x1, y1, x2, y2, bool(collide)], [anchor, pinata, ax + 54, ay - 119, ax + 54, ay, False]
        )
        self.assertEqual(y2 - y1, 119)
        length = [c for c in calls if c[0] == "physics_joint_set_value"]
        self.assertEqual([c[2:] for c in length], [[15, 3]])
        self.assertEqual(self.get(pinata, "joint"), [length[0][1]])
        # The monster's own fixture definitions are the piñata's and its balloon
        # holder's: the piñata's was deleted once bound.
        self.assertEqual(g.count("fixtures"), fixtures + 1)
        self.send(existing("spr_pinata", "p2"))
        self.assertEqual([self.count("obj_pinata"), self.count("obj_pinata_anchor")], [2, 2])
        self.assertEqual(g.count("fixtures"), fixtures + 2)
        self.tearDown()
        self.assertEqual(g.count("fixtures"), fixtures)

    def test_the_client_shows_at_most_a_thousand_monsters(self):
        g = self.game
        for n in range(1000):
            g.inject(monster_spawn("spr_bleep", "c%d" % n))
        self.assertEqual(self.count("obj_monster"), 1000)
        lines = self.debug_lines("Monster not shown")
        self.send(monster_spawn("spr_bleep", "over"))
        self.send(existing("spr_bleep", "over2"))
        self.assertEqual([self.count("obj_monster"), self.live()], [1000, 1000])
        self.assertEqual(self.debug_lines("Monster not shown"), lines + 2)

    def test_monsters_hold_no_more_memory_than_the_thousand_shown(self):
        """A hostile server spawns monsters without end, each of a kind with
        its effects and the piñata with its rig, and resets them now and
        then: once a thousand have stood (twice, so that the client's tables
        have grown to them), the heap's peak stays where it was however
        long the flood goes on past the bound."""
        g = self.game
        kinds = [r[1] for r in TABLE]

        def flood(rounds, spawns):
            peak = 0
            for r in range(rounds):
                for n in range(spawns):
                    mid = "f%d-%d-%d" % (spawns, r, n)
                    kind = kinds[n % len(kinds)]
                    g.inject(monster_spawn(kind, mid) if n % 2 else existing(kind, mid))
                peak = max(peak, g.count("heap_kib"))
                g.inject(message(SERVER_EVENT, "s s", "reset", ""))
                g.step()
            return peak

        thousand = flood(2, 1000)
        self.assertEqual(self.count("obj_monster"), 0)
        self.assertLess(
            flood(3, 1200) - thousand, FLOOD_GROWTH_KIB, "monsters past the bound or reset leave memory behind"
        )


class MonsterMovesAndActions(Case):
    def setUp(self):
        super().setUp()
        self.send(monster_spawn("spr_bleep", "m1", x=2000, y=3000))
        self.bleep = self.monster("m1")

    def test_moves_and_syncs_place_the_monster(self):
        self.send(message(100, MOVE, "m1", 2050, 3000, "ignored"))
        self.assertEqual(self.get(self.bleep, "x", "y"), [2050, 3000])
        self.set(self.bleep, lastsync=44)
        self.send(message(29, SYNC, "m1", 2060, 3010))
        self.assertEqual(self.get(self.bleep, "x", "y", "lastsync"), [2060, 3010, 0])
        self.assertEqual(self.client("remon"), self.bleep)

    def test_an_unknown_id_changes_no_monster(self):
        state = ["x", "y", "lastsync", "hp", "hit", "remove", "target", "sd", "hidden"]
        before = self.get(self.bleep, *state)
        self.quiet()
        for payload in [
            message(100, MOVE, "m9", 1, 1, ""),
            message(29, SYNC, "m9", 1, 1),
            action("m9", "h"),
            action("m9", "k", "4:6"),
            message(24, "s u32 s s", "m9", 1, "", "1"),
            message(25, "s", "m9"),
            message(154, DOT, "m9", "z", 1, "", 2),
        ]:
            with self.subTest(id=payload[0]):
                self.assertTrue(self.send(payload))
        self.assertEqual(self.get(self.bleep, *state), before)
        self.assertEqual([self.live(), self.sounds()], [1, []])
        self.assertEqual([self.client("monst"), self.client("mmonst"), self.client("_zdoti")], ["--"] * 3)

    def test_actions(self):
        """Each action on a fresh bleep: what it sets, then the tail (facing
        and target x from the message, for most)."""
        g = self.game
        tail = {"targetx": 2100, "sd": -1, "image_xscale": -1}
        # fmt: off
        cases = [
            ("h", "-1", {"hidden": 1, "target": "h", **tail}),
            ("a", "-1", {"attacking": 1, "image_index": 0, "sprite_index": self.asset("spr_bleep_attack"),
                         "image_speed": 0.5, "hspd": 0, **tail}),
            ("a_classicsword", "-1", {"cga": "classicsword", "attacking": 1, **tail}),
            ("a_recurvebow", "-1", {"cga": "recurvebow", "shot": 0, "atkdir": "-1", **tail}),
            ("a_cannon", "-1", {"cga": "cannon", "atkdir": "-1", **tail}),
            ("a_shipcon", "-1", {"cga": "shipcannon", "sprite_index": self.asset("spr_shipcannon_attack"),
                                 "image_speed": 3, "atkdir": "-1", "targetx": 0, "sd": 1, "image_xscale": 1}),
            ("a_noark", "-1", {"cga": "a_noark", "sprite_index": self.asset("spr_noark_attack"), "image_speed": 3,
                               **tail}),
            ("e", "-1", {"enraging": 1, "sprite_index": self.asset("spr_flowa_enrage"), **tail}),
            ("j", "-1", {"jumping": 0, "vspd": 0, **tail}),  # the bleep's table jump is 0
            ("k", "4:6", {"kspd": 4, "vspd": -6, "kd": 1, "knock": 1, "chasing": 0, "target": "no", "attacking": 0,
                          "targetx": 2100, "sd": 1, "image_xscale": 1}),  # the knock keeps the facing
            ("i", "2.5:3", {"hspd": 2.5, "vspd": -3, "attacking": 0, "targetx": 0, "sd": 1}),
            ("no", "-1", {"hspd": 0, "target": "no", "targetx": g.get(CLIENT, "x"), "attacking": 0, "sd": 1}),
            ("cr", "-1", {"target": "no", **tail}),
            ("Ann", "-1", {"target": "Ann", **tail}),
        ]
        # fmt: on
        for what, data, expected in cases:
            with self.subTest(action=what):
                bleep = self.game.instance("obj_monster", 2000, -3000)
                self.made.append(bleep)
                g.call("none", "ds_map_add", self.client("livemonsters"), bleep, bleep)
                self.set(
                    bleep, mid="a1", sprite="spr_bleep", info_aspd=0.5, info_aspeed=3, attacking=1, targetx=0, jumping=0
                )
                self.send(action("a1", what, data))
                self.assertEqual(dict(zip(expected, self.get(bleep, *expected))), expected)
                g.call("none", "ds_map_delete", self.client("livemonsters"), bleep)
                g.call(str(bleep), "instance_destroy")

    def test_hiding_toggles_and_forest_birds_fly_where_the_server_says(self):
        self.send(action("m1", "h"))
        self.send(action("m1", "h"))
        self.assertEqual(self.get(self.bleep, "hidden"), [0])
        self.set(self.bleep, hidden=5)
        self.send(action("m1", "h"))
        self.assertEqual(self.get(self.bleep, "hidden"), [5])
        self.assertEqual(self.get(self.bleep, "x"), [2000])  # a bleep keeps its own place
        self.send(monster_spawn("spr_forestbird_1", "b1"))
        bird = self.monster("b1")
        # The data is the bird's facing, and the dropping's direction too.
        self.send(action("b1", "a", "1", x=2222, y=3333))
        shots = self.instances("obj_projectile")
        self.assertEqual(len(shots), 1)
        self.assertEqual(
            self.get(shots[0], "owner", "type", "direction", "sprite_index", "hspd", "vspd", "shot"),
            [bird, "forestbirdpoo", 1, self.asset("spr_forestbirdpoo"), 0, 0, 1],
        )
        self.assertEqual(self.get(bird, "attacking", "x", "y", "sd"), [0, 2222, 3333, 1])
        self.send(action("b1", "seed", "-4"))
        seed = self.instances("obj_projectile")[1]
        self.assertEqual(
            self.get(seed, "type", "hspd", "vspd", "sprite_index"), ["seed", -4, -10, self.asset("spr_flowa_seed")]
        )

    def test_a_castle_guard_attacks_with_its_weapons_sprite_and_a_jump_uses_the_table(self):
        self.send(monster_spawn("spr_scg", "g1"))
        guard = self.monster("g1")
        self.set(guard, cga="guardsreach")
        self.send(action("g1", "a"))
        self.assertEqual(self.get(guard, "sprite_index"), [self.asset("spr_scg_attack_guardsreach")])
        self.send(monster_spawn("spr_flowa", "f1"))
        flower = self.monster("f1")
        self.send(action("f1", "j", "1"))
        self.assertEqual(self.get(flower, "vspd", "jumping", "image_index"), [-8, 1, 0])


class MonstersOnTheGround(Case):
    """A walking monster of a kind with a hat, spawned by the server over
    open sky onto a block of ground."""

    SPOT = (5000, 2000)  # open sky in the grassland; the block's top

    def setUp(self):
        super().setUp()
        g = self.game
        g.set(CLIENT, "__dit_active", 0)  # every monster stays visible
        x, y = self.SPOT
        block = g.instance("obj_step_on", x - 320, y)
        self.set(block, sprite_index=self.asset("spr_block1"), image_xscale=20)
        self.made.append(block)
        # The player near, as monsters far from it stand still once landed.
        place = self.get("obj_player", "x", "y", "vspd")
        self.addCleanup(self.set, "obj_player", x=place[0], y=place[1], vspd=place[2])
        self.set("obj_player", x=x + 400, y=y - 200, vspd=0)

    def test_a_walking_dd_stays_on_the_ground_in_its_walk_with_its_hat_on_its_head(self):
        g = self.game
        x, y = self.SPOT
        self.send(monster_spawn("spr_dd", "dd1", x=x, y=y - 20))
        dd = self.monster("dd1")
        g.step_until(lambda: g.get(str(dd), "first_touch") == 1, limit=30)
        self.set(dd, target=LOCAL, sd=1)  # the server's chase
        walk = self.asset("spr_dd_walk")
        g.step_until(lambda: g.get(str(dd), "sprite_index") == walk, limit=5)  # after the landing's jump pose
        for _ in range(10):  # on the block in every frame of the walk
            g.step()
            self.assertEqual(
                self.get(dd, "y", "sprite_index", "mask_index", "bbox_bottom"),
                [y, walk, self.asset("spr_dd_mask"), y - 1],
            )
        self.assertGreater(self.get(dd, "x")[0], x)
        # The frame draws the walking body at the monster's place, then the hat.
        g.trace("draw_self", "draw_sprite_ext")
        g.traced()
        g.step()
        calls = g.traced()
        mx, my = self.get(dd, "x", "y")
        body = [
            n
            for n, c in enumerate(calls)
            if c[0] == "draw_self" and [c[1][k] for k in ("sprite_index", "x", "y")] == [walk, mx, my]
        ]
        self.assertEqual(len(body), 1, calls)
        self.assertEqual(calls[body[0] + 1][:2], ["draw_sprite_ext", self.asset("spr_strawhat")])
        # The straw hat sits on the head: one pixel into the top of the body
        # (its base offset), a pixel lower on the walk's last two frames.
        frame, hat_y = calls[body[0] + 1][2], calls[body[0] + 1][4]
        top = my - g.call("none", "sprite_get_yoffset", walk)
        self.assertEqual(g.call("none", "sprite_get_yoffset", walk), g.call("none", "sprite_get_height", walk))
        self.assertEqual(hat_y - top, 2 if frame % 6 >= 4 else 1)


class MonsterHitsAndRemoval(Case):
    def test_a_hit_sets_the_new_hit_points_and_plays_the_sound(self):
        g = self.game
        self.send(existing("spr_bleep", "h1", hp=100))
        bleep = self.monster("h1")
        self.quiet()
        self.send(message(24, "s u32 s s", "h1", 70, "spr_hitskin_bim_icon", "-1"))
        self.assertEqual(self.get(bleep, "hp", "hit", "hittime", "phitdir", "bim_hit"), [70, 1, 30, -1, 1])
        self.assertEqual(self.sounds(), [self.get(bleep, "s_emit")[0]])
        g.set("global", "sounds", 0)
        self.send(message(24, "s u32 s s", "h1", 80, "", "1"))
        self.assertEqual([self.get(bleep, "hp")[0], self.sounds()], [80, []])  # hit points may rise
        self.send(existing("spr_v_ah", "v1"))
        self.send(message(24, "s u32 s s", "v1", 10, "", "1"))
        self.assertEqual(self.get(self.monster("v1"), "vrh_bs_hit", "hp"), [1, 10])

    def test_interactive_kinds_ignore_hits_but_a_pinata_swings(self):
        self.send(existing("spr_soccerball", "ball", hp=10))
        ball = self.monster("ball")
        self.quiet()
        self.send(message(24, "s u32 s s", "ball", 3, "", "1"))
        self.assertEqual(self.get(ball, "hp", "hit") + [self.sounds()], [10, 0, []])
        self.send(monster_spawn("spr_pinata", "pin"))
        pinata = self.instances("obj_pinata")[0]
        self.set(pinata, cxs=1, cys=4, confetti=0)  # as the piñata's creation starts them
        self.send(message(24, "s u32 s s", "pin", 3, "", "1"))
        cxs, cys, confetti = self.get(pinata, "cxs", "cys", "confetti")
        self.assertTrue(-4 <= cxs <= 6, cxs)
        self.assertEqual([cys, confetti, self.get(self.monster("pin"), "hp")[0]], [0, 1, "10"])

    def test_a_removal_takes_the_monster_off_the_registry_once(self):
        self.send(existing("spr_bleep", "r1"))
        bleep = self.monster("r1")
        self.quiet()
        self.send(message(25, "s", "r1"))
        self.assertEqual(
            [self.get(bleep, "remove")[0], self.live(), self.sounds()], [1, 0, [self.get(bleep, "s_emit")[0]]]
        )
        self.send(message(25, "s", "r1"))
        self.send(message(24, "s u32 s s", "r1", 1, "", "1"))
        self.assertEqual([self.get(bleep, "hp")[0], self.sounds()], [70, []])
        self.assertTrue(self.game.call("none", "instance_exists", bleep))  # it goes by its own death


# ---------------------------------------------------------------------------
# Hits on players


class PlayerHits(Case):
    def setUp(self):
        super().setUp()
        # fmt: off
        self.set("obj_player", hp=50, kxamt=0, vspd=0, knock=0, emoting=1, attacking=1, darting=1, mounted=1,
                 mount_timer=0, gothit=0, gothittimer=0, hite=0, pvptimer=0, image_speed=1, image_index=2, shot=1)
        # fmt: on
        self.quiet()

    def player(self, *names):
        return self.get("obj_player", *names)

    def test_the_local_player_is_hurt(self):
        self.set(CLIENT, gamepad_vibration=1)
        self.send(message(27, HURT, 38, "4:6"))
        # fmt: off
        self.assertEqual(self.player("hp", "pvptimer", "gothit", "gothittimer", "mounted", "mount_timer", "kxamt",
                                     "vspd", "knock", "emoting", "attacking", "darting"),
                         [38, 300, 1, 30, 0, 150, 4, -6, 1, 0, 0, 0])
        # fmt: on
        self.assertEqual([self.game.get(CLIENT, "alarm", 7), self.sounds()], [10, [self.client("s_emit")]])
        self.set(CLIENT, gamepad_vibration=0)
        self.game.set(CLIENT, "alarm", -1, 7)
        self.set("obj_player", emoting=1)
        self.send(message(27, HURT, 60, "0"))  # no push; the flash and the sound still
        self.assertEqual(self.player("hp", "kxamt", "vspd", "emoting"), [60, 4, -6, 1])
        self.assertEqual([self.game.get(CLIENT, "alarm", 7), len(self.sounds())], [-1, 1])

    def test_pvp_hits_on_the_local_player(self):
        self.set("obj_player", bim_hit=0)
        self.send(message(30, PVP, LOCAL, 41, "g", 9, "o", "spr_hitskin_bim_icon", 9, "-1"))
        # fmt: off
        self.assertEqual(self.player("hp", "gothit", "gothittimer", "hite", "others_hitskin", "phitdir", "knock",
                                     "attacking", "image_speed", "image_index", "shot", "darting", "kxamt", "mounted",
                                     "mount_timer", "bim_hit"),
                         [41, 1, 30, 1, "spr_hitskin_bim_icon", -1, 1, 0, 0, 0, 0, 0, 0, 0, 150, 1])
        # fmt: on
        self.assertEqual(self.client("orig_hitskin"), "")
        self.send(message(30, PVP, LOCAL, 30, "3:5", 9, "o", "", 9, "1"))
        self.assertEqual(self.player("hp", "kxamt", "vspd"), [30, 3, -5])
        self.send(message(30, PVP, "tester", 1, "0", 9, "o", "", 9, "1"))  # the name compares exactly
        self.assertEqual(self.player("hp"), [30])
        self.assertEqual(len(self.sounds()), 2)

    def test_pvp_hits_on_a_remote_player_and_on_nobody(self):
        bob = self.remote("Bob", hp=90, kxamt=0, vspd=0, sitting=1, knock=0, pi_hit=0)
        self.send(message(30, PVP, "Bob", 5, "2:1", 9, "o", "spr_hitskin_pi_icon", 9, "-1"))
        # fmt: off
        self.assertEqual(self.get(bob, "hp", "gothit", "gothittimer", "hite", "mounted", "phitdir", "kxamt", "vspd",
                                  "knock", "sitting", "pi_hit"), [90, 1, 30, 1, 0, -1, 2, -1, 1, 0, 1])
        # fmt: on
        self.assertEqual([self.client("hitp"), self.sounds()], [bob, self.get(bob, "s_emit")])
        before = self.player("hp", "gothit") + self.get(bob, "kxamt")
        self.send(message(30, PVP, "Nobody", 5, "2:1", 9, "o", "", 9, "-1"))
        self.assertEqual(self.player("hp", "gothit") + self.get(bob, "kxamt"), before)
        self.assertEqual([self.client("hitp"), self.sounds()], [None, []])

    def test_monster_hits_on_players(self):
        self.send(message(54, "3*s", LOCAL, "x", "4:4"))
        self.assertEqual(self.player("attacking", "darting", "gothit", "kxamt"), [1, 1, 0, 0])
        self.send(message(54, "3*s", LOCAL, "g", "4:4"))
        self.assertEqual(self.player("attacking", "darting", "gothit", "kxamt"), [0, 0, 0, 0])
        bob = self.remote("Bob", kxamt=1, vspd=0, hspd=3, attacking=1, knock=0, mounted=1)
        self.send(message(54, "3*s", "bob", "g", "0"))  # found ignoring case
        self.assertEqual(
            self.get(bob, "gothit", "gothittimer", "mounted", "attacking", "hspd", "kxamt", "knock"),
            [1, 30, 0, 0, 0, 1, 0],
        )
        self.send(message(54, "3*s", "Bob", "", "3:5"))
        self.assertEqual(self.get(bob, "kxamt", "vspd", "knock"), [4, -5, 1])
        self.assertEqual(self.sounds(), self.get(bob, "s_emit") * 2)
        self.send(message(54, "3*s", "Nobody", "g", "3:5"))
        self.assertEqual(self.client("hplay"), "--")

    def test_a_knock_back_or_stagger_splashes_a_fused_sailor_hat_unless_one_runs(self):
        self.set("obj_player", equipped_hat="spr_fused_sail_bh")
        self.addCleanup(self.set, "obj_player", equipped_hat="")
        self.set(CLIENT, sailor_fuse_effect=1)
        # (what, message, whether it splashes): the hurt's and a PvP hit's
        # knock-backs and the PvP stagger do; a PvP hit without a knock-back,
        # a monster's stagger and the server's knock-back do not.
        knocks = [
            ("hurt", message(27, HURT, 38, "4:6"), True),
            ("pvp knock-back", message(30, PVP, LOCAL, 30, "3:5", 9, "o", "", 9, "1"), True),
            ("pvp stagger", message(30, PVP, LOCAL, 30, "g", 9, "o", "", 9, "1"), True),
            ("pvp, no knock-back", message(30, PVP, LOCAL, 30, "0", 9, "o", "", 9, "1"), False),
            ("monster stagger", message(54, "3*s", LOCAL, "g", "4:4"), False),
            ("knocked", message(95, KNOCKED, LOCAL, 2300, 3400, "x", "2:3"), False),
        ]
        for name, payload, splashes in knocks:
            for running in (0, 1):
                with self.subTest(knock=name, splash_running=running):
                    self.set("obj_player", sailor_effect=running, knock=0)
                    before = self.count("obj_fuseeffect")
                    self.send(payload)
                    made = self.count("obj_fuseeffect") - before
                    self.assertTrue(15 <= made <= 25 if splashes and not running else made == 0, made)
                    for drop in self.instances("obj_fuseeffect"):
                        self.game.call(str(drop), "instance_destroy")

    def test_knock_backs_and_hit_skins_name_the_local_player_in_any_case(self):
        """D8: a local player "Ann" is named by "ann"."""
        self.set("obj_player", character="Ann")
        self.send(message(95, KNOCKED, "ann", 2300, 3400, "x", "2:3"))
        self.assertEqual(self.player("x", "y", "knock", "kxamt", "vspd"), [2300, 3400, 1, 2, -3])
        self.send(message(96, SKIN, "ann", 77, "spr_hitskin_rhp_icon"))
        self.assertEqual(self.player("hp", "gothit", "gothittimer", "hite", "vpr_hit"), [77, 1, 30, 1, 1])
        self.assertEqual(self.sounds(), [])  # no sound for the local player
        bob = self.remote("Bob", kxamt=0, vspd=0, hp=5, bim_hit=0)
        self.send(message(95, KNOCKED, "BOB", 10, 20, "x", "1:1"))
        self.assertEqual(
            self.get(bob, "x", "y", "knock", "kxamt", "vspd") + [self.sounds()],
            [10, 20, 1, 1, -1, self.get(bob, "s_emit")],
        )
        self.send(message(96, SKIN, "Bob", 1, "spr_hitskin_Bim_icon"))  # an icon in other letters: no flag
        self.assertEqual(self.get(bob, "hp", "gothit", "hite", "bim_hit"), [5, 1, 1, 0])
        for icon, flag in [
            ("spr_hitskin_comical1_icon", "comical_hit"),
            ("spr_hitskin_uhb_icon", "vbu_hit"),
            ("spr_hitskin_php_icon", "vpp_hit"),
            ("spr_hitskin_phb_icon", "vbp_hit"),
        ]:
            self.send(message(96, SKIN, "Bob", 1, icon))
            self.assertEqual(self.get(bob, flag), [1], icon)
        self.send(message(95, KNOCKED, "Nobody", 1, 1, "x", "1:1"))
        self.assertEqual(self.client("pokb"), "--")

    def test_a_hurt_holding_only_its_hit_points_is_dropped(self):
        lines = self.debug_lines("(PLAYER_HURT) dropped")
        self.assertTrue(self.send(struct.pack("<BH", 27, 12)))
        self.assertEqual(self.player("hp", "gothit"), [50, 0])
        self.assertEqual(self.debug_lines("(PLAYER_HURT) dropped"), lines + 1)
        self.game.step()
        self.send(message(27, HURT, 12, "0"))
        self.assertEqual(self.player("hp"), [12])  # the client runs on


# ---------------------------------------------------------------------------
# Deaths and respawns


class Deaths(Case):
    def setUp(self):
        super().setUp()
        # fmt: off
        self.set("obj_player", x=900, y=-900, sprite_index=self.asset("spr_character_idle"), image_index=3,
                 equipped_hat="spr_vintagehat", sd=-1, trihard_level=4, knock=1, hspd=2, dot_dmg="d", gg_stage=1,
                 possessed=1, possessed_by="spr_flowa", pot_cd=0)
        # fmt: on

    def test_a_saved_spawn_point(self):
        for number, saved in [(0, None), (10, None), (9, 9), (1, 1)]:
            with self.subTest(number=number):
                self.set("obj_player", spawn=None)
                at = len(self.game.chat())
                self.send(message(31, "u8", number))
                self.assertEqual(self.get("obj_player", "spawn"), [saved])
                shown = [tuple(r[1:]) for r in self.game.chat()[at:]]
                self.assertEqual(shown, [] if saved is None else [("5", "Spawn", "Spawn saved.")])

    def test_the_local_players_death(self):
        """D5: the tri-hard line whatever the vibration setting."""
        coin, item = self.game.instance("obj_coin"), self.game.instance("obj_item")
        self.send(died(LOCAL, trihard=4))
        # fmt: off
        expected = {"hp": 80, "nrg": 40, "x": 120, "y": 340, "pot_cd": 100, "knock": 0, "hspd": 0, "trihard_level": 0,
                    "trihard_getroman": 1, "dot_dmg": 0, "gg_stage": 0, "gg_player": "", "possessed": 0,
                    "possessed_by": "", "mount_timer": 150, "canattack": 1}
        # fmt: on
        self.assertEqual(dict(zip(expected, self.get("obj_player", *expected))), expected)
        self.assertEqual(self.lines(), [("5", "", "You died while triharding at level 4")])
        self.assertFalse(self.game.call("none", "instance_exists", coin))
        self.assertFalse(self.game.call("none", "instance_exists", item))
        self.assertEqual(self.game.get(CLIENT, "alarm", 7), -1)  # no vibration
        self.set(CLIENT, gamepad_vibration=1)
        self.send(died(LOCAL, trihard=0))
        self.assertEqual(self.lines(), [("5", "", "You died while triharding at level 4")])
        self.assertEqual(self.game.get(CLIENT, "alarm", 7), 45)

    def test_a_remote_players_death(self):
        # fmt: off
        bob = self.remote("Bob", x=700, y=-700, sprite_index=5, image_index=1, hat="spr_strawhat", sd=1,
                          trihard_level=3, trihard_roman="III", pot_cd=7, died=0)
        # fmt: on
        coin = self.game.instance("obj_coin")
        self.made.append(coin)
        self.send(died("Bob", spawn_text="rm_world-50-60", finisher="spr_finisher_x", trihard=2))
        self.assertEqual(
            self.get(bob, "x", "y", "pot_cd", "died", "trihard_level", "trihard_getroman", "trihard_roman"),
            [50, 60, 0, 1, 0, 0, ""],
        )
        self.assertEqual(self.lines(), [("5", "", "Bob died while triharding at level 2")])
        self.assertTrue(self.game.call("none", "instance_exists", coin))  # the drops are the local player's
        finisher = self.instances("obj_finisher")
        self.assertEqual(len(finisher), 1)
        self.assertEqual(
            self.get(finisher[0], "x", "y", "skin", "init", "tombstone", "si", "ii", "sd", "_init_hat"),
            [700, -700, "spr_finisher_x", 1, "Bob", 5, 1, 1, "spr_strawhat"],
        )
        self.assertEqual([self.count("obj_tombstone"), self.client("_no_ts"), self.client("odchar")], [0, 1, bob])

    def test_finisher_or_tombstone(self):
        # (finisher, tomb text, finishers, tombstones)
        for skin, tomb, finishers, stones in [
            ("no_skin", "100:200:ok", 0, 1),
            ("no_skin", "100:200", 0, 1),
            ("no_skin", "100:200:DO", 0, 0),
            ("spr_f", "100:200:ok", 1, 0),
            ("spr_f", "100:200:DO", 1, 0),
        ]:
            with self.subTest(skin=skin, tomb=tomb):
                self.send(died(LOCAL, tomb=tomb, finisher=skin))
                self.assertEqual([self.count("obj_finisher"), self.count("obj_tombstone")], [finishers, stones])
                if stones:
                    stone = self.instances("obj_tombstone")[0]
                    self.assertEqual(self.get(stone, "x", "who"), [100, LOCAL])
                    self.assertEqual(self.client("tomb"), stone)
                if finishers:
                    self.assertEqual(
                        self.get(self.instances("obj_finisher")[0], "x", "y", "_init_hat"),
                        [900, -900, "spr_vintagehat"],
                    )
                for name in ("obj_finisher", "obj_tombstone"):
                    for instance in self.instances(name):
                        self.game.call(str(instance), "instance_destroy")
                self.set("obj_player", x=900, y=-900)

    def test_a_death_of_nobody_here_plays_its_finisher_where_the_previous_death_was(self):
        self.remote("Bob", x=700, y=-700, sprite_index=5, image_index=1, hat="spr_strawhat", sd=1)
        self.send(died("Bob", finisher="spr_finisher_x"))
        for name in ("obj_finisher", "obj_tombstone"):  # an ended finisher leaves its tombstone
            for instance in self.instances(name):
                self.game.call(str(instance), "instance_destroy")
        self.lines()
        before = self.get("obj_player", "hp", "x", "trihard_level")
        self.send(died("Nobody", finisher="spr_f", trihard=3))
        self.assertEqual([self.count("obj_finisher"), self.count("obj_tombstone"), self.lines()], [1, 0, []])
        self.assertEqual(self.get("obj_player", "hp", "x", "trihard_level"), before)
        self.assertEqual(
            self.get(self.instances("obj_finisher")[0], "x", "y", "skin", "tombstone", "si", "_init_hat"),
            [700, -700, "spr_f", "Nobody", 5, "spr_strawhat"],
        )
        self.assertEqual(self.client("_no_ts"), 1)
        # Without a finisher, the tombstone stands.
        self.send(died("Nobody", finisher="no_skin"))
        self.assertEqual([self.count("obj_finisher"), self.count("obj_tombstone")], [1, 1])
        self.assertEqual(self.get(self.instances("obj_tombstone")[0], "who"), ["Nobody"])

    def test_a_respawn(self):
        coin, item = self.game.instance("obj_coin"), self.game.instance("obj_item")
        self.send(message(28, "s u16 u16", "rm_world-120-340", 99, 33))
        self.assertEqual(self.get("obj_player", "x", "y", "hp", "nrg", "mount_timer"), [120, 340, 99, 33, 150])
        self.assertEqual([self.game.call("none", "instance_exists", i) for i in (coin, item)], [False, False])

    def test_tombstones_stand_two_hundred_at_most(self):
        for n in range(201):
            self.game.inject(died("Nobody", tomb="%d:200" % n))
        self.assertEqual(self.count("obj_tombstone"), 200)


# ---------------------------------------------------------------------------
# Lasting effects and damage numbers


class Effects(Case):
    def setUp(self):
        super().setUp()
        self.bob = self.remote("Bob")
        self.bob2 = self.remote("Bob2")
        self.set(self.bob2, character="Bob")  # a second player of that name
        self.reset()

    def reset(self):
        """Every slot holding a letter, every motion and pose on."""
        # fmt: off
        common = dict(dot_dmg="x", dot_na="x", dot_mnv="x", gg_stage=0, gg_timer=0, hspd=4, attacking=1, darting=1,
                      mounted=1, sitting=1, emoting=1, ability_start=1, movement_pressed=1, base_hspd=0,
                      soaked_value=0, gothit=0, gothittimer=0)
        # fmt: on
        self.set("obj_player", **common)
        self.set(self.bob, **common)
        self.set(self.bob2, **common)

    def test_effects_on_players(self):
        # (who, letter, start, extra, what then holds on the local player and on Bob)
        # fmt: off
        cases = [
            ("TESTER", "d", 1, "", {"dot_dmg": "d"}, {"dot_dmg": "x"}),
            ("Tester", "d", 0, "", {"dot_dmg": 0, "dot_na": "x"}, {}),
            ("tester", "!", 1, "", {"dot_na": "!"}, {}),
            ("Tester", "!", 0, "", {"dot_na": 0, "dot_mnv": "x"}, {}),
            ("Tester", "z", 1, "", {"gg_stage": 1, "gg_timer": 90, "hspd": 0, "attacking": 0, "darting": 0,
                                    "mounted": 0, "sitting": 0, "emoting": 0, "ability_start": 0, "dot_mnv": "x"}, {}),
            ("Tester", "j", 1, "0.5", {"dot_mnv": "j", "base_hspd": 4, "soaked_value": 0.5, "hspd": 4}, {}),
            ("Tester", "t", 1, "", {"dot_mnv": "t", "attacking": 0, "hspd": 0, "movement_pressed": 0,
                                    "darting": 0}, {}),
            ("Tester", "i", 1, "", {"dot_mnv": "i", "attacking": 0, "darting": 0, "hspd": 4}, {}),
            ("Tester", "i", 0, "", {"dot_mnv": 0, "hspd": 0, "movement_pressed": 0, "darting": 1}, {}),
            ("Tester", "z", 0, "", {"dot_mnv": 0, "gg_stage": 0}, {}),  # a hold's end is a movement effect's
            ("Bob", "t", 1, "", {"hspd": 4}, {"dot_mnv": "t", "hspd": 0, "movement_pressed": 1, "darting": 0,
                                             "attacking": 0}),
            ("Bob", "j", 1, "2.5", {}, {"soaked_value": 2.5, "base_hspd": 0}),
            ("Bob", "i", 0, "", {}, {"dot_mnv": 0, "hspd": 0, "darting": 0, "movement_pressed": 1}),
            ("Bob", "z", 1, "", {"gg_stage": 0}, {"gg_stage": 1, "gg_timer": 90, "mounted": 0, "dot_mnv": "x"}),
            ("bob", "f", 1, "", {}, {"dot_dmg": "x"}),  # remote names compare exactly
        ]
        # fmt: on
        for who, letter, start, extra, local, remote in cases:
            with self.subTest(who=who, letter=letter, start=start):
                self.reset()
                self.send(message(154, DOT, who, letter, start, extra, 1))
                self.assertEqual(dict(zip(local, self.get("obj_player", *local))), local)
                self.assertEqual(dict(zip(remote, self.get(self.bob, *remote))), remote)
        self.reset()
        self.send(message(154, DOT, "Bob", "o", 1, "", 1))
        self.assertEqual(self.get(self.bob, "dot_dmg") + self.get(self.bob2, "dot_dmg"), ["o", "o"])

    def test_nothing_for_other_starts_and_target_kinds(self):
        state = ["dot_dmg", "dot_mnv", "gg_stage", "hspd"]
        before = self.get("obj_player", *state) + self.get(self.bob, *state)
        for start, kind in [(2, 1), (1, 0), (1, 3), (0, 3)]:
            self.send(message(154, DOT, "Tester", "d", start, "", kind))
            self.send(message(154, DOT, "Bob", "z", start, "", kind))
        self.assertEqual(self.get("obj_player", *state) + self.get(self.bob, *state), before)

    def test_a_monster_takes_only_the_hold_whether_it_starts_or_ends(self):
        self.send(existing("spr_bleep", "54321"))
        bleep = self.monster("54321")
        self.set(bleep, hspd=3, attacking=1, target="Ann", chasing=1)
        self.send(message(154, DOT, "54321", "d", 1, "", 2))
        self.assertEqual(self.get(bleep, "gg_stage", "hspd", "target"), [0, 3, "Ann"])
        self.send(message(154, DOT, "54321", "z", 0, "", 2))
        self.assertEqual(
            self.get(bleep, "gg_stage", "gg_timer", "hspd", "attacking", "target", "chasing"), [1, 90, 0, 0, "no", 0]
        )
        self.assertEqual(self.client("_zdoti"), bleep)

    def test_damage_text(self):
        self.send(existing("spr_bleep", "12345"))
        bleep = self.monster("12345")
        self.set(bleep, hit=0, hittime=30)
        self.set(self.bob2, gothit=0)
        self.send(message(155, DAMAGE, "tESTER", 1, 9))
        self.assertEqual(self.get("obj_player", "gothit", "gothittimer", "mounted", "emoting"), [1, 10, 0, 0])
        self.send(message(155, DAMAGE, "12345", 5, 9))
        self.assertEqual(self.get(bleep, "hit", "hittime"), [1, 10])
        self.set(bleep, hit=0)
        self.send(message(155, DAMAGE, "1234", 1, 9))  # four digits: a player's name
        self.assertEqual(self.get(bleep, "hit"), [0])
        self.send(message(155, DAMAGE, "bob", 1, 9))  # remote names compare exactly
        self.assertEqual(self.get(self.bob, "gothit"), [0])
        self.send(message(155, DAMAGE, "Bob", 1, 9))
        self.assertEqual(
            self.get(self.bob, "gothit", "gothittimer", "mounted") + self.get(self.bob2, "gothit"), [1, 10, 0, 1]
        )
        self.assertEqual([self.client("dwho"), self.client("dtyp"), self.client("damt")], ["Bob", 1, 9])


# ---------------------------------------------------------------------------
# Decoys, fools and the boss battle


class Creatures(Case):
    def decoy(self, mid, kind="spr_flowa", x=3000, y=3000):
        self.send(message(232, "s s u32 u16", kind, mid, x, y))
        found = self.game.call(CLIENT, "get_decoy_instance_from_mid", mid)
        self.assertNotEqual(found, "--")
        decoy = int(found)
        self.set(decoy, jumping=0, inair=0, hit=0, htimer=0, chasing=0)  # as the decoy's creation starts them
        return decoy

    def test_a_decoy_spawns_moves_jumps_and_stops(self):
        d = self.decoy("17")
        self.assertEqual(
            self.get(d, "mid", "sprite", "movement_speed", "jump", "percent"), ["17", "spr_flowa", 6, 8, 100]
        )
        self.send(message(233, "s u32 u16 s s", "17", 3500, 9, "w", "-1"))
        self.assertEqual(self.get(d, "targetx", "sd", "hspd", "chasing"), [3500, "-1", -6, 1])
        self.assertEqual(self.client("decoy_mm"), d)
        self.send(message(233, "s u32 u16 s s", "17", 1, 9, "j", "1"))
        self.assertEqual(self.get(d, "vspd", "jumping", "targetx"), [-8, 1, 3500])
        self.set(d, vspd=2, image_index=4)
        self.send(message(233, "s u32 u16 s s", "17", 1, 9, "j", "1"))  # already in a jump
        self.assertEqual(self.get(d, "vspd", "image_index"), [2, 4])
        self.send(message(233, "s u32 u16 s s", "17", 1, 9, "0", "1"))
        self.assertEqual(self.get(d, "hspd", "chasing", "sd"), [0, 0, "-1"])

    def test_a_decoys_health_place_and_removal(self):
        d = self.decoy("17")
        self.send(message(234, "s u8", "17", 45))
        self.assertEqual(self.get(d, "percent", "percent_text", "hit", "htimer"), [45, "45%", 1, 30])
        self.send(message(242, "u32 u32 u16", 17, 3100, 2000))  # the number finds the text id
        self.assertEqual(self.get(d, "x", "y"), [3100, 2000])
        self.set(d, inair=1)
        self.send(message(242, "u32 u32 u16", 17, 1, 1))
        self.assertEqual(self.get(d, "x", "y"), [3100, 2000])
        self.send(message(235, "s", "17"))
        self.assertFalse(self.game.call("none", "instance_exists", d))

    def test_unknown_decoy_ids_change_nothing(self):
        d = self.decoy("17")
        state = ["x", "y", "hspd", "percent", "hit"]
        before = self.get(d, *state)
        for payload in [
            message(233, "s u32 u16 s s", "18", 1, 1, "w", "1"),
            message(234, "s u8", "18", 1),
            message(235, "s", "18"),
            message(242, "u32 u32 u16", 18, 1, 1),
        ]:
            self.assertTrue(self.send(payload))
        self.assertEqual(self.get(d, *state), before)
        self.assertEqual([self.client("decoy_mm"), self.client("dcoy_inst")], ["--", "--"])

    def test_fools_appear_and_go(self):
        fool = "u8 3*s u32 u32"
        self.send(message(247, fool, 1, "k1", "spr_bleep", "Ann", 500, 400))
        self.send(message(247, fool, 1, "k2", "spr_bleep", "Bob", 600, 400))
        self.send(message(247, fool, 1, "k2", "spr_bleep", "Bob", 700, 400))
        first = self.instances("obj_fool")[0]
        self.assertEqual(
            self.get(first, "x", "y", "unique", "sprite", "target", "sprite_index", "mask_index"),
            [500, 370, "k1", "spr_bleep", "Ann", self.asset("spr_bleep"), self.asset("spr_bleep")],
        )
        self.send(message(247, fool, 0, "k9", "", "", 0, 0))
        self.send(message(247, fool, 3, "k1", "", "", 0, 0))
        self.assertEqual(self.count("obj_fool"), 3)
        self.send(message(247, fool, 0, "k2", "", "", 0, 0))
        self.assertEqual(self.instances("obj_fool"), [first])
        self.send(message(247, fool, 2, "", "", "", 0, 0))
        self.assertEqual(self.count("obj_fool"), 0)

    def test_the_client_shows_at_most_two_hundred_decoys_and_two_hundred_fools(self):
        for n in range(201):
            self.game.inject(message(232, "s s u32 u16", "spr_flowa", "d%d" % n, 3000, 3000))
            self.game.inject(message(247, "u8 3*s u32 u32", 1, "f%d" % n, "spr_bleep", "Ann", 500, 400))
        self.assertEqual([self.count("obj_decoy"), self.count("obj_fool")], [200, 200])
        self.assertEqual(self.game.call(CLIENT, "get_decoy_instance_from_mid", "d200"), "--")

    def test_the_boss_battle(self):
        phase = "u8 u32 u32 u8 u32"
        self.send(message(246, phase, 10, 1, 1, 0, 0))  # a closing step makes no boss
        self.assertEqual(self.count("obj_bb"), 0)
        self.send(message(246, phase, 5, 1500, 800, 0, 0))
        self.assertEqual(self.count("obj_bb"), 1)
        boss = self.instances("obj_bb")[0]
        self.assertEqual(self.get(boss, "x", "y"), [1500, 800])
        self.set(boss, phase=1)  # as the boss's creation starts it
        self.send(message(245, "u32 u32 u8", 9, 9, 1))  # a shown boss is not moved
        self.assertEqual([self.count("obj_bb")] + self.get(boss, "x"), [1, 1500])
        self.send(message(246, phase, 3, 1600, 810, 7, 0))  # step 3 while in phase 1: only moved
        self.assertEqual(self.get(boss, "x", "y", "phase", "p3_extra"), [1600, 810, 1, 0])
        platforms = self.count("obj_jump_through")
        self.send(message(246, phase, 2, 1600, 810, 0, 0))  # the second phase builds the ship's ground
        self.assertEqual([self.count("obj_jump_through") - platforms] + self.get(boss, "phase", "solids"), [18, 2, 1])
        self.send(message(246, phase, 3, 1600, 810, 7, 0))
        self.assertEqual(self.get(boss, "phase", "p3_extra"), [3, 7])
        self.send(message(246, phase, 10, 0, 0, 0, 0))  # a closing step: a volley
        self.assertEqual(self.get(boss, "p3e_init"), [1])
        self.send(message(246, phase, 0, 0, 0, 0, 0))
        self.assertEqual([self.count("obj_bb"), self.count("obj_jump_through")], [0, platforms])
        self.send(message(245, "u32 u32 u8", 2000, 900, 1))
        self.assertEqual(self.get(self.instances("obj_bb")[0], "x", "y"), [2000, 900])
        self.assertEqual([self.client("_bb_x"), self.client("_bb_p")], [2000, 1])

    def test_the_captains_rage_is_announced_once(self):
        self.set(CLIENT, _captain_rage_notif=0)
        phase = "u8 u32 u32 u8 u32"
        for rage in (0, 1, 30):  # the least rage that counts
            self.send(message(246, phase, 14, 0, 0, 0, rage))
        self.assertEqual(self.lines(), [("1", "", "Captain's Rage: 1")])
        self.assertEqual(self.client("_bb_cr"), 30)


# ---------------------------------------------------------------------------
# Layouts and gates


def layout_cases(player):
    """Per id: its layout, values (naming nobody and no monster), and what must
    then hold (place, name, index, value)."""
    c = "obj_client"
    # fmt: off
    return [
        (9, SPAWN, ["spr_nothing", "m0", 4294967295, 65535, 255, 255, "b"],
         [(c, "mon", None, "spr_nothing"), (c, "mx", None, 4294967295), (c, "my", None, 65535), (c, "mbal", None, "b")]),
        (21, EXISTING, ["spr_nothing", "m0", 4294967295, 4294967295, 65535, 255, 254, 253, 252, "b"],
         [(c, "cmid", None, "m0"), (c, "cmhp", None, 4294967295), (c, "cmy", None, 65535), (c, "cmenr", None, 254),
          (c, "chid", None, 252), (c, "cbal", None, "b")]),
        (100, MOVE, ["nomid", 4294967295, 65535, "e"], [(c, "mid", None, "nomid"), (c, "my", None, 65535),
                                                        (c, "ex", None, "e")]),
        (29, SYNC, ["nomid", 4294967295, 65535], [(c, "rmid", None, "nomid"), (c, "rmy", None, 65535)]),
        (11, ACTION, ["nomid", 4294967295, 65535, "k", "1:2"], [(c, "mmx", None, 4294967295), (c, "mex", None, "k"),
                                                                (c, "mond", None, "1:2")]),
        (24, "s u32 s s", ["nomid", 4294967295, "skin", "-2.5"], [(c, "mnh", None, 4294967295),
                                                                  (c, "mhitskin", None, "skin"),
                                                                  (c, "mhitpdir", None, -2.5)]),
        (25, "s", ["nomid"], [(c, "dmon", None, "nomid")]),
        (27, HURT, [65535, "0"], [(c, "hnhp", None, 65535), (c, "mkb", None, "0")]),
        (28, "s u16 u16", ["rm-1-2", 65535, 65534], [(c, "dspn", None, "rm-1-2"), (player, "hp", None, 65535),
                                                     (player, "nrg", None, 65534)]),
        (30, PVP, ["Nobody", 65535, "0", 255, "o", "skin", 254, "3"],
         [(c, "pvphit", None, "Nobody"), (c, "pvpnhp", None, 65535), (c, "hval", None, 255), (c, "orig", None, "o"),
          (c, "phs", None, "skin"), (c, "pvpdmg", None, 254), (c, "pvpersd", None, 3)]),
        (31, "u8", [255], [(c, "spst", None, 255)]),
        (32, DIED, ["Nobody", "rm-1-2", 65535, 65534, "1:2:DO", "no_skin", 65533],
         [(c, "dchar", None, "Nobody"), (c, "dpvoid1", None, 65535), (c, "dpvoid2", None, 65534),
          (c, "dptomb", None, "1:2:DO"), (c, "dpfin", None, "no_skin"), (c, "dpthr", None, 65533)]),
        (54, "3*s", ["Nobody", "g", "1:1"], [(c, "bhit", None, "Nobody"), (c, "mdot", None, "g"),
                                             (c, "mkb", None, "1:1")]),
        (95, KNOCKED, ["Nobody", 4294967295, 65535, "p", "1:1"],
         [(c, "pmid", None, "Nobody"), (c, "pmx", None, 4294967295), (c, "pmy", None, 65535), (c, "pex", None, "p"),
          (c, "pond", None, "1:1")]),
        (96, SKIN, ["Nobody", 4294967295, "icon"], [(c, "poh", None, "Nobody"), (c, "pohp", None, 4294967295),
                                                    (c, "pohs", None, "icon")]),
        (154, DOT, ["Nobody", "d", 255, "x", 254], [(c, "dotwho", None, "Nobody"), (c, "dotwhat", None, "d"),
                                                    (c, "dothow", None, 255), (c, "dotextra", None, "x"),
                                                    (c, "dotpom", None, 254)]),
        (155, DAMAGE, ["Nobody", 255, 254], [(c, "dwho", None, "Nobody"), (c, "dtyp", None, 255),
                                             (c, "damt", None, 254)]),
        (232, "s s u32 u16", ["spr_nothing", "d0", 4294967295, 65535], []),
        (233, "s u32 u16 s s", ["nodecoy", 4294967295, 65535, "j", "1"], [(c, "decoy_mm", None, "--")]),
        (234, "s u8", ["nodecoy", 255], [(c, "dcoy_pct", None, 255)]),
        (235, "s", ["nodecoy"], []),
        (242, "u32 u32 u16", [4294967295, 4294967295, 65535], []),
        (245, "u32 u32 u8", [4294967295, 4294967294, 255], [(c, "_bb_x", None, 4294967295),
                                                            (c, "_bb_y", None, 4294967294), (c, "_bb_p", None, 255)]),
        (246, "u8 u32 u32 u8 u32", [255, 4294967295, 4294967294, 254, 0],
         [(c, "_bb_phase", None, 255), (c, "_bb_x", None, 4294967295), (c, "_bb_e", None, 254)]),
        (247, "u8 3*s u32 u32", [255, "k", "spr", "Nobody", 4294967295, 4294967294],
         [(c, "fool_io", None, 255), (c, "fool_uni", None, "k"), (c, "fool_sprite", None, "spr"),
          (c, "fool_target", None, "Nobody"), (c, "fool_x", None, 4294967295), (c, "fool_y", None, 4294967294)]),
    ]
    # fmt: on


# fmt: off
NAMES = {9: "MONSTER_SPAWN", 21: "MONSTER_EXISTING", 100: "MONSTER_MOVE", 29: "MONSTER_SYNC", 11: "MONSTER_ACTION",
         24: "MONSTER_HIT", 25: "MONSTER_REMOVED", 27: "PLAYER_HURT", 28: "PLAYER_RESPAWN", 30: "PVP_HIT",
         31: "SPAWN_SAVED", 32: "PLAYER_DIED", 54: "PLAYER_HIT_BY_MONSTER", 95: "PLAYER_KNOCKED",
         96: "PVP_HIT_SKIN", 154: "DOT_EFFECT", 155: "DAMAGE_TEXT", 232: "DECOY_SPAWN", 233: "DECOY_MOVE",
         234: "DECOY_HP", 235: "DECOY_REMOVED", 242: "DECOY_AT", 245: "BOSS_POS", 246: "BOSS_PHASE",
         247: "FOOL_SPAWN"}
# fmt: on
GATED = {9, 11, 24, 25, 27, 29, 30, 32, 54, 100}


class Layouts(LayoutChecks, ServerMessageCase):
    """The frame's layout checks over this file's ids, on the file's client,
    with the connection up; and the gates."""

    layout_cases = staticmethod(layout_cases)
    names = NAMES

    def setUp(self):
        super().setUp()
        self.game.set("global", "connected", 1)
        self.game.set("obj_player", "character", LOCAL)

    def tearDown(self):
        for name in ["obj_monster", "obj_decoy", "obj_fool", "obj_bb", "obj_tombstone"]:
            for _ in range(self.game.count("instances:" + name)):
                found = self.game.call("none", "instance_find", self.game.call("none", "asset_get_index", name), 0)
                self.game.call(str(int(found)), "instance_destroy")
        self.game.call("none", "ds_map_clear", self.game.get(CLIENT, "livemonsters"))

    def test_the_gated_messages_wait_for_the_world(self):
        cases = [case for case in self.layout_cases(str(self.player)) if case[0] in GATED]
        self.assertEqual({case[0] for case in cases}, GATED)
        self.game.set(CLIENT, "hnhp", "before")
        self.game.set(CLIENT, "rmid", "before")
        for connected in (0, 0.99):
            self.game.set("global", "connected", connected)
            for message_id, layout, values, _ in cases:
                with self.subTest(id=message_id, connected=connected):
                    self.assertFalse(self.game.inject(message(message_id, layout, *values)))  # unhandled: deleted
        self.assertEqual(
            [self.game.count("instances:obj_monster"), self.var("hnhp"), self.var("rmid")], [0, "before", "before"]
        )
        self.game.set("global", "connected", 1)
        for message_id, layout, values, checks in cases:
            with self.subTest(id=message_id):
                self.assertTrue(self.game.inject(message(message_id, layout, *values)))
                self.assertEqual(self.state(checks), [value for *_, value in checks])

    def test_without_a_local_player_every_message_is_survived(self):
        """Messages that arrive while no local player stands in the world
        end nothing; those about the local player are dropped with one
        debug line."""
        g = self.game
        g.call(str(self.player), "instance_destroy")
        lines = self.debug_lines("dropped: no local player")
        for message_id, layout, values, _ in self.layout_cases(""):
            with self.subTest(id=message_id):
                self.assertTrue(g.inject(message(message_id, layout, *values)))
        for payload in [
            message(27, HURT, 1, "1:1"),
            message(28, "s u16 u16", "rm-1-2", 1, 1),
            message(31, "u8", 3),
            died(LOCAL, finisher="spr_f"),
            message(154, DOT, LOCAL, "z", 1, "", 1),
            message(155, DAMAGE, LOCAL, 1, 1),
            message(95, KNOCKED, LOCAL, 1, 1, "", "1:1"),
        ]:
            self.assertTrue(g.inject(payload))
        self.assertEqual(self.debug_lines("dropped: no local player") - lines, 5)  # 27 and 28 twice, 31
        self.assertEqual(self.chat_since(), [])
        self.assertEqual(g.get(CLIENT, "event"), 95)  # still running


# ---------------------------------------------------------------------------
# Whole client: a monster over the connection


class OverTheConnection(Case):
    def test_the_servers_monster_appears_takes_a_hit_and_leaves(self):
        g, server = self.game, self.server
        server.send(existing("spr_bleep", "77777", hp=100, x=2100, y=2900))
        g.step_until(lambda: g.count("instances:obj_monster") == 1)
        bleep = self.monster("77777")
        self.assertEqual(self.get(bleep, "hp", "sprite"), [100, "spr_bleep"])
        server.send(message(24, "s u32 s s", "77777", 64, "", "1"))
        g.step_until(lambda: g.get(str(bleep), "hp") == 64)
        self.assertEqual(self.get(bleep, "hit"), [1])
        server.send(message(25, "s", "77777"))
        g.step_until(lambda: self.live() == 0)
        self.assertEqual(self.get(bleep, "remove"), [1])
        g.step_until(lambda: g.count("instances:obj_monster") == 0, limit=60)  # its own death

    def test_a_ship_cannon_told_to_attack_fires_one_ball_as_its_attack_plays(self):
        g, server = self.game, self.server
        server.send(existing("spr_shipcannon", "77778", hp=10, x=2100, y=2900))
        g.step_until(lambda: g.count("instances:obj_monster") == 1)
        cannon = self.monster("77778")
        server.send(action("77778", "a_shipcon", "-1"))
        g.step_until(lambda: g.get(str(cannon), "cga") == "shipcannon")
        # The attack plays to its end, where the cannon stands idle again.
        g.step_until(lambda: g.get(str(cannon), "sprite_index") == self.asset("spr_shipcannon"), limit=60)
        balls = self.instances("obj_projectile")
        self.assertEqual(len(balls), 1)
        self.assertEqual(
            self.get(balls[0], "type", "owner", "sprite_index"), ["shipcannon", cannon, self.asset("spr_cannonball1")]
        )
        self.assertEqual(self.get(cannon, "shot", "attacking"), [1, 0])


if __name__ == "__main__":
    unittest.main()
