"""PATH: paths.

Body: u32 count N, N positions of path entries (0 where an index has no
path). Entry: u32 name position, i32 kind (1 smooth), u32 closed, i32
precision, i32 point count n, then n points of three f32: x, y, speed.

Label "entry:<i>" is path i.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class Path:
    name: str
    kind: int = 0
    closed: bool = False
    precision: int = 4
    points: list = field(default_factory=list)  # (x, y, speed)


@dataclass
class Paths:
    paths: list = field(default_factory=list)  # Path or None (a hole)
    tag: str = "PATH"

    def names(self) -> list:
        return [p.name if p else None for p in self.paths]

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.paths))
        slots = [w.slot() for _ in self.paths]
        for i, (p, slot) in enumerate(zip(self.paths, slots)):
            if p is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(p.name)
            w.i32(p.kind)
            w.bool32(p.closed)
            w.i32(p.precision)
            w.i32(len(p.points))
            for x, y, speed in p.points:
                w.f32(x)
                w.f32(y)
                w.f32(speed)
        return w
