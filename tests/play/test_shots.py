"""A player's shots on the local server, played with keys: a new player
with a bow on its combo bar shoots an arrow over the ground at its spawn
flag, and one with the cannon fires a cannonball into a step in the
ground. A shot asks at every pixel of its fall, and at the end of each
step, whether the ground holds it (an answer it remembers while nothing it
read has changed): the arrow flies its arc, never sinks into the ground,
and ends where it touches down; the cannonball bounces back, never sinks
into the ground, and once it has stopped rolling its answers come from
memory. Another player's client plays the cannon's swing on the shooter's
copy, which lets go of a cannonball of its own that flies the same way."""
import unittest

from fixtures.local_game import RIGHT, LocalGame

NAME, PASSWORD = "Archer", "secret1"
SECOND_SLOT = ord("D")  # the combo bar's second slot's key
FASTEST_FALL = 14  # a shot falls at most this far in a step
ARROW_SPEED = 12
NOONE = -4
WALL_X = 1824  # the west face of a step up in the ground, east of the spawn flag


class Shooter(unittest.TestCase):
    """A new player on the local server with `weapon` in its combo bar's
    second slot, on the ground at its spawn flag, facing right."""

    weapon = None

    @classmethod
    def setUpClass(cls):
        cls.world = LocalGame(
            combat__monster_reach=-1,
            new_character__combo_bar=["spr_punch", cls.weapon, "spr_punch", "spr_punch", "spr_kick"],
        )
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def shoot(self, key, walk_to=None):
        """The shot fired with the slot's key facing right, once the slot is
        ready; first walked east to `walk_to` and come to a stand."""
        self.enter(walk_to)
        return self.fire(key)

    def enter(self, walk_to=None):
        """Logged in and standing, facing right (at `walk_to` or further east)."""
        g = self.game
        g.step(5)
        g.register(NAME, PASSWORD)
        g.log_in(NAME, PASSWORD, typed_name=False)
        g.until(lambda: g.count("instances:obj_player") == 1 and self.standing(), 300)
        if walk_to is None:
            g.key(RIGHT)
        else:
            g.hold(RIGHT)
            g.until(lambda: g.get("obj_player", "x") >= walk_to, 300)
            g.release(RIGHT)
            g.until(self.standing, 300)

    def fire(self, key):
        """The slot's shot, fired with its key once the slot is ready."""
        g = self.game
        slot = int(g.get("obj_combo", "carray")[2])
        g.until(lambda: g.get(slot, "cooldown") == 0, 300)
        g.key(key, 2)
        g.until(lambda: g.count("instances:obj_projectile") == 1, 60)
        self.ground = int(g.call("none", "asset_get_index", "obj_step_on"))
        return int(g.call("none", "instance_find", int(g.call("none", "asset_get_index", "obj_projectile")), 0))

    def standing(self):
        return not self.game.get("obj_player", "inair") and self.game.get("obj_player", "hspd") == 0

    def assert_out_of_the_ground(self, shot):
        g = self.game
        x, y = g.get(shot, "x"), g.get(shot, "y")
        self.assertFalse(g.call(shot, "place_meeting", x, y, self.ground), "sunk into the ground at %r" % ((x, y),))
        return x, y


class AnArrowOverTheGround(Shooter):
    weapon = "spr_kodachi"

    def test_the_arrow_flies_its_arc_and_ends_where_it_touches_down(self):
        g = self.game
        arrow = self.shoot(SECOND_SLOT)
        ground = self.ground
        path = []
        for _ in range(300):
            if not g.call("none", "instance_exists", arrow):
                break
            x, y = self.assert_out_of_the_ground(arrow)
            path.append((x, y, [g.get(arrow, side) for side in ("bbox_left", "bbox_top", "bbox_right", "bbox_bottom")]))
            g.step()
        else:
            self.fail("the arrow still flies: %r" % path[-3:])
        self.assertEqual([round(b[0] - a[0]) for a, b in zip(path, path[1:])], [ARROW_SPEED] * (len(path) - 1))
        self.assertLess(min(p[1] for p in path), path[0][1])  # it rose before it fell
        # It ended on the ground: its shape met it within its last step's reach.
        left, top, right, bottom = path[-1][2]
        reach = [left, top, right + ARROW_SPEED, bottom + FASTEST_FALL + 1]
        self.assertNotEqual(g.call("none", "collision_rectangle", *reach, ground, False, False), NOONE, path[-3:])


