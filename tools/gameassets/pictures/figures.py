"""Players and monsters as figures: a head with an eye on the side it
faces (the pictures face right; the game mirrors them), a body, legs that
step through the walk frames, an arm raised and swung through the attack
frames. Each stands on its feet at the middle of the frame's bottom edge,
within its frame; a monster casts a soft shadow under its feet, and the
rest of its frame is clear.

Monsters are drawn by kind: each kind has a shape (a creature or a
figure) and a colour of its own.
"""

from __future__ import annotations

import math

from .draw import BLACK, WHITE, WOOD, canvas, feet_shadow, rgba, shade, tint

SKIN = (238, 196, 150, 255)
SHIRT = (58, 112, 206, 255)
TROUSERS = (52, 54, 78, 255)
SHOES = (40, 30, 26, 255)
STEEL = (214, 220, 232, 255)
CLOAK = (46, 98, 190, 255)  # the players' hooded cloak


# ---------------------------------------------------------------------------
# Poses


class Pose:
    """Where the limbs go, in a frame 62 pixels tall (scaled to the frame):
    feet and hands as offsets from the hips and shoulders."""

    def __init__(
        self,
        lean=0.0,
        stride=0.0,
        knees=0.0,
        arm_front=-80.0,
        arm_back=-100.0,
        crouch=0.0,
        sit=False,
        hold=None,
        still=False,
    ):
        # fmt: off
        self.lean = lean            # degrees the body leans forwards
        self.stride = stride        # -1 .. 1: front foot forwards, back foot back
        self.knees = knees          # 0 .. 1: how far the knees come up
        # fmt: on
        self.arm_front = arm_front  # angles in degrees, 0 forwards, -90 down, 90 up
        self.arm_back = arm_back
        self.crouch = crouch  # 0 .. 1: how low the hips sink
        self.sit = sit
        self.hold = hold  # the weapon's name when the front hand holds one
        self.still = still  # standing still: a cloak falls to the feet


def walk_pose(frame: int, frames: int) -> Pose:
    phase = 2 * math.pi * frame / max(1, frames)
    swing = math.sin(phase)
    return Pose(
        lean=6, stride=swing, knees=0.35 * abs(math.cos(phase)), arm_front=-90 - 35 * swing, arm_back=-90 + 35 * swing
    )


def attack_pose(frame: int, frames: int, weapon: str) -> Pose:
    """The front arm raised high in the first frames, swung forwards and
    down through the rest."""
    t = frame / max(1, frames - 1) if frames > 1 else 0.5
    angle = 120 - 190 * t
    return Pose(lean=4 + 10 * t, stride=0.4, arm_front=angle, arm_back=-120, hold=weapon)


def pose_of(name: str, frame: int, frames: int, height: int) -> Pose:
    """The pose a body picture shows, from its name and frame."""
    words = name.split("_")
    if "attack" in words:
        return attack_pose(frame, frames, name.replace("_attack", "")[4:])
    if any(w in words for w in ("run", "walk")):
        return walk_pose(frame, frames)
    if any(w in words for w in ("air", "jump")):
        return Pose(knees=0.8, stride=0.3, arm_front=40, arm_back=20)
    if "crouch" in words:
        return Pose(crouch=1, knees=0.5, arm_front=-40, arm_back=-70)
    if "dart" in words:
        return Pose(lean=35, stride=1, arm_front=-10, arm_back=-160)
    if "knockback" in words:
        return Pose(lean=-20, stride=-0.5, arm_front=70, arm_back=110)
    if "knockforward" in words:
        return Pose(lean=25, stride=0.6, arm_front=-20, arm_back=-150)
    if "sit" in words or height < 56:
        return Pose(sit=True, arm_front=-50, arm_back=-70)
    if "emote" in words:
        wave = math.sin(2 * math.pi * frame / max(1, frames))
        return Pose(arm_front=90 + 40 * wave, arm_back=-100 + 20 * wave, stride=0.15 * wave)
    return Pose(still=True)


# ---------------------------------------------------------------------------
# Bodies


def _towards(x, y, length, angle_degrees, facing=1):
    a = math.radians(angle_degrees)
    return x + facing * length * math.cos(a), y - length * math.sin(a)


def _limb(draw, start, middle, end, colour, width):
    draw.line([start, middle, end], fill=colour, width=width, joint="curve")


