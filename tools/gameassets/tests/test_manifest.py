"""The game's container tool: placing entries by index, resolving names,
leaving out code that does not exist, and the built file as our independent
reader sees it."""

import json
import os
import tempfile
import unittest

from containerwriter.description import build_bytes
from containerwriter.tests.reader import Reader
from gameassets.fonts import Rasteriser
from gameassets.manifest import Manifest, ManifestError, drawn, game_units, place_by_index

GAME = os.path.join(os.path.dirname(__file__), "..", "..", "..", "game")


def write_manifest(folder, **kinds):
    for kind, data in kinds.items():
        with open(os.path.join(folder, kind + ".json"), "w") as f:
            json.dump(data, f)


class PlaceByIndex(unittest.TestCase):
    def test_entries_land_at_their_index_with_holes_between(self):
        slots = place_by_index([{"index": 2, "name": "b"}, {"index": 0, "name": "a"}], "objects")
        self.assertEqual(slots, [{"name": "a"}, None, {"name": "b"}])

    def test_faults_are_named(self):
        cases = [
            ([{"index": 1, "name": "a"}, {"index": 1, "name": "b"}], "index 1 given to both 'a' and 'b'"),
            ([{"index": 0, "name": "a"}, {"index": 1, "name": "a"}], "names given twice: ['a']"),
            ([{"name": "a"}], "'a' has no valid index"),
            ([{"index": -1, "name": "a"}], "'a' has no valid index"),
        ]
        for entries, message in cases:
            with self.subTest(message):
                with self.assertRaises(ManifestError) as e:
                    place_by_index(entries, "objects")
                self.assertIn(message, str(e.exception))


