"""Nothing the server makes grows the client without bound. For each kind of
thing a server message makes that stays until another message takes it
away (or for minutes), the scripted server sends spawns over the real
connection until ten messages are past the bound: the client keeps the
bound and writes one debug line for each message it drops. (The balloons'
messages are delivered as the network poll does, with no frame between.) (Monsters,
remote players, platforms, decoys, fools, tombstones, finishers, circle
buffs and fireworks have their bounds' tests beside their messages.)

What ends by itself within seconds (hit images, shots, splash drops, ...)
has a bound too, for a flood of messages within one step: the room is
filled to the bound (by the messages themselves delivered as the network
poll does, or by the game's own makers through the probe), the server
floods ten messages that make one within one step, and the client keeps the bound, writes one debug line for
each one it does not make, and keeps what the message means."""
import unittest
from collections import namedtuple

from fixtures import GameCase, World, action, hold_timed_traffic, message, monster_spawn, player_spawn
from fixtures.monsters import definition, row

# fmt: off
ITEM_DROP, PLAYER_ATTACK, MONSTER_HIT, PLAYER_HURT, PLAYER_DIED, PLAYER_LOGGED_OUT, BALLOON_USED, BALLOON_MERCHANT, \
    CREDITS_AT = (15, 18, 24, 27, 32, 41, 53, 57, 61)
# fmt: on
MERCHANT_SPAWN = 62
DROP_AT, MERCHANT_AT, DEPLOYABLE_PLACED = 129, 144, 170
PAST = 10  # messages sent past each bound

# objects: what the bound counts; each: how many of them one message makes;
# fill(n, x, y) and past(n, x, y): the n-th message up to the bound and past
# it, near (x, y); refused: the debug line's text.
Bound = namedtuple("Bound", "what objects bound each fill past refused")


def merchant_at(n, x, y):
    return message(MERCHANT_AT, "s s u32 u32", "owner%d" % n, "spr_merchant_public", x + n % 50, y)


def merchants_past(n, x, y):
    """Each message that makes merchants: a player's, the list (two records,
    one line for the message), the balloon merchant."""
    if n % 3 == 1:
        return message(
            MERCHANT_SPAWN, "u8[3*s u32]", 2, "spr_merchant_private", "%d:%d" % (x, y), "", n, "Ruzer", str(x), "", n
        )
    if n % 3 == 2:
        return message(BALLOON_MERCHANT, "s s u32 s u32 u8", "Ruzer", "", x, "", n, 1)
    return merchant_at(n, x, y)


def drop(item, amount):
    return lambda n, x, y: message(ITEM_DROP, "s u32 u16 u32 s s", item, x, y, amount, "monster", "u%d" % n)


# fmt: off
BOUNDS = [
    Bound("merchants", ["obj_merchant"], 1000, 1, merchant_at, merchants_past, "Merchant not placed: 1000"),
    Bound("deployables", ["obj_dotresist"], 1000, 1,
          lambda n, x, y: message(DEPLOYABLE_PLACED, "s s 2*u32 s", "d%d" % n, "umbrella", x, y, "someone"), None,
          "Deployable not placed: 1000"),
    Bound("drops lying", ["obj_item"], 1000, 1, drop("spr_newspaper", 1), None, "Drop not shown: 1000"),
    Bound("others' drops", ["obj_item_others"], 1000, 1,
          lambda n, x, y: message(DROP_AT, "s u32 u16", "spr_newspaper", x, y), None,
          "Drop for another player not shown: 1000"),
    # 200,000 gold: 200 coins of 1,000, the most one drop makes.
    Bound("coins", ["obj_coin"], 2000, 200, drop("spr_gold", 200000), None, "Gold drop not shown: 2000"),
    Bound("credit pieces", ["obj_credit"], 1000, 5, lambda n, x, y: message(CREDITS_AT, "3*u32", 1, x, y), None,
          "Credit pieces not shown: 1000"),
]
# fmt: on


