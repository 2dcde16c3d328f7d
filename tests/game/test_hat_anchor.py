"""Where the worn hat sits on a player's head, in the whole client: the hat
skin's suffix, the base offsets by hat and fused style, the resting poses,
the ability, emote, wave, mount, walking and attack frames and the final
placement, for the local player (obj_player) and a remote player
(obj_player_dummy), worked out by their draw events; and the head point
that get_headpos gives for head-borne cosmetics.

Each case sets a player's state, runs its draw event and reads what the
placement left; the expected numbers are the game's own, not the tables'
as the client holds them. The cases run on a remote player created in the
world a login reaches; one more comes as the server brings players."""
import os
import subprocess
import sys
import unittest

from fixtures import GameCase, player_spawn

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
X, Y = 1000, 2000
EV_DRAW = 8

# A player standing still, facing right, with a hat of no offsets: every
# case starts here and changes what it names.
# fmt: off
START = dict(x=X, y=Y, sd=1, m_scale=1, direction=0, attacking=0, sitting=0, darting=0, crouching=0, inair=0,
             hspd=0, mounted=0, ability_start=0, emoting=0, waving=0, possessed=0, image_index=0, image_speed=0,
             fused_hat_style="", equipped_hatskin="no_skin", emote="", mount="no_skin")
# fmt: on
LOCAL_START = dict(START, equipped_hat="spr_sailorhat", equipped_sit="spr_character_sit", wep_base="spr_punch")
# A remote player is never given a size.
REMOTE_START = {
    name: value
    for name, value in dict(START, hat="spr_sailorhat", sit="spr_character_sit", weapons="spr_punch", in_cu=0).items()
    if name != "m_scale"
}

# The 46 attack keys, the frames of their attack sprites, and the offsets
# of their last frame (as the remote player reads them).
# fmt: off
ATTACK_KEYS = [
    ("spr_keepersflail", 14, 6, -7), ("spr_stonepike", 7, 14, -8), ("spr_punch", 5, 1, 0), ("spr_kick", 6, 1, 0),
    ("spr_kingdomslayer", 17, 3, -1), ("spr_oak2x4", 7, 3, -2), ("spr_maple2x4", 7, 3, -2),
    ("spr_kodachi", 5, 7, -2), ("spr_desertclaymore", 7, -7, -7), ("spr_blazingedge", 6, 8, -5),
    ("spr_classicsword", 6, 14, -9), ("spr_rubberhammer", 9, 8, -7), ("spr_whip", 8, 2, -3),
    ("spr_leafblade", 6, 1, 0), ("spr_broom", 6, 12, -5), ("spr_shoddysword", 6, 4, -2),
    ("spr_carvedaxe", 6, -3, -6), ("spr_recurvebow", 6, -3, -1), ("spr_kitchenknife", 4, 2, -1),
    ("spr_newspaper", 5, 12, -5), ("spr_woodenclub", 7, 3, -3), ("spr_oildagger", 3, 13, -5),
    ("spr_cuckooclock", 6, -1, 0), ("spr_rapier", 7, 2, 0), ("spr_cannon", 16, 6, -3), ("spr_virulent", 16, 12, -9),
    ("spr_hstone", 5, 0, 0), ("spr_shivera", 8, 5, -6), ("spr_sabre", 6, 0, 0), ("spr_hydro", 23, 1, -7),
    ("spr_groundpound", 14, 2, 0), ("spr_candle", 7, -1, 0), ("spr_veskillusion", 17, -16, -15),
    ("spr_flowerflail", 12, 2, 0), ("spr_spiritforce", 8, 1, -3), ("spr_candycane_peppermint", 9, 5, -2),
    ("spr_candycane_spearmint", 9, 5, -2), ("spr_candycane_orangemint", 9, 5, -2),
    ("spr_candycane_multimint", 9, 5, -2), ("spr_noark", 12, 12, -3), ("spr_snowball", 6, 10, -3),
    ("spr_gravityglitch", 6, 10, -3), ("spr_pieforyou", 6, 10, -3), ("spr_galaxybat", 33, 1, -3),
    ("spr_batterup", 11, 1, -2), ("spr_guardsreach", 22, 2, -7)]
# fmt: on
# The attacks with frames past their rows: the carved axe's was drawn with 6
# and reaches its cannonball's frame (10) with 11.
LENGTHENED_ATTACKS = {"spr_carvedaxe": 11}


