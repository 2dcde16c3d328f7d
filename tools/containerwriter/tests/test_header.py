import struct
import unittest

from containerwriter import Container, Header, Instance, Room, Rooms
from containerwriter.tests.reader import Reader


def body_words(data, tag="GEN8"):
    r = Reader(data)
    pos, length = r.body(tag)
    return [r.u32(pos + 4 * i) for i in range(length // 4)], r, pos


class HeaderFields(unittest.TestCase):
    def test_word_offsets(self):
        # fmt: off
        h = Header(bytecode_version=14, tag_suppression=1, game_id=77, major=1, minor=2,
                   release=3, build_number=4, window_width=800, window_height=600,
                   flags=0x8003, guid=bytes(range(16)), usage_guid=bytes(range(16, 32)),
                   value64=0x1122334455667788, feature_flags=0xFFFFFFFF00000004,
                   steam_app_id=480, word31=9, last_tile_id=10000050,
                   config_name="Cfg", game_name="vesk", display_name="Vesk")
        # fmt: on
        words, r, _ = body_words(Container(h).to_bytes())
        self.assertEqual(words[0], 0x0E01)  # byte 0 flag, byte 1 version
        self.assertEqual(r.text(words[2]), "Cfg")
        self.assertEqual(words[3], 100000)  # no rooms: no instances
        self.assertEqual(words[4], 10000050)
        self.assertEqual(words[5], 77)
        self.assertEqual(b"".join(struct.pack("<I", w) for w in words[6:10]), bytes(range(16)))
        self.assertEqual(r.text(words[10]), "vesk")
        self.assertEqual(words[11:18], [1, 2, 3, 4, 800, 600, 0x8003])
        self.assertEqual(b"".join(struct.pack("<I", w) for w in words[19:23]), bytes(range(16, 32)))
        self.assertEqual([words[1], words[18], words[23], words[24]], [0, 0, 0, 0])
        self.assertEqual(r.text(words[25]), "Vesk")
        self.assertEqual(words[26:32], [0x55667788, 0x11223344, 4, 0xFFFFFFFF, 480, 9])
        self.assertEqual(words[32], 0)  # room count

    def test_room_order_is_at_word_32_for_every_version(self):
        at = 128  # byte offset of the room count
        for version in (6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17):
            with self.subTest(version=version):
                h = Header(bytecode_version=version, room_order=[2, 0, 1])
                words, r, pos = body_words(Container(h).to_bytes())
                self.assertEqual(r.u32(pos + at), 3)
                self.assertEqual([r.i32(pos + at + 4 * k) for k in (1, 2, 3)], [2, 0, 1])
                self.assertEqual(len(words) * 4, at + 16)

    def test_second_generation_tail(self):
        h = Header(bytecode_version=14, major=2, room_order=[5], game_speed=60.0, usage_report=1, game_guid=b"G" * 16)
        words, r, pos = body_words(Container(h).to_bytes())
        tail = pos + 128 + 8
        self.assertEqual(words[34:44], [0] * 10)
        self.assertEqual(r.f32(tail + 40), 60.0)
        self.assertEqual(r.u32(tail + 44), 1)
        self.assertEqual(r.data[tail + 48 : tail + 64], b"G" * 16)
        self.assertEqual(len(words) * 4, 128 + 8 + 64)

    def test_no_tail_for_first_generation_or_older_versions(self):
        for h in (Header(bytecode_version=14, major=1), Header(bytecode_version=13, major=2)):
            with self.subTest(version=h.bytecode_version, major=h.major):
                words, _, _ = body_words(Container(h).to_bytes())
                self.assertEqual(words[-1], 0)  # room count 0 ends it
                self.assertEqual(len(words), 33)  # 32 words and the room count: no tail

    def test_room_order_defaults_to_every_room_and_accepts_names(self):
        rooms = Rooms([Room("a"), None, Room("c")])
        self.assertEqual(Reader(Container(Header(), rooms).to_bytes()).header()["room_order"], [0, 1, 2])
        h = Header(room_order=["c", "a"])
        self.assertEqual(Reader(Container(h, rooms).to_bytes()).header()["room_order"], [2, 0])

    def test_last_instance_id_follows_the_rooms(self):
        rooms = Rooms(
            [
                Room("a", instances=[Instance(0, 0, 0, id=100010), Instance(0, 0, 0)]),
                Room("b", instances=[Instance(0, 0, 0)]),
            ]
        )
        data = Container(Header(), rooms).to_bytes()
        r = Reader(data)
        self.assertEqual(r.header()["last_instance_id"], 100012)
        ids = [i["id"] for room in r.rooms() for i in room["instances"]]
        self.assertEqual(ids, [100010, 100011, 100012])
        explicit = Container(Header(last_instance_id=5), rooms).to_bytes()
        self.assertEqual(Reader(explicit).header()["last_instance_id"], 5)


if __name__ == "__main__":
    unittest.main()
