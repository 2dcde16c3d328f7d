"""What the players look like in a real window, read back from the screen:
the Lit Up hat's glow stays inside the hat's outline, facing either way; a
drunk health potion flashes the body red; and the labels over a remote
player. Each look is compared with the same scene a frame later without
it, so that only what the look adds is read."""
import os
import tempfile
import unittest

from fixtures import InTheWorldInAWindow
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
X, Y = 20000, 5000

# The Lit Up hat's body (frame 1 of spr_litup) in its placeholder colour:
# the hat's outline as the screen shows it.
HAT_BODY = (70, 40, 110)
HAT_FRONT = (250, 230, 120)


class PlayersOnScreen(InTheWorldInAWindow):
    spot = (X, Y)

    def shot(self, name):
        """The next frame on screen: (a function of a room point giving its
        (r, g, b), the frame's path)."""
        path = os.path.join(SHOTS, name)
        self.game.screenshot(path)
        self.game.step()
        vx, vy = self.game.get("obj_client", "view_xview", 0), self.game.get("obj_client", "view_yview", 0)
        width, height, rows = read_png(path)
        self.assertEqual((width, height), (1280, 720))
        return (lambda x, y: rows[int(y - vy)][int(x - vx)][:3]), path

    def face(self, facing):
        g = self.game
        g.set("obj_player", "sd", facing)
        g.set("obj_player", "direction", 0 if facing == 1 else 180)  # the step faces the player by it
        g.set("obj_player", "image_xscale", facing)
        g.set("obj_player", "x", X)
        g.set("obj_player", "y", Y)

    def test_the_lit_up_glow_stays_inside_the_hat(self):
        g = self.game
        g.set("obj_player", "equipped_hat", "spr_litup")
        try:
            for facing in (1, -1):
                side = "right" if facing == 1 else "left"
                with self.subTest(facing=side):
                    self.face(facing)
                    g.step(8)  # the glow's particles build up
                    glowing = self.rows("vesk_litup_%s.png" % side)
                    # The same scene without the glow: no new particles, the
                    # old ones gone. Where the hat's body shows then is its
                    # outline.
                    g.stub("part_emitter_burst", 0)
                    g.call("none", "part_particles_clear", g.get("obj_player", "litup_sys"))
                    plain = self.rows("vesk_litup_%s_plain.png" % side)
                    g.unstub("part_emitter_burst")
                    lit, stray = 0, []
                    for (x, y), (gx, gy) in zip(self.glow_area(plain, facing), self.glow_area(glowing, facing)):
                        a, b = glowing[gy][gx][:3], plain[y][x][:3]
                        if max(abs(p - q) for p, q in zip(a, b)) <= 8:
                            continue
                        if b == HAT_BODY:
                            lit += 1
                        else:
                            stray.append((x, y, a, b))
                    self.assertEqual(stray, [], "glow outside the hat's outline")
                    self.assertGreater(lit, 40, "the glow shows inside the hat")
        finally:
            g.set("obj_player", "equipped_hat", "")
            self.face(1)

    def rows(self, name):
        """The next frame on screen, as rows of (r, g, b, a)."""
        path = os.path.join(SHOTS, name)
        self.game.screenshot(path)
        self.game.step()
        width, height, rows = read_png(path)
        self.assertEqual((width, height), (1280, 720))
        return rows

    def glow_area(self, rows, facing):
        """The screen points of the glow's 40 x 40 square, found from where
        the hat's front (its band over the brim, rows 22 and 23 of 28, origin
        (10, 27)) shows: first its top-left pixel."""
        top, left = next((y, x) for y, row in enumerate(rows) for x, p in enumerate(row) if p[:3] == HAT_FRONT)
        hatx, haty = left + (10 if facing == 1 else 14), top + 5
        return [(x, y) for y in range(haty - 20, haty + 20) for x in range(hatx - 20, hatx + 20)]

    def test_a_health_potion_flashes_the_body_red(self):
        g = self.game
        self.face(1)
        g.step()
        # The step lowers the timer before the frame is drawn: 5 steps left.
        g.set("obj_player", "potion_used_type", "hp")
        g.set("obj_player", "potion_used_timer", 6)
        g.set("obj_player", "potion_used", 1)
        flashed, path = self.shot("vesk_potion_flash.png")
        self.assertEqual(g.get("obj_player", "image_alpha"), 1)
        g.set("obj_player", "potion_used", 0)
        plain, _ = self.shot("vesk_potion_plain.png")
        # The middle of the body (40 x 62, standing on its feet): its colour
        # 0.6 of the way, the flash's red the rest.
        x, y = X, Y - 31
        expected = [0.6 * c + 0.4 * r for c, r in zip(plain(x, y), (255, 0, 0))]
        for got, want in zip(flashed(x, y), expected):
            self.assertLessEqual(abs(got - want), 3, (flashed(x, y), plain(x, y), path))

    def test_the_player_stands_on_the_ground_with_its_body_above_its_feet(self):
        g = self.game
        ground = 9888  # the top of the terrain block under the spawn
        x = 1312
        self.face(1)
        for name, value in [("x", x), ("y", ground - 40), ("ready", 1), ("hspd", 0), ("vspd", 0)]:
            g.set("obj_player", name, value)
        g.set("global", "settings_gravity", self.gravity)
        try:
            # It falls and lands with its feet, its origin, on the ground.
            g.step_until(lambda: g.get("obj_player", "inair") == 0 and g.get("obj_player", "y") == ground, limit=120)
            g.step_until(lambda: g.get("obj_player", "area_fade") == 0, limit=300)
            g.step(2)
            self.assertEqual([g.get("obj_player", n) for n in ("x", "y", "inair")], [x, ground, 0])
            standing, path = self.shot("vesk_standing.png")
            g.set("obj_player", "visible", 0)
            empty, _ = self.shot("vesk_standing_plain.png")
        finally:
            g.set("obj_player", "visible", 1)
            g.set("global", "settings_gravity", 0)
            self.face(1)
            g.step(2)

        def drawn(xs, ys):
            return [(px, py) for px in xs for py in ys if standing(px, py) != empty(px, py)]

        # The body fills the 40 x 62 above the feet, centred on them ...
        body = drawn(range(x - 20, x + 20), range(ground - 62, ground))
        self.assertGreater(len(body), 0.95 * 40 * 62, path)
        # ... nothing of it below the feet, where the ground shows, nor beside it.
        self.assertEqual(drawn(range(x - 40, x + 40), range(ground, ground + 30)), [], path)
        self.assertEqual(
            drawn(list(range(x - 40, x - 20)) + list(range(x + 20, x + 40)), range(ground - 62, ground)), [], path
        )

    def test_a_remote_player_with_its_labels(self):
        g = self.game
        self.face(1)
        dummy = str(g.instance("obj_player_dummy", X + 150, Y))
        try:
            for name, value in [
                ("sprite_index", self.index("spr_character_idle")),
                ("character", "Bob"),
                ("circle", "Knights"),
                ("title", "Hero"),
                ("showtags", 1),
                ("status", 99),
                ("sub", 3),
                ("hat", "spr_ribbow"),
                ("equipped_hatskin", "spr_hatskin_goldplated_icon"),
                ("replay_level", 2),
                ("replay_roman", "II"),
                ("trihard_level", 3),
                ("trihard_roman", "III"),
                ("ability", 1),
                ("abilitytype", "agi"),
                ("abilitylevel", 2),
                ("dot_dmg", "r"),
                ("realgrav", 0),
                ("vspd", 0),
            ]:
                g.set(dummy, name, value)
            g.step()
            on_screen, path = self.shot("vesk_remote_player.png")
            # The name in white over its black outline, 105 above the feet.
            name_area = [on_screen(x, y) for x in range(X + 150 - 20, X + 150 + 20) for y in range(Y - 105, Y - 90)]
            self.assertIn((255, 255, 255), name_area, path)
            self.assertIn((0, 0, 0), name_area, path)
        finally:
            g.call("none", "instance_destroy", int(dummy))


if __name__ == "__main__":
    unittest.main()