# setup(case, b): the world that makes the effect, filled to the bound;
# flood(case, n): the n-th message of the flood; steps: the frames the flood
# takes to make its effects (the first one handles it); lines: the debug
# lines a message of the flood writes; kept(case): checks what the
# messages mean still stands.
Ends = namedtuple("Ends", "what objects bound setup flood steps lines refused kept")


def fill_by_calling(case, b, place, maker, each, *arguments):
    """Calls a maker of the effect (`each` at least a call) until the
    effect's bound is reached."""
    room = b.bound - case.count(b.objects)
    case.game.repeat(-(-room // each), place, maker, *arguments)
    case.assertEqual(case.count(b.objects), b.bound)


def seeds_setup(case, b):
    """One monster throws the seeds, the first of them delivered as the
    network poll does, with no frame between, until they fill the air."""
    case.spawn_monsters("seeder", 1)
    for n in range(b.bound - case.count(b.objects)):
        case.game.inject(throw_seed(case, n))
    case.assertEqual(case.count(b.objects), b.bound)


def throw_seed(case, n):
    return action("seeder0", "seed", data="3", x=case.x, y=case.y - 300)


def notices_setup(case, b):
    """Mini-boss notices, each pointing at the local player (a notice whose
    monster is gone goes); the server's mini-bosses would add more."""
    game = case.game
    game.set("obj_player", "sub", 1)
    game.set("obj_client", "show_miniboss_notifications", 1)
    notice, player = case.index("obj_mn"), game.get("obj_player", "id")
    for _ in range(b.bound - case.count(b.objects)):
        game.set(int(game.call("none", "instance_create", 0, 0, notice)), "inst", player)


def splash_setup(case, b):
    """A fused sailor hat: each hit splashes while its drops could not fall."""
    game = case.game
    kept = game.get("obj_player", "equipped_hat")
    case.addCleanup(lambda: game.set("obj_player", "equipped_hat", kept))
    game.set("obj_player", "equipped_hat", "spr_fused_sail_bh")
    fill_by_calling(case, b, game.get("obj_player", "id"), "do_sailor_splash", 15, case.x, case.y)
    game.set("obj_player", "sailor_effect", 0)
    game.set("global", "showdamage", 1)
    case.damage_numbers = case.count(["obj_damage"])


def hit_images_setup(case, b):
    """Monsters to strike with the cupcake skin, which throw their cupcakes
    in their step; cupcake crumbs fill the room."""
    case.spawn_monsters("struck", PAST)
    fill_by_calling(case, b, case.game.get("obj_player", "id"), "create_cc_crumb", 5, case.x, case.y - 200, "up")


def finisher_parts_setup(case, b):
    """Parts lying still fill the room; each death with the ratede finisher
    throws its seven in the finisher's first step."""
    fill_by_calling(case, b, "none", "instance_create", 1, case.x, case.y, case.index("obj_finisher_part"))


FLOOR = (5000, 2000)  # a floor laid in the open sky of the grassland


def lay_floor(case):
    """A floor whose top is 5 pixels above FLOOR's y, for walkers to walk on."""
    x, y = FLOOR
    floor = case.game.instance("obj_step_on", x - 2000, y - 5)
    for name, value in (("sprite_index", case.index("spr_block1")), ("image_xscale", 200), ("image_yscale", 2)):
        case.game.set(floor, name, value)
    case.addCleanup(case.game.call, "none", "instance_destroy", floor)


def trail_images_setup(case, b):
    """Flowers a trail left fill the room (each stands some fifty steps)."""
    fill_by_calling(case, b, "none", "instance_create", 1, case.x, case.y, case.index("obj_trailimage"))
    case.game.set("obj_trailimage", "skin", "flower")
    lay_floor(case)
    # Walkers far from the player are shown (and trail) within a range this wide.
    shown = case.game.get("obj_client", "__dit_range")
    case.addCleanup(case.game.set, "obj_client", "__dit_range", shown)
    case.game.set("obj_client", "__dit_range", 100000)


def walker(n):
    return "Walker%d" % n


def thrower(n):
    return "Thrower%d" % n


def add_weapon(case, key, extras):
    """A weapon row of the item table as the server's document fills it:
    "p" in its extras and a kind letter make it shoot (the test's own rows:
    the game's document has no such weapon)."""
    game = case.game
    game.call("obj_client", "save_items_to_array_json_hardcoded")
    row = len(game.get("global", "items"))
    for column, value in ((1, key), (4, "Weapon"), (24, "3"), (26, extras)):
        game.set("global", "items", value, row * 32000 + column)


def walking_with_flowers(case, n):
    """A player who walks on the ground with the flower trail on: it drops a
    flower every ten steps."""
    # fmt: off
    return player_spawn(character=walker(n), x=FLOOR[0], y=FLOOR[1], hspd=-4, vspd=0, state="standing", mounted=0,
                        mount="", trailskin="spr_trailskin_flower_icon")
    # fmt: on


def walkers_leave(case):
    for n in range(PAST):
        case.game.inject(message(PLAYER_LOGGED_OUT, "s", walker(n)))


def hurt(case, n):
    return message(PLAYER_HURT, "u16 s", 100, "4:6")


# fmt: off
ENDS = [
    Ends("projectiles", ["obj_projectile"], 2000, seeds_setup, throw_seed, 1, 1,
         "Projectile not shown: 2000 projectiles fly", None),
    Ends("trail images", ["obj_trailimage"], 2000, trail_images_setup, walking_with_flowers, 11, 1,
         "Trail image not shown: 2000 trail images show", walkers_leave),
    Ends("mini-boss notices", ["obj_mn"], 1000, notices_setup, lambda case, n: monster_spawn("spr_bleep", "boss%d" % n),
         1, 1, "Mini-boss notice not shown: 1000",
         lambda case: case.assertEqual(case.count(["obj_monster"]), case.monsters + PAST)),
    Ends("splash drops", ["obj_fuseeffect"], 2000, splash_setup, hurt, 1, 1, "Splash drop not shown: 2000",
         lambda case: case.assertEqual(case.count(["obj_damage"]), case.damage_numbers + PAST, "each hit is shown")),
    Ends("hit images", ["obj_hitimage"], 5000, hit_images_setup,
         lambda case, n: message(MONSTER_HIT, "s u32 s s", "struck%d" % n, 1, "spr_hitskin_cupcake_icon", "1"), 2, 1,
         "Hit image not shown: 5000", None),
    Ends("finisher parts", ["obj_finisher_part"], 2000, finisher_parts_setup,
         lambda case, n: message(PLAYER_DIED, "s s u16 u16 s s u16", "Tester", "rm_world-120-340", 80, 40,
                                 "100:200:ok", "spr_finisher_ratede_icon", 0), 3, 7,
         "Finisher part not shown: 2000", None),
]
# fmt: on


class MessageBounds(GameCase):
    world = World(frames=0, then=(hold_timed_traffic,), scope="module")

    def setUp(self):
        self.game.set("global", "connected", 1)
        self.game.set("obj_player", "character", "Tester")
        # Beside the player, near enough that a drop stays, too far to be taken.
        self.x = int(self.game.get("obj_player", "x")) + 600
        self.y = int(self.game.get("obj_player", "y"))
        self.seeds_kept = False  # the seeds a case's shooters meet go at its end

    def count(self, objects):
        return sum(self.game.count("instances:" + name) for name in objects)

    def deliver(self, payloads, refused, lines):
        """Sends the payloads over the connection and runs frames until the
        client has dropped `lines` of them more than before."""
        before = self.debug_lines(refused)
        for payload in payloads:
            self.server.send(payload)
        self.game.step_until(lambda: self.debug_lines(refused) >= before + lines, limit=100)
        self.game.step(2)  # nothing more comes
        return self.debug_lines(refused) - before

    def spawn_monsters(self, name, n):
        """Monsters <name>0 ... near the player."""
        for k in range(n):
            self.game.inject(monster_spawn("spr_flowa", "%s%d" % (name, k), x=self.x, y=self.y))
        self.monsters = self.count(["obj_monster"])

    def test_what_ends_by_itself_stops_at_its_bound_within_one_step(self):
        game = self.game
        for b in ENDS:
            with self.subTest(b.what):
                self.monsters = self.count(["obj_monster"])
                b.setup(self, b)
                lines = self.debug_lines(b.refused)
                for n in range(PAST):
                    self.server.send(b.flood(self, n))
                game.step(b.steps)
                self.assertEqual(self.debug_lines(b.refused) - lines, PAST * b.lines)
                self.assertLessEqual(self.count(b.objects), b.bound)
                if b.kept:
                    b.kept(self)
                for name in b.objects:
                    game.call("none", "instance_destroy", self.index(name))
                game.step()

    def assert_none_fires_into_full_air(self, shooters, armed):
        """The air filled with seeds, each shooter armed (its attack at its
        firing frame, the frame held) and one step run: none fires, each
        with one line, and each attack goes on as fired (once an attack).
        The seeds stay for the next shooters (topped up), unless too many fly."""
        game = self.game
        if not self.seeds_kept:
            self.seeds_kept = True
            self.addCleanup(game.call, "none", "instance_destroy", self.index("obj_projectile"))
        seeds_setup(self, ENDS[0])
        for shooter in shooters:
            for name, value in armed.items():
                game.set(shooter, name, value)
        refused = "Projectile not shown: 2000 projectiles fly"
        lines = self.debug_lines(refused)
        try:
            game.step()
            self.assertEqual(self.debug_lines(refused) - lines, len(shooters))
            self.assertLessEqual(self.count(["obj_projectile"]), 2000)
            self.assertEqual([game.get(shooter, "shot") for shooter in shooters], [1] * len(shooters))
        finally:
            if self.count(["obj_projectile"]) > 2000:
                game.call("none", "instance_destroy", self.index("obj_projectile"))
            for shooter in shooters:
                game.set(shooter, "attacking", 0)

    def test_shots_fired_in_the_shooters_steps_count_towards_the_projectiles_bound(self):
        """Ten players on a floor whose bows reach their firing frame in one
        step, the air full of seeds."""
        game = self.game
        add_weapon(self, "spr_testweapon_bow", "xpa")
        lay_floor(self)
        shooters = [game.instance("obj_player_dummy", FLOOR[0] + 50 * n, FLOOR[1]) for n in range(PAST)]
        for shooter in shooters:
            for name, value in (("equipped_weaponskin", "no_skin"), ("hat", ""), ("direction", 0), ("sd", 1)):
                game.set(shooter, name, value)
        game.step(2)  # they stand on the floor
        # fmt: off
        self.assert_none_fires_into_full_air(shooters, {
            "weapon": "spr_testweapon_bow", "attacking": 1, "shot": 0, "possessed": 0,
            "sprite_index": self.index("spr_cannon_attack"), "image_speed": 0,
            "image_index": 4})  # the bow's firing frame
        # fmt: on
        for shooter in shooters:
            game.call("none", "instance_destroy", shooter)

    def test_the_local_player_s_shot_and_its_hitbox_s_count_towards_the_projectiles_bound(self):
        """The local player on a floor, its bow at the firing frame of its
        swing; then its attack hitbox at its own."""
        game = self.game
        add_weapon(self, "spr_testweapon_bow", "xpa")
        lay_floor(self)
        kept = {name: game.get("obj_player", name) for name in ("x", "y", "cwep", "weapon", "equipped_weapon")}
        self.addCleanup(lambda: [game.set("obj_player", name, value) for name, value in kept.items()])
        game.set("obj_player", "x", FLOOR[0])
        game.set("obj_player", "y", FLOOR[1])
        game.step(2)  # it stands on the floor
        held = {"attacking": 1, "shot": 0, "sprite_index": self.index("spr_cannon_attack"), "image_speed": 0}
        with self.subTest("the player's own swing"):
            for name in ("cwep", "weapon"):
                game.set("obj_player", name, "spr_testweapon_bow")
            self.assert_none_fires_into_full_air(
                [game.get("obj_player", "id")], {**held, "possessed": 0, "image_index": 4}
            )
        with self.subTest("the attack hitbox"):
            game.set("obj_player", "equipped_weapon", "spr_testweapon_bow")
            hitbox = game.instance("obj_attack", 0, 0)
            self.addCleanup(game.call, "none", "instance_destroy", hitbox)
            self.assert_none_fires_into_full_air([hitbox], {**held, "image_index": 5})

    def test_monsters_shots_count_towards_the_projectiles_bound(self):
        """Ten live monsters of each shooting kind, standing and chasing,
        their attacks at their firing frames in one step (the table names
        the castle guard a castle monster)."""
        game = self.game
        # fmt: off
        game.inject(definition([row(kind, hp=10, name=name) for kind, name in (
            ("spr_shipcannon", "Ship Cannon"), ("spr_scg", "Shield Castle Guard"), ("spr_captain", "Captain"))]))
        cases = [("spr_shipcannon", {"sprite_index": self.index("spr_shipcannon_attack"), "image_index": 2}),
                 ("spr_scg", {"cga": "recurvebow", "sprite_index": self.index("spr_scg_attack_recurvebow"),
                              "image_index": 4}),
                 ("spr_scg", {"cga": "cannon", "sprite_index": self.index("spr_scg_attack_cannon"), "image_index": 10}),
                 ("spr_captain", {"sprite_index": self.index("spr_captain_attack"), "image_index": 10})]
        # fmt: on
        for kind, attack in cases:
            with self.subTest(kind, **attack):
                mids = ["%s%d" % (kind, n) for n in range(PAST)]
                for n, mid in enumerate(mids):
                    game.inject(monster_spawn(kind, mid, x=FLOOR[0] + 50 * n, y=FLOOR[1]))
                shooters = [int(game.call("obj_client", "get_monster_instance_from_mid", mid)) for mid in mids]
                try:
                    # Standing (in the air the jump would play instead of the attack).
                    self.assert_none_fires_into_full_air(
                        shooters,
                        {"inair": 0, "target": "Tester", "attacking": 1, "shot": 0, "image_speed": 0, **attack},
                    )
                finally:
                    for shooter in shooters:
                        game.call("none", "ds_map_delete", game.get("obj_client", "livemonsters"), shooter)
                        game.call("none", "instance_destroy", shooter)

    def test_snowballs_bursting_within_one_step_stop_at_two_thousand_puffs(self):
        """Players on a floor throw snowballs together, their attacks read in
        one network poll: the snowballs fly and land together, twenty puffs
        each, and the ten past the bound show none."""
        game = self.game
        add_weapon(self, "spr_snowball", "xpl")  # its attack animation is the game's
        lay_floor(self)
        held = self.count(["obj_snowball_poof"])
        throwers = -(-(2000 - held) // 20) + PAST
        places = [(FLOOR[0] - 2000 + 50 * n, FLOOR[1]) for n in range(throwers)]
        shown = lambda: self.count(["obj_player_dummy"])
        before = shown()
        for n, (x, y) in enumerate(places):
            # fmt: off
            self.server.send(player_spawn(character=thrower(n), x=x, y=y, hspd=0, vspd=0, state="standing",
                                          mounted=0, mount="", hat="", weaponskin="no_skin", facing="1",
                                          possession="0", balloons="", emoting="0"))
            # fmt: on
        game.step_until(lambda: shown() >= before + throwers, limit=300)
        game.step(2)  # they stand on the floor
        self.server.send_together(
            [
                message(PLAYER_ATTACK, "s s u32 u16 s s", thrower(n), "spr_snowball", x, y, "0.5", "")
                for n, (x, y) in enumerate(places)
            ]
        )
        refused = "Snowball puff not shown: 2000 snowball puffs show"
        lines = self.debug_lines(refused)
        game.step_until(lambda: self.count(["obj_snowball_poof"]) > held, limit=100)  # all burst in one step
        self.assertEqual(self.debug_lines(refused) - lines, PAST)
        self.assertEqual(self.count(["obj_snowball_poof"]), 2000)
        game.call("none", "instance_destroy", self.index("obj_snowball_poof"))
        for n in range(throwers):
            game.inject(message(PLAYER_LOGGED_OUT, "s", thrower(n)))
        game.step()

    def test_each_kind_stops_at_its_bound_with_one_line_a_message_past_it(self):
        game = self.game
        for b in BOUNDS:
            with self.subTest(b.what):
                credits = game.get("obj_player", "credits")
                held = self.count(b.objects)
                fill = -(-(b.bound - held) // b.each)
                past = b.past or b.fill
                payloads = [b.fill(n, self.x, self.y) for n in range(fill)]
                payloads += [past(fill + n, self.x, self.y) for n in range(PAST)]
                self.assertEqual(self.deliver(payloads, b.refused, PAST), PAST)
                self.assertEqual(self.count(b.objects), b.bound)
                if b.what == "credit pieces":
                    self.assertEqual(
                        game.get("obj_player", "credits"),
                        credits + fill + PAST,
                        "the credits are counted, shown or not",
                    )
                for name in b.objects:
                    game.call("none", "instance_destroy", self.index(name))

    def test_balloons_tied_on_the_servers_word_stop_at_two_thousand(self):
        """Each owner holds at most 100; all owners together at most 2,000.
        The room is filled with balloons apart from each other (they would
        go in the next step, having no owner: no frame runs here), then a
        remote player is given ten."""
        game = self.game
        game.inject(player_spawn(character="Bob", balloons=""))
        balloon = self.index("obj_balloon")
        held = self.count(["obj_balloon", "obj_balloon_small"])
        for n in range(2000 - held):
            game.call("none", "instance_create", self.x + 40 * (n % 50), self.y - 400 - 60 * (n // 50), balloon)
        refused = "Balloon not tied: 2000 balloons are in the room already"
        lines = self.debug_lines(refused)
        for _ in range(PAST):
            game.inject(message(BALLOON_USED, "s s", "Bob", "Basic Red Balloon"))
        self.assertEqual(self.debug_lines(refused), lines + PAST)
        self.assertEqual(self.count(["obj_balloon", "obj_balloon_small"]), 2000)
        game.call("none", "instance_destroy", balloon)

    def test_damage_numbers_stop_at_a_thousand(self):
        """A flood of hits within one step (no frame runs here, so none of
        the numbers has risen away) shows a thousand numbers; the hits past
        them still take their hit points."""
        game = self.game
        game.set("global", "showdamage", 1)
        refused = "Damage number not shown: 1000 damage numbers rise"
        lines = self.debug_lines(refused)
        for n in range(1000 - self.count(["obj_damage"]) + PAST):
            game.inject(message(PLAYER_HURT, "u16 s", 5000 - n, "0"))
        self.assertEqual(self.debug_lines(refused), lines + PAST)
        self.assertEqual(self.count(["obj_damage"]), 1000)
        self.assertEqual(game.get("obj_player", "hp"), 5000 - (1000 + PAST - 1))
        game.call("none", "instance_destroy", self.index("obj_damage"))


if __name__ == "__main__":
    unittest.main()
