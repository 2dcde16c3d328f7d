"""Records what the local game server sends a client that logs in, for the
dispatch fuzz target's world, each server message as the server framed it:
its session started, its world built and entered. Written as one file of
messages, each a u32 little-endian length and the payload (its id first).

  new        a character registered and logged in at once
  returning  a character that played before: it holds items in every tab
             and its storage, is the royal of a circle with a second member,
             and has parcels waiting besides its welcome one; the second
             player has set up a merchant in the world room, which falls and
             stands there as the server's settings say

Usage: python3 fuzz/record_login.py <file> [new|returning]
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "gameserver", "tests"))

from harness import Harness, text  # noqa: E402

NAME = "Tester"
USE_MERCHANT, MERCHANT_TOKEN = 143, "spr_merchant_public"

# What the returning character holds: a few of each tab's kind and a stack
# in storage, so each tab's rows have entries of their own.
# fmt: off
HOLDINGS = [("spr_rapier", 1, None), ("spr_whip", 1, None), ("spr_classicsword", 1, None),
            ("spr_invtoken", 2, None), ("spr_stoken_1", 3, None), ("spr_ltoken_50", 1, None),
            ("spr_weaponskin_bone", 1, None), ("spr_mount_bligrider", 1, None), ("spr_bdr_1", 4, "storage")]
# fmt: on


def returning_login(harness):
    from gameserver import claims

    server = harness.server
    tester = harness.client("tester first")
    tester.log_in(NAME)
    friend = harness.client("friend")
    friend.log_in("Friend")
    # A circle of two: founded alone, the friend invited and saying yes.
    tester.request(b"\xeb" + text("create") + text("Blades") + text(""))
    tester.request(b"\xeb" + text("invite") + text("Blades") + text("Friend"))
    friend.request(b"\xef" + text("invite") + text("1"))
    # The friend's merchant, set up where the friend stands.
    harness.give("Friend", MERCHANT_TOKEN, 1, "consumables")
    friend.request(bytes([USE_MERCHANT]) + text(MERCHANT_TOKEN))
    for key, count, tab in HOLDINGS:
        harness.give(NAME, key, count, tab)
    claims.send(
        server,
        NAME,
        claims.new_claim(
            server, "Friend", "For the road", "Take these.", [["spr_potion_stamina_1", 2], ["spr_oak2x4", 1]], 50, 5
        ),
    )
    claims.send(server, NAME, claims.new_claim(server, "Vesk", "A prize", "You won!", [["spr_ltoken_25", 1]], 0, 20))
    server.leave(tester.session)
    return harness.client("tester again").log_in(NAME, register=False)


def main():
    path = sys.argv[1]
    kind = sys.argv[2] if len(sys.argv) > 2 else "new"
    if kind not in ("new", "returning"):
        sys.exit("record_login.py: the login is new or returning, not %r" % kind)
    harness = Harness()
    try:
        messages = harness.client().log_in(NAME) if kind == "new" else returning_login(harness)
    finally:
        harness.close()
    with open(path, "wb") as f:
        for payload in messages:
            f.write(struct.pack("<I", len(payload)) + payload)
    print("%d messages in %s: ids %s" % (len(messages), path, " ".join(str(m[0]) for m in messages)))


if __name__ == "__main__":
    main()
