"""The game's messages, both ways: one codec and one table of each direction.

A message is a u8 id and its fields in order: numbers little-endian, texts as
UTF-8 and a zero byte; no length, no version. A layout names the fields in
the words of the client's own table (systems/message_layout.h):

    "s u16 u16 u32 u8"    a text, two u16, a u32, a u8
    "4*u16"               four u16
    "u16[35*s]"           a u16 count, then that many rows of 35 texts

Values of a layout are a flat list: one value per field, a repeat giving as
many values, a counted group one value that is the list of its rows (each a
list of the group's values).

The server's messages take their ids and names from the client's X-list and
their layouts from the client's dispatch table (`sources`); the few the
welcome room reads, which have no table in the client, are written here, as
is the table of the client's requests, which the client keeps in its
senders only.
"""
import re
import struct

from . import sources

_NUMBERS = {"u8": "<B", "s8": "<b", "u16": "<H", "s16": "<h", "u32": "<I", "s32": "<i", "f32": "<f", "f64": "<d"}
# fmt: off
_RANGES = {"u8": (0, 0xFF), "s8": (-0x80, 0x7F), "u16": (0, 0xFFFF), "s16": (-0x8000, 0x7FFF),
           "u32": (0, 0xFFFFFFFF), "s32": (-0x80000000, 0x7FFFFFFF)}
# fmt: on


def signed32(number):
    """A place the client writes as a u32 (buffer_u32 of a whole number): a
    place left of or above the room's origin comes as its two's complement,
    2^32 less its size, and is read back as the negative number it was."""
    return number - 0x100000000 if number >= 0x80000000 else number


class LayoutError(ValueError):
    """A layout badly written, values that do not fit one, or bytes that end
    before it does."""


# ---------------------------------------------------------------------------
# Layouts


class Field:
    def __init__(self, kind, repeat=1, group=None):
        self.kind = kind  # a number type, "s", or the count type of a group
        self.repeat = repeat
        self.group = group  # a Layout for a counted group, else None

    def __repr__(self):
        if self.group is not None:
            return "%s[%s]" % (self.kind, self.group.text)
        return ("%d*%s" % (self.repeat, self.kind)) if self.repeat != 1 else self.kind


class Layout:
    """One parsed layout; `pack` and `unpack` between values and bytes."""

    def __init__(self, text):
        self.text = text
        self.fields = _parse(text)

    def __repr__(self):
        return "Layout(%r)" % self.text

    def value_count(self):
        return sum(1 if f.group is not None else f.repeat for f in self.fields)

    def pack(self, values):
        out = bytearray()
        rest = self._pack(list(values), out)
        if rest:
            raise LayoutError("%d values more than the layout %r holds" % (len(rest), self.text))
        return bytes(out)

    def _pack(self, values, out):
        for f in self.fields:
            if f.group is not None:
                if not values:
                    raise LayoutError("the layout %r needs more values" % self.text)
                rows = values.pop(0)
                _pack_number(f.kind, len(rows), out)
                for row in rows:
                    if f.group._pack(list(row), out):
                        raise LayoutError("a row of %r holds more values than its group" % self.text)
                continue
            for _ in range(f.repeat):
                if not values:
                    raise LayoutError("the layout %r needs more values" % self.text)
                value = values.pop(0)
                if f.kind == "s":
                    _pack_text(value, out)
                else:
                    _pack_number(f.kind, value, out)
        return values

    def unpack(self, data, at=0):
        """(values, where they end); LayoutError when the bytes end early or
        a text has no end."""
        values = []
        at = self._unpack(data, at, values)
        return values, at

    def _unpack(self, data, at, values):
        for f in self.fields:
            if f.group is not None:
                count, at = _unpack_number(f.kind, data, at)
                rows = []
                for _ in range(count):
                    # Every row takes at least one byte: a count larger than
                    # the bytes hold ends at the message's end.
                    if at >= len(data) and f.group.fields:
                        raise LayoutError("the message ends inside its rows")
                    row = []
                    at = f.group._unpack(data, at, row)
                    rows.append(row)
                values.append(rows)
                continue
            for _ in range(f.repeat):
                if f.kind == "s":
                    end = data.find(b"\0", at)
                    if end < 0:
                        raise LayoutError("a text has no end")
                    values.append(data[at:end].decode("utf-8", "replace"))
                    at = end + 1
                else:
                    value, at = _unpack_number(f.kind, data, at)
                    values.append(value)
        return at


