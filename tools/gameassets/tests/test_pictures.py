"""The placeholder pictures: the places the game draws other things into
stay see-through, the windows hide what lies behind them, the game's
texts read on the pictures they are written on, and every build draws the
same pixels."""

import os
import unittest

from gameassets.art import stored_size
from gameassets.manifest import Manifest, item_records
from gameassets.pictures import Studio, background_picture, sprite_picture

GAME = os.path.join(os.path.dirname(__file__), "..", "..", "..", "game")


def picture(manifest, name, frame=0, studio=None):
    entry = next(s for s in manifest.lists["sprites"] if s is not None and s["name"] == name)
    entry = dict(entry, frame_count=entry.get("frame_count", 1))
    return sprite_picture(studio or manifest.studio, entry, frame, stored_size(entry["width"], entry["height"]))


def background(manifest, name):
    """The background's picture at the size it is stored at, and the factor
    from its own size to that."""
    entry = next(b for b in manifest.lists["backgrounds"] if b is not None and b["name"] == name)
    w, h = entry.get("width", 32), entry.get("height", 32)
    size = stored_size(w, h)
    return background_picture(manifest.studio, entry, size), size[0] / w


def luminance(rgb):
    """The relative luminance of an sRGB colour (WCAG 2)."""

    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """The contrast ratio of two colours (WCAG 2): 1 to 21."""
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


# The colours the game writes its texts in.
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
VERSION_BLUE = (142, 202, 251)  # the login screen's version line
CHANNELS = {"world": WHITE, "circle": (0, 255, 0), "whisper": (255, 0, 255)}  # the chat entry's channels
READS = 4.5  # the least contrast of normal text
OPAQUE = 245  # the least alpha of a window's inside


class WhatTheGameDrawsOverThem(unittest.TestCase):
    """Frames the game draws cells, fields or fills into: (sprite, the
    boxes that must be clear, points of the frame that must show)."""

    @classmethod
    def setUpClass(cls):
        cls.manifest = Manifest(os.path.join(GAME, "assets"), [])

    def alpha(self, image, x, y):
        return image.getpixel((x, y))[3]

    def test_the_cells_of_the_bars_and_the_login_fields_are_see_through(self):
        cases = [
            # The hotbar's ten slots from 8 pixels in, 6 down, 40 apart.
            ("spr_hotkey_full", [(8 + 40 * k, 6, 8 + 40 * k + 39, 45) for k in range(10)], [(3, 3), (412, 44)]),
            # The two text fields, which the panel is drawn over.
            ("spr_userpass", [(101, 3, 319, 23), (101, 31, 319, 51)], [(20, 10), (20, 40)]),
        ]
        for name, clear, solid in cases:
            with self.subTest(name):
                image = picture(self.manifest, name)
                covered = [
                    (x, y)
                    for x0, y0, x1, y1 in clear
                    for y in range(y0, y1 + 1)
                    for x in range(x0, x1 + 1)
                    if self.alpha(image, x, y)
                ]
                self.assertEqual(covered[:5], [])
                self.assertTrue(all(self.alpha(image, x, y) > 200 for x, y in solid))

    def test_the_store_frame_is_light_where_its_keepers_name_is_written_in_black(self):
        image = picture(self.manifest, "spr_shop_window")
        # The name starts 44 pixels in, its 18-point letters from the top edge.
        for x, y in [(50, 6), (120, 10), (300, 13)]:
            with self.subTest(point=(x, y)):
                red, green, blue, alpha = image.getpixel((x, y))
                self.assertGreater(alpha, 0)
                self.assertGreater(min(red, green, blue), 150, "dark ink must read on it")

    def test_the_hud_tracks_lie_under_its_bars(self):
        image = picture(self.manifest, "spr_hud")
        for x, y in [(12, 32), (211, 49), (12, 54), (211, 71), (12, 82), (211, 86)]:
            with self.subTest(point=(x, y)):
                red, green, blue, alpha = image.getpixel((x, y))
                self.assertGreater(alpha, 200)
                self.assertLess(max(red, green, blue), 60, "a dark track the fill stands out on")


