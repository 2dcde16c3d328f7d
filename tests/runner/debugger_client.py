"""A remote debugger written from the link's packet format (Python standard
library only), driving the test client over loopback.

    debugger_client.py <client> <game file> <output file> [full|detailed|wait|physics]

It starts the client with "-debugger <port>" and the token in the
environment, then checks each answer against what the game's code does.
Prints "ok" when every check passed; otherwise the failed check and the
client's output, with exit status 1.
"""

import os
import socket
import struct
import subprocess
import sys
import time

TOKEN = "b5c1e0d4-debugger-token"
DEBUG_MAGIC = 0xBE11C0DE
FRAME_MAGIC = 0xDEADC0DE
# A safety bound on waiting for the game, never a measure of it.
PATIENCE = 60.0

# Request commands.
FRAME_STATUS, GAME_STRUCTURE, PAUSE, RESUME, STEP = 1, 2, 3, 4, 6
INSTANCES, BREAKPOINTS, WATCHES, CALL_STACK, DATA_STRUCTURES = 7, 9, 10, 11, 13
RESTART, PICKED, BUFFERS, SET_VALUE, IMAGES, BATCH, QUIT, DEBUG_INFO = 14, 15, 16, 17, 18, 19, 20, 21
DS_LIST, DS_MAP = 0, 1
# State flags: instance list, graphics state, surfaces, globals, call stack.
STATE_INSTANCES, STATE_GRAPHICS, STATE_SURFACES, STATE_GLOBALS, STATE_STACK = 1, 2, 4, 8, 64
STATE_FLAGS = STATE_INSTANCES | STATE_GLOBALS | STATE_STACK
# Variable kinds of a code chunk's variable places.
VAR_GLOBAL, VAR_INSTANCE = 0, 1
UNABLE = "Unable to evaluate"


class Code:
    """Bytecode as the debugger's compiler would emit it, with the places the
    runner patches: variables and functions by name, debugger strings."""

    def __init__(self):
        self.code, self.variables, self.functions = b"", {}, {}
        self.strings, self.string_places = [], []

    def word(self, w, operand=b""):
        self.code += struct.pack("<I", w) + operand
        return self

    def push_var(self, scope, name, kind):
        self.variables.setdefault((name, kind), []).append(len(self.code))
        return self.word(0xC0050000 | (scope & 0xFFFF), struct.pack("<I", 0xA0000000))

    def push_real(self, x):
        return self.word(0xC0000000, struct.pack("<d", x))

    def push_int(self, n):
        return self.word(0xC0020000, struct.pack("<i", n))

    def push_text(self, text):
        # Any word: the runner makes it push.ds of the operand's string.
        self.string_places.append(len(self.code) + 4)
        self.strings.append(text)
        return self.word(0, struct.pack("<I", len(self.strings) - 1)).word(0x07560000)  # conv.s.v

    def call(self, name, argc):
        self.functions.setdefault(name, []).append(len(self.code))
        return self.word(0xD9020000 | argc, struct.pack("<I", 0))

    def chunk(self, name="watch"):
        def text(t):
            b = t.encode() + b"\0"
            return struct.pack("<I", len(b)) + b

        out = text(name) + struct.pack("<I", len(self.code)) + self.code
        out += struct.pack("<I", len(self.variables))
        for (var, kind), places in self.variables.items():
            out += text(var) + struct.pack("<I", len(places))
            out += b"".join(struct.pack("<II", kind, at) for at in places)
        out += struct.pack("<I", len(self.functions))
        for function, places in self.functions.items():
            out += text(function) + struct.pack("<I%dI" % len(places), len(places), *places)
        out += struct.pack("<I", len(self.strings)) + b"".join(text(t) for t in self.strings)
        out += struct.pack("<I%dI" % len(self.string_places), len(self.string_places), *self.string_places)
        return out


