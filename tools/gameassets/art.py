"""Texture pages: every placeholder picture packed onto pages of 1024 x 1024,
one page entry a picture.

Pictures up to WHOLE_SIDE on a side (the windows, panels and bars, whose
labels must stay sharp) are stored whole; larger ones (the far scenery,
the fog) at a reduced size of at most MAX_SIDE, drawn stretched to their
full size (the page entry's source is smaller than its target), so the
pages stay few and small. What each picture shows is drawn
by the painters of `gameassets.pictures`.
"""

from __future__ import annotations

import hashlib
import math

from containerwriter import images

from .imaging import Image

PAGE_SIDE = 1024
WHOLE_SIDE = 640
MAX_SIDE = 256


def colour_of(name: str, frame: int) -> tuple:
    """A distinct, stable opaque colour for a frame of a named resource."""
    h = hashlib.sha1(f"{name}/{frame}".encode()).digest()
    return (64 + h[0] % 192, 64 + h[1] % 192, 64 + h[2] % 192, 255)


def stored_size(width: int, height: int) -> tuple:
    """The size a width x height picture is stored at on its page."""
    if max(width, height) <= WHOLE_SIDE:
        return max(1, width), max(1, height)
    shrink = math.ceil(max(width, height) / MAX_SIDE)
    return max(1, math.ceil(width / shrink)), max(1, math.ceil(height / shrink))


class Page:
    def __init__(self, side: int):
        self.side = side
        self.image = Image.new("RGBA", (side, side))
        self.shelf_y = self.shelf_h = self.cursor_x = 0

    def place(self, w: int, h: int):
        """A free spot for a w x h picture (one pixel apart), or None."""
        if self.cursor_x + w > self.side:
            self.shelf_y += self.shelf_h + 1
            self.cursor_x = self.shelf_h = 0
        if self.shelf_y + h > self.side or w > self.side:
            return None
        spot = (self.cursor_x, self.shelf_y)
        self.cursor_x += w + 1
        self.shelf_h = max(self.shelf_h, h)
        return spot


class Atlas:
    """Texture pages and page entries of every placeholder picture."""

    def __init__(self, side: int = PAGE_SIDE):
        self.side = side
        self.pages: list[Page] = []
        self.entries: list[dict] = []

    def add_image(self, image, width: int, height: int) -> int:
        """Places a picture (an RGBA image, at most width x height) that is
        drawn at width x height, and returns the index of its page entry."""
        page, x, y = self._place(*image.size)
        page.image.paste(image, (x, y))
        return self._entry(x, y, image.size[0], image.size[1], width, height)

    def add_picture(self, width: int, height: int, rgba: bytes) -> int:
        """Places a finished picture (row by row, 4 bytes a pixel) at its own
        size and returns the index of its page entry."""
        return self.add_image(Image.frombytes("RGBA", (width, height), rgba), width, height)

    def _place(self, w: int, h: int):
        """The page and spot for a w x h picture, on a new page when the
        last one is full."""
        spot = self.pages[-1].place(w, h) if self.pages else None
        if spot is None:
            self.pages.append(Page(self.side))
            spot = self.pages[-1].place(w, h)
        return (self.pages[-1], *spot)

    def _entry(self, x: int, y: int, w: int, h: int, width: int, height: int) -> int:
        """A page entry for a w x h picture at (x, y) of the last page,
        drawn at width x height."""
        self.entries.append({"x": x, "y": y, "width": w, "height": h, "offset_x": 0, "offset_y": 0,
                             "target_width": width, "target_height": height,
                             "bound_width": width, "bound_height": height, "page": len(self.pages) - 1})
        return len(self.entries) - 1

    def textures(self) -> list[dict]:
        return [{"hex": images.png(p.side, p.side, p.image.tobytes()).hex()} for p in self.pages]
