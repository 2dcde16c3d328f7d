"""Starting the game as a player does: a client whose endpoint settings
("options.ini" in its save area) point at the scripted game server on
loopback, and the login through the welcome room into the world.

    server = GameServer()
    serve_locally(server)                     # any login, a test character
    game = start_client(server)
    log_in(game, server)                      # now in rm_world
"""
import base64
import contextlib
import os
import struct
import tempfile
import unittest

from gameprobe import GameClient, GameServer  # noqa: F401  (tests import both from here)
from net.peer.local_server import serve_locally, session_start  # noqa: F401

SEND_COMMAND = 149  # a slash line, forwarded to the server

# The action button of the login screen (its top-left corner), and a point
# inside it: the room is drawn 1:1 into the window on the login screen.
ACTION_BUTTON = (672, 320)


def settings_folder(server_port, web_host=None):
    """A save area whose "options.ini" points the client at the server on
    loopback (and at `web_host` for the version check; none: a web host
    nobody answers)."""
    folder = tempfile.TemporaryDirectory(prefix="vesk_settings_")
    save_area = os.path.join(folder.name, "vesk")
    os.makedirs(save_area)
    with open(os.path.join(save_area, "options.ini"), "w") as f:
        f.write("[Endpoints]\n")
        f.write("ServerHost=127.0.0.1\nServerPort=%d\n" % server_port)
        f.write("WebHost=%s\n" % (web_host or "http://127.0.0.1:9"))
    return folder


def start_client(server, *arguments, web_host=None, env=None):
    """A client started with its settings pointing at `server`; its save
    area (a temporary folder) is `game.settings.name + "/vesk"`. Its screen
    is as large as the game's window: the login screen's view port takes
    the screen's size, and the room then maps 1:1 to the window."""
    settings = settings_folder(server.port, web_host)
    environment = {"XDG_DATA_HOME": settings.name, "COMPUTERNAME": "", "USERNAME": "",
                   "VESK_PROBE_SCREEN": "1280x720"}
    environment.update(env or {})
    game = GameClient(*arguments, env=environment)
    game.settings = settings
    return game


def connected(game, server):
    """Steps until the client's connection has reached the server."""
    game.step_until(lambda: server.connected_count() > 0)
    game.step(2)


def click(game, x, y):
    """The pointer moves to (x, y) of the window; a step later the left
    button goes down, and a step after that up again."""
    game.command("mouse %d %d" % (x, y))
    game.step()
    game.command("press 1")
    game.step()
    game.command("release 1")
    game.step()


def press_action_button(game):
    click(game, ACTION_BUTTON[0] + 10, ACTION_BUTTON[1] + 10)


def log_in(game, server, name="Tester", password="secret"):
    """The whole login: the name and password typed as the globals the
    fields fill, the Play button, the server's replies; steps until the
    client stands in the world."""
    connected(game, server)
    game.set("global", "character", name)
    game.set("global", "password", password)
    press_action_button(game)
    game.step_until(lambda: game.room() == "rm_world", limit=300)
    # Entering the world tells the server so. Waiting for that word to
    # arrive means a test that clears what the server received starts
    # after it, however slowly the client runs.
    entered = u8_message(220, 1)
    server.wait_for(lambda messages: entered in messages)


def submit_chat_line(game, line):
    """Enter opens the chat line, the line is typed, Enter sends it."""
    def enter():
        game.command("keydown 13")
        game.step()
        game.command("keyup 13")
        game.step()

    enter()
    game.command("type " + line)
    game.step()
    enter()


def log_in_a_window(game, server):
    """The login in a real window: the Play button's press as the button's
    own event (a real window's pointer is the window manager's, not the
    test's); steps until the client stands in the world."""
    connected(game, server)
    game.set("global", "character", "Tester")
    game.set("global", "password", "secret")
    game.call("obj_option_action", "event_perform", 6, 4)
    game.step_until(lambda: game.room() == "rm_world", limit=300)


@contextlib.contextmanager
def world_in_a_window():
    """A client in a real window, logged in and standing in the world:
    (game, server), both closed at the end."""
    server = GameServer()
    serve_locally(server)
    try:
        with start_client(server, "skip_http_version_check", env={"VESK_WINDOW": "sdl"}) as game:
            log_in_a_window(game, server)
            yield game, server
    finally:
        server.close()


def still_in_the_air(game, x=20000, y=5000, **player):
    """The world seen through its first view alone, with the local player
    standing still in the air at (x, y) (and the further values of
    `player`), no gravity and no screen shake: the player, and the view
    that follows it, stay put and level between the frames a test reads (a
    player low on health would tilt the view at random). Two frames on."""
    mask = int(game.call("none", "asset_get_index", "spr_character_mask"))
    game.set("obj_client", "view_visible", 1, 0)
    game.set("obj_client", "view_visible", 0, 1)
    values = {"sprite_index": mask, "character": "Tester", "hspd": 0, "vspd": 0, "kxamt": 0, "sd": 1, "sitting": 0,
              "x": x, "y": y}
    for name, value in dict(values, **player).items():
        game.set("obj_player", name, value)
    game.set("global", "settings_gravity", 0)
    game.set("obj_client", "screen_shake_hp", 0)
    game.set("obj_client", "view_angle", 0, 0)
    game.step(2)


