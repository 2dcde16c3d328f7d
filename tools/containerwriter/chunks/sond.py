"""SOND and AUDO: sounds and their sample data.

SOND body: u32 count N, N positions of sound entries (0 where an index has
no sound). Entry, nine 32-bit words: name position, i32 flags (the storage
kind: 101 an uncompressed WAVE in memory, 100 an Ogg file beside the game,
102 compressed in memory, 103 decoded at load), extension position (".wav"),
file name position, u32 effects, f32 volume, f32 pan, i32 audio group, i32
index of the data in AUDO.

AUDO body: u32 count A, A positions of data entries, then the entries, each
on a 4-byte boundary: u32 byte length, then the bytes (a WAVE image or Ogg
data).

Labels: SOND "entry:<i>"; AUDO "entry:<i>" (the length word of entry i).
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer


@dataclass
class Sound:
    name: str
    file: Optional[str] = None  # None: the name plus ".wav"
    flags: int = 101
    type: str = ".wav"
    effects: int = 0
    volume: float = 1.0
    pan: float = 0.0
    group: int = 0
    audio: int = 0


@dataclass
class Sounds:
    sounds: list = field(default_factory=list)  # Sound or None (a hole)
    tag: str = "SOND"

    def names(self) -> list:
        return [s.name if s else None for s in self.sounds]

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.sounds))
        slots = [w.slot() for _ in self.sounds]
        for i, (s, slot) in enumerate(zip(self.sounds, slots)):
            if s is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(s.name)
            w.i32(s.flags)
            w.string(s.type)
            w.string(s.file if s.file is not None else s.name + ".wav")
            w.u32(s.effects)
            w.f32(s.volume)
            w.f32(s.pan)
            w.i32(s.group)
            w.i32(s.audio)
        return w


@dataclass
class AudioData:
    entries: list = field(default_factory=list)  # bytes, or None (position 0)
    tag: str = "AUDO"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.entries))
        slots = [w.slot() for _ in self.entries]
        for i, (data, slot) in enumerate(zip(self.entries, slots)):
            if data is None:
                continue
            w.align(4)
            slot.here()
            w.label(f"entry:{i}")
            w.u32(len(data))
            w.raw(data)
        return w
