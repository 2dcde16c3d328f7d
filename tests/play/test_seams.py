"""The seams of a session on the local server, as a player meets them: no
server yet when Play is pressed, a login screen left open past the server's
deadline for a login, the server ending under a player in the
world as the minute's save falls due (that save and the logout's each resent
three times, each said; in a real window only the logout's, as a window runs
at the game's pace), the server started again, the same account logged
in twice, a server that stops answering without closing, and a player
standing idle past the server's deadline for a silent connection. Driven by
keys, the mouse and the server alone; the cases run in order."""
import os
import time
import unittest

# fmt: off
from fixtures.local_game import (ACTION_BUTTON, ANSWER_WAIT, ESCAPE, GAME_PACE, LOGIN_OPTION, LOGIN_WAIT,
                                 REGISTER_OPTION, RIGHT, TAB, LocalGame, ProbeError)
# fmt: on
from gameserver.server import Limits

NAME, PASSWORD = "Seamus", "secret1"
LOST = "Connection to the game server lost."
TIMED_OUT = "Timed out, closing game in 10 seconds."
# The most the client's heap may grow by in 600 frames with the server
# silent (KiB): what the client allocates and has not freed, so pages the
# heaps keep or give back, and the sanitizer's quarantine, do not count.
SILENT_GROWTH_KIB = 4 * 1024
# The frames between the server's end and the minute's save: more than the
# frames the close may take to reach the client.
SAVE_DUE_AFTER_THE_END = 10
RESENT = ["Resending.. (%d)" % k for k in (1, 2, 3)]
# A real window runs its frames at the game's pace, so waiting for the
# minute's save there costs a minute of real time (several on a slow
# machine); the headless run shows that save, the window run the logout's.
MINUTE_SAVE = not os.environ.get("VESK_PLAY_WINDOW")
# Two minutes and a quarter of the game's frames: a client that stopped
# speaking at any point of them, even after one last save, would meet the
# server's deadline for a silent connection, a minute, within them.
IDLE_FRAMES = 135 * GAME_PACE


