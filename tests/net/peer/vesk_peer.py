#!/usr/bin/env python3
"""A scripted peer of the game client's network protocol, for tests on loopback.

Written from the wire format alone (standard library only): it never calls
the runner's code. It runs one script, a JSON list of steps given on the
command line (or "@file" naming a file that holds it), and prints what it saw, one line per fact, on standard output.
The first line is always "PORT <n>": the loopback port it listens on (TCP
server and UDP roles), so the test knows where to connect.

The runner's protocol, as read here:
  frame      u32 0xDEADC0DE, u32 12, u32 payload length, payload   (little-endian)
  greeting   server -> client: "KD:Vantre-Connect" and a zero byte (18 bytes)
  answer     client -> server: u32 A, u32 B, u32 16, u32 0 (16 bytes)
  confirm    server -> client: u32 C, u32 D, u32 12
  refusal    server -> client: "KD:BYE" (6 bytes, no terminator)
  reliable UDP datagram: u32 crc, u32 type (0 plain, 1 data, 2 acks),
             u32 sequence, then the payload or a list of u32 sequences; the
             crc is the reflected CRC-32 over the bytes after it, started from
             0xFFFFFFFF and not inverted at the end.

Steps ({"op": ..., more keys}):
  accept                    wait for one TCP client (server role, the default)
  connect  port             connect to a runner server instead
  greet    [text] [hex]     send the greeting (or the given text + zero, or raw hex)
  bye                       send "KD:BYE" and close
  expect_answer             read 16 bytes; "answer ok" or "answer bad <hex>"
  confirm                   send the confirmation
  expect_greeting           (client role) read 18 bytes; "greeting ok" / "greeting bad <hex>"
  answer   [words]          (client role) send the answer (or the given words)
  expect_confirm            (client role) read 12 bytes; "confirm ok" / "confirm bad"
  send     payloads split   frames of the hex payloads; split "byte" (every byte
                            its own send), "segment" (all in one send) or "frame"
  send_header length        a lone header announcing `length` bytes
  send_partial hex keep     the first `keep` bytes of the frame of `hex`
  send_raw hex              the bytes as they are
  expect   count            read `count` frames; "frame <hex>" each
  expect_raw size           read exactly `size` bytes; "raw <hex>"
  wait_close                read until the runner closes; "closed"
  close                     close the connection
  pause    ms               wait `ms` milliseconds before the next step
  udp_hello                 (UDP) wait for one datagram; remember its sender; "hello <hex>"
  udp_send_reliable payloads duplicate drop
                            send reliable data datagrams to the remembered
                            sender, repeating those in `duplicate` and holding
                            back those in `drop` until an acknowledgement list
                            shows them missing; answers every acknowledgement
                            list it gets; ends when all data are acknowledged:
                            "acked all"
  udp_receive_reliable count drop
                            receive the runner's reliable data; the arrivals
                            whose order numbers are in `drop` are ignored
                            (lost); each new datagram prints "rely <hex>", each
                            repeat "dup <sequence>"; each is acknowledged at
                            once; ends after `count` distinct datagrams
  udp_send payloads framed  plain datagrams (with the frame header when framed)
  udp_expect count          read `count` datagrams; "datagram <hex>" each
"""
import binascii
import json
import os
import socket
import struct
import sys
import time

# The framing is the game server's own (tools/gameserver/framing.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
# fmt: off
from gameserver.framing import (ANSWER_A, ANSWER_B, CONFIRM_C, CONFIRM_D, FRAME_MAGIC, GREETING,  # noqa: E402,F401
                                REFUSAL, frame)
# fmt: on

SAFETY_TIMEOUT = 60.0


def say(line):
    print(line, flush=True)


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError("peer closed after %d of %d bytes" % (len(data), n))
        data += chunk
    return data


def rely_crc(body):
    return binascii.crc32(body) ^ 0xFFFFFFFF


def rely_datagram(kind, sequence, body):
    rest = struct.pack("<II", kind, sequence) + body
    return struct.pack("<I", rely_crc(rest)) + rest


def rely_parse(data):
    if len(data) < 12:
        return None
    crc, kind, sequence = struct.unpack_from("<III", data)
    if rely_crc(data[4:]) != crc:
        return None
    return kind & 0xFF, sequence, data[12:]