def _parse(text):
    fields = []
    i = 0
    while True:
        while i < len(text) and text[i] == " ":
            i += 1
        if i == len(text):
            return fields
        m = re.match(r"(\d{1,4}\*)?([a-z0-9]+)", text[i:])
        if not m:
            raise LayoutError("bad layout %r at %d" % (text, i))
        repeat = int(m.group(1)[:-1]) if m.group(1) else 1
        kind = m.group(2)
        i += m.end()
        if kind not in _NUMBERS and kind != "s" or repeat == 0:
            raise LayoutError("bad field %r in layout %r" % (kind, text))
        if i < len(text) and text[i] == "[":
            if m.group(1) or kind not in ("u8", "u16", "u32"):
                raise LayoutError("bad count %r in layout %r" % (kind, text))
            depth, j = 0, i
            while j < len(text):
                depth += {"[": 1, "]": -1}.get(text[j], 0)
                if depth == 0:
                    break
                j += 1
            if j == len(text) or not text[i + 1 : j].strip():
                raise LayoutError("bad group in layout %r" % text)
            fields.append(Field(kind, group=Layout(text[i + 1 : j])))
            i = j + 1
        elif i < len(text) and text[i] == "]":
            raise LayoutError("bad layout %r" % text)
        else:
            fields.append(Field(kind, repeat))


def _pack_number(kind, value, out):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise LayoutError("a %s field takes a number, not %r" % (kind, value))
    if kind in _RANGES:
        value = int(value)
        low, high = _RANGES[kind]
        if not low <= value <= high:
            raise LayoutError("%d does not fit a %s field" % (value, kind))
    out += struct.pack(_NUMBERS[kind], value)


def _pack_text(value, out):
    if not isinstance(value, str):
        raise LayoutError("a text field takes a text, not %r" % (value,))
    data = value.encode("utf-8")
    if b"\0" in data:
        raise LayoutError("a text field cannot hold a zero byte")
    out += data + b"\0"


def _unpack_number(kind, data, at):
    width = struct.calcsize(_NUMBERS[kind])
    if len(data) - at < width:
        raise LayoutError("the message ends before its %s field" % kind)
    return struct.unpack_from(_NUMBERS[kind], data, at)[0], at + width


# ---------------------------------------------------------------------------
# Messages


class Message:
    """One message kind of one direction: its id, name and layouts (a
    request may come in more than one form; the first that takes the whole
    message wins)."""

    def __init__(self, message_id, name, layouts):
        self.id = message_id
        self.name = name
        self.layouts = [Layout(text) for text in layouts]

    @property
    def layout(self):
        return self.layouts[0]

    def encode(self, *values):
        return bytes([self.id]) + self.layout.pack(values)

    def decode(self, payload):
        """The values after the id; LayoutError when no form fits. Bytes
        after the fields of the longest fitting form are allowed, as the
        client allows them."""
        fitting = None
        for layout in self.layouts:
            try:
                values, end = layout.unpack(payload, 1)
            except LayoutError as error:
                problem = error
                continue
            if end == len(payload):
                return values
            if fitting is None:
                fitting = values
        if fitting is not None:
            return fitting
        raise problem


class Table:
    def __init__(self, messages):
        self.by_id = {m.id: m for m in messages}
        self.by_name = {m.name: m for m in messages}

    def __getitem__(self, key):
        return self.by_name[key] if isinstance(key, str) else self.by_id[key]

    def get(self, key):
        return (self.by_name if isinstance(key, str) else self.by_id).get(key)

    def __iter__(self):
        return iter(sorted(self.by_id.values(), key=lambda m: m.id))


def read_server_ids(text):
    """(id, name) of every server message of the client's X-list."""
    block = text[text.index("#define GAME_SERVER_MESSAGES") :]
    block = block[: block.index("// clang-format on")]
    return [(int(i), name) for i, name in re.findall(r"X\((\d+),\s*([A-Z0-9_]+)\)", block)]


