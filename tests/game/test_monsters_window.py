"""What monsters look like in a real window: a castle guard with its hat on
its head, the same guard hit (its body at half alpha over the sky, its hat
whole), and a soccer ball; a kind the game has no pictures for, and a
castle guard told to attack with a weapon it has no pictures for. Read
back from the screen."""
import os
import tempfile
import unittest

from fixtures import action, definition, monster_spawn, row, still_in_the_air, world_in_a_window
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())


class MonstersOnScreen(unittest.TestCase):
    def test_a_guard_its_hit_double_and_a_ball(self):
        shot = os.path.join(SHOTS, "vesk_monsters.png")
        with world_in_a_window() as (game, server):
            # fmt: off
            game.inject(definition([row("spr_vcg", hp=10, name="Vanguard Castle Guard"),
                                    row("spr_soccerball", hp=10, type="interactive", flees=8)]))
            # fmt: on
            game.set("obj_client", "__dit_active", 0)  # every monster stays visible
            still_in_the_air(game)
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            cx, cy = vx + 640, vy + 420
            index = lambda name: int(game.call("none", "asset_get_index", name))  # noqa: E731

            def monster(kind, x, **state):
                made = game.instance("obj_monster", x, cy)
                game.call("none", "ds_map_add", game.get("obj_client", "livemonsters"), made, made)
                game.set(made, "sprite", kind)
                game.set(made, "sprite_index", index(kind))
                game.set(made, "mid", "m%d" % made)
                game.set(made, "hp", 10)
                game.call("none", "set_monster_variables", made)
                for name, value in dict(state, target="no").items():
                    game.set(made, name, value)
                return made

            guard = monster("spr_vcg", cx - 200)
            hit = monster("spr_vcg", cx, hit=1, hittime=30)
            ball = monster("spr_soccerball", cx + 200, ia=0)
            game.step()
            hats = [(game.get(m, "hatx"), game.get(m, "haty")) for m in (guard, hit)]
            positions = [(game.get(m, "x"), game.get(m, "y")) for m in (guard, hit, ball)]
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            game.screenshot(shot)
            game.step()
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))

        def pixel(x, y):
            return rows[int(y - vy)][int(x - vx)][:3]

        (gx, gy), (hx, hy), (bx, by) = positions
        sky = pixel(hx + 16, hy + 100)

        # A body is 40 x 62 standing on its origin (the rest of its frame
        # clear), a hat 32 x 32 from its top left: the pixels read are a
        # guard's chest, 30 above its feet, the ball's middle, 14 above the
        # ground, and a hat's 5 in from its top left corner.
        def body_at(x, y):
            return pixel(x, y - 30)

        def ball_at(x, y):
            return pixel(x, y - 14)

        body, hat = body_at(gx, gy), pixel(hats[0][0] + 5, hats[0][1] + 5)
        self.assertNotEqual(body, sky)
        self.assertNotEqual(hat, sky)
        self.assertNotEqual(hat, body)
        # The hit body is half its colour and half the sky; its hat is whole.
        half = body_at(hx, hy)
        for mixed, whole, behind in zip(half, body, sky):
            self.assertLessEqual(abs(mixed - (whole + behind) / 2), 2, (half, body, sky))
        self.assertEqual(pixel(hats[1][0] + 5, hats[1][1] + 5), hat)
        # The ball shows, under its shadow.
        self.assertNotEqual(ball_at(bx, by), sky)

    def test_a_kind_without_pictures_and_a_guard_without_its_weapon(self):
        shot = os.path.join(SHOTS, "vesk_monsters_without_pictures.png")
        with world_in_a_window() as (game, server):
            # fmt: off
            game.inject(definition([row("spr_madeupkind", hp=10, speed=2),
                                    row("spr_scg", hp=10, name="Shield Castle Guard", atkspeed=0.3)]))
            # fmt: on
            game.set("obj_client", "__dit_active", 0)  # every monster stays visible
            game.set("global", "connected", 1)  # the world's messages are taken
            still_in_the_air(game)
            vx, vy = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
            ground = int(vy + 480)
            game.set("global", "settings_gravity", 0.6)  # monsters fall; the player is held still
            block = game.instance("obj_step_on", vx, ground)
            game.set(block, "sprite_index", game.call("none", "asset_get_index", "spr_block1"))
            game.set(block, "image_xscale", 40)
            made = {}
            for mid, kind, x in (("nobody", "spr_madeupkind", int(vx + 400)), ("guard", "spr_scg", int(vx + 700))):
                game.inject(monster_spawn(kind, mid, x=x, y=ground - 100))
                made[mid] = str(int(game.call("none", "get_monster_instance_from_mid", mid)))
            game.step(40)
            guard = made["guard"]
            self.assertEqual(game.get(guard, "y"), ground)  # the guard stands on the block
            self.assertGreater(game.get(made["nobody"], "y"), ground + 100)  # no mask: it fell through
            game.set(guard, "target", "p1")
            game.set(guard, "cga", "axe")
            game.inject(action("guard", "a", "1", x=int(vx + 700), y=ground))
            game.screenshot(shot)
            game.step()
            self.assertEqual(game.get(guard, "attacking"), 0)  # no attack sprite: over in the step it began
            gx, gy = game.get(guard, "x"), game.get(guard, "y")
        width, height, rows = read_png(shot)
        self.assertEqual((width, height), (1280, 720))

        def pixel(x, y):
            return rows[int(y - vy)][int(x - vx)][:3]

        sky = pixel(vx + 100, ground - 200)
        # Where the kind without pictures was spawned nothing shows; the
        # guard's body does.
        self.assertEqual(
            {pixel(vx + 400 + dx, ground - dy) for dx in range(-20, 21, 5) for dy in range(0, 101, 5)}, {sky}
        )
        self.assertNotEqual(pixel(gx, gy - 30), sky)


if __name__ == "__main__":
    unittest.main()
