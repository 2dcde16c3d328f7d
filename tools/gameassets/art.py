"""Placeholder art made at build time: every sprite frame a rectangle of its
own colour, with a border and its frame number, packed onto texture pages.

Frames larger than MAX_SIDE are stored at a reduced size and drawn stretched
to their full size (the page entry's source is smaller than its target), so
the pages stay few and small.
"""

from __future__ import annotations

import hashlib
import math

from containerwriter import images

PAGE_SIDE = 1024
MAX_SIDE = 256

# 3 x 5 digits, one string of 15 cells per digit.
_DIGITS = ["###" "#.#" "#.#" "#.#" "###", ".#." "##." ".#." ".#." "###", "###" "..#" "###" "#.." "###",
           "###" "..#" "###" "..#" "###", "#.#" "#.#" "###" "..#" "..#", "###" "#.." "###" "..#" "###",
           "###" "#.." "###" "#.#" "###", "###" "..#" "..#" "..#" "..#", "###" "#.#" "###" "#.#" "###",
           "###" "#.#" "###" "..#" "###"]


def colour_of(name: str, frame: int) -> tuple:
    """A distinct, stable opaque colour for a frame of a named resource."""
    h = hashlib.sha1(f"{name}/{frame}".encode()).digest()
    return (64 + h[0] % 192, 64 + h[1] % 192, 64 + h[2] % 192, 255)


class Page:
    def __init__(self, side: int):
        self.side = side
        self.pixels = bytearray(side * side * 4)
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

    def fill(self, x: int, y: int, w: int, h: int, rgba: tuple):
        if w <= 0 or h <= 0:
            return
        row = bytes(rgba) * w
        for yy in range(y, y + h):
            at = (yy * self.side + x) * 4
            self.pixels[at:at + w * 4] = row


def draw_number(page: Page, x: int, y: int, w: int, h: int, number: int, rgba: tuple):
    """The number in block digits, as large as fits, centred in the box."""
    text = str(number)
    cols = 4 * len(text) - 1
    scale = min((w - 2) // cols if w > 2 else 0, (h - 2) // 5 if h > 2 else 0)
    if scale < 1:
        return
    left = x + (w - cols * scale) // 2
    top = y + (h - 5 * scale) // 2
    for k, ch in enumerate(text):
        glyph = _DIGITS[int(ch)]
        for cell, mark in enumerate(glyph):
            if mark == "#":
                page.fill(left + (4 * k + cell % 3) * scale, top + (cell // 3) * scale, scale, scale, rgba)


class Atlas:
    """Texture pages and page entries of every placeholder picture."""

    def __init__(self, side: int = PAGE_SIDE):
        self.side = side
        self.pages: list[Page] = []
        self.entries: list[dict] = []

    def add(self, name: str, frame: int, width: int, height: int, pattern: bool = False) -> int:
        """Draws one frame (a sprite frame, or with `pattern` a checked
        background) and returns the index of its page entry."""
        shrink = max(1, math.ceil(max(width, height) / MAX_SIDE))
        sw, sh = max(1, math.ceil(width / shrink)), max(1, math.ceil(height / shrink))
        page, x, y = self._place(sw, sh)
        colour = colour_of(name, frame)
        dark = tuple(c // 2 for c in colour[:3]) + (255,)
        page.fill(x, y, sw, sh, dark)
        page.fill(x + 1, y + 1, sw - 2, sh - 2, colour)
        if pattern:
            check = max(1, min(sw, sh) // 4)
            for cy in range(0, sh, check):
                for cx in range((cy // check) % 2 * check, sw, 2 * check):
                    page.fill(x + cx, y + cy, min(check, sw - cx), min(check, sh - cy), dark)
        else:
            draw_number(page, x + 1, y + 1, sw - 2, sh - 2, frame, (255, 255, 255, 255))
        return self._entry(x, y, sw, sh, width, height)

    def add_picture(self, width: int, height: int, rgba: bytes) -> int:
        """Places a finished picture (row by row, 4 bytes a pixel) at its own
        size and returns the index of its page entry."""
        page, x, y = self._place(width, height)
        for row in range(height):
            at = ((y + row) * page.side + x) * 4
            page.pixels[at:at + width * 4] = rgba[row * width * 4:(row + 1) * width * 4]
        return self._entry(x, y, width, height, width, height)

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
        return [{"hex": images.png(p.side, p.side, bytes(p.pixels)).hex()} for p in self.pages]
