"""Item icons: a card in the item's own colour (with a darker edge) that
carries a symbol of the item's kind (a sword for a weapon, a flask for a
potion, a chest for a loot box ...) and its rank as a row of pips under the
symbol, in the rank's colour; an item that stacks has a dark plate across
the card's lower part for the count the game writes over it in white. Hats
are drawn as hats: the same picture is worn on the head.

The card keeps its colour in the corners (the lower ones of an item that
does not stack) and its edge on the middle of the top row, where the
inventory's screen test looks for them.
"""

from __future__ import annotations

import math

from .draw import BLACK, WHITE, canvas, label, rgba, shade, star_points, tint

# The eight grades, lowest first, and the colour of their pips: the rim
# the game draws an item's name with at that grade.
GRADES = ("very common", "common", "uncommon", "semi rare", "rare", "very rare", "ultra rare", "hyper rare")
COUNT_PLATE = (28, 32, 46, 255)
# fmt: off
GRADE_COLOURS = ((137, 137, 144), (120, 129, 187), (120, 187, 141), (193, 173, 65), (248, 165, 5), (255, 36, 0),
                 (236, 61, 189), (116, 29, 178))
# fmt: on


def card(size, colour):
    """The card: the item's colour with an edge of half that colour."""
    w, h = size
    image, draw = canvas(size)
    edge = tuple(c // 2 for c in colour[:3]) + (255,)
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=max(1, min(4, w // 8)), fill=rgba(colour), outline=edge)
    return image, draw


def pips(draw, size, grade: str):
    """The rank: as many pips as the grade's place, in its colour, along
    the card's bottom."""
    if grade not in GRADES:
        return
    rank = GRADES.index(grade) + 1
    w, h = size
    pip = max(3, w // 12)
    gap = 1
    total = rank * pip + (rank - 1) * gap
    x = (w - total) // 2
    y = h - pip - max(2, h // 16)
    for _ in range(rank):
        draw.rectangle((x, y, x + pip - 1, y + pip - 1), fill=GRADE_COLOURS[rank - 1] + (255,), outline=BLACK)
        x += pip + gap


def item_icon(size, key: str, record: dict | None):
    """The icon of an item (by the item document's record, else by the
    key's words)."""
    w, h = size
    colour = tint(key, 0)
    image, draw = card(size, colour)
    kind = (record or {}).get("type") or kind_from_name(key)
    ink = symbol_ink(colour)
    if (record or {}).get("stacks") == "1":
        # The game writes a stack's count in white over the card's lower
        # part (25 pixels down a slot, from its left; about the middle, 23
        # down, on the combo bar): a dark plate there, the symbol above it.
        draw.rounded_rectangle((1, h * 0.55, w - 2, h - 2), radius=max(1, min(3, w // 12)), fill=COUNT_PLATE)
        box = (w * 0.28, h * 0.06, w * 0.72, h * 0.55)
    else:
        # The symbol keeps to the card's middle (the corners and the bottom
        # row of pips stay clear).
        box = (w * 0.22, h * 0.14, w * 0.78, h * 0.78)
    SYMBOLS.get(kind, symbol_star)(draw, box, ink, key)
    pips(draw, size, (record or {}).get("grade", ""))
    return image


def symbol_ink(colour):
    """The symbol's colours on the card: (fill, outline)."""
    light = 0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2] > 150
    return ((40, 40, 52, 255), WHITE) if light else (WHITE, (30, 30, 40, 255))


def kind_from_name(key: str) -> str:
    words = key.split("_")
    for word, kind in (
        ("weaponskin", "Weapon Skin"),
        ("hatskin", "Hat Skin"),
        ("hitskin", "Hit Skin"),
        ("trailskin", "Trail Skin"),
        ("balloonskin", "Balloon Skin"),
        ("platformskin", "Platform Skin"),
        ("guiskin", "GUI Skin"),
        ("weaponeffect", "Weapon Effect"),
        ("finisher", "Finisher"),
        ("ability", "Ability"),
        ("mount", "Mount"),
        ("sit", "Sit"),
        ("lootbox", "Lootbox"),
        ("potion", "Potion"),
        ("vial", "Potion"),
        ("emote", "Emote"),
        ("warp", "Warp"),
        ("balloon", "Balloon Skin"),
    ):
        if word in words:
            return kind
    return "Consumable"


# ---------------------------------------------------------------------------
# Symbols, each drawn into a box with (fill, outline) ink


def _box(box):
    x0, y0, x1, y1 = box
    return x0, y0, x1, y1, (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0


def symbol_sword(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    words = key.split("_")
    if any(k in key for k in ("bow",)):
        draw.arc((x0, y0, x1 + w * 0.3, y1), 110, 250, fill=line, width=4)
        draw.arc((x0, y0, x1 + w * 0.3, y1), 110, 250, fill=fill, width=2)
        draw.line([(cx - w * 0.05, y0 + 2), (cx - w * 0.05, y1 - 2)], fill=fill, width=1)
        return
    if any(k in key for k in ("hammer", "club", "axe", "flail", "mace")):
        draw.line([(x0 + 2, y1 - 2), (x1 - 4, y0 + 4)], fill=line, width=5)
        draw.line([(x0 + 2, y1 - 2), (x1 - 4, y0 + 4)], fill=fill, width=3)
        draw.rectangle((x1 - w * 0.45, y0, x1, y0 + h * 0.35), fill=fill, outline=line)
        return
    if any(k in words for k in ("punch", "kick")):
        draw.ellipse((cx - w * 0.35, cy - h * 0.3, cx + w * 0.35, cy + h * 0.3), fill=fill, outline=line)
        for k in range(3):
            draw.line([(cx - w * 0.2 + k * w * 0.18, cy - h * 0.3), (cx - w * 0.2 + k * w * 0.18, cy)], fill=line)
        return
    # A blade from lower left to upper right, with its guard and grip.
    tip, base = (x1, y0), (x0 + w * 0.3, y1 - h * 0.3)
    draw.line([base, tip], fill=line, width=6)
    draw.line([base, tip], fill=fill, width=4)
    g0, g1 = (x0 + w * 0.1, y1 - h * 0.5), (x0 + w * 0.5, y1 - h * 0.1)
    draw.line([g0, g1], fill=line, width=4)
    draw.line([g0, g1], fill=(230, 190, 70, 255), width=2)
    draw.line([(x0, y1), base], fill=line, width=4)
    draw.line([(x0, y1), base], fill=(150, 100, 52, 255), width=2)


def symbol_hat(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.rounded_rectangle((x0 + w * 0.2, y0 + h * 0.1, x1 - w * 0.2, y1 - h * 0.25), radius=3, fill=fill, outline=line)
    draw.rounded_rectangle((x0, y1 - h * 0.3, x1, y1 - h * 0.1), radius=2, fill=fill, outline=line)


def symbol_flask(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    liquid = (
        (230, 50, 60, 255)
        if "health" in key or "hp" in key.split("_")
        else ((60, 200, 90, 255) if "stamina" in key or "nrg" in key else (120, 120, 255, 255))
    )
    draw.rectangle((cx - w * 0.12, y0, cx + w * 0.12, y0 + h * 0.35), fill=fill, outline=line)
    draw.ellipse((x0 + w * 0.1, y0 + h * 0.25, x1 - w * 0.1, y1), fill=fill, outline=line)
    draw.chord((x0 + w * 0.16, y0 + h * 0.31, x1 - w * 0.16, y1 - h * 0.06), 10, 170, fill=liquid)


def symbol_chest(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.rectangle((x0, cy - h * 0.1, x1, y1 - h * 0.05), fill=(150, 95, 45, 255), outline=line)
    draw.chord((x0, y0 + h * 0.05, x1, cy + h * 0.3), 180, 360, fill=(170, 110, 55, 255), outline=line)
    draw.rectangle((cx - 2, cy - h * 0.15, cx + 2, cy + h * 0.1), fill=(240, 200, 60, 255), outline=line)


def symbol_bolt(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    # fmt: off
    draw.polygon([(cx + w * 0.15, y0), (x0 + w * 0.15, cy + h * 0.05), (cx, cy + h * 0.05), (cx - w * 0.15, y1),
                  (x1 - w * 0.15, cy - h * 0.08), (cx, cy - h * 0.08)], fill=(255, 220, 60, 255), outline=line)
    # fmt: on


def symbol_balloon(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.line([(cx, y1 - h * 0.3), (cx - w * 0.1, y1)], fill=line, width=1)
    draw.ellipse((x0 + w * 0.15, y0, x1 - w * 0.15, y1 - h * 0.3), fill=fill, outline=line)
    draw.ellipse((x0 + w * 0.3, y0 + h * 0.12, x0 + w * 0.42, y0 + h * 0.26), fill=line)


def symbol_trail(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    for k, dy in enumerate((-0.25, 0, 0.25)):
        y = cy + dy * h
        draw.line([(x0 + k * w * 0.1, y), (x1 - w * 0.2, y)], fill=line, width=4)
        draw.line([(x0 + k * w * 0.1, y), (x1 - w * 0.2, y)], fill=fill, width=2)
    draw.ellipse((x1 - w * 0.3, cy - h * 0.15, x1, cy + h * 0.15), fill=fill, outline=line)


def symbol_burst(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.polygon(star_points(cx, cy, w / 2, w / 4, 8), fill=fill, outline=line)


def symbol_star(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.polygon(star_points(cx, cy, w / 2, w / 5, 5, -math.pi / 2), fill=fill, outline=line)


def symbol_sparkles(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    for bx, by, s in ((x0, y0, 0.55), (cx, cy - h * 0.1, 0.5), (x0 + w * 0.15, cy + h * 0.05, 0.45)):
        symbol_star(draw, (bx, by, bx + w * s, by + h * s), ink)


def symbol_seat(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.rectangle((x0 + w * 0.1, cy - h * 0.05, x1 - w * 0.1, cy + h * 0.1), fill=fill, outline=line)
    draw.rectangle((x0 + w * 0.1, y0, x0 + w * 0.25, cy), fill=fill, outline=line)
    for x in (x0 + w * 0.15, x1 - w * 0.2):
        draw.rectangle((x, cy + h * 0.1, x + w * 0.08, y1), fill=fill, outline=line)


def symbol_mount(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    for x in (x0 + w * 0.1, x0 + w * 0.3, x1 - w * 0.35, x1 - w * 0.2):
        draw.line([(x, cy), (x, y1)], fill=line, width=3)
    draw.ellipse((x0, y0 + h * 0.25, x1 - w * 0.15, cy + h * 0.2), fill=fill, outline=line)
    draw.ellipse((x1 - w * 0.35, y0, x1, y0 + h * 0.35), fill=fill, outline=line)


def symbol_platform(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.rectangle((x0, cy - h * 0.1, x1, cy + h * 0.2), fill=(140, 100, 60, 255), outline=line)
    draw.rectangle((x0, cy - h * 0.2, x1, cy - h * 0.05), fill=(80, 190, 80, 255), outline=line)


def symbol_skull(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.ellipse((x0 + w * 0.1, y0, x1 - w * 0.1, y1 - h * 0.25), fill=fill, outline=line)
    draw.rectangle((cx - w * 0.2, y1 - h * 0.35, cx + w * 0.2, y1 - h * 0.05), fill=fill, outline=line)
    for ex in (cx - w * 0.18, cx + w * 0.06):
        draw.ellipse((ex, cy - h * 0.15, ex + w * 0.14, cy), fill=line)


def symbol_window(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.rectangle((x0, y0 + h * 0.1, x1, y1 - h * 0.1), fill=fill, outline=line)
    draw.rectangle((x0, y0 + h * 0.1, x1, y0 + h * 0.3), fill=line)


def symbol_crown(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    # fmt: off
    draw.polygon([(x0, y1 - h * 0.2), (x0, y0 + h * 0.2), (x0 + w * 0.25, cy), (cx, y0), (x1 - w * 0.25, cy),
                  (x1, y0 + h * 0.2), (x1, y1 - h * 0.2)], fill=(250, 210, 60, 255), outline=line)
    # fmt: on


def symbol_face(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.ellipse(box, fill=(250, 220, 90, 255), outline=line)
    for ex in (cx - w * 0.2, cx + w * 0.1):
        draw.ellipse((ex, cy - h * 0.2, ex + w * 0.1, cy - h * 0.05), fill=line)
    draw.arc((cx - w * 0.25, cy - h * 0.1, cx + w * 0.25, cy + h * 0.3), 20, 160, fill=line, width=2)


def symbol_portal(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    for k in range(3):
        inset = k * w * 0.14
        draw.ellipse(
            (x0 + inset, y0 + inset, x1 - inset, y1 - inset), outline=(120, 80, 255, 255) if k % 2 else fill, width=2
        )


def symbol_scroll(draw, box, ink, key=""):
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    fill, line = ink
    draw.rectangle((x0 + w * 0.1, y0 + h * 0.1, x1 - w * 0.1, y1 - h * 0.1), fill=(245, 230, 190, 255), outline=line)
    for k in range(3):
        y = y0 + h * (0.3 + 0.18 * k)
        draw.line([(x0 + w * 0.22, y), (x1 - w * 0.22, y)], fill=line, width=1)
    draw.ellipse((x0, y0, x0 + w * 0.2, y0 + h * 0.25), fill=(230, 210, 160, 255), outline=line)
    draw.ellipse((x1 - w * 0.2, y1 - h * 0.25, x1, y1), fill=(230, 210, 160, 255), outline=line)


def symbol_weapon_skin(draw, box, ink, key=""):
    symbol_sword(draw, box, ink, key)
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    symbol_star(draw, (x1 - w * 0.45, y1 - h * 0.45, x1, y1), ((255, 230, 80, 255), ink[1]))


def symbol_hat_skin(draw, box, ink, key=""):
    symbol_hat(draw, box, ink, key)
    x0, y0, x1, y1, cx, cy, w, h = _box(box)
    symbol_star(draw, (x1 - w * 0.4, y0, x1, y0 + h * 0.4), ((255, 230, 80, 255), ink[1]))


# fmt: off
SYMBOLS = {
    "Weapon": symbol_sword, "Hat": symbol_hat, "Potion": symbol_flask, "Lootbox": symbol_chest,
    "Ability": symbol_bolt, "Balloon Skin": symbol_balloon, "Trail Skin": symbol_trail, "Hit Skin": symbol_burst,
    "Weapon Effect": symbol_sparkles, "Sit": symbol_seat, "Mount": symbol_mount, "Platform Skin": symbol_platform,
    "Finisher": symbol_skull, "GUI Skin": symbol_window, "GM Consumable": symbol_crown, "Emote": symbol_face,
    "Warp": symbol_portal, "Consumable": symbol_scroll, "Cosmetic": symbol_star, "Weapon Skin": symbol_weapon_skin,
    "Hat Skin": symbol_hat_skin,
}


# ---------------------------------------------------------------------------
# Hats as they are worn

HAT_SHAPES = (
    ("crown", "crown"), ("helm", "helm"), ("guard", "helm"), ("cover", "band"), ("band", "band"), ("ears", "ears"),
    ("muffs", "ears"), ("horns", "horns"), ("antler", "horns"), ("mask", "mask"), ("shade", "shades"),
    ("phones", "ears"), ("pin", "flower"), ("flower", "flower"), ("bow", "bow"), ("witch", "cone"),
    ("sorceress", "cone"), ("santa", "cone"), ("cap", "cap"), ("pot", "pot"), ("gallon", "wide"), ("straw", "wide"),
    ("sailor", "cap"), ("top", "mushroom"), ("fish", "creature"), ("falcon", "creature"), ("roost", "creature"),
    ("shark", "creature"), ("dragon", "creature"), ("fox", "ears"), ("halo", "halo"),
)
# fmt: on


def hat_shape(name: str) -> str:
    for word, shape in HAT_SHAPES:
        if word in name:
            return shape
    return "hat"


def hat(size, name: str, colour=None):
    """A hat as it is worn: 32 x 32, its crown over the top of its frame and
    its brim across the lower middle (where the head is), facing right."""
    w, h = size
    image, draw = canvas(size)
    colour = rgba(colour or tint(name, 0))
    dark, light = shade(colour, 0.5), shade(colour, 1.35)
    s = w / 32.0
    shape = hat_shape(name[4:])
    if "goldplated" in name:
        colour, dark, light = (240, 196, 60, 255), (150, 110, 20, 255), (255, 236, 150, 255)
    if "darkness" in name:
        colour, dark, light = (50, 40, 70, 255), (20, 16, 30, 255), (110, 90, 150, 255)

    def box(x0, y0, x1, y1):
        return (x0 * s, y0 * s, x1 * s, y1 * s)

    if shape in ("hat", "wide", "pot", "cap", "helm", "mushroom"):
        # fmt: off
        crown = {"hat": box(6, 3, 25, 20), "wide": box(8, 5, 23, 19), "pot": box(5, 3, 27, 20),
                 "cap": box(3, 3, 27, 20), "helm": box(4, 2, 27, 22), "mushroom": box(2, 3, 30, 18)}[shape]
        # fmt: on
        draw.rounded_rectangle(crown, radius=int(5 * s), fill=colour, outline=dark)
        brim = {"wide": box(0, 17, 31, 22), "cap": box(3, 17, 31, 21), "helm": box(3, 19, 28, 23)}.get(
            shape, box(2, 18, 29, 22)
        )
        draw.rounded_rectangle(brim, radius=int(2 * s), fill=shade(colour, 0.85), outline=dark)
        draw.line(
            [(crown[0] + 3 * s, crown[1] + 3 * s), (crown[2] - 5 * s, crown[1] + 3 * s)],
            fill=light,
            width=max(1, int(s)),
        )
        if shape == "helm":
            draw.rectangle(box(17, 12, 27, 15), fill=dark)
        if shape == "mushroom":
            for dx in (7, 15, 23):
                draw.ellipse(box(dx - 2, 7, dx + 2, 11), fill=(255, 255, 255, 255))
    elif shape == "crown":
        # fmt: off
        draw.polygon([(3 * s, 21 * s), (3 * s, 6 * s), (9 * s, 13 * s), (16 * s, 4 * s), (23 * s, 13 * s), (29 * s, 6 * s),
                      (29 * s, 21 * s)], fill=(250, 206, 60, 255), outline=(150, 110, 20, 255))
        # fmt: on
        draw.ellipse(box(14, 14, 18, 18), fill=colour)
    elif shape == "cone":
        draw.polygon([(4 * s, 21 * s), (15 * s, 0), (27 * s, 21 * s)], fill=colour, outline=dark)
        draw.rounded_rectangle(box(0, 18, 31, 23), radius=int(2 * s), fill=shade(colour, 0.85), outline=dark)
    elif shape == "band":
        draw.rounded_rectangle(box(3, 12, 29, 18), radius=int(2 * s), fill=colour, outline=dark)
        draw.polygon([(3 * s, 14 * s), (0, 10 * s), (0, 20 * s)], fill=colour, outline=dark)
    elif shape in ("ears", "horns"):
        draw.rounded_rectangle(box(6, 14, 26, 19), radius=int(2 * s), fill=dark)
        for x in (8, 22):
            if shape == "ears":
                draw.polygon([((x - 5) * s, 16 * s), (x * s, 3 * s), ((x + 5) * s, 16 * s)], fill=colour, outline=dark)
            else:
                draw.polygon(
                    [((x - 3) * s, 16 * s), ((x - 4) * s, 2 * s), ((x + 3) * s, 16 * s)], fill=light, outline=dark
                )
    elif shape in ("mask", "shades"):
        if shape == "mask":
            draw.rounded_rectangle(box(6, 10, 30, 28), radius=int(6 * s), fill=colour, outline=dark)
            for ex in (14, 23):
                draw.ellipse(box(ex - 2, 15, ex + 2, 19), fill=(0, 0, 0, 255))
        else:
            draw.rounded_rectangle(box(8, 15, 30, 20), radius=int(2 * s), fill=(20, 20, 30, 255), outline=light)
    elif shape in ("flower", "bow"):
        cx, cy = 22 * s, 12 * s
        for k in range(5):
            a = 2 * math.pi * k / 5
            # fmt: off
            draw.ellipse((cx + 5 * s * math.cos(a) - 4 * s, cy + 5 * s * math.sin(a) - 4 * s,
                          cx + 5 * s * math.cos(a) + 4 * s, cy + 5 * s * math.sin(a) + 4 * s), fill=colour, outline=dark)
            # fmt: on
        draw.ellipse((cx - 3 * s, cy - 3 * s, cx + 3 * s, cy + 3 * s), fill=(250, 220, 60, 255))
    elif shape == "halo":
        draw.ellipse(box(5, 2, 27, 9), outline=(255, 230, 90, 255), width=max(2, int(2 * s)))
    else:  # a creature perched on the head
        draw.ellipse(box(4, 6, 26, 20), fill=colour, outline=dark)
        draw.ellipse(box(20, 3, 31, 13), fill=colour, outline=dark)
        draw.ellipse(box(25, 6, 28, 9), fill=(0, 0, 0, 255))
        draw.polygon([(6 * s, 12 * s), (0, 6 * s), (0, 17 * s)], fill=dark)
    return image


# ---------------------------------------------------------------------------
# Icons of the HUD and the book


def dart(size):
    """The dash's icon: a dart flying up and to the right (a steel tip, a
    wooden shaft, red flights) on a dark round badge."""
    w, h = size
    image, draw = canvas(size)
    draw.ellipse((0, 0, w - 1, h - 1), fill=(40, 58, 98, 255), outline=(150, 180, 230, 255))
    sx, sy = w / 30.0, h / 31.0

    def at(x, y):
        return (x * sx, y * sy)

    draw.line([at(8, 22), at(20, 10)], fill=(30, 30, 40, 255), width=max(3, round(4 * sx)))
    draw.line([at(8, 22), at(20, 10)], fill=(214, 178, 112, 255), width=max(1, round(2 * sx)))
    draw.polygon([at(18, 9), at(25, 5), at(21, 12)], fill=(224, 230, 240, 255), outline=(30, 30, 40, 255))
    for flight in ((at(9, 21), at(4, 19), at(6, 24)), (at(9, 21), at(8, 26), at(12, 25))):
        draw.polygon(flight, fill=(220, 50, 50, 255), outline=(30, 30, 40, 255))
    return image


def star_badge(size):
    """The book's mark of a rare find: a small gold star about the middle of
    its frame (the book draws it beside its count of rare finds, whose text
    starts 6 pixels to the right of the middle)."""
    w, h = size
    image, draw = canvas(size)
    outer = min(w, h) * 0.16
    draw.polygon(
        star_points((w - 1) / 2, (h - 1) / 2, outer, outer * 0.45, 5, -math.pi / 2),
        fill=(250, 206, 60, 255),
        outline=(120, 80, 10, 255),
    )
    return image


def fusion_result(studio, size):
    """The fusion windows' picture of the result before it is made: a card
    with a question mark."""
    image, draw = card(size, (110, 90, 170))
    w, h = size
    label(draw, studio, (2, 2, w - 2, h - 2), "?", WHITE, outline=BLACK, largest=max(8, h - 8))
    return image
