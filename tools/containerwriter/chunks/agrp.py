"""AGRP: the audio groups. Body: u32 count N, N positions of entries whose
first word is the position of the group's name. Group 0 is the container's
own sounds; the data of every other group lives in its own file
("audiogroup<N>.dat", see `audio_groups.py`).

Labels: "entry:<i>".
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class AudioGroups:
    names: list = field(default_factory=list)
    tag: str = "AGRP"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.names))
        slots = [w.slot() for _ in self.names]
        for i, (name, slot) in enumerate(zip(self.names, slots)):
            slot.here()
            w.label(f"entry:{i}")
            w.string(name)
        return w
