"""Which painter draws each picture, chosen by what the picture is: its name
(the game's names say what a sprite shows), the item document's record of
the item it stands for, the monster kind it belongs to, and the shape the
manifest gives it (a body is 40 pixels wide and stands on the middle of
its bottom edge). A sprite no rule knows is a card in its own colour
labelled with the words of its name.

Painters are called as painter(studio, sprite, frame, size), where sprite
is the manifest's entry (name, width, height, origin, frame_count) and
size the size the picture is stored at (smaller than the sprite for the
largest pictures, which are drawn stretched).
"""

from __future__ import annotations

import re

from . import figures, gui, items, windows, world
from .draw import BLACK, WHITE, canvas, label, shade, tint, words_of

# ---------------------------------------------------------------------------
# Sprites named in full


def _countdown(studio, sprite, frame, size):
    word = sprite["name"].rsplit("_", 1)[1]
    text = {"fight": "FIGHT!", "go": "GO!", "start": "READY"}.get(word, word)
    if sprite.get("frame_count", 1) > 1:
        text = str(max(1, sprite["frame_count"] - frame) // 3 + 1) if word == "1" else text
    return gui.big_text(studio, size, text)


EXACT = {
    "spr_blank": lambda st, sp, f, size: canvas(size)[0],
    "spr_character_blank": lambda st, sp, f, size: canvas(size)[0],
    "spr_hat_blank": lambda st, sp, f, size: canvas(size)[0],
    "spr_userpass": lambda st, sp, f, size: gui.name_and_password(st, size),
    "spr_edit": lambda st, sp, f, size: gui.edit_field(size),
    "spr_control_info": lambda st, sp, f, size: gui.controls_panel(st, size),
    "spr_control_credits": lambda st, sp, f, size: gui.credits_panel(st, size),
    "spr_hud": lambda st, sp, f, size: gui.hud(st, size, credits=False),
    "spr_hud100": lambda st, sp, f, size: gui.hud(st, size, credits=True),
    "spr_options_notification": lambda st, sp, f, size: gui.notification(size),
    "spr_stat_window": lambda st, sp, f, size: windows.stats_window(st, size),
    "spr_claimsmenu": lambda st, sp, f, size: windows.claims_window(st, size),
    "spr_ui_hatfuse": lambda st, sp, f, size: windows.hat_fusion_window(st, size),
    "spr_ui_weaponfuse": lambda st, sp, f, size: windows.weapon_fusion_window(st, size),
    "spr_iwheel_circle_ui": lambda st, sp, f, size: windows.circle_window(st, size),
    "spr_iwheel_circle_competition": lambda st, sp, f, size: windows.circle_competition_window(st, size),
    "spr_stat_plus_nopress": lambda st, sp, f, size: gui.plus_button(size, False),
    "spr_stat_plus_press": lambda st, sp, f, size: gui.plus_button(size, True),
    "spr_hotkey_full": lambda st, sp, f, size: gui.hotbar(st, size),
    "spr_combo_slots": lambda st, sp, f, size: gui.combo_bar(size),
    "spr_iheader": lambda st, sp, f, size: gui.inventory_header(st, size),
    "spr_ifooter": lambda st, sp, f, size: gui.inventory_footer(size),
    "spr_invside": lambda st, sp, f, size: gui.side(size),
    "spr_locked": lambda st, sp, f, size: gui.padlock(size),
    "spr_darticon_1": lambda st, sp, f, size: items.dart(size),
    "spr_collection_star": lambda st, sp, f, size: items.star_badge(size),
    "spr_ui_hatfuse_result": lambda st, sp, f, size: items.fusion_result(st, size),
    "spr_ui_weaponfuse_result": lambda st, sp, f, size: items.fusion_result(st, size),
    # The hybrid booster, which the item document does not list, and the
    # small picture of it the hybrid window shows.
    "spr_booshy_1": lambda st, sp, f, size: items.item_icon(size, "spr_booshy_1", {"type": "Ability"}),
    "spr_booshy_1_small": lambda st, sp, f, size: items.item_icon(size, "spr_booshy_1", {"type": "Ability"}),
    "spr_dial1": lambda st, sp, f, size: gui.dial(st, size),
    "spr_hslot": lambda st, sp, f, size: gui.slot_frame(size, gui.KEY_CELL),
    "spr_slot": lambda st, sp, f, size: gui.slot_frame(size),
    "spr_sslot": lambda st, sp, f, size: gui.slot_frame(size, (80, 70, 60)),
    "spr_eslot": lambda st, sp, f, size: gui.slot_frame(size, (60, 90, 70)),
    "spr_claim_rec_nopress": lambda st, sp, f, size: gui.row_button(st, size, "Claim", False),
    "spr_claim_rec_press": lambda st, sp, f, size: gui.row_button(st, size, "Claim", True),
    "spr_hybrid_boost": lambda st, sp, f, size: gui.progress(size, f, sp["frame_count"], (250, 200, 60, 255)),
    "spr_hybrid_progress": lambda st, sp, f, size: gui.progress(size, f, sp["frame_count"], vertical=True),
    "spr_tombstone": lambda st, sp, f, size: world.tombstone(st, size),
    "spr_lantern_off": lambda st, sp, f, size: world.lantern(size, False),
    "spr_lantern_on": lambda st, sp, f, size: world.lantern(size, True, f),
    "spr_merchant": lambda st, sp, f, size: world.npc(st, size, sp["name"], "Shop"),
    "spr_merchant_private": lambda st, sp, f, size: world.npc(st, size, sp["name"], "Shop"),
    "spr_merchant_public": lambda st, sp, f, size: world.npc(st, size, sp["name"], "Shop"),
    "spr_shop": lambda st, sp, f, size: world.npc(st, size, sp["name"], "Shop"),
    "spr_100shop": lambda st, sp, f, size: world.npc(st, size, sp["name"], "100"),
    "spr_tomes": lambda st, sp, f, size: world.npc(st, size, sp["name"], "Skills"),
    "spr_balloonmerchant": lambda st, sp, f, size: world.npc(st, size, sp["name"], "Balloons"),
    "spr_block1": lambda st, sp, f, size: world.block(size, sp["name"]),
    "spr_upblock": lambda st, sp, f, size: world.block(size, sp["name"]),
    "spr_ablock": lambda st, sp, f, size: world.block(size, sp["name"]),
    "spr_blind_overlay": lambda st, sp, f, size: world.darkness(size),
    "spr_hstone1": lambda st, sp, f, size: world.orb(size, (130, 130, 140)),
    "spr_snowball1": lambda st, sp, f, size: world.orb(size, (245, 248, 255)),
    "spr_cannonball1": lambda st, sp, f, size: world.orb(size, (50, 50, 60)),
    "spr_beachball_shadow": lambda st, sp, f, size: world.shadow(size),
    "spr_soccerball_shadow": lambda st, sp, f, size: world.shadow(size),
}

# The login screen's options and action buttons, the HUD's buttons, the
# inventory's tabs.
LOGIN_BUTTON = re.compile(r"^spr_(login|register|control|credits|play|registerb)_(press|nopress)$")
HUD_BUTTON = re.compile(r"^spr_options_[a-z]+_(press|nopress)$")
TAB = re.compile(r"^spr_itab_([a-z]+)$")
WINDOW = re.compile(r"(window|menu|_ui|ui_|_shop$|competition|hatfuse$|weaponfuse$)")


def _window_title(name: str) -> str:
    words = [w for w in words_of(name) if w not in ("ui", "window", "menu", "iwheel")]
    titles = {"abilitymenu": "Abilities", "hybridmenu": "Hybrid Boost", "collection": "Collection"}
    for word in reversed(words):
        if word in titles:
            return titles[word]
    return " ".join(w.capitalize() for w in words) or "Window"


# Windows whose title the game writes itself, in black across their top (the
# store its keeper's name, the circle shop the circle's): a dark strip there
# would hide it.
TITLED_BY_THE_GAME = ("spr_shop_window", "spr_iwheel_circle_shop")


def _title_strip(name: str) -> int:
    return 0 if name in TITLED_BY_THE_GAME else 16


# Small status badges beside a player's name: (letters, colour) by prefix.
# fmt: off
BADGES = (("spr_sub_", "S", (240, 190, 40)), ("spr_gm_", "GM", (220, 50, 50)), ("spr_donator_", "D", (80, 200, 120)),
          ("spr_dot_r", "!", (230, 60, 40)), ("spr_dot_s", "~", (80, 160, 240)), ("spr_dot_u", "?", (160, 100, 220)),
          ("spr_ab_small_", "A", (90, 140, 255)), ("spr_vial_", "V", (200, 90, 200)))

# The small icons of the settings panel and the tool tips: a letter or sign.
SMALL_ICONS = {"atk": ("A", (230, 80, 60)), "cd": ("C", (90, 160, 240)), "drop": ("D", (240, 190, 40)),
               "resp": ("R", (120, 200, 120)), "soundoff": ("x", (150, 150, 150)), "soundon": ("S", (90, 200, 120)),
               "xp": ("X", (240, 220, 60)), "aspeed": ("S", (90, 200, 240)), "energy": ("E", (80, 210, 90)),
               "power": ("P", (230, 80, 60))}
# fmt: on


def _small_icon(studio, sprite, frame, size):
    word = sprite["name"].rsplit("_", 1)[1]
    if word.startswith("ping"):
        return _signal(size, int(word[4:] or 1))
    if word in ("fill", "nofill"):
        image, draw = canvas(size)
        w, h = size
        draw.rectangle(
            (1, 1, w - 2, h - 2), fill=(250, 200, 60, 255) if word == "fill" else (60, 60, 70, 160), outline=BLACK
        )
        return image
    text, colour = SMALL_ICONS.get(word, (word[:1].upper(), tint(word)[:3]))
    return gui.badge(studio, size, text, colour)


def _signal(size, bars: int):
    """The ping: as many bars lit as the connection is good (1 best)."""
    w, h = size
    image, draw = canvas(size)
    lit = max(0, 6 - bars)
    colour = (80, 220, 90, 255) if lit >= 4 else ((240, 200, 60, 255) if lit >= 2 else (230, 60, 50, 255))
    for k in range(5):
        x = 1 + k * 3
        top = h - 2 - (k + 1) * (h - 3) // 5
        draw.rectangle((x, top, x + 1, h - 2), fill=colour if k < lit else (90, 90, 100, 255))
    return image


def _swoosh(studio, sprite, frame, size):
    """A weapon's swoosh: a bright arc rising forwards."""
    w, h = size
    image, draw = canvas(size)
    draw.arc((0, 0, w * 2 - 2, h * 2 - 2), 180, 270, fill=(255, 255, 255, 220), width=max(2, min(w, h) // 5))
    return image


def _card(studio, sprite, frame, size):
    """A card in the sprite's own colour, labelled with the words of its
    name (and its frame's number, small, when it has several)."""
    w, h = size
    name = sprite["name"]
    colour = tint(name, frame)
    image, draw = canvas(size)
    edge = shade(colour, 0.5)
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=max(0, min(4, w // 6, h // 6)), fill=colour, outline=edge)
    words = words_of(name, drop=("spr", "icon", "sheet"))[-3:]
    if w >= 12 and h >= 8 and words:
        text = "\n".join(words) if h >= 24 * len(words) // 2 and len(words) > 1 else " ".join(words)
        ink = WHITE if sum(colour[:3]) < 420 else BLACK
        outline = BLACK if ink == WHITE else None
        # fmt: off
        label(draw, studio, (2, 2, w - 2, h - 2), text if "\n" not in text else words[-1], ink, outline=outline,
              largest=14)
        # fmt: on
    if sprite.get("frame_count", 1) > 1 and w >= 16 and h >= 16:
        draw.text((2, 1), str(frame), font=studio.font(8), fill=WHITE, stroke_width=1, stroke_fill=BLACK)
    return image


def _balloon(studio, sprite, frame, size):
    return world.balloon(size, tint(sprite["name"], 0))


def _spark(studio, sprite, frame, size):
    return world.spark(size, tint(sprite["name"], 0), frame, sprite.get("frame_count", 1))


def _burst(studio, sprite, frame, size):
    return world.burst(size, frame, sprite.get("frame_count", 1))


def _is_body(sprite) -> bool:
    return sprite["width"] == 40 and list(sprite.get("origin", [0, 0])) == [20, sprite["height"]]


BURSTS = re.compile(r"^spr_(ability_blast|balloon_pop\d|hite\d|snowball_poof_\d)$")

# fmt: off
RULES = (
    (lambda n, s: BURSTS.match(n), _burst),
    (lambda n, s: n == "spr_ability_stick", lambda st, sp, f, size: figures.player_body(
        dict(sp, name="spr_stick_attack"), f, size)),
    (lambda n, s: LOGIN_BUTTON.match(n), lambda st, sp, f, size: gui.login_button(st, sp["name"], size)),
    (lambda n, s: HUD_BUTTON.match(n), lambda st, sp, f, size: gui.hud_button(st, sp["name"], size)),
    (lambda n, s: TAB.match(n), lambda st, sp, f, size: gui.inventory_tabs(st, size, TAB.match(sp["name"]).group(1))),
    (lambda n, s: n.startswith("spr_countdown_"), _countdown),
    (lambda n, s: n.startswith(("spr_settings_", "spr_tooltip_")), _small_icon),
    (lambda n, s: n.startswith("spr_cloud"), lambda st, sp, f, size: world.cloud(size, sp["name"])),
    (lambda n, s: n.startswith("spr_mp") and n[6:].isdigit(), lambda st, sp, f, size: world.hills(size, sp["name"])),
    (lambda n, s: n.startswith("spr_fo") and n[6:].isdigit(),
     lambda st, sp, f, size: world.hills(size, sp["name"], (70, 130, 80, 255), forest=True)),
    (lambda n, s: n.startswith("spr_sr_"), lambda st, sp, f, size: world.darkness(size, 235)),
    (lambda n, s: n.startswith("spr_castleplat_") or (n.startswith("spr_platform_") and s["width"] == 96),
     lambda st, sp, f, size: world.platform(size, sp["name"])),
    (lambda n, s: n.startswith("spr_water"), lambda st, sp, f, size: world.water(size, f)),
    (lambda n, s: n.startswith("spr_billboard"),
     lambda st, sp, f, size: world.board(st, size, "Vesk" if "blank" not in sp["name"] else "")),
    (lambda n, s: n.startswith(("spr_gold", "spr_shop_gold")) and s["width"] <= 28,
     lambda st, sp, f, size: gui.coin_picture(size, f)),
    (lambda n, s: n.startswith("spr_credit") and s["width"] <= 22,
     lambda st, sp, f, size: gui.coin_picture(size, f, gui.CREDIT)),
    (lambda n, s: any(n.startswith(p) for p, _, _ in BADGES) and s["width"] <= 16,
     lambda st, sp, f, size: gui.badge(st, size, *next((t, c) for p, t, c in BADGES if sp["name"].startswith(p)))),
    (lambda n, s: n.startswith("spr_iwheel_") and s["width"] <= 42,
     lambda st, sp, f, size: gui.menu_icon(st, size, (words_of(sp["name"])[-1]).capitalize())),
    (lambda n, s: WINDOW.search(n) and s["width"] >= 100 and s["height"] >= 100,
     lambda st, sp, f, size: windows.window(st, size, _window_title(sp["name"]), strip=_title_strip(sp["name"]))[0]),
    (lambda n, s: n.startswith("spr_iticipf_swoosh"), _swoosh),
    (lambda n, s: n.startswith("spr_balloon_") and s["width"] == 40, _balloon),
    (lambda n, s: any(w in n.split("_") for w in ("star1", "star2", "star3", "star4", "star5", "twinkle", "part")), _spark),
)
# fmt: on


def sprite_picture(studio, sprite: dict, frame: int, size):
    """The picture of one frame of a sprite, at the size it is stored at."""
    name = sprite["name"]
    if name in EXACT:
        return EXACT[name](studio, sprite, frame, size)
    for applies, paint in RULES:
        if applies(name, sprite):
            return paint(studio, sprite, frame, size)
    record = studio.items.get(name)
    kind = studio.monster_kind(name)
    if kind is not None and _is_body(sprite):
        return figures.monster_body(sprite, frame, size, kind)
    if name.startswith("spr_mount_") and name.endswith(("_idle", "_run", "_jump")) and _is_body(sprite):
        return figures.mount_pose(sprite, frame, size)
    if _is_body(sprite):
        return figures.player_body(sprite, frame, size)
    if record is not None:
        if record.get("type") == "Hat" and sprite["width"] == 32:
            return items.hat(size, name)
        return items.item_icon(size, name, record)
    if _is_worn_hat(studio, name, sprite) or (name.startswith("spr_crown_") and sprite["width"] == 32):
        return items.hat(size, name)
    if name.endswith("_icon") or name.startswith(("spr_ability_", "spr_vial_", "spr_potion_", "spr_warp_")):
        return items.item_icon(size, name, None)
    return _card(studio, sprite, frame, size)


def _is_worn_hat(studio, name: str, sprite) -> bool:
    """A hat's skinned look (`spr_bowler_darkness`) or a monster's hat: a
    32 x 32 sprite whose first words name a hat of the item table."""
    if sprite["width"] != 32 or sprite["height"] != 32:
        return False
    stem = "_".join(name.split("_")[:2])
    record = studio.items.get(stem)
    return record is not None and record.get("type") == "Hat"


# ---------------------------------------------------------------------------
# Backgrounds

BACKGROUNDS = {
    "bg_welcome": lambda st, bg, size: world.welcome(size),
    "bg_tiles3": lambda st, bg, size: world.tile_sheet(size, bg["name"]),
    "bg_elements1": lambda st, bg, size: world.tuft(size),
    "spr_water_16": lambda st, bg, size: world.water(size),
    "bg_tree1": lambda st, bg, size: world.tree(size),
    "bg_tree2": lambda st, bg, size: world.tree(size),
    "fgbush1": lambda st, bg, size: world.bush(size),
    "bg_arenastatueright": lambda st, bg, size: world.sky(size),
    "bg_loading": lambda st, bg, size: world.loading(st, size),
}


def background_picture(studio, background: dict, size):
    name = background["name"]
    if name in BACKGROUNDS:
        return BACKGROUNDS[name](studio, background, size)
    if name.startswith("bg_2k_"):
        return world.ground_strip(size, name)
    return _card(studio, dict(background, frame_count=1), 0, size)