RET_V, ADD_DV, CONV_BV, SET_GE_DV = 0x9C050000, 0x0C500000, 0x07540000, 0x15500500
DIV_II, CONV_IV = 0x09220000, 0x07520000


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Reader:
    """Reads the fields of a reply in order."""

    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def u32(self):
        return self.take("I")

    def s32(self):
        return self.take("i")

    def u64(self):
        return self.take("Q")

    def f32(self):
        return self.take("f")

    def string(self):
        n = self.u32()
        text = self.data[self.at : self.at + n]
        self.at += n
        check(n >= 1 and text[-1:] == b"\0", "a string ends with its zero")
        return text[:-1].decode()

    def value(self):
        kind = self.u32() & 0x0FFFFFFF
        if kind in (0, 13):
            return self.take("d")
        if kind == 1:
            return self.string()
        if kind in (2, 3, 6, 10):
            return ("ref", self.u64())
        if kind == 7:
            return self.s32()
        return None

    def variables(self):
        return {self.s32(): self.value() for _ in range(self.u32())}


def read_frame_status(r, detailed):
    status = {"paused": r.u32(), "echo": r.u32()}
    if detailed:
        status["samples"] = [r.f32() for _ in range(r.u32())]
        status["rate"] = r.s32()
    else:
        status["mean"] = r.s32()
    status["memory"] = r.u32()
    r.u64()
    if detailed:
        status["tags"] = [(r.take("H"), r.string()) for _ in range(r.take("H"))]
    status["output"] = r.string()
    frames = r.s32()
    status["profiled_frames"] = frames
    if frames > 0:
        r.take("fff")
        nodes = r.s32()
        status["profile_nodes"] = nodes
        if nodes > 1:
            r.take("%dI" % (5 * nodes))
        if r.u32():
            r.at = len(r.data)  # the capture words run to the end
    return status


def read_instance_block(r, new_format=True):
    block = {"id": r.u32(), "object_index": r.u32()}
    # fmt: off
    names = ["x", "y", "direction", "friction", "gravity", "gravity_direction", "hspeed", "vspeed", "speed",
             "xprevious", "yprevious"]
    # fmt: on
    for name in names:
        block[name] = r.f32()
    block["sprite_index"] = r.s32()
    r.take("ffIfIfff")  # image_alpha .. image_yscale
    r.take("12I")  # alarms
    r.take("IffIfffff")  # path_index .. ystart
    block["persistent"], block["depth"], block["visible"] = r.u32(), r.f32(), r.u32()
    r.take("iI4i4f")  # mask_index, solid, bounding box, sprite size
    block["physics"] = r.take("18I")  # physics group
    r.take("IIffI")  # time line
    if new_format:
        r.f32()  # layer
    block["variables"] = r.variables()
    return block


