"""Playing the whole client on the local game server: the server runs in the
test's process (its own loop on a thread, a fresh data folder), the client
is the game probe on the game's container, and the test plays it with keys
and the mouse only: it reads the client's state but never sets it.

    with World() as world:
        game = world.client()
        game.register("Tester", "secret1")
        game.log_in("Tester", "secret1")
        world.query(lambda server: server.player("Tester").x)
"""
import asyncio
import os
import sys
import tempfile
import threading

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Appended: the journeys' own files come first (tests/game has test files of the
# same names).
sys.path += [os.path.join(REPO, "tools"), os.path.join(REPO, "tests"), os.path.join(REPO, "tests", "game")]

from fixtures.probe import GAME_PACE, GameClient, ProbeError  # noqa: E402
from gameserver.server import Server, load_rules  # noqa: E402
from support.png_pixels import read_png  # noqa: E402

# The login screen, as the room is drawn 1:1 into a 1280 x 720 window.
LOGIN_OPTION = (234, 330)
REGISTER_OPTION = (234, 362)
ACTION_BUTTON = (682, 330)
TAB, ENTER, SHIFT, CONTROL, ESCAPE, LEFT, RIGHT = 9, 13, 16, 17, 27, 37, 39
JUMP, ATTACK, POTION = ord("A"), ord("S"), 9
SCREEN = (1280, 720)
# The frames (at least a minute at the game's pace) a registration or a
# login may take: the server hashes the password, and a busy machine starts
# several clients at once.
LOGIN_WAIT = 60 * GAME_PACE
ANSWER_WAIT = 10 * GAME_PACE
# A blow that lands shows within half a second: the server takes a player's
# blows only so often and drops one struck sooner, which is struck again.
# So many blows in a row that show nothing mean the blows do not reach.
BLOW_WAIT, BLOWS_UNFELT = GAME_PACE // 2, 20
# A parcel is claimed by pressing in the claim window, again while the
# parcel has not yet reached the window's list.
PARCEL_TRIES, PARCEL_WAIT = 10, 5 * GAME_PACE
MONSTER_KINDS = ("spr_blig", "spr_bleep", "spr_truffle", "spr_ninja")
# Rules for a world whose monsters stand where they are.
STILL_MONSTERS = {"monsters__kinds__%s__speed" % kind: "0" for kind in MONSTER_KINDS}
LEFT_BUTTON, RIGHT_BUTTON = 1, 2
SLOT_DELAY = 21
# The HUD's option buttons (window pixels).
STATS_BUTTON = (277, 60)
INVENTORY_BUTTON = (317, 60)
CLAIMS_BUTTON = (397, 60)
# The inventory window's tabs, left edges from the window's corner, and
# the top of their row.
TAB_LEFTS = {"equipment": 4, "consumables": 85, "cosmetics": 166, "storage": 247}
TAB_ARRAYS = {"equipment": "iarray", "consumables": "iarray2", "cosmetics": "iarray3", "storage": "iarray4"}


