"""The game's windows: a frame with a light inside that hides what lies
behind the window (everything the game writes on a window is drawn after
it), a title strip where the game writes no title of its own, and, where
the game writes white, a dark place under that text: each window's layout
below follows the places its drawing writes to.
"""

from __future__ import annotations

from .draw import WHITE, canvas, label, panel
from .gui import CREDIT, EDGE, GLASS, GOLD, INK_BAND, NAVY, PAGE, coin

LINE = (170, 180, 200, 255)  # a row's edge and the lines between columns
WELL = (206, 214, 232, 255)  # where the game draws an item into a window


def window(studio, size, title: str, strip: int = 16):
    """A window: a frame, a title strip with the title (none when `strip` is
    0, for the windows whose title the game writes in black at their top
    left), and a light inside, nearly opaque."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), GLASS, EDGE, radius=4, width=2)
    if strip <= 0:
        return image, draw
    strip = min(strip, max(6, h // 4))
    draw.rounded_rectangle((1, 1, w - 2, strip), radius=3, fill=NAVY)
    if title:
        label(draw, studio, (4, 1, w - 4, strip), title, WHITE, largest=13)
    return image, draw


def well(draw, centre, half=22):
    """The place an item is drawn about `centre`."""
    x, y = centre
    draw.rounded_rectangle((x - half, y - half, x + half - 1, y + half - 1), radius=4, fill=WELL, outline=LINE)


def stat_rows(draw, studio, left, right, top, step, names):
    """Light rows the game writes a stat's values on in black, each with the
    stat's name at its left."""
    small = studio.font(9, bold=True)
    for k, name in enumerate(names):
        y = top + step * k
        draw.rounded_rectangle((left, y, right, y + 19), radius=3, fill=PAGE, outline=LINE)
        if name:
            draw.text((left + 4, y + 4), name, font=small, fill=(90, 100, 124, 255))


def stats_window(studio, size):
    """The stats window: the title strip it is dragged by, and a row a stat
    (the game writes the names and the values in black) with the column
    lines its two values are centred on."""
    image, draw = window(studio, size, "Stats")
    w, _ = size
    stat_rows(draw, studio, 4, w - 5, 25, 24, [""] * 7)
    for column in (43, 71):
        draw.line([(column, 25), (column, 25 + 24 * 6 + 19)], fill=(190, 198, 214, 255), width=1)
    return image


def claims_window(studio, size):
    """The claim window: the title strip the game writes "ITEM CLAIM" on in
    white; the list of parcels down the left (senders in white, outlined
    dark); and the chosen parcel's page: a dark band under its sender and
    subject, which the game writes in white 136 pixels in, 18 and 32 down,
    the light page its message is written on in black, and a coin's and a
    credit's light box for the two amounts written in black 146 and 268 in,
    178 down."""
    image, draw = window(studio, size, "")
    w, h = size
    draw.line([(126, 18), (126, h - 4)], fill=LINE)
    panel(draw, (130, 17, w - 4, 48), INK_BAND, EDGE, radius=3)
    for left, right, colour in ((143, 250, GOLD), (265, w - 5, CREDIT)):
        coin(draw, (left - 14, 178, left - 2, 190), colour)
        panel(draw, (left, 176, right, 191), PAGE, EDGE, radius=3)
    return image


def hat_fusion_window(studio, size):
    """The hat fusion window: its title the game writes at the top left; the
    two hats' places and the result's, 88, 268 and 448 in and 120 down,
    each over the rows the game writes its five stats on in black (167
    pixels down, 24 apart, centred 19 right of the picture)."""
    image, draw = window(studio, size, "", strip=0)
    for centre in (88, 268, 448):
        well(draw, (centre, 120))
        stat_rows(draw, studio, centre - 52, centre + 50, 163, 24, ("STR", "VIT", "AGI", "INT", "DEF"))
    return image


def weapon_fusion_window(studio, size):
    """The weapon fusion window: its title the game writes at the top left;
    the three weapons' places down the left (91 in; 118, 214 and 310
    down); and the dark panel under the five traits and the two lines the
    game writes in white right of them (205 in, from 150 down to 351)."""
    image, draw = window(studio, size, "", strip=0)
    w, _ = size
    for top in (118, 214, 310):
        well(draw, (91, top))
    panel(draw, (194, 144, w - 8, 355), INK_BAND, EDGE, radius=4)
    return image


def circle_window(studio, size):
    """My circle's window: the circle's name the game writes at the top
    left; three dark columns of members (the game writes their names in
    white, 92 pixels down and 42 apart: royals from 2 in, elites from 180,
    trainees from 362), each under a heading; the light bottom left where
    the funds are written in black (40 in, 366 down), and the dark bottom
    right where the kick or leave caption is written in white."""
    image, draw = window(studio, size, "", strip=0)
    w, h = size
    font = studio.font(11, bold=True)
    for (left, right), heading in (((4, 178), "Royals"), ((182, 358), "Elites"), ((362, w - 5), "Trainees")):
        draw.text((left + 6, 68), heading, font=font, fill=(40, 58, 98, 255))
        panel(draw, (left, 86, right, 356), INK_BAND, EDGE, radius=4)
    panel(draw, (160, 360, w - 5, h - 5), INK_BAND, EDGE, radius=4)
    return image


def circle_competition_window(studio, size):
    """The circle competition's window: its title the game writes at the top
    left; the dark column of the six regions (the game draws each region's
    icon 201 in and writes its reward and winner in white 220 in, from 80
    pixels down, 46 apart) and the dark band at the bottom under the two
    lines of the time left, written in white from 359 down."""
    image, draw = window(studio, size, "", strip=0)
    w, h = size
    panel(draw, (188, 74, w - 5, 352), INK_BAND, EDGE, radius=4)
    panel(draw, (3, 356, w - 5, h - 4), INK_BAND, EDGE, radius=4)
    return image