class Debugger:
    def __init__(self, port, token=TOKEN):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=PATIENCE)
        greeting = self.exactly(18)
        check(greeting == b"KD:Vantre-Connect\0", "the runner's greeting")
        self.sock.sendall(struct.pack("<IIII", 0xCAFEBABE, 0xDEADB00B, 16, 0))
        check(self.exactly(12) == struct.pack("<III", 0xDEAFBEAD, 0xF00DBEEB, 12), "the confirmation")
        if token is not None:
            payload = token.encode()
            self.sock.sendall(struct.pack("<III", FRAME_MAGIC, 12, len(payload)) + payload)

    def exactly(self, n):
        data = b""
        while len(data) < n:
            part = self.sock.recv(n - len(data))
            if not part:
                raise ConnectionError("closed after %d of %d bytes" % (len(data), n))
            data += part
        return data

    def send(self, command, body=b""):
        self.sock.sendall(struct.pack("<IIII", DEBUG_MAGIC, 44, 16 + len(body), command) + body)

    def reply(self, command):
        magic, length = struct.unpack("<II", self.exactly(8))
        check(magic == DEBUG_MAGIC, "a reply starts with the debugger's magic")
        data = self.exactly(length - 8)
        check(struct.unpack_from("<I", data)[0] == command, "the reply answers command %d" % command)
        return Reader(data, 4)

    def request(self, command, body=b""):
        self.send(command, body)
        return self.reply(command)

    def frame_status(self, echo=7, profile=False, detailed=False, whole=False):
        r = self.request(FRAME_STATUS, struct.pack("<Ii", echo, 1 if profile else 0))
        status = read_frame_status(r, detailed)
        check(status["echo"] == echo, "frame status echoes its value")
        return status if whole else status["paused"]

    def state(self, flags=STATE_FLAGS):
        """Request 11: the state, with the running frame when paused in code."""
        r = self.request(CALL_STACK, struct.pack("<i", flags))
        state = {"paused": r.u32()}
        if state["paused"]:
            r.u32()
            r.u64()
        code = r.u64()
        state["code"] = code
        if code != 0xFFFFFFFFFFFFFFFF:
            state["pc"], state["self"], state["other"] = r.u32(), r.u32(), r.u32()
            r.variables()  # locals (not asked)
            check(r.u32() == 0, "no self block unless asked")
            argc = r.u32()
            state["args"] = [r.value() for _ in range(argc)]
            levels = r.u32()
            for _ in range(levels):
                r.take("QIIII")
                r.variables()
            state["levels"] = levels
        globals_, names = {}, {}
        for _ in range(r.u32()):
            key = r.s32()
            n = r.u32()  # a name the debugger has not been told yet, else 0
            if n:
                names[key] = r.data[r.at : r.at + n - 1].decode()
                r.at += n
            globals_[key] = r.value()
        state["globals"], state["global_names"] = globals_, names
        state["error"] = r.string()
        state["ds_counts"] = r.take("6I")
        state["instances"] = [r.take("II") for _ in range(r.u32())]
        graphics = r.u32()
        if graphics:
            check(graphics == 38, "the graphics state counts 38 words")
            state["render_states"] = r.take("35I")
            state["display"] = r.take("III")
        if flags & STATE_SURFACES:
            textures = r.s32()
            state["textures"] = textures
            if textures > 0:
                state["app_surface"] = r.s32()
                state["surfaces"] = [r.u32() for _ in range(r.u32())]
        else:
            check(r.u32() == 0, "no surfaces unless asked")
        state["output"] = r.string()
        check(r.at == len(r.data), "the state ends with its last section")
        return state

    def watches(self, chunks):
        body = struct.pack("<I", len(chunks))
        for i, chunk in enumerate(chunks):
            body += struct.pack("<I", 500 + i) + chunk
        r = self.request(WATCHES, body)
        check(r.u32() == len(chunks), "every watch is answered")
        answers = []
        for i in range(len(chunks)):
            check(r.u32() == 500 + i, "a watch answer names its watch")
            answers.append(r.value())
        return answers

    def image(self, id_, is_texture):
        r = self.request(IMAGES, struct.pack("<iiI", 1, id_, 1 if is_texture else 0))
        check(r.u32() == 1, "one image")
        texture = r.s32()
        if texture == -1:
            return None
        surface, width, height, length = r.s32(), r.u32(), r.u32(), r.u32()
        check(length == width * height * 4, "the image's bytes are width x height x 4")
        pixels = r.data[r.at : r.at + length]
        return {"texture": texture, "surface": surface, "size": (width, height), "pixels": pixels}

    def instances(self, ids):
        r = self.request(INSTANCES, struct.pack("<I%dI" % len(ids), len(ids), *ids))
        found = {}
        for _ in range(r.u32()):
            id_, present = r.u32(), r.u32()
            found[id_] = read_instance_block(r) if present else None
        return found

    def window(self, kind, id_, start=-1):
        r = self.request(DATA_STRUCTURES, struct.pack("<Iiii", 1, kind, id_, start))
        check(r.u32() == 1, "one window")
        check(r.take("III") == (kind, id_, max(start, 0)), "the window names its structure")
        total = r.u32()
        if total == 0xFFFFFFFF:
            return None
        sent = r.u32()
        if kind == DS_MAP:
            return total, {r.value(): r.value() for _ in range(sent)}
        return total, [r.value() for _ in range(sent)]

    def set_real(self, kind, id_, index, value):
        r = self.request(SET_VALUE, struct.pack("<IIIIId", kind, id_, index, 0, 0, value))
        return r.u32()

    def breakpoint(self, address, on, condition=None, detailed=False):
        body = struct.pack("<IQI", 1, address, 1 if on else 0)
        if detailed:
            chunk = condition.chunk("condition") if condition is not None else b""
            body += struct.pack("<I", len(chunk)) + chunk
        self.send(BREAKPOINTS, body)

    def closed(self):
        """True when the runner has ended the link (nothing more arrives)."""
        try:
            return self.sock.recv(1) == b""
        except (ConnectionError, socket.timeout):
            return True

    def close(self):
        self.sock.close()