class TheWindowsHideWhatLiesBehind(unittest.TestCase):
    """Every window, bar and cell is nearly opaque inside its frame's edge
    (the game draws everything on them after them, and the inventory's
    cells at 0.85 alpha itself)."""

    @classmethod
    def setUpClass(cls):
        cls.manifest = Manifest(os.path.join(GAME, "assets"), [])

    def test_the_insides_are_nearly_opaque(self):
        # fmt: off
        names = ["spr_abilitymenu", "spr_claimsmenu", "spr_collection_ui", "spr_stat_window",
                 "spr_iwheel_circle_competition", "spr_iwheel_circle_shop", "spr_iwheel_circle_ui", "spr_hybridmenu",
                 "spr_shop_window", "spr_ui_hatfuse", "spr_ui_weaponfuse", "spr_combo_slots", "spr_slot", "spr_sslot",
                 "spr_eslot", "spr_hslot", "spr_userpass", "spr_control_info", "spr_control_credits"]
        # fmt: on
        for name in names:
            with self.subTest(name):
                image = picture(self.manifest, name)
                w, h = image.size
                # fmt: off
                clear = {(x, y) for x0, y0, x1, y1 in ((101, 3, 319, 23), (101, 31, 319, 51)) if name == "spr_userpass"
                         for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}   # the fields the panel lies over
                thin = [(x, y) for y in range(3, h - 3) for x in range(3, w - 3)
                        if (x, y) not in clear and image.getpixel((x, y))[3] < OPAQUE]
                # fmt: on
                self.assertEqual(thin[:5], [])


class TheGamesTextsRead(unittest.TestCase):
    """Where the game writes a text on a picture, in the colour it writes
    it in, every pixel under the text contrasts with it enough to read."""

    @classmethod
    def setUpClass(cls):
        cls.manifest = Manifest(os.path.join(GAME, "assets"), [])

    def worst(self, image, scale, ink, boxes):
        """The least contrast of the ink on the picture over the boxes (in
        the picture's own pixels), and where it is."""
        found = []
        for x0, y0, x1, y1 in boxes:
            for y in range(int(y0 * scale), int(y1 * scale) + 1):
                for x in range(int(x0 * scale), int(x1 * scale) + 1):
                    pixel = image.getpixel((x, y))
                    self.assertGreaterEqual(pixel[3], OPAQUE, (x, y))
                    found.append((round(contrast(ink, pixel), 2), (x, y)))
        return min(found)

    def test_each_text_on_its_picture(self):
        rows = [(9, 27 + 24 * k, 40, 39 + 24 * k) for k in range(7)]
        values = [(x0, 28 + 24 * k, x1, 38 + 24 * k) for k in range(7) for x0, x1 in ((46, 68), (74, 96))]
        cases = [
            # (picture, the ink, the boxes the game writes it in)
            ("spr_stat_window", BLACK, rows + values),  # the labels and the values
            ("spr_claimsmenu", WHITE, [(20, 1, 110, 14)]),  # "ITEM CLAIM"
            ("spr_claimsmenu", WHITE, [(136, 18, 362, 45)]),  # "From:" and "Subject:"
            ("spr_claimsmenu", BLACK, [(145, 60, 345, 130)]),  # the message
            ("spr_claimsmenu", BLACK, [(146, 178, 245, 189), (268, 178, 360, 189)]),  # the gold and the credits
            # The keys' letters of the combo bar's five slots.
            ("spr_combo_slots", BLACK, [(45 * n + 34, 30, 45 * n + 40, 41) for n in range(1, 6)]),
            ("spr_hslot", BLACK, [(33, 26, 37, 37)]),  # the hotbar slot's digit
            # The fusion windows: their titles; a hat's stats, three columns
            # of five; the weapon traits and the two lines under them.
            (
                "spr_ui_hatfuse",
                BLACK,
                [(6, 6, 200, 28)]
                + [(c - 10, 167 + 24 * k, c + 10, 178 + 24 * k) for c in (107, 286, 466) for k in range(5)],
            ),
            ("spr_ui_weaponfuse", BLACK, [(6, 6, 200, 28)]),
            ("spr_ui_weaponfuse", WHITE, [(205, 150, 345, 351)]),
            # The circle windows: the circle's name or the week's title, and
            # the funds; the members' names in their three columns and the
            # kick or leave caption; the regions and the time left.
            ("spr_iwheel_circle_ui", BLACK, [(6, 6, 250, 30), (40, 366, 150, 382)]),
            (
                "spr_iwheel_circle_ui",
                WHITE,
                [(8, 95, 172, 350), (186, 95, 352, 350), (366, 95, 530, 350), (300, 367, 530, 382)],
            ),
            ("spr_iwheel_circle_shop", BLACK, [(6, 6, 250, 30), (10, 92, 530, 345), (40, 366, 530, 382)]),
            ("spr_iwheel_circle_competition", BLACK, [(6, 6, 300, 28)]),
            ("spr_iwheel_circle_competition", WHITE, [(220, 80, 350, 345), (6, 359, 300, 392)]),
        ]
        # A stack's count, in a slot (4 in, 25 down, the item drawn about the
        # slot's middle) and, for a potion, on the combo bar (about the
        # middle, 23 down): boxes of a 40 x 40 cell.
        for name, boxes in (
            ("spr_potion_health_1", [(5, 26, 16, 34), (14, 24, 26, 34)]),
            ("spr_lootbox_weak_1", [(5, 26, 16, 34)]),
        ):
            entry = next(s for s in self.manifest.lists["sprites"] if s is not None and s["name"] == name)
            dx, dy = (20 - o for o in entry.get("origin", (0, 0)))
            cases.append((name, WHITE, [(x0 - dx, y0 - dy, x1 - dx, y1 - dy) for x0, y0, x1, y1 in boxes]))
        for name, ink, boxes in cases:
            with self.subTest(name, ink=ink, at=boxes[0]):
                least = self.worst(picture(self.manifest, name), 1, ink, boxes)
                self.assertGreaterEqual(least[0], READS, least)

    def test_the_login_screens_lines_on_its_backdrop(self):
        image, scale = background(self.manifest, "bg_welcome")
        for ink, boxes in (
            (BLACK, [(340, 375, 720, 490), (5, 120, 300, 175)]),  # the status and download lines
            (VERSION_BLUE, [(3, 702, 90, 716)]),
        ):  # the version line
            with self.subTest(ink=ink):
                least = self.worst(image, scale, ink, boxes)
                self.assertGreaterEqual(least[0], READS, least)

    def test_the_chat_entry_on_the_deep_ground(self):
        # The entry line is written along the bottom of the screen, where the
        # world's ground art shows its deep earth.
        image, scale = background(self.manifest, "bg_2k_1")
        for channel, ink in CHANNELS.items():
            with self.subTest(channel):
                least = self.worst(image, scale, ink, [(0, 1940, 1999, 1999)])
                self.assertGreaterEqual(least[0], READS, least)


