"""Command line: python3 tools/containerwriter/__main__.py SPEC.json OUT [--layout LAYOUT.json]

Builds a container from a JSON description ("-" reads it from standard
input). With --layout, also writes where every chunk and label ended up.
"""

import argparse
import json
import os
import sys

if not __package__:
    # Run as a file: make the package importable from its parent folder.
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "containerwriter"

from containerwriter.description import DescriptionError, build_bytes, debug_side_file, group_files  # noqa: E402
from containerwriter.container import ContainerError  # noqa: E402


def main(argv=None) -> int:
    p = argparse.ArgumentParser(prog="containerwriter", description="Build a game container.")
    p.add_argument("spec", help="JSON description, or - for standard input")
    p.add_argument("out", help="container file to write")
    p.add_argument("--layout", help="also write chunk and label positions as JSON")
    args = p.parse_args(argv)

    try:
        if args.spec == "-":
            spec, base = json.load(sys.stdin), "."
        else:
            with open(args.spec, encoding="utf-8") as f:
                spec = json.load(f)
            base = os.path.dirname(os.path.abspath(args.spec))
        data, layout = build_bytes(spec, base)
        groups = group_files(spec, base)
        side = debug_side_file(spec)
    except (OSError, json.JSONDecodeError, DescriptionError, ContainerError, ValueError, KeyError) as e:
        print(f"containerwriter: {e}", file=sys.stderr)
        return 1

    with open(args.out, "wb") as f:
        f.write(data)
    # Audio-group files go beside the container, where the runner looks.
    for name, group in groups.items():
        with open(os.path.join(os.path.dirname(os.path.abspath(args.out)), name), "wb") as f:
            f.write(group)
    # The debug side file is named after the container, with ".zrdebug".
    if side is not None:
        with open(os.path.splitext(args.out)[0] + ".zrdebug", "wb") as f:
            f.write(side)
    if args.layout:
        with open(args.layout, "w", encoding="utf-8") as f:
            json.dump(
                {
                    "size": len(data),
                    "form_length": layout.form_length,
                    "chunks": [
                        {"tag": c.tag, "header": c.header, "body": c.body, "length": c.length} for c in layout.chunks
                    ],
                    "labels": layout.labels,
                    "strings": layout.strings,
                },
                f,
                indent=1,
                sort_keys=True,
            )
    return 0


if __name__ == "__main__":
    sys.exit(main())