class Peer:
    def __init__(self):
        self.listener = None
        self.conn = None
        self.udp = None
        self.udp_peer = None
        self.sequence = 1000

    def next_sequence(self):
        self.sequence += 1
        return self.sequence

    # --- roles -----------------------------------------------------------
    def open(self, steps):
        if any(s["op"].startswith("udp_") for s in steps):
            self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.udp.bind(("127.0.0.1", 0))
            self.udp.settimeout(SAFETY_TIMEOUT)
            say("PORT %d" % self.udp.getsockname()[1])
        elif any(s["op"] == "connect" for s in steps):
            say("PORT 0")
        else:
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.bind(("127.0.0.1", 0))
            self.listener.listen(4)
            self.listener.settimeout(SAFETY_TIMEOUT)
            say("PORT %d" % self.listener.getsockname()[1])

    def tcp(self, conn):
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn.settimeout(SAFETY_TIMEOUT)
        self.conn = conn

    # --- stream steps ------------------------------------------------------
    def op_accept(self, step):
        conn, _ = self.listener.accept()
        self.tcp(conn)
        say("accepted")

    def op_connect(self, step):
        self.tcp(socket.create_connection(("127.0.0.1", step["port"]), timeout=SAFETY_TIMEOUT))
        say("connected")

    def op_greet(self, step):
        if "hex" in step:
            data = bytes.fromhex(step["hex"])
        elif "text" in step:
            data = step["text"].encode() + b"\x00"
        else:
            data = GREETING
        self.conn.sendall(data)

    def op_bye(self, step):
        self.conn.sendall(REFUSAL)
        self.op_close(step)

    def op_expect_answer(self, step):
        data = read_exact(self.conn, 16)
        ok = struct.unpack("<IIII", data) == (ANSWER_A, ANSWER_B, 16, 0)
        say("answer ok" if ok else "answer bad " + data.hex())

    def op_confirm(self, step):
        self.conn.sendall(struct.pack("<III", CONFIRM_C, CONFIRM_D, 12))

    def op_expect_greeting(self, step):
        data = read_exact(self.conn, 18)
        say("greeting ok" if data == GREETING else "greeting bad " + data.hex())

    def op_answer(self, step):
        words = step.get("words", [ANSWER_A, ANSWER_B, 16, 0])
        self.conn.sendall(struct.pack("<%dI" % len(words), *words))

    def op_expect_confirm(self, step):
        data = read_exact(self.conn, 12)
        ok = struct.unpack("<III", data) == (CONFIRM_C, CONFIRM_D, 12)
        say("confirm ok" if ok else "confirm bad " + data.hex())

    def op_send(self, step):
        frames = [frame(bytes.fromhex(p)) for p in step["payloads"]]
        split = step.get("split", "frame")
        if split == "segment":
            self.conn.sendall(b"".join(frames))
        elif split == "byte":
            for f in frames:
                for i in range(len(f)):
                    self.conn.sendall(f[i : i + 1])
                    # Give each byte a segment of its own (no timing is checked).
                    time.sleep(0.0005)
        else:
            for f in frames:
                self.conn.sendall(f)

    def op_send_header(self, step):
        self.conn.sendall(struct.pack("<III", FRAME_MAGIC, 12, step["length"]))

    def op_send_partial(self, step):
        self.conn.sendall(frame(bytes.fromhex(step["hex"]))[: step["keep"]])

    def op_send_raw(self, step):
        self.conn.sendall(bytes.fromhex(step["hex"]))

    def op_expect(self, step):
        for _ in range(step.get("count", 1)):
            magic, size, length = struct.unpack("<III", read_exact(self.conn, 12))
            if magic != FRAME_MAGIC or size != 12:
                say("bad header %08x %d" % (magic, size))
                return
            say("frame " + read_exact(self.conn, length).hex())

    def op_expect_raw(self, step):
        say("raw " + read_exact(self.conn, step["size"]).hex())

    def op_wait_close(self, step):
        while True:
            try:
                chunk = self.conn.recv(4096)
            except ConnectionResetError:
                chunk = b""
            if not chunk:
                break
        say("closed")

    def op_pause(self, step):
        time.sleep(step["ms"] / 1000.0)

    def op_close(self, step):
        if self.conn is not None:
            self.conn.close()
            self.conn = None

    # --- UDP steps ---------------------------------------------------------
    def op_udp_hello(self, step):
        data, self.udp_peer = self.udp.recvfrom(65536)
        say("hello " + data.hex())

    def send_acks(self, sequences):
        body = b"".join(struct.pack("<I", s) for s in sequences)
        self.udp.sendto(rely_datagram(2, self.next_sequence(), body), self.udp_peer)

    def op_udp_send_reliable(self, step):
        payloads = [bytes.fromhex(p) for p in step["payloads"]]
        duplicate = set(step.get("duplicate", []))
        drop = set(step.get("drop", []))
        pending = {}
        for i, payload in enumerate(payloads):
            sequence = self.next_sequence()
            datagram = rely_datagram(1, sequence, payload)
            pending[sequence] = datagram
            if i in drop:
                continue
            self.udp.sendto(datagram, self.udp_peer)
            if i in duplicate:
                self.udp.sendto(datagram, self.udp_peer)
        while pending:
            data, _ = self.udp.recvfrom(65536)
            parsed = rely_parse(data)
            if parsed is None or parsed[0] != 2:
                continue
            _, list_sequence, body = parsed
            for (acked,) in struct.iter_unpack("<I", body[: len(body) // 4 * 4]):
                pending.pop(acked, None)
            self.send_acks([list_sequence])
            # What the list did not cover was lost: send it (again).
            for datagram in pending.values():
                self.udp.sendto(datagram, self.udp_peer)
        say("acked all")

    def op_udp_receive_reliable(self, step):
        drop = set(step.get("drop", []))
        seen = set()
        arrival = 0
        while len(seen) < step["count"]:
            data, self.udp_peer = self.udp.recvfrom(65536)
            parsed = rely_parse(data)
            if parsed is None:
                say("bad datagram " + data.hex())
                continue
            kind, sequence, body = parsed
            if kind == 2:
                self.send_acks([sequence])
                continue
            if kind != 1:
                continue
            arrival += 1
            if arrival - 1 in drop:
                continue
            if sequence in seen:
                say("dup %d" % sequence)
            else:
                seen.add(sequence)
                say("rely " + body.hex())
            self.send_acks([sequence])

    def op_udp_send(self, step):
        for p in step["payloads"]:
            payload = bytes.fromhex(p)
            self.udp.sendto(frame(payload) if step.get("framed", True) else payload, self.udp_peer)

    def op_udp_expect(self, step):
        for _ in range(step.get("count", 1)):
            data, self.udp_peer = self.udp.recvfrom(65536)
            say("datagram " + data.hex())


def main():
    text = sys.argv[1]
    if text.startswith("@"):
        with open(text[1:], encoding="utf-8") as f:
            text = f.read()
    steps = json.loads(text)
    peer = Peer()
    peer.open(steps)
    try:
        for step in steps:
            getattr(peer, "op_" + step["op"])(step)
    except (EOFError, OSError) as error:
        say("error %s" % error)
        return 1
    say("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