def wait_for(what, test):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        result = test()
        if result:
            return result
        time.sleep(0.01)
    raise Failure("waited in vain for " + what)


def game_structure(dbg, detailed=False, with_names=False):
    r = dbg.request(GAME_STRUCTURE)
    check(r.take("III")[0:2] == (0x5645525F, 9), "the structure starts with its version")
    check(r.u32() == 0x434F4445, "then the code")
    code = {}
    for _ in range(r.u32()):
        index, name, size = r.u32(), r.string(), r.u32()
        data = r.data[r.at : r.at + size]
        r.at += (size + 3) // 4 * 4
        code[name] = (index, data)
    if not with_names:
        return code
    check(r.u32() == 0x4F424A5F, "then the objects")
    for _ in range(r.u32()):
        r.take("6I")
        r.string()
        for _ in range(15):
            for _ in range(r.u32()):
                r.take("IIQ")
                r.string()
    check(r.u32() == 0x53435254, "then the scripts")
    for _ in range(r.u32()):
        if r.s32() >= 0:
            r.take("QQ")
        r.string()
    check(r.u32() == 0x46554E43, "then the names")
    for _ in range(r.u32()):
        r.string()  # builtins
    if not detailed:
        for _ in range(r.u32()):
            r.string()  # builtin variables
    globals_ = {}
    for _ in range(r.u32()):
        slot = r.s32()
        globals_[slot] = r.string()
    return code, globals_


def instruction_length(word):
    operand = [8, 4, 4, 8, 4, 4, 4, 4] + [0] * 8
    return 4 + (operand[(word >> 16) & 15] if word & 0x40000000 else 0)


def connect(port, token=TOKEN):
    end = time.monotonic() + PATIENCE
    while True:
        try:
            return Debugger(port, token)
        except (ConnectionRefusedError, ConnectionError):
            if time.monotonic() > end:
                raise
            time.sleep(0.05)


