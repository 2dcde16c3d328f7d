"""Fireworks in the whole client logged in against the scripted game
server: the shared catalogue the client object makes, the 84 particle
types every rocket holds and a rocket's life from launch to burst, the ten burst patterns
in both forms, the colour helper, the use request, the display, and the old firework
that a text drives. The
FIREWORK message's handler is not part of these cases: each case launches
the rocket as that handler does."""
import struct
import unittest

from fixtures import GameCase, clear_sent

CLIENT = "obj_client"
X, Y = 20000, 5000

RANDOM_TOTALS = {"1": 100, "2": 3, "3": 200, "4": 24, "5": 200, "6": 150, "7": 180, "8": 120, "9": 33, "10": 20}
OPENINGS = {"1": (25, 3), "2": (5, 0), "3": (25, 3)}  # exp, flare; the others 3, 1


class Fireworks(GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # What the local player's step keeps, for the position reports.
        for name, value in [("character", "Tester"), ("hspd", 0), ("vspd", 0), ("kxamt", 0), ("sd", 1), ("sitting", 0)]:
            cls.game.set("obj_player", name, value)

    def counts(self):
        return {what: self.game.count(what) for what in ("particle_systems", "particle_types", "emitters")}

    def launch(self, kind, x=X, y=Y):
        rocket = str(self.game.instance("obj_firework", x, y))
        self.game.set(rocket, "fw", kind)
        return rocket

    def rockets(self):
        return self.game.count("instances:obj_firework")

    def burst_now(self, rocket):
        """Steps the rocket once with its burst height just passed."""
        self.game.set(rocket, "explode_alt", self.game.get(rocket, "y"))
        self.game.step()

    def bursts(self, system=None, emitter=None, calls=None):
        """The traced part_emitter_burst calls into `system` (the shared
        one unless given), from `emitter` if given: (type, count). Other
        effects of the world burst too."""
        if system is None:
            system = self.game.get("global", "partsys_fireworks")
        calls = self.game.traced() if calls is None else calls
        return [
            (c[3], c[4]) for c in calls if c[0] == "part_emitter_burst" and c[1] == system and emitter in (None, c[2])
        ]

    def test_the_shared_catalogue(self):
        g = self.game
        system = g.get("global", "partsys_fireworks")
        self.assertTrue(g.call("none", "part_system_exists", system))
        # fmt: off
        names = ["part_fireworks_flare", "part_fireworks_exp", "part_fireworks_smoke_trail", "part_fireworks_1",
                 "part_fireworks_9_2", "part_fireworks_zig_2", "part_fireworks_10"]
        # fmt: on
        types = [g.get("global", n) for n in names]
        self.assertEqual(len(set(types)), len(types))
        for t in types:
            self.assertTrue(g.call("none", "part_type_exists", t))

    def test_a_rocket_holds_the_84_shared_rocket_types_and_makes_and_frees_its_own_system(self):
        g = self.game
        before = self.counts()
        rocket = self.launch("Firework: Type 3 Colorful")
        made = {k: self.counts()[k] - before[k] for k in before}
        self.assertEqual(made, {"particle_systems": 1, "particle_types": 0, "emitters": 2})
        self.assertTrue(85 <= g.get(rocket, "direction") < 95)
        self.assertTrue(4 <= g.get(rocket, "speed") < 6)
        self.assertTrue(200 <= Y - g.get(rocket, "explode_alt") < 400)
        self.assertEqual((g.get(rocket, "boom"), g.get(rocket, "boomcolor")), (0, 0))
        colours = ["green", "red", "blue", "yellow", "purple"]
        names = [
            "part_fireworks_%s_%s" % (family, colour)
            for family in ("1", "ghost_1", "7_2", "zig_2", "10")
            for colour in colours
        ]
        own = [g.get(rocket, n) for n in names]
        self.assertEqual(len(set(own)), 25)
        for t in own:
            self.assertTrue(g.call("none", "part_type_exists", t))
        self.assertNotIn(g.get("global", "part_fireworks_1"), own)
        other = self.launch("Firework: Type 4 Colorful")
        self.assertEqual([g.get(other, n) for n in names], own, "every rocket holds the same types")
        g.call(rocket, "instance_destroy")
        g.call(other, "instance_destroy")
        self.assertEqual(self.counts(), before)
        for t in own:
            self.assertTrue(g.call("none", "part_type_exists", t), "the types stay for the next rocket")

    def test_a_random_rocket_bursts_and_ends_in_one_step(self):
        g = self.game
        before = self.counts()
        shared = g.get("global", "partsys_fireworks")
        rocket = self.launch("Firework: Type 3 Random")
        g.step(3)
        self.assertEqual(g.get(rocket, "boomcolor"), 1)
        self.assertLess(g.get(rocket, "y"), Y)
        g.trace("part_emitter_burst")
        g.traced()
        self.burst_now(rocket)
        self.assertEqual(self.rockets(), 0)
        self.assertEqual(self.counts(), before)
        fired = self.bursts()
        self.assertEqual(fired[-1], (g.get("global", "part_fireworks_3"), 200))
        self.assertGreater(g.call("none", "part_particles_count", shared), 200, "the sparks live on, shared")

    def test_a_colorful_rocket_bursts_once_and_ends_240_steps_later(self):
        g = self.game
        before = self.counts()
        rocket = self.launch("Firework: Type 3 Colorful")
        g.step()
        g.trace("part_emitter_burst")
        g.traced()
        own = g.get(rocket, "partsys_fireworks")
        self.burst_now(rocket)
        self.assertEqual(g.get(rocket, "boom"), 1)
        self.assertEqual(g.get(rocket, "alarm", 0), 240)
        g.step(5)
        self.assertEqual(len(self.bursts(own)), 2 + 5, "exp, flare and five colours, once")
        g.step(234)
        self.assertEqual(self.rockets(), 1)
        g.step()
        self.assertEqual(self.rockets(), 0)
        self.assertEqual(self.counts(), before)

    def test_the_ten_patterns(self):
        g = self.game
        shared = {}
        for name in ["exp", "flare", "1", "2", "3", "4", "5", "6", "7", "7_2", "8", "9_1", "9_2", "10"]:
            shared[g.get("global", "part_fireworks_" + name)] = name
        for pattern, total in RANDOM_TOTALS.items():
            with self.subTest(pattern=pattern, form="Random"):
                rocket = self.launch("Firework: Type %s Random" % pattern)
                emitter = g.get(rocket, "my_emitter")
                g.trace("part_emitter_burst", "part_type_direction")
                g.traced()
                self.burst_now(rocket)
                calls = g.traced()
                fired = self.bursts(emitter=emitter, calls=calls)
                exp, flare = OPENINGS.get(pattern, (3, 1))
                opening = [(t, n) for t, n in fired if shared.get(t) in ("exp", "flare")]
                expected_opening = [(g.get("global", "part_fireworks_exp"), exp)]
                if flare:
                    expected_opening.append((g.get("global", "part_fireworks_flare"), flare))
                self.assertEqual(opening, expected_opening)
                sparks = sum(n for t, n in fired if shared.get(t) not in ("exp", "flare"))
                self.assertEqual(sparks, total)
                if pattern == "4":
                    family = g.get("global", "part_fireworks_4")
                    wedge = [c for c in calls if c[0] == "part_type_direction" and c[1] == family][0]
                    self.assertEqual(wedge[3] - wedge[2], 45)
                    self.assertTrue(0 <= wedge[2] <= 315 and wedge[2] == int(wedge[2]))
                if pattern == "9":
                    face = {g.get("global", "part_fireworks_9_1"), g.get("global", "part_fireworks_9_2")}
                    angles = [c[2] for c in calls if c[0] == "part_type_direction" and c[1] in face]
                    self.assertEqual(
                        angles, [15 * p for p in range(24)] + [135, 45] + [202.5 + 22.5 * p for p in range(7)]
                    )
        colorful = {"1": 100, "2": 3, "3": 200, "4": 25, "5": 200, "6": 150, "7": 180, "8": 120, "9": 33, "10": 20}
        for pattern, total in colorful.items():
            with self.subTest(pattern=pattern, form="Colorful"):
                rocket = self.launch("Firework: Type %s Colorful" % pattern)
                own = {g.get(rocket, "part_fireworks_exp"), g.get(rocket, "part_fireworks_flare")}
                system = g.get(rocket, "partsys_fireworks")
                g.trace("part_emitter_burst", "part_type_direction")
                g.traced()
                self.burst_now(rocket)
                calls = g.traced()
                sparks = sum(n for t, n in self.bursts(system, calls=calls) if t not in own)
                self.assertEqual(sparks, total)
                # Every rocket shares its types: one aimed for a burst is put
                # back as it was made (family 4: 0 to 45; the face: 0).
                aimed = {}
                for c in calls:
                    if c[0] == "part_type_direction":
                        aimed[c[1]] = c[2:6]
                made = {"4": [0, 45, 0, 0], "9": [0, 0, 0, 0]}.get(pattern)
                self.assertEqual(set(map(tuple, aimed.values())), {tuple(made)} if made else set())
                g.call(rocket, "instance_destroy")

    def test_a_rocket_of_no_variant_rises_out_of_the_room_and_ends(self):
        g = self.game
        before = self.counts()
        for kind in ("Sparkler", "", "Firework: Type 3 Blue"):
            with self.subTest(kind=kind):
                rocket = self.launch(kind, y=600)
                g.step_until(lambda: self.rockets() == 0, limit=400)
                self.assertEqual(self.counts(), before)
        # A lone "Random" is a random rocket that fires nothing.
        rocket = self.launch("Random")
        g.trace("part_emitter_burst")
        g.traced()
        self.burst_now(rocket)
        self.assertEqual((self.rockets(), self.bursts()), (0, []))

    def test_the_spark_is_drawn_until_the_burst(self):
        g = self.game
        rocket = self.launch("Firework: Type 1 Colorful", x=X + 5000)
        g.trace("draw_circle_color")
        g.traced()
        g.step(3)
        x = g.get(rocket, "x")
        radii = [c[3] for c in g.traced() if c[0] == "draw_circle_color" and abs(c[1] - x) < 20]
        self.assertEqual(len(radii), 3)
        self.assertTrue(all(1 <= r < 3 for r in radii))
        self.assertEqual(g.call("none", "draw_get_colour"), 0)
        self.assertEqual(g.call("none", "draw_get_alpha"), 1)
        self.burst_now(rocket)
        g.traced()
        g.step(2)
        self.assertEqual([c for c in g.traced() if c[0] == "draw_circle_color" and abs(c[1] - x) < 20], [])
        g.call(rocket, "instance_destroy")

    def test_choose_color(self):
        g = self.game
        # fmt: off
        cases = [(65280, 32768), (255, 8388736), (16776960, 8421376), (65535, 4235519), (16711935, 8388736),
                 (4235519, 4235519), (16777215, 16777215), (2, 16777215), (255.9, 8388736)]
        # fmt: on
        for colour, companion in cases:
            self.assertEqual(g.call(CLIENT, "firework_choose_color", colour, 0), companion, colour)
        picks = {g.call(CLIENT, "firework_choose_color", 1, 0) for _ in range(200)}
        self.assertEqual(picks, {65280, 255, 16776960, 65535, 16711935, 4235519})

    def test_use_firework_sends_the_item_name(self):
        g = self.game
        for name, payload in [("", b"\x34\x00"), ("abc", b"\x34abc\x00")]:
            clear_sent(self.game, self.server)
            g.call(CLIENT, "use_firework", name, 10, 20)
            g.step(2)
            # The player's position report (every 10 to 22 steps) may go out
            # beside it.
            sent = self.server.wait_for(lambda m: any(x[:1] == b"\x34" for x in m))
            self.assertEqual([m for m in sent if m[:1] != b"\xde"], [payload])

    def test_the_display(self):
        g = self.game
        shared = g.get("global", "partsys_fireworks")
        display = str(g.instance("obj_firework_display", X, Y))
        self.assertTrue(1 <= g.get(display, "alarm", 0) <= 36)
        self.assertTrue(1 <= g.get(display, "alarm", 1) <= 241)
        g.set("global", "fireworks", 1)
        short, long = set(), set()
        for _ in range(40):
            g.set(display, "alarm", 1, 0)
            g.step()
            short.add(g.get(display, "alarm", 0))
            g.set(display, "alarm", 1, 1)
            g.step()
            long.add(g.get(display, "alarm", 1))
        self.assertTrue(min(short) >= 16 and max(short) <= 46, short)
        self.assertTrue(min(long) >= 181 and max(long) <= 301, long)
        kinds = {
            g.get(str(int(g.call("none", "instance_find", self.index("obj_firework"), n))), "fw")
            for n in range(self.rockets())
        }
        self.assertTrue(kinds <= {"Firework: Type %d Random" % n for n in (2, 3, 4, 5, 6, 7, 8)})
        # Switched off, a timer launches once more and stops.
        g.set("global", "fireworks", 0)
        g.set(display, "alarm", -1, 1)
        g.set(display, "alarm", 1, 0)
        g.trace("instance_create")
        g.traced()
        g.step(60)
        rocket = self.index("obj_firework")
        self.assertEqual(len([c for c in g.traced() if c[0] == "instance_create" and c[3] == rocket]), 1)
        self.assertLessEqual(g.get(display, "alarm", 0), 0, "not armed again")
        # At most 100 rockets fly at once. The display's own rockets go
        # first: one ending in the checked step would hide the cap.
        for n in reversed(range(self.rockets())):
            g.call(str(int(g.call("none", "instance_find", self.index("obj_firework"), n))), "instance_destroy")
        while self.rockets() < 100:
            self.launch("Sparkler", y=9000)
        g.set(display, "alarm", 1, 0)
        g.step()
        self.assertEqual(self.rockets(), 100)
        self.assertIn("100 rockets are in the air", g.log())
        g.call(display, "instance_destroy")
        self.assertTrue(g.call("none", "part_system_exists", shared), "the shared system stays")
        g.set("global", "fireworks", 1)
        for n in reversed(range(self.rockets())):
            g.call(str(int(g.call("none", "instance_find", self.index("obj_firework"), n))), "instance_destroy")


# (firework text, types made, base colour, dark shade, light shade); the
# shades are merge_color's half-way mixes, each channel rounded.
MIX = 0x20D0FF  # half orange (0x40A0FF), half yellow (0x00FFFF)
OLD_FIREWORKS = [
    ("Firework: Type 1 Red", 3, 0x0000FF, 0x000080, 0x8080FF),
    ("Firework: Type 2 Blue", 4, 0xFF0000, 0x800000, 0xFF8080),
    ("Firework: Type 3 Green", 4, 0x00FF00, 0x008000, 0x80FF80),
    ("Firework: Type 4 Purple", 4, 0x800080, 0x400040, 0xC080C0),
    ("Firework: Type 5 Tavo", 3, 0x000000, 0x000000, 0x00FF00),
    ("Firework: Type 1 red", 3, MIX, 0x106880, 0x90E8FF),  # names are case-sensitive
    ("Firework: Type 3", 4, MIX, 0x106880, 0x90E8FF),  # no word 4
    ("spr_firework_1_random", 0, MIX, 0x106880, 0x90E8FF),  # the client's own text: no kind
    ("Firework: Type 7 Red", 0, 0x0000FF, 0x000080, 0x8080FF),
    ("", 0, MIX, 0x106880, 0x90E8FF),
]


class OldFirework(GameCase):
    def counts(self):
        return {what: self.game.count(what) for what in ("particle_systems", "particle_types", "emitters")}

    def destroy_all(self):
        old = self.index("obj_firework_old")
        for n in reversed(range(self.game.count("instances:obj_firework_old"))):
            self.game.call(str(int(self.game.call("none", "instance_find", old, n))), "instance_destroy")

    def make(self, text, x=X, y=Y):
        self.game.set("global", "firework", text)
        return str(self.game.instance("obj_firework_old", x, y))

    def test_each_kind_builds_its_types_from_the_text_and_frees_them(self):
        g = self.game
        before = self.counts()
        for text, types, base, dark, light in OLD_FIREWORKS:
            with self.subTest(text=text):
                g.trace("part_type_death", "part_type_step", "part_type_sprite", "part_emitter_burst")
                g.traced()
                firework = self.make(text)
                self.addCleanup(self.destroy_all)
                calls = g.traced()
                made = {k: self.counts()[k] - before[k] for k in before}
                self.assertEqual(made, {"particle_systems": 1, "particle_types": types, "emitters": 1 if types else 0})
                self.assertEqual([g.get(firework, v) for v in ("fwbase", "innerc1", "innerc2")], [base, dark, light])
                system = g.get(firework, "ps")
                if types:
                    pt1, pt2, pt3 = (g.get(firework, v) for v in ("pt1", "pt2", "pt3"))
                    kind = text.split()[2]
                    deaths = {"1": 120, "2": 5, "3": 20, "4": 80, "5": 120}
                    lives = {"1": 30, "2": 40, "3": 50, "4": 50, "5": 30}
                    self.assertIn(["part_type_death", pt2, deaths[kind], pt1], calls)
                    self.assertIn(["part_type_step", pt2, 1, pt3], calls)
                    if types == 4:
                        sparks = 1 if kind == "4" else 10
                        self.assertIn(["part_type_step", pt1, sparks, g.get(firework, "pt4")], calls)
                    if kind == "5":
                        self.assertIn(["part_type_sprite", pt1, self.index("spr_character_idle"), 0, 0, 0], calls)
                    bursts = [c[1:] for c in calls if c[0] == "part_emitter_burst" and c[1] == system]
                    self.assertEqual(bursts, [[system, g.get(firework, "em"), pt2, 1]])
                    self.assertEqual(g.call("none", "part_particles_count", system), 1, "one rocket")
                    g.step(lives[kind] + 3)  # the rocket has died into its burst
                    self.assertGreaterEqual(g.call("none", "part_particles_count", system), deaths[kind])
                else:
                    self.assertEqual(g.call("none", "part_particles_count", system), 0)
                self.assertEqual(g.get(firework, "alarm", 0), -1, "only the gold kind waits")
                g.call(firework, "instance_destroy")
                self.assertEqual(self.counts(), before)
                self.assertEqual(g.count("instances:obj_firework_old"), 0)

    def test_random_picks_one_colour_for_both_shades(self):
        g = self.game
        picked = set()
        for _ in range(60):
            firework = self.make("Firework: Type 2 Random")
            base = g.get(firework, "fwbase")
            picked.add(base)
            self.assertEqual(g.get(firework, "innerc1"), g.call("none", "merge_color", base, 0, 0.5))
            g.call(firework, "instance_destroy")
        self.assertEqual(picked, {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0x800080, 0x40A0FF})

    def test_the_gold_kind_drops_coins_above_it_a_moment_later(self):
        g = self.game
        coins = lambda: g.count("instances:obj_coin")  # noqa: E731
        for size, expected in (("Small", [100]), ("Medium", [1000]), ("Large", [1000] * 10), ("small", [])):
            with self.subTest(size=size):
                start, before = coins(), self.counts()
                firework = self.make("Firework: Type 6 " + size)
                self.assertEqual(g.get(firework, "alarm", 0), 60)
                made = {k: self.counts()[k] - before[k] for k in before}
                self.assertEqual(made, {"particle_systems": 1, "particle_types": 2, "emitters": 1})
                g.trace("instance_create")
                g.traced()
                g.step(59)
                self.assertEqual(coins(), start)
                g.step()
                made = [c for c in g.traced() if c[0] == "instance_create" and c[3] == self.index("obj_coin")]
                self.assertEqual(len(made), len(expected))
                for call in made:
                    self.assertEqual((call[1], call[2]), (X, Y - 280))
                found = [int(g.call("none", "instance_find", self.index("obj_coin"), n)) for n in range(coins())]
                amounts = sorted(g.get(str(c), "amount") for c in found[start:])
                self.assertEqual(amounts, expected)
                for c in found[start:]:
                    g.call(str(c), "instance_destroy")
                g.call(firework, "instance_destroy")


if __name__ == "__main__":
    unittest.main()
