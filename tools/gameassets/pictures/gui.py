"""The buttons, bars and badges of the game's screens, and the colours its
windows (windows.py) share.

Buttons carry their label; bars are a dark track that the game's fill
covers; the hotbar's strip leaves its slots' cells see-through, the combo
bar (whose slots draw no cell) has light cells under the keys' black
letters.
"""

from __future__ import annotations

from .draw import BLACK, WHITE, canvas, label, mix, panel, rgba, shade, title_of

NAVY = (34, 52, 92, 255)
EDGE = (18, 26, 48, 255)
GLASS = (236, 240, 250, 252)  # a window's inside: light, the game writes on it in black
INK_BAND = (40, 58, 98, 255)  # where a window's texts are white
PAGE = (250, 251, 255, 255)  # a row or box the game writes a value in, in black
TRACK = (28, 30, 42, 235)
GOLD = (240, 196, 60, 255)
SELECTED = (250, 214, 100, 255)  # a pressed button or the chosen option
KEY_CELL = (206, 214, 232, 255)  # a bar's cell the game writes its key on in black
GREEN = (58, 168, 84, 255)
CREDIT = (90, 170, 240, 255)

# The login screen's menu options and action buttons, by sprite stem.
# fmt: off
LOGIN_LABELS = {"login": "Login", "register": "Register", "control": "Controls", "credits": "Credits",
                "play": "Play", "registerb": "Register"}
# The HUD's buttons that open the windows.
HUD_LABELS = {"stats": "Stats", "inv": "Items", "ability": "Skills", "claim": "Claims", "collection": "Book",
              "settings": "Options"}
# fmt: on
# The inventory's four tabs: their labels and where their hit boxes lie.
TABS = (
    ("equip", "Equip", 4, 82),
    ("consume", "Use", 85, 163),
    ("cosmetic", "Style", 166, 244),
    ("storage", "Storage", 247, 325),
)

# What the controls panel lists: the keys the game reads.
# fmt: off
CONTROLS = (("Left / Right", "walk"), ("A", "jump, again in the air"), ("Down", "crouch, pound the ground"),
            ("Shift", "dash"), ("S D Q W E", "attack (combo slots)"), ("1 - 0", "hotbar abilities"),
            ("X", "sit"), ("M", "mount"), ("Ctrl", "act at a sign or block"), ("P", "player fights on/off"),
            ("I", "inventory"), ("T", "stats"), ("Tab", "potion dial"), ("Enter", "chat"), ("Esc", "close, log out"))
# fmt: on