def session(port):
    # Without the token nothing is answered, and the link is closed.
    stranger = connect(port, token="wrong")
    stranger.send(FRAME_STATUS, struct.pack("<Ii", 1, 0))
    check(stranger.closed(), "a debugger without the token is shut out")
    stranger.close()

    dbg = connect(port)
    # A second debugger while one is connected is refused.
    second = socket.create_connection(("127.0.0.1", port), timeout=PATIENCE)
    check(second.recv(6) == b"KD:BYE", "a second debugger is refused")
    second.close()

    # The first state names the globals the debugger has not been told of,
    # once; the game structure names them too.
    state = wait_for("the create event", lambda: (lambda s: s if len(s["globals"]) >= 4 else None)(dbg.state()))
    named = state["global_names"]
    check(set(named) == set(state["globals"]), "every global comes with its name once: %r" % named)
    check(dbg.state()["global_names"] == {}, "a global's name is sent once")

    code, global_names = game_structure(dbg, with_names=True)
    check(
        all(global_names.get(slot) == name for slot, name in named.items()),
        "the state's names are the structure's: %r %r" % (named, global_names),
    )
    check("gml_Object_obj_dbg_Step_0" in code, "the step event's bytecode is listed: %s" % sorted(code))
    step_index, step_code = code["gml_Object_obj_dbg_Step_0"]
    check(len(step_code) > 0, "the step event carries its bytecode")
    step_identity = (step_index + 1) << 32

    check(dbg.frame_status() == 0, "the game runs")
    state = wait_for("the step event to have run", lambda: (lambda s: s if s["instances"] else None)(dbg.state()))
    check(state["code"] == 0xFFFFFFFFFFFFFFFF, "between frames no code runs")
    check((100001, 0) in state["instances"], "the instance list holds the room's instance")
    list_id, map_id, buffer_id = (int(state["globals"][k]) for k in (0, 1, 2))

    found = dbg.instances([100001, 4242])
    check(found[4242] is None, "an id naming nothing is not found")
    block = found[100001]
    check((block["x"], block["y"], block["object_index"]) == (40.0, 50.0, 0), "the instance's place and object")
    check(block["variables"][100000] >= 1, "the instance variable count is shown")

    check(block["physics"] == (0,) * 18, "an instance without a body shows zero physics")

    # Watches run on the interpreter: builtin variables, debugger strings,
    # builtin functions; with no code running, self is a stand-in at (0, 0).
    # Names that resolve to nothing, code that fails and malformed code
    # cannot be evaluated.
    answers = dbg.watches(
        [
            Code().push_var(-1, "room_speed", VAR_GLOBAL).push_real(1).word(ADD_DV).word(RET_V).chunk(),
            Code().push_text("hello").call("string_length", 1).word(RET_V).chunk(),
            Code().push_var(-1, "x", VAR_INSTANCE).word(RET_V).chunk(),
            Code().push_var(-1, "no_such_variable", VAR_INSTANCE).word(RET_V).chunk(),
            Code().push_int(1).push_int(0).word(DIV_II).word(CONV_IV).word(RET_V).chunk(),
            Code().word(0x12345678).chunk(),
        ]
    )
    check(answers == [61.0, 5.0, 0.0, UNABLE, UNABLE, UNABLE], "the watches' values: %r" % answers)

    # The graphics state, the surfaces and the pixels of the game's surface.
    state = dbg.state(STATE_FLAGS | STATE_GRAPHICS | STATE_SURFACES)
    surface = int(state["globals"][3])
    check(state["textures"] > 0 and surface in state["surfaces"], "the game's surface is listed: %r" % state)
    check(state["display"][2] == 0, "3D mode is off")
    image = dbg.image(surface, False)
    check(
        image is not None and image["surface"] == surface and image["size"] == (8, 8),
        "the surface's image: %r" % ((image and (image["surface"], image["size"])),),
    )
    check(
        image["pixels"] == bytes([255, 0, 0, 255]) * 64,
        "the surface holds the red the game cleared it to: %r" % (image["pixels"][:8],),
    )
    texture = dbg.image(image["texture"], True)
    check(
        texture is not None and texture["surface"] == -1 and texture["pixels"] == image["pixels"],
        "the surface's texture read as a texture",
    )
    check(dbg.image(9999, True) is None and dbg.image(9999, False) is None, "a missing image")

    # The profiler, switched on by the frame status, reports the frames since.
    dbg.frame_status(profile=True)
    status = wait_for(
        "profiled frames",
        lambda: (lambda s: s if s["profiled_frames"] > 0 else None)(dbg.frame_status(profile=True, whole=True)),
    )
    check(status["profile_nodes"] >= 1, "the profile has its call tree")
    dbg.frame_status()

    check(dbg.window(DS_LIST, list_id) == (3, [1.0, 2.0, 3.0]), "the list's contents")
    check(dbg.window(DS_LIST, list_id, 1) == (3, [2.0, 3.0]), "a list window from an entry")
    check(dbg.window(DS_MAP, map_id) == (1, {"hp": 42.0}), "the map's contents")
    check(dbg.window(DS_LIST, 77) is None, "a missing list")

    r = dbg.request(BUFFERS, struct.pack("<iiiii", 2, buffer_id, 0, 99, 0))
    check(r.u32() == 2, "two buffer answers")
    check(r.u32() == buffer_id, "the buffer's id")
    size, kind, alignment, position, offset, length = r.take("6I")
    check((size, kind, alignment, offset, length) == (16, 0, 1, 0, 16), "the buffer's size, kind and bytes")
    check(r.data[r.at : r.at + 16] == bytes([5] * 16), "the buffer's bytes as the game filled them")
    r.at += length
    check(r.take("II") == (99, 0xFFFFFFFF), "a missing buffer")

    # A batch: the picked instance and a frame status in one reply.
    r = dbg.request(BATCH, struct.pack("<iiIi", 2, PICKED, FRAME_STATUS, 5) + struct.pack("<i", 0))
    check(r.u32() == 2 and r.u32() == PICKED and r.s32() == -1, "a batch answers each request in turn")
    check(r.u32() == FRAME_STATUS and r.u32() == 0 and r.u32() == 5, "the batch's frame status")

    # A breakpoint at the step event's first instruction stops the game there.
    dbg.breakpoint(step_identity, True)
    state = wait_for("the breakpoint", lambda: (lambda s: s if s["paused"] else None)(dbg.state()))
    check(
        (state["code"], state["pc"], state["self"]) == (step_identity, 0, 100001),
        "stopped in the step event at the breakpoint, on its instance",
    )
    check(state["levels"] == 0, "no script calls beneath the event")
    count_at_break = dbg.instances([100001])[100001]["variables"][100000]
    answers = dbg.watches(
        [
            Code().push_var(-1, "x", VAR_INSTANCE).word(RET_V).chunk(),
            Code().push_var(-1, "id", VAR_INSTANCE).word(RET_V).chunk(),
        ]
    )
    check(answers == [40.0, 100001.0], "paused in code, a watch sees that code's self: %r" % answers)

    # One step: the next instruction.
    next_pc = instruction_length(struct.unpack_from("<I", step_code, 0)[0])
    dbg.breakpoint(step_identity, False)
    dbg.send(STEP, struct.pack("<I", 0))
    state = wait_for("the step", lambda: (lambda s: s if s["paused"] and s.get("pc") == next_pc else None)(dbg.state()))
    check(state["code"] == step_identity, "the step stays in the step event")
    check(dbg.instances([100001])[100001]["variables"][100000] == count_at_break, "stopped, the game does not move")

    # Resumed, the game runs on.
    dbg.send(RESUME)
    wait_for("the game to run on", lambda: dbg.instances([100001])[100001]["variables"][100000] > count_at_break + 2)

    # Paused, it holds still.
    dbg.send(PAUSE)
    check(dbg.frame_status() == 1, "paused")
    held = dbg.instances([100001])[100001]["variables"][100000]
    check(dbg.frame_status() == 1, "still paused")
    check(dbg.instances([100001])[100001]["variables"][100000] == held, "a paused game does not step")
    dbg.send(RESUME)

    # An edit of a list entry reaches the game's list.
    check(dbg.set_real(DS_LIST, list_id, 0, 7.0) == 1, "the edit is taken")
    check(dbg.set_real(DS_LIST, list_id, 9, 7.0) == 0, "an edit outside the list is refused")
    check(dbg.window(DS_LIST, list_id) == (3, [7.0, 2.0, 3.0]), "the list shows the edit")

    # A restart starts the game again: its create event makes the list anew.
    dbg.send(RESTART)
    wait_for("the restart", lambda: dbg.window(DS_LIST, list_id) == (3, [1.0, 2.0, 3.0]))

    # A malformed request ends the link; the game goes on and takes a new one.
    dbg.send(INSTANCES, struct.pack("<I", 1000))  # a count beyond the request
    check(dbg.closed(), "a malformed request closes the link")
    dbg.close()
    dbg = connect(port)
    check(dbg.frame_status() == 0, "a new link after the malformed request")
    dbg.sock.sendall(struct.pack("<IIII", DEBUG_MAGIC, 44, 16 << 20, FRAME_STATUS))
    check(dbg.closed(), "an oversized request closes the link")
    dbg.close()

    # A runtime error waits for the debugger, which is told of it; resumed,
    # the error ends the game as it would without a debugger.
    dbg = connect(port)
    check(dbg.set_real(DS_LIST, list_id, 1, 99.0) == 1, "the edit that raises the error is taken")
    wait_for("the error", lambda: dbg.frame_status() == 1)
    state = dbg.state()
    check("stopped by the debugger" in state["error"], "the call-stack answer tells of the error")
    check(dbg.state()["error"] == "", "the error is told once")
    dbg.send(QUIT)
    dbg.send(RESUME)
    dbg.closed()
    dbg.close()


