"""Texture pages: every placeholder picture packed onto pages of 1024 x 1024,
one page entry a picture, tallest first so that the pages are few.

Pictures up to WHOLE_SIDE on a side (the windows, panels and bars, whose
labels must stay sharp) are stored whole; larger ones (the far scenery,
the fog) at a reduced size of at most MAX_SIDE, drawn stretched to their
full size (the page entry's source is smaller than its target), so the
pages stay few and small. What each picture shows is drawn
by the painters of `gameassets.pictures`.

A stretched picture lies on its page inside a frame one texel wide that
repeats its edge texels. Where a pixel's centre falls on its left or top
edge (the far hills' panels, edge to edge and moving at 0.3 of the view,
at every view x ending in 5), the rasteriser's rounding may sample a hair
past the edge: without the frame, the clear pixel beside the picture or,
at the page's edge, the page's far side (the sampler wraps), and a line
of what lies behind shows between two panels. Pictures stored whole keep
no frame: drawn at whole places, their pixels sample texels' centres.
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


def framed(image):
    """The picture inside a frame one texel wide of its own edge texels
    (the corners take the corner texels)."""
    w, h = image.size
    out = Image.new("RGBA", (w + 2, h + 2))
    # Each paste overwrites the ones before it: the corners first, then the
    # sides, the picture itself last.
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1), (0, -1), (0, 1), (-1, 0), (1, 0), (0, 0)):
        out.paste(image, (1 + dx, 1 + dy))
    return out


class Page:
    """A texture page filled shelf by shelf: rows as tall as the first
    picture laid on them, pictures one pixel apart."""

    def __init__(self, side: int):
        self.side = side
        self.image = Image.new("RGBA", (side, side))
        self.shelves: list[list[int]] = []  # [y, height, next free x]
        self.top = 0  # the first row below the last shelf

    def place(self, w: int, h: int):
        """A free spot for a w x h picture (one pixel apart), or None: on
        the first shelf it fits on, else on a new shelf below the last."""
        if w > self.side:
            return None
        for shelf in self.shelves:
            y, height, x = shelf
            if h <= height and x + w <= self.side:
                shelf[2] = x + w + 1
                return x, y
        y = self.top
        if y + h > self.side:
            return None
        self.shelves.append([y, h, w + 1])
        self.top = y + h + 1
        return 0, y


class Atlas:
    """Texture pages and page entries of every placeholder picture.

    Pictures are collected first and laid out when the pages are asked for,
    tallest first, each on the first page with room for it: every page is
    decoded and kept whole by the client for as long as the game runs, so
    the fewer pages the pictures take, the less memory the client holds.
    An entry's index is known at once; its page and place once laid out."""

    def __init__(self, side: int = PAGE_SIDE):
        self.side = side
        self.pages: list[Page] = []
        self.entries: list[dict] = []
        self._pictures: list = []  # (entry index, image) not yet on a page

    def add_image(self, image, width: int, height: int) -> int:
        """Takes a picture (an RGBA image, at most width x height) that is
        drawn at width x height, and returns the index of its page entry.
        A picture drawn stretched goes on its page framed (`framed`)."""
        w, h = image.size
        # fmt: off
        self.entries.append({"x": 0, "y": 0, "width": w, "height": h, "offset_x": 0, "offset_y": 0,
                             "target_width": width, "target_height": height,
                             "bound_width": width, "bound_height": height, "page": 0})
        # fmt: on
        self._pictures.append((len(self.entries) - 1, framed(image) if (w, h) != (width, height) else image))
        return len(self.entries) - 1

    def add_picture(self, width: int, height: int, rgba: bytes) -> int:
        """Takes a finished picture (row by row, 4 bytes a pixel) at its own
        size and returns the index of its page entry."""
        return self.add_image(Image.frombytes("RGBA", (width, height), rgba), width, height)

    def lay_out(self) -> None:
        """Places every picture taken since the last layout on the pages,
        tallest (then widest) first, in the order taken among equals; a
        framed picture's entry is the picture inside its frame."""
        pending = sorted(self._pictures, key=lambda p: (-p[1].size[1], -p[1].size[0], p[0]))
        self._pictures = []
        for index, image in pending:
            page_number, x, y = self._place(*image.size)
            self.pages[page_number].image.paste(image, (x, y))
            frame = (image.size[0] - self.entries[index]["width"]) // 2
            self.entries[index].update(x=x + frame, y=y + frame, page=page_number)

    def _place(self, w: int, h: int):
        """The page number and spot for a w x h picture: the first page with
        room for it, else a new page."""
        for number, page in enumerate(self.pages):
            spot = page.place(w, h)
            if spot is not None:
                return (number, *spot)
        self.pages.append(Page(self.side))
        spot = self.pages[-1].place(w, h)
        if spot is None:
            raise ValueError(f"a {w} x {h} picture does not fit on a page of {self.side}")
        return (len(self.pages) - 1, *spot)

    def textures(self) -> list[dict]:
        self.lay_out()
        return [{"hex": images.png(p.side, p.side, p.image.tobytes()).hex()} for p in self.pages]
