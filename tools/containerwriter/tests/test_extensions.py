import unittest

from containerwriter import from_json
from containerwriter.tests.reader import Reader


class ExtensionChunkTest(unittest.TestCase):
    # fmt: off
    SPEC = {"extensions": [
        {"name": "pkg", "owner": "me", "files": [
            {"filename": "libpkg.so", "init": "pkg_start", "final": "pkg_end", "kind": 1, "functions": [
                {"name": "pkg_add", "id": 19, "external": "add", "result": 1, "args": [2, 1]}]}]},
        None]}
    # fmt: on

    def test_entries_follow_their_offsets(self):
        data = from_json(self.SPEC).to_bytes()
        r = Reader(data)
        pos, length = r.body("EXTN")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 8), 0)  # the hole
        package = r.u32(pos + 4)
        self.assertEqual([r.text(r.u32(package + 4 * i)) for i in range(3)], ["me", "pkg", ""])
        self.assertEqual(r.u32(package + 12), 1)
        file = r.u32(package + 16)
        self.assertEqual([r.text(r.u32(file + 4 * i)) for i in range(3)], ["libpkg.so", "pkg_end", "pkg_start"])
        self.assertEqual((r.u32(file + 12), r.u32(file + 16)), (1, 1))
        function = r.u32(file + 20)
        self.assertEqual(r.text(r.u32(function)), "pkg_add")
        self.assertEqual([r.u32(function + 4 * i) for i in (1, 2, 3)], [19, 11, 1])
        self.assertEqual(r.text(r.u32(function + 16)), "add")
        self.assertEqual([r.u32(function + 20 + 4 * i) for i in range(3)], [2, 2, 1])
        # Everything lies inside the chunk, then the 40 closing bytes.
        self.assertEqual(pos + length - 40, function + 32)


if __name__ == "__main__":
    unittest.main()
