"""The whole client, driven frame by frame: the game probe (tests/game/probe)
on the game's own container, talking to tests over two pipes.

    with GameClient() as game:
        game.step(3)
        game.get("obj_client", "online")          # a variable (first instance)
        game.set("global", "connected", 1)
        game.call("none", "get_word", "a:b", 2, 58)
        game.count("ds_list")

Places: "global", "none" (no instance), an object name, or an instance id.
Values are JSON: numbers, strings, None for undefined, lists for arrays.
"""
import json
import os
import subprocess
import tempfile

from net.peer.game_server import GameServer  # noqa: F401  (tests import both from here)

PROBE = os.environ.get("VESK_GAME_PROBE", "")
CONTAINER = os.environ.get("VESK_GAME_CONTAINER", "")


class ProbeError(Exception):
    pass


class GameClient:
    def __init__(self, *arguments, env=None, seed=1, container=None):
        if not PROBE or not CONTAINER:
            raise ProbeError("VESK_GAME_PROBE and VESK_GAME_CONTAINER name the probe and the game's container")
        commands_read, self._commands = os.pipe()
        self._answers, answers_write = os.pipe()
        environment = dict(os.environ, VESK_PROBE_FDS="%d,%d" % (commands_read, answers_write),
                           SDL_AUDIODRIVER="dummy")
        environment.update(env or {})
        if environment.get("VESK_WINDOW") != "sdl":
            environment["SDL_VIDEODRIVER"] = "dummy"
        self.folder = tempfile.TemporaryDirectory(prefix="vesk_game_")
        self._log = open(os.path.join(self.folder.name, "probe.log"), "w+b")
        self.process = subprocess.Popen([PROBE, "-game", container or CONTAINER, *arguments], pass_fds=(commands_read, answers_write),
                                        env=environment, cwd=self.folder.name, stdout=self._log,
                                        stderr=subprocess.STDOUT)
        os.close(commands_read)
        os.close(answers_write)
        self._out = os.fdopen(self._commands, "w", buffering=1)
        self._in = os.fdopen(self._answers, "r")
        try:
            first = self._read()
            if not (isinstance(first, dict) and first.get("ready")):
                raise ProbeError("the probe did not start: %r\n%s" % (first, self.log()))
        except Exception:
            self.close()
            raise
        if seed is not None:
            self.call("none", "random_set_seed", seed)

    # --- the commands ------------------------------------------------------
    def _read(self):
        line = self._in.readline()
        if not line:
            self.process.wait(timeout=60)
            raise ProbeError("the client ended (exit %s):\n%s" % (self.process.returncode, self.log()))
        return json.loads(line)

    def command(self, line):
        self._out.write(line + "\n")
        answer = self._read()
        if isinstance(answer, dict) and "error" in answer:
            raise ProbeError(answer["error"])
        return answer

    def step(self, frames=1):
        return self.command("step %d" % frames)["frame"]

    def get(self, place, variable, index=None):
        return self.command("get %s %s%s" % (place, variable, "" if index is None else " %d" % index))

    def set(self, place, variable, value, index=None):
        self.command("set %s %s %s%s" % (place, variable, json.dumps(value), "" if index is None else " %d" % index))

    def call(self, place, name, *arguments):
        return self.command("call %s %s %s" % (place, name, json.dumps(list(arguments))))

    def repeat(self, times, place, name, *arguments):
        """The same call `times` times in a row, at once; the last result."""
        return self.command("repeat %d %s %s %s" % (times, place, name, json.dumps(list(arguments))))

    def count(self, what):
        return self.command("count " + what)

    def particles(self, system):
        """The live particles of a particle system, oldest first: dicts of
        x, y, type, direction, speed, age and colour."""
        keys = ("x", "y", "type", "direction", "speed", "age", "colour")
        return [dict(zip(keys, row)) for row in self.command("particles %d" % system)]

    def room(self):
        return self.command("room")

    def trace(self, *builtins):
        self.command("trace " + ",".join(builtins))

    def traced(self):
        return self.command("traced")

    def stub(self, builtin, answer):
        """The builtin does nothing and answers `answer` (its calls are traced)."""
        self.command("stub %s %s" % (builtin, json.dumps(answer)))

    def stub_by_first_argument(self, builtin, answers, otherwise):
        """The builtin answers answers[first argument] (keys: numbers), else `otherwise`."""
        table = {"%g" % key: value for key, value in answers.items()}
        self.stub(builtin, {"by_first_argument": table, "otherwise": otherwise})

    def stub_by_second_argument(self, builtin, answers, otherwise):
        """The builtin answers answers[second argument] (keys: numbers), else `otherwise`."""
        table = {"%g" % key: value for key, value in answers.items()}
        self.stub(builtin, {"by_second_argument": table, "otherwise": otherwise})

    def pick_file(self, path=None):
        """The next file dialog picks `path` (None: the player cancels)."""
        self.command("pickfile" + ("" if path is None else " " + path))

    def answer_dialog(self, text=None):
        """The next question dialog is answered `text` (None: cancelled)."""
        self.command("cancel" if text is None else "answer " + text)

    def window(self):
        """What the window was asked to do: {"flashes": N, "minimises": N}."""
        return self.command("window")

    def unstub(self, builtin):
        self.command("unstub " + builtin)

    def on_draw(self, place, name, *arguments):
        """Calls a script or builtin at the end of the next drawn frame."""
        self.command("ondraw %s %s %s" % (place, name, json.dumps(list(arguments))))

    def screenshot(self, path):
        """The next drawn frame as a PNG (run with env={"VESK_WINDOW": "sdl"} under Xvfb)."""
        self.command("screenshot " + path)

    def inject(self, payload, **event):
        """Delivers one server message (bytes: the id and its fields) to the
        client object's networking event, as the network poll delivers what
        the game's connection receives. `event` overrides the map: socket (the
        global client), size (the payload's), type (3, data), ip, port.
        True when the message's buffer outlived the event."""
        event["hex"] = payload.hex()
        return self.command("inject " + json.dumps(event))["kept"]

    def frame_us(self, microseconds):
        self.command("frame_us %d" % microseconds)

    def step_until(self, condition, limit=300):
        """Steps one frame at a time until condition() is true; the frames run."""
        for n in range(1, limit + 1):
            self.step()
            if condition():
                return n
        raise ProbeError("still not so after %d frames" % limit)

    # --- helpers of many tests -------------------------------------------
    def instance(self, object_name, x=0, y=0):
        """A new instance of an object (its create event runs)."""
        index = self.call("none", "asset_get_index", object_name)
        return int(self.call("none", "instance_create", x, y, index))

    def connect(self, server):
        """Opens the game's connection to `server` as the welcome room
        would, and steps until the runner's handshake is done."""
        socket_id = self.call("none", "network_create_socket", 0)
        self.set("global", "client", socket_id)
        self.call("none", "network_connect", socket_id, "127.0.0.1", server.port)
        self.step_until(lambda: server.connected_count() > 0)
        self.step(2)
        return socket_id

    def chat(self):
        """The chat log's rows: [stamp, channel, name, piece] each."""
        rows = self.get("obj_client", "chat")
        if not isinstance(rows, list):
            return []
        return rows if rows and isinstance(rows[0], list) else [rows]

    def log(self):
        self._log.flush()
        self._log.seek(0)
        return self._log.read().decode("utf-8", "replace")

    def close(self):
        """Ends the run; the client's exit code (0 when it ended cleanly)."""
        if self.process.poll() is None:
            try:
                self._out.close()
            except OSError:
                pass
            try:
                self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._in.close()
        if not self._out.closed:
            self._out.close()
        code = self.process.returncode
        self._log.close()
        self.folder.cleanup()
        return code

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        log = self.log() if not self._log.closed else ""
        code = self.close()
        if kind is None and code != 0:
            raise ProbeError("the client ended with %s:\n%s" % (code, log))
