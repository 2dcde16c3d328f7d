#!/usr/bin/env python3
"""Where a frame's pixels go: a frame file (src/graphics/frame_file.h,
written by the recording device with $VESK_RECORDING_FRAME_FILE) read back
as its targets, clears, copies and draws, each draw with its primitives,
its texture and the pixels its triangles cover that the viewport, the
target and the draw scissor keep.

    python3 bench/frame/frame_summary.py FRAME_FILE [--draws]

Per target: the draws into it, the pixels they cover inside the viewport,
the target and, for a render target, the draw scissor (a pixel covered by
two draws counts twice), that over the target's area (the overdraw), and
the draws that cover no pixel (which cost a draw and no pixel). --draws
lists every draw: its target, type, primitives, texture (with its size),
blending, the pixels covered, and the box of its vertices in the target's
pixels (a line list covers no area, but its box tells whether it reaches
the viewport).
"""
import argparse
import struct
import sys
from collections import OrderedDict

HEADER = struct.Struct("<8sIiiII")
TEXTURE = struct.Struct("<IiiI")
COMMAND = struct.Struct("<II")
DRAW = struct.Struct("<" + "I" * 25 + "f" * 16)
VERTEX = struct.Struct("<fffIff")
SCISSOR = struct.Struct("<Iiiii")
KINDS = {1: "target", 2: "viewport", 3: "clear", 4: "draw", 5: "copy", 6: "scissor"}
QUADS = 7


def read_frame(path):
    """The back buffer's size, the textures by handle, the commands (kind,
    payload) and the file's bytes before the first command."""
    data = open(path, "rb").read()
    magic, version, width, height, texture_count, command_count = HEADER.unpack_from(data, 0)
    if magic != b"VESKFRM1":
        sys.exit("%s is not a frame file" % path)
    at = HEADER.size
    textures = OrderedDict()
    for _ in range(texture_count):
        handle, w, h, flags = TEXTURE.unpack_from(data, at)
        at += TEXTURE.size + w * h * 4
        textures[handle] = (w, h, bool(flags & 1))
    head = data[:at]
    commands = []
    for _ in range(command_count):
        kind, size = COMMAND.unpack_from(data, at)
        at += COMMAND.size
        commands.append((kind, data[at : at + size]))
        at += size
    return (width, height), textures, commands, head


def triangles(kind, count, vertices):
    """The primitive's triangles as vertex index triples."""
    if kind == 4:
        return [(3 * i, 3 * i + 1, 3 * i + 2) for i in range(count)]
    if kind == 5:
        return [(i, i + 1, i + 2) for i in range(count)]
    if kind == 6:
        return [(0, i + 1, i + 2) for i in range(count)]
    if kind == QUADS:
        out = []
        for q in range(count):
            out += [(4 * q, 4 * q + 1, 4 * q + 2), (4 * q + 2, 4 * q + 3, 4 * q)]
        return out
    return []


def window_point(transform, viewport, x, y, z):
    """A vertex in the target's pixels (row vectors, Direct3D's viewport)."""
    m = transform
    cx = x * m[0] + y * m[4] + z * m[8] + m[12]
    cy = x * m[1] + y * m[5] + z * m[9] + m[13]
    cw = x * m[3] + y * m[7] + z * m[11] + m[15]
    if cw == 0:
        cw = 1e-9
    vx, vy, vw, vh = viewport
    return vx + (cx / cw + 1) * vw / 2, vy + (1 - cy / cw) * vh / 2


def covered(points, tris, clip):
    """Pixels the triangles cover inside the clip rectangle (by area)."""
    x0, y0, x1, y1 = clip
    total = 0.0
    for a, b, c in tris:
        poly = [points[a], points[b], points[c]]
        for edge in ((0, x0), (1, y0), (2, x1), (3, y1)):
            poly = clip_polygon(poly, *edge)
            if not poly:
                break
        total += abs(area(poly))
    return total


def clip_polygon(poly, side, value):
    inside = [lambda p: p[0] >= value, lambda p: p[1] >= value, lambda p: p[0] <= value, lambda p: p[1] <= value][side]
    axis = side % 2
    out = []
    for i, p in enumerate(poly):
        q = poly[i - 1]
        if inside(p) != inside(q):
            t = (value - q[axis]) / (p[axis] - q[axis])
            out.append((q[0] + t * (p[0] - q[0]), q[1] + t * (p[1] - q[1])))
        if inside(p):
            out.append(p)
    return out


def area(poly):
    return sum(poly[i - 1][0] * p[1] - p[0] * poly[i - 1][1] for i, p in enumerate(poly)) / 2 if poly else 0.0


