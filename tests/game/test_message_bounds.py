"""Nothing the server makes grows the client without bound. For each kind of
thing a server message makes that stays until another message takes it
away (or for minutes), the scripted server sends spawns over the real
connection until ten messages are past the bound: the client keeps the
bound and writes one debug line for each message it drops. (The balloons'
messages are delivered as the network poll does, with no frame between.) (Monsters,
remote players, platforms, decoys, fools, tombstones, finishers, circle
buffs and fireworks have their bounds' tests beside their messages.)"""
import unittest
from collections import namedtuple

from fixtures import GameCase, World, hold_timed_traffic, message, player_spawn

ITEM_DROP, PLAYER_HURT, BALLOON_USED, BALLOON_MERCHANT, CREDITS_AT, MERCHANT_SPAWN = 15, 27, 53, 57, 61, 62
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
        return message(MERCHANT_SPAWN, "u8[3*s u32]", 2, "spr_merchant_private", "%d:%d" % (x, y), "", n,
                       "Ruzer", str(x), "", n)
    if n % 3 == 2:
        return message(BALLOON_MERCHANT, "s s u32 s u32 u8", "Ruzer", "", x, "", n, 1)
    return merchant_at(n, x, y)


def drop(item, amount):
    return lambda n, x, y: message(ITEM_DROP, "s u32 u16 u32 s s", item, x, y, amount, "monster", "u%d" % n)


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


class MessageBounds(GameCase):
    world = World(frames=0, then=(hold_timed_traffic,), scope="module")

    def setUp(self):
        self.game.set("global", "connected", 1)
        self.game.set("obj_player", "character", "Tester")
        # Beside the player, near enough that a drop stays, too far to be taken.
        self.x = int(self.game.get("obj_player", "x")) + 600
        self.y = int(self.game.get("obj_player", "y"))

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
                    self.assertEqual(game.get("obj_player", "credits"), credits + fill + PAST,
                                     "the credits are counted, shown or not")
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