class World:
    """The server on a thread, listening on a free loopback port."""

    def __init__(self, bots=0, log_path=None, **rules):
        self.folder = tempfile.TemporaryDirectory(prefix="vesk_play_")
        self.rules = load_rules()
        for path, value in rules.items():
            node = self.rules
            *parents, last = path.split("__")
            for key in parents:
                node = node[key]
            node[last] = value
        self.log_path, self.bots = log_path, bots
        self.clients = []
        self._thawed = None
        self.port = 0
        self.start()

    def start(self):
        """The server on its own thread, on the port it had before (a free
        one the first time), with the data folder it had."""
        self.loop = asyncio.new_event_loop()
        ready = threading.Event()

        def run():
            asyncio.set_event_loop(self.loop)
            self.server = Server(os.path.join(self.folder.name, "server"), rules=self.rules, log_path=self.log_path,
                                 seed=5, strict=True)
            listener = self.loop.run_until_complete(self.server.start("127.0.0.1", self.port))
            self.port = listener.sockets[0].getsockname()[1]
            from gameserver import bots as bot_area
            bot_area.install(self.server, self.bots)
            self.ticks = self.loop.create_task(self.server.run_ticks())
            ready.set()
            self.loop.run_forever()

        self.thread = threading.Thread(target=run, daemon=True)
        self.thread.start()
        if not ready.wait(30):
            raise RuntimeError("the server did not start")

    def stop(self):
        """The server ends, as a killed one does: every connection closes;
        the clients and the data folder stay."""
        asyncio.run_coroutine_threadsafe(self._shut_down(), self.loop).result(30)
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(30)
        self.loop.close()

    def freeze(self):
        """The server stops answering and keeps its connections open: its
        loop waits until `thaw` (or `close`), however long the frames take
        meanwhile on a busy machine."""
        self._thawed = threading.Event()
        self.loop.call_soon_threadsafe(self._thawed.wait)

    def thaw(self):
        if self._thawed is not None:
            self._thawed.set()

    def query(self, action):
        """action(server) on the server's own thread; its result."""
        async def ask():
            return action(self.server)
        return asyncio.run_coroutine_threadsafe(ask(), self.loop).result(30)

    def step_all(self, frames, chunk=5):
        """Every client runs the frames, a few at a time in turn: each runs
        only when told, so what one reports reaches the others this way."""
        for _ in range(0, frames, chunk):
            for game in self.clients:
                game.step(chunk)

    def command(self, line):
        """An operator's command, as typed into the server's terminal."""
        from gameserver import chat
        return self.query(lambda server: chat.run_command(server, line))

    def held(self, name, tabs=("equipment", "consumables", "cosmetics", "storage")):
        """(key, count) of every item the server holds for the character."""
        return self.query(lambda server: sorted((e["key"], e["count"]) for tab in tabs
                                                for e in server.store.character(name)["tabs"][tab]))

    def client(self, **environment):
        if os.environ.get("VESK_PLAY_WINDOW"):
            # Every client in a real window of the X display, its input given
            # by the probe (the window's own procedure takes it).
            environment = dict(dict(VESK_WINDOW="sdl", SDL_VIDEODRIVER="x11", VESK_INPUT="probe"), **environment)
        game = Client(self.port, self.folder.name, len(self.clients), environment)
        self.clients.append(game)
        return game

    async def _shut_down(self):
        self.ticks.cancel()
        self.server.close()
        for task in [t for t in asyncio.all_tasks() if t is not asyncio.current_task()]:
            task.cancel()

    def close(self):
        for game in self.clients:
            game.last_screenshot()
            game.close()
        self.thaw()
        if not self.loop.is_closed():
            self.stop()
        self.folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def staff_parcel(world, game, name, key):
    """Staff send the item as a parcel; the parcels waiting are claimed in
    the claim window, first first, until the item is held; the window
    closes."""
    world.command("claim %s %s" % (name, key))
    waiting = lambda: len(world.query(lambda server: server.store.character(name)["claims"]))
    for _ in range(PARCEL_TRIES):
        if key in [k for k, _ in world.held(name)]:
            break
        before = waiting()
        game.claim_first()
        try:
            game.until(lambda: waiting() < before, PARCEL_WAIT)
        except ProbeError:
            continue                    # pressed before the parcel reached the window's list: again
    else:
        raise ProbeError("parcel %s not claimed after %d tries" % (key, PARCEL_TRIES))
    game.click(*CLAIMS_BUTTON)          # the claim window closes


def png_colours(path):
    """The number of distinct colours of a PNG the client wrote."""
    _, _, rows = read_png(path)
    return len({pixel[:3] for row in rows for pixel in row})


