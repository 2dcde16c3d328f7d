"""A remote debugger written from the link's packet format (Python standard
library only), driving the test client over loopback.

    debugger_client.py <client> <game file> <output file>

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
INSTANCES, BREAKPOINTS, CALL_STACK, DATA_STRUCTURES = 7, 9, 11, 13
RESTART, PICKED, BUFFERS, SET_VALUE, BATCH, QUIT = 14, 15, 16, 17, 19, 20
DS_LIST, DS_MAP = 0, 1
# State flags: instance list, globals, call stack.
STATE_FLAGS = (1 << 0) | (1 << 3) | (1 << 6)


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
        text = self.data[self.at:self.at + n]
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


def read_instance_block(r, new_format=True):
    block = {"id": r.u32(), "object_index": r.u32()}
    names = ["x", "y", "direction", "friction", "gravity", "gravity_direction", "hspeed", "vspeed", "speed",
             "xprevious", "yprevious"]
    for name in names:
        block[name] = r.f32()
    block["sprite_index"] = r.s32()
    r.take("ffIfIfff")  # image_alpha .. image_yscale
    r.take("12I")       # alarms
    r.take("IffIfffff")  # path_index .. ystart
    block["persistent"], block["depth"], block["visible"] = r.u32(), r.f32(), r.u32()
    r.take("iI4i4f")    # mask_index, solid, bounding box, sprite size
    r.take("18I")       # physics group
    r.take("IIffI")     # time line
    if new_format:
        r.f32()         # layer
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

    def frame_status(self, echo=7):
        r = self.request(FRAME_STATUS, struct.pack("<Ii", echo, 0))
        paused, echoed = r.u32(), r.u32()
        check(echoed == echo, "frame status echoes its value")
        r.s32()  # mean frame time
        r.u32()
        r.u64()
        r.string()
        return paused

    def state(self):
        """Request 11: the state, with the running frame when paused in code."""
        r = self.request(CALL_STACK, struct.pack("<i", STATE_FLAGS))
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
        globals_ = {}
        for _ in range(r.u32()):
            key = r.s32()
            r.u32()  # no name
            globals_[key] = r.value()
        state["globals"] = globals_
        state["error"] = r.string()
        state["ds_counts"] = r.take("6I")
        state["instances"] = [r.take("II") for _ in range(r.u32())]
        return state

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

    def breakpoint(self, address, on):
        self.send(BREAKPOINTS, struct.pack("<IQI", 1, address, 1 if on else 0))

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


def game_structure(dbg):
    r = dbg.request(GAME_STRUCTURE)
    check(r.take("III")[0:2] == (0x5645525F, 9), "the structure starts with its version")
    check(r.u32() == 0x434F4445, "then the code")
    code = {}
    for _ in range(r.u32()):
        index, name, size = r.u32(), r.string(), r.u32()
        data = r.data[r.at:r.at + size]
        r.at += (size + 3) // 4 * 4
        code[name] = (index, data)
    return code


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

    code = game_structure(dbg)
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

    check(dbg.window(DS_LIST, list_id) == (3, [1.0, 2.0, 3.0]), "the list's contents")
    check(dbg.window(DS_LIST, list_id, 1) == (3, [2.0, 3.0]), "a list window from an entry")
    check(dbg.window(DS_MAP, map_id) == (1, {"hp": 42.0}), "the map's contents")
    check(dbg.window(DS_LIST, 77) is None, "a missing list")

    r = dbg.request(BUFFERS, struct.pack("<iiiii", 2, buffer_id, 0, 99, 0))
    check(r.u32() == 2, "two buffer answers")
    check(r.u32() == buffer_id, "the buffer's id")
    size, kind, alignment, position, offset, length = r.take("6I")
    check((size, kind, alignment, offset, length) == (16, 0, 1, 0, 16), "the buffer's size, kind and bytes")
    check(r.data[r.at:r.at + 16] == bytes([5] * 16), "the buffer's bytes as the game filled them")
    r.at += length
    check(r.take("II") == (99, 0xFFFFFFFF), "a missing buffer")

    # A batch: the picked instance and a frame status in one reply.
    r = dbg.request(BATCH, struct.pack("<iiIi", 2, PICKED, FRAME_STATUS, 5) + struct.pack("<i", 0))
    check(r.u32() == 2 and r.u32() == PICKED and r.s32() == -1, "a batch answers each request in turn")
    check(r.u32() == FRAME_STATUS and r.u32() == 0 and r.u32() == 5, "the batch's frame status")

    # A breakpoint at the step event's first instruction stops the game there.
    dbg.breakpoint(step_identity, True)
    state = wait_for("the breakpoint", lambda: (lambda s: s if s["paused"] else None)(dbg.state()))
    check((state["code"], state["pc"], state["self"]) == (step_identity, 0, 100001),
          "stopped in the step event at the breakpoint, on its instance")
    check(state["levels"] == 0, "no script calls beneath the event")
    count_at_break = dbg.instances([100001])[100001]["variables"][100000]

    # One step: the next instruction.
    next_pc = instruction_length(struct.unpack_from("<I", step_code, 0)[0])
    dbg.breakpoint(step_identity, False)
    dbg.send(STEP, struct.pack("<I", 0))
    state = wait_for("the step", lambda: (lambda s: s if s["paused"] and s.get("pc") == next_pc else None)(dbg.state()))
    check(state["code"] == step_identity, "the step stays in the step event")
    check(dbg.instances([100001])[100001]["variables"][100000] == count_at_break, "stopped, the game does not move")

    # Resumed, the game runs on.
    dbg.send(RESUME)
    wait_for("the game to run on",
             lambda: dbg.instances([100001])[100001]["variables"][100000] > count_at_break + 2)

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


def main():
    client, game, output = sys.argv[1:4]
    port = free_port()
    env = dict(os.environ, VESK_DEBUGGER_TOKEN=TOKEN)
    log_path = output + ".debug"
    with open(output + ".console", "wb") as log:
        process = subprocess.Popen([client, "-headless", "-game", game, "-output", output, "-debugoutput", log_path,
                                    "-debugger", str(port)],
                                   stdout=log, stderr=subprocess.STDOUT, env=env)
        try:
            session(port)
            # show_error's abort ends the run as the game asked (status 0).
            code = process.wait(timeout=PATIENCE)
            check(code == 0, "the game ends after its error (status %d)" % code)
            check("stopped by the debugger" in open(output, errors="replace").read(), "the error is reported")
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
