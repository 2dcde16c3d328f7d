"""The world's scenery in the whole client, logged in against the scripted
game server: the ground strip, the parallax backdrop, the sky's clouds and
stars, the hidden-area covers and the castle platforms. The strip and the
sky are the ones the local player's set-up made."""
import unittest

from fixtures import GameCase, asset

CLIENT = "obj_client"


class WorldScenery(GameCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The local player's mask, as its set-up gives it.
        cls.game.set("obj_player", "sprite_index", asset(cls.game, "spr_character_mask"))

    def ids(self, object_name):
        index = self.index(object_name)
        return [
            int(self.game.call("none", "instance_find", index, n))
            for n in range(self.game.count("instances:" + object_name))
        ]

    def test_the_ground_strip(self):
        g = self.game
        tiles = self.ids("obj_twokay")
        self.assertEqual(len(tiles), 38)
        by_index = {g.get(str(t), "index"): str(t) for t in tiles}
        self.assertEqual(sorted(by_index), list(range(38)))
        for i, tile in by_index.items():
            self.assertEqual(g.get(tile, "asset"), self.index("bg_2k_%d" % (i + 1)))
            self.assertEqual((g.get(tile, "x"), g.get(tile, "y"), g.get(tile, "depth")), (0, 0, 1000000))
        g.trace("draw_background")
        g.traced()
        g.step()
        drawn = {call[1]: (call[2], call[3]) for call in g.traced()}
        self.assertEqual(drawn[self.index("bg_2k_1")], (0, 8000))
        self.assertEqual(drawn[self.index("bg_2k_37")], (72000, 8000))
        self.assertEqual(drawn[self.index("bg_2k_38")], (74034, 8000))
        last_width = g.call("none", "background_get_width", self.index("bg_2k_38"))
        self.assertEqual(74034 + last_width, 76068)
        for tile in tiles:
            g.call(str(tile), "instance_destroy")

    def test_the_parallax_backdrop(self):
        g = self.game
        mountain = "instances:obj_mountain"

        def rebuild(setting):
            for panel in self.ids("obj_mountain"):
                g.call(str(panel), "instance_destroy")
            g.set("global", "parallax", setting)
            return g.instance("obj_parallax")

        rebuild(0.5)
        self.assertEqual(g.count(mountain), 0)
        controller = rebuild(0.6)
        self.assertEqual(g.count(mountain), 20)
        panels = {g.get(str(p), "i"): str(p) for p in self.ids("obj_mountain")}
        names = [g.call("none", "sprite_get_name", g.get(panels[i], "sprite_index")) for i in range(1, 21)]
        self.assertEqual(names, ["spr_mp%d" % (1 + k % 4) for k in range(12)] + ["spr_fo%d" % n for n in range(1, 9)])
        self.assertEqual({g.get(p, "depth") for p in panels.values()}, {1000998})
        # Where the panels stand against the view, for two places of it
        # (the controller's step runs at once, before the view follows the
        # player again).
        for view_x in (0, 10000):
            with self.subTest(view_x=view_x):
                g.set(CLIENT, "view_xview", view_x, 0)
                g.call(str(controller), "event_perform", 3, 0)
                for i, panel in panels.items():
                    self.assertAlmostEqual(g.get(panel, "x") - view_x, (i - 1) * 1050 - 0.7 * view_x, places=3)
                    self.assertEqual(g.get(panel, "y"), 9300 if i <= 12 else 8820)
        # Two controllers place the panels as one does.
        second = g.instance("obj_parallax")
        g.set(CLIENT, "view_xview", 10000, 0)
        g.call(str(second), "event_perform", 3, 0)
        self.assertAlmostEqual(g.get(panels[13], "x"), 12 * 1050 + 0.3 * 10000, places=3)
        g.call(str(second), "instance_destroy")

    def test_the_sky(self):
        g = self.game
        sky = self.ids("obj_clouds")[0]  # the local player's set-up made it
        g.step()
        self.assertEqual(g.call("none", "surface_exists", g.get(str(sky), "surf")), 1)
        surfaces = g.count("surfaces") - 1  # all but the sky's own
        self.assertEqual(g.get(str(sky), "depth"), 1000999)
        g.trace("part_emitter_stream", "draw_surface")
        # (clouds, particles, stream, layer drawn)
        cases = [(1, 1, -50, True), (0.7, 1, 0, True), (0.5, 1, 0, False), (1, 0, 0, True), (0, 1, 0, False)]
        for clouds, particles, stream, drawn in cases:
            with self.subTest(clouds=clouds, particles=particles):
                g.set("global", "clouds", clouds)
                g.set("global", "particles", particles)
                g.traced()
                g.step()
                calls = g.traced()
                self.assertEqual([c[-1] for c in calls if c[0] == "part_emitter_stream"], [stream])
                self.assertEqual(any(c[0] == "draw_surface" for c in calls), drawn)
        # A cloud at x -700 stays; one at -700.5 goes, in the same step.
        g.set(CLIENT, "cloudspeed", 1)
        for x, stays in [(-700, True), (-700.5, False), (300, True)]:
            with self.subTest(cloud_x=x):
                cloud = g.instance("obj_cloud")
                self.assertEqual(g.get(str(cloud), "x"), g.get(CLIENT, "view_wview", 0))
                self.assertTrue(-20 <= g.get(str(cloud), "y") <= 300)
                g.set(str(cloud), "speed", 0)
                g.set(str(cloud), "x", x)
                g.step()
                self.assertEqual(g.call("none", "instance_exists", cloud), 1 if stays else 0)
                if stays:
                    g.call(str(cloud), "instance_destroy")
        # One sky surface, also after visits to the second map room (whose
        # display reset loses surfaces: the sky makes its own again).
        g.set("global", "clouds", 1)
        for _ in range(2):
            g.call(CLIENT, "room_goto", self.index("rm_squared_1"))
            g.step(3)
            self.assertEqual(g.count("surfaces"), surfaces + 1)
            g.call(CLIENT, "room_goto", self.index("rm_world"))
            g.step(3)
            self.assertEqual(g.room(), "rm_world")
            self.assertEqual(g.count("surfaces"), surfaces + 1)
            self.assertEqual(g.call("none", "surface_exists", g.get(str(sky), "surf")), 1)
        self.assertEqual(g.count("instances:obj_clouds"), 1)

    def test_the_hidden_area_covers(self):
        g = self.game
        covers = {g.get(str(c), "name"): str(c) for c in self.ids("obj_sr")}
        gardens, castle = covers["gc1"], covers["cu"]
        g.set("obj_player", "in_cu", 0)
        # (player x, y, gardens open)
        cases = [
            (29248 - 40, 9344, False),
            (29248 - 16, 9344 + 100, True),
            (29248 + 300, 9344 + 200, True),
            (29248 + 576, 9344, False),
            (29248 + 575, 9344 + 479, True),
        ]
        for px, py, open_ in cases:
            with self.subTest(player=(px, py)):
                g.set("obj_player", "x", px)
                g.set("obj_player", "y", py)
                g.step()
                self.assertEqual(g.get(gardens, "sprite_index"), self.index("spr_sr_gc_1" if open_ else "spr_sr_gc_0"))
                self.assertEqual(g.get(gardens, "depth"), 1000002 if open_ else -9999999)
                self.assertEqual(g.get(castle, "depth"), -9999999)
                self.assertEqual(g.get(castle, "visible"), 1)
        g.set("obj_player", "in_cu", 1)
        g.step()
        self.assertEqual(g.get(castle, "visible"), 0)
        self.assertEqual(g.get(castle, "sprite_index"), self.index("spr_sr_cu_0"))
        g.set("obj_player", "in_cu", 0)
        g.step()
        self.assertEqual(g.get(castle, "visible"), 1)

    def test_z_castle_platforms_are_made_once(self):
        g = self.game
        platforms = self.ids("obj_castleplat")
        self.assertEqual(len(platforms), 11)
        for p in platforms:
            self.assertEqual(g.get(str(p), "depth"), -9999999)
            self.assertEqual(g.get(str(p), "mask_index"), g.get(str(p), "sprite_index"))
        g.call(CLIENT, "room_goto", self.index("rm_squared_1"))
        g.step(2)
        self.assertEqual(g.count("instances:obj_castleplat"), 0)  # they stay with the world
        g.call(CLIENT, "room_goto", self.index("rm_world"))
        g.step(2)
        self.assertEqual(sorted(self.ids("obj_castleplat")), sorted(platforms))


if __name__ == "__main__":
    unittest.main()