def figure(size, pose: Pose, body=SHIRT, legs=TROUSERS, head=SKIN, hat=None, shadow=False, seat=None, cloak=None):
    """A figure standing (or sitting, on `seat`'s colour) on the middle of
    the frame's bottom edge, scaled to fit the frame. `hat` (a colour)
    caps the head; `cloak` (a colour) wraps the figure in a hooded cloak as
    wide as the frame, which falls to the feet while it stands still.
    Returns (image, points) where points name the head's centre and the
    front hand."""
    w, h = size
    image, draw = canvas(size)
    if shadow:
        feet_shadow(draw, size)
    # The pose's height at full scale: legs, body, head.
    legs_height = 13 if pose.sit else 22 * (1 - 0.5 * pose.crouch)
    lean = math.radians(pose.lean)
    natural = legs_height + 21 * (1 - 0.3 * pose.crouch) * math.cos(lean) + 17
    s = min(w / 40.0, h / natural)
    cx = w / 2
    ground = h - 1
    thigh, shin = 11 * s, 11 * s
    hip_y = ground - legs_height * s + 1
    torso = 21 * s * (1 - 0.3 * pose.crouch)
    hip = (cx - (3 * s if pose.sit else 0), hip_y)
    shoulder = (hip[0] + math.sin(lean) * torso, hip_y - math.cos(lean) * torso)
    radius = 7 * s
    head_centre = (shoulder[0] + math.sin(lean) * (radius + 1), shoulder[1] - math.cos(lean) * (radius + 1) - 1)
    limb = max(2, int(round(4 * s)))
    dark_legs = shade(legs, 0.7)
    if pose.sit and seat is not False:
        colour = rgba(seat or (150, 110, 70))
        draw.rounded_rectangle(
            (hip[0] - 9 * s, hip[1] + 1, hip[0] + 7 * s, ground),
            radius=max(1, int(2 * s)),
            fill=colour,
            outline=shade(colour, 0.55),
        )

    # Legs: the back leg first, then the front one.
    for side in (-1, 1):
        if pose.sit:
            knee = (hip[0] + side * 2 + 10 * s, hip[1])
            foot = (knee[0] + 1, ground)
        else:
            reach = side * pose.stride * 7 * s
            lift = pose.knees * 8 * s * (1 if side == 1 else 0.6)
            foot = (hip[0] + reach + side * 2 * s, ground - lift)
            knee = ((hip[0] + foot[0]) / 2 + 3 * s * pose.knees, (hip[1] + foot[1]) / 2 - lift * 0.3)
        _limb(draw, hip, knee, foot, dark_legs if side == -1 else legs, limb)
        draw.ellipse((foot[0] - 2 * s, foot[1] - 2 * s, foot[0] + 3.5 * s, foot[1]), fill=SHOES)

    # The back arm, behind the body.
    elbow = _towards(*shoulder, 8 * s, pose.arm_back)
    hand = _towards(*elbow, 8 * s, pose.arm_back - 15)
    _limb(draw, shoulder, elbow, hand, shade(body, 0.7), limb)

    half = 6.5 * s
    if cloak is not None:
        _cloak(draw, size, s, pose, hip, shoulder, head_centre, radius, cloak)
    else:
        # fmt: off
        draw.polygon([(shoulder[0] - half, shoulder[1]), (shoulder[0] + half, shoulder[1]),
                      (hip[0] + half * 0.9, hip[1]), (hip[0] - half * 0.9, hip[1])], fill=body, outline=shade(body, 0.55))
        draw.line([(hip[0] - half * 0.9, hip[1] - 2 * s), (hip[0] + half * 0.9, hip[1] - 2 * s)],
                  fill=shade(body, 0.5), width=max(1, int(2 * s)))
        # fmt: on

    # Head: an eye and a nose on the side it faces.
    hx, hy = head_centre
    if cloak is None:
        draw.ellipse((hx - radius, hy - radius, hx + radius, hy + radius), fill=head, outline=shade(head, 0.6))
    else:
        draw.ellipse(
            (hx - radius * 0.55, hy - radius * 0.8, hx + radius + 1, hy + radius * 0.9),
            fill=head,
            outline=shade(cloak, 0.5),
        )
    eye = (hx + radius * 0.45, hy - radius * 0.15)
    draw.ellipse((eye[0] - 1.2 * s, eye[1] - 1.5 * s, eye[0] + 1.2 * s, eye[1] + 1.5 * s), fill=BLACK)
    draw.polygon(
        [(hx + radius - 0.5, hy - 1 * s), (hx + radius + 2.5 * s, hy + 1.5 * s), (hx + radius - 0.5, hy + 2.5 * s)],
        fill=shade(head, 0.85),
    )
    if hat is not None:
        # fmt: off
        draw.chord((hx - radius - 1, hy - radius - 1, hx + radius + 1, hy + radius * 0.6), 180, 360, fill=hat,
                   outline=shade(hat, 0.6))
        draw.line([(hx - radius - 1, hy - radius * 0.2), (hx + radius + 3 * s, hy - radius * 0.2)],
                  fill=shade(hat, 0.7), width=max(1, int(2 * s)))
        # fmt: on

    # The front arm, with what it holds.
    elbow = _towards(*shoulder, 8 * s, pose.arm_front)
    hand = _towards(*elbow, 8 * s, pose.arm_front - (10 if pose.arm_front < 0 else -10))
    if pose.hold is not None:
        weapon_in_hand(draw, hand, pose.arm_front, pose.hold, s)
    if cloak is None:
        _limb(draw, shoulder, elbow, hand, body, limb)
    else:
        _limb(draw, shoulder, elbow, hand, shade(cloak, 0.45), limb + 2)
        _limb(draw, shoulder, elbow, hand, shade(cloak, 1.25), limb)
    draw.ellipse((hand[0] - 2 * s, hand[1] - 2 * s, hand[0] + 2 * s, hand[1] + 2 * s), fill=head)
    return image, {"head": head_centre, "hand": hand}


