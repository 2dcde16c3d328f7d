"""Writes an executable that carries its game: the runner's executable, then
the container's bytes, then a 16-byte trailer (the container's size as a
little-endian u64 and the bytes "VESKGAME"). Such an executable runs its own
game with no "-game" and no data.win.

Usage: python3 tools/embedgame <runner executable> <container> <output>
"""

import os
import shutil
import struct
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    runner, container, output = argv
    with open(container, "rb") as f:
        data = f.read()
    if data[:4] != b"FORM":
        print("%s is not a game container (it does not start with FORM)" % container, file=sys.stderr)
        return 1
    shutil.copyfile(runner, output)
    with open(output, "ab") as f:
        f.write(data)
        f.write(struct.pack("<Q", len(data)) + b"VESKGAME")
    shutil.copymode(runner, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
