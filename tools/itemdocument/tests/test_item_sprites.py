"""The item sprites of the manifest: the game's own document and manifest
in step, a key without a sprite refused, places that stay put when the
document changes, and the sprites composed from a key."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
ROOT = os.path.dirname(os.path.dirname(TOOL))
DOCUMENT = os.path.join(ROOT, "game", "items", "data", "items.json")
MANIFEST = os.path.join(ROOT, "game", "assets", "sprites.json")
sys.path.insert(0, TOOL)
import item_sprites  # noqa: E402


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class GameDocument(unittest.TestCase):
    def test_every_item_key_has_a_sprite_of_item_size_or_a_stated_one(self):
        with open(DOCUMENT, encoding="utf-8") as f:
            keys = item_sprites.item_keys(f.read())
        sprites = {e["name"]: e for e in item_sprites.read_manifest(MANIFEST)}
        self.assertEqual([k for k in keys if k not in sprites], [])
        made = [sprites[k] for k in keys if sprites[k]["index"] in item_sprites.PLACES]
        self.assertGreater(len(made), 1500)
        self.assertEqual(
            {(e["width"], e["height"], tuple(e["origin"]), e["frame_count"]) for e in made}, {(40, 40, (20, 20), 1)}
        )

    def test_the_check_passes_on_the_game_and_fails_on_a_key_without_a_sprite(self):
        self.assertEqual(run("--check").returncode, 0)
        with open(DOCUMENT, encoding="utf-8") as f:
            items = json.load(f)
        items["7"]["sprite"] = "spr_nowhere_to_be_seen"
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "items.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(items, f, separators=(",", ":"))
            done = run("--check", path, MANIFEST)
        self.assertEqual(done.returncode, 1)
        self.assertIn("1 item sprites are missing: spr_nowhere_to_be_seen", done.stderr)


class Places(unittest.TestCase):
    STATED = {"index": 3, "name": "spr_stated", "width": 12, "height": 12, "origin": [0, 0], "frame_count": 2}
    PUNCH = {"index": 4, "name": "spr_punch_attack", "width": 30, "height": 50, "origin": [10, 50], "frame_count": 5}

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.path = os.path.join(self.folder, "sprites.json")
        with open(self.path, "w", encoding="utf-8") as f:
            f.write("[\n  " + json.dumps(self.STATED) + ",\n  " + json.dumps(self.PUNCH) + "\n]\n")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def places(self):
        return {e["name"]: e["index"] for e in item_sprites.read_manifest(self.path)}

    def test_keys_keep_their_places_as_the_document_changes(self):
        first = item_sprites.PLACES[0]
        steps = [
            # New keys in name order; a stated sprite keeps its entry.
            (("spr_b", "spr_stated", "spr_a"), {"spr_a": first, "spr_b": first + 1}),
            # A key that leaves frees its place for the next new key.
            (("spr_b", "spr_c"), {"spr_b": first + 1, "spr_c": first}),
            (("spr_b", "spr_c", "spr_d"), {"spr_b": first + 1, "spr_c": first, "spr_d": first + 2}),
        ]
        for keys, places in steps:
            with self.subTest(keys=keys):
                items = [(key, "Hat", "x") for key in keys]
                item_sprites.write_manifest(self.path, items)
                self.assertEqual(self.places(), dict(places, spr_stated=3, spr_punch_attack=4))
                self.assertEqual(item_sprites.faults(items, item_sprites.read_manifest(self.path)), [])
        with open(self.path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[1], "  " + json.dumps(self.STATED) + ",")  # untouched, in its place

    def test_the_band_stays_between_the_entries_below_and_above_its_places(self):
        # fmt: off
        above = {"index": item_sprites.PLACES[-1] + 1, "name": "spr_above", "width": 8, "height": 8,
                 "origin": [0, 0], "frame_count": 1}
        # fmt: on
        with open(self.path, "w", encoding="utf-8") as f:
            f.write("[\n" + ",\n".join("  " + json.dumps(e) for e in (self.STATED, self.PUNCH, above)) + "\n]\n")
        item_sprites.write_manifest(self.path, [("spr_a", "Hat", "x"), ("spr_b", "Hat", "x")])
        self.assertEqual(
            [e["name"] for e in item_sprites.read_manifest(self.path)],
            ["spr_stated", "spr_punch_attack", "spr_a", "spr_b", "spr_above"],
        )

    def test_a_plain_weapon_swings_as_punch_does(self):
        item_sprites.write_manifest(self.path, [("spr_sword", "Weapon", "x"), ("spr_sword_swift", "Weapon", "x")])
        made = {e["name"]: e for e in item_sprites.read_manifest(self.path)}
        self.assertEqual(
            made["spr_sword_attack"], dict(self.PUNCH, index=made["spr_sword_attack"]["index"], name="spr_sword_attack")
        )
        self.assertNotIn("spr_sword_swift_attack", made)  # a fused weapon swings as its base

    def test_a_projectile_weapon_s_attack_reaches_the_frame_its_shot_leaves_at(self):
        # The game's own table: the arrow leaves at frame 4, the cannonball at 10.
        missiles = dict(item_sprites.missile_frames())
        self.assertEqual((missiles["a"], missiles["c"]), (4, 10))
        axe = {"index": 5, "name": "spr_axe_attack", "width": 30, "height": 50, "origin": [10, 50], "frame_count": 6}
        # key, extras, the attack, its frames after: an attack short of its
        # shot gets the frames up to it, generated (shaped as punch's) or
        # stated; a fused weapon's lengthens its base's; "p" twice, or no
        # kind letter once, fires nothing.
        # fmt: off
        cases = [("spr_bow", "xpa", "spr_bow_attack", 5), ("spr_gun", "xpcbg1", "spr_gun_attack", 11),
                 ("spr_axe", "xpcbg1", "spr_axe_attack", 11), ("spr_axe_mighty", "xpcbg1u4", "spr_axe_attack", 11),
                 ("spr_axe", "xpa", "spr_axe_attack", 6), ("spr_sword", "x", "spr_sword_attack", 5),
                 ("spr_pike", "xhpi1", "spr_pike_attack", 5), ("spr_twice", "xppc", "spr_twice_attack", 5),
                 ("spr_odd", "xpl", "spr_odd_attack", 5), ("spr_double", "xpcc", "spr_double_attack", 5)]
        # fmt: on
        for key, extras, attack, frames in cases:
            with self.subTest(key=key, extras=extras):
                with open(self.path, "w", encoding="utf-8") as f:
                    f.write("[\n  " + json.dumps(self.PUNCH) + ",\n  " + json.dumps(axe) + "\n]\n")
                items = [(key, "Weapon", extras), ("spr_axe", "Weapon", "x")]
                before = item_sprites.faults(items, item_sprites.read_manifest(self.path))
                item_sprites.write_manifest(self.path, items)
                made = {e["name"]: e for e in item_sprites.read_manifest(self.path)}
                # fmt: off
                self.assertEqual(made[attack], dict(axe if attack == axe["name"] else self.PUNCH, name=attack,
                                                    index=made[attack]["index"], frame_count=frames))
                # fmt: on
                self.assertEqual(item_sprites.faults(items, item_sprites.read_manifest(self.path)), [])
                stated_short = attack == axe["name"] and frames > axe["frame_count"]
                # fmt: off
                self.assertEqual([f for f in before if "ends before its shot" in f],
                                 ["spr_axe_attack ends before its shot, which needs 11 frames (run python3 "
                                  "tools/itemdocument --sprites)"] if stated_short else [])
                # fmt: on

    def test_faults_of_a_manifest_out_of_step(self):
        item_sprites.write_manifest(self.path, [("spr_a", "Hat", "x"), ("spr_b", "Hat", "x")])
        entries = item_sprites.read_manifest(self.path)
        cases = [
            (["spr_a", "spr_b", "spr_new"], "1 item sprites are missing: spr_new"),
            (["spr_a"], "are not the generated ones"),  # spr_b's place is stale
            (["spr_a", "spr_b", "spr_stated"], None),
        ]
        for keys, fault in cases:
            with self.subTest(keys=keys):
                found = item_sprites.faults([(key, "Hat", "x") for key in keys], entries)
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(fault in f for f in found), found)

    def test_a_full_band_is_refused(self):
        items = [("spr_%d" % n, "Hat", "x") for n in range(len(item_sprites.PLACES) + 1)]
        with self.assertRaises(item_sprites.SpriteError):
            item_sprites.write_manifest(self.path, items)


if __name__ == "__main__":
    unittest.main()
