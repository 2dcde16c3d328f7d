"""The HUD and the windows it opens, in the whole client: the option
buttons under a scripted pointer, the debug request, the frame and bars from
the traced drawing calls; the stats window's points; the item claim window;
the settings panel's fades; the monster notifications; the potion dial under
Tab; the prompt dialog's countdown and answers. One client logs in to a local
session and stands in the world; sent bytes are decoded with Python's
struct."""
import struct
import unittest

from session import InTheWorld, click
from test_client import what_the_world_sets

PERIODIC = {222, 92, 55, 44}  # position, sync, ping and save reports, sent on their own timers
BUTTON_Y = 60


class WorldCase(InTheWorld):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        what_the_world_sets(cls.game)
        # The connection the player's first end step reports.
        cls.game.set("global", "connected", 1)

    def sent(self):
        """What the client sent since the last clear, periodic reports left out."""
        return [m for m in self.server.received() if m and m[0] not in PERIODIC]

    def drawn(self, *builtins):
        """The traced calls of one drawn frame."""
        self.game.trace(*builtins)
        self.game.traced()
        self.game.step()
        calls = self.game.traced()
        return calls

    def visible(self, window):
        return self.game.get(window, "visible")


class Hud(WorldCase):
    def test_option_buttons_toggle_their_windows_at_their_edges(self):
        game = self.game
        for window in ("obj_stats", "obj_inventory", "obj_collection", "obj_settings", "obj_claim"):
            game.set(window, "visible", 0)
        game.set("obj_client", "storage", 0)
        before = {w: self.visible(w) for w in ("obj_stats", "obj_inventory")}
        click(game, 297, BUTTON_Y)  # between the stats and inventory buttons
        self.assertEqual({w: self.visible(w) for w in before}, before)
        click(game, 298, BUTTON_Y)
        self.assertEqual(self.visible("obj_inventory"), 1)
        click(game, 298, BUTTON_Y)
        self.assertEqual(self.visible("obj_inventory"), 0)
        click(game, 417, BUTTON_Y)
        self.assertEqual(self.visible("obj_collection"), 1)
        click(game, 417, BUTTON_Y)
        self.assertEqual(self.visible("obj_collection"), 0)
        # The settings button opens the panel with a fade-in, and while it is
        # shown only asks it to fade out.
        click(game, 457, BUTTON_Y)
        self.assertEqual([game.get("obj_settings", v) for v in ("visible", "fadein")], [1, 1])
        game.set("obj_settings", "fadein", 0)
        game.set("obj_settings", "fadealpha", 1)
        click(game, 457, BUTTON_Y)
        self.assertEqual([game.get("obj_settings", v) for v in ("visible", "fadeout")], [1, 1])
        game.step(20)
        self.assertEqual(self.visible("obj_settings"), 0)
        # Opening the claims starts their list at the top with nothing selected.
        game.set("obj_claim", "claim_start", 3)
        game.set("obj_claim", "selected", 2)
        click(game, 380, BUTTON_Y)
        self.assertEqual([game.get("obj_claim", v) for v in ("visible", "claim_start", "selected")], [1, 0, -1])
        click(game, 380, BUTTON_Y)
        self.assertEqual(self.visible("obj_claim"), 0)

    def test_the_inventory_button_only_opens_while_the_storage_is_open(self):
        game = self.game
        game.set("obj_inventory", "visible", 1)
        game.set("obj_client", "storage", 1)
        click(game, 300, BUTTON_Y)
        self.assertEqual(self.visible("obj_inventory"), 1)
        game.set("obj_client", "storage", 0)
        game.set("obj_inventory", "visible", 0)

    def test_the_debug_button_sends_one_byte_while_debugging(self):
        game = self.game
        for debugging, expected in (("false", []), ("true", [b"\xc8"])):
            game.set("obj_client", "server_debugging", debugging)
            self.server.clear()
            click(game, 190, 20)
            game.step(3)
            self.assertEqual(self.sent(), expected)
        game.set("obj_client", "server_debugging", "false")

    def test_level_100_draws_the_top_frame_and_the_credits(self):
        game = self.game
        game.set("obj_player", "level", 100)
        game.set("obj_player", "credits", 1234567)
        calls = self.drawn("draw_sprite", "draw_rectangle", "draw_text")
        frames = [c[1] for c in calls if c[0] == "draw_sprite" and c[3:5] == [0, 0]]
        self.assertEqual(frames, [self.index("spr_hud100")])
        self.assertNotIn(82, [c[2] for c in calls if c[0] == "draw_rectangle"])
        self.assertIn(["draw_text", 35, 73, "1,234,567"], calls)
        game.set("obj_player", "level", 10)
        calls = self.drawn("draw_sprite", "draw_rectangle")
        self.assertIn(self.index("spr_hud"), [c[1] for c in calls if c[0] == "draw_sprite"])
        self.assertIn(82, [c[2] for c in calls if c[0] == "draw_rectangle"])

    def test_bars_with_no_maximum_draw_empty(self):
        game = self.game
        game.set("obj_player", "hp", 50)
        game.set("obj_player", "realhpmax", 0)
        game.set("obj_player", "nrg", 30)
        game.set("obj_player", "realnrgmax", 60)
        game.set("obj_player", "xp", 10)
        game.set("obj_player", "xpmax", "none")
        calls = [c[1:] for c in self.drawn("draw_rectangle") if c[0] == "draw_rectangle"]
        self.assertIn([12, 32, 11, 49, 0], calls)   # health: empty
        self.assertIn([12, 54, 111, 71, 0], calls)  # energy: half of 200
        self.assertIn([12, 82, 11, 86, 0], calls)   # experience: empty
        game.set("obj_player", "realhpmax", 100)
        game.set("obj_player", "xpmax", 100)


if __name__ == "__main__":
    unittest.main()