class Client(GameClient):
    """One client, the game probe (`gameprobe.GameClient`), its endpoint
    settings pointing at the server, its save area its own."""

    def __init__(self, port, folder, n, environment):
        home = os.path.join(folder, "client%d" % n)
        os.makedirs(os.path.join(home, "vesk"))
        with open(os.path.join(home, "vesk", "options.ini"), "w") as f:
            f.write("[Endpoints]\nServerHost=127.0.0.1\nServerPort=%d\nWebHost=http://127.0.0.1:9\n" % port)
        env = dict(XDG_DATA_HOME=home, COMPUTERNAME="", USERNAME="", VESK_PROBE_SCREEN="%dx%d" % SCREEN)
        env.update(environment)
        # No seed is set: that would be a call into the client.
        super().__init__(env=env, seed=None)
        self.frame = 0                  # frames run so far
        self._slot_ready = {}           # slot -> the frame it takes a right click again
        self.x, self._x_window = None, None
        self.n, self.env = n, env
        if env.get("VESK_WINDOW") == "sdl" and env.get("VESK_INPUT") != "probe":
            import xinput
            self.x = xinput.XInput()

    def step(self, frames=1):
        self.frame = super().step(frames)
        return self.frame

    def screenshot(self, path):
        self.command("screenshot " + path)
        self.step()

    def last_screenshot(self):
        """In a window, what it shows at the end."""
        self.shot()

    def shot(self, moment=""):
        """In a window, what it shows now, into $VESK_TEST_SHOTS (named by
        the moment): a test artefact to look at, never compared."""
        folder = os.environ.get("VESK_TEST_SHOTS")
        if not folder or self.env.get("VESK_WINDOW") != "sdl" or self.process.poll() is not None:
            return
        os.makedirs(folder, exist_ok=True)
        name = "%s-client%d%s.png" % (os.path.basename(sys.argv[-1]) if len(sys.argv) > 1 else "play", self.n,
                                      "-" + moment if moment else "")
        try:
            self.screenshot(os.path.join(folder, name))
            self.step()
        except ProbeError:
            pass

    def chat_lines(self):
        """The texts of the chat log's rows."""
        return [str(r[3]) for r in self.chat() if len(r) > 3]

    # --- hands on the keyboard and the mouse -----------------------------
    # The probe gives the input to the window (headless, or a real one under
    # Xvfb with VESK_PLAY_WINDOW); the login window's journey presses it on
    # the X server instead (`xinput`), as a player's keys reach SDL.
    def pointer(self, x, y):
        """The pointer to (x, y) of the window."""
        if self.x is None:
            return self.command("mouse %d %d" % (x, y))
        self.x.move(x, y, self.x_window())

    def button(self, number, down):
        if self.x is None:
            return self.command("%s %d" % ("press" if down else "release", number))
        self.x.button(number, down)

    def keyboard(self, code, down):
        if self.x is None:
            return self.command("%s %d" % ("keydown" if down else "keyup", code))
        self.x.key(code, down)

    def typed(self, text):
        """Text typed: headless as text alone, on the X server as the keys
        that type it."""
        if self.x is None:
            return self.command("type " + text)
        for ch in text:
            self.type_keys(ch)

    def x_window(self):
        if self._x_window is None:
            self._x_window = self.x.window(*SCREEN)
        return self._x_window

    def key(self, code, frames=1):
        self.keyboard(code, True)
        self.step(frames)
        self.keyboard(code, False)
        self.step()

    def hold(self, code):
        self.keyboard(code, True)

    def release(self, code):
        self.keyboard(code, False)

    def type_keys(self, text):
        """Each character as a key press with its typed character."""
        for ch in text:
            code = 32 if ch == " " else ord(ch.upper())
            shifted = self.x is not None and ch.isupper()
            if shifted:
                self.keyboard(SHIFT, True)
            self.keyboard(code, True)
            if self.x is None:
                self.command("type " + ch)
            self.step()
            self.keyboard(code, False)
            if shifted:
                self.keyboard(SHIFT, False)
            self.step()

    def click(self, x, y):
        self.pointer(x, y)
        self.step()
        self.button(LEFT_BUTTON, True)
        self.step()
        self.button(LEFT_BUTTON, False)
        self.step()

    def press_at(self, x, y, button=LEFT_BUTTON, frames=1):
        """The pointer to (x, y) of the window, a button pressed there for
        a few frames and let go."""
        self.pointer(x, y)
        self.step()
        self.button(button, True)
        self.step(frames)
        self.button(button, False)
        self.step()

    def drag(self, start, end, frames=10):
        """The left button held from one point of the window to another."""
        self.pointer(*start)
        self.step()
        self.button(LEFT_BUTTON, True)
        self.step()
        for n in range(1, frames + 1):
            self.pointer(*tuple(a + (b - a) * n // frames for a, b in zip(start, end)))
            self.step()
        self.button(LEFT_BUTTON, False)
        self.step()

    def with_key(self, code, action):
        """action() while the key is held."""
        self.keyboard(code, True)
        self.step()
        try:
            action()
        finally:
            self.keyboard(code, False)
            self.step()

    def say(self, line):
        """Enter opens the chat line, the line is typed, Enter sends it."""
        self.key(ENTER)
        self.typed(line)
        self.step()
        self.key(ENTER)

    # --- the game's windows ----------------------------------------------------
    def open_inventory(self, tab="equipment"):
        if not self.get("obj_inventory", "visible"):
            self.click(*INVENTORY_BUTTON)
        x, y = self.get("obj_inventory", "x"), self.get("obj_inventory", "y")
        self.click(x + TAB_LEFTS[tab] + 30, y + 30)
        self.step(2)

    def held(self, tab):
        """(item key, count) of every filled slot of the inventory's tab, sorted."""
        slots = self.get("obj_inventory", TAB_ARRAYS[tab])[1:]
        return sorted((self.get(slot, "sprite"), self.get(slot, "count")) for slot in slots
                      if self.get(slot, "name") != "open")

    def slot_holding(self, key, tab="equipment"):
        """The slot instance of the tab that holds the item, or None."""
        for slot in self.get("obj_inventory", TAB_ARRAYS[tab])[1:]:
            if self.get(slot, "sprite") == key:
                return slot
        return None

    def click_slot(self, key, tab="equipment", button=RIGHT_BUTTON):
        """A click on the slot holding the item. A slot takes no second
        right click for 20 frames: a click on it that soon waits them out."""
        slot = self.slot_holding(key, tab)
        if slot is None:
            raise ProbeError("no slot of the %s tab holds %s" % (tab, key))
        wait = self._slot_ready.get(slot, 0) - self.frame
        if wait > 0:
            self.step(wait)
        self.press_at(self.get(slot, "x") + 20, self.get(slot, "y") + 20, button)
        self._slot_ready[slot] = self.frame + SLOT_DELAY
        self.step(2)

    def answer_prompt(self, yes=True):
        """A click on the open question's YES (or NO)."""
        self.until(lambda: self.get("obj_prompt", "active") == 1 and self.get("obj_prompt", "width") > 0, 120)
        self.step()
        left, top = self.get("obj_prompt", "startx"), self.get("obj_prompt", "starty")
        width, height = self.get("obj_prompt", "width"), self.get("obj_prompt", "height")
        centre = left + width // 2
        self.press_at(centre - 55 if yes else centre + 55, top + height - 30)

    def walk_to(self, x, near=6, limit=900):
        """Walks (holding the arrow keys, jumping where a step does not get
        on) until the player stands that near to x; a player that slides
        past the place from close by twice stands near enough at three
        times that."""
        last, side_before, turns = None, None, 0
        for _ in range(0, limit, 4):
            here = self.get("obj_player", "x")
            side = RIGHT if x > here else LEFT
            turns += side_before is not None and side != side_before and abs(here - x) < 40
            if abs(here - x) <= near or (turns >= 2 and abs(here - x) <= 3 * near):
                self.until(lambda: not self.get("obj_player", "inair") and not self.get("obj_player", "hspd"), 120)
                return
            close = abs(here - x) < 40
            self.hold(side)
            if last is not None and abs(here - last) < 1:
                self.key(JUMP)
            self.step(1 if close else 3)
            self.release(side)
            if close:
                self.step(3)        # it slides on a little
            last, side_before = here, side
        raise ProbeError("did not reach x %d from %d" % (x, self.get("obj_player", "x")))

    def fight(self, where, stand_off, near, shown, down):
        """Blows from `stand_off` pixels left of where() (the foe's place,
        None while it has none), facing right, until down() holds: each
        waits for its swing to play out and then for shown(), what the
        client shows of the foe, to change."""
        unfelt = 0
        while not down():
            before = shown()
            x = where()
            if x is not None:
                self.walk_to(x - stand_off, near=near, limit=1500)
                self.key(RIGHT)
                self.key(ATTACK, 2)
                self.until(lambda: not self.get("obj_player", "attacking"), ANSWER_WAIT)
            try:
                self.until(lambda: down() or shown() != before, BLOW_WAIT)
                unfelt = 0
            except ProbeError:
                unfelt += 1
                if unfelt == BLOWS_UNFELT:
                    raise ProbeError("%d blows in a row showed nothing" % unfelt)

    def monster_shown(self, mid):
        """The client's live copy of the server's monster `mid`, or None while
        the client holds none (before it comes, once it is taken away)."""
        found = self.call("none", "get_monster_instance_from_mid", mid)
        return None if found == "--" else found

    def pick_up_drops(self, limit=600):
        """Walks to each item lying in the world until none is left."""
        for _ in range(0, limit, 30):
            self.step(20)
            x = self.get("obj_item", "x")
            if x is None:
                return
            self.walk_to(x, near=3, limit=300)
            self.step(10)
        raise ProbeError("items still lie in the world")

    def to_window(self, x, y):
        """A point of the room as a point of the window (view 0)."""
        return (int(x - self.get("obj_client", "view_xview", 0)), int(y - self.get("obj_client", "view_yview", 0)))

    def wheel_option(self, x, y):
        """Control held with the pointer on the character standing at (x, y)
        of the room, the right-hand sector of the wheel that opens around it
        clicked, Control let go; the option's name."""
        self.pointer(*self.to_window(x, y))
        self.step()
        self.hold(CONTROL)
        self.step(6)
        x, y = self.get("obj_iwheel", "x"), self.get("obj_iwheel", "y")
        self.pointer(*self.to_window(x + 75, y))
        self.step(3)
        text = self.get("obj_iwheel", "wheel_text")
        self.button(LEFT_BUTTON, True)
        self.step()
        self.button(LEFT_BUTTON, False)
        self.release(CONTROL)
        self.step(3)
        return text

    def claim_first(self):
        """Opens the claim window, picks its first parcel and claims it."""
        if not self.get("obj_claim", "visible"):
            self.click(*CLAIMS_BUTTON)
        x, y = self.get("obj_claim", "x"), self.get("obj_claim", "y")
        self.press_at(x + 60, y + 32)
        self.press_at(x + 60, y + 180)

    # --- the login screen ----------------------------------------------------
    def register(self, name, password):
        """The registration, pressed again while no answer comes: a press
        before the connection to the server stands sends nothing."""
        self.step(5)
        self.click(*REGISTER_OPTION)
        self.click(435 + 20, 320 + 10)
        self.type_keys(name)
        self.key(TAB)
        self.type_keys(password)
        self.press_until(lambda: str(self.get("obj_welcome_control", "info")).startswith("Successfully registered"),
                         "registration")

    def press_until(self, answered, what):
        """Presses the action button, and again while no answer comes: a
        press before the connection to the server stands sends nothing."""
        for _ in range(LOGIN_WAIT // ANSWER_WAIT):
            self.click(*ACTION_BUTTON)
            try:
                return self.until(answered, ANSWER_WAIT)
            except ProbeError:
                continue
        raise ProbeError("no %s: the screen says %r\n%s" % (what, self.get("obj_welcome_control", "info"),
                                                           self.log()[-2000:]))

    def log_in(self, name, password, typed_name=True):
        """The login; after a registration the name is still there and only
        the password is typed again. Steps until the world room."""
        self.click(*LOGIN_OPTION)
        if typed_name:
            self.click(435 + 20, 320 + 10)
            self.type_keys(name)
            self.key(TAB)
        self.type_keys(password)
        self.click(*ACTION_BUTTON)
        self.until(lambda: self.room() == "rm_world", LOGIN_WAIT)
        self.until(lambda: self.get("obj_client", "got221") == 1, LOGIN_WAIT)

    def close(self):
        code = super().close()
        if self.x is not None:
            self.x.close()
        return code