class ACannonballAgainstAWall(Shooter):
    """The cannonball lives 55 steps, and rolls 60 on open ground before
    friction stops it: fired into the step in the ground east of the spawn
    flag, it bounces back slower and stops rolling before its end. From then
    on it asks its ground where it last asked, and is answered from memory."""

    weapon = "spr_carvedaxe"

    def test_the_cannonball_bounces_back_stops_rolling_and_is_answered_from_memory(self):
        g = self.game
        ball = self.shoot(SECOND_SLOT, walk_to=WALL_X - 120)
        self.assertEqual(g.get(ball, "type"), "cannon")
        self.assertEqual(g.count("instances:obj_projectile"), 1)  # one ball a swing
        path = []
        while g.call("none", "instance_exists", ball):
            x, y = self.assert_out_of_the_ground(ball)
            path.append((x, y, g.get(ball, "hspd"), g.count("remembered_answers")))
            self.assertLess(len(path), 100, "the cannonball outlives its time")
            g.step()
        self.assertLess(max(x for x, _, _, _ in path), WALL_X)
        self.assertGreater(path[0][2], 0)
        self.assertLess(min(speed for _, _, speed, _ in path), 0)  # it bounced back off the wall
        stopped = next(n for n, (_, _, speed, _) in enumerate(path) if speed == 0)
        resting = path[stopped:]
        self.assertGreaterEqual(len(resting), 4, path[-3:])
        self.assertEqual({x for x, _, _, _ in resting}, {path[stopped][0]})
        # Every step it lies still sideways, its first question is where
        # the step before asked its last: answered from memory.
        given = [n for _, _, _, n in resting]
        self.assertGreaterEqual(min(b - a for a, b in zip(given, given[1:])), 1, path)


class ACannonballSeenByAnotherPlayer(Shooter):
    """A second player's client gets the shooter's attack from the server:
    the shooter's copy stands where the attack was made and swings the
    Carved Axe, and at the swing's firing frame lets go of a cannonball of
    its own, which flies the path the shooter's own ball flies."""

    weapon = "spr_carvedaxe"

    def path(self, game, ball):
        """Where `ball` is each frame, from now to its end."""
        points = []
        while game.call("none", "instance_exists", ball):
            points.append((game.get(ball, "x"), game.get(ball, "y")))
            self.assertLess(len(points), 100, "the cannonball outlives its time")
            game.step()
        return points

    def test_the_other_client_sees_the_cannonball_fly_as_the_shooter_does(self):
        self.enter()
        watcher = self.world.client()
        watcher.register("Watcher", PASSWORD)
        watcher.log_in("Watcher", PASSWORD, typed_name=False)
        x = self.game.get("obj_player", "x")
        # The watcher's copy of the shooter has come to where it stands.
        watcher.until(
            lambda: watcher.count("instances:obj_player_dummy") == 1
            and 0 <= x - watcher.get("obj_player_dummy", "x") < 1,
            600,
        )
        offset = x - watcher.get("obj_player_dummy", "x")
        self.assertEqual(watcher.count("instances:obj_projectile"), 0)
        own = self.path(self.game, self.fire(SECOND_SLOT))
        watcher.until(lambda: watcher.count("instances:obj_projectile") == 1, 600)
        ball = int(
            watcher.call("none", "instance_find", int(watcher.call("none", "asset_get_index", "obj_projectile")), 0)
        )
        self.assertEqual(watcher.get(ball, "type"), "cannon")
        self.assertEqual(watcher.get(ball, "owner"), watcher.get("obj_player_dummy", "id"))
        seen = self.path(watcher, ball)
        self.assertEqual(watcher.count("instances:obj_projectile"), 0)  # one ball a swing
        self.assertGreater(len(own), 40)
        # The server carries whole pixels: the copy stands up to a pixel
        # west of the shooter, and its ball flies that much west of the other.
        self.assertEqual(seen, [(x - offset, y) for x, y in own])


if __name__ == "__main__":
    unittest.main()