# The hat tables as the game's design gives them, row by row, written out
# here by hand and not read from the client: (hat, hatox, hatoy, the x
# corrections of frames 4 to 7 of the defeated pose, the y corrections).
WORN_HATS = [
    ("spr_bithat", 0, -6, (0, 0, 0, 1), (0, 0, 0, 0)),
    ("spr_strawhat", 0, -1, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_vintagehat", 0, 1, (1, 1, 3, 4), (0, 0, 1, 0)),
    ("spr_newspaperhat", 1, 1, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_10gallon", 0, 4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_royalguard", 0, 4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_blind", 2, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_bowler", 0, 0, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_witchhat", 0, 0, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_fighterheadband", -2, -2, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_foxears", -2, 9, (1, 1, 4, 6), (0, 0, 0, 0)),
    ("spr_gmhelm", -1, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_modhelm", -1, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_gmcrown", -1, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_adminhelm", -1, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_devhelm", -1, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_hairband", 0, -2, (1, 1, 2, 3), (0, 0, 0, 0)),
    ("spr_hardhat", 2, 0, (0, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_headphones", -1, -1, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_ninjacover", -2, -8, (0, 0, 0, 0), (0, -1, -2, -2)),
    ("spr_pot", -4, 0, (1, 1, 2, 3), (0, 0, 0, -1)),
    ("spr_sailorhat", 0, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_sorceresshat", 0, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_dragonhelm", 0, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_sharkhelm", -4, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_snowhat", 1, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_soldiercap", 1, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_captainscover", 1, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_worthit", 1, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_spiritmask", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_woodenmask", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_headguard", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_demonmask", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_scary1", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_scary2", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_bleephorns", -2, -2, (0, 0, 0, 0), (0, 0, 1, 0)),
    ("spr_leafhat", 0, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_mightykeeperhelmet", 0, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_wisesentryhelmet", 0, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_earmuffs", 0, -2, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_goldfish", -2, -2, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_ribbow", -12, -3, (1, 1, 2, 3), (-1, -2, -2, -3)),
    ("spr_truffletop", 0, 3, (1, 1, 2, 3), (0, 0, 1, 1)),
    ("spr_helihat", 2, 1, (1, 1, 3, 4), (0, 0, 1, 0)),
    ("spr_flowerpin", 0, -4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_antlers", 4, 8, (1, 1, 4, 6), (0, 0, 2, 3)),
    ("spr_rudolf", 4, 8, (1, 1, 4, 6), (0, 0, 2, 3)),
    ("spr_santa", -6, 2, (1, 2, 3, 4), (0, 0, 0, -1)),
    ("spr_oni", 1, -3, (0, 0, 0, 1), (0, 0, 1, 1)),
    ("spr_pinatakiller", 1, -3, (0, 0, 0, 1), (0, 0, 1, 1)),
    ("spr_anniversaryhat", -2, 5, (1, 2, 3, 4), (0, 0, 0, 0)),
    ("spr_wrenroost", 0, 7, (1, 3, 5, 7), (0, 0, 2, 1)),
    ("spr_fieryfalcon", 0, -6, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_hygfbn3", -5, 4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_blindfold", -2, -6, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_dshade", 0, -2, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_litup", 0, -2, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_carvedpumpkin", 0, -2, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_xmaswreath", -1, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_crown_1_1", -4, 7, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_crown_1_2", -4, 7, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_crown_1_3", -4, 7, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_redpirate", -3, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_greenpirate", -3, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_bluepirate", -3, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_yellowpirate", -3, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_orangepirate", -3, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_purplepirate", -3, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_guardsdefense", 0, -3, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("spr_crown_2_1", 0, 5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_crown_2_2", 0, 5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("spr_crown_2_3", 0, 5, (0, 0, 0, 0), (0, 0, 0, 0)),
]
# The same columns by a fused hat's style code.
FUSED_STYLES = [
    ("bh", -2, -2, (0, 0, 0, 0), (0, 0, 1, 0)),
    ("dh", 0, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("ds", 0, -2, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("ffv", 0, -6, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("fp", 0, -4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("fe", -2, 9, (1, 1, 4, 6), (0, 0, 0, 0)),
    ("hh", 2, 1, (1, 1, 3, 4), (0, 0, 1, 0)),
    ("h3", -5, 4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("mkh", 0, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("nc", -2, -8, (0, 0, 0, 0), (0, -1, -2, -2)),
    ("om", 1, -3, (0, 0, 0, 1), (0, 0, 1, 1)),
    ("rgh", 0, 4, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("shelm", -4, -1, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("shat", 0, 0, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("sm", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("snow", 1, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("tt", 0, 3, (1, 1, 2, 3), (0, 0, 1, 1)),
    ("wsh", 0, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("vh", 0, 1, (1, 1, 3, 4), (0, 0, 1, 0)),
    ("bow", -12, -3, (1, 1, 2, 3), (-1, -2, -2, -3)),
    ("hard", 2, 0, (0, 1, 2, 3), (0, 0, 1, 0)),
    ("gb", -2, -2, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("fh", -2, -2, (1, 1, 2, 3), (0, 0, 1, 0)),
    ("sail", 0, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("wr", 0, 7, (1, 3, 5, 7), (0, 0, 2, 1)),
    ("cc", 1, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("santa", -6, 2, (1, 2, 3, 4), (0, 0, 0, -1)),
    ("dm", 0, -5, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("lh", 0, -3, (0, 0, 0, 0), (0, 0, 0, 0)),
    ("hr", -1, 0, (0, 0, 0, 0), (0, 0, 0, 0)),
]
# (sit skin, head shift forwards, head height): where a seated head is.
SEATS = [
    ("spr_character_sit", -7, 37),
    ("spr_sit_bucket_1_icon", -2, 53),
    ("spr_sit_stool_1_icon", -2, 53),
    ("spr_sit_relax_1_icon", -18, 24),
    ("spr_sit_haybale_1_icon", -2, 53),
    ("spr_sit_xmasgift_1_icon", 0, 59),
    ("spr_sit_snowfall_1_icon", -2, 58),
    ("spr_sit_snowball_1_icon", -2, 58),
    ("spr_sit_snowman_1_icon", -2, 58),
    ("spr_sit_brokencastlestone_1_icon", 0, 59),
    ("spr_sit_iwal_1_icon", -14, 80),
    ("spr_sit_potog_1_icon", -14, 48),
    ("spr_sit_cauldronopoison_1_icon", -14, 48),
    ("spr_sit_tiki_1_icon", 0, 36),
    ("spr_sit_crescent_1_icon", -9, 63),
    ("spr_sit_thinker_1_icon", 8, 56),
    ("spr_sit_bean_red_1_icon", -3, 43),
    ("spr_sit_bean_green_1_icon", -3, 43),
    ("spr_sit_bean_yellow_1_icon", -3, 43),
    ("spr_sit_bean_blue_1_icon", -3, 43),
    ("spr_sit_bean_violet_1_icon", -3, 43),
    ("spr_sit_bean_fuchsia_1_icon", -3, 43),
    ("spr_sit_bean_leather_1_icon", -3, 43),
    ("spr_sit_bean_pumpkin_1_icon", -3, 43),
    ("spr_sit_bean_assorted_1_icon", -3, 43),
    ("spr_sit_bean_fiery_1_icon", -3, 43),
    ("spr_sit_8pb_1_icon", 10, 28),
    ("spr_sit_bloodybarrel_1_icon", -17, 44),
    ("spr_sit_cherryblossom_1_icon", 0, 36),
]

# The other resting poses: (pose state, head shift forwards, head height).
RESTING_POSES = [
    ("darting", dict(darting=1), 15, 44),
    ("crouching", dict(crouching=1), 6, 37),
    ("in the air", dict(inair=1, direction=180), 0, 61),
    ("standing still", dict(), 0, 62),
]


class HatCases(GameCase):
    """Shared by both players' tables: a case sets `state` over the start,
    runs the draw event and compares the variables of `expected`; "hatx"
    and "haty" are given as offsets from (X, Y)."""

    def place(self, player, start, state):
        state = dict(start, **state)
        # The sprite first: a new sprite starts at frame 0.
        state = dict(sprite_index=self.index(state.pop("sprite", "spr_character_idle")), **state)
        for name, value in state.items():
            self.game.set(player, name, value)
        self.game.call(player, "event_perform", EV_DRAW, 0)

    def check_table_rows(self, player, start, hat, sit, unmirrored_seat=None):
        """Every row of the hat tables, through the draw of `player` standing
        still (or seated, or in another resting pose); `hat` and `sit` name
        its variables of the worn hat and the sit skin. The seat
        `unmirrored_seat` adds the hat's own shift whatever the facing."""
        corrections = ["defeated_frame_%d" % f for f in range(4, 8)] + ["defeated_yframe_%d" % f for f in range(4, 8)]
        rows = [(key, {hat: key, "fused_hat_style": ""}, ox, oy, cx + cy) for key, ox, oy, cx, cy in WORN_HATS]
        rows += [
            (code, {hat: "spr_hat_fused_" + code, "fused_hat_style": code}, ox, oy, cx + cy)
            for code, ox, oy, cx, cy in FUSED_STYLES
        ]
        for name, state, ox, oy, looks in rows:
            with self.subTest(name):
                self.place(player, start, state)
                got = [self.game.get(player, v) for v in ["hatox", "hatoy", "hatx", "haty"] + corrections]
                self.assertEqual(got, [ox, oy, X + ox, Y - oy - 62] + list(looks))
        # The ribbon bow's base offsets under each resting pose, facing left.
        poses = [(key, {sit: key, "sitting": 1}, shift, lift) for key, shift, lift in SEATS] + RESTING_POSES
        for name, state, shift, lift in poses:
            with self.subTest(name):
                self.place(player, start, dict(state, **{hat: "spr_ribbow", "sd": -1}))
                hatx = X - 12 if name == unmirrored_seat else X - (shift - 12)
                self.assertEqual([self.game.get(player, "hatx"), self.game.get(player, "haty")], [hatx, Y - (lift - 3)])

    def check_cases(self, player, start, cases):
        for name, state, expected in cases:
            with self.subTest(name):
                self.place(player, start, state)
                for variable, value in expected.items():
                    got = self.game.get(player, variable)
                    if variable == "hatx":
                        got -= X
                    elif variable == "haty":
                        got -= Y
                    if isinstance(value, float):
                        self.assertAlmostEqual(got, value, places=6, msg=variable)
                    else:
                        self.assertEqual(got, value, variable)


# (case, state, expected): the local player.
# fmt: off
LOCAL_CASES = [
    # The final placement, on the animated path (ability frame 2 moves the
    # head 5 forwards and 7 down).
    ("facing right", dict(equipped_hat="spr_helihat", ability_start=1, image_index=2),
     dict(hatx=7, haty=-1 + 7 - 62, hatox=7, hta=360)),
    ("facing left", dict(equipped_hat="spr_helihat", ability_start=1, image_index=2.5, sd=-1),
     dict(hatx=-7, haty=-56, hta=0)),
    ("base offset 3 up, frame 7 down", dict(equipped_hat="spr_truffletop", ability_start=1, image_index=2),
     dict(hatx=5, haty=-58)),
    ("head turned facing right", dict(equipped_hat="spr_helihat", emoting=1, emote="spr_emote_hula1", image_index=6),
     dict(hatx=-3, haty=-1 - 1 - 62, hsd=-1, hatox=3)),
    ("head turned facing left",
     dict(equipped_hat="spr_helihat", emoting=1, emote="spr_emote_hula1", image_index=6, sd=-1),
     dict(hatx=3, hsd=-1)),
    ("head turned, no facing", dict(equipped_hat="spr_helihat", emoting=1, emote="spr_emote_hula1", image_index=6,
                                    sd=0), dict(hatx=0, hsd=-1)),
    ("small", dict(ability_start=1, image_index=9, m_scale=0.65), dict(hatx=0, haty=-40.3)),
    ("large", dict(ability_start=1, image_index=9, m_scale=1.5), dict(hatx=0, haty=-93)),
    ("tilt facing right", dict(emoting=1, emote="spr_emote_defeated1", image_index=4), dict(ht=5, hta=355)),
    ("tilt facing left", dict(emoting=1, emote="spr_emote_defeated1", image_index=4, sd=-1), dict(ht=5, hta=5)),
    ("tilt with the hat's correction",
     dict(equipped_hat="spr_antlers", emoting=1, emote="spr_emote_defeated1", image_index=9),
     dict(hatoxa=10, hatoya=-17, ht=25, hatx=4 + 10, haty=-8 + 17 - 62)),
    ("rain again, frame 9", dict(emoting=1, emote="spr_emote_rainagain1", image_index=9),
     dict(hatoxa=2, hatoya=0, ht=5)),
    ("rain again, frame 8 upright", dict(emoting=1, emote="spr_emote_rainagain1", image_index=8),
     dict(hatoxa=0, hatoya=0, ht=0, hta=360)),
    # Base offsets, read in a pose that does not change them.
    ("ribbow", dict(equipped_hat="spr_ribbow"),
     dict(hatox=-12, hatoy=-3, defeated_frame_4=1, defeated_frame_5=1, defeated_frame_6=2, defeated_frame_7=3,
          defeated_yframe_4=-1, defeated_yframe_5=-2, defeated_yframe_6=-2, defeated_yframe_7=-3,
          hatx=-12, haty=3 - 62)),
    ("fused style over the hat", dict(equipped_hat="spr_royalguard", fused_hat_style="bh"),
     dict(hatox=-2, hatoy=-2, defeated_yframe_6=1)),
    ("fused style cc", dict(equipped_hat="spr_hat_fused_cc", fused_hat_style="cc"), dict(hatox=1, hatoy=0)),
    ("unknown fused style", dict(equipped_hat="spr_foxears", fused_hat_style="zz"), dict(hatox=0, hatoy=0)),
    ("fused style a number", dict(equipped_hat="spr_foxears", fused_hat_style=3), dict(hatox=0, hatoy=0)),
    ("hat a number", dict(equipped_hat=7), dict(hatox=0, hatoy=0, hatx=0, haty=-62)),
    ("hat in other letters", dict(equipped_hat="spr_Ribbow"), dict(hatox=0, hatoy=0)),
    ("blank hat", dict(equipped_hat="spr_hat_blank"), dict(hatox=0, hatoy=0, hatx=0, haty=-62)),
    ("antlers", dict(equipped_hat="spr_antlers"), dict(hatox=4, hatoy=8, defeated_frame_6=4, defeated_yframe_7=3)),
    ("staff helm", dict(equipped_hat="spr_gmhelm"), dict(hatox=-1, hatoy=-3)),
    ("staff hat spr_modhelm", dict(equipped_hat="spr_modhelm"), dict(hatox=-1, hatoy=-3)),
    ("staff hat spr_gmcrown", dict(equipped_hat="spr_gmcrown"), dict(hatox=-1, hatoy=-3)),
    ("staff hat spr_adminhelm", dict(equipped_hat="spr_adminhelm"), dict(hatox=-1, hatoy=-3)),
    ("staff hat spr_devhelm", dict(equipped_hat="spr_devhelm"), dict(hatox=-1, hatoy=-3)),
    ("no hat", dict(equipped_hat="", sd=-1, emoting=1, emote="spr_emote_dance1"), dict(hatx=0, haty=0, hsd=1)),
    ("possessed", dict(equipped_hat="spr_ribbow", possessed=1), dict(hatx=0, haty=0, hsd=1)),
    # Resting poses.
    ("seated", dict(sitting=1), dict(hatx=-7, haty=-37, hta=0)),
    ("seated facing left", dict(sitting=1, sd=-1), dict(hatx=7, haty=-37)),
    ("seated on the iwal", dict(sitting=1, equipped_sit="spr_sit_iwal_1_icon", equipped_hat="spr_helihat"),
     dict(hatx=-12, haty=-81)),
    ("seated on the tiki, facing left", dict(sitting=1, equipped_sit="spr_sit_tiki_1_icon",
                                             equipped_hat="spr_helihat", sd=-1), dict(hatx=-2, haty=-37)),
    ("seated on an unknown seat", dict(sitting=1, equipped_sit="spr_sit_throne_1_icon"), dict(hatx=0, haty=0)),
    ("seated on a number", dict(sitting=1, equipped_sit=4), dict(hatx=0, haty=0)),
    ("seated and darting", dict(sitting=1, darting=1), dict(hatx=-7, haty=-37)),
    ("darting while emoting", dict(darting=1, emoting=1, emote="spr_emote_dance1"), dict(hatx=15, haty=-44)),
    ("crouching facing left", dict(crouching=1, sd=-1), dict(hatx=-6, haty=-37)),
    ("in the air facing left", dict(inair=1, direction=180, sd=-1, equipped_hat="spr_antlers"),
     dict(hatx=-4, haty=-8 - 61)),
    ("in the air, direction 0", dict(inair=1, direction=0, sd=-1, equipped_hat="spr_antlers"),
     dict(hatx=4, haty=-69)),
    ("not quite in the air", dict(inair=0.9), dict(hatx=0, haty=-62)),
    ("in the air, mounted", dict(inair=1, mounted=1, mount="spr_mount_bligrider_icon"), dict(hatx=0, haty=-62)),
    ("standing within the epsilon", dict(hspd=1e-11, waving=0), dict(hatx=0, haty=-62, hta=0)),
    ("moving", dict(hspd=0.5, image_index=4), dict(hatoxa=2, hatoya=-1, hatx=2, haty=1 - 62, hta=360)),
    ("walking past the frames", dict(hspd=0.5, image_index=6), dict(hatoxa=0, hatoya=0)),
    # Ability-start and emote frames.
    ("ability start", dict(ability_start=1, image_index=4.6), dict(img=4, hatx=7, haty=-53)),
    ("ability start over an emote", dict(ability_start=1, emoting=1, emote="spr_emote_dance1", image_index=1),
     dict(hatoxa=3, hatoya=-2)),
    ("ability start while seated", dict(ability_start=1, sitting=1, image_index=1), dict(hatx=-7, haty=-37)),
    ("wave emote, frame 15", dict(emoting=1, emote="spr_emote_wave1", image_index=15), dict(hatoxa=-1, hatoya=0)),
    ("wave emote, frame 16", dict(emoting=1, emote="spr_emote_wave1", image_index=16), dict(hatoxa=0, hatoya=0)),
    ("dance past its frames", dict(emoting=1, emote="spr_emote_dance1", image_index=8), dict(hatoxa=0, hatoya=0)),
    ("unknown emote", dict(emoting=1, emote="spr_emote_sneeze1", image_index=2), dict(hatoxa=0, hsd=1, ht=0)),
    ("hula past its mirror", dict(emoting=1, emote="spr_emote_hula1", image_index=11), dict(hatoxa=0, hsd=1)),
    ("makes fire, frame 2", dict(emoting=1, emote="spr_emote_makesfire1", image_index=2), dict(hatoxa=0)),
    ("makes fire, frame 4", dict(emoting=1, emote="spr_emote_makesfire1", image_index=4),
     dict(hatoxa=7, hatoya=-12)),
    ("not emoting", dict(hspd=1, emote="spr_emote_shred1", image_index=0), dict(hatoxa=2, hatoya=0)),
    # Wave, mounts and walking.
    ("waving", dict(waving=1, image_index=3), dict(hatoxa=-1, hatoya=0)),
    ("waving while mounted", dict(waving=1, mounted=1, mount="spr_mount_witchsbroom_icon", image_index=0),
     dict(hatoxa=0, hatoya=0)),
    ("emoting while waving", dict(waving=1, emoting=1, emote="spr_emote_dance1", image_index=2),
     dict(hatoxa=0, hatoya=-3)),
    ("bligrider run, frame 3", dict(mounted=1, mount="spr_mount_bligrider_icon", sprite="spr_mount_bligrider_run",
                                    image_index=3), dict(hatoxa=-2, hatoya=-3, hatx=-2, haty=3 - 62)),
    ("bligrider on another mount's sprite",
     dict(mounted=1, mount="spr_mount_bligrider_icon", sprite="spr_mount_shoppingcart_run", image_index=0),
     dict(hatoxa=0, hatoya=0)),
    ("broom rider running", dict(mounted=1, mount="spr_mount_witchsbroom_icon", sprite="spr_mount_witchsbroom_run",
                                 image_index=0), dict(hatoxa=21, hatoya=-1)),
    ("broken broom rider jumping", dict(mounted=1, mount="spr_mount_brokenwitchsbroom_icon",
                                        sprite="spr_mount_brokenwitchsbroom_jump", image_index=0),
     dict(hatoxa=21, hatoya=-1)),
    ("broom idle, frame 2", dict(mounted=1, mount="spr_mount_witchsbroom_icon", sprite="spr_mount_witchsbroom_idle",
                                 image_index=2), dict(hatoxa=21, hatoya=1)),
    ("broom idle past its frames", dict(mounted=1, mount="spr_mount_witchsbroom_icon",
                                        sprite="spr_mount_witchsbroom_idle", image_index=4),
     dict(hatoxa=0, hatoya=0)),
    ("shopping cart jump, frame 2", dict(mounted=1, mount="spr_mount_shoppingcart_icon",
                                         sprite="spr_mount_shoppingcart_jump", image_index=2),
     dict(hatoxa=-6, hatoya=-7)),
    ("no mount", dict(mounted=1, mount="no_skin", image_index=0), dict(hatoxa=0, hatoya=0, hta=360)),
    ("mount a number", dict(mounted=1, mount=5, image_index=0), dict(hatoxa=0, hatoya=0)),
    # Attacks.
    ("punch, frame 1", dict(attacking=1, wep_base="spr_punch", image_index=1.0),
     dict(draw_weapon="spr_punch", img=1, hatoxa=6, hatoya=-1, hatx=6, haty=1 - 62, hta=0)),
    ("punch, frame 4.9", dict(attacking=1, wep_base="spr_punch", image_index=4.9), dict(hatoxa=1, hatoya=0)),
    ("punch past its frames", dict(attacking=1, wep_base="spr_punch", image_index=5), dict(hatoxa=0, hatoya=0)),
    ("attack and seated", dict(attacking=1, sitting=1, wep_base="spr_punch", image_index=1), dict(hatx=6)),
    ("attack before frame 0", dict(attacking=1, wep_base="spr_punch", image_index=-0.5), dict(hatoxa=0, hatoya=0)),
    ("weapon in capitals", dict(attacking=1, wep_base="SPR_PUNCH", image_index=1),
     dict(draw_weapon="SPR_PUNCH", hatoxa=0, hatoya=0)),
    ("weapon with a trailing blank", dict(attacking=1, wep_base="spr_punch ", image_index=1), dict(hatoxa=0)),
    ("weapon a number", dict(attacking=1, wep_base=3, image_index=1), dict(draw_weapon=3, hatoxa=0, hatoya=0)),
    ("kingdom slayer, frame 10", dict(attacking=1, wep_base="spr_kingdomslayer", image_index=10),
     dict(hatoxa=23, hatoya=-12)),
    ("rapier, frame 1", dict(attacking=1, wep_base="spr_rapier", image_index=1), dict(hatoxa=3, hatoya=-20)),
    ("blazing edge, frame 2", dict(attacking=1, wep_base="spr_blazingedge", image_index=2),
     dict(hatoxa=17, hatoya=-10)),
    ("virulent, frame 2", dict(attacking=1, wep_base="spr_virulent", image_index=2),
     dict(hatoxa=-6, hatoya=-10000, haty=10000 - 62)),
    ("virulent, frame 3", dict(attacking=1, wep_base="spr_virulent", image_index=3), dict(hatoxa=-6, hatoya=-4)),
    ("virulent past its frames", dict(attacking=1, wep_base="spr_virulent", image_index=16),
     dict(hatoxa=0, hatoya=0, hsd=1)),
    ("candy cane, frame 6", dict(attacking=1, wep_base="spr_candycane_orangemint", image_index=6),
     dict(hatoxa=14, hatoya=-5)),
    ("pie, frame 4", dict(attacking=1, wep_base="spr_pieforyou", image_index=4), dict(hatoxa=11, hatoya=-2)),
    ("galaxy bat, frame 27", dict(attacking=1, wep_base="spr_galaxybat", image_index=27),
     dict(hatoxa=43, hatoya=-12, hsd=1)),
    ("galaxy bat, frame 13 turns the head", dict(attacking=1, wep_base="spr_galaxybat", image_index=13,
                                                 equipped_hat="spr_helihat"),
     dict(hatoxa=2, hsd=-1, hatx=0, haty=-1 - 62)),
    ("galaxy bat, frame 13 facing left", dict(attacking=1, wep_base="spr_galaxybat", image_index=13,
                                              equipped_hat="spr_helihat", sd=-1), dict(hsd=-1, hatx=0)),
    ("galaxy bat, frame 15", dict(attacking=1, wep_base="spr_galaxybat", image_index=15), dict(hatoxa=4, hsd=1)),
    ("guard's reach, frame 10", dict(attacking=1, wep_base="spr_guardsreach", image_index=10), dict(hsd=1)),
    ("guard's reach, frame 11", dict(attacking=1, wep_base="spr_guardsreach", image_index=11), dict(hsd=-1)),
    ("guard's reach, frame 13", dict(attacking=1, wep_base="spr_guardsreach", image_index=13), dict(hsd=-1)),
    ("guard's reach, frame 14", dict(attacking=1, wep_base="spr_guardsreach", image_index=14), dict(hsd=1)),
    ("guard's reach, frame 21", dict(attacking=1, wep_base="spr_guardsreach", image_index=21),
     dict(hatoxa=2, hatoya=-7)),
    ("veskillusion, frame 10", dict(attacking=1, wep_base="spr_veskillusion", image_index=10), dict(hsd=-1)),
    ("veskillusion, frame 11", dict(attacking=1, wep_base="spr_veskillusion", image_index=11), dict(hsd=1)),
    # The hat skin's suffix.
    ("a skin with its own picture", dict(equipped_hat="spr_hatskin_halo", equipped_hatskin="spr_hatskin_rear_icon"),
     dict(hat_skin="_rear")),
    ("the bowler's dark copy", dict(equipped_hat="spr_bowler", equipped_hatskin="spr_hatskin_darkness_icon"),
     dict(hat_skin="_darkness")),
    ("a skin without a picture for the hat",
     dict(equipped_hat="spr_sailorhat", equipped_hatskin="spr_hatskin_darkness_icon"), dict(hat_skin="")),
    ("the fire skin draws the plain hat", dict(equipped_hat="spr_part", equipped_hatskin="spr_hatskin_onfire_icon"),
     dict(hat_skin="")),
]
# fmt: on

SKIN_SEQUENCES = [
    (
        "gold plating keeps the suffix",
        [
            dict(equipped_hat="spr_hatskin_halo", equipped_hatskin="spr_hatskin_rear_icon"),
            dict(equipped_hat="spr_hatskin_halo", equipped_hatskin="spr_hatskin_goldplated_icon"),
        ],
        dict(hat_skin="_rear"),
    ),
]

# (case, state, expected): a remote player, where it differs or has rules
# of its own.
# fmt: off
REMOTE_CASES = [
    ("blazing edge sits one lower", dict(attacking=1, weapons="spr_blazingedge", image_index=2),
     dict(hatoxa=17, hatoya=-9)),
    ("keeper's flail, frame 13.7", dict(attacking=1, weapons="spr_keepersflail", image_index=13.7),
     dict(img=13, hatoxa=6, hatoya=-7)),
    ("keeper's flail past its frames", dict(attacking=1, weapons="spr_keepersflail", image_index=14),
     dict(hatoxa=0, hatoya=0)),
    ("a negative frame is frame 0", dict(attacking=1, weapons="spr_punch", image_index=-0.5),
     dict(img=0, hatoxa=-1, hatoya=0)),
    ("weapon a number", dict(attacking=1, weapons=0, image_index=1), dict(hatoxa=0, hatoya=0)),
    ("turned head does not move the hat", dict(attacking=1, weapons="spr_galaxybat", image_index=13, hat="spr_helihat"),
     dict(hsd=-1, hatx=2 + 2, haty=-1 - 62)),
    ("no facing in an attack", dict(attacking=1, weapons="spr_stonepike", image_index=4, sd=0), dict(hatx=0)),
    ("guard's reach, frame 21", dict(attacking=1, weapons="spr_guardsreach", image_index=21),
     dict(hatoxa=2, hatoya=-7)),
    ("guard's reach, frame 22", dict(attacking=1, weapons="spr_guardsreach", image_index=22),
     dict(hatoxa=0, hatoya=0)),
    ("tiki seat does not follow the facing", dict(sitting=1, sit="spr_sit_tiki_1_icon", hat="spr_helihat", sd=-1),
     dict(hatx=2, haty=-1 - 36)),
    ("bean bag facing left", dict(sitting=1, sit="spr_sit_bean_red_1_icon", hat="spr_hardhat", sd=-1),
     dict(hatx=1, haty=-43)),
    ("unknown seat", dict(sitting=1, sit="", hat="spr_helihat"), dict(hatx=0, haty=0)),
    ("waving walks", dict(waving=1, image_index=4), dict(hatoxa=2, hatoya=-1)),
    ("hula turns the head", dict(emoting=1, emote="spr_emote_hula1", image_index=6, hat="spr_hardhat"),
     dict(hsd=-1, hatx=-2 - 1, haty=-1 - 62)),
    ("defeated with the hat's correction", dict(emoting=1, emote="spr_emote_defeated1", image_index=7,
                                                hat="spr_oni"), dict(hatoxa=5, hatoya=-15, ht=25, hta=335)),
    ("rider on the broom's run", dict(mounted=1, mount="spr_mount_witchsbroom_icon",
                                      sprite="spr_mount_witchsbroom_run", image_index=3), dict(hatoxa=21, hatoya=-1)),
    ("bligrider run, frame 3", dict(mounted=1, mount="spr_mount_bligrider_icon", sprite="spr_mount_bligrider_run",
                                    image_index=3), dict(hatoxa=-2, hatoya=-3)),
    ("blank hat", dict(hat="spr_hat_blank"), dict(hatox=0, hatoy=0, hatx=0, haty=-62)),
    ("the head height is not scaled", dict(ability_start=1, image_index=9, m_scale=1.5), dict(haty=-62)),
    ("no hat still placed", dict(hat="", ability_start=1, image_index=4), dict(hatox=7, hatx=7, haty=9 - 62)),
    ("possessed: placed without the hat's offsets", dict(hat="spr_ribbow", possessed=1), dict(hatox=0, haty=-62)),
    ("fused bow over the bit hat", dict(hat="spr_bithat", fused_hat_style="bow"),
     dict(hatox=-12, hatoy=-3, defeated_frame_7=3, defeated_yframe_7=-3)),
    ("unknown fused style", dict(hat="spr_foxears", fused_hat_style="xx"), dict(hatox=0, hatoy=0)),
    ("fox ears", dict(hat="spr_foxears"), dict(hatox=-2, hatoy=9, defeated_frame_7=6, defeated_yframe_7=0)),
    ("the fire skin looks for its picture", dict(hat="spr_part", equipped_hatskin="spr_hatskin_onfire_icon"),
     dict(hat_skin="_onfire")),
    ("a skin name of two words", dict(hat="spr_hatskin_halo", equipped_hatskin="spr_rear"), dict(hat_skin="")),
    ("no skin named", dict(hat="spr_hatskin_halo", equipped_hatskin=""), dict(hat_skin="")),
]
# fmt: on


class LocalPlayerHat(HatCases):
    def test_each_case_places_the_hat_as_the_game_does(self):
        self.check_cases("obj_player", LOCAL_START, LOCAL_CASES)

    def test_every_row_of_the_hat_tables(self):
        self.check_table_rows("obj_player", LOCAL_START, "equipped_hat", "equipped_sit")

    def test_gold_plating_keeps_the_last_suffix(self):
        for name, states, expected in SKIN_SEQUENCES:
            with self.subTest(name):
                for state in states:
                    self.place("obj_player", LOCAL_START, state)
                self.assertEqual(self.game.get("obj_player", "hat_skin"), expected["hat_skin"])

    def test_every_attack_key_has_a_row_for_each_frame_of_its_attack_sprite(self):
        for key, frames, dx, dy in ATTACK_KEYS:
            with self.subTest(key):
                self.assertEqual(
                    self.game.call("none", "sprite_get_number", self.index(key + "_attack")),
                    LENGTHENED_ATTACKS.get(key, frames),
                )
                if key == "spr_blazingedge":
                    dy -= 1  # the remote player's rows of this weapon sit one lower
                self.place("obj_player", LOCAL_START, dict(attacking=1, wep_base=key, image_index=frames - 1))
                self.assertEqual(
                    (self.game.get("obj_player", "hatoxa"), self.game.get("obj_player", "hatoya")), (dx, dy)
                )
                self.place("obj_player", LOCAL_START, dict(attacking=1, wep_base=key, image_index=frames))
                self.assertEqual((self.game.get("obj_player", "hatoxa"), self.game.get("obj_player", "hatoya")), (0, 0))

    def test_the_draw_of_every_frame_places_the_hat(self):
        # The player's own step moves and poses it, so the frame's placement
        # is checked against a draw of the state the frame left behind.
        player = "obj_player"
        for name, value in dict(LOCAL_START, equipped_hat="spr_antlers").items():
            if name not in ("x", "y", "sprite_index"):
                self.game.set(player, name, value)
        for _ in range(2):
            self.game.set(player, "hatx", -1)
            self.game.set(player, "haty", -1)
            self.game.step()
            placed = (self.game.get(player, "hatx"), self.game.get(player, "haty"))
            self.assertNotEqual(placed, (-1, -1))
            self.game.call(player, "event_perform", EV_DRAW, 0)
            self.assertEqual(placed, (self.game.get(player, "hatx"), self.game.get(player, "haty")))
            self.game.set(player, "x", self.game.get(player, "x") + 30)


class RemotePlayerHat(HatCases):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.dummy = str(cls.game.instance("obj_player_dummy", X, Y))

    def test_each_case_places_the_hat_as_the_game_does(self):
        self.check_cases(self.dummy, REMOTE_START, REMOTE_CASES)

    def test_every_row_of_the_hat_tables(self):
        self.check_table_rows(self.dummy, REMOTE_START, "hat", "sit", unmirrored_seat="spr_sit_tiki_1_icon")

    def test_every_attack_key_has_its_last_row(self):
        for key, frames, dx, dy in ATTACK_KEYS:
            with self.subTest(key):
                self.place(self.dummy, REMOTE_START, dict(attacking=1, weapons=key, image_index=frames - 1))
                self.assertEqual((self.game.get(self.dummy, "hatoxa"), self.game.get(self.dummy, "hatoya")), (dx, dy))

    def test_a_player_in_the_other_cut_scene_state_is_not_placed(self):
        local_in_cu = self.game.get("obj_player", "in_cu")
        try:
            for mine, theirs, shown in (
                (1, 1, 1),
                (0, 0, 1),
                (1, 0, 0),
                (0, 1, 0),
                (0.7, 1, 0),
                (0, None, 1),
                (1, None, 0),
            ):
                with self.subTest(mine=mine, theirs=theirs):
                    self.game.set("obj_player", "in_cu", theirs)
                    self.game.set(self.dummy, "hatx", -1)
                    self.place(self.dummy, REMOTE_START, dict(in_cu=mine, x=X + 50))
                    self.assertEqual(self.game.get(self.dummy, "drawthisperson"), shown)
                    self.assertEqual(self.game.get(self.dummy, "hatx"), X + 50 if shown else -1)
        finally:
            self.game.set("obj_player", "in_cu", local_in_cu)

    def test_a_player_the_server_brings_has_its_hat_placed_every_frame(self):
        # fmt: off
        self.game.inject(player_spawn(character="Hatty", x=700, y=9000, state="standing", hat="spr_antlers",
                                      sit="spr_character_sit", mounted=0, emoting="0", possession="0:0:0", facing="-1"))
        # fmt: on
        hatty = str(int(self.game.call("none", "ds_map_find_value", self.game.get("obj_client", "clients"), "Hatty")))
        for _ in range(2):
            self.game.step()  # it falls, facing left
            x, y, inair, direction = (self.game.get(hatty, name) for name in ("x", "y", "inair", "direction"))
            self.assertEqual((inair, direction), (1, 180))
            self.assertEqual((self.game.get(hatty, "hatx"), self.game.get(hatty, "haty")), (x - 4, y - 8 - 61))


# (case, state, axis, weapon source, expected offset from x or y).
# fmt: off
HEAD_CASES = [
    ("idle facing right", dict(sprite="spr_character_idle", sd=1), "x", "self", 1),
    ("idle facing left", dict(sprite="spr_character_idle", sd=-1), "x", "self", 1),
    ("idle, no facing", dict(sprite="spr_character_idle", sd=0), "x", "self", 0),
    ("idle height", dict(sprite="spr_character_idle"), "y", "self", -62),
    ("run at 5.9", dict(sprite="spr_character_run", image_index=5.9), "x", "self", 2),
    ("run at 5.9, y", dict(sprite="spr_character_run", image_index=5.9), "y", "self", -61),
    ("run at 6", dict(sprite="spr_character_run", image_index=6), "x", "self", 0),
    ("run at 6, y", dict(sprite="spr_character_run", image_index=6), "y", "self", -62),
    ("run at -0.5", dict(sprite="spr_character_run", image_index=-0.5), "x", "self", 2),
    ("run at -0.5, y", dict(sprite="spr_character_run", image_index=-0.5), "y", "self", -62),
    ("run at -1", dict(sprite="spr_character_run", image_index=-1), "x", "self", 0),
    ("run facing left", dict(sprite="spr_character_run", image_index=1, sd=-1), "x", "self", -2),
    ("crouching", dict(sprite="spr_character_crouch"), "y", "self", -62 + 25),
    ("on the iwal", dict(sprite="spr_character_sit_iwal_1"), "y", "self", -62 - 17),
    ("attacking 0.5 reads the body", dict(sprite="spr_character_run", attacking=0.5, draw_weapon="spr_punch",
                                          image_index=1), "x", "self", 2),
    ("attacking 0.51 reads the weapon", dict(sprite="spr_character_run", attacking=0.51, draw_weapon="spr_punch",
                                             image_index=1), "x", "self", 6),
    ("keeper's flail past its frames", dict(attacking=1, draw_weapon="spr_keepersflail", image_index=14),
     "y", "self", -62),
    ("virulent, frame 2", dict(attacking=1, draw_weapon="spr_virulent", image_index=2), "y", "self", -10062),
    ("a weapon the table lacks", dict(attacking=1, draw_weapon="spr_noark", image_index=3), "y", "self", -62),
    ("weapon a number", dict(attacking=1, draw_weapon=4, image_index=3), "x", "self", 0),
    ("other reads weapon", dict(attacking=1, draw_weapon="spr_noark", weapon="spr_punch", image_index=1),
     "x", "other", 6),
    ("Other reads draw_weapon", dict(attacking=1, draw_weapon="spr_noark", weapon="spr_punch", image_index=1),
     "x", "Other", 0),
    ("defeated, frame 9", dict(sprite="spr_emote_defeated1", image_index=9, defeated_frame_7=1,
                               defeated_yframe_7=2), "y", "self", -62 + 16),
    ("defeated, frame 9, x", dict(sprite="spr_emote_defeated1", image_index=9, defeated_frame_7=1,
                                  defeated_yframe_7=2), "x", "self", 5),
    ("a sprite without a row", dict(sprite="spr_emote_captainstaunt1", image_index=2), "y", "self", -62),
    ("the mask", dict(sprite="spr_character_mask"), "x", "self", 0),
    ("broom run", dict(sprite="spr_mount_brokenwitchsbroom_run", image_index=7), "x", "self", 21),
]
# fmt: on


class HeadPositions(GameCase):
    def test_the_head_point_of_each_case(self):
        for name, state, axis, source, expected in HEAD_CASES:
            with self.subTest(name):
                state = dict(dict(x=X, y=Y, sd=1, attacking=0, image_index=0, image_speed=0), **state)
                state = dict(sprite_index=self.index(state.pop("sprite", "spr_character_idle")), **state)
                for variable, value in state.items():
                    self.game.set("obj_player", variable, value)
                got = self.game.call("obj_player", "get_headpos", axis, source)
                self.assertEqual(got - (X if axis == "x" else Y), expected)

    def test_an_axis_other_than_x_or_y_gives_0(self):
        for axis in ("X", "", 1):
            with self.subTest(axis=axis):
                self.assertEqual(self.game.call("obj_player", "get_headpos", axis, "self"), 0)


class TablesAreUpToDate(unittest.TestCase):
    def test_the_written_tables_are_what_the_transcription_gives(self):
        tool = os.path.join(ROOT, "tools", "hattables")
        done = subprocess.run([sys.executable, tool, "--check"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()
