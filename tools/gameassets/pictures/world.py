"""The world: ground with a grassy top edge, platforms, water, clouds and
the far hills, trees and bushes, the shops and NPCs as figures with a
sign, lanterns, tombstones and billboards."""

from __future__ import annotations

import hashlib

from .draw import BLACK, WHITE, WOOD, canvas, label, mix, panel, rgba, shade, star_points, tint
from .figures import Pose, figure

GRASS = (86, 176, 70, 255)
GRASS_TOP = (150, 220, 110, 255)
DIRT = (128, 88, 56, 255)
STONE = (138, 140, 152, 255)
WATER = (60, 130, 220, 200)


def _random(name: str):
    """A small deterministic number stream for scattering details."""
    seed = hashlib.sha1(name.encode()).digest()
    k = 0
    while True:
        yield seed[k % len(seed)] / 255.0
        k += 1
        if k % len(seed) == 0:
            seed = hashlib.sha1(seed).digest()


def ground(size, name: str, top=GRASS, body=DIRT, top_edge=GRASS_TOP, grass_rows: int = 4):
    """Ground: a top edge of grass (or snow, stone ...) over earth with a few
    pebbles; it tiles from side to side."""
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((0, 0, w - 1, h - 1), fill=body)
    rnd = _random(name)
    for _ in range(max(2, w * h // 120)):
        x, y = next(rnd) * w, grass_rows + next(rnd) * (h - grass_rows)
        r = 1 + next(rnd) * 1.5
        draw.ellipse((x - r, y - r, x + r, y + r), fill=shade(body, 0.75))
    grass = min(grass_rows, h)
    draw.rectangle((0, 0, w - 1, grass - 1), fill=top)
    draw.line([(0, 0), (w - 1, 0)], fill=top_edge)
    for x in range(0, w, 4):
        draw.line([(x, grass - 1), (x + 2, grass + 1)], fill=shade(top, 0.8))
    return image


# The world's tile sheet (bg_tiles3): the ground cell, the 32 x 32 square
# at its corner, and under it a row of planks as wide as the sheet, from
# which tools/worldmap/tiles.py cuts the one-pixel lines of the map.
GROUND_CELL = 32
PLANK = (196, 124, 58, 255)
PLANK_TOP = (246, 204, 132, 255)
PLANK_BOARD = 32


def tile_sheet(size, name: str):
    """The ground cell over a row of planks: boards with a light top edge
    and dark seams, which read as a ledge or a roof against the sky, the
    hills and the grass."""
    w, h = size
    image, draw = canvas(size)
    image.alpha_composite(ground((GROUND_CELL, GROUND_CELL), name))
    top, bottom = GROUND_CELL, h - 1
    edge = shade(PLANK, 0.45)
    draw.rectangle((0, top, w - 1, bottom), fill=PLANK)
    draw.line([(0, top), (w - 1, top)], fill=PLANK_TOP)
    draw.line([(0, top + 1), (w - 1, top + 1)], fill=shade(PLANK_TOP, 0.9))
    draw.line([(0, bottom), (w - 1, bottom)], fill=edge)
    for x in range(0, w, PLANK_BOARD):
        draw.line([(x, top + 2), (x, bottom)], fill=edge)
        draw.line([(x + 6, top + 6), (x + 20, top + 6)], fill=shade(PLANK, 0.8))
    return image


def platform(size, name: str):
    """A platform: a slab with its top edge in the kind's material."""
    w, h = size
    image, draw = canvas(size)
    words = name.split("_")
    if "stone" in words or "castleplat" in name:
        top, body = (180, 182, 194, 255), STONE
    elif "snowcovered" in words or "festivedecember" in words:
        top, body = (250, 252, 255, 255), DIRT
    elif "festiveoctober" in words or "autumnspirit" in words:
        top, body = (220, 130, 40, 255), DIRT
    elif "partystreamers" in words:
        top, body = (240, 90, 200, 255), (90, 70, 140, 255)
    elif "planted" in words:
        top, body = (60, 170, 60, 255), (110, 80, 50, 255)
    elif "personal" in words:
        top, body = (110, 200, 240, 255), (50, 90, 160, 255)
    else:
        top, body = GRASS, DIRT
    thick = h if h <= 16 else max(8, int(h * 0.6))
    draw.rounded_rectangle((0, 0, w - 1, thick - 1), radius=min(4, thick // 3), fill=body, outline=shade(body, 0.55))
    draw.rectangle((1, 1, w - 2, max(2, thick // 3)), fill=top)
    draw.line([(1, 0), (w - 2, 0)], fill=shade(top, 1.3))
    if "castleplat" in name:
        for y in range(thick // 3 + 4, h, 10):
            for x in range((y // 10) % 2 * 12, w, 24):
                draw.rectangle((x, y, x + 22, y + 8), outline=shade(STONE, 0.7))
    return image


def water(size, frame: int = 0):
    """Water: a translucent blue with a lighter ripple along its top."""
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((0, 0, w - 1, h - 1), fill=WATER)
    for x in range(0, w + 8, 8):
        x0 = x - (frame * 2) % 8
        draw.arc((x0, -2, x0 + 8, 4), 0, 180, fill=(200, 230, 255, 230))
    draw.line([(0, h // 2), (w // 3, h // 2)], fill=(120, 180, 240, 180))
    return image


def cloud(size, name: str):
    """A cloud of overlapping puffs, white with a soft grey underside."""
    w, h = size
    image, draw = canvas(size)
    rnd = _random(name)
    puffs = max(4, w // max(8, h // 2))
    for k in range(puffs):
        cx = w * (0.15 + 0.7 * (k + 0.5) / puffs) + (next(rnd) - 0.5) * w * 0.08
        r = h * (0.28 + 0.18 * next(rnd))
        cy = h * 0.55 - (next(rnd)) * h * 0.15
        draw.ellipse((cx - r * 1.3, cy - r, cx + r * 1.3, cy + r), fill=(236, 240, 248, 235))
    draw.rounded_rectangle((w * 0.08, h * 0.5, w * 0.92, h * 0.92), radius=int(h * 0.2), fill=(236, 240, 248, 235))
    for k in range(puffs):
        cx = w * (0.15 + 0.7 * (k + 0.5) / puffs)
        r = h * 0.22
        draw.ellipse((cx - r, h * 0.35 - r * 0.5, cx + r, h * 0.35 + r * 0.8), fill=(255, 255, 255, 245))
    return image


def hills(size, name: str, colour=(110, 170, 120, 255), forest: bool = False):
    """Far scenery: a line of hills (or of trees) along the bottom, the sky
    above left clear."""
    w, h = size
    image, draw = canvas(size)
    rnd = _random(name)
    far = mix(colour, (170, 200, 230), 0.45)
    # Both ends at the same height: the panels stand side by side.
    base = h * 0.45
    points = [(0, h), (0, base + h * 0.1)]
    for k in range(1, 8):
        points.append((w * k / 8, base + next(rnd) * h * 0.2))
    points += [(w, base + h * 0.1), (w, h)]
    draw.polygon(points, fill=far)
    if forest:
        for k in range(14):
            x = w * (k + next(rnd)) / 14
            top = h * (0.35 + 0.2 * next(rnd))
            draw.polygon([(x - w * 0.05, h * 0.85), (x, top), (x + w * 0.05, h * 0.85)], fill=shade(colour, 0.8))
            draw.rectangle((x - 1, h * 0.85, x + 1, h), fill=WOOD)
    points = [(0, h), (0, h * 0.72)]
    for k in range(1, 6):
        points.append((w * k / 6, h * 0.65 + next(rnd) * h * 0.15))
    points += [(w, h * 0.72), (w, h)]
    draw.polygon(points, fill=colour)
    return image


# The deep earth at the bottom of the world's ground art, below the level
# of the ground the map's blocks are drawn over: dark, as the chat's entry
# line is written over it in the channels' light colours (white, green,
# magenta).
DEEP_EARTH = (40, 30, 24, 255)
DEEP_EARTH_TOP = 0.955


def ground_strip(size, name: str):
    """The world's ground art: clear but for a band of rolling grassland
    along the bottom, over deep earth."""
    w, h = size
    image, draw = canvas(size)
    rnd = _random(name)
    points = [(0, h), (0, h * 0.92)]
    for k in range(1, 10):
        points.append((w * k / 10, h * 0.9 + next(rnd) * h * 0.05))
    points += [(w, h * 0.92), (w, h)]
    draw.polygon(points, fill=shade(GRASS, 0.9))
    top = round(h * DEEP_EARTH_TOP)
    draw.rectangle((0, top, w - 1, h - 1), fill=DEEP_EARTH)
    draw.line([(0, top), (w - 1, top)], fill=shade(GRASS, 0.6))
    return image


def tree(size):
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((w * 0.44, h * 0.55, w * 0.56, h - 1), fill=WOOD, outline=shade(WOOD, 0.6))
    for cx, cy, r in ((0.5, 0.32, 0.3), (0.3, 0.45, 0.22), (0.7, 0.45, 0.22), (0.5, 0.18, 0.2)):
        draw.ellipse(
            (w * (cx - r), h * (cy - r * 0.8), w * (cx + r), h * (cy + r * 0.8)),
            fill=(60, 140, 60, 255),
            outline=(40, 100, 40, 255),
        )
    return image


def bush(size):
    w, h = size
    image, draw = canvas(size)
    for cx, r in ((0.25, 0.3), (0.5, 0.4), (0.75, 0.3)):
        draw.ellipse(
            (w * (cx - r), h * (1 - 2 * r * 1.6), w * (cx + r), h + 4),
            fill=(70, 150, 60, 255),
            outline=(40, 100, 40, 255),
        )
    return image


def tuft(size):
    """A tuft of grass with a flower, standing on the ground."""
    w, h = size
    image, draw = canvas(size)
    for k in range(5):
        x = 2 + k * (w - 4) / 4
        draw.line([(w / 2, h - 1), (x, h * 0.35 + (k % 2) * 3)], fill=(60, 150, 50, 255), width=1)
    draw.ellipse((w * 0.55, h * 0.1, w * 0.85, h * 0.4), fill=(250, 220, 80, 255), outline=(200, 120, 40, 255))
    return image


def sky(size, colour=(150, 200, 245, 255)):
    image, draw = canvas(size)
    draw.rectangle((0, 0, size[0] - 1, size[1] - 1), fill=colour)
    return image


# The login screen's backdrop, as large as the screen: light where the game
# writes its status and download lines in black, a dark band along the
# bottom under the light blue version line (3 pixels in, 18 up).
WELCOME_LIGHT, WELCOME_BAND = (204, 214, 232, 255), (34, 52, 92, 255)
WELCOME_BAND_TOP = 676 / 720


def welcome(size):
    w, h = size
    image, draw = canvas(size)
    band = round(h * WELCOME_BAND_TOP)
    for y in range(band):
        draw.line([(0, y), (w - 1, y)], fill=mix(WELCOME_LIGHT, shade(WELCOME_LIGHT, 0.92), y / max(1, band)))
    draw.rectangle((0, band, w - 1, h - 1), fill=WELCOME_BAND)
    draw.line([(0, band), (w - 1, band)], fill=(150, 180, 230, 255))
    return image


def loading(studio, size):
    """The world room's cover while the world loads, as large as the view it
    covers: a deep night blue with the word in the middle."""
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((0, 0, w - 1, h - 1), fill=(24, 34, 60, 255))
    label(draw, studio, (w * 3 // 8, h * 7 // 16, w * 5 // 8, h * 9 // 16), "Loading", (200, 214, 240, 255))
    return image


def sign(draw, studio, box, text: str, colour=(250, 236, 190, 255)):
    """A wooden sign on a post with a word on it."""
    x0, y0, x1, y1 = box
    draw.line([((x0 + x1) / 2, y1), ((x0 + x1) / 2, y1 + 4)], fill=WOOD, width=2)
    panel(draw, box, colour, shade(WOOD, 0.6), radius=2)
    label(draw, studio, (x0 + 1, y0, x1 - 1, y1), text, BLACK, largest=12)


def npc(studio, size, name: str, word: str, clothes=None):
    """A shopkeeper or other NPC: a figure in a cap standing on the middle of
    the frame's bottom edge, under a sign with its word."""
    w, h = size
    colour = rgba(clothes or tint(name, 0))
    sign_h = max(8, min(18, h // 4))
    image, draw = canvas(size)
    person, _ = figure(
        (w, h - sign_h), Pose(arm_front=-30, arm_back=-80), body=colour, legs=shade(colour, 0.5), hat=shade(colour, 0.6)
    )
    image.alpha_composite(person, (0, sign_h))
    sign(draw, studio, (1, 0, w - 2, sign_h - 2), word)
    return image


def lantern(size, lit: bool, frame: int = 0):
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((w / 2 - 2, h * 0.25, w / 2 + 2, h - 1), fill=(60, 60, 70, 255))
    draw.rectangle((w / 2 - 10, h - 6, w / 2 + 10, h - 1), fill=(60, 60, 70, 255))
    glow = (255, 220, 120, 255) if lit else (120, 120, 130, 255)
    if lit:
        r = w * 0.45 + (frame % 2) * 2
        draw.ellipse((w / 2 - r, h * 0.17 - r, w / 2 + r, h * 0.17 + r), fill=(255, 220, 120, 70))
    draw.rounded_rectangle((w / 2 - 9, h * 0.06, w / 2 + 9, h * 0.27), radius=3, fill=glow, outline=BLACK)
    return image


def tombstone(studio, size):
    w, h = size
    image, draw = canvas(size)
    draw.rounded_rectangle((4, 0, w - 5, h + 8), radius=w // 3, fill=(150, 150, 160, 255), outline=(80, 80, 90, 255))
    draw.rectangle((2, h - 4, w - 3, h - 1), fill=(90, 80, 70, 255))
    label(draw, studio, (5, h * 0.25, w - 6, h * 0.55), "RIP", (60, 60, 70, 255), largest=10)
    return image


def board(studio, size, text: str):
    """A billboard: a framed board with its text, on legs when it stands."""
    w, h = size
    image, draw = canvas(size)
    legs = h > w * 0.5
    bottom = int(h * 0.75) if legs else h - 1
    if legs:
        for x in (w * 0.2, w * 0.8):
            draw.rectangle((x - 3, bottom, x + 3, h - 1), fill=WOOD)
    panel(draw, (0, 0, w - 1, bottom), (250, 246, 230, 255), shade(WOOD, 0.6), radius=4, width=3)
    label(draw, studio, (8, 6, w - 8, bottom - 6), text, (60, 40, 30, 255), largest=28)
    return image


def block(size, name: str):
    """A terrain marker: earth with a top edge, as the ground it stands for."""
    w, h = size
    if w < 3 or h < 3:
        image, draw = canvas(size)
        draw.rectangle((0, 0, w - 1, h - 1), fill=GRASS)
        return image
    return ground(size, name, grass_rows=max(1, min(6, h // 5)))


def orb(size, colour, frame: int = 0, frames: int = 1):
    """A round thing (a ball, a stone, a seed), lit from the top left."""
    w, h = size
    image, draw = canvas(size)
    draw.ellipse((0, 0, w - 1, h - 1), fill=rgba(colour), outline=shade(colour, 0.5))
    if w >= 6:
        draw.ellipse((w * 0.2, h * 0.15, w * 0.45, h * 0.4), fill=shade(colour, 1.5))
    return image


def spark(size, colour=(255, 240, 160, 255), frame: int = 0, frames: int = 1):
    """A small glowing star for particles and hit marks, fading through its
    frames."""
    w, h = size
    image, draw = canvas(size)
    fade = 1 - 0.8 * frame / max(1, frames)
    cx, cy = (w - 1) / 2, (h - 1) / 2
    draw.polygon(star_points(cx, cy, min(w, h) / 2, min(w, h) / 5, 4), fill=rgba(colour, int(255 * fade)))
    return image


def burst(size, frame: int = 0, frames: int = 1):
    """A white burst that grows and fades through its frames (the game tints
    it)."""
    w, h = size
    image, draw = canvas(size)
    t = (frame + 1) / max(1, frames)
    cx, cy = w / 2, h * 0.55
    outer = min(w, h) * (0.2 + 0.3 * t)
    alpha = int(255 * (1 - 0.7 * t))
    draw.polygon(star_points(cx, cy, outer, outer * 0.55, 9, frame * 0.3), fill=(255, 255, 255, alpha))
    draw.ellipse(
        (cx - outer * 0.45, cy - outer * 0.45, cx + outer * 0.45, cy + outer * 0.45),
        fill=(255, 255, 255, min(255, alpha + 40)),
    )
    return image


def balloon(size, colour):
    w, h = size
    image, draw = canvas(size)
    draw.line([(w / 2, h * 0.8), (w / 2 - 1, h - 1)], fill=(80, 80, 80, 255))
    draw.ellipse((w * 0.18, h * 0.05, w * 0.82, h * 0.8), fill=rgba(colour), outline=shade(colour, 0.55))
    draw.ellipse((w * 0.3, h * 0.15, w * 0.42, h * 0.3), fill=(255, 255, 255, 200))
    draw.polygon([(w / 2 - 2, h * 0.8), (w / 2 + 2, h * 0.8), (w / 2, h * 0.75)], fill=shade(colour, 0.7))
    return image


def darkness(size, alpha: int = 200):
    image, draw = canvas(size)
    draw.rectangle((0, 0, size[0] - 1, size[1] - 1), fill=(0, 0, 0, alpha))
    return image


def shadow(size):
    w, h = size
    image, draw = canvas(size)
    draw.ellipse((0, h * 0.1, w * 0.7, h * 0.4), fill=(0, 0, 0, 110))
    return image