def session_detailed(port):
    """A game whose header asks for detailed debugging: frame-time samples
    and breakpoints with conditions."""
    dbg = connect(port)
    status = wait_for(
        "frame-time samples",
        lambda: (lambda s: s if s["samples"] else None)(dbg.frame_status(detailed=True, whole=True)),
    )
    check(len(status["samples"]) <= 128 and status["rate"] > 0, "samples and the frame rate: %r" % status)
    check(status["tags"] == [], "no tags")

    code = game_structure(dbg, detailed=True)
    step_index, _ = code["gml_Object_obj_dbg_Step_0"]
    step_identity = (step_index + 1) << 32
    # The step event moves the instance one pixel a step: stop there once
    # it reaches a mark ahead of it.
    x = lambda: dbg.instances([100001])[100001]["x"]
    mark = x() + 30
    condition = Code().push_var(-1, "x", VAR_INSTANCE).push_real(mark).word(SET_GE_DV).word(CONV_BV).word(RET_V)
    dbg.breakpoint(step_identity, True, condition, detailed=True)
    state = wait_for("the condition to hold", lambda: (lambda s: s if s["paused"] else None)(dbg.state()))
    check((state["code"], state["pc"]) == (step_identity, 0), "stopped at the breakpoint")
    check(x() == mark, "stopped when the condition first held (x %r, mark %r)" % (x(), mark))
    # The condition holds from now on: the next stop is one step later.
    dbg.send(RESUME)
    wait_for("the next stop", lambda: dbg.frame_status(detailed=True, whole=True)["paused"] and x() == mark + 1)
    # A condition that cannot be evaluated stops the game as well.
    dbg.breakpoint(step_identity, True, Code().word(0x12345678), detailed=True)
    dbg.send(RESUME)
    wait_for(
        "the stop at a failing condition",
        lambda: dbg.frame_status(detailed=True, whole=True)["paused"] and x() == mark + 2,
    )
    # Taken off, the breakpoint stops nothing; resumed, the game runs on.
    dbg.breakpoint(step_identity, False, detailed=True)
    dbg.send(RESUME)
    wait_for("the game to run on", lambda: x() > mark + 5)

    # A room switch and a restart are game-flow tags of the next frame
    # status. A watch can call the game's builtins: it moves to the next room.
    check(dbg.watches([Code().call("room_goto_next", 0).word(RET_V).chunk()]) != [UNABLE], "room_goto_next runs")
    tags = []
    collect = lambda: tags.extend(dbg.frame_status(detailed=True, whole=True)["tags"])
    wait_for("the room switch's tag", lambda: collect() or (2, "Room switch from rm_dbg to rm_two") in tags)
    dbg.send(RESTART)
    wait_for("the restart's tag", lambda: collect() or (2, "Game restarted") in tags)
    dbg.close()


