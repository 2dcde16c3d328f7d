"""Writes the game's item document, game/items/data/items.json, and checks it.

The item document is the table of every item of the game: one JSON object
whose members "0" .. "1913" are the items in order, each an object of the
34 item fields in a fixed order, every value a JSON string. The client
carries it in the program and loads it on "/reloaditems"; the server sends
the same form.

The document is generated, not drawn by hand: the items the game names
(the weapons and hats of the collection book, the potions, tokens, loot
boxes and warps the scripts use, Punch, Kick and Newspaper first) come
from the tables below, the rest of each kind is made from word lists with
a seeded generator, and the descriptions are sized so that the document
keeps its fixed length. Running the tool twice writes the same bytes.

Every item key names a sprite of the asset manifest: the tool gives the
keys the manifest does not hold an item-sized placeholder of their own
(item_sprites.py), and the check fails while a key has none.

Usage: python3 tools/itemdocument [output]   (default game/items/data/items.json,
                                              and the item sprites of
                                              game/assets/sprites.json)
       python3 tools/itemdocument --sprites  (the item sprites only)
       python3 tools/itemdocument --check [file [sprites.json]]
       python3 tools/itemdocument --embed <file> <output.cpp> <sprites.json>
The build uses --embed: it checks the document and the manifest's item
sprites and writes the document as the C++ source of
game::data::ItemDocument() (game/items/data/item_document.h).
"""

import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import item_sprites  # noqa: E402

# fmt: off
FIELDS = ("name", "sprite", "desc", "rarity", "type", "class", "trades", "sells", "atk1power", "atk1energy",
          "addedpower", "addedhealth", "addedenergy", "addeddefence", "addedspeed", "addedjump", "addedgravity",
          "knockbackx", "knockbacky", "targets", "hitimage", "extras", "atk1cooldown", "agi", "int", "str", "vit",
          "def", "attackspeed", "cooldown", "stacks", "grade", "fuses", "fuseid")
# fmt: on

DOCUMENT_BYTES = 1073320
ITEM_COUNT = 1914
GRADES = ("very common", "common", "uncommon", "semi rare", "rare", "very rare", "ultra rare", "hyper rare")
FUSIONS = ("mighty", "lightweight", "swift", "impatient", "piercing", "extreme")
# fmt: off
CLASS_OF_TYPE = {
    "Weapon": "1", "Hat": "1", "": "1",
    "Consumable": "2", "Ability": "2", "Cosmetic": "2", "Lootbox": "2", "GM Consumable": "2",
    "Weapon Skin": "3", "Hit Skin": "3", "Hat Skin": "3", "Trail Skin": "3", "Balloon Skin": "3",
    "Platform Skin": "3", "GUI Skin": "3", "Weapon Effect": "3", "Sit": "3", "Mount": "3", "Finisher": "3",
    "Potion": "4",
}

# The weapons the game names, as (key, name, grade). Punch, Kick and
# Newspaper are the first three items. The first 31 (after the three) take
# part in fusion.
NAMED_WEAPONS = (
    ("spr_punch", "Punch", "very common"), ("spr_kick", "Kick", "very common"),
    ("spr_newspaper", "Newspaper", "very common"),
    ("spr_shoddysword", "Shoddy Sword", "uncommon"), ("spr_whip", "Whip", "semi rare"),
    ("spr_rapier", "Rapier", "very rare"), ("spr_classicsword", "Classic Sword", "very rare"),
    ("spr_flowerflail", "Flower Flail", "common"), ("spr_rubberhammer", "Rubber Sledge", "uncommon"),
    ("spr_kitchenknife", "Chef's Knife", "common"), ("spr_woodenclub", "Wooden Club", "common"),
    ("spr_maple2x4", "Maple 2x4", "uncommon"), ("spr_leafblade", "Tree Trimmer", "semi rare"),
    ("spr_cuckooclock", "Cuckoo Clock", "rare"), ("spr_oak2x4", "Oak 2x4", "uncommon"),
    ("spr_kodachi", "Kodachi", "rare"), ("spr_carvedaxe", "Carved Axe", "semi rare"),
    ("spr_stonepike", "Stone Pike", "semi rare"), ("spr_hstone", "Heavy Stone", "rare"),
    ("spr_guardsreach", "Guard's Reach", "rare"), ("spr_kingdomslayer", "Kingdom Slayer", "ultra rare"),
    ("spr_keepersflail", "Keeper's Flail", "very rare"), ("spr_broom", "Broom", "uncommon"),
    ("spr_desertclaymore", "Desert Claymore", "very rare"), ("spr_oildagger", "Oil Dagger", "rare"),
    ("spr_blazingedge", "Blazing Edge", "ultra rare"), ("spr_hydro", "Ancient Hydro Spear", "hyper rare"),
    ("spr_hygfbn3", "HYGFBN3", "hyper rare"), ("spr_sabre", "Sailor's Sabre", "very rare"),
    ("spr_trihard", "Trident", "rare"), ("spr_longeye", "Long Eye", "semi rare"),
    ("spr_shipcannon", "Ship Cannon", "ultra rare"), ("spr_pirateghost", "Ghostly Cutlass", "hyper rare"),
    ("spr_captain", "Captain's Hook", "very rare"),
)
# fmt: on
CANDY_CANES = ("peppermint", "cherry", "lime", "blueberry")

