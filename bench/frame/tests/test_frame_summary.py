"""The frame summary's pixels: what a draw covers inside the viewport, the
target and, into a render target, the draw scissor."""
import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import frame_summary  # noqa: E402

BACK_WIDTH, BACK_HEIGHT = 128, 96
TARGET, TARGET_SIDE = 7, 64  # a render target of 64 x 64


def target(texture):
    return 1, struct.pack("<I", texture)


def viewport(x, y, width, height):
    return 2, struct.pack("<iiiiff", x, y, width, height, 0.0, 1.0)


def scissor(box):
    return 6, frame_summary.SCISSOR.pack(1 if box else 0, *(box or (0, 0, 0, 0)))


def quad(x0, y0, x1, y1, width, height):
    """A quad list of one quad over the box, in pixels of a target of the
    size (its viewport the whole target)."""
    transform = (2.0 / width, 0, 0, 0, 0, -2.0 / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1)
    head = frame_summary.DRAW.pack(frame_summary.QUADS, 1, 4, *([0] * 22), *transform)
    corners = ((x0, y0), (x1, y0), (x1, y1), (x0, y1))
    return 4, head + b"".join(frame_summary.VERTEX.pack(x, y, 0, 0xFFFFFFFF, 0, 0) for x, y in corners)


class Pixels(unittest.TestCase):
    def test_cases(self):
        into_target = [target(TARGET), viewport(0, 0, TARGET_SIDE, TARGET_SIDE)]
        cases = [  # (the commands before the draw, the draw's box, the pixels it covers, in the target)
            ("whole", into_target, (0, 0, 40, 40), 1600, TARGET),
            ("held by the scissor", into_target + [scissor((10, 10, 20, 30))], (0, 0, 40, 40), 200, TARGET),
            ("the scissor beyond the target", into_target + [scissor((0, 0, 100, 100))], (50, 50, 90, 90), 196, TARGET),
            (
                "the scissor taken away",
                into_target + [scissor((10, 10, 20, 30)), scissor(None)],
                (0, 0, 40, 40),
                1600,
                TARGET,
            ),
            ("an empty scissor", into_target + [scissor((10, 10, 10, 30))], (0, 0, 40, 40), 0, TARGET),
            ("the back buffer is never held", [scissor((10, 10, 20, 30)), target(0)], (0, 0, 40, 40), 1600, 0),
        ]
        textures = {TARGET: (TARGET_SIDE, TARGET_SIDE, True)}
        for name, before, box, pixels, drawn_into in cases:
            with self.subTest(name):
                size = (TARGET_SIDE, TARGET_SIDE) if drawn_into else (BACK_WIDTH, BACK_HEIGHT)
                commands = before + [quad(*box, *size)]
                counts, per_target = frame_summary.summarise(BACK_WIDTH, BACK_HEIGHT, textures, commands)
                stats = per_target[drawn_into]
                self.assertEqual(stats["draws"], 1)
                self.assertAlmostEqual(stats["pixels"], pixels, places=3)
                self.assertEqual(stats["outside"], 1 if pixels == 0 else 0)
                self.assertEqual(counts["scissor"], sum(1 for kind, _ in before if kind == 6))


if __name__ == "__main__":
    unittest.main()
