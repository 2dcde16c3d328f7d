"""What every painter shares: the studio (fonts and the tables the pictures
are chosen by), colours, and the few shapes that recur (framed panels,
labels that fit their box, soft shadows under figures' feet)."""

from __future__ import annotations

import os

from ..art import colour_of
from ..imaging import Image, ImageDraw, ImageFont

import math

DEFAULT_FONT_DIR = "/usr/share/fonts/truetype/dejavu"
WHITE, BLACK, CLEAR = (255, 255, 255, 255), (0, 0, 0, 255), (0, 0, 0, 0)
WOOD = (150, 100, 52, 255)


class Studio:
    """The fonts the labels are set in (DejaVu Sans, as the game's stand-in
    fonts are) and what the painters look things up in: the item table
    (sprite key -> item record) and the monster kinds."""

    def __init__(self, font_dir: str | None = None, items: dict | None = None, monsters=()):
        self.font_dir = font_dir or DEFAULT_FONT_DIR
        self.items = items or {}
        self.monsters = tuple(sorted(monsters, key=len, reverse=True))
        self._fonts: dict = {}

    def font(self, size: int, bold: bool = True):
        key = (max(4, int(size)), bold)
        if key not in self._fonts:
            face = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
            self._fonts[key] = ImageFont.truetype(os.path.join(self.font_dir, face), key[0])
        return self._fonts[key]

    def monster_kind(self, name: str):
        """The monster kind a sprite belongs to (its base sprite, or the
        kind its companion's name starts with), or None."""
        for kind in self.monsters:
            if name == kind or name.startswith(kind + "_"):
                return kind
        return None


# ---------------------------------------------------------------------------
# Colours


def rgba(colour, alpha: int | None = None) -> tuple:
    c = tuple(colour[:3])
    return c + ((colour[3] if len(colour) > 3 else 255) if alpha is None else alpha,)


def shade(colour, factor: float) -> tuple:
    """The colour darker (factor below 1) or lighter towards white (above 1)."""
    if factor <= 1:
        return tuple(int(c * factor) for c in colour[:3]) + (rgba(colour)[3],)
    t = min(1.0, factor - 1)
    return tuple(int(c + (255 - c) * t) for c in colour[:3]) + (rgba(colour)[3],)


def mix(a, b, t: float) -> tuple:
    a, b = rgba(a), rgba(b)
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def tint(name: str, frame: int = 0) -> tuple:
    return colour_of(name, frame)


# ---------------------------------------------------------------------------
# Canvases and shapes


def canvas(size) -> tuple:
    image = Image.new("RGBA", tuple(size), CLEAR)
    return image, ImageDraw.Draw(image)


def panel(draw, box, fill, edge, radius: int = 3, width: int = 1):
    """A framed panel: `fill` inside (may be translucent), `edge` around."""
    x0, y0, x1, y1 = box
    if x1 - x0 < 2 or y1 - y0 < 2:
        draw.rectangle(box, fill=edge)
        return
    radius = max(0, min(radius, (x1 - x0) // 2, (y1 - y0) // 2))
    draw.rounded_rectangle(box, radius=radius, fill=fill, outline=edge, width=width)


def fit_font(studio: Studio, text: str, width: int, height: int, bold: bool = True, largest: int = 28):
    """The largest font (down to 5 points) in which the text fits the box."""
    size = max(5, min(largest, int(height * 0.8)))
    while size > 5:
        font = studio.font(size, bold)
        left, top, right, bottom = font.getbbox(text)
        if right - left <= width and bottom - top <= height:
            return font
        size -= 1
    return studio.font(5, bold)


def label(draw, studio: Studio, box, text: str, colour=WHITE, outline=None, bold: bool = True, largest: int = 28):
    """The text centred in the box, as large as fits; with `outline`, a
    one-pixel outline of that colour keeps it readable on anything."""
    x0, y0, x1, y1 = box
    pad = 2 if outline else 0
    font = fit_font(studio, text, x1 - x0 - 2 * pad, y1 - y0 - 2 * pad, bold, largest)
    left, top, right, bottom = font.getbbox(text)
    x = x0 + (x1 - x0 - (right - left)) // 2 - left
    y = y0 + (y1 - y0 - (bottom - top)) // 2 - top
    if outline:
        draw.text((x, y), text, font=font, fill=outline, stroke_width=1, stroke_fill=outline)
    draw.text((x, y), text, font=font, fill=colour)


def star_points(cx, cy, outer, inner, tips: int, start: float = 0.0) -> list:
    """The corners of a star of `tips` points about (cx, cy), its first tip
    at the angle `start` (radians)."""
    points = []
    for k in range(2 * tips):
        r = outer if k % 2 == 0 else inner
        a = start + math.pi * k / tips
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def feet_shadow(draw, size, colour=(20, 24, 40), alpha: int = 70):
    """A soft shadow on the frame's bottom edge under a creature's feet (the
    rest of the frame stays clear)."""
    w, h = size
    draw.ellipse((w * 0.15, h - max(3, h // 12), w * 0.85, h - 1), fill=rgba(colour, alpha))


def words_of(name: str, drop=("spr",)) -> list:
    """The words of a resource name, without its kind prefix and numbers."""
    return [w for w in name.split("_") if w and w not in drop and not w.isdigit()]


def title_of(name: str, drop=("spr", "icon", "press", "nopress", "sheet")) -> str:
    """A readable title made from a resource name: "spr_stat_window" gives
    "Stat Window"."""
    words = [w for w in name.split("_") if w and w not in drop]
    return " ".join(w.capitalize() for w in words) or name