# The hats the game names, as (key, name, grade).
# fmt: off
NAMED_HATS = (
    ("spr_newspaperhat", "Newspaper Hat", "very common"), ("spr_flowerpin", "Flower Pin", "common"),
    ("spr_bithat", "Bit Hat", "very rare"), ("spr_pot", "Pot", "common"),
    ("spr_bleephorns", "Bleep's Horns", "uncommon"), ("spr_leafhat", "Leaf Hat", "common"),
    ("spr_woodenmask", "Wooden Mask", "uncommon"), ("spr_truffletop", "Truffle Top", "semi rare"),
    ("spr_spiritmask", "Spirit Mask", "rare"), ("spr_ninjacover", "Ninja Cover", "rare"),
    ("spr_fighterheadband", "Fighter's Headband", "semi rare"), ("spr_wrenroost", "Wren's Roost", "rare"),
    ("spr_fieryfalcon", "Fiery Falcon Veil", "ultra rare"), ("spr_snowhat", "Snow Hat", "common"),
    ("spr_earmuffs", "Earmuffs", "uncommon"), ("spr_foxears", "Fox Ears", "semi rare"),
    ("spr_hardhat", "Hard Hat", "uncommon"), ("spr_soldiercap", "Soldier's Cap", "semi rare"),
    ("spr_guardsdefense", "Guard's Defense", "rare"), ("spr_royalguard", "Royal Guard Helm", "very rare"),
    ("spr_mightykeeperhelmet", "Mighty Keeper Helmet", "ultra rare"),
    ("spr_wisesentryhelmet", "Wise Sentry Helmet", "ultra rare"),
    ("spr_sorceresshat", "Sorceress Hat", "very rare"), ("spr_strawhat", "Straw Hat", "common"),
    ("spr_10gallon", "10 Gallon Hat", "rare"), ("spr_dragonhelm", "Dragon Helm", "hyper rare"),
    ("spr_dshade", "Desperado's Shade", "very rare"), ("spr_goldfish", "Goldfish Bandana", "rare"),
    ("spr_sharkhelm", "Shark Helm", "ultra rare"), ("spr_sailorhat", "Sailor's Hat", "semi rare"),
    ("spr_headphones", "Headphones", "rare"),
)
# fmt: on
# Hats that take part in fusion: (key, name, grade, fusion code).
FUSABLE_HATS = (
    ("spr_vikinghelm", "Viking Helm", "rare", "vh"),
    ("spr_bowlerhat", "Bowler Hat", "semi rare", "bow"),
    ("spr_sailhat", "Sail Hat", "rare", "sail"),
    ("spr_hornedhelm", "Horned Helm", "very rare", "hh"),
    ("spr_oldmask", "Old Mask", "very rare", "om"),
    ("spr_beanhat", "Bean Hat", "uncommon", "bh"),
)

# Items of the other classes the game names: (key, name, type, stacks).
NAMED_OTHERS = (
    ("spr_potion_health_1", "Health Potion", "Potion", "1"),
    ("spr_potion_stamina_1", "Stamina Potion", "Potion", "1"),
    ("spr_vial_strength_1", "Vial of Strength", "Potion", "1"),
    ("spr_vial_impatience_1", "Vial of Impatience", "Potion", "1"),
    ("spr_vial_speed_1", "Vial of Speed", "Potion", "1"),
    ("spr_vial_launch_1", "Vial of Launch", "Potion", "1"),
    ("spr_invtoken", "Inventory Expansion Token", "Consumable", "1"),
    ("spr_bdr_1", "Drop Rate Boost", "Consumable", "1"),
    ("spr_stoken_1", "Spawn Token", "Consumable", "1"),
    ("spr_stokenm_blig", "Blig Morph Token", "Consumable", "1"),
    ("spr_ltoken_25", "Level Token 25", "Consumable", "1"),
    ("spr_ltoken_50", "Level Token 50", "Consumable", "1"),
    ("spr_replay_1", "Remix Token", "Consumable", "1"),
    ("spr_trihard_1", "Attractor Token", "Consumable", "1"),
    ("spr_voucher_cc_10k", "Credit Voucher", "Consumable", "1"),
    ("spr_voucher_hf_1", "Hat Fusion Voucher", "Consumable", "1"),
    ("spr_warp_forest", "Warp: Forest", "Consumable", "1"),
    ("spr_warp_forest_cc", "Warp Crystal: Forest", "Consumable", "0"),
    ("spr_warp_gm", "Game Master Warp", "GM Consumable", "0"),
    ("spr_balloon_basic_blue_clear", "Basic Blue Clear Balloon", "Cosmetic", "0"),
    ("spr_lootbox_weak_1", "Weak Lootbox", "Lootbox", "1"),
    ("spr_lootbox_coin_1", "Coin Lootbox", "Lootbox", "1"),
    ("spr_lootbox_credit_1", "Credit Lootbox", "Lootbox", "1"),
    ("spr_lootbox_forty_1", "Lootbox of Forty Prizes", "Lootbox", "1"),
    ("spr_mount_bligrider", "Mount: Blig Rider", "Mount", "0"),
    ("spr_hatskin_onfire", "Hat Skin: On Fire", "Consumable", "0"),
    ("spr_hatskin_onfire_icon", "Hat Skin: On Fire", "Hat Skin", "0"),
    ("spr_weaponskin_bone", "Weapon Skin: Bone", "Weapon Skin", "0"),
    ("spr_weaponskin_onyx", "Weapon Skin: Onyx", "Weapon Skin", "0"),
    ("spr_platform_personal", "Personal Platform", "Platform Skin", "0"),
    ("spr_character_sit", "Sit: Relax", "Sit", "0"),
)