def read_request_ids(text):
    """name -> id of the client's `to_server` constants."""
    block = text[text.index("namespace to_server") :]
    block = block[: block.index("}  // namespace to_server")]
    return {name: int(i) for name, i in re.findall(r"constexpr int ([A-Z0-9_]+) = (\d+);", block)}


def read_layouts(text):
    """name -> layout of every handled row of the client's dispatch table
    (a row may name, after its handler, the numbers its texts carry)."""
    block = text[text.index("kHandled[]") :]
    block = block[: block.index("};")]
    rows = re.findall(r'\{([A-Z0-9_]+), "([^"]*)", on_[a-z0-9_]+(?:,\s*k[A-Za-z0-9_]+)?\}', block)
    return {name: layout for name, layout in rows}


# The welcome room's replies: the client reads them field by field in its
# control object's networking event, with no table.
WELCOME_REPLIES = [
    (0, "REGISTER_RESULT", "u8"),
    (1, "LOGIN_RESULT", "u8 s"),
    (2, "CHARACTER_INFO", "s s s u8 u8 u32 s s u8 u32"),
    # Five announced lengths, the rates and settings texts, 22 texts stored
    # whole, the boss battle's two bytes and four texts more.
    (220, "SESSION_START", "5*u16 2*s 22*s u8 u8 4*s"),
]

# The client's requests, as its senders write them (the `to_server` ids).
REQUEST_LAYOUTS = {
    "REGISTER_CHARACTER": ["s s s s"],  # name, password, computer, user (base64)
    "LOGIN_CHARACTER": ["s s s s s"],  # name, password, version, computer, user
    "CHARACTER_DATA": ["s"],
    "GET_JUST_CONNECTED_INFO": ["s"],
    "SEND_KEY": ["u16 u8 u32 u16 u8 s"],  # key, state, x, y, extra, facing
    "SPAWN_MONSTER": ["s u32 u16"],
    "SEND_CHAT": ["s u8 s"],  # sender, channel, text
    "DO_ATTACK": ["s s u32 u16 s8 u8 s", "s s u32 u16 s8 u8"],  # the combo form adds the fuse id
    "HIT_MONSTER": ["s"],
    "PLAYER_EQUIP": ["s u8"],
    "SAVE_SPAWN": ["u8"],
    "PURCHASE_ITEM": ["s s"],  # shop, item
    "ABILITY_ACTIVATE": ["s"],
    "USE_STOKEN": ["s"],
    "OPEN_LOOTBOX": ["s"],
    "SEND_DEATH": [""],
    "USE_STATRESET": ["s"],
    "USE_INVTOKEN": ["s"],
    "PING_REQUEST": [""],
    "ONLINE_REQUEST": [""],
    "SAVE_STATE": ["s u32 u32 u8 u8 s s s s s s s"],
    "HEALNPC_FULL": [""],
    "PICKUP_TO_SERVER": ["s s s u32"],  # item, source, unique, amount
    "USE_LEVELTOKEN": ["u8"],
    "USE_WARP": ["s"],
    "USE_STOKEN_TIER": ["s"],
    "USE_FIREWORK": ["s"],
    "USE_BALLOON": ["s s"],
    "AUTO_PING": [""],
    "SEND_BALLOON_TIMEOUT": ["s"],
    "ABILITY_UPGRADE": ["s u8"],
    "SOLD_ITEM": ["s u8 s"],  # item, slot, shop (always empty)
    "SEND_ACTION": ["u8"],
    "MOVEPLAYER": ["s u32 u16"],
    "MOVETOPLAYER": ["s"],
    "CLAIM_ITEM": ["s"],
    "CLAIM_ITEMS_ACK": ["s"],
    "KICKPLAYER": ["s"],
    "BANPLAYER": ["s"],
    "FOSE": ["u8"],
    "SEND_REPLAY": [""],
    "SERVER_SYNC": ["u32 u32"],
    "USE_POSSESSION": ["s u8"],
    "USE_MORPH": ["s"],
    "SEND_CLEAN_REQUEST": [""],
    "USE_BDR": ["s"],
    "TRIHARD_PLUS": [""],
    "USE_PLATFORM": ["s u32 u32"],
    "SEND_COMBO_EQUIP": ["u8 s u8"],
    "CIRCLE_SHOP_PURCHASE": ["u8 s u32"],
    "REQUEST_CIRCLE_BUFF_TIMES": [""],
    "USE_VOUCHER": ["s"],
    "EVENT_DOORBELL_KNOCK": [""],
    "SPIN_PRIZEWHEEL": ["s"],
    "SEND_PVPHEAL": [""],
    "USE_MERCHANT": ["s"],
    "USE_REMIX": ["s"],
    "SEND_GUILOCK": ["u8"],
    "SEND_COMMAND": ["s"],
    "LEARN_EMOTE": ["s"],
    "DO_EMOTE": ["s"],
    "CHANGE_ROOMS": ["u8 s"],
    "SAVE_STATE_SECOND": ["u8 u8 s s s"],
    "USE_POTION": ["u8"],
    "BOOST_HYBRID": ["s u8"],
    "USE_DOTRESIST": ["s"],
    "NONEVENT_KNOCK": [""],
    "SERVER_DEBUG_REQUEST": [""],
    "ADD_STAT": ["s"],
    "REQUEST_CIRCLE_COMP_DATA": [""],
    "ISLOT_ACTION": ["s"],
    "UNOFFICIAL_HOST_SEND": ["s"],
    "SESSION_READY": ["u8"],
    "SESSION_LOADED": [""],
    "SEND_UDP_POS": ["s u32 u32 5*s"],  # name, x, y, hspd, vspd, knock, facing, seated
    "FUSE_HATS": ["s s"],
    "FUSE_WEAPONS": ["s"],
    "SPAWN_DECOY": ["s u32 u16"],
    "CIRCLE_ACTION": ["s s s"],
    "USE_ATOKEN": ["s"],
    "PROMPT_RESPONSE": ["s s"],  # the question's name, the answer
    "SPAWN_FOOL": ["s u32 u32"],
}
# The loading steps are answered with their own ids and nothing else.
ECHO_REPLIES = [(i, "ECHO_REPLY_%d" % i) for i in range(190, 198)]