class SmallManifest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.assets = os.path.join(self.dir.name, "assets")
        os.mkdir(self.assets)
        # fmt: off
        write_manifest(
            self.assets,
            header={"header": {"game_name": "g", "room_order": ["rm_b", "rm_a"]}},
            sprites=[{"index": 3, "name": "spr_big", "width": 1200, "height": 20, "frame_count": 2,
                      "origin": [600, 10]},
                     {"index": 0, "name": "spr_block", "width": 4, "height": 2, "collision_kind": 1}],
            backgrounds=[{"index": 1, "name": "bg_sky"}],
            objects=[{"index": 1, "name": "obj_a", "sprite": "spr_big", "mask": "spr_block"}],
            rooms=[{"index": 0, "name": "rm_a", "creation_code_unit": "qel_Room_rm_a_Create",
                    "backgrounds": [{"visible": True, "index": "bg_sky"}],
                    "views": [{"visible": True, "follow": "obj_a"}],
                    "instances": [{"x": 1, "y": 2, "object": "obj_a", "id": 100000,
                                   "creation_code_unit": "qel_RoomCC_rm_a_1_Create"}]},
                   {"index": 1, "name": "rm_b"}])
        # fmt: on

    def tearDown(self):
        self.dir.cleanup()

    def test_names_become_indices_and_missing_units_are_left_out(self):
        units = [
            "qel_Object_obj_a_Collision_1",
            "qel_Object_obj_a_Step_0",
            "qel_Room_rm_a_Create",
            "qel_Script_get_word",
        ]
        d = Manifest(self.assets, units).description()
        obj = d["objects"][1]
        self.assertIsNone(d["objects"][0])
        self.assertEqual((obj["sprite"], obj["mask"]), (3, 0))
        self.assertEqual(obj["events"], [{"type": 4, "subtype": 1, "code": 0}, {"type": 3, "subtype": 0, "code": 1}])
        self.assertEqual(d["scripts"], [{"name": "get_word", "code": 3}])
        room = d["rooms"][0]
        self.assertEqual(room["creation_code"], 2)
        self.assertEqual(room["backgrounds"][0]["index"], 1)
        self.assertEqual(room["views"][0]["follow"], 1)
        self.assertEqual(room["instances"][0]["object"], 1)
        self.assertIsNone(room["instances"][0]["creation_code"])

    def test_room_tiles_are_numbered_across_the_rooms_and_keep_their_blend(self):
        with open(os.path.join(self.assets, "tiles.json"), "w") as f:
            json.dump(
                {
                    "rm_b": [["bg_sky", 5, 6, 0, 0, 16, 16, 1000]],
                    "rm_a": [["bg_sky", 1, 2, 3, 4, 8, 9, -10], ["bg_sky", 0, 0, 0, 0, 32, 32, 7, 4286611584]],
                },
                f,
            )
        d = Manifest(self.assets, []).description()
        a, b = d["rooms"][0]["tiles"], d["rooms"][1]["tiles"]
        # fmt: off
        self.assertEqual(a[0], {"background": 1, "x": 1, "y": 2, "left": 3, "top": 4, "width": 8, "height": 9,
                                "depth": -10, "id": 10000001, "colour": 0xFFFFFFFF})
        # fmt: on
        self.assertEqual((a[1]["id"], a[1]["colour"]), (10000002, 0xFF808080))
        self.assertEqual(b[0]["id"], 10000003)
        self.assertEqual(d["header"]["last_tile_id"], 10000003)

    def test_an_event_unit_of_no_object_is_an_error(self):
        for unit in ("qel_Object_obj_none_Create_0", "qel_Object_obj_a_Jump_0"):
            with self.assertRaises(ManifestError):
                Manifest(self.assets, [unit]).description()

    def test_every_unit_macro_names_its_unit(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "units.cpp"), "w") as f:
                # fmt: off
                f.write("GAME_EVENT(obj_a, Step, 2) {}\nGAME_EVENT(qel_Object_obj_a_Collision_1) {}\n"
                        "GAME_SCRIPT(get_word) {}\nGAME_ROOM_CODE(rm_a) {}\nGAME_INSTANCE_CODE(rm_a, 620) {}\n")
                # fmt: on
            # fmt: off
            self.assertEqual(game_units(folder), ["qel_Object_obj_a_Collision_1", "qel_Object_obj_a_Step_2",
                                                  "qel_RoomCC_rm_a_620_Create", "qel_Room_rm_a_Create",
                                                  "qel_Script_get_word"])
            # fmt: on

    def test_an_unknown_name_is_an_error(self):
        write_manifest(self.assets, objects=[{"index": 0, "name": "obj_a", "sprite": "spr_none"}])
        with self.assertRaises(ManifestError) as e:
            Manifest(self.assets, []).description()
        self.assertIn("no sprite named 'spr_none'", str(e.exception))

    def test_the_file_holds_every_resource_at_its_index(self):
        data, _ = build_bytes(Manifest(self.assets, []).description(), self.assets)
        r = Reader(data)
        self.assertEqual(r.header()["room_order"], [1, 0])
        self.assertEqual([o and o["name"] for o in r.objects(15)], [None, "obj_a"])
        rooms = r.rooms()
        self.assertEqual([x["name"] for x in rooms], ["rm_a", "rm_b"])
        self.assertEqual(rooms[0]["instances"][0]["object"], 1)
        self.assertEqual(rooms[0]["creation_code"], -1)
        # Sprites: a hole at 1 and 2; each frame one page entry; the big
        # frame stored smaller than it is drawn.
        pos, _ = r.body("SPRT")
        entries = r.pointer_list(pos)
        self.assertEqual([p != 0 for p in entries], [True, False, False, True])
        big = entries[3]
        self.assertEqual(r.text(r.u32(big)), "spr_big")
        self.assertEqual((r.i32(big + 4), r.i32(big + 8)), (1200, 20))
        self.assertEqual((r.i32(big + 48), r.i32(big + 52), r.i32(big + 56)), (600, 10, 2))
        page_entry = r.u32(big + 60)
        source_w, target_w = r.i16(page_entry + 4), r.i16(page_entry + 12)
        self.assertEqual(target_w, 1200)
        self.assertLess(source_w, 1200)
        block = entries[0]
        self.assertEqual(r.i32(block + 44), 1)  # precise
        self.assertEqual(r.u32(block + 60 + 4), 1)  # one full mask
        self.assertEqual(data[block + 68 : block + 70], b"\xf0\xf0")