def summarise(width, height, textures, commands, listing=None):
    """The count of each kind of command and, per target in order of first
    use, its draws, primitives, pixels covered, clears, copies in and draws
    covering nothing. `listing`, when given, is called with each draw's
    index, target, type, primitives, texture, blend, pixels and box."""
    size = {0: (width, height)}
    size.update({h: (w, hh) for h, (w, hh, _) in textures.items()})

    target, viewport, scissor = 0, (0, 0, width, height), None
    per_target = OrderedDict()
    counts = {k: 0 for k in KINDS.values()}
    for index, (kind, payload) in enumerate(commands):
        counts[KINDS.get(kind, "other")] = counts.get(KINDS.get(kind, "other"), 0) + 1
        stats = per_target.setdefault(
            target, {"draws": 0, "primitives": 0, "pixels": 0.0, "clears": 0, "copies": 0, "outside": 0}
        )
        if kind == 1:
            (target,) = struct.unpack_from("<I", payload)
            viewport = (0, 0) + size.get(target, (width, height))
        elif kind == 2:
            viewport = struct.unpack_from("<iiii", payload)
        elif kind == 3:
            stats["clears"] += 1
        elif kind == 5:
            source, destination = struct.unpack_from("<II", payload)
            per_target.setdefault(
                destination, dict(stats, draws=0, primitives=0, pixels=0.0, clears=0, copies=0, outside=0)
            )["copies"] += 1
        elif kind == 6:
            on, x0, y0, x1, y1 = SCISSOR.unpack_from(payload)
            scissor = (x0, y0, x1, y1) if on else None
        elif kind == 4:
            fields = DRAW.unpack_from(payload)
            ptype, primitives, vertex_count, texture = fields[:4]
            blend = fields[4]
            transform = fields[25:]
            vertices = [VERTEX.unpack_from(payload, DRAW.size + i * VERTEX.size) for i in range(vertex_count)]
            points = [window_point(transform, viewport, v[0], v[1], v[2]) for v in vertices]
            tw, th = size.get(target, (width, height))
            vx, vy, vw, vh = viewport
            clip = (max(vx, 0), max(vy, 0), min(vx + vw, tw), min(vy + vh, th))
            if scissor is not None and target != 0:  # the back buffer is never held to it
                # fmt: off
                clip = (max(clip[0], scissor[0]), max(clip[1], scissor[1]),
                        min(clip[2], scissor[2]), min(clip[3], scissor[3]))
                # fmt: on
            # fmt: off
            pixels = covered(points, triangles(ptype, primitives, vertices), clip) \
                if clip[0] < clip[2] and clip[1] < clip[3] else 0.0
            # fmt: on
            stats["draws"] += 1
            stats["primitives"] += primitives
            stats["pixels"] += pixels
            if pixels == 0 and ptype >= 4:
                stats["outside"] += 1
            if listing is not None:
                xs, ys = [p[0] for p in points] or [0], [p[1] for p in points] or [0]
                listing(index, target, ptype, primitives, texture, blend, pixels, (min(xs), min(ys), max(xs), max(ys)))
    return counts, per_target


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("frame")
    parser.add_argument("--draws", action="store_true", help="list every draw")
    args = parser.parse_args()
    (width, height), textures, commands, _ = read_frame(args.frame)

    def listing(index, target, ptype, primitives, texture, blend, pixels, box):
        tex = textures.get(texture)
        print(
            "draw %4d  target %-10s type %d  primitives %5d  texture %-10s %-11s blend %d  pixels %9.0f"
            "  box %.0f,%.0f %.0f,%.0f"
            % (
                (index, hex(target), ptype, primitives, hex(texture), "%dx%d" % tex[:2] if tex else "-", blend, pixels)
                + box
            )
        )

    counts, per_target = summarise(width, height, textures, commands, listing if args.draws else None)
    # fmt: off
    print("frame %dx%d: %d textures (%d render targets), %s" % (
        width, height, len(textures), sum(1 for t in textures.values() if t[2]),
        ", ".join("%d %ss" % (n, k) for k, n in counts.items() if n)))
    # fmt: on
    for t, stats in per_target.items():
        w, h = (width, height) if t == 0 else textures.get(t, (width, height, False))[:2]
        if not (stats["draws"] or stats["clears"] or stats["copies"]):
            continue
        # fmt: off
        print("target %-10s %5dx%-5d draws %5d  primitives %6d  pixels %10.0f  overdraw %5.2f  "
              "clears %d  copies in %d  draws covering nothing %d" % (
                  "back buffer" if t == 0 else hex(t), w, h, stats["draws"], stats["primitives"], stats["pixels"],
                  stats["pixels"] / float(w * h), stats["clears"], stats["copies"], stats["outside"]))
        # fmt: on


if __name__ == "__main__":
    main()
