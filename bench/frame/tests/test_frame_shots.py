"""The comparison of two sets of screenshots: a single pixel that differs is
found, boxed and pictured, and identical sets say so."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import frame_shots  # noqa: E402
from containerwriter.images import png  # noqa: E402  (frame_shots puts tools/ on the path)
from support.png_pixels import read_png  # noqa: E402

WIDTH, HEIGHT = 7, 5
GREY = (40, 80, 120, 255)


def write_shot(folder, name, changed=None):
    """A shot of grey pixels; `changed` maps (x, y) to another colour."""
    changed = changed or {}
    pixels = b"".join(bytes(changed.get((x, y), GREY)) for y in range(HEIGHT) for x in range(WIDTH))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(png(WIDTH, HEIGHT, pixels))


class Compare(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.before, self.after, self.differences = (os.path.join(work.name, n) for n in ("a", "b", "d"))

    def compare(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = frame_shots.compare(self.before, self.after, self.differences)
        return code, out.getvalue()

    def test_cases(self):
        cases = [  # (the after shot's changed pixels, the exit code, what is said)
            ({}, 0, "identical"),
            ({(6, 4): (40, 80, 121, 255)}, 1, "1 pixels differ in (6, 4, 6, 4)"),
            ({(0, 0): (40, 80, 120, 254)}, 1, "1 pixels differ in (0, 0, 0, 0)"),  # alpha alone
            ({(1, 3): (0, 0, 0, 255), (5, 1): (0, 0, 0, 255)}, 1, "2 pixels differ in (1, 1, 5, 3)"),
        ]
        for changed, code, said in cases:
            with self.subTest(changed=changed):
                write_shot(self.before, "scene.png")
                write_shot(self.after, "scene.png", changed)
                self.assertEqual(self.compare(), (code, "%-22s %s\n" % ("scene.png", said)))
                if not changed:
                    self.assertFalse(os.path.exists(os.path.join(self.differences, "scene.png")))
                    continue
                _, _, pictured = read_png(os.path.join(self.differences, "scene.png"))
                magenta = {(x, y) for y in range(HEIGHT) for x in range(WIDTH) if pictured[y][x] == frame_shots.MAGENTA}
                self.assertEqual(magenta, set(changed))
                os.remove(os.path.join(self.differences, "scene.png"))

    def test_a_missing_shot_differs(self):
        write_shot(self.before, "scene.png")
        os.makedirs(self.after)
        self.assertEqual(self.compare(), (1, "%-22s missing after\n" % "scene.png"))


if __name__ == "__main__":
    unittest.main()
