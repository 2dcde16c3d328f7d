"""OBJT: objects and their event tables.

Body: u32 count N, N positions of object entries (0: no object there).

Object entry (u32 words): name, sprite, visible, solid, depth, persistent,
parent (-100: none), mask; when the bytecode version is 6 or more the
physics block: uses physics, sensor, shape, density (f32), restitution
(f32), collision group, linear damping (f32), angular damping (f32), point
count P, then (version 9 or more) friction (f32), awake, kinematic, then P
points (x, y as f32). Then the event table: u32 type count (always 15 here,
one list per event type 0-14, empty lists included), 15 positions of
event-type lists.

Event-type list: u32 count E, E positions of event entries.
Event entry: u32 subtype, u32 action count (1), position of the action.
Action: nine u32 words; the runner reads only the last one (byte 32), the
code index. The other eight are written as 0 since nothing reads them.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Union

from ..binary import Writer

EVENT_TYPES = 15
ACTION_WORDS = 9


@dataclass
class Event:
    type: int
    subtype: int = 0
    code: Union[int, str, None] = None  # code entry index or name


@dataclass
class Object:
    name: str
    sprite: int = -1
    visible: bool = True
    solid: bool = False
    depth: int = 0
    persistent: bool = False
    parent: Union[int, str, None] = None  # index or name; None writes -100
    mask: int = -1
    uses_physics: bool = False
    sensor: bool = False
    shape: int = 1
    density: float = 0.5
    restitution: float = 0.1
    group: int = 0
    linear_damping: float = 0.1
    angular_damping: float = 0.1
    friction: float = 0.2
    awake: bool = True
    kinematic: bool = False
    points: list = field(default_factory=list)  # (x, y) pairs
    events: list = field(default_factory=list)  # Event records


@dataclass
class Objects:
    objects: list = field(default_factory=list)  # Object or None (a hole)
    tag: str = "OBJT"

    def names(self) -> list:
        return [o.name if o else None for o in self.objects]

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.objects))
        slots = [w.slot() for _ in self.objects]
        for i, (o, slot) in enumerate(zip(self.objects, slots)):
            if o is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            self._entry(w, ctx, o, i)
        return w

    def _entry(self, w: Writer, ctx, o: Object, index: int) -> None:
        w.string(o.name)
        w.u32(o.sprite)
        w.bool32(o.visible)
        w.bool32(o.solid)
        w.i32(o.depth)
        w.bool32(o.persistent)
        w.i32(-100 if o.parent is None else ctx.object_index(o.parent))
        w.i32(o.mask)
        if ctx.version >= 6:
            w.bool32(o.uses_physics)
            w.bool32(o.sensor)
            w.i32(o.shape)
            w.f32(o.density)
            w.f32(o.restitution)
            w.i32(o.group)
            w.f32(o.linear_damping)
            w.f32(o.angular_damping)
            w.u32(len(o.points))
            if ctx.version >= 9:
                w.f32(o.friction)
                w.bool32(o.awake)
                w.bool32(o.kinematic)
            for x, y in o.points:
                w.f32(x)
                w.f32(y)

        by_type: list = [[] for _ in range(EVENT_TYPES)]
        for e in o.events:
            if not 0 <= e.type < EVENT_TYPES:
                raise ValueError(f"object {o.name!r}: event type {e.type} is not 0-14")
            by_type[e.type].append(e)
        w.label(f"events:{index}")
        w.u32(EVENT_TYPES)
        type_slots = [w.slot() for _ in range(EVENT_TYPES)]
        for events, tslot in zip(by_type, type_slots):
            tslot.here()
            w.u32(len(events))
            entry_slots = [w.slot() for _ in events]
            for e, eslot in zip(events, entry_slots):
                eslot.here()
                w.u32(e.subtype)
                w.u32(1)
                action = w.slot()
                action.here()
                w.zeros(4 * (ACTION_WORDS - 1))  # not read by the runner
                w.i32(ctx.code_index(e.code))