def session_wait_at_start(port):
    """An object-script game started with "-debuggerwait": held before its
    first room until the debugger resumes it; its bytecode scripts then run
    with the global object as self."""
    dbg = connect(port)
    state = dbg.state()
    check(state["instances"] == [] and 0 not in state["globals"], "held at start, before the scripts: %r" % state)
    check(dbg.state()["instances"] == [], "still held")
    dbg.send(RESUME)
    state = wait_for("the first room", lambda: (lambda s: s if s["instances"] else None)(dbg.state()))
    check(state["globals"].get(0) == 7.0, "the script ran at start on the global object: %r" % state["globals"])
    dbg.close()


def session_physics(port):
    """A ball falling in a physics room: the instance block's physics group
    shows its body as the game moves it."""
    dbg = connect(port)
    wait_for("the ball to fall", lambda: dbg.instances([100001])[100001]["y"] > 21)
    dbg.send(PAUSE)
    check(dbg.frame_status() == 1, "paused")
    r = dbg.request(INSTANCES, struct.pack("<II", 1, 100001))
    check(r.take("III") == (1, 100001, 1), "the ball is found")
    block = read_instance_block(r)
    # fmt: off
    (active, fixed, angular, vx, vy, speed_x, speed_y, px, py, rotation, bullet, com_x, com_y, dynamic, kinematic,
     inertia, mass, sleeping) = struct.unpack("<II8fI2f2I2fI", struct.pack("<18I", *block["physics"]))
    # fmt: on
    check((active, fixed, dynamic, kinematic, bullet, sleeping) == (1, 0, 1, 0, 0, 0), "a live dynamic body")
    check(
        (px, py) == (block["x"], block["y"]),
        "the body is where the instance is: %r" % ((px, py, block["x"], block["y"]),),
    )
    check(vy > 0 and vx == 0 and speed_y > 0, "it falls: %r" % ((vx, vy, speed_y),))
    # A circle of 8 pixels at 10 pixels to the metre and density 1.
    check(abs(mass - 3.14159265 * 0.8 * 0.8) < 1e-3, "its mass: %r" % mass)
    dbg.send(RESUME)
    dbg.close()


