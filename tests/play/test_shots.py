"""A player's shot on the local server, played with keys: a new player
with a bow on its combo bar shoots an arrow over the ground at its spawn
flag. The arrow asks at every pixel of its fall, and at the end of each
step, whether the ground holds it (an answer it remembers while nothing it
read has changed): it flies its arc, never sinks into the ground, and ends
where it touches down."""
import unittest

from playfixture import RIGHT, World

NAME, PASSWORD = "Archer", "secret1"
BOW_KEY = ord("D")      # the combo bar's second slot
FASTEST_FALL = 14       # a shot falls at most this far in a step
ARROW_SPEED = 12
NOONE = -4


class AnArrowOverTheGround(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = World(combat__monster_reach=-1,
                          new_character__combo_bar=["spr_punch", "spr_kodachi", "spr_punch", "spr_punch", "spr_kick"])
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def test_the_arrow_flies_its_arc_and_ends_where_it_touches_down(self):
        g = self.game
        g.step(5)
        g.register(NAME, PASSWORD)
        g.log_in(NAME, PASSWORD, typed_name=False)
        g.until(lambda: g.count("instances:obj_player") == 1 and not g.get("obj_player", "inair"), 300)
        bow_slot = int(g.get("obj_combo", "carray")[2])
        g.until(lambda: g.get(bow_slot, "cooldown") == 0, 300)
        g.key(RIGHT)
        g.key(BOW_KEY, 2)
        g.until(lambda: g.count("instances:obj_projectile") == 1, 60)
        ground = int(g.call("none", "asset_get_index", "obj_step_on"))
        arrows = int(g.call("none", "asset_get_index", "obj_projectile"))
        arrow = int(g.call("none", "instance_find", arrows, 0))
        path = []
        for _ in range(300):
            if not g.call("none", "instance_exists", arrow):
                break
            x, y = g.get(arrow, "x"), g.get(arrow, "y")
            self.assertFalse(g.call(arrow, "place_meeting", x, y, ground), "sunk into the ground at %r" % ((x, y),))
            path.append((x, y, [g.get(arrow, side) for side in ("bbox_left", "bbox_top", "bbox_right", "bbox_bottom")]))
            g.step()
        else:
            self.fail("the arrow still flies: %r" % path[-3:])
        self.assertEqual([round(b[0] - a[0]) for a, b in zip(path, path[1:])], [ARROW_SPEED] * (len(path) - 1))
        self.assertLess(min(p[1] for p in path), path[0][1])    # it rose before it fell
        # It ended on the ground: its shape met it within its last step's reach.
        left, top, right, bottom = path[-1][2]
        reach = [left, top, right + ARROW_SPEED, bottom + FASTEST_FALL + 1]
        self.assertNotEqual(g.call("none", "collision_rectangle", *reach, ground, False, False), NOONE, path[-3:])


if __name__ == "__main__":
    unittest.main()