def _cloak(draw, size, s, pose, hip, shoulder, head_centre, radius, colour):
    """A hooded cloak over the body, as wide as the frame. Standing still
    it falls to the ground and fills the frame but for the hood's rounded
    top, with the boots showing at its hem; in motion it ends above the
    knees so the legs show."""
    w, h = size
    colour, edge = rgba(colour), shade(colour, 0.5)
    hx, hy = head_centre
    half = 19.5 * s
    top = max(0, hy - radius - 3 * s)
    hem = h - 1 if pose.still else hip[1] + 6 * s
    x0, x1, y1, r = hx - half, hx + half, shoulder[1] + 4 * s, 12 * s
    outline = [(hip[0] - half, hem), (x0, y1), (x0, top + r)]
    for centre, angles in ((x0 + r, range(180, 89, -15)), (x1 - r, range(90, -1, -15))):
        outline += [(centre + r * math.cos(math.radians(a)), top + r - r * math.sin(math.radians(a))) for a in angles]
    outline += [(x1, y1), (hip[0] + half, hem)]
    draw.polygon(outline, fill=edge)
    inner = [(x + (1 if x < hx else -1), y + (1 if y < hem - 1 else 0)) for x, y in outline]
    draw.polygon(inner, fill=colour)
    # The robe's front, its belt and the clasp at the neck.
    # fmt: off
    draw.polygon([(hx - 3 * s, shoulder[1] + 2 * s), (hx + 3 * s, shoulder[1] + 2 * s), (hip[0] + 6 * s, hem),
                  (hip[0] - 2 * s, hem)], fill=shade(colour, 1.3), outline=edge)
    draw.line([(hip[0] - half + 1, hip[1] - 2 * s), (hip[0] + half - 1, hip[1] - 2 * s)], fill=(100, 66, 34, 255),
              width=max(1, int(2 * s)))
    # fmt: on
    draw.ellipse((hx - 2 * s, shoulder[1] - 1 * s, hx + 2 * s, shoulder[1] + 3 * s), fill=(240, 200, 70, 255))
    if pose.still:
        for x in (hip[0] - 9 * s, hip[0] + 3 * s):
            draw.ellipse((x, h - 4 * s, x + 7 * s, h - 1), fill=SHOES)


