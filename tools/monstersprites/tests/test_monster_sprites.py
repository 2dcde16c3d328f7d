"""The monsters' sprites in the manifest: the kinds' companions the code
composes, their bodies on their feet, and the band the tool writes."""
import importlib.util
import json
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
spec = importlib.util.spec_from_file_location("monstersprites", os.path.join(os.path.dirname(HERE), "__main__.py"))
tool = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tool)

MANIFEST = os.path.join(ROOT, "game", "assets", "sprites.json")
BODY = {"width": 40, "height": 62, "origin": [20, 62]}


def text_of(entries):
    return "[\n" + ",\n".join("  " + json.dumps(e) for e in entries) + "\n]\n"


def shape(entry):
    return {k: entry[k] for k in BODY}


class MonsterSprites(unittest.TestCase):
    def test_the_game_s_manifest_is_in_step(self):
        with open(MANIFEST, encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(tool.rewritten(text), text, "run python3 tools/monstersprites")
        by_name = {e["name"]: e for e in json.loads(text)}
        # Every sprite the monster code composes from a kind is there, and
        # every body stands on its feet where no shape of its own was given.
        for kind in tool.KINDS:
            with self.subTest(kind=kind):
                for name in [kind] + list(tool.companions(kind, by_name)):
                    self.assertIn(name, by_name)
                    self.assertEqual(shape(by_name[name]), BODY, name)
        self.assertEqual(by_name["spr_rcg_attack_cannon"]["index"], 693)  # kept in its place
        self.assertEqual(
            by_name["spr_scg_attack_guardsreach"]["frame_count"], by_name["spr_guardsreach_attack"]["frame_count"]
        )

    def test_companions_by_kind(self):
        by_name = {
            "spr_%s_attack" % w: {"frame_count": n}
            for w, n in (("classicsword", 6), ("recurvebow", 6), ("rapier", 7), ("cannon", 16), ("guardsreach", 22))
        }
        # fmt: off
        cases = [
            ("spr_dd", {"spr_dd_walk": 6, "spr_dd_attack": 6, "spr_dd_jump": 1, "spr_dd_mask": 1}),
            ("spr_spoiledegg", {"spr_spoiledegg_attack": 6, "spr_spoiledegg_jump": 1, "spr_spoiledegg_mask": 1}),
            ("spr_rcg", {"spr_rcg_walk": 6, "spr_rcg_attack_classicsword": 6, "spr_rcg_attack_a_classicsword": 6,
                         "spr_rcg_attack_recurvebow": 6, "spr_rcg_attack_rapier": 7, "spr_rcg_attack_cannon": 16,
                         "spr_rcg_attack_guardsreach": 22, "spr_rcg_jump": 1, "spr_rcg_mask": 1}),
        ]
        # fmt: on
        for kind, expected in cases:
            with self.subTest(kind=kind):
                self.assertEqual(tool.companions(kind, by_name), expected)
        with self.assertRaises(tool.SpriteError):
            tool.companions("spr_scg", {})

    def test_reshapes_placeholders_keeps_given_shapes_and_fills_the_band(self):
        # fmt: off
        kinds = [{"index": n, "name": k, "width": 32, "height": 32, "origin": [0, 0], "frame_count": 1}
                 for n, k in enumerate(tool.KINDS)]
        weapons = [{"index": 500 + n, "name": "spr_%s_attack" % w, "width": 40, "height": 62, "origin": [20, 62],
                    "frame_count": 6} for n, w in enumerate(sorted(set(tool.CASTLE_WEAPONS.values())))]
        # fmt: on
        walk = {"index": 600, "name": "spr_dd_walk", "width": 32, "height": 32, "origin": [0, 0], "frame_count": 9}
        given = {"index": 601, "name": "spr_dd_attack", "width": 50, "height": 50, "origin": [25, 50], "frame_count": 6}
        other = {"index": 602, "name": "spr_tree", "width": 32, "height": 32, "origin": [0, 0], "frame_count": 1}
        # fmt: off
        stale = {"index": 9999, "name": "spr_gone_walk", "width": 40, "height": 62, "origin": [20, 62],
                 "frame_count": 6}
        # fmt: on
        text = text_of(kinds + weapons + [walk, given, other, stale])
        out = json.loads(tool.rewritten(text))
        by_name = {e["name"]: e for e in out}
        self.assertEqual(by_name["spr_dd_walk"], dict(walk, **BODY))  # index and frames kept
        self.assertEqual(by_name["spr_dd_attack"], given)
        self.assertEqual(by_name["spr_tree"], other)
        self.assertNotIn("spr_gone_walk", by_name)
        self.assertEqual(by_name["spr_dd"], dict(kinds[tool.KINDS.index("spr_dd")], **BODY))
        band = [e for e in out if e["index"] in tool.PLACES]
        self.assertEqual([e["index"] for e in band], list(range(9400, 9400 + len(band))))
        self.assertEqual([e["name"] for e in band], sorted(e["name"] for e in band))
        self.assertEqual(out[: len(out) - len(band)], [e for e in out if e["index"] not in tool.PLACES])
        self.assertEqual(tool.rewritten(tool.rewritten(text)), tool.rewritten(text))
        with self.assertRaises(tool.SpriteError):
            tool.rewritten(text_of(kinds[1:] + weapons))  # a kind with no sprite

    def test_an_attack_held_too_short_for_its_shot_takes_the_kind_s_frames(self):
        # fmt: off
        kinds = [{"index": n, "name": k, "width": 40, "height": 62, "origin": [20, 62], "frame_count": 1}
                 for n, k in enumerate(tool.KINDS)]
        weapons = [{"index": 500 + n, "name": "spr_%s_attack" % w, "width": 40, "height": 62, "origin": [20, 62],
                    "frame_count": 6} for n, w in enumerate(sorted(set(tool.CASTLE_WEAPONS.values())))]
        # name, frames held, frames after: the ship cannon fires at frame 2,
        # the captain at 10; the bleep's attack fires nothing.
        cases = [("spr_shipcannon_attack", 1, 6), ("spr_shipcannon_attack", 2, 6), ("spr_shipcannon_attack", 3, 3),
                 ("spr_captain_attack", 10, 12), ("spr_captain_attack", 11, 11), ("spr_bleep_attack", 1, 1)]
        # fmt: on
        for name, held, frames in cases:
            with self.subTest(name=name, held=held):
                entry = {"index": 700, "name": name, "width": 40, "height": 62, "origin": [20, 62], "frame_count": held}
                by_name = {e["name"]: e for e in json.loads(tool.rewritten(text_of(kinds + weapons + [entry])))}
                self.assertEqual(by_name[name], dict(entry, frame_count=frames))


if __name__ == "__main__":
    unittest.main()
