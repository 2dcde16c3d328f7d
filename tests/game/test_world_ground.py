"""The ground and platform tests that every mover's end step runs, in the
whole client: solid ground, the map's one-way platforms, personal
platforms, and the speed rule of check_ground, as one table of cases on
blocks placed in the first room."""
import unittest

from fixtures import GameCase, World

NOONE = -4


class GroundAndPlatforms(GameCase):
    """Platforms one pixel high (spr_upblock, 32 x 1) and movers 32 x 32
    (spr_block1) at their top-left corners, far apart so that each case
    meets only its own blocks."""

    world = World(offline=True, frames=0)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        g = cls.game
        cls.block = g.call("none", "asset_get_index", "spr_block1")
        cls.upblock = g.call("none", "asset_get_index", "spr_upblock")
        # The map's ledge, as the map builder leaves it: owner "0", type "".
        cls.map_ledge = cls.platform(1000, 500)
        # Player A's personal platform, placed during play.
        cls.a_ledge = cls.platform(2000, 500, owner="A", type_="temp")
        # Solid ground.
        cls.ground = cls.terrain("obj_step_on", 3000, 500, cls.block, 2, 1)
        # An older personal platform of A under a newer map ledge.
        cls.older_a = cls.platform(4000, 500, owner="A", type_="temp")
        cls.newer_map = cls.platform(4000, 500)

    @classmethod
    def terrain(cls, object_name, x, y, sprite, xscale, yscale):
        block = cls.game.instance(object_name, x, y)
        cls.game.set(str(block), "sprite_index", sprite)
        cls.game.set(str(block), "image_xscale", xscale)
        cls.game.set(str(block), "image_yscale", yscale)
        return block

    @classmethod
    def platform(cls, x, y, owner=None, type_=None):
        ledge = cls.terrain("obj_jump_through", x, y, cls.upblock, 2, 1)
        if owner is not None:
            cls.game.set(str(ledge), "owner", owner)
        if type_ is not None:
            cls.game.set(str(ledge), "type", type_)
        return ledge

    def mover(self, x, y, character=None, vspd=0):
        """A 32 x 32 instance; without a character it stands for a hit image."""
        one = self.game.instance("obj_doorbell", x, y)
        self.game.set(str(one), "sprite_index", self.block)
        self.game.set(str(one), "vspd", vspd)
        if character is not None:
            self.game.set(str(one), "character", character)
        self.addCleanup(self.game.call, str(one), "instance_destroy")
        return str(one)

    def test_the_platform_rules(self):
        g = self.game
        # (case, mover x, mover y (bottom row y + 31), character, script, arguments (None: x, y + 1), answer)
        cases = [
            ("resting on the map's ledge", 1010, 468, "A", "check_through", None, 1),
            ("a hit image resting on the map's ledge", 1010, 468, None, "check_through", None, 1),
            ("overlapping the map's ledge", 1010, 469, "A", "check_through", None, 0),
            ("just above the ledge's band", 1010, 467, "A", "check_through", None, 0),
            ("A on A's ledge", 2010, 468, "A", "check_through", None, 1),
            ("B on A's ledge", 2010, 468, "B", "check_through", None, 0),
            ("a hit image on A's ledge", 2010, 468, None, "check_through", None, 0),
            ("A overlapping A's ledge", 2010, 469, "A", "check_through", None, 0),
            ("a target not below y", 1010, 468, "A", "check_through", (1010, 468), 0),
            ("the older personal ledge is found first", 4010, 468, "B", "check_through", None, 0),
            ("... and it is its owner's", 4010, 468, "A", "check_through", None, 1),
            ("formobs on the map's ledge", 1010, 468, "B", "check_through_formobs", None, 1),
            ("formobs overlapping the map's ledge", 1010, 469, "B", "check_through_formobs", None, 0),
            ("formobs on a temp ledge, even its owner", 2010, 468, "A", "check_through_formobs", None, 0),
            ("formobs on a temp ledge", 2010, 468, None, "check_through_formobs", None, 0),
            ("nothing below", 5010, 468, "A", "check_through", None, 0),
        ]
        for case, x, y, character, script, arguments, answer in cases:
            with self.subTest(case):
                one = self.mover(x, y, character)
                target = arguments or (x, y + 1)
                self.assertEqual(g.call(one, script, *target), answer)

    def test_through_own_names_the_platform_found_or_noone(self):
        g = self.game
        one = self.mover(2010, 469, "B")  # overlapping A's ledge: found, but it does not hold
        self.assertEqual(g.call(one, "check_through", 2010, 470), 0)
        self.assertEqual(g.get(one, "through_own"), self.a_ledge)
        other = self.mover(5010, 468, "A")
        self.assertEqual(g.call(other, "check_through", 5010, 469), 0)
        self.assertEqual(g.get(other, "through_own"), NOONE)
        # check_through_formobs writes nothing.
        g.set(other, "through_own", "kept")
        g.call(other, "check_through_formobs", 1010, 469)
        self.assertEqual(g.get(other, "through_own"), "kept")

    def test_check_ground_and_the_vertical_speed(self):
        g = self.game
        # (case, mover x, y, vspd, answer)
        cases = [
            ("on the ledge, still", 1010, 468, 0, 1),
            ("on the ledge, falling", 1010, 468, 3, 1),
            ("on the ledge, rising", 1010, 468, -0.5, 0),
            ("on the ledge, rising by less than the epsilon", 1010, 468, -1e-11, 1),
            ("on the ledge, rising by more than the epsilon", 1010, 468, -1e-9, 0),
            ("overlapping the ledge", 1010, 469, 0, 0),
            ("on solid ground, rising", 3010, 468, -5, 1),
            ("a pixel above solid ground", 3010, 467, 0, 0),
            ("in the air", 5010, 468, 0, 0),
        ]
        for case, x, y, vspd, answer in cases:
            with self.subTest(case):
                one = self.mover(x, y, "A", vspd)
                self.assertEqual(g.call(one, "check_ground"), answer)

    def test_solid_ground_leaves_through_own_alone(self):
        one = self.mover(3010, 468, "A", -5)
        self.game.set(one, "through_own", 12345)
        self.assertEqual(self.game.call(one, "check_ground"), 1)
        self.assertEqual(self.game.get(one, "through_own"), 12345)


if __name__ == "__main__":
    unittest.main()