class SpritesShowWhatTheyAre(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.manifest = Manifest(os.path.join(GAME, "assets"), [])

    def entry(self, name):
        return next(s for s in self.manifest.lists["sprites"] if s is not None and s["name"] == name)

    def test_named_icons_are_not_cards_of_their_names(self):
        from gameassets.pictures.catalogue import _card

        for name in (
            "spr_darticon_1",
            "spr_collection_star",
            "spr_ui_hatfuse_result",
            "spr_ui_weaponfuse_result",
            "spr_booshy_1_small",
        ):
            with self.subTest(name):
                entry = dict(self.entry(name), frame_count=1)
                card = _card(self.manifest.studio, entry, 0, (entry["width"], entry["height"]))
                self.assertNotEqual(picture(self.manifest, name).tobytes(), card.tobytes())

    def test_a_monster_stands_in_a_clear_frame(self):
        # No box behind a creature or a figure: the frame's top corners and
        # its sides above the feet are clear.
        for name in ("spr_blig", "spr_blig_walk", "spr_vcg"):
            with self.subTest(name):
                image = picture(self.manifest, name)
                w, h = image.size
                edges = [(x, y) for y in range(h - 8) for x in (0, 1, w - 2, w - 1)]
                self.assertEqual([p for p in edges if image.getpixel(p)[3]][:5], [])

    def test_a_shop_keeper_is_as_tall_as_a_player_on_the_footprint_it_had(self):
        # The game measures the distance to a shop (80 pixels to shop) from
        # its bounding box: the 32 x 32 square over its feet.
        for name in ("spr_shop", "spr_tomes", "spr_100shop"):
            with self.subTest(name):
                entry = self.entry(name)
                ox, oy = entry["origin"]
                left, top, right, bottom = entry.get("bbox", (0, 0, entry["width"] - 1, entry["height"] - 1))
                self.assertEqual((left - ox, top - oy, right - ox, bottom - oy), (-16, -32, 15, -1))
                image = picture(self.manifest, name)
                rows = [y for y in range(image.size[1]) if any(image.getpixel((x, y))[3] for x in range(image.size[0]))]
                self.assertGreaterEqual(rows[-1] - rows[0] + 1, 62)


class Determinism(unittest.TestCase):
    def test_two_studios_draw_the_same_pixels(self):
        manifest = Manifest(os.path.join(GAME, "assets"), [])
        names = [s["name"] for s in manifest.lists["sprites"] if s is not None][::23]
        fresh = Studio(None, manifest.studio.items, manifest.studio.monsters)
        for name in names:
            with self.subTest(name):
                self.assertEqual(picture(manifest, name).tobytes(), picture(manifest, name, studio=fresh).tobytes())


class TheGamesOwnData(unittest.TestCase):
    def test_the_item_pictures_are_drawn_from_the_games_item_document(self):
        # Without the document every item falls back to a plain labelled card,
        # which nothing else would notice.
        records = item_records(os.path.join(GAME, "assets"))
        self.assertGreater(len(records), 100)
        self.assertIn("spr_soldiercap", records)


if __name__ == "__main__":
    unittest.main()
