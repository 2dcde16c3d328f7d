"""GEN8: the game header.

The body is a run of 32 u32 words (word n at byte 4n), then the room order
at word 32: u32 count and that many room indices. Every version writes all
32 words; the runner reads only those its version has (the window from V 8,
the display name from V 10, and so on). Second
generation projects (major version 2 or more) with V >= 14 continue after
the room order with ten zero words (skipped by the runner), the game speed
(f32), the usage-report flag (u32) and a 16-byte identifier.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer

# Header flag bits (word 17).
FULLSCREEN = 1 << 0
VSYNC = 1 << 1
SOFTWARE_VERTEX = 1 << 2
INTERPOLATE = 1 << 3
KEEP_ASPECT = 1 << 4
SHOW_CURSOR = 1 << 5
SIZEABLE = 1 << 6
STEAM = 1 << 12
ROAMING_SAVES = 1 << 13
BORDERLESS = 1 << 14
OBJECT_SCRIPT = 1 << 15


def _bytes16(v: bytes) -> bytes:
    if len(v) != 16:
        raise ValueError("a 16-byte identifier must have 16 bytes")
    return v


@dataclass
class Header:
    bytecode_version: int = 15
    tag_suppression: int = 0  # byte 0 of word 0
    project_name: Optional[str] = None  # word 1 (the runner does not read it)
    config_name: Optional[str] = "Default"  # word 2
    # Word 3: last instance id used by the room editor. None: the highest
    # instance id of the rooms (100000 when there is none).
    last_instance_id: Optional[int] = None
    last_tile_id: int = 10000000  # word 4
    game_id: int = 0  # word 5
    guid: bytes = bytes(16)  # words 6-9
    game_name: Optional[str] = "Game"  # word 10
    major: int = 1  # word 11
    minor: int = 0  # words 12-14
    release: int = 0
    build_number: int = 0
    window_width: int = 640  # word 15
    window_height: int = 480  # word 16
    flags: int = 0  # word 17
    usage_guid: bytes = bytes(16)  # words 19-22
    display_name: Optional[str] = "Game"  # word 25
    value64: int = 0  # words 26-27
    feature_flags: int = 0  # words 28-29
    steam_app_id: int = 0  # word 30
    word31: int = 0  # word 31
    room_order: Optional[list] = None  # room indices or names; None: every room in index order
    game_speed: float = 30.0  # second generation, V >= 14
    usage_report: int = 0
    game_guid: bytes = bytes(16)
    tag: str = "GEN8"

    def effective_last_instance_id(self, ctx) -> int:
        if self.last_instance_id is not None:
            return self.last_instance_id
        rooms = ctx.container.get("ROOM")
        return rooms.highest_instance_id() if rooms else 100000

    def build(self, ctx) -> Writer:
        v = self.bytecode_version
        words: list = [None] * 32
        words[0] = (self.tag_suppression & 0xFF) | ((v & 0xFF) << 8)
        words[1] = ("str", self.project_name)
        words[2] = ("str", self.config_name)
        words[3] = self.effective_last_instance_id(ctx)
        words[4] = self.last_tile_id
        words[5] = self.game_id
        for i, b in enumerate(range(0, 16, 4)):
            words[6 + i] = int.from_bytes(_bytes16(self.guid)[b : b + 4], "little")
            words[19 + i] = int.from_bytes(_bytes16(self.usage_guid)[b : b + 4], "little")
        words[10] = ("str", self.game_name)
        words[11] = self.major
        words[12], words[13], words[14] = self.minor, self.release, self.build_number
        words[15], words[16], words[17] = self.window_width, self.window_height, self.flags
        words[18] = 0  # not read by the runner
        words[23] = words[24] = 0  # not read by the runner
        words[25] = ("str", self.display_name)
        words[26], words[27] = self.value64 & 0xFFFFFFFF, (self.value64 >> 32) & 0xFFFFFFFF
        words[28], words[29] = self.feature_flags & 0xFFFFFFFF, (self.feature_flags >> 32) & 0xFFFFFFFF
        words[30], words[31] = self.steam_app_id, self.word31

        w = Writer()
        for word in words:
            if isinstance(word, tuple):
                w.string(word[1])
            else:
                w.u32(word)

        if self.room_order is None:
            rooms = ctx.container.get("ROOM")
            order = list(range(len(rooms.rooms))) if rooms else []
        else:
            order = [ctx.room_index(r) for r in self.room_order]
        w.label("room_order")
        w.u32(len(order))
        for r in order:
            w.i32(r)

        if self.major >= 2 and v >= 14:
            w.zeros(40)  # ten words the runner skips
            w.label("game_speed")
            w.f32(self.game_speed)
            w.u32(self.usage_report)
            w.raw(_bytes16(self.game_guid))
        return w