def session_lines(port):
    """A game with the debug side file beside it: the debugger is sent the
    file whole, steps go from source line to source line, and the frame
    status's display flag takes the game off its pacing and back."""
    dbg = connect(port)
    dbg.send(DEBUG_INFO)
    magic, length = struct.unpack("<II", dbg.exactly(8))
    with open(os.path.splitext(GAME)[0] + ".zrdebug", "rb") as f:
        side = f.read()
    check(magic == DEBUG_MAGIC and dbg.exactly(length - 8) == side, "the debug information is the side file")

    code = game_structure(dbg)
    step_identity = (code["gml_Object_obj_src_Step_0"][0] + 1) << 32
    dbg.breakpoint(step_identity, True)
    state = wait_for("the breakpoint", lambda: (lambda s: s if s["paused"] else None)(dbg.state()))
    check((state["code"], state["pc"]) == (step_identity, 0), "stopped on the first line")
    dbg.breakpoint(step_identity, False)
    # Over the first line's four instructions to the second line's first.
    dbg.send(STEP, struct.pack("<I", 1))
    state = wait_for("the step over", lambda: (lambda s: s if s["paused"] and s.get("pc") else None)(dbg.state()))
    check((state["code"], state["pc"]) == (step_identity, 32), "a step goes to the next line: %r" % state.get("pc"))
    # The event ends on its second line: the next line run is its first,
    # one frame later.
    dbg.send(STEP, struct.pack("<I", 0))
    state = wait_for("the step into", lambda: (lambda s: s if s["paused"] and s.get("pc") == 0 else None)(dbg.state()))
    check(state["code"] == step_identity, "the next frame's first line")
    dbg.send(RESUME)

    count = lambda: dbg.instances([100001])[100001]["variables"][100000]

    def steps_in_a_second():
        before = count()
        time.sleep(1)
        return count() - before

    # The room runs at 5 frames a second; unpaced, a frame of this small game
    # takes a few milliseconds, and up to some eighty on a machine loaded
    # many times over under the thread sanitizer: more than twice the room's
    # speed tells the two apart on any of them.
    check(steps_in_a_second() <= 7, "paced at the room's speed")
    dbg.request(FRAME_STATUS, struct.pack("<Ii", 1, 2))
    unpaced = steps_in_a_second()
    check(unpaced > 10, "with the display flag cleared the game runs unpaced (%d steps a second)" % unpaced)
    dbg.close()
    dbg = connect(port)
    check(dbg.frame_status() == 0, "a new link")
    time.sleep(0.1)
    check(steps_in_a_second() <= 7, "the debugger's leaving set the display flag again")
    dbg.close()


SESSIONS = {
    "full": session,
    "detailed": session_detailed,
    "wait": session_wait_at_start,
    "physics": session_physics,
    "lines": session_lines,
}
GAME = None


def main():
    global GAME
    client, game, output = sys.argv[1:4]
    GAME = game
    mode = sys.argv[4] if len(sys.argv) > 4 else "full"
    port = free_port()
    env = dict(os.environ, VESK_DEBUGGER_TOKEN=TOKEN)
    log_path = output + ".debug"
    # fmt: off
    arguments = [client, "-headless", "-game", game, "-output", output, "-debugoutput", log_path,
                 "-debugger", str(port)]
    # fmt: on
    if mode == "wait":
        arguments.append("-debuggerwait")
    with open(output + ".console", "wb") as log:
        process = subprocess.Popen(arguments, stdout=log, stderr=subprocess.STDOUT, env=env)
        try:
            SESSIONS[mode](port)
            if mode == "full":
                # show_error's abort ends the run as the game asked (status 0).
                code = process.wait(timeout=PATIENCE)
                check(code == 0, "the game ends after its error (status %d)" % code)
                check("stopped by the debugger" in open(output, errors="replace").read(), "the error is reported")
            else:
                process.kill()
                process.wait(timeout=PATIENCE)
        except Exception as failure:  # report every failure with the client's side
            process.kill()
            process.wait()
            print("FAILED:", repr(failure))
            print(open(log_path, errors="replace").read())
            return 1
    print(open(log_path, errors="replace").read())
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