class FrameArt(unittest.TestCase):
    def test_hash_cells_take_the_colour_and_the_rest_is_clear(self):
        picture = drawn(3, 2, {"fill": [1, 2, 3, 255], "rows": ["#.", "  #"]})
        pixels = [picture[i : i + 4] for i in range(0, len(picture), 4)]
        ink, clear = bytes([1, 2, 3, 255]), bytes(4)
        self.assertEqual(pixels, [ink, clear, clear, clear, clear, ink])

    def test_art_for_each_frame_or_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            art = [{"fill": [9, 9, 9, 255], "rows": ["#"]}]
            write_manifest(
                folder,
                sprites=[
                    {"index": 0, "name": "spr_shape", "width": 1, "height": 1, "frame_count": 2, "frame_art": art}
                ],
            )
            with self.assertRaisesRegex(ManifestError, "2 frames but art for 1"):
                Manifest(folder, []).description()


class Backgrounds(unittest.TestCase):
    def test_each_background_is_a_picture_of_its_size_on_a_page(self):
        with tempfile.TemporaryDirectory() as folder:
            write_manifest(
                folder,
                backgrounds=[
                    {"index": 1, "name": "bg_sky", "width": 2000, "height": 100},
                    {"index": 0, "name": "bg_small"},
                ],
            )
            from gameassets.art import Atlas

            atlas = Atlas()
            bgs = Manifest(folder, []).backgrounds(atlas)
        self.assertEqual([b["name"] for b in bgs], ["bg_small", "bg_sky"])
        small, sky = (atlas.entries[b["page"]] for b in bgs)
        self.assertEqual((small["target_width"], small["target_height"]), (32, 32))
        self.assertEqual((sky["target_width"], sky["target_height"]), (2000, 100))
        self.assertLessEqual(sky["width"], 256)


class Sounds(unittest.TestCase):
    def test_each_sound_has_a_tone_of_its_own_and_holes_stay(self):
        with tempfile.TemporaryDirectory() as folder:
            write_manifest(folder, sounds=[{"index": 0, "name": "snd_a"}, {"index": 2, "name": "snd_b"}])
            d = Manifest(folder, []).description()
        self.assertEqual([s and (s["name"], s["audio"]) for s in d["sounds"]], [("snd_a", 0), None, ("snd_b", 1)])
        self.assertNotEqual(d["audio"][0]["sine"]["frequency"], d["audio"][1]["sine"]["frequency"])
        data, _ = build_bytes(d, ".")
        r = Reader(data)
        pos, _ = r.body("SOND")
        self.assertEqual([p != 0 for p in r.pointer_list(pos)], [True, False, True])


def sprite_records(data: bytes) -> dict:
    """Every sprite of a container as the runner reads it: name -> (size,
    origin, frame count, bounding box as left, top, right, bottom, collision
    kind, mask bytes, each frame's page entry's drawn size and offset, and
    the size each frame is stored at on its page)."""
    r = Reader(data)
    pos, _ = r.body("SPRT")
    out = {}
    for at in r.pointer_list(pos):
        if at == 0:
            continue
        w, h, frames = r.i32(at + 4), r.i32(at + 8), r.i32(at + 56)
        bbox = (r.i32(at + 12), r.i32(at + 24), r.i32(at + 16), r.i32(at + 20))
        entries = [r.u32(at + 60 + 4 * k) for k in range(frames)]
        drawn_as = [
            (r.u16(e + 12), r.u16(e + 14), r.u16(e + 16), r.u16(e + 18), r.i16(e + 8), r.i16(e + 10)) for e in entries
        ]
        stored = [(r.u16(e + 4), r.u16(e + 6)) for e in entries]
        masks_at = at + 60 + 4 * frames
        count, row = r.u32(masks_at), (w + 7) // 8
        # fmt: off
        masks = data[masks_at + 4:masks_at + 4 + count * row * h]
        out[r.text(r.u32(at))] = ((w, h), (r.i32(at + 48), r.i32(at + 52)), frames, bbox, r.i32(at + 44), masks,
                                  drawn_as, stored)
        # fmt: on
    return out


