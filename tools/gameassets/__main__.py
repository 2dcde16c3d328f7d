"""Command line: python3 tools/gameassets/__main__.py ASSETS_DIR UNITS_DIR OUT.win
                  python3 tools/gameassets/__main__.py ASSETS_DIR UNITS_DIR --expect
                  python3 tools/gameassets/__main__.py ASSETS_DIR --header OUT.h

Builds the game's container from the asset manifest in ASSETS_DIR, naming
the units defined under UNITS_DIR. With --description FILE, also writes the
writer's JSON description it built.
"""

import argparse
import json
import os
import sys

if not __package__:
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "gameassets"

from containerwriter.container import ContainerError  # noqa: E402
from containerwriter.description import DescriptionError, build_bytes  # noqa: E402
from gameassets.expect import expected_lines  # noqa: E402
from gameassets.fonts import FontError, Rasteriser  # noqa: E402
from gameassets.header import asset_header  # noqa: E402
from gameassets.manifest import Manifest, ManifestError, game_units  # noqa: E402


def main(argv=None) -> int:
    p = argparse.ArgumentParser(prog="gameassets", description="Build the game's container.")
    p.add_argument("assets", help="the asset manifest's folder")
    p.add_argument("units", nargs="?", help="the folder of the game's units")
    p.add_argument("out", nargs="?", help="container file to write")
    p.add_argument(
        "--expect", action="store_true", help="print the resource tables a client must hold after loading it, and stop"
    )
    p.add_argument("--description", help="also write the writer's JSON description")
    p.add_argument("--header", help="write the C++ header of the resource indexes instead (no units needed)")
    p.add_argument("--rasteriser", help="the font rasteriser (tools/fontraster); without it, no fonts")
    p.add_argument("--font-dir", default="/usr/share/fonts/truetype/dejavu", help="the folder of the DejaVu faces")
    args = p.parse_args(argv)
    if args.header:
        try:
            text = asset_header(Manifest(args.assets, []).lists)
        except (OSError, ManifestError) as e:
            print(f"gameassets: {e}", file=sys.stderr)
            return 1
        with open(args.header + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(args.header + ".tmp", args.header)
        return 0
    if not args.units:
        p.error("the folder of the game's units is missing")
    try:
        rasteriser = Rasteriser(args.rasteriser, args.font_dir) if args.rasteriser else None
        manifest = Manifest(args.assets, game_units(args.units), rasteriser, args.font_dir)
        if args.expect:
            print("\n".join(expected_lines(manifest)))
            return 0
        if not args.out:
            p.error("the container file to write is missing")
        spec = manifest.description()
        data, _ = build_bytes(spec, args.assets)
    except (OSError, ManifestError, FontError, DescriptionError, ContainerError, ValueError, KeyError) as e:
        print(f"gameassets: {e}", file=sys.stderr)
        return 1
    tmp = args.out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.out)
    if args.description:
        with open(args.description, "w", encoding="utf-8") as f:
            json.dump(spec, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
