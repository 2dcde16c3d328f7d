"""The codec against the client's own table and against Python's struct,
which knows nothing of our layouts."""
import os
import random
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

from gameserver import codec  # noqa: E402


def sample_values(layout, rng):
    """Values that fill a layout: numbers at their types' edges, texts with
    multi-byte characters, groups of zero to three rows."""
    values = []
    for f in layout.fields:
        if f.group is not None:
            values.append([sample_values(f.group, rng) for _ in range(rng.randrange(4))])
            continue
        for _ in range(f.repeat):
            if f.kind == "s":
                values.append(rng.choice(["", "spr_blig", "Ånd:ö;x", "a" * 300]))
            elif f.kind in ("f32", "f64"):
                values.append(rng.choice([0.0, -1.5, 1024.25]))
            else:
                low, high = codec._RANGES[f.kind]
                values.append(rng.choice([low, high, (low + high) // 2]))
    return values


def struct_pack(layout, values):
    """The same message by struct alone."""
    formats = {"u8": "B", "s8": "b", "u16": "H", "s16": "h", "u32": "I", "s32": "i", "f32": "f", "f64": "d"}
    out = b""
    values = list(values)
    for f in layout.fields:
        if f.group is not None:
            rows = values.pop(0)
            out += struct.pack("<" + formats[f.kind], len(rows))
            for row in rows:
                out += struct_pack(f.group, row)
            continue
        for _ in range(f.repeat):
            v = values.pop(0)
            out += v.encode("utf-8") + b"\0" if f.kind == "s" else struct.pack("<" + formats[f.kind], v)
    return out


class SharedTable(unittest.TestCase):
    def test_every_server_message_round_trips_and_matches_struct(self):
        rng = random.Random(7)
        self.assertEqual(len(codec.SERVER.handled), 159)
        for message in codec.SERVER:
            for _ in range(3):
                values = sample_values(message.layout, rng)
                payload = message.encode(*values)
                self.assertEqual(payload, bytes([message.id]) + struct_pack(message.layout, values), message.name)
                decoded, end = message.layout.unpack(payload, 1)
                self.assertEqual(end, len(payload), message.name)
                self.assertEqual(decoded, values, message.name)

    def test_every_request_form_round_trips(self):
        rng = random.Random(8)
        for message in codec.REQUESTS:
            for layout in message.layouts:
                values = sample_values(layout, rng)
                payload = bytes([message.id]) + layout.pack(values)
                got, decoded = codec.decode_request(payload)
                self.assertIs(got, message)
                self.assertEqual(decoded, values, message.name)

    def test_the_tables_come_from_the_client_sources(self):
        # A handled row of the client's table, read through its layout.
        self.assertEqual(codec.SERVER["PLAYER_VITALS"].layout.text, "4*u16")
        self.assertEqual(codec.SERVER["ITEM_DEFINITION"].id, 4)
        self.assertEqual(codec.REQUESTS["SEND_CHAT"].id, 13)


class Refusals(unittest.TestCase):
    def test_values_that_do_not_fit_are_refused(self):
        # fmt: off
        cases = [("PLAYER_VITALS", (70000, 1, 1, 1)), ("PLAYER_VITALS", (-1, 1, 1, 1)),
                 ("PLAYER_VITALS", (1, 1, 1)), ("PLAYER_VITALS", (1, 1, 1, 1, 1)),
                 ("NOTICE", ("a\0b",)), ("NOTICE", (5,)), ("ONLINE_COUNT", ("5",)),
                 ("ITEM_DEFINITION", ([["a"] * 34],))]
        # fmt: on
        for name, values in cases:
            with self.subTest(name=name, values=values), self.assertRaises(codec.LayoutError):
                codec.encode(name, *values)

    def test_requests_that_end_early_or_are_unknown_are_refused(self):
        cases = [b"", b"\x0d", b"\x0dAnn\x00\x00", b"\x0dAnn\x00\x00hi", b"\x05", b"\xfe", b"\x5c\x01\x02"]
        for payload in cases:
            with self.subTest(payload=payload), self.assertRaises(codec.LayoutError):
                codec.decode_request(payload)

    def test_a_count_larger_than_the_message_ends_at_its_end(self):
        with self.assertRaises(codec.LayoutError):
            codec.SERVER["ITEM_DEFINITION"].layout.unpack(b"\x04\xff\xff" + b"a\x00" * 10, 1)

    def test_the_longer_form_of_a_request_wins_when_it_fits(self):
        plain = b"\x12Ann\x00spr_punch\x00" + struct.pack("<IHbB", 10, 20, -1, 0)
        _, values = codec.decode_request(plain)
        self.assertEqual(values, ["Ann", "spr_punch", 10, 20, -1, 0])
        _, values = codec.decode_request(plain + b"0\x00")
        self.assertEqual(values[-1], "0")


if __name__ == "__main__":
    unittest.main()