def load_tables():
    """(server messages, client requests), from the game's sources."""
    ids_text = sources.read_text(sources.MESSAGE_IDS)
    layouts = read_layouts(sources.read_text(sources.MESSAGE_TABLE))
    server = [Message(i, name, [layouts.get(name, "")]) for i, name in read_server_ids(ids_text)]
    server += [Message(i, name, [layout]) for i, name, layout in WELCOME_REPLIES]
    server_table = Table(server)
    server_table.handled = set(layouts)  # names the client has a handler for
    request_ids = read_request_ids(ids_text)
    missing = set(REQUEST_LAYOUTS) ^ set(request_ids)
    if missing:
        raise LayoutError("requests out of step with the client's ids: %s" % ", ".join(sorted(missing)))
    requests = [Message(request_ids[name], name, forms) for name, forms in REQUEST_LAYOUTS.items()]
    requests += [Message(i, name, [""]) for i, name in ECHO_REPLIES]
    return server_table, Table(requests)


SERVER, REQUESTS = load_tables()


def encode(name, *values):
    """A server message by name, its fields checked against its layout."""
    return SERVER[name].encode(*values)


def decode_request(payload):
    """(message, values) of a client request; LayoutError for an empty or
    unknown message or one that does not fit its layout."""
    if not payload:
        raise LayoutError("an empty message")
    message = REQUESTS.get(payload[0])
    if message is None:
        raise LayoutError("no request has the id %d" % payload[0])
    return message, message.decode(payload)


def decode_server(payload):
    """(message, values) of a server message (for logs and tests)."""
    if not payload:
        raise LayoutError("an empty message")
    message = SERVER.get(payload[0])
    if message is None:
        raise LayoutError("no server message has the id %d" % payload[0])
    values, _ = message.layout.unpack(payload, 1)
    return message, values
