"""Draws the 14 built-in particle shapes and writes them as a C++ include.

Each shape is a 64 x 64 coverage map (white everywhere, the shape in the
alpha channel), in shape order: pixel, disk, square, line, star, circle,
ring, sphere, flare, spark, explosion, cloud, smoke, snow. Edges are
anti-aliased by 4 x 4 supersampling; the noisy shapes use a fixed hash, so
every build makes the same bytes.

    python3 tools/particleshapes OUT.inc [--png FOLDER]

With --png each shape is also written as FOLDER/<name>.png (white on black)
for looking at. Standard library only.
"""

from __future__ import annotations

import argparse
import math
import os
import struct
import sys
import zlib

SIDE = 64
CENTRE = 32.0
# fmt: off
NAMES = ["pixel", "disk", "square", "line", "star", "circle", "ring", "sphere", "flare", "spark", "explosion",
         "cloud", "smoke", "snow"]
# fmt: on


def clamp01(v: float) -> float:
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def hash01(ix: int, iy: int, seed: int) -> float:
    """A fixed pseudo-random value in [0, 1) for a lattice point."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(1 << 24)


def value_noise(x: float, y: float, seed: int) -> float:
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = hash01(ix, iy, seed), hash01(ix + 1, iy, seed)
    c, d = hash01(ix, iy + 1, seed), hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy


def fractal(x: float, y: float, seed: int) -> float:
    total, amplitude, frequency, norm = 0.0, 1.0, 1.0 / 12.0, 0.0
    for octave in range(4):
        total += amplitude * value_noise(x * frequency, y * frequency, seed + octave)
        norm += amplitude
        amplitude *= 0.5
        frequency *= 2.0
    return total / norm


def star_inside(dx: float, dy: float, points: int, outer: float, inner: float) -> bool:
    """Whether (dx, dy) lies in a regular star with a point straight up."""
    r = math.hypot(dx, dy)
    if r > outer:
        return False
    angle = math.atan2(dx, -dy) % (2 * math.pi / points)
    half = math.pi / points
    t = abs(angle - half) / half  # 1 at a point, 0 between points
    # The edge between a point (outer) and a notch (inner), as a straight line.
    edge_angle = half * (1 - t)
    p = (outer * math.sin(0), outer)  # point on the axis
    q = (inner * math.sin(half), inner * math.cos(half))
    # Distance limit along this ray from the two edge points.
    ax, ay = p
    bx, by = q
    ux, uy = math.sin(edge_angle), math.cos(edge_angle)
    denom = ux * (by - ay) - uy * (bx - ax)
    if abs(denom) < 1e-9:
        return r <= outer
    s = (ax * (by - ay) - ay * (bx - ax)) / denom
    return r <= s


def shape_value(index: int, x: float, y: float) -> float:
    """Coverage of shape `index` at the point (x, y) of the 64 x 64 square."""
    dx, dy = x - CENTRE, y - CENTRE
    r = math.hypot(dx, dy)
    name = NAMES[index]
    if name == "pixel":
        return 1.0 if abs(dx) < 1.0 and abs(dy) < 1.0 else 0.0
    if name == "disk":
        return 1.0 if r <= 30.0 else 0.0
    if name == "square":
        return 1.0
    if name == "line":
        return 1.0 if abs(dy) <= 2.0 and abs(dx) <= 31.0 else 0.0
    if name == "star":
        return 1.0 if star_inside(dx, dy, 5, 31.0, 12.5) else 0.0
    if name == "circle":
        return 1.0 if 27.0 <= r <= 30.0 else 0.0
    if name == "ring":
        return math.exp(-(((r - 24.0) / 4.0) ** 2))
    if name == "sphere":
        return clamp01(1.0 - r / 31.0) ** 0.8
    if name == "flare":
        core = clamp01(1.0 - r / 31.0) ** 3
        rays = clamp01(1.0 - abs(dx) / 2.5) * clamp01(1.0 - abs(dy) / 31.0) + clamp01(1.0 - abs(dy) / 2.5) * clamp01(
            1.0 - abs(dx) / 31.0
        )
        return clamp01(core + 0.8 * rays)
    if name == "spark":
        thin = (
            clamp01(1.0 - abs(dx) / 1.5) * clamp01(1.0 - abs(dy) / 31.0) ** 2
            + clamp01(1.0 - abs(dy) / 1.5) * clamp01(1.0 - abs(dx) / 31.0) ** 2
        )
        return clamp01(thin + clamp01(1.0 - r / 6.0))
    if name == "explosion":
        falloff = clamp01(1.0 - r / 31.0)
        return clamp01(falloff * 1.6 * (0.35 + fractal(x, y, 11)) - 0.15)
    if name == "cloud":
        lobes = [(-10, 4, 16), (10, 4, 16), (0, -6, 18), (-18, 10, 10), (18, 10, 10)]
        v = 0.0
        for lx, ly, lr in lobes:
            v = max(v, clamp01(1.0 - math.hypot(dx - lx, dy - ly) / lr))
        return clamp01(v * 1.6) ** 1.5
    if name == "smoke":
        falloff = clamp01(1.0 - r / 31.0) ** 1.5
        return clamp01(falloff * (0.4 + 0.9 * fractal(x + 40, y + 40, 29)))
    if name == "snow":
        if r > 30.0:
            return 0.0
        v = 0.0
        for arm in range(6):
            a = arm * math.pi / 3
            ux, uy = math.cos(a), math.sin(a)
            along, across = dx * ux + dy * uy, -dx * uy + dy * ux
            if 0.0 <= along <= 29.0 and abs(across) <= 1.8:
                v = 1.0
            # Two pairs of branches on each arm, pointing outward.
            for base, length in ((12.0, 9.0), (20.0, 6.0)):
                for side in (-1.0, 1.0):
                    bx, by = math.cos(a + side * math.pi / 4), math.sin(a + side * math.pi / 4)
                    px, py = dx - ux * base, dy - uy * base
                    t = px * bx + py * by
                    if 0.0 <= t <= length and abs(-px * by + py * bx) <= 1.4:
                        v = 1.0
        return max(v, 1.0 if r <= 4.0 else 0.0)
    raise ValueError(name)


def render(index: int, samples: int = 4) -> bytes:
    out = bytearray(SIDE * SIDE)
    step = 1.0 / samples
    for py in range(SIDE):
        for px in range(SIDE):
            total = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    total += shape_value(index, px + (sx + 0.5) * step, py + (sy + 0.5) * step)
            out[py * SIDE + px] = int(round(255 * clamp01(total / (samples * samples))))
    return bytes(out)


def png(width: int, height: int, grey: bytes) -> bytes:
    rows = b"".join(b"\0" + grey[y * width : (y + 1) * width] for y in range(height))

    def chunk(tag: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(rows, 9))
        + chunk(b"IEND", b"")
    )


def write_include(path: str, shapes: list) -> None:
    lines = [
        "// Generated by tools/particleshapes: the 14 built-in particle shapes,",
        "// 64 x 64 coverage bytes each, in shape order. Do not edit.",
        f"static const uint8_t kParticleShapeCoverage[{len(shapes)}][{SIDE * SIDE}] = {{",
    ]
    for name, data in zip(NAMES, shapes):
        lines.append(f"  // {name}")
        lines.append("  {")
        for at in range(0, len(data), 32):
            lines.append("    " + ",".join(str(b) for b in data[at : at + 32]) + ",")
        lines.append("  },")
    lines.append("};")
    text = "\n".join(lines) + "\n"
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main(argv: list) -> int:
    parser = argparse.ArgumentParser(prog="particleshapes")
    parser.add_argument("out")
    parser.add_argument("--png", metavar="FOLDER")
    args = parser.parse_args(argv)
    shapes = [render(i) for i in range(len(NAMES))]
    write_include(args.out, shapes)
    if args.png:
        os.makedirs(args.png, exist_ok=True)
        for name, data in zip(NAMES, shapes):
            with open(os.path.join(args.png, f"pt_shape_{name}.png"), "wb") as f:
                f.write(png(SIDE, SIDE, data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