def weapon_in_hand(draw, hand, arm_angle, weapon: str, s: float):
    """A small shape for the weapon, pointing the way the arm does."""
    words = weapon.lower()
    x, y = hand
    length = 15 * s
    tip = _towards(x, y, length, arm_angle)
    if any(k in words for k in ("punch", "kick", "groundpound", "stick")):
        draw.ellipse((x - 3.5 * s, y - 3.5 * s, x + 3.5 * s, y + 3.5 * s), fill=SKIN, outline=shade(SKIN, 0.5))
        return
    if any(k in words for k in ("bow",)):
        a = math.radians(arm_angle)
        nx, ny = -math.sin(a) * 8 * s, -math.cos(a) * 8 * s
        draw.arc(
            (x - 8 * s, y - 8 * s, x + 8 * s, y + 8 * s),
            -arm_angle - 70,
            -arm_angle + 70,
            fill=WOOD,
            width=max(1, int(2 * s)),
        )
        draw.line([(x + nx, y + ny), (x - nx, y - ny)], fill=WHITE, width=1)
        return
    if any(k in words for k in ("stone", "snowball", "pie", "cannon")):
        colour = WHITE if "snow" in words else (120, 120, 128, 255)
        draw.ellipse((tip[0] - 4 * s, tip[1] - 4 * s, tip[0] + 4 * s, tip[1] + 4 * s), fill=colour, outline=BLACK)
        return
    if any(k in words for k in ("hammer", "club", "axe", "flail", "clock", "2x4", "bat", "broom")):
        draw.line([hand, tip], fill=WOOD, width=max(2, int(3 * s)))
        head = STEEL if "axe" in words or "hammer" in words or "flail" in words else shade(WOOD, 0.8)
        if "broom" in words:
            head = (214, 182, 90, 255)
        r = 4.5 * s
        draw.rectangle((tip[0] - r, tip[1] - r, tip[0] + r, tip[1] + r), fill=head, outline=BLACK)
        return
    if any(k in words for k in ("whip",)):
        mid = _towards(x, y, length * 0.6, arm_angle + 30)
        draw.line([hand, mid, tip], fill=(110, 70, 40, 255), width=max(1, int(2 * s)), joint="curve")
        return
    # Blades, spears and the rest: a long light blade with a guard.
    if any(k in words for k in ("pike", "spear", "lance", "glaive", "reach", "staff", "hydro")):
        tip = _towards(x, y, length * 1.35, arm_angle)
        draw.line([hand, tip], fill=WOOD, width=max(2, int(2 * s)))
        # fmt: off
        draw.polygon([_towards(*tip, 5 * s, arm_angle), _towards(*tip, 2.5 * s, arm_angle + 90),
                      _towards(*tip, 2.5 * s, arm_angle - 90)], fill=STEEL, outline=BLACK)
        # fmt: on
        return
    draw.line([hand, tip], fill=STEEL, width=max(2, int(3 * s)))
    draw.line([tip, _towards(*tip, 1, arm_angle)], fill=BLACK, width=1)
    guard_a, guard_b = _towards(x, y, 3 * s, arm_angle + 90), _towards(x, y, 3 * s, arm_angle - 90)
    draw.line([guard_a, guard_b], fill=(120, 90, 40, 255), width=max(1, int(2 * s)))


def player_body(sprite: dict, frame: int, size):
    """A player's body or pose picture (the character's poses, emotes,
    weapons' attacks)."""
    pose = pose_of(sprite["name"], frame, sprite.get("frame_count", 1), sprite["height"])
    image, _ = figure(size, pose, seat=tint(sprite["name"]) if pose.sit else None, cloak=CLOAK)
    return image


def mount_pose(sprite: dict, frame: int, size):
    """A player riding a mount: the rider's upper body over a small beast
    whose legs step through the frames."""
    w, h = size
    image, draw = canvas(size)
    s = min(w / 40.0, h / 62.0)
    colour = tint(sprite["name"].rsplit("_", 1)[0])
    ground = h - 1
    phase = 2 * math.pi * frame / max(1, sprite.get("frame_count", 1))
    belly = ground - 9 * s
    for k, x in enumerate((w * 0.22, w * 0.38, w * 0.62, w * 0.8)):
        step = 3 * s * math.sin(phase + k * math.pi / 2)
        draw.line([(x, belly), (x + step, ground)], fill=shade(colour, 0.6), width=max(2, int(3 * s)))
    draw.ellipse((w * 0.12, belly - 10 * s, w * 0.9, belly + 3 * s), fill=colour, outline=shade(colour, 0.5))
    draw.ellipse((w * 0.78, belly - 17 * s, w * 0.99, belly - 5 * s), fill=colour, outline=shade(colour, 0.5))
    draw.ellipse((w * 0.9, belly - 13 * s, w * 0.93, belly - 10 * s), fill=BLACK)
    rider, _ = figure((w, int(belly - 4 * s) + 1), Pose(sit=True, arm_front=-20, arm_back=-60), seat=False, cloak=CLOAK)
    image.alpha_composite(rider, (0, 0))
    return image


# ---------------------------------------------------------------------------
# Monsters