def balloon_items():
    """The balloons the game names, as (key, name, type): the plain ones are
    used up, the clear ones stay. A rainbow balloon's key is its in-world
    sprite with "_icon"; the clear windmill's and ship's lack the "_sheet"
    of theirs."""
    out = []
    colours = ("Black", "Blue", "Green", "Orange", "Pink", "Purple", "Rainbow", "Red", "Sky", "Yellow")
    for kind, word in (("Basic", "basic"), ("Square", "square"), ("Star", "star"), ("Nr.1", "one")):
        for colour in colours:
            icon = "_icon" if colour == "Rainbow" else ""
            key = "spr_balloon_%s_%s" % (word, colour.lower())
            out.append((key + icon, "%s %s Balloon" % (kind, colour), "Consumable"))
            out.append((key + "_clear" + icon, "%s %s Clear Balloon" % (kind, colour), "Cosmetic"))
    out.append(("spr_balloon_basic_super_clear", "Basic Super Clear Balloon", "Cosmetic"))
    out.append(("spr_balloon_small_red", "Small Red Tiny Balloon", "Consumable"))
    for scare in (
        "Spooky",
        "Chilling",
        "Creepy",
        "Eek",
        "Eerie",
        "Frightening",
        "Frightful",
        "Horrifying",
        "Pumpkin",
        "Scary",
    ):
        out.append(("spr_balloon_halloween_" + scare.lower(), "[Event] %s Halloween Balloon" % scare, "Consumable"))
    out.append(("spr_balloon_christmas_pine", "[Event] Pine Christmas Balloon", "Consumable"))
    for colour, shape in (("Green", "Dog"), ("Yellow", "Crescent"), ("Grey", "Winged"), ("Blue", "Blob")):
        out.append(("spr_balloon_special_" + shape.lower(), "[Special] %s %s Balloon" % (colour, shape), "Consumable"))
    for fruit in ("Cherry", "Lime", "Lemon", "Blueberry", "Pumpkin"):
        out.append(("spr_balloon_pi2k_%s_clear" % fruit.lower(), "[Event] Clear %s Pi2k Balloon" % fruit, "Cosmetic"))
    for who in ("Bleep", "Guardian", "Windmill", "Ship"):
        key = "spr_balloon_ruzer_" + who.lower()
        out.append((key, "[Event] %s Birthday Balloon" % who, "Consumable"))
        out.append((key + "_clear", "[Event] Clear %s Birthday Balloon" % who, "Cosmetic"))
    return out


# The cosmetics the game names by their icon, (key, name, type): they take
# the places of the first items made of their type, so that every other
# item stays as it was.
NAMED_COSMETICS = (
    ("spr_weaponskin_starryonyx_icon", "Weapon Skin: Starry Onyx", "Weapon Skin"),
    ("spr_weaponskin_iticipf_icon", "Weapon Skin: Torched", "Weapon Skin"),
    ("spr_weaponskin_iticipi_icon", "Weapon Skin: Chilled", "Weapon Skin"),
    ("spr_weaponskin_iticipe_icon", "Weapon Skin: Grounded", "Weapon Skin"),
    ("spr_weaponskin_iticipg_icon", "Weapon Skin: Venom", "Weapon Skin"),
    ("spr_weaponskin_iticippo_icon", "Weapon Skin: Cosmic", "Weapon Skin"),
    ("spr_weaponskin_iticiprs_icon", "Weapon Skin: Prism", "Weapon Skin"),
    ("spr_weaponskin_iticippt_icon", "Weapon Skin: Pulsing Torched", "Weapon Skin"),
    ("spr_weaponeffect_bubbles_icon", "Weapon Effect: Bubbles", "Weapon Effect"),
    ("spr_weaponeffect_cherryblossoms_icon", "Weapon Effect: Cherry Blossoms", "Weapon Effect"),
    ("spr_weaponeffect_shootingstar_icon", "Weapon Effect: Shooting Star", "Weapon Effect"),
    ("spr_weaponeffect_stellar_icon", "Weapon Effect: Stellar", "Weapon Effect"),
    ("spr_weaponeffect_sparky_icon", "Weapon Effect: Sparky", "Weapon Effect"),
    ("spr_weaponeffect_smokey_icon", "Weapon Effect: Smokey", "Weapon Effect"),
)