def button(studio, size, text: str, pressed: bool, colour=NAVY, big: bool = False):
    """A rounded button with its label; pressed, it lights up and sinks a
    pixel."""
    w, h = size
    image, draw = canvas(size)
    face = SELECTED if pressed else colour
    ink = BLACK if pressed else WHITE
    drop = 1 if pressed else 0
    panel(draw, (0, 0, w - 1, h - 1), shade(colour, 0.45), EDGE, radius=max(2, h // 4))
    panel(draw, (1, 1 + drop, w - 2, h - 3 + drop), face, shade(face, 0.6), radius=max(2, h // 4))
    draw.line([(4, 2 + drop), (w - 5, 2 + drop)], fill=shade(face, 1.3), width=1)
    label(draw, studio, (3, 2 + drop, w - 3, h - 3 + drop), text, ink, largest=22 if big else 14)
    return image


def login_button(studio, name: str, size):
    stem, state = name[4:].rsplit("_", 1)
    big = stem in ("play", "registerb")
    return button(studio, size, LOGIN_LABELS[stem], state == "press", GREEN if big else NAVY, big)


def hud_button(studio, name: str, size):
    stem, state = name[len("spr_options_") :].rsplit("_", 1)
    return button(studio, size, HUD_LABELS.get(stem, title_of(stem)), state == "press")


def hud(studio, size, credits: bool):
    """The HUD's frame: the level's box, a track for each of the health,
    energy and experience bars (the game draws their fills over them), and
    the letters that name the bars."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), rgba(NAVY, 200), EDGE, radius=6, width=2)
    panel(draw, (40, 2, 100, 24), (250, 250, 255, 255), EDGE, radius=4)
    label(draw, studio, (4, 3, 38, 23), "Lv", WHITE, largest=12)
    for top, bottom, text in ((32, 50, "HP"), (54, 72, "EN")):
        draw.rectangle((11, top - 1, 212, bottom), fill=TRACK, outline=EDGE)
        label(draw, studio, (214, top, w - 3, bottom), text, WHITE, largest=10)
    if credits:
        draw.ellipse((12, 74, 28, 90), fill=CREDIT, outline=EDGE)
        panel(draw, (32, 73, 130, 90), (250, 250, 255, 255), EDGE, radius=3)
    else:
        draw.rectangle((11, 81, 212, 87), fill=TRACK, outline=EDGE)
        label(draw, studio, (214, 77, w - 3, 91), "XP", WHITE, largest=9)
    return image


def edit_field(size):
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), (252, 252, 255, 255), (120, 130, 150, 255), radius=3)
    draw.line([(2, 1), (w - 3, 1)], fill=(200, 204, 214, 255))
    return image


def name_and_password(studio, size):
    """The panel drawn over the two text fields (which lie 101 pixels in, 3
    and 31 down): see-through where they are, with what each field is for
    beside it, in light letters."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), (44, 64, 104, 255), (150, 180, 230, 255), radius=6, width=2)
    for top in (3, 31):
        draw.rectangle((101, top, w - 1, top + 20), fill=(0, 0, 0, 0))
    label(draw, studio, (6, 4, 96, 24), "Name", (230, 238, 255, 255), largest=13)
    label(draw, studio, (6, 31, 96, 51), "Password", (230, 238, 255, 255), largest=13)
    return image


def text_panel(studio, size, title: str, rows):
    """A panel with a title and lines of text: (left, right) pairs set in
    two columns, or single lines."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), (28, 40, 72, 255), (150, 180, 230, 255), radius=8, width=2)
    label(draw, studio, (10, 6, w - 10, 32), title, GOLD, largest=20)
    draw.line([(12, 36), (w - 13, 36)], fill=(150, 180, 230, 255), width=1)
    font = studio.font(11, bold=True)
    small = studio.font(11, bold=False)
    y = 44
    step = max(12, min(17, (h - 52) // max(1, len(rows))))
    for row in rows:
        if isinstance(row, tuple):
            draw.text((14, y), row[0], font=font, fill=(255, 230, 140, 255))
            draw.text((104, y), row[1], font=small, fill=WHITE)
        else:
            draw.text((14, y), row, font=small, fill=WHITE)
        y += step
    return image


def controls_panel(studio, size):
    return text_panel(studio, size, "Controls", CONTROLS)


def credits_panel(studio, size):
    # fmt: off
    return text_panel(studio, size, "Credits", ("Vesk, an online action game.", "",
                                                "The pictures, sounds and letters", "of this client are stand-ins",
                                                "made when it is built.", "", "Letters: DejaVu Sans."))
    # fmt: on


def slot_frame(size, colour=(60, 70, 100)):
    """A cell that an item is drawn into: an opaque inside (the game draws
    the inventory's cells at 0.85 alpha) with a bevelled edge."""
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((0, 0, w - 1, h - 1), fill=rgba(colour), outline=rgba(shade(colour, 1.6)))
    draw.line([(1, h - 2), (w - 2, h - 2), (w - 2, 1)], fill=rgba(shade(colour, 0.5)))
    return image


def strip(size, cells, colour=NAVY):
    """A bar that holds a row of cells: its frame, with every cell's place
    left see-through for the cells drawn over it. `cells` are (x0, y0, x1,
    y1) boxes."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), rgba(colour), EDGE, radius=6, width=2)
    for box in cells:
        draw.rectangle(box, fill=(0, 0, 0, 0))
    return image


def hotbar(studio, size):
    cells = [(8 + 40 * k, 6, 8 + 40 * k + 39, 45) for k in range(10)]
    image = strip(size, cells)
    return image


def combo_bar(size):
    """The combo bar: at its left end the place of the potion the game draws
    about (25, 25) with its count in white over it; the five slots' cells,
    45 pixels apart from 50 in and 5 down (a slot draws its weapon over its
    cell and its key's letter in black 29 and 25 into it, but no cell);
    the gaps between them, which the game lights through a combo chain; and
    at its right end the round place of the dash's icon, about (293, 24)."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h - 1), NAVY, EDGE, radius=6, width=2)
    draw.rounded_rectangle((5, 5, 44, 44), radius=5, fill=rgba(TRACK, 255), outline=EDGE)
    for n in range(1, 6):
        left = 45 * n + 5
        draw.rectangle((left, 5, left + 39, 44), fill=KEY_CELL, outline=EDGE)
        draw.line([(left + 1, 43), (left + 38, 43), (left + 38, 6)], fill=shade(KEY_CELL, 0.8))
    draw.ellipse((277, 8, 309, 40), fill=rgba(TRACK, 255), outline=EDGE)
    return image


def inventory_header(studio, size):
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, 0, w - 1, h + 6), NAVY, EDGE, radius=5, width=2)
    label(draw, studio, (8, 2, w - 8, 19), "Inventory", WHITE, largest=13)
    return image


def inventory_tabs(studio, size, selected: str):
    """The tab strip with the selected tab lit; the tabs stand where their
    hit boxes are."""
    w, h = size
    image, draw = canvas(size)
    draw.rectangle((0, 0, w - 1, h - 1), fill=NAVY)
    for stem, text, x0, x1 in TABS:
        lit = stem == selected
        face = (236, 240, 250, 255) if lit else shade(NAVY, 1.25)
        draw.rounded_rectangle((x0, 2, x1 - 1, h), radius=4, fill=face, outline=EDGE)
        label(draw, studio, (x0 + 2, 3, x1 - 3, h - 2), text, BLACK if lit else WHITE, largest=12)
    draw.line([(0, h - 1), (w - 1, h - 1)], fill=EDGE)
    return image


def side(size):
    image, draw = canvas(size)
    draw.rectangle((0, 0, size[0] - 1, size[1] - 1), fill=NAVY)
    draw.line([(0, 0), (0, size[1] - 1)], fill=EDGE)
    return image


def inventory_footer(size):
    """The footer, with a coin and a light box for the gold the game writes
    at 25 pixels in."""
    w, h = size
    image, draw = canvas(size)
    panel(draw, (0, -6, w - 1, h - 1), NAVY, EDGE, radius=5, width=2)
    coin(draw, (8, 2, 21, 15))
    panel(draw, (23, 1, 120, h - 3), (250, 250, 255, 255), EDGE, radius=3)
    return image


def coin(draw, box, colour=GOLD):
    draw.ellipse(box, fill=colour, outline=shade(colour, 0.55))
    x0, y0, x1, y1 = box
    if x1 - x0 > 6:
        draw.ellipse((x0 + 3, y0 + 3, x1 - 3, y1 - 3), outline=shade(colour, 0.75))


def coin_picture(size, frame: int, colour=GOLD):
    """A coin, turning through its frames."""
    w, h = size
    image, draw = canvas(size)
    squeeze = (w * 0.3) if frame % 2 else 0
    coin(draw, (squeeze / 2, 0, w - 1 - squeeze / 2, h - 1), colour)
    return image


def plus_button(size, pressed: bool):
    w, h = size
    image, draw = canvas(size)
    face = shade(GREEN, 0.7) if pressed else GREEN
    draw.ellipse((0, 0, w - 1, h - 1), fill=face, outline=EDGE)
    draw.line([(w / 2, 3), (w / 2, h - 4)], fill=WHITE, width=2)
    draw.line([(3, h / 2), (w - 4, h / 2)], fill=WHITE, width=2)
    return image


def notification(size):
    """A red badge with "!" near its top-left corner."""
    image, draw = canvas(size)
    draw.ellipse((0, 0, 13, 13), fill=(220, 40, 40, 255), outline=WHITE)
    draw.line([(7, 3), (7, 8)], fill=WHITE, width=2)
    draw.point((7, 10), fill=WHITE)
    draw.point((6, 10), fill=WHITE)
    return image


def padlock(size):
    """The lock mark: a padlock in the top-left corner, where the slot's
    middle puts it over the item's lower right."""
    image, draw = canvas(size)
    draw.arc((3, 1, 12, 11), 180, 360, fill=(70, 70, 80, 255), width=2)
    draw.rounded_rectangle((1, 6, 14, 16), radius=2, fill=GOLD, outline=EDGE)
    draw.rectangle((7, 9, 8, 13), fill=EDGE)
    return image


def progress(size, frame: int, frames: int, colour=(90, 200, 255, 255), vertical: bool = False):
    """A bar: a dark track filled as far as the frame is along."""
    w, h = size
    image, draw = canvas(size)
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=3, fill=TRACK, outline=EDGE)
    t = frame / max(1, frames - 1)
    if vertical:
        top = int((h - 3) * (1 - t)) + 1
        if t > 0:
            draw.rectangle((2, top, w - 3, h - 3), fill=colour)
    elif t > 0:
        draw.rectangle((2, 2, 2 + int((w - 5) * t), h - 3), fill=colour)
    return image


def dial(studio, size):
    """The potion dial: a ring of places round a hub."""
    w, h = size
    image, draw = canvas(size)
    draw.ellipse((0, 0, w - 1, h - 1), fill=rgba(NAVY, 120), outline=rgba(EDGE), width=max(2, w // 60))
    r = w * 0.18
    draw.ellipse((w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r), fill=rgba(NAVY, 200), outline=WHITE)
    label(draw, studio, (w / 2 - r, h / 2 - r / 2, w / 2 + r, h / 2 + r / 2), "Potions", WHITE, largest=30)
    return image


def big_text(studio, size, text: str, colour=GOLD):
    """A word or number shown large (the fight's countdown)."""
    w, h = size
    image, draw = canvas(size)
    label(draw, studio, (0, 0, w, h), text, colour, outline=BLACK, largest=max(8, h))
    return image


def badge(studio, size, text: str, colour):
    """A small round badge with a letter or two."""
    w, h = size
    image, draw = canvas(size)
    draw.ellipse((0, 0, w - 1, h - 1), fill=rgba(colour), outline=BLACK)
    label(draw, studio, (1, 1, w - 1, h - 1), text, WHITE if sum(colour[:3]) < 450 else BLACK, largest=h)
    return image


def menu_icon(studio, size, text: str, colour=NAVY):
    """A round menu button with its word."""
    w, h = size
    image, draw = canvas(size)
    draw.ellipse((0, 0, w - 1, h - 1), fill=colour, outline=WHITE, width=2)
    label(draw, studio, (4, h * 0.3, w - 4, h * 0.7), text, WHITE, largest=12)
    return image


def row_button(studio, size, text: str, pressed: bool):
    return button(studio, size, text, pressed, colour=mix(NAVY, GREEN, 0.4))