def expected_record(entry: dict):
    """What the manifest gives a sprite, by its rules: 32 x 32, origin (0,
    0), one frame, a bounding box over the whole picture and a rectangle
    mask (no mask bytes) unless it says otherwise; a precise sprite has
    one full mask."""
    w, h = entry.get("width", 32), entry.get("height", 32)
    kind = entry.get("collision_kind", 0)
    full_row = bytes([0xFF] * (w // 8) + ([(0xFF << (8 - w % 8)) & 0xFF] if w % 8 else []))
    frames = entry.get("frame_count", 1)
    # fmt: off
    return ((w, h), tuple(entry.get("origin", [0, 0])), frames, tuple(entry.get("bbox", [0, 0, w - 1, h - 1])), kind,
            full_row * h if kind == 1 else b"", [(w, h, w, h, 0, 0)] * frames)
    # fmt: on


class TheGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        units = game_units(GAME)
        raster = os.environ.get("VESK_FONTRASTER")
        cls.rasteriser = Rasteriser(raster, "/usr/share/fonts/truetype/dejavu") if raster else None
        cls.manifest = Manifest(os.path.join(GAME, "assets"), units, cls.rasteriser)
        cls.description = cls.manifest.description()
        cls.data, _ = build_bytes(cls.description, os.path.join(GAME, "assets"))

    def test_the_game_manifest_builds_and_round_trips(self):
        d, data, rasteriser = self.description, self.data, self.rasteriser
        r = Reader(data)
        h = r.header()
        self.assertEqual((h["width"], h["height"], h["room_order"]), (1280, 720, [0, 1, 2]))
        names = [o and o["name"] for o in r.objects(15)]
        self.assertEqual(names, [o and o["name"] for o in d["objects"]])
        rooms = r.rooms()
        self.assertEqual([len(x["instances"]) for x in rooms], [8, 136, 0])
        ids = [i["id"] for x in rooms for i in x["instances"]]
        # Every instance has its own id of the range, though not all in the
        # rooms' order (the heal zones are 100031 and 100032).
        self.assertEqual(sorted(ids), list(range(100000, 100144)))
        if rasteriser:
            pos, _ = r.body("FONT")
            fonts = r.pointer_list(pos)
            self.assertEqual(len(fonts), 24)
            self.assertEqual(r.text(r.u32(fonts[2])), "font_chat")
            self.assertEqual(r.text(r.u32(fonts[2] + 4)), "Kozuka Gothic Pro B")
            self.assertEqual(fonts[9], 0)  # the free place

    def test_every_sprite_keeps_the_shape_the_manifest_gives_it(self):
        """The pictures change nothing the game reads: each sprite's size,
        origin, frame count, bounding box, collision kind and mask, and the
        size its frames are drawn at, are the manifest's."""
        got = sprite_records(self.data)
        with open(os.path.join(GAME, "assets", "sprites.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        self.assertEqual(sorted(got), sorted(e["name"] for e in manifest))
        wrong = [
            (e["name"], got[e["name"]][:5], expected_record(e)[:5])
            for e in manifest
            if got[e["name"]][:7] != expected_record(e)
        ]
        self.assertEqual(wrong[:5], [])

        # Each frame is stored whole, but for the largest pictures (over 640
        # pixels on a side), which are stored at most 256 on a side.
        def fits(size, stored):
            return stored == size if max(size) <= 640 else max(stored) <= 256

        squeezed = [
            (name, size, stored) for name, (size, *_, stored) in got.items() if not all(fits(size, s) for s in stored)
        ]
        self.assertEqual(squeezed[:5], [])


class UnitsNameOnlyResourcesThatExist(unittest.TestCase):
    """Every resource name the game's units spell out (a text such as
    "obj_player" or "spr_blank") is a resource of the manifest. Texts that
    end in "_" begin a name composed at run time and are not checked."""

    PREFIXES = {"obj": "objects", "spr": "sprites", "bg": "backgrounds", "font": "fonts", "rm": "rooms"}

    def test_every_resource_a_unit_names_is_in_the_manifest(self):
        import glob
        import re

        m = Manifest(os.path.join(GAME, "assets"), [])
        names = {k: {e["name"] for e in v if e} for k, v in m.lists.items()}
        pattern = re.compile(r'"((%s)_[A-Za-z0-9_]*[A-Za-z0-9])"' % "|".join(self.PREFIXES))
        missing = []
        for path in glob.glob(os.path.join(GAME, "**", "*.cpp"), recursive=True):
            with open(path, encoding="utf-8") as f:
                for name, prefix in pattern.findall(f.read()):
                    kind = self.PREFIXES[prefix]
                    # Tile sources named like sprites are backgrounds.
                    if name not in names[kind] and name not in names["backgrounds"]:
                        missing.append((os.path.relpath(path, GAME), name))
        self.assertEqual(missing, [])


if __name__ == "__main__":
    unittest.main()