# The ability items: levels 1 to 3 of the six single abilities, level 1 of
# the fifteen hybrids and of the big hit, each under its key and its icon
# key ("_icon" added).
# fmt: off
SINGLE_ABILITIES = (("agi", "Agility"), ("aspd", "Attack Speed"), ("cd", "Cooldown"), ("def", "Defence"),
                    ("jump", "Jump"), ("str", "Strength"))
# fmt: on
ROMAN = ("", " II", " III")


def ability_items():
    rows = []
    for word, name in SINGLE_ABILITIES:
        for level in (1, 2, 3):
            rows.append(("spr_ability_%s_%d" % (word, level), "Ability: %s%s" % (name, ROMAN[level - 1])))
    for i, (left, left_name) in enumerate(SINGLE_ABILITIES):
        for right, right_name in SINGLE_ABILITIES[i + 1 :]:
            rows.append(("spr_ability_%s%s_1" % (left, right), "Ability: %s %s" % (left_name, right_name)))
    rows.append(("spr_ability_bigh_1", "Ability: Big Hit"))
    return tuple(
        item for key, name in rows for item in ((key, name, "Ability", "0"), (key + "_icon", name, "Ability", "0"))
    )


# The emote items: each emote's key followed by "_icon".
# fmt: off
EMOTES = (("wave1", "Wave"), ("dance1", "Dance"), ("dance2", "Dance II"), ("dance3", "Dance III"),
          ("shred1", "Shred"), ("hula1", "Hula"), ("confetticannon1", "Confetti Cannon"),
          ("defeated1", "Defeated"), ("makesfire1", "Makes Fire"), ("rainagain1", "Rain Again"),
          ("youcomehere1", "You Come Here"), ("captainstaunt1", "Captain's Taunt"))
# fmt: on
EMOTE_ITEMS = tuple(("spr_emote_%s_icon" % key, "Emote: %s" % name, "Consumable", "0") for key, name in EMOTES)
NAMED_OTHERS = NAMED_OTHERS + ability_items() + EMOTE_ITEMS

# How many items of each type the document holds (weapons and the hats
# counted apart).
# fmt: off
OTHER_TYPE_COUNTS = {
    "Consumable": 300, "Ability": 90, "Cosmetic": 120, "Lootbox": 40, "GM Consumable": 6,
    "Weapon Skin": 140, "Hit Skin": 60, "Hat Skin": 110, "Trail Skin": 70, "Balloon Skin": 90,
    "Platform Skin": 40, "GUI Skin": 20, "Weapon Effect": 40, "Sit": 50, "Mount": 40, "Finisher": 36,
    "Potion": 6,
}
# fmt: on
HAT_COUNT = 424  # plain hats, fusable hats and fused hats (nine of them listed twice)
WEAPON_COUNT = 232

# fmt: off
WORDS_A = ("Amber", "Brave", "Crimson", "Dusty", "Elder", "Frost", "Gilded", "Hollow", "Ivory", "Jade", "Keen",
           "Lunar", "Mossy", "Noble", "Onyx", "Pale", "Quiet", "Rusty", "Solar", "Tidal", "Umber", "Velvet",
           "Wild", "Young", "Zesty")
WORDS_B = ("Bandana", "Beret", "Bonnet", "Cap", "Cowl", "Crown", "Fedora", "Helm", "Hood", "Mask", "Tiara",
           "Turban", "Visor", "Wreath")
WORDS_W = ("Axe", "Blade", "Club", "Cutlass", "Dagger", "Flail", "Glaive", "Hammer", "Katana", "Lance", "Mace",
           "Pike", "Scythe", "Spear", "Staff", "Sword")
TEXT = ("It has seen better days, and it will see worse ones in your hands. ",
        "Carried far from where it was found, it remembers the way back. ",
        "Crafters in the old town still argue about who made the first of these. ",
        "Light enough for a morning walk, sturdy enough for a long night. ",
        "The kind of thing a traveller keeps long after the journey ends. ")
# fmt: on


def slug(name):
    return "".join(c for c in name.lower() if c.isalnum())


