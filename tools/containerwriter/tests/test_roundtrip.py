import struct
import unittest
import zlib

# fmt: off
from containerwriter import (Background, Code, CodeEntry, CodeLocals, Container, Event,
                             Function, Functions, GlobalInit, Header, Instance, Language,
                             Languages, Object, Objects, PageEntry, Room, Rooms, Script,
                             Scripts, Texture, TexturePages, Textures, Tile, Variable,
                             Variables, View, images)
# fmt: on
from containerwriter.tests.reader import Reader


def words(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def game(version=15, major=1):
    code = Code(
        [
            CodeEntry("gml_Script_hello", words(0xAA, 0, 0xBB, 0, 0xCC, 0), locals=2),
            CodeEntry("gml_Object_obj_player_Create_0", words(1, 0xF0000000, 2, 0xF0000000, 3, 0)),
            CodeEntry("gml_Object_obj_player_Step_0"),
            CodeEntry("gml_RoomCC_rm_start_0"),
        ]
    )
    objects = Objects(
        [
            Object("obj_base", depth=-5, persistent=True, events=[Event(3, 0, "gml_Object_obj_player_Step_0")]),
            None,
            Object(
                "obj_player",
                sprite=4,
                solid=True,
                parent="obj_base",
                points=[(1.0, 2.0)],
                events=[
                    Event(0, 0, "gml_Object_obj_player_Create_0"),
                    Event(7, 10, 2),
                    Event(7, 4, 3),
                    Event(4, 0, None),
                ],
            ),
        ]
    )
    rooms = Rooms(
        [
            Room(
                "rm_start",
                caption="Start",
                width=800,
                height=600,
                speed=60,
                persistent=True,
                colour=0x112233,
                creation_code="gml_RoomCC_rm_start_0",
                views_enabled=True,
                clear_display_buffer=False,
                backgrounds=[Background(visible=True, index=3, x=5, y=6, stretch=True)],
                views=[View(visible=True, view_w=320, follow="obj_player")],
                instances=[
                    Instance(10, 20, "obj_player", creation_code=3, xscale=2.0, colour=0x80FF0000, rotation=90.0),
                    Instance(-1, -2, 0, id=100050),
                ],
                tiles=[Tile(x=1, y=2, background=3, id=10000005, xscale=0.5)],
            ),
            None,
        ]
    )
    # fmt: off
    return Container(
        Header(bytecode_version=version, major=major),
        code,
        Functions([Function("show_debug_message", [("gml_Script_hello", 0), ("gml_Script_hello", 16), (1, 16)]),
                   Function("instance_create")],
                  [CodeLocals("gml_Script_hello", ["a", "b"])] if version >= 15 else []),
        Variables([Variable("x", kind=-1, id=0, occurrences=[(1, 0), (1, 8)]),
                   Variable("score", kind=-5, id=3)], globals=1, instances=2, locals=2),
        Scripts([Script("hello", "gml_Script_hello"), None, Script("twice", 0)]),
        GlobalInit([2, "gml_Script_hello"]),
        objects, rooms,
        Languages(["greeting", "bye"], [Language("English", "GB", ["Hello", "Bye"]),
                                        Language("Deutsch", "DE", ["Hallo", "Tschüss"])]),
        Textures([Texture(images.solid_png(2, 1, (1, 2, 3, 4)), flags=1, extra=9),
                  Texture(images.raw_block(1, 1, images.RAW_RGBA32, b"\x10\x20\x30\x40"))]),
        TexturePages([PageEntry(1, 2, 3, 4, 0, 0, 3, 4, 3, 4, page=1)]),
    )
    # fmt: on


class RoundTrip(unittest.TestCase):
    def test_scripts_objects_rooms(self):
        r = Reader(game().to_bytes())
        self.assertEqual(r.scripts(), [("hello", 0), None, ("twice", 0)])
        objs = r.objects(15)
        self.assertIsNone(objs[1])
        base, player = objs[0], objs[2]
        self.assertEqual((base["name"], base["depth"], base["persistent"], base["parent"]), ("obj_base", -5, 1, -100))
        self.assertEqual(base["events"], [(3, 0, 2)])
        self.assertEqual((player["sprite"], player["solid"], player["visible"], player["parent"]), (4, 1, 1, 0))
        self.assertEqual(player["event_types"], 15)
        self.assertEqual(sorted(player["events"]), [(0, 0, 1), (4, 0, -1), (7, 4, 3), (7, 10, 2)])
        self.assertEqual(player["points"], [(1.0, 2.0)])
        self.assertAlmostEqual(player["friction"], 0.2, places=6)

        room = r.rooms()[0]
        self.assertIsNone(r.rooms()[1])
        self.assertEqual(
            (room["name"], room["caption"], room["width"], room["height"], room["speed"]),
            ("rm_start", "Start", 800, 600, 60),
        )
        self.assertEqual((room["persistent"], room["colour"], room["creation_code"]), (1, 0x112233, 3))
        self.assertEqual(room["flags"], 0b101)
        self.assertEqual(room["backgrounds"], [[1, 0, 3, 5, 6, 1, 1, 0, 0, 1]])
        self.assertEqual(room["views"], [[1, 0, 0, 320, 480, 0, 0, 640, 480, 32, 32, -1, -1, 2]])
        first, second = room["instances"]
        self.assertEqual(
            (first["x"], first["y"], first["object"], first["code"], first["pre_code"]), (10, 20, 2, 3, -1)
        )
        self.assertEqual(
            (first["xscale"], first["yscale"], first["colour"], first["rotation"]), (2.0, 1.0, 0x80FF0000, 90.0)
        )
        self.assertEqual((second["id"], first["id"]), (100050, 100051))
        self.assertEqual(room["tiles"], [[1, 2, 3, 0, 0, 16, 16, 1000000, 10000005, 0.5, 1.0, 0xFFFFFFFF]])
        self.assertEqual(r.header()["last_instance_id"], 100051)

    def test_old_versions_leave_out_the_physics_block(self):
        for version, has_friction in ((5, None), (8, False), (9, True)):
            with self.subTest(version=version):
                r = Reader(game(version).to_bytes())
                player = r.objects(version)[2]
                self.assertEqual(player["events"][0], (0, 0, 1))
                self.assertEqual("physics" in player, version >= 6)
                self.assertEqual("friction" in player, bool(has_friction))

    def test_code_records_new_format(self):
        r = Reader(game(15).to_bytes())
        code = r.code(15)
        # fmt: off
        self.assertEqual([c["name"] for c in code], ["gml_Script_hello", "gml_Object_obj_player_Create_0",
                                                     "gml_Object_obj_player_Step_0", "gml_RoomCC_rm_start_0"])
        # fmt: on
        self.assertEqual(code[0]["locals"], 2)
        self.assertEqual(code[2]["bytecode"], b"")
        self.assertEqual(code[1]["bytecode"][:4], words(1))
        self.assertEqual([c["shares"] for c in code], [0, 0, 0, 0])

    def test_code_records_old_format(self):
        r = Reader(game(14).to_bytes())
        code = r.code(14)
        self.assertEqual(code[0]["bytecode"][0:4], words(0xAA))
        self.assertEqual(len(code[0]["bytecode"]), 24)

    def test_shared_bytecode(self):
        c = Container(Header(), Code([CodeEntry("a", words(5, 6)), CodeEntry("b", shares="a")]))
        code = Reader(c.to_bytes()).code(15)
        self.assertEqual(code[1]["at"], code[0]["at"])
        self.assertEqual(code[1]["bytecode"], words(5, 6))
        self.assertEqual(code[1]["shares"], 1)

    def test_function_and_variable_chains(self):
        for version in (14, 15):
            with self.subTest(version=version):
                r = Reader(game(version).to_bytes())
                code = r.code(version)
                funcs, local_table = r.functions(version)
                name, n, first = funcs[0]
                self.assertEqual((name, n), ("show_debug_message", 3))
                expected = [code[0]["at"], code[0]["at"] + 16, code[1]["at"] + 16]
                self.assertEqual(r.chain(first, n), expected)
                self.assertEqual(r.u32(code[1]["at"] + 20), 0)  # end of the chain
                self.assertEqual(funcs[1], ("instance_create", 0, 0))
                counts, variables = r.variables(version)
                if version >= 15:
                    self.assertEqual(counts, (1, 2, 2))
                    self.assertEqual(local_table, [("gml_Script_hello", [(0, "a"), (1, "b")])])
                    name, kind, vid, n, first = variables[0]
                    self.assertEqual((name, kind, vid, n), ("x", -1, 0, 2))
                    self.assertEqual(r.chain(first, n, bits=28), [code[1]["at"], code[1]["at"] + 8])
                    self.assertEqual(variables[1], ("score", -5, 3, 0, 0))
                else:
                    name, n, first = variables[0]
                    self.assertEqual(r.chain(first, n, bits=29), [code[1]["at"], code[1]["at"] + 8])
        # The top bits of a variable operand survive (4 of them from version 15, else 3).
        for version, expected in ((15, 0xF0000008), (14, 0xE0000008)):
            r = Reader(game(version).to_bytes())
            self.assertEqual(r.u32(r.code(version)[1]["at"] + 4), expected)

    def test_languages(self):
        entries, langs = Reader(game().to_bytes()).languages()
        self.assertEqual(entries, ["greeting", "bye"])
        self.assertEqual(langs, [("English", "GB", ["Hello", "Bye"]), ("Deutsch", "DE", ["Hallo", "Tschüss"])])

    def test_textures(self):
        for major in (1, 2):
            with self.subTest(major=major):
                r = Reader(game(15, major).to_bytes())
                (flags0, extra0, png_at), (flags1, _, raw_at) = r.textures(major >= 2)
                self.assertEqual((flags0, extra0 if major >= 2 else 9), (1, 9))
                self.assertEqual(png_at % 4, 0)
                self.assertEqual(r.data[raw_at : raw_at + 20], b"RAW " + words(1, 1, 0) + b"\x10\x20\x30\x40")
                self.assertEqual(decode_png(r.data[png_at:]), (2, 1, bytes([1, 2, 3, 4] * 2)))

    def test_texture_pages_and_global_init(self):
        r = Reader(game().to_bytes())
        pos, _ = r.body("TPAG")
        entry = r.pointer_list(pos)[0]
        self.assertEqual([r.i16(entry + 2 * k) for k in range(11)], [1, 2, 3, 4, 0, 0, 3, 4, 3, 4, 1])
        pos, length = r.body("GLOB")
        self.assertEqual([r.u32(pos + 4 * k) for k in range(3)], [2, 2, 0])

    def test_unknown_references_are_refused(self):
        for bad in (
            Scripts([Script("s", "missing")]),
            Objects([Object("o", parent="nobody")]),
            Rooms([Room("r", instances=[Instance(0, 0, "nothing")])]),
        ):
            with self.subTest(chunk=bad.tag):
                with self.assertRaises(ValueError):
                    Container(Header(), Code([]), bad).to_bytes()


def decode_png(data):
    """Width, height and RGBA pixels of an 8-bit RGBA PNG without filters."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", None
    while True:
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length : pos + 12 + length])[0]
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    return width, height, b"".join(raw[y * stride + 1 : (y + 1) * stride] for y in range(height))


if __name__ == "__main__":
    unittest.main()
