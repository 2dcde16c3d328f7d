"""Records what the local game server sends a client that logs in, for the
dispatch fuzz target's world: a new character registered, logged in, its
session started, its world built and entered, each server message as the
server framed it. Written as one file of messages, each a u32 little-endian
length and the payload (its id first).

Usage: python3 fuzz/record_login.py <file> [name]
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "gameserver", "tests"))

from harness import Harness  # noqa: E402


def main():
    path = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) > 2 else "Tester"
    harness = Harness()
    try:
        messages = harness.client().log_in(name)
    finally:
        harness.close()
    with open(path, "wb") as f:
        for payload in messages:
            f.write(struct.pack("<I", len(payload)) + payload)
    print("%d messages in %s: ids %s" % (len(messages), path, " ".join(str(m[0]) for m in messages)))


if __name__ == "__main__":
    main()