def blank(key, name, kind, grade):
    """An item with every field at its quiet value."""
    item = dict.fromkeys(FIELDS, "0")
    # fmt: off
    item.update(name=name, sprite=key, desc="", rarity="1000", type=kind, trades="1", targets="1",
                hitimage="0", extras="x", atk1cooldown="1", stacks="0", grade=grade, fuseid="")
    # fmt: on
    item["class"] = CLASS_OF_TYPE[kind]
    return item


def with_defence(item, value):
    item["addeddefence"] = item["def"] = str(value)


class Generator:
    def __init__(self):
        self.rng = random.Random(1914)
        self.items = []
        self.keys = set()  # keys handed out, whether added yet or not
        self.added = set()

    def add(self, item, repeat=False):
        assert repeat or item["sprite"] not in self.added, item["sprite"]
        self.keys.add(item["sprite"])
        self.added.add(item["sprite"])
        self.items.append(item)
        return item

    def unique_key(self, stem):
        key, n = stem, 2
        while key in self.keys:
            key, n = "%s%d" % (stem, n), n + 1
        self.keys.add(key)
        return key

    # ---- weapons ---------------------------------------------------------
    def weapon(self, key, name, grade, power, energy, cooldown, speed):
        item = blank(key, name, "Weapon", grade)
        rng = self.rng
        # fmt: off
        item.update(atk1power=str(power), atk1energy=str(energy), atk1cooldown=cooldown, attackspeed=speed,
                    sells=str(rng.randrange(0, 40) * 25), knockbackx=str(rng.choice((0, 1, 2, 3))),
                    knockbacky=str(rng.choice((0, 1, 2, 4))), targets=str(rng.choice((1, 1, 1, 2, 3))),
                    hitimage=rng.choice(("1-", "2-", "1-3-", "4", "2-5-", "0")),
                    agi=str(rng.randrange(0, 4)), str=str(rng.randrange(0, 6)))
        # fmt: on
        return item

    def weapons(self):
        rng = self.rng
        punch = self.weapon("spr_punch", "Punch", "very common", 9, 4, "0.55", "0.5")
        punch.update(
            trades="0", sells="0", targets="1", hitimage="1-", knockbackx="0", knockbacky="0", agi="0", str="0"
        )
        kick = self.weapon("spr_kick", "Kick", "very common", 12, 6, "0.8", "0.4")
        kick.update(trades="0", sells="0", targets="1", hitimage="1-")
        paper = self.weapon("spr_newspaper", "Newspaper", "very common", 14, 7, "1.5", "0.3")
        paper.update(hitimage="2-")
        bases = [punch, kick, paper]
        for key, name, grade in NAMED_WEAPONS[3:]:
            # fmt: off
            bases.append(self.weapon(key, name, grade, rng.randrange(8, 60), rng.randrange(5, 45),
                                     rng.choice(("0.6", "1", "1.5", "2", "2.5", "3", "3.5", "4.5")),
                                     rng.choice(("0.15", "0.2", "0.25", "0.3", "0.4", "0.5", "0.6"))))
            # fmt: on
        while len(bases) < 42:
            name = "%s %s" % (rng.choice(WORDS_A), rng.choice(WORDS_W))
            key = self.unique_key("spr_" + slug(name))
            # fmt: off
            bases.append(self.weapon(key, name, rng.choice(GRADES[1:6]), rng.randrange(8, 60),
                                     rng.randrange(5, 45), rng.choice(("0.8", "1", "2", "3", "3.2")),
                                     rng.choice(("0.2", "0.3", "0.35", "0.45"))))
            # fmt: on
        # Effect codes stand on weapons only; "z" and "!" each on one.
        # fmt: off
        codes = ("xu2", "xo1", "xr3", "xd2", "xy1", "xi2", "xt3d4", "xj1", "xg", "xlr2", "xpa", "xpcbg1",
                 "xhpi1", "xe", "xv", "xqb", "xn", "xu6")
        # fmt: on
        for item, code in zip(bases[5:], codes):
            item["extras"] = code
        bases[-1]["extras"] = "xz"
        bases[-2]["extras"] = "x!3"
        for item in bases:
            self.add(item)
        # 31 bases (Kick, Newspaper and the named weapons after them) fuse.
        fusing = bases[1:32]
        for item in fusing:
            item["fuses"] = "1"
        for item in fusing:
            for fusion in FUSIONS:
                fused = dict(item)
                fused.update(
                    sprite="%s_%s" % (item["sprite"], fusion),
                    name="%s (%s)" % (item["name"], fusion.title()),
                    fuses="0",
                    grade=GRADES[min(GRADES.index(item["grade"]) + 1, 7)],
                    trades="1",
                    sells=str(int(item["sells"]) * 2),
                )
                if fusion == "mighty":
                    fused["atk1power"] = str(int(item["atk1power"]) + 8)
                if fusion == "extreme":
                    fused["extras"] = item["extras"] + "u4" if "u" not in item["extras"] else item["extras"]
                self.add(fused)
        for flavour in CANDY_CANES:
            cane = self.weapon(
                "spr_candycane_" + flavour, "%s Candy Cane" % flavour.title(), "rare", 20, 15, "1", "0.4"
            )
            self.add(cane)

    # ---- hats ------------------------------------------------------------
    def hat(self, key, name, grade):
        item = blank(key, name, "Hat", grade)
        rng = self.rng
        item.update(
            sells=str(rng.randrange(0, 80) * 50),
            addedhealth=str(rng.choice((0, 0, 3, 5, 8, 14, 20))),
            addedenergy=str(rng.choice((0, 0, 2, 6, 12))),
            vit=str(rng.randrange(0, 5)),
            int=str(rng.randrange(0, 5)),
        )
        with_defence(item, rng.choice((0, 0, 1, 2, 3, 5)))
        return item

    def hats(self):
        rng = self.rng
        hats = [self.hat(key, name, grade) for key, name, grade in NAMED_HATS]
        fusable = []
        for key, name, grade, code in FUSABLE_HATS:
            item = self.hat(key, name, grade)
            item.update(fuses="1", fuseid=code)
            fusable.append(item)
        hats += fusable
        # Hat codes: the leveled traits of hats, the capital effect letters.
        # fmt: off
        codes = ("xQT1", "xU6I4", "xY3K4", "xG1", "xJ2", "xO3", "xR2", "xD4", "xT2", "xI1", "xK5", "x~2",
                 "xwU7O7R7D7T7I7G7Y7J7K7", "xU2")
        # fmt: on
        for item, code in zip(hats[2:], codes):
            item["extras"] = code
        # The few hats with a negative defence, a cooldown or an attack speed.
        with_defence(hats[20], -2)
        with_defence(hats[21], -7)
        hats[22]["cooldown"] = "25"
        hats[23]["cooldown"] = "-100"
        hats[24]["attackspeed"] = "0.1"
        for item in hats:
            self.add(item)
        # Fused hats: "spr_fused_" + first code + "_" + second code.
        pairs = [(a, b) for a in FUSABLE_HATS for b in FUSABLE_HATS if a is not b]
        made = 0
        for index, (a, b) in enumerate(pairs):
            key = "spr_fused_%s_%s" % (a[3], b[3])
            fused = self.hat(key, "Fused %s" % a[1].split()[0] + " " + b[1].split()[-1], "hyper rare")
            if 9 <= index < 12:  # three fused hats carry no type
                fused["type"] = ""
                fused["extras"] = "xI%d" % (index - 7)
            self.add(fused)
            made += 1
            if index < 9:  # nine fused hats are listed a second time
                again = dict(fused)
                again["sells"] = str(int(fused["sells"]) + 500)
                self.add(again, repeat=True)
                made += 1
        while sum(1 for i in self.items if i["class"] == "1" and i["type"] != "Weapon") < HAT_COUNT:
            name = "%s %s" % (rng.choice(WORDS_A), rng.choice(WORDS_B))
            key = self.unique_key("spr_" + slug(name))
            self.add(self.hat(key, name, rng.choice(GRADES)))

    # ---- the other classes ----------------------------------------------
    def others(self):
        rng = self.rng
        counts = dict.fromkeys(OTHER_TYPE_COUNTS, 0)
        for key, name, kind, stacks in NAMED_OTHERS:
            item = blank(key, name, kind, "common" if kind != "Potion" else "uncommon")
            item["stacks"] = stacks
            item["sells"] = str(rng.randrange(1, 40) * 10)
            self.add(item)
            counts[kind] += 1
        filler = {kind: [] for kind in OTHER_TYPE_COUNTS}
        for kind, total in OTHER_TYPE_COUNTS.items():
            stem = "spr_" + slug(kind.split()[0]) + ("skin" if "Skin" in kind else "") + "_"
            named = [(key, name) for key, name, of_kind in NAMED_COSMETICS if of_kind == kind]
            while counts[kind] < total:
                filler[kind].append(len(self.items))
                word = rng.choice(WORDS_A)
                key = self.unique_key(stem + slug(word))
                name = "%s: %s" % (kind, word)
                if named:
                    key, name = named.pop(0)
                    self.keys.add(key)
                item = blank(key, name, kind, rng.choice(GRADES))
                item["stacks"] = "1" if kind == "Lootbox" or (kind == "Consumable" and rng.random() < 0.5) else "0"
                item["sells"] = str(rng.choice((0, 100, 1000, 25000, 1000000)))
                item["rarity"] = rng.choice(("1000",) * 12 + ("280", "250", "120", "100", "5"))
                self.add(item)
                counts[kind] += 1
        # The balloons take the places of the last made-up items of their
        # type, so that every other item keeps its place and its values.
        taken = {kind: 0 for kind in OTHER_TYPE_COUNTS}
        for key, name, kind in balloon_items():
            if key in self.added:
                continue
            taken[kind] += 1
            place = filler[kind][-taken[kind]]
            self.added.discard(self.items[place]["sprite"])
            item = blank(key, name, kind, "common")
            item["stacks"] = "1" if kind == "Consumable" else "0"
            item["sells"] = "100" if kind == "Consumable" else "210"
            self.items[place] = item
            self.added.add(key)
            self.keys.add(key)

    def describe(self):
        """Descriptions sized so the document has its fixed length: one
        sentence for each item from Kick on while they fit, the last few
        bytes as the start of one more; the items after it have none."""
        room = DOCUMENT_BYTES - len(encode(self.items))
        assert room >= 0, "the items do not fit"
        index = 1
        while room > 0:
            sentence = TEXT[index % len(TEXT)].strip()
            if len(sentence) > room:
                sentence = sentence[:room]
                if sentence.endswith(" "):
                    sentence = sentence[:-1] + "."
            self.items[index]["desc"] += sentence
            room -= len(sentence)
            index += 1

    def build(self):
        self.weapons()
        self.hats()
        self.others()
        assert len(self.items) == ITEM_COUNT, len(self.items)
        self.describe()
        return self.items


