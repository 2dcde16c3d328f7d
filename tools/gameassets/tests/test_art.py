"""Texture pages: pictures laid out tallest first on shelves, each on the
first page with room for it, every picture's pixels at its entry's place and
no two pictures touching; a picture drawn stretched framed by its own edge
texels."""

import unittest

from gameassets.art import Atlas
from gameassets.imaging import Image


def solid(w, h, shade):
    return Image.new("RGBA", (w, h), (shade, 255 - shade, 7, 255))


def laid_out(side, *rounds):
    """An atlas of pages `side` pixels square holding a picture of each
    size, laid out after each round of sizes, and the pictures by entry
    index."""
    atlas = Atlas(side)
    pictures = {}
    for sizes in rounds:
        for w, h in sizes:
            picture = solid(w, h, 10 + len(pictures))
            pictures[atlas.add_image(picture, w, h)] = picture
        atlas.lay_out()
    return atlas, pictures


def touching(boxes):
    """The pairs of boxes (page, x0, y0, x1, y1) with no clear pixel
    between them."""
    pairs = []
    for i, (page, x0, y0, x1, y1) in enumerate(boxes):
        for other, a0, b0, a1, b1 in boxes[i + 1 :]:
            if other == page and x1 >= a0 and a1 >= x0 and y1 >= b0 and b1 >= y0:
                pairs.append((boxes[i], (other, a0, b0, a1, b1)))
    return pairs


class LayOut(unittest.TestCase):
    # (what it shows, page side, picture sizes in the order taken, pages)
    CASES = [
        # Taken as they come, the short ones would open a low shelf under the
        # first tall one and push the second tall one onto a page of its own.
        (
            "tall pictures share shelves, short ones fill the rest",
            32,
            [(15, 15), (15, 2), (15, 2), (15, 2), (15, 15)],
            1,
        ),
        ("a short picture taken last goes back to an earlier page's room", 32, [(20, 20), (20, 20), (10, 5)], 2),
        ("one picture as large as the page", 16, [(16, 16)], 1),
        ("pictures one pixel apart: two of half the side do not share a row", 16, [(8, 8), (8, 8)], 2),
    ]

    def test_pages_taken(self):
        for what, side, sizes, pages in self.CASES:
            with self.subTest(what):
                atlas, _ = laid_out(side, sizes)
                self.assertEqual(len(atlas.pages), pages)

    def test_a_short_picture_taken_last_lands_on_the_first_page(self):
        atlas, _ = laid_out(32, [(20, 20), (20, 20), (10, 5)])
        self.assertEqual([e["page"] for e in atlas.entries], [0, 1, 0])

    def test_every_picture_at_its_place_and_none_touching(self):
        sizes = [(w, h) for w, h in [(30, 9), (4, 31), (17, 17), (1, 1), (64, 3), (9, 30), (12, 12)] * 6]
        cases = [(what, side, [case_sizes]) for what, side, case_sizes, _ in self.CASES] + [
            ("many of many sizes", 64, [sizes]),
            # Taller pictures taken after a layout go around the shelves laid.
            ("a second round taller than the first", 32, [[(10, 3)] * 4, [(10, 12)] * 4]),
        ]
        for what, side, rounds in cases:
            with self.subTest(what):
                atlas, pictures = laid_out(side, *rounds)
                boxes = []
                for index, entry in enumerate(atlas.entries):
                    x, y, w, h, page = entry["x"], entry["y"], entry["width"], entry["height"], entry["page"]
                    self.assertLessEqual(x + w, side)
                    self.assertLessEqual(y + h, side)
                    on_page = atlas.pages[page].image.crop((x, y, x + w, y + h))
                    self.assertEqual(on_page.tobytes(), pictures[index].tobytes(), "picture %d" % index)
                    boxes.append((page, x, y, x + w, y + h))
                self.assertEqual(touching(boxes), [])


class Frames(unittest.TestCase):
    def test_a_stretched_picture_is_framed_by_its_edge_texels_and_a_whole_one_is_not(self):
        # A texel a sample reaches just past a stretched picture's edge (a
        # pixel centred on the edge of a panel drawn at a half-pixel place)
        # is its own edge colour, at the page's edges too, where the sampler
        # wraps to the page's far side.
        atlas = Atlas(64)

        def picture(w, h, seed):
            image = Image.new("RGBA", (w, h))
            image.putdata([(seed + 3 * x, 200 - 5 * y, seed, 255 - x - y) for y in range(h) for x in range(w)])
            return image

        # (picture, drawn at), the stretched ones first on the page
        taken = [(picture(20, 12, 40), (100, 60)), (picture(9, 12, 90), (45, 60)), (picture(8, 5, 7), (8, 5))]
        indexes = [atlas.add_image(image, *size) for image, size in taken]
        atlas.lay_out()
        boxes = []
        for index, (image, size) in zip(indexes, taken):
            entry = atlas.entries[index]
            x, y, w, h = entry["x"], entry["y"], entry["width"], entry["height"]
            page = atlas.pages[entry["page"]].image
            stretched = image.size != size
            with self.subTest(picture=image.size, drawn=size):
                self.assertEqual((entry["target_width"], entry["target_height"]), size)
                self.assertEqual(page.crop((x, y, x + w, y + h)).tobytes(), image.tobytes())
                if stretched:
                    ring = [(i, -1) for i in range(-1, w + 1)] + [(i, h) for i in range(-1, w + 1)]
                    ring += [(-1, j) for j in range(h)] + [(w, j) for j in range(h)]
                    for i, j in ring:
                        edge = (min(max(i, 0), w - 1), min(max(j, 0), h - 1))
                        self.assertEqual(page.getpixel((x + i, y + j)), image.getpixel(edge), (i, j))
                else:  # the clear pixel between it and the framed one before it
                    self.assertGreater(x, 0)
                    self.assertEqual(page.getpixel((x - 1, y)), (0, 0, 0, 0))
            frame = 1 if stretched else 0
            boxes.append((entry["page"], x - frame, y - frame, x + w + frame, y + h + frame))
        self.assertEqual(boxes[0][1:3], (0, 0))  # the first one's frame in the page's corner
        self.assertEqual(touching(boxes), [])


if __name__ == "__main__":
    unittest.main()
