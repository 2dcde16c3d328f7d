"""What the weapon skins look like in a real window, read back from the
pictures the client composes and from the screen, against references
computed here from the manifest's own pictures: the stencil skin's picture
within the weapon's silhouette, the pattern skin's fill of the swoosh, and
the particle skin's light, which shows only through the swoosh and is
added onto the scene. The test pictures are asymmetric, so a picture
mirrored the wrong way fails."""
import json
import os
import shutil
import tempfile
import unittest

from fixtures import InTheWorldInAWindow
from support.png_pixels import read_png

SHOTS = os.environ.get("VESK_TEST_SHOTS", tempfile.gettempdir())
MANIFEST = os.path.join(os.path.dirname(__file__), "..", "..", "game", "assets", "sprites.json")
X, Y = 20000, 5000
EV_DRAW = 8


def manifest_sprites():
    with open(MANIFEST) as f:
        return {e["name"]: e for e in json.load(f)}


class Picture:
    """A sprite of the manifest drawn from its frame art: (r, g, b, a) at a
    texel, clear past the rows."""

    def __init__(self, entry):
        self.width, self.height = entry["width"], entry["height"]
        self.origin = entry["origin"]
        art = entry["frame_art"][0]
        self.colour, self.rows = tuple(art["fill"]), art["rows"]

    def at(self, u, v):
        row = self.rows[v] if v < len(self.rows) else ""
        return self.colour if u < len(row) and row[u] == "#" else (0, 0, 0, 0)

    def covers(self, u, v):
        return self.at(u, v)[3] > 0

    def placed(self, x, y, xscale):
        """{(px, py): (u, v)}: where the picture's texels land when drawn
        with its origin at (x, y), mirrored when xscale is -1."""
        out = {}
        for v in range(self.height):
            for u in range(self.width):
                dx = u - self.origin[0]
                px = x + dx if xscale == 1 else x - dx - 1
                out[(px, y + v - self.origin[1])] = (u, v)
        return out


def over_clear(colour):
    """A texel drawn with normal blending onto a layer cleared to white
    with alpha 0 (the test pictures are opaque or clear)."""
    return colour if colour[3] == 255 else (255, 255, 255, 0)


def dest_alpha_src_colour(b, d):
    """B drawn onto D with the source factor D's alpha and the destination
    factor B's colour, channel by channel, alpha included, clamped."""
    return tuple(min(255, round(bc * d[3] / 255 + dc * bc / 255)) for bc, dc in zip(b, d))


