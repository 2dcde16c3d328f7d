"""The login of a local session, for the scripted game server: any name and
password log in or register, and the character's data is a test character
standing in the world. Nothing else is answered or relayed: the world stays
empty. Test tooling, not a game server.

    server = GameServer(port)
    serve_locally(server)

The replies, as the client reads them (a u8 id, then the fields):
REGISTER_RESULT (0) u8 1; LOGIN_RESULT (1) u8 1 and the text
"ok;<name>:1"; SESSION_START (220) with the test character of
session_start(). The client answers SESSION_READY (220) with 1 once it is
in the world; the server says nothing there.
"""
try:
    from .game_server import codec, pack_message
except ImportError:  # run beside game_server.py (its --serve mode)
    from game_server import codec, pack_message

REGISTER_CHARACTER = 0
LOGIN_CHARACTER = 1
CHARACTER_DATA = 2
REGISTER_RESULT = 0
LOGIN_RESULT = 1
CHARACTER_INFO = 2
SESSION_START = 220

# Where the test character stands: by the first spawn flag of the world.
SPAWN = ("rm_world", 1312, 9400)


def strings_of(payload):
    """The texts of a client message after its id, in order."""
    return [t.decode("utf-8", "replace") for t in payload[1:].split(b"\x00")[:-1]]


def character_record(
    status=0, level=1, spawn=SPAWN, inventory_at=(300, 120), name="", circle="", replay_level=0, gold=0, credits=0
):
    """The character record: fields separated by ">". Field 12 holds the
    interface settings (sounds, clouds, parallax, titles, the window
    places, the chat size), the window places themselves separated by "_"
    (fields 5 and 6 are the inventory's); field 7 the gold, field 9 the
    credits, field 10 the character's name,
    field 14 its circle ("name:rank:funds", "--" for none)."""
    windows = "_".join(str(v) for v in (20, 120, 20, 420, inventory_at[0], inventory_at[1], 600, 120))
    fields = [""] * 17
    fields[0] = str(status)
    fields[1] = str(level)
    fields[2] = "%s-%d-%d" % spawn
    fields[3] = "0"  # xp
    fields[4] = "stick"  # weapon
    fields[5] = "nohat"  # hat
    fields[6] = str(gold)
    fields[7] = "12"  # inventory slots
    fields[8] = str(credits)
    fields[9] = name
    fields[11] = "1:1:1:1:%s:1" % windows
    fields[13] = circle
    fields[16] = str(replay_level)
    return ">".join(fields)


def session_start(texts=None, lengths=None, boss_battle=(0, 0), **fields):
    """A SESSION_START (server message 220) for a test character.

    `fields` replaces any of the named texts below; the five announced
    lengths are the characters of data_cbar, data_two, data_five, data_six
    and data_thirteen unless `lengths` gives them."""
    # fmt: off
    t = {
        "rates": "1:1:1:1:1:0:spr_billboard_blank",
        "settings": "4:0.2:11:6:0.6:0:Welcome to a local server.:1:0:100",
        "shopinfo": "",
        "data_one": character_record(),
        "data_two": "", "data_three": "", "data_four": "", "data_five": "", "data_six": "",
        "data_seven": "", "data_eight": "",
        "data_nine": "0:0:0:0:0:0",
        "data_ten": ";",
        "data_skins": ":" * 11,
        "data_cbar": "", "cbar_more": "", "real_stats": "", "act_stats": "", "emote_info": "",
        "data_eleven": "", "data_twelve": "", "data_thirteen": "",
        "circle_shop": "", "initial_circle_unlocks": "",
        "potions": "", "ss_pi": "0:1:1:1:1", "dinfo": "", "collection": "",
    }
    # fmt: on
    t.update(texts or {})
    t.update(fields)
    announced = lengths or [len(t[k]) for k in ("data_cbar", "data_two", "data_five", "data_six", "data_thirteen")]
    # fmt: off
    whole = ["rates", "settings", "shopinfo", "data_one", "data_two", "data_three", "data_four", "data_five",
             "data_six", "data_seven", "data_eight", "data_nine", "data_ten", "data_skins", "data_cbar",
             "cbar_more", "real_stats", "act_stats", "emote_info", "data_eleven", "data_twelve", "data_thirteen",
             "circle_shop", "initial_circle_unlocks"]
    # fmt: on
    after = ["potions", "ss_pi", "dinfo", "collection"]
    return codec.encode("SESSION_START", *announced, *[t[k] for k in whole], *boss_battle, *[t[k] for k in after])


def serve_locally(server, **session):
    """Answers every login and register request of a local session (its
    SESSION_START made with `session`, as session_start takes it)."""

    def login(s, payload):
        name = strings_of(payload)[0] if strings_of(payload) else ""
        s.send(pack_message(LOGIN_RESULT, ("u8", 1), ("str", "ok;%s:1" % name)))

    server.on(REGISTER_CHARACTER, lambda s, payload: s.send(pack_message(REGISTER_RESULT, ("u8", 1))))
    server.on(LOGIN_CHARACTER, login)
    server.on(CHARACTER_DATA, lambda s, payload: s.send(session_start(**session)))