class Seams(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = LocalGame()
        cls.world.stop()  # its port is known, and nobody listens there yet
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def test_1_play_without_a_server_says_so_and_works_once_the_server_is_up(self):
        g = self.game
        line = "Cannot reach the game server at 127.0.0.1:%d." % self.world.port
        screen = lambda: g.get("obj_welcome_control", "info")
        g.until(lambda: screen() == line, 6 * GAME_PACE)
        g.step(5)
        g.click(*ACTION_BUTTON)  # Play, still nobody there
        g.until(lambda: screen() == line, 6 * GAME_PACE)
        self.world.start()
        g.register(NAME, PASSWORD)
        g.log_in(NAME, PASSWORD, typed_name=False)
        self.assertEqual(g.count("instances:obj_player"), 1)

    def test_2_the_server_ending_under_the_player_is_said_at_once_and_the_game_ends(self):
        g = self.game
        g.step(150)  # the position reports run (their first comes 5 s after the start)
        self.__class__.kept = self.world.query(lambda s: {k: s.store.character(NAME)[k] for k in ("gold", "credits")})
        self.__class__.held = self.world.held(NAME)
        # The server ends a few frames before the minute's save is due.
        due = SAVE_DUE_AFTER_THE_END
        if MINUTE_SAVE:
            g.step(max(0, g.get("obj_client", "alarm", 0) - due))
        self.world.stop()
        # Said within three frames of the game's time, before the client's
        # next position report (they go a few times a second). Real time
        # passes between the frames, so the close has reached the client.
        for _ in range(3):
            time.sleep(0.2)
            g.step()
            if LOST in g.chat_lines():
                break
        self.assertIn(LOST, g.chat_lines())
        self.assertIn(TIMED_OUT, g.chat_lines())
        # Both lines are drawn over the world, where the player reads them.
        g.trace("draw_text")
        g.traced()
        g.step()
        drawn = [c[3] for c in g.traced() if c[0] == "draw_text"]
        g.untrace("draw_text")
        self.assertIn(LOST, drawn)
        self.assertIn(TIMED_OUT, drawn)
        resent = lambda: [line for line in g.chat_lines() if line.startswith("Resending")]
        self.assertEqual(resent(), [])
        before = []
        if MINUTE_SAVE:
            # The save then due cannot go out: it is sent again three times,
            # each said, with no runtime error.
            g.step(due)
            self.assertEqual(resent(), RESENT)
            before = RESENT
        # Escape twice leaves, saving at once: the same again.
        g.key(ESCAPE)
        g.key(ESCAPE)
        frames = 4
        self.assertEqual(resent(), before + RESENT)
        with self.assertRaises(ProbeError):
            while frames < 400:
                g.step()
                frames += 1
        self.assertLessEqual(frames, 301)  # the watchdog's ending, ten seconds after its line
        self.assertEqual(g.close(), 0)  # an end, not an error

    def test_3_after_the_restart_a_new_client_finds_the_character_as_it_was(self):
        self.world.start()
        g = self.world.client()
        g.log_in(NAME, PASSWORD)
        found = lambda: {k: g.get("obj_player", k) for k in ("gold", "credits")}
        g.until(lambda: found() == self.kept, ANSWER_WAIT)
        self.assertEqual(self.world.held(NAME), self.held)
        self.__class__.first = g

    def test_4_the_same_account_a_second_time_is_refused_and_the_first_plays_on(self):
        second = self.world.client()
        second.click(*LOGIN_OPTION)
        second.click(435 + 20, 320 + 10)
        second.type_keys(NAME.lower())
        second.key(TAB)
        second.type_keys(PASSWORD)
        second.press_until(lambda: second.get("obj_welcome_control", "info") == "Character already online.", "refusal")
        self.assertEqual(second.room(), "rm_welcome")
        first = self.first
        x = first.get("obj_player", "x")
        first.hold(RIGHT)
        first.until(lambda: self.world.query(lambda s: s.player(NAME).x) > x + 50, ANSWER_WAIT)
        first.release(RIGHT)
        self.assertIs(self.world.query(lambda s: s.player(NAME).session.connection.closed), False)

    def test_5_a_server_that_stops_answering_ends_the_game_by_the_watchdog_without_growth(self):
        g = self.first
        # A second at the game's pace: the last data before the freeze then
        # comes a frame or two before it, however fast the frames run.
        for _ in range(GAME_PACE):
            g.step()
            time.sleep(1 / GAME_PACE)
        self.world.freeze()
        try:
            g.step(300)
            quiet = peak_heap_kib(g, 600)
            unanswered = peak_heap_kib(g, 600) - quiet
            self.assertLess(unanswered, SILENT_GROWTH_KIB, "the client grows while the server is silent")
            frames = 1500
            while TIMED_OUT not in g.chat_lines():
                g.step(10)
                frames += 10
                # A minute of frames after the last data, which may have
                # been on its way for a moment after the freeze.
                self.assertLessEqual(frames, 1830, "no watchdog line a minute after the last data")
            self.assertGreaterEqual(frames, 1790)
            self.assertNotIn(LOST, g.chat_lines())  # nothing closed: the line is the watchdog's
            with self.assertRaises(ProbeError):
                for _ in range(301):
                    g.step()
            self.assertEqual(g.close(), 0)
        finally:
            self.world.thaw()


class ALoginScreenLeftOpen(unittest.TestCase):
    """The login screen connects as it starts and sends nothing while the
    player types: the server closes that connection once its deadline for
    a login has passed (a second here). The press that follows registers,
    and later the next one logs in, each at once, with no error line."""

    @classmethod
    def setUpClass(cls):
        cls.world = LocalGame(limits=Limits(login_seconds=1, silent_seconds=3600))
        cls.game = cls.world.client()

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

    def left_past_the_deadline(self):
        """The screen runs on until the server has closed its connection,
        and a moment more, in which the client reads the close."""
        self.game.until(lambda: not self.world.query(lambda s: s.sessions), LOGIN_WAIT)
        time.sleep(0.2)
        self.game.step(2)

    def pressed_once(self, answered):
        """The action button pressed once; frames until answered(), the
        screen never saying it cannot reach the server meanwhile."""
        g = self.game

        def seen():
            if g.room() == "rm_welcome":
                self.assertNotIn("Cannot reach", str(g.get("obj_welcome_control", "info")))
            return answered()

        g.click(*ACTION_BUTTON)
        g.until(seen, LOGIN_WAIT)

    def test_register_and_play_each_pressed_once_after_the_deadline(self):
        g = self.game
        g.step(5)
        g.click(*REGISTER_OPTION)
        g.click(435 + 20, 320 + 10)
        g.type_keys(NAME)
        g.key(TAB)
        g.type_keys(PASSWORD)
        self.left_past_the_deadline()
        self.pressed_once(lambda: str(g.get("obj_welcome_control", "info")).startswith("Successfully registered"))
        g.shot("registered-after-the-deadline")
        g.click(*LOGIN_OPTION)
        g.type_keys(PASSWORD)  # the name stays; the password field has the focus
        self.left_past_the_deadline()
        self.pressed_once(lambda: g.room() == "rm_world")
        g.until(lambda: g.get("obj_client", "got221") == 1, LOGIN_WAIT)
        self.assertEqual(g.count("instances:obj_player"), 1)


class AnIdlePlayerPastTheSilenceDeadline(unittest.TestCase):
    """A player in the world who does nothing for twice the server's
    deadline for a silent connection (a minute at its defaults, in its
    ticks) and more stays connected: the client's own traffic reaches the
    server in time. The server's ticks run here in step with the client's
    frames, both 30 a second, so the minute is the client's and the
    server's alike; a window runs its frames at the game's pace, so there
    it would cost minutes of real time, and the headless run shows it."""

    @unittest.skipIf(not MINUTE_SAVE, "minutes of real time in a window")
    def test_an_idle_player_is_still_in_the_world_after_two_minutes(self):
        with LocalGame(limits=Limits(login_seconds=3600)) as world:
            self.assertEqual(world.limits.silent_seconds, Limits().silent_seconds)
            game = world.client()
            game.register("Idler", PASSWORD)
            game.log_in("Idler", PASSWORD, typed_name=False)
            world.hold_ticks()
            for _ in range(IDLE_FRAMES // 15):
                game.step(15)
                world.tick(15)
            self.assertEqual(
                world.query(lambda s: [x.account for x in s.sessions if not x.connection.closed]), ["Idler"]
            )
            self.assertEqual(game.room(), "rm_world")


def peak_heap_kib(game, frames, every=50):
    """The most heap the client holds in use while it runs `frames` frames."""
    peak = 0
    for _ in range(frames // every):
        game.step(every)
        peak = max(peak, game.count("heap_kib"))
    return peak


if __name__ == "__main__":
    unittest.main()