class WeaponSkinsOnScreen(InTheWorldInAWindow):
    spot = (X, Y)

    @classmethod
    def prepare(cls):
        g = cls.game
        cls.sprites = manifest_sprites()
        g.set("global", "particles", 1)
        # Ground under the player: an attack in the air stops at once.
        ground = g.instance("obj_step_on", X - 200, Y)  # its top under the feet
        g.set(str(ground), "sprite_index", cls.index("spr_block1"))
        g.set(str(ground), "image_xscale", 20)
        # The petal skins' trail and its swoosh particles along the blade,
        # which the step lays for the same skins, stay off the screen: only
        # the swoosh's light through the composition is read. So do the
        # labels over the player.
        for system in ("iticipf_weapon_sys", "iticipf_weapon_sys2"):
            g.call("none", "part_system_automatic_draw", g.get("obj_player", system), 0)
        for name, value in [("character", ""), ("circle", ""), ("equipped_hat", "")]:
            g.set("obj_player", name, value)

    def picture(self, name):
        return Picture(self.sprites[name])

    def saved(self, surface, name):
        """A surface's pixels: rows of (r, g, b, a). The picture is written
        into the game's save area, then copied beside the screenshots."""
        self.game.call("none", "surface_save", surface, name)
        path = os.path.join(self.game.settings.name, "vesk", name)
        shutil.copy(path, os.path.join(SHOTS, name))
        width, height, rows = read_png(path)
        return rows

    def frame_layers(self, variables, names):
        """The pixels of the player's work surfaces in `variables` as the
        next frame's stage leaves them: kept past the stage's end, read,
        then freed."""
        g = self.game
        g.stub("surface_free", 0)
        g.step()
        g.unstub("surface_free")
        layers = [g.get("obj_player", v) for v in variables]
        pixels = [self.saved(layer, name) for layer, name in zip(layers, names)]
        for layer in layers:
            g.call("none", "surface_free", layer)
        return pixels

    def face(self, facing):
        g = self.game
        g.set("obj_player", "sd", facing)
        g.set("obj_player", "direction", 0 if facing == 1 else 180)
        g.set("obj_player", "image_xscale", facing)
        g.set("obj_player", "x", X)
        g.set("obj_player", "y", Y)

    def attack(self, skin, frame, facing):
        g = self.game
        self.face(facing)
        # The weapon as an attack's start takes it (the step names `cweps`
        # from `cwep`), held still at the frame.
        for name, value in [
            ("attacking", 1),
            ("cwep", "spr_classicsword"),
            ("cweps", "spr_classicsword"),
            ("wep_base", "spr_classicsword"),
            ("sprite_index", self.index("spr_classicsword_attack")),
            ("image_speed", 0),
            ("image_index", frame),
            ("equipped_weaponskin", skin),
        ]:
            g.set("obj_player", name, value)

    def stop(self):
        g = self.game
        g.set("obj_player", "attacking", 0)
        g.set("obj_player", "equipped_weaponskin", "no_skin")
        g.set("obj_player", "sprite_index", self.index("spr_character_idle"))
        g.set("obj_player", "image_index", 0)

    def mismatches(self, got, want, tolerance=2):
        """Where `got` differs from `want` by more than the tolerance; a
        clear pixel by its alpha alone (its colour shows nowhere)."""
        out = []
        for (x, y), w in want.items():
            channels = [3] if w[3] == 0 else range(4)
            if any(abs(got[y][x][c] - w[c]) > tolerance for c in channels):
                out.append((x, y, got[y][x], w))
        return out

    # --- the stencil skins ------------------------------------------------
    def test_the_stencil_picture_fills_the_silhouette(self):
        g = self.game
        background = self.picture("spr_stencilconstellation_background")
        silhouette = self.picture("spr_stencil_classicsword")
        width, height = 3 * background.width, 3 * background.height
        results = {}
        try:
            for facing in (1, -1):
                side = "right" if facing == 1 else "left"
                with self.subTest(facing=side):
                    self.attack("spr_weaponskin_stencilconstellation_icon", 0, facing)
                    g.set("obj_player", "stencil_x", 5)
                    g.set("obj_player", "stencil_y", 7)
                    # Kept past the frame's stage, to be read.
                    b_rows, result = self.frame_layers(
                        ("stencil_surface1", "stencil_surface2"),
                        ("vesk_stencil_picture_%s.png" % side, "vesk_stencil_result_%s.png" % side),
                    )
                    self.assertEqual((len(result), len(result[0])), (height, width))
                    # The picture tiled from (-5, -7): it moves up and left.
                    tiled = {
                        (px, py): over_clear(background.at((px + 5) % background.width, (py + 7) % background.height))
                        for py in range(height)
                        for px in range(width)
                    }
                    self.assertEqual(self.mismatches(b_rows, tiled, 0)[:5], [])
                    # The silhouette in the middle, then the formula.
                    placed = silhouette.placed(width // 2, height // 2, facing)
                    want = {}
                    for (px, py), b in tiled.items():
                        texel = placed.get((px, py))
                        d = over_clear(silhouette.at(*texel)) if texel else (255, 255, 255, 0)
                        want[(px, py)] = dest_alpha_src_colour(b, d)
                    self.assertEqual(self.mismatches(result, want)[:5], [])
                    inside = sum(1 for p in want.values() if p[3] == 255)
                    self.assertGreater(inside, 50)
                    results[facing] = result
            self.assertNotEqual(results[1], results[-1])
        finally:
            self.stop()

    def test_a_stencil_skin_on_screen(self):
        """One frame of the running client with the stencil skin, kept as a
        screenshot: the weapon's silhouette shows the picture, brightened,
        at the place the silhouette itself would be drawn."""
        g = self.game
        silhouette = self.picture("spr_stencil_classicsword")
        try:
            self.attack("spr_weaponskin_stencilconstellation_icon", 0, 1)
            path = os.path.join(SHOTS, "vesk_stencil_skin.png")
            g.screenshot(path)
            g.step()
            vx, vy = g.get("obj_client", "view_xview", 0), g.get("obj_client", "view_yview", 0)
            _, _, rows = read_png(path)
            blue = silhouette.colour[2] / 255
            lit = [
                rows[int(py - vy)][int(px - vx)][:3]
                for (px, py), texel in silhouette.placed(X, Y, 1).items()
                if silhouette.covers(*texel)
            ]
            # The picture's blue, (60, 90, 200), doubled by the silhouette's
            # own (1 + 50 / 255), shows wherever the picture has a dot.
            self.assertIn(min(255, round(200 * (1 + blue))), [p[2] for p in lit], path)
        finally:
            self.stop()

    # --- the pattern skins ------------------------------------------------
    def test_the_pattern_fills_the_swoosh(self):
        g = self.game
        swoosh = self.picture("spr_iticipf_swoosh_classicsword")
        rainbow = tuple(self.sprites["spr_wsfiti_rainbow_1"]["fill"])
        g.set("obj_player", "iticipf_swoosh_sprite", self.index("spr_iticipf_swoosh_classicsword"))
        composed = {}
        for skin, facing, colour in [
            ("spr_weaponskin_rainbowshift_icon", 1, rainbow),
            ("spr_weaponskin_wsfiti_icon", 1, (255, 255, 255, 255)),
            ("spr_weaponskin_rainbowshift_icon", -1, rainbow),
        ]:
            with self.subTest(skin=skin, facing=facing):
                self.face(facing)
                g.set("obj_player", "equipped_weaponskin", skin)
                g.on_draw("obj_player", "wsfiti_draw")
                g.step()
                rows = self.saved(g.get("obj_player", "iticipf_surface2"), "vesk_pattern_%s_%d.png" % (skin, facing))
                placed = swoosh.placed(160, 160, facing)
                inside = {p: colour for p, texel in placed.items() if swoosh.covers(*texel)}
                self.assertEqual(self.mismatches(rows, inside)[:5], [])
                outside = [
                    (x, y) for y in range(320) for x in range(320) if (x, y) not in inside and rows[y][x][3] != 0
                ]
                self.assertEqual(outside[:5], [])
                composed[(skin, facing)] = rows
        # Facing left is the mirror image about the square's middle.
        right, left = (
            composed[("spr_weaponskin_rainbowshift_icon", 1)],
            composed[("spr_weaponskin_rainbowshift_icon", -1)],
        )
        self.assertEqual([[p[3] for p in row[::-1]] for row in right], [[p[3] for p in row] for row in left])
        g.set("obj_player", "equipped_weaponskin", "no_skin")

    # --- the particle skins -----------------------------------------------
    def test_the_particle_light_shows_only_through_the_swoosh(self):
        """The frame's two layers, kept past the stage: the black cover
        with the swoosh's hole, and the sum added onto the scene (black adds
        nothing), which holds light only inside the hole; and the screen,
        where that light brightens the sky within the swoosh alone."""
        g = self.game
        swoosh = self.picture("spr_iticipf_swoosh_classicsword")
        try:
            for facing in (1, -1):
                side = "right" if facing == 1 else "left"
                with self.subTest(facing=side):
                    # The same frame of the swing without the skin, then with it.
                    shots = []
                    for skin, name in (
                        ("no_skin", "vesk_swoosh_plain_%s.png"),
                        ("spr_weaponskin_iticipf_icon", "vesk_swoosh_%s.png"),
                    ):
                        self.attack(skin, 4, facing)
                        g.step(6)  # the bursts build up
                        shots.append(os.path.join(SHOTS, name % side))
                        g.screenshot(shots[-1])
                        g.step()  # the picture is taken as the next frame is shown
                    self.light_added_within(*shots, swoosh, facing)
                    cover, light = self.frame_layers(
                        ("iticipf_surface", "iticipf_surface2"),
                        ("vesk_swoosh_cover_%s.png" % side, "vesk_swoosh_light_%s.png" % side),
                    )
                    hole = {p for p, texel in swoosh.placed(160, 160, facing).items() if swoosh.covers(*texel)}
                    want = {
                        (x, y): (0, 0, 0, 0) if (x, y) in hole else (0, 0, 0, 255)
                        for y in range(320)
                        for x in range(320)
                    }
                    self.assertEqual(self.mismatches(cover, want, 0)[:5], [])
                    stray = [
                        (x, y, light[y][x])
                        for y in range(320)
                        for x in range(320)
                        if (x, y) not in hole and light[y][x][:3] != (0, 0, 0)
                    ]
                    self.assertEqual(stray[:5], [], "light outside the swoosh")
                    lit = sum(1 for x, y in hole if sum(light[y][x][:3]) > 60)
                    self.assertGreater(lit, len(hole) // 4, "the light shows in the swoosh")
        finally:
            self.stop()

    def light_added_within(self, plain_shot, shot, swoosh, facing):
        """On the screen: within the swoosh's box, its pixels no darker than
        the same frame without the skin and mostly brighter (the light is
        added, over the sky and the body alike), the rest of the box as it
        was without the skin."""
        g = self.game
        vx, vy = g.get("obj_client", "view_xview", 0), g.get("obj_client", "view_yview", 0)
        _, _, plain_rows = read_png(plain_shot)
        _, _, rows = read_png(shot)
        box = swoosh.placed(X, Y, facing)
        screen = lambda p, pixels: pixels[int(p[1] - vy)][int(p[0] - vx)][:3]
        inside = [p for p, texel in box.items() if swoosh.covers(*texel)]
        outside = [
            (p, screen(p, rows))
            for p, texel in box.items()
            if not swoosh.covers(*texel) and screen(p, rows) != screen(p, plain_rows)
        ]
        self.assertEqual(outside[:5], [], shot)
        darker = [
            (p, screen(p, rows)) for p in inside if any(c < s for c, s in zip(screen(p, rows), screen(p, plain_rows)))
        ]
        self.assertEqual(darker[:5], [], shot)
        brighter = sum(1 for p in inside if sum(screen(p, rows)) > sum(screen(p, plain_rows)) + 30)
        self.assertGreater(brighter, len(inside) // 4, shot)


if __name__ == "__main__":
    unittest.main()