def encode(items):
    body = ",".join(
        '"%d":%s' % (i, json.dumps({f: item[f] for f in FIELDS}, separators=(",", ":"))) for i, item in enumerate(items)
    )
    return "{" + body + "}"


def check(text):
    """Every statistic the game relies on; returns a list of faults."""
    faults = []

    def expect(what, ok):
        if not ok:
            faults.append(what)

    expect("length %d" % len(text.encode()), len(text.encode()) == DOCUMENT_BYTES)
    pairs = json.loads(text, object_pairs_hook=lambda p: p)
    expect("entries", [k for k, _ in pairs] == [str(i) for i in range(ITEM_COUNT)])
    items = [dict(v) for _, v in pairs]
    expect("field order", all([k for k, _ in v] == list(FIELDS) for _, v in pairs))
    expect("strings", all(isinstance(x, str) for i in items for x in i.values()))
    expect(
        "first three",
        [(i["name"], i["sprite"]) for i in items[:3]]
        == [("Punch", "spr_punch"), ("Kick", "spr_kick"), ("Newspaper", "spr_newspaper")],
    )
    expect(
        "first three kind",
        all(i["type"] == "Weapon" and i["class"] == "1" and i["grade"] == "very common" for i in items[:3]),
    )
    punch = items[0]
    # fmt: off
    expect("punch", (punch["trades"], punch["sells"], punch["targets"], punch["hitimage"], punch["extras"],
                     punch["fuses"], punch["fuseid"], punch["atk1power"], punch["atk1energy"],
                     punch["atk1cooldown"], punch["attackspeed"]) ==
           ("0", "0", "1", "1-", "x", "0", "", "9", "4", "0.55", "0.5"))
    # fmt: on
    paper = items[2]
    expect(
        "newspaper",
        (paper["atk1power"], paper["atk1energy"], paper["atk1cooldown"], paper["attackspeed"])
        == ("14", "7", "1.5", "0.3"),
    )
    expect("type and class", all(CLASS_OF_TYPE.get(i["type"]) == i["class"] for i in items))
    expect("grades", all(i["grade"] in GRADES for i in items))
    expect("rarities", all(i["rarity"] in ("1000", "280", "250", "120", "100", "5") for i in items))
    expect("def", all(i["def"] == i["addeddefence"] for i in items))
    expect("addedpower", all(i["addedpower"] == "0" for i in items))
    expect("sells", all(0 <= int(i["sells"]) <= 1000000 for i in items))
    weapons = [i["sprite"] for i in items if i["type"] == "Weapon"]
    base = [k for k in weapons if k.count("_") == 1]
    fused = [k for k in weapons if k.count("_") > 1 and "candy" not in k]
    canes = [k for k in weapons if k.count("_") > 1 and "candy" in k]
    expect("weapons", (len(weapons), len(base), len(fused), len(canes)) == (232, 42, 186, 4))
    expect(
        "fusions",
        len({k.rsplit("_", 1)[0] for k in fused}) == 31 and all(k.rsplit("_", 1)[1] in FUSIONS for k in fused),
    )
    sprites = [i["sprite"] for i in items]
    twice = sorted({k for k in sprites if sprites.count(k) > 1})
    expect(
        "twice listed",
        len(twice) == 9
        and all(k.startswith("spr_fused_") for k in twice)
        and all(sprites.count(k) == 2 for k in twice),
    )
    expect("typeless", sum(1 for i in items if i["type"] == "") == 3)
    expect(
        "named cosmetics",
        all(
            sprites.count(k) == 1 and items[sprites.index(k)]["type"] == t and items[sprites.index(k)]["name"] == n
            for k, n, t in NAMED_COSMETICS
        ),
    )
    potions = {i["sprite"] for i in items if i["type"] == "Potion"}
    expect("potions", potions == {k for k, _, t, _ in NAMED_OTHERS if t == "Potion"})
    names = {i["sprite"]: i["name"] for i in items}
    expect("balloons", all(names.get(k) == n for k, n, _ in balloon_items()))
    expect(
        "stacks",
        all(i["stacks"] == "1" for i in items if i["type"] in ("Lootbox", "Potion"))
        and all(i["stacks"] == "0" for i in items if i["type"] not in ("Lootbox", "Potion", "Consumable")),
    )
    grade = {i["sprite"]: i["grade"] for i in items}
    # fmt: off
    expect("chart grades", [grade[k] for k in ("spr_shoddysword", "spr_whip", "spr_rapier", "spr_classicsword",
                                               "spr_bithat", "spr_newspaper")] ==
           ["uncommon", "semi rare", "very rare", "very rare", "very rare", "very common"])
    collection = {k for k, _, _ in NAMED_WEAPONS + NAMED_HATS} - {"spr_punch", "spr_kick", "spr_trihard",
                                                                  "spr_longeye", "spr_shipcannon",
                                                                  "spr_pirateghost", "spr_captain",
                                                                  "spr_headphones"}
    # fmt: on
    collection.add("spr_mount_bligrider")
    expect("collection keys", len(collection) == 58 and all(sprites.count(k) == 1 for k in collection))
    hats_only = "YITJGK~UORD"
    for item in items:
        code = item["extras"]
        expect("extras of %s" % item["sprite"], code.startswith("x"))
        if any(c in code[1:] for c in hats_only):
            expect("hat letters on %s" % item["sprite"], item["type"] in ("Hat", ""))
        if any(c in code[1:] for c in "uorditjg"):
            expect("weapon letters on %s" % item["sprite"], item["type"] == "Weapon" or "w" in code)
    expect("z and !", sum("z" in i["extras"] for i in items) == 1 and sum("!" in i["extras"] for i in items) == 1)
    expect("F and Z", not any("F" in i["extras"] or "Z" in i["extras"] for i in items))
    expect("cooldowns", sorted(i["cooldown"] for i in items if i["cooldown"] != "0") == ["-100", "25"])
    expect("negative defence on hats", all(i["type"] == "Hat" for i in items if float(i["addeddefence"]) < 0))
    expect(
        "attack speed of hats",
        [i["attackspeed"] for i in items if i["type"] == "Hat" and i["attackspeed"] != "0"] == ["0.1"],
    )
    return faults