# Kinds drawn as figures, with their clothes' colour and hat colour.
# fmt: off
FIGURE_KINDS = {
    "spr_vcg": ((150, 60, 60), (110, 110, 120)), "spr_tcg": ((70, 120, 70), (110, 110, 120)),
    "spr_scg": ((140, 140, 160), (170, 170, 190)), "spr_dcg": ((60, 60, 90), (90, 90, 110)),
    "spr_ncg": ((180, 150, 60), (200, 180, 80)), "spr_ecg": ((110, 60, 150), (150, 120, 180)),
    "spr_rcg": ((170, 40, 40), (200, 180, 80)), "spr_dd": ((190, 150, 90), None), "spr_dr": ((160, 110, 70), None),
    "spr_de": ((120, 150, 80), None), "spr_desperado": ((90, 60, 40), None), "spr_mg": ((90, 110, 140), None),
    "spr_wg": ((80, 140, 120), None), "spr_cs": ((130, 60, 160), None), "spr_captain": ((40, 50, 110), None),
    "spr_mordwick": ((100, 80, 60), None), "spr_ninja": ((30, 30, 40), (30, 30, 40)),
    "spr_bb": ((40, 50, 110), None),
}
# Creature kinds by shape, each with its colour.
CREATURE_KINDS = {
    "spr_blig": ("blob", (90, 200, 90)), "spr_bleep": ("blob", (90, 160, 230)), "spr_curchin": ("spiky", (120, 60, 140)),
    "spr_truffle": ("mushroom", (150, 100, 70)), "spr_inconmush": ("mushroom", (200, 60, 60)),
    "spr_forestbird": ("bird", (200, 120, 60)), "spr_forestbirdegg": ("egg", (230, 220, 190)),
    "spr_rareforestbirdegg": ("egg", (120, 200, 230)), "spr_spoiledegg": ("egg", (150, 170, 90)),
    "spr_soccerball": ("ball", (245, 245, 245)), "spr_beachball": ("ball", (240, 90, 80)),
    "spr_fguardghost": ("ghost", (200, 210, 240)), "spr_pirateghost": ("ghost", (150, 230, 200)),
    "spr_fspirit": ("wisp", (120, 230, 160)), "spr_elderspirit": ("wisp", (230, 220, 120)),
    "spr_spiritminion": ("wisp", (170, 140, 240)), "spr_flowa": ("flower", (240, 90, 160)),
    "spr_arcticfox": ("fox", (235, 240, 250)), "spr_skiddishpumpkin": ("pumpkin", (240, 140, 40)),
    "spr_bagoftreats": ("sack", (170, 120, 200)), "spr_ship": ("ship", (140, 90, 50)),
    "spr_shipcannon": ("cannon", (70, 70, 80)), "spr_tidalwave": ("wave", (60, 140, 230)),
    "spr_rizard": ("lizard", (90, 170, 80)), "spr_v_ah": ("heart", (220, 60, 90)), "spr_fguard": ("knight", (150, 150, 170)),
    "spr_bbp3d": ("blob", (200, 80, 40)), "spr_bbp3e": ("blob", (230, 180, 40)),
}
# fmt: on


def monster_body(sprite: dict, frame: int, size, kind: str):
    name = sprite["name"]
    frames = sprite.get("frame_count", 1)
    base = kind.rsplit("_", 1)[0] if kind.startswith("spr_pirate_") or kind.startswith("spr_forestbird_") else kind
    if kind.startswith("spr_pirate_"):
        number = int(kind.rsplit("_", 1)[1])
        clothes, hat = tint("pirate", number)[:3], (40, 40, 40)
        return _dressed(sprite, frame, size, clothes + (255,), hat)
    if base in FIGURE_KINDS or name.startswith("spr_bb_"):
        clothes, hat = FIGURE_KINDS.get(base, FIGURE_KINDS["spr_bb"])
        return _dressed(sprite, frame, size, clothes + (255,), hat and hat + (255,))
    shape, colour = CREATURE_KINDS.get(base, (None, None))
    if shape is None:
        shape = ("blob", "spiky", "bird", "ghost", "mushroom")[sum(kind.encode()) % 5]
        colour = tint(kind)[:3]
    return creature(size, shape, colour + (255,), frame, frames, "attack" in name.split("_"))


def _dressed(sprite, frame, size, clothes, hat):
    pose = pose_of(sprite["name"], frame, sprite.get("frame_count", 1), sprite["height"])
    if pose.hold is not None:
        pose.hold = pose.hold.split("_attack_")[-1] if "_attack_" in sprite["name"] else "classicsword"
    image, _ = figure(size, pose, body=clothes, legs=shade(clothes, 0.5), head=SKIN, hat=hat, shadow=True)
    return image


