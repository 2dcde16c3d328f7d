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
import json
import os
import subprocess
import sys
import tempfile
import threading

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools"))

from gameserver.server import Server, load_rules  # noqa: E402

PROBE = os.environ.get("VESK_GAME_PROBE", "")
CONTAINER = os.environ.get("VESK_GAME_CONTAINER", "")

# The login screen, as the room is drawn 1:1 into a 1280 x 720 window.
LOGIN_OPTION = (234, 330)
REGISTER_OPTION = (234, 362)
ACTION_BUTTON = (682, 330)
TAB, ENTER, LEFT, RIGHT = 9, 13, 37, 39
JUMP, ATTACK, POTION = ord("A"), ord("S"), 9


class World:
    """The server on a thread, listening on a free loopback port."""

    def __init__(self, bots=0, **rules):
        self.folder = tempfile.TemporaryDirectory(prefix="vesk_play_")
        self.rules = load_rules()
        for path, value in rules.items():
            node = self.rules
            *parents, last = path.split("__")
            for key in parents:
                node = node[key]
            node[last] = value
        self.loop = asyncio.new_event_loop()
        self.clients = []
        ready = threading.Event()

        def run():
            asyncio.set_event_loop(self.loop)
            self.server = Server(os.path.join(self.folder.name, "server"), rules=self.rules, seed=5, strict=True)
            listener = self.loop.run_until_complete(self.server.start("127.0.0.1", 0))
            self.port = listener.sockets[0].getsockname()[1]
            from gameserver import bots as bot_area
            bot_area.install(self.server, bots)
            self.ticks = self.loop.create_task(self.server.run_ticks())
            ready.set()
            self.loop.run_forever()

        self.thread = threading.Thread(target=run, daemon=True)
        self.thread.start()
        if not ready.wait(30):
            raise RuntimeError("the server did not start")

    def query(self, action):
        """action(server) on the server's own thread; its result."""
        async def ask():
            return action(self.server)
        return asyncio.run_coroutine_threadsafe(ask(), self.loop).result(30)

    def client(self, **environment):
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
            game.close()
        asyncio.run_coroutine_threadsafe(self._shut_down(), self.loop).result(30)
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(30)
        self.loop.close()
        self.folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class ProbeError(Exception):
    pass


class Client:
    """One client, the game probe, its endpoint settings pointing at the
    server; its own save area."""

    def __init__(self, port, folder, n, environment):
        if not PROBE or not CONTAINER:
            raise ProbeError("VESK_GAME_PROBE and VESK_GAME_CONTAINER name the probe and the game's container")
        home = os.path.join(folder, "client%d" % n)
        os.makedirs(os.path.join(home, "vesk"))
        with open(os.path.join(home, "vesk", "options.ini"), "w") as f:
            f.write("[Endpoints]\nServerHost=127.0.0.1\nServerPort=%d\nWebHost=http://127.0.0.1:9\n" % port)
        commands_read, commands = os.pipe()
        answers, answers_write = os.pipe()
        env = dict(os.environ, VESK_PROBE_FDS="%d,%d" % (commands_read, answers_write), SDL_AUDIODRIVER="dummy",
                   XDG_DATA_HOME=home, COMPUTERNAME="", USERNAME="", VESK_PROBE_SCREEN="1280x720")
        env.update(environment)
        if env.get("VESK_WINDOW") != "sdl":
            env["SDL_VIDEODRIVER"] = "dummy"
        self.log_file = open(os.path.join(home, "probe.log"), "w+b")
        self.process = subprocess.Popen([PROBE, "-game", CONTAINER], pass_fds=(commands_read, answers_write),
                                        env=env, cwd=home, stdout=self.log_file, stderr=subprocess.STDOUT)
        os.close(commands_read)
        os.close(answers_write)
        self._out = os.fdopen(commands, "w", buffering=1)
        self._in = os.fdopen(answers, "r")
        first = self._read()
        if not (isinstance(first, dict) and first.get("ready")):
            raise ProbeError("the probe did not start: %r" % first)

    # --- the probe's commands --------------------------------------------
    def _read(self):
        line = self._in.readline()
        if not line:
            raise ProbeError("the client ended:\n" + self.log())
        return json.loads(line)

    def command(self, line):
        self._out.write(line + "\n")
        answer = self._read()
        if isinstance(answer, dict) and "error" in answer:
            raise ProbeError(answer["error"])
        return answer

    def step(self, frames=1):
        self.command("step %d" % frames)

    def get(self, place, variable):
        return self.command("get %s %s" % (place, variable))

    def count(self, what):
        return self.command("count " + what)

    def room(self):
        return self.command("room")

    def screenshot(self, path):
        self.command("screenshot " + path)
        self.step()

    def until(self, condition, limit=600, every=1):
        for _ in range(0, limit, every):
            self.step(every)
            if condition():
                return
        raise ProbeError("still not so after %d frames" % limit)

    def chat_lines(self):
        rows = self.get("obj_client", "chat")
        if not isinstance(rows, list):
            return []
        rows = rows if rows and isinstance(rows[0], list) else [rows]
        return [str(r[3]) for r in rows if len(r) > 3]

    # --- hands on the keyboard and the mouse -----------------------------
    def key(self, code, frames=1):
        self.command("keydown %d" % code)
        self.step(frames)
        self.command("keyup %d" % code)
        self.step()

    def hold(self, code):
        self.command("keydown %d" % code)

    def release(self, code):
        self.command("keyup %d" % code)

    def type_keys(self, text):
        """Each character as a key press with its typed character."""
        for ch in text:
            self.command("keydown %d" % ord(ch.upper()))
            self.command("type " + ch)
            self.step()
            self.command("keyup %d" % ord(ch.upper()))
            self.step()

    def click(self, x, y):
        self.command("mouse %d %d" % (x, y))
        self.step()
        self.command("press 1")
        self.step()
        self.command("release 1")
        self.step()

    def say(self, line):
        """Enter opens the chat line, the line is typed, Enter sends it."""
        self.key(ENTER)
        self.command("type " + line)
        self.step()
        self.key(ENTER)

    # --- the login screen ----------------------------------------------------
    def register(self, name, password):
        self.step(5)
        self.click(*REGISTER_OPTION)
        self.click(435 + 20, 320 + 10)
        self.type_keys(name)
        self.key(TAB)
        self.type_keys(password)
        self.click(*ACTION_BUTTON)
        self.until(lambda: str(self.get("obj_welcome_control", "info")).startswith("Successfully registered"), 300)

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
        self.until(lambda: self.room() == "rm_world", 300)
        self.until(lambda: self.get("obj_client", "got221") == 1, 300)

    def log(self):
        self.log_file.flush()
        self.log_file.seek(0)
        return self.log_file.read().decode("utf-8", "replace")

    def close(self):
        if self.process.poll() is None:
            try:
                self._out.close()
            except OSError:
                pass
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log_file.close()