EMBED_DELIMITER = "items"


def embed(text, output):
    """The C++ source that carries the document as one constant text."""
    assert ')%s"' % EMBED_DELIMITER not in text
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("// Written by tools/itemdocument from game/items/data/items.json; do not edit.\n")
        f.write('#include "items/data/item_document.h"\n\n')
        f.write("namespace game::data {\n\nnamespace {\n")
        f.write('constexpr char kItemDocument[] = R"%s(%s)%s";\n' % (EMBED_DELIMITER, text, EMBED_DELIMITER))
        f.write("}  // namespace\n\n")
        f.write("std::string_view ItemDocument() { return {kItemDocument, sizeof kItemDocument - 1}; }\n\n")
        f.write("}  // namespace game::data\n")


def report(faults):
    for fault in faults:
        print("item document: %s" % fault, file=sys.stderr)
    return 1 if faults else 0


def checked(text, manifest):
    """The faults of the document, and of the manifest's item sprites."""
    return check(text) + item_sprites.faults(item_sprites.items_of(text), item_sprites.read_manifest(manifest))


def main(argv):
    try:
        return run(argv)
    except item_sprites.SpriteError as e:
        return report([str(e)])


def run(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    document = os.path.join(root, "game", "items", "data", "items.json")
    manifest = os.path.join(root, "game", "assets", "sprites.json")
    if argv[:1] == ["--embed"] and len(argv) == 4:
        with open(argv[1], encoding="utf-8") as f:
            text = f.read()
        if report(checked(text, argv[3])):
            return 1
        embed(text, argv[2])
        return 0
    if argv[:1] == ["--check"]:
        path = argv[1] if len(argv) > 1 else document
        with open(path, encoding="utf-8") as f:
            return report(checked(f.read(), argv[2] if len(argv) > 2 else manifest))
    if argv[:1] == ["--sprites"]:
        with open(document, encoding="utf-8") as f:
            item_sprites.write_manifest(manifest, item_sprites.items_of(f.read()))
        return 0
    if argv and argv[0].startswith("-"):
        # An option this tool does not know is never taken for a file name.
        print(__doc__ or "usage: itemdocument [OUTPUT] | --check [DOCUMENT [MANIFEST]] | --sprites", file=sys.stderr)
        return 0 if argv[0] in ("-h", "--help") else 2
    path = argv[0] if argv else document
    text = encode(Generator().build())
    if report(check(text)):
        return 1
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    if not argv:
        item_sprites.write_manifest(manifest, item_sprites.items_of(text))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