def creature(size, shape: str, colour, frame: int, frames: int, attacking: bool):
    """A monster of one of the creature shapes, standing on the middle of
    the frame's bottom edge, facing right, bobbing through its frames."""
    w, h = size
    image, draw = canvas(size)
    feet_shadow(draw, size)
    s = min(w / 40.0, h / 62.0)
    bob = 2 * s * math.sin(2 * math.pi * frame / max(1, frames)) if frames > 1 else 0
    dark, light = shade(colour, 0.55), shade(colour, 1.35)
    g = h - 1
    cx = w / 2
    lunge = 4 * s if attacking else 0

    def eye(x, y, r=2.2):
        draw.ellipse((x - r * s, y - r * s, x + r * s, y + r * s), fill=WHITE, outline=BLACK)
        draw.ellipse((x, y - 0.8 * s, x + 1.4 * s, y + 0.8 * s), fill=BLACK)

    if shape in ("blob", "spiky"):
        top = g - 26 * s + bob
        box = (cx - 17 * s + lunge, top, cx + 17 * s + lunge, g)
        if shape == "spiky":
            for k in range(9):
                a = math.pi * k / 8
                r0, r1 = 14 * s, 20 * s
                bx, by = cx + lunge, g - 13 * s
                draw.line(
                    [(bx + r0 * math.cos(a), by - r0 * math.sin(a)), (bx + r1 * math.cos(a), by - r1 * math.sin(a))],
                    fill=dark,
                    width=max(1, int(2 * s)),
                )
        draw.chord((box[0], box[1], box[2], g + (g - box[1])), 180, 360, fill=colour, outline=dark)
        draw.ellipse((box[0] + 5 * s, top + 4 * s, box[0] + 12 * s, top + 9 * s), fill=light)
        eye(cx + 7 * s + lunge, top + 12 * s)
        eye(cx + 1 * s + lunge, top + 12 * s, 1.8)
    elif shape == "mushroom":
        draw.rounded_rectangle(
            (cx - 7 * s, g - 22 * s, cx + 7 * s, g), radius=int(3 * s), fill=(240, 230, 210, 255), outline=dark
        )
        draw.chord((cx - 18 * s, g - 42 * s + bob, cx + 18 * s, g - 12 * s + bob), 180, 360, fill=colour, outline=dark)
        for dx in (-9, 0, 9):
            draw.ellipse((cx + (dx - 2) * s, g - 35 * s + bob, cx + (dx + 2) * s, g - 31 * s + bob), fill=WHITE)
        eye(cx + 4 * s, g - 14 * s)
    elif shape == "bird":
        body = (cx - 13 * s + lunge, g - 30 * s + bob, cx + 11 * s + lunge, g - 8 * s + bob)
        draw.line([(cx - 3 * s, g - 9 * s), (cx - 4 * s, g)], fill=(230, 170, 40, 255), width=max(1, int(2 * s)))
        draw.line([(cx + 3 * s, g - 9 * s), (cx + 4 * s, g)], fill=(230, 170, 40, 255), width=max(1, int(2 * s)))
        draw.ellipse(body, fill=colour, outline=dark)
        flap = -6 * s if frame % 2 else 2 * s
        draw.polygon([(cx - 6 * s, g - 20 * s), (cx - 16 * s, g - 26 * s + flap), (cx - 2 * s, g - 14 * s)], fill=dark)
        draw.polygon(
            [(body[2] - 1, g - 22 * s + bob), (body[2] + 7 * s, g - 19 * s + bob), (body[2] - 1, g - 16 * s + bob)],
            fill=(240, 190, 40, 255),
            outline=BLACK,
        )
        eye(body[2] - 5 * s, g - 24 * s + bob)
    elif shape in ("egg", "ball"):
        r = 13 * s if shape == "ball" else 12 * s
        top = g - (2 * r if shape == "ball" else 32 * s) + bob * (shape == "ball")
        draw.ellipse((cx - r, top, cx + r, g), fill=colour, outline=dark)
        if shape == "ball":
            my = (top + g) / 2
            draw.regular_polygon((cx, my, r * 0.38), 5, fill=(40, 40, 40, 255))
            for k in range(5):
                a = math.radians(90 + 72 * k)
                # fmt: off
                draw.line([(cx + r * 0.38 * math.cos(a), my - r * 0.38 * math.sin(a)),
                           (cx + r * math.cos(a), my - r * math.sin(a))], fill=(40, 40, 40, 255), width=1)
                # fmt: on
        else:
            for k in range(4):
                # fmt: off
                draw.ellipse((cx - 7 * s + 5 * k * s, top + 8 * s + 3 * (k % 2) * s, cx - 5 * s + 5 * k * s,
                              top + 10 * s + 3 * (k % 2) * s), fill=dark)
                # fmt: on
            eye(cx + 4 * s, top + 14 * s, 1.8)
    elif shape in ("ghost", "wisp"):
        top = g - (48 if shape == "ghost" else 40) * s + bob
        bottom = g - 4 * s + bob
        draw.chord((cx - 14 * s, top, cx + 14 * s, top + 28 * s), 180, 360, fill=rgba(colour, 220))
        points = [(cx - 14 * s, top + 14 * s)]
        for k in range(7):
            points.append((cx - 14 * s + k * 28 * s / 6, bottom - (4 * s if k % 2 else 0)))
        points.append((cx + 14 * s, top + 14 * s))
        draw.polygon(points, fill=rgba(colour, 220), outline=dark)
        eye(cx + 6 * s, top + 13 * s)
        eye(cx - 1 * s, top + 13 * s, 1.8)
    elif shape == "flower":
        draw.line([(cx, g), (cx, g - 28 * s)], fill=(60, 150, 60, 255), width=max(2, int(3 * s)))
        draw.ellipse((cx - 10 * s, g - 12 * s, cx, g - 6 * s), fill=(60, 170, 60, 255))
        fy = g - 36 * s + bob
        for k in range(6):
            a = 2 * math.pi * k / 6 + frame * 0.3
            px, py = cx + 9 * s * math.cos(a), fy + 9 * s * math.sin(a)
            draw.ellipse((px - 6 * s, py - 6 * s, px + 6 * s, py + 6 * s), fill=colour, outline=dark)
        draw.ellipse((cx - 6 * s, fy - 6 * s, cx + 6 * s, fy + 6 * s), fill=(250, 220, 60, 255), outline=dark)
        eye(cx + 3 * s, fy - 1 * s, 1.8)
    elif shape == "fox":
        body = (cx - 16 * s, g - 20 * s + bob, cx + 8 * s, g - 6 * s + bob)
        for x in (cx - 12 * s, cx - 6 * s, cx + 2 * s, cx + 6 * s):
            draw.line([(x, g - 8 * s), (x + (2 * s if frame % 2 else -2 * s), g)], fill=dark, width=max(2, int(2 * s)))
        draw.ellipse(body, fill=colour, outline=dark)
        draw.polygon(
            [(body[0] + 2, g - 14 * s), (body[0] - 6 * s, g - 26 * s), (body[0] + 6 * s, g - 18 * s)],
            fill=colour,
            outline=dark,
        )
        draw.ellipse((cx + 2 * s + lunge, g - 30 * s, cx + 16 * s + lunge, g - 16 * s), fill=colour, outline=dark)
        for ex in (cx + 5 * s, cx + 11 * s):
            draw.polygon(
                [(ex + lunge, g - 28 * s), (ex + 2 * s + lunge, g - 35 * s), (ex + 4 * s + lunge, g - 28 * s)],
                fill=colour,
                outline=dark,
            )
        draw.ellipse((cx + 15 * s + lunge, g - 24 * s, cx + 18 * s + lunge, g - 21 * s), fill=BLACK)
        eye(cx + 11 * s + lunge, g - 24 * s, 1.6)
    elif shape == "pumpkin":
        top = g - 28 * s + bob
        for dx in (-8, 0, 8):
            draw.ellipse((cx + (dx - 10) * s, top, cx + (dx + 10) * s, g), fill=colour, outline=dark)
        draw.rectangle((cx - 2 * s, top - 6 * s, cx + 2 * s, top + 1), fill=(70, 120, 40, 255))
        draw.polygon(
            [(cx + 2 * s, top + 8 * s), (cx + 6 * s, top + 14 * s), (cx - 2 * s, top + 14 * s)], fill=(60, 30, 10, 255)
        )
        draw.polygon(
            [(cx + 9 * s, top + 8 * s), (cx + 13 * s, top + 14 * s), (cx + 5 * s, top + 14 * s)], fill=(60, 30, 10, 255)
        )
        draw.chord((cx - 6 * s, top + 14 * s, cx + 14 * s, top + 24 * s), 0, 180, fill=(60, 30, 10, 255))
    elif shape == "sack":
        top = g - 34 * s + bob
        draw.rounded_rectangle((cx - 13 * s, top + 8 * s, cx + 13 * s, g), radius=int(7 * s), fill=colour, outline=dark)
        draw.polygon([(cx - 6 * s, top + 9 * s), (cx, top), (cx + 6 * s, top + 9 * s)], fill=dark)
        eye(cx + 6 * s, top + 18 * s)
    elif shape in ("ship", "cannon"):
        if shape == "ship":
            draw.line([(cx, g - 8 * s), (cx, g - 54 * s)], fill=WOOD, width=max(2, int(2 * s)))
            # fmt: off
            draw.polygon([(cx + 2, g - 52 * s), (cx + 16 * s, g - 30 * s), (cx + 2, g - 24 * s)], fill=(240, 240, 230, 255),
                         outline=BLACK)
            draw.polygon([(cx - 19 * s, g - 14 * s), (cx + 19 * s, g - 14 * s), (cx + 13 * s, g), (cx - 13 * s, g)],
                         fill=colour, outline=dark)
            # fmt: on
        else:
            draw.ellipse((cx - 14 * s, g - 12 * s, cx - 2 * s, g), fill=WOOD, outline=BLACK)
            draw.ellipse((cx + 2 * s, g - 12 * s, cx + 14 * s, g), fill=WOOD, outline=BLACK)
            recoil = -3 * s if attacking else 0
            # fmt: off
            draw.polygon([(cx - 14 * s + recoil, g - 22 * s), (cx + 17 * s + recoil, g - 28 * s),
                          (cx + 18 * s + recoil, g - 16 * s), (cx - 14 * s + recoil, g - 10 * s)], fill=colour, outline=BLACK)
            # fmt: on
            draw.ellipse((cx + 14 * s + recoil, g - 28 * s, cx + 19 * s + recoil, g - 16 * s), fill=BLACK)
    elif shape == "wave":
        top = g - 46 * s + bob
        # fmt: off
        draw.polygon([(cx - 19 * s, g), (cx - 16 * s, top + 20 * s), (cx - 4 * s, top), (cx + 12 * s, top + 4 * s),
                      (cx + 18 * s, top + 14 * s), (cx + 8 * s, top + 12 * s), (cx + 4 * s, top + 20 * s), (cx + 19 * s, g)],
                     fill=colour, outline=dark)
        draw.line([(cx - 12 * s, top + 14 * s), (cx - 2 * s, top + 6 * s), (cx + 10 * s, top + 8 * s)], fill=light, width=2)
        # fmt: on
        eye(cx + 2 * s, top + 18 * s)
    elif shape == "lizard":
        draw.polygon([(cx - 19 * s, g - 4 * s), (cx - 8 * s, g - 12 * s), (cx - 6 * s, g - 6 * s)], fill=dark)
        draw.ellipse((cx - 10 * s, g - 16 * s + bob, cx + 10 * s, g - 4 * s + bob), fill=colour, outline=dark)
        for x in (cx - 6 * s, cx + 5 * s):
            draw.line([(x, g - 6 * s), (x + (2 * s if frame % 2 else -2 * s), g)], fill=dark, width=max(2, int(2 * s)))
        draw.ellipse(
            (cx + 6 * s + lunge, g - 22 * s + bob, cx + 19 * s + lunge, g - 11 * s + bob), fill=colour, outline=dark
        )
        eye(cx + 13 * s + lunge, g - 18 * s + bob, 1.8)
    elif shape == "heart":
        top = g - 34 * s + bob
        draw.ellipse((cx - 14 * s, top, cx + 1 * s, top + 15 * s), fill=colour, outline=dark)
        draw.ellipse((cx - 1 * s, top, cx + 14 * s, top + 15 * s), fill=colour, outline=dark)
        draw.polygon([(cx - 14 * s, top + 9 * s), (cx + 14 * s, top + 9 * s), (cx, top + 30 * s)], fill=colour)
        eye(cx + 5 * s, top + 9 * s, 1.8)
    else:  # a knight: a figure in armour
        # fmt: off
        image, _ = figure(size, Pose(stride=0.3 * math.sin(frame), arm_front=-60 + (100 if attacking else 0),
                                     hold="classicsword" if attacking else None),
                          body=colour, legs=shade(colour, 0.6), head=light, hat=shade(colour, 0.8))
        # fmt: on
    return image