_FENCES = iter(range(1, 1 << 30))


def sent_so_far(game, server, via="obj_client"):
    """What the server has received from the client until now, however
    loaded the machine: the client sends a marker (a command line nobody
    types) after the step's messages, the server's record is read up to it,
    and the marker is dropped from it; the record is not cleared. `via` is
    the instance that sends it (before login there is no client object)."""
    marker = bytes([SEND_COMMAND]) + b"~fence %d~\x00" % next(_FENCES)
    game.call(via, "send_command", marker[1:-1].decode())
    messages = server.wait_for(lambda m: marker in m)
    server.forget(marker)
    return messages[:messages.index(marker)]


def clear_sent(game, server, via="obj_client"):
    """Forgets what the client has sent until now, with what is still on its
    way: the record is read up to a fence (sent_so_far) before it is cleared."""
    sent_so_far(game, server, via)
    server.clear()


def ids(messages):
    return [m[0] for m in messages if m]


def sent_by(game, server, action, mark=250):
    """The messages the client sent while `action` ran: what earlier steps
    sent is forgotten first (clear_sent), and after it the local player
    reports the action `mark` (SEND_ACTION, 67); what came before that end
    mark is the answer, so that "nothing" is one too."""
    clear_sent(game, server)
    action()
    game.call("obj_player", "send_action", mark)
    end = struct.pack("<BB", 67, mark)
    messages = server.wait_for(lambda ms: end in ms)
    return messages[:messages.index(end)]


def u8_message(message_id, value):
    return struct.pack("<BB", message_id, value)


def in_the_world(session=None, traced=()):
    """(server, game): a client logged in to the world of a local session
    (its SESSION_START made with `session`, as session_start takes it), the
    builtins of `traced` traced from before the login; two frames on."""
    server = GameServer()
    serve_locally(server, **(session or {}))
    game = start_client(server)
    if traced:
        game.trace(*traced)
    log_in(game, server)
    game.step(2)
    return server, game


def asset(game, name):
    """The index of a resource of the game's container, by name."""
    return int(game.call("none", "asset_get_index", name))


class InTheWorld(unittest.TestCase):
    """Cases that share one client logged in to the world (`self.game`,
    `self.server`), in name order; the session and the traced builtins as
    in_the_world takes them."""

    session = {}
    traced = ()

    @classmethod
    def setUpClass(cls):
        cls.server, cls.game = in_the_world(cls.session, cls.traced)

    @classmethod
    def tearDownClass(cls):
        cls.game.close()
        cls.game.settings.cleanup()
        cls.server.close()

    def index(self, name):
        return asset(self.game, name)


class InTheWorldInAWindow(unittest.TestCase):
    """Cases that share one client in a real window, logged in to the world
    (`self.game`, `self.server`): the player stands still at `spot`, facing
    right, without gravity and with the view's shake off (so the player,
    and the view that follows it, stay put), once the sky has taken its
    zone's colour. A class readies
    more in `prepare`, before the first frames there."""

    spot = (20000, 5000)

    @classmethod
    def setUpClass(cls):
        cls.server = GameServer()
        serve_locally(cls.server)
        cls.game = start_client(cls.server, "skip_http_version_check", env={"VESK_WINDOW": "sdl"})
        log_in_a_window(cls.game, cls.server)
        g = cls.game
        g.set("obj_client", "view_visible", 1, 0)
        g.set("obj_client", "view_visible", 0, 1)
        for name, value in [("sprite_index", cls.index("spr_character_idle")), ("character", "Tester"),
                            ("hspd", 0), ("vspd", 0), ("kxamt", 0), ("sd", 1), ("sitting", 0), ("x", cls.spot[0]),
                            ("y", cls.spot[1]), ("image_speed", 0), ("image_index", 0),
                            ("equipped_hatskin", "no_skin")]:
            g.set("obj_player", name, value)
        cls.gravity = g.get("global", "settings_gravity")  # the server's, for cases that let the player fall
        g.set("global", "settings_gravity", 0)
        # Nor does the view shake (it tilts at random while the player's
        # health is low, as the test character's is).
        g.set("obj_client", "screen_shake_hp", 0)
        cls.prepare()
        g.step(3)
        g.step_until(lambda: g.get("obj_player", "area_fade") == 0, limit=300)

    @classmethod
    def prepare(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        cls.game.close()
        cls.game.settings.cleanup()
        cls.server.close()

    @classmethod
    def index(cls, name):
        return int(cls.game.call("none", "asset_get_index", name))


ITEM_DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "items", "data", "items.json")


def send_item_document(game, server, item_database=250):
    """The game's own item document, sent as the server's ITEM_DATABASE, and
    the frames until the client's item table holds all of it."""
    with open(ITEM_DOCUMENT, "rb") as f:
        encoded = base64.b64encode(f.read())
    server.send(bytes([item_database]) + encoded + b"\0")
    game.step_until(lambda: isinstance(game.get("global", "items"), list)
                    and len(game.get("global", "items")) >= 1914, limit=600)
