"""OPTN: game options, in one of two layouts.

New layout ("new"): i32 negative marker, u32 layout version (2), u64 option
flags, then scale, window colour, colour depth, resolution and frequency
codes, option values A and B, 8 zero bytes, the loading-image position,
the loading-image alpha, u32 constant count and the constant pairs.

Old layout ("old"): one u32 word per option at fixed byte offsets (0 to
136), then u32 constant count at 140 and the pairs from 144.

A constant pair is {name position, value position}, both texts.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer

# Named options: (flag bit in the new layout, word offset in the old layout).
NAMED = {
    "fullscreen": (0, 0),
    "new_audio": (2, 8),
    "show_cursor": (4, 16),
    "change_display_mode": (7, 36),
    "alt_enter_fullscreen": (9, 60),
    "freeze_inactive": (15, 88),
    "errors_fatal": (21, 128),
}

# Numbered options kept by the runner without a meaning of their own:
# option n -> (flag bit, old word offset).
# fmt: off
NUMBERED = {
    1: (1, 4), 3: (3, 12), 5: (5, 24), 6: (6, 28), 8: (8, 52),
    10: (10, 64), 11: (11, 68), 12: (12, 72), 13: (13, 76), 14: (14, 80),
    16: (16, 92), 17: (17, 108), 18: (18, 116), 20: (20, 124),
    22: (22, 132), 23: (23, 136),
}
# fmt: on

# Flags that only the new layout has.
NEW_ONLY_BITS = (24, 25, 26, 27)

OLD_LAYOUT_WORDS = 35  # offsets 0 to 136


def _default_numbered() -> dict:
    on = {10, 11, 12, 13, 14, 16, 18}
    return {n: n in on for n in NUMBERED}


@dataclass
class Options:
    layout: str = "new"
    marker: int = -0x80000000  # new layout: any negative word
    layout_version: int = 2  # new layout
    fullscreen: bool = False
    new_audio: bool = False
    show_cursor: bool = True
    change_display_mode: bool = False
    alt_enter_fullscreen: bool = True
    freeze_inactive: bool = False
    errors_fatal: bool = False
    numbered: dict = field(default_factory=_default_numbered)
    extra_bits: dict = field(default_factory=dict)  # bit 24-27 -> bool (new layout only)
    scale: int = 100
    window_colour: int = 0xFFFFFF
    colour_depth: int = 0
    resolution: int = 0
    frequency: int = 0
    value_a: int = 0
    value_b: int = 0
    loading_image: Optional[bytes] = None  # stored in this chunk; None writes position 0
    loading_image_alpha: int = 255
    constants: list = field(default_factory=list)  # (name, value) text pairs
    tag: str = "OPTN"

    def _named_values(self) -> dict:
        return {name: getattr(self, name) for name in NAMED}

    def flags(self) -> int:
        f = 0
        for name, (bit, _) in NAMED.items():
            if getattr(self, name):
                f |= 1 << bit
        for n, on in self.numbered.items():
            if on:
                f |= 1 << NUMBERED[int(n)][0]
        for bit, on in self.extra_bits.items():
            if int(bit) not in NEW_ONLY_BITS:
                raise ValueError(f"extra option bits are 24 to 27, not {bit}")
            if on:
                f |= 1 << int(bit)
        return f

    def build(self, ctx) -> Writer:
        w = Writer()
        if self.layout == "new":
            image_slot = self._build_new(w)
        elif self.layout == "old":
            image_slot = self._build_old(w)
        else:
            raise ValueError(f"options layout is 'new' or 'old', not {self.layout!r}")
        w.label("constants")
        w.u32(len(self.constants))
        for name, value in self.constants:
            w.string(name)
            w.string(value)
        if self.loading_image is not None:
            w.align(4)
            image_slot.here()
            w.raw(self.loading_image)
        return w

    def _build_new(self, w: Writer):
        if self.marker >= 0:
            raise ValueError("the new options layout starts with a negative word")
        w.i32(self.marker)
        w.u32(self.layout_version)
        w.u64(self.flags())
        w.i32(self.scale)
        w.u32(self.window_colour)
        w.i32(self.colour_depth)
        w.i32(self.resolution)
        w.i32(self.frequency)
        w.i32(self.value_a)
        w.i32(self.value_b)
        w.zeros(8)  # not read by the runner
        image_slot = w.slot()
        w.u32(self.loading_image_alpha)
        return image_slot

    def _build_old(self, w: Writer):
        words = [0] * OLD_LAYOUT_WORDS  # unlisted words (96, 100, 120) are not read: 0
        for name, (_, off) in NAMED.items():
            words[off // 4] = 1 if getattr(self, name) else 0
        for n, on in self.numbered.items():
            words[NUMBERED[int(n)][1] // 4] = 1 if on else 0
        words[20 // 4] = self.scale
        words[32 // 4] = self.window_colour
        words[40 // 4] = self.colour_depth
        words[44 // 4] = self.resolution
        words[48 // 4] = self.frequency
        words[56 // 4] = self.value_a
        words[84 // 4] = self.value_b
        words[112 // 4] = self.loading_image_alpha
        image_slot = None
        for i, word in enumerate(words):
            if i == 104 // 4:
                image_slot = w.slot()
            else:
                w.u32(word)
        return image_slot
